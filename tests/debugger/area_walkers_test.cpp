// The walks over a form's plug-in areas: every page's areas, and only
// areas, take the drawing events (602, then 607 when asked again) or the
// release event (2 with a record of kind 130).
#include "debugger/area_walkers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/tbx/events.h"

namespace area_walkers {
namespace {

// Checks the drawing and release walks over a form built by hand, by the events that reach its
// areas and their order. The fixture installs shell hooks that write one line of text per event
// into the shared log `sent`. A test builds pages with MakeForm, calls a walk and compares the
// log, emptying it before the next walk.
std::vector<std::string> sent;

std::string NameOf(Handle area) {
  return std::string(reinterpret_cast<const char*>(ObjectHead(area)->name + 1), ObjectHead(area)->name[0]);
}

class AreaWalkers : public ::testing::Test {
 protected:
  void SetUp() override {
    sent.clear();
    FormShellHooks shell{};
    shell.sendAreaEvent = [](Handle area, int16_t event, const void* data) -> intptr_t {
      std::string what = NameOf(area) + " " + std::to_string(event);
      // The data pointer is read as an AreaContext for 602 and as an EventRecord for 2. For 607 it
      // isn't touched, so that line holds the name and number alone.
      if (event == 602) what += " code " + std::to_string(static_cast<const AreaContext*>(data)->code);
      if (event == 2) what += " kind " + std::to_string(static_cast<const EventRecord*>(data)->kind);
      sent.push_back(what);
      // B asks for its context again.
      return event == 602 && NameOf(area) == "B" ? 2304 : 0;
    };
    InstallFormShellHooks(&shell);
  }
  // The program's hosts take the area event record whole.
  static void WithRecordHook() {
    // Starts from the hooks already installed, so sendAreaEvent stays in place beside the record
    // hook. A release that went to the wrong one would show in the log.
    FormShellHooks shell = FormShell();
    shell.sendAreaEventRecord = [](Handle area, const EventRecord* record, int16_t mode) -> intptr_t {
      sent.push_back(NameOf(area) + " record " + std::to_string(mode) + " kind " + std::to_string(record->kind));
      return 0;
    };
    InstallFormShellHooks(&shell);
  }
  void TearDown() override {
    if (header_ != nullptr) (void)DisposeObjectList(header_);  // tear-down, after the checks
    InstallFormShellHooks(nullptr);
  }
  static Handle Object(const char* name, uint8_t displayType) {
    Handle h = NewVariableObject(nullptr);
    ObjectHead(h)->name[0] = uint8_t(std::strlen(name));
    std::memcpy(ObjectHead(h)->name + 1, name, ObjectHead(h)->name[0]);
    ObjectAs<VariableObject>(h)->displayType = displayType;
    return h;
  }
  // Pages 0 to pages.size() - 1, each a chain of its objects.
  void MakeForm(const std::vector<std::vector<Handle>>& pages) {
    // The header takes the highest page number, not the count: three pages give 2.
    header_ = NewFormHeader(int16_t(pages.size() - 1));
    ASSERT_NE(header_, nullptr);
    for (size_t p = 0; p < pages.size(); ++p) {
      // Written as i + 1 < size because size() - 1 would wrap round on an empty page.
      for (size_t i = 0; i + 1 < pages[p].size(); ++i) ObjectHead(pages[p][i])->next = BitsFromHandle(pages[p][i + 1]);
      if (!pages[p].empty()) ObjectAs<FormHeader>(header_)->pages[p].first = BitsFromHandle(pages[p][0]);
    }
    form_.formHeader = header_;
  }

  Handle header_ = nullptr;
  FormWindow form_{};
};

TEST_F(AreaWalkers, EveryPagesAreasTakeTheDrawingAndReleaseEvents) {
  // The empty page 1 shows that the walk goes on past a page without objects. B answers 602 with
  // 2304 and so gets 607, while A answers 0 and doesn't.
  MakeForm({{Object("A", 10), Object("X", 0)}, {}, {Object("B", 11)}});
  SendAreaDrawingEvents(&form_);
  EXPECT_EQ(sent, (std::vector<std::string>{"A 602 code 1542", "B 602 code 1542", "B 607"}));
  sent.clear();
  SendAreaReleaseEvents(&form_);
  EXPECT_EQ(sent, (std::vector<std::string>{"A 2 kind 130", "B 2 kind 130"}));
  sent.clear();
  WithRecordHook();
  SendAreaReleaseEvents(&form_);
  EXPECT_EQ(sent, (std::vector<std::string>{"A record 2 kind 130", "B record 2 kind 130"}));
}

TEST_F(AreaWalkers, AFormWithoutAreasOrNoFormSendsNothing) {
  MakeForm({{Object("X", 0)}, {Object("Y", 3)}});
  SendAreaDrawingEvents(&form_);
  SendAreaReleaseEvents(&form_);
  SendAreaDrawingEvents(nullptr);
  SendAreaReleaseEvents(nullptr);
  EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace area_walkers
