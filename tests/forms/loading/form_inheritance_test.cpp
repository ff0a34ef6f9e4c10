#include "tests/forms/form_internals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/resources/os_error.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "framework/root/vmem_pool.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "tests/forms/form_test_bytes.h"

namespace {

// A structure of one table whose list of forms names the forms "A" (401),
// "B" (402) and "C" (403).
class FormInheritance : public SandboxTest {
 protected:
  void SetUp() override {
    gMemPool = &pool_;
    RFInit();
    FileSpec spec;
    (void)SpecFromNativePath("C:\\Inherit.QZB", &spec);  // -43: not made yet, but the FileSpec names it
    ASSERT_EQ(CreateStructureFile(&spec), 0);
    Handle table = nullptr;
    ASSERT_EQ(CreateTable(&table, Rect{0, 0, 0, 0}), 0);
    Handle list = TableFormList(table);
    ASSERT_NE(list, nullptr);
    const char* names[] = {"A", "B", "C"};
    ResizeHandle(list, kFormListHeadSize + 3 * kFormEntrySize);
    ASSERT_EQ(HandleByteSize(list), kFormListHeadSize + 3 * kFormEntrySize);
    std::memset(*list, 0, size_t(HandleByteSize(list)));
    StoreLE16(*list, 3);
    for (int i = 0; i < 3; ++i) {
      uint8_t* entry = reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize + i * kFormEntrySize;
      SetP(entry + 4, names[i]);
      StoreLE16(entry + 36, uint16_t(401 + i));
    }
    RFUseFile(StructureFileRefNum);
  }
  void TearDown() override {
    (void)CloseStructureFile();  // tear-down, after the checks
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
    gMemPool = nullptr;
  }
  // A form with a box on page 0 and one on page 1, named after the form.
  void AddForm(int16_t id, const char* own, int16_t inheritedTable, const char* inherited) {
    FormElementPages form;
    form.properties.inheritedTable = inheritedTable;
    SetP(form.properties.inheritedFormName, inherited);
    form.pages.assign(2, nullptr);
    for (int page = 0; page <= 1; ++page) {
      auto* box = new RectElement(nullptr);
      SetP(box->name, (std::string(own) + char('0' + page)).c_str());
      AppendElement(&form.pages[size_t(page)], box, nullptr);
    }
    Handle h = nullptr;
    ASSERT_EQ(WriteFormElements(form, &h), 0);
    ASSERT_EQ(RFAddResource(h, kFormResourceType, id), 0);
  }
  // Page 0 as "name:source form" items.
  static std::vector<std::string> PageZero(Handle header) {
    std::vector<std::string> out;
    for (Handle h = HandleFromBits(ObjectAs<FormHeader>(header)->pages[0].first); h;
         h = HandleFromBits(ObjectHead(h)->next)) {
      const FormObjectHead* head = ObjectHead(h);
      out.push_back(std::string(reinterpret_cast<const char*>(head->name + 1), head->name[0]) + ":" +
                    std::to_string(head->sourceForm) + (head->sourceForm != 0 && head->sourceTable != 1 ? "!" : ""));
    }
    return out;
  }
  VMemPool pool_;
};

TEST_F(FormInheritance, InheritedObjectsComeFirstAndEachFormLoadsOnce) {
  ASSERT_EQ(TableCount(), 1);
  // A and B inherit each other; C inherits B; D names a table that is not.
  AddForm(401, "A", 1, "B");
  AddForm(402, "B", 1, "A");
  AddForm(403, "C", 1, "B");
  AddForm(404, "D", 7, "A");
  const int32_t before = LiveHandleCount();
  struct Case {
    int16_t id;
    std::vector<std::string> pageZero;
  };
  const Case cases[] = {
      {401, {"B0:402", "B1:402", "A0:0"}},
      {402, {"A0:401", "A1:401", "B0:0"}},
      // B brings A's objects along, which keep the form they came from.
      {403, {"A0:401", "A1:401", "B0:402", "B1:402", "C0:0"}},
      {404, {"D0:0"}},
  };
  for (const Case& c : cases) {
    Handle header = LoadFormObjects(c.id, nullptr, true);
    ASSERT_NE(header, nullptr) << c.id << " " << LastOSError;
    EXPECT_EQ(PageZero(header), c.pageZero) << c.id;
    // The inherited objects end page 0 where the form's own last one is.
    const auto* f = ObjectAs<FormHeader>(header);
    Handle last = HandleFromBits(f->pages[0].last);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(+ObjectHead(last)->next, 0u);
    ASSERT_EQ(0, DisposeObjectList(header));
  }
  // Without inheritance a form is only itself.
  Handle alone = LoadFormObjects(401, nullptr, false);
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(PageZero(alone), (std::vector<std::string>{"A0:0"}));
  ASSERT_EQ(0, DisposeObjectList(alone));
  EXPECT_EQ(LiveHandleCount(), before);
}

std::vector<int16_t> gRegistered;
void NoteForm(int16_t id, Handle) { gRegistered.push_back(id); }

TEST_F(FormInheritance, OnlyTheFormAskedForIsHandedOnAndLastLoaded) {
  AddForm(401, "A", 1, "B");
  AddForm(402, "B", 1, "A");
  gRegistered.clear();
  InstallFormLoadedHook(NoteForm);
  Handle header = LoadFormObjects(401, nullptr, true);
  InstallFormLoadedHook(nullptr);
  ASSERT_NE(header, nullptr);
  // B's header was freed once its objects were taken.
  EXPECT_EQ(gRegistered, (std::vector<int16_t>{401}));
  EXPECT_EQ(LastLoadedForm, header);
  ASSERT_EQ(0, DisposeObjectList(header));
  LastLoadedForm = nullptr;
}

TEST_F(FormInheritance, ADamagedInheritedFormFailsTheLoad) {
  AddForm(401, "A", 1, "B");
  ASSERT_EQ(RFAddResource(HandleOf({'M', 'R', 'O', 'F', 0, 0, 0, 0}), kFormResourceType, 402), 0);
  const int32_t before = LiveHandleCount();
  EXPECT_EQ(LoadFormObjects(401, nullptr, true), nullptr);
  EXPECT_NE(LastOSError, 0);
  EXPECT_EQ(LiveHandleCount(), before);
}

}  // namespace
