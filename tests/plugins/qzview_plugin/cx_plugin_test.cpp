// The sheet area's own behaviour, on an area made off screen with the host's
// method calls scripted: deferred calls wait for the end of a command and
// run in the order they were queued, once; held events and held updates;
// the docked sheet, the question before a modified sheet closes, and the
// range index the drawing builds.
#include <gtest/gtest.h>

#include <cstring>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/varea_event.h"
#include "framework/core/host/host_language.h"
#include "framework/core/io/vclipboard.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vreal.h"
#include "framework/core/values/vstring_array.h"
#include "language/values/value_ops.h"
#include "framework/views/port/vport.h"
#include "platform/mem/handles.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/view/cx_entry_view.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_area_test {

std::string Name(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class SheetAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedEntry_ = gHostEntry;
    gHostEntry = ScriptedHost::Entry();
    // Each method's number is its place in `known_` (0: the host knows it
    // not); a run records the method's name.
    host_.Answer(117, [this](EntryParamBlock* b) {
      const std::string name = Name(b->text);
      b->long1 = 0;
      for (size_t i = 0; i < known_.size(); ++i)
        if (known_[i] == name) b->long1 = int32_t(i + 1);
    });
    host_.Answer(118, [this](EntryParamBlock* b) {
      runs_.push_back(known_[size_t(b->long1 - 1)] + "/" + std::to_string(b->long2));
      auto* records = reinterpret_cast<TaggedValue*>(*static_cast<Handle>(b->handle));
      if (answer_) answer_(&records[0]);
    });
    area_ = std::make_unique<CXPlugIn>(nullptr);
    area_->NewDocument();
  }
  void TearDown() override {
    area_.reset();
    gHostEntry = savedEntry_;
  }
  void Event(int16_t kind) {
    AreaEventRecord record;
    record.kind = kind;
    Rect rect{0, 0, 100, 100};
    uint8_t name[32] = {};
    intptr_t data = 0;
    AreaEventBlock block{&record, &rect, name, &data};
    area_->HandleAreaEvent(&block);
  }
  CXDeferredCall* Call(const char* method, int32_t arguments) {
    VStr<31> name;
    name.SetCString(method, 1);
    auto* call = new CXDeferredCall(&name);
    for (int32_t i = 0; i < arguments; ++i) call->AddArgument(new VLong(i));
    return call;
  }

  ConverterFixture framework_;
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  HostEntryProc savedEntry_ = nullptr;
  std::vector<std::string> known_{"First", "Second"};
  std::vector<std::string> runs_;
  std::function<void(TaggedValue*)> answer_;
  std::unique_ptr<CXPlugIn> area_;
};

TEST_F(SheetAreaTest, DeferredCallsWaitForTheCommandAndRunInOrderOnce) {
  ASSERT_NE(area_->Document(), nullptr);
  area_->BeginCommand();
  area_->QueueCall(Call("Second", 4));
  area_->QueueCall(Call("Unknown", 1));
  area_->QueueCall(Call("First", 2));
  Event(kAreaIdle);
  EXPECT_TRUE(runs_.empty());  // a command is running
  EXPECT_EQ(area_->QueuedCalls(), 3);
  area_->EndCommand();
  Event(kAreaMouseUp);
  // In click order; the method the host does not know is skipped.
  EXPECT_EQ(runs_, (std::vector<std::string>{"Second/4", "First/2"}));
  EXPECT_EQ(area_->QueuedCalls(), 0);
  Event(kAreaIdle);
  EXPECT_EQ(runs_.size(), 2u);
}

TEST_F(SheetAreaTest, HeldEventsAndHeldUpdatesKeepTheirKindsOfEventOut) {
  area_->QueueCall(Call("First", 0));
  // Held updates: idle and update events are not processed at all.
  area_->HoldUpdates(true);
  Event(kAreaIdle);
  Event(kAreaUpdate);
  EXPECT_TRUE(runs_.empty());
  EXPECT_TRUE(area_->Document()->IsChanged());
  // Other events still are.
  Event(kAreaMouseUp);
  EXPECT_EQ(runs_.size(), 1u);
  area_->HoldUpdates(false);
  // Held events: every event but idle and update is ignored.
  area_->QueueCall(Call("Second", 0));
  area_->HoldEvents(true);
  Event(kAreaMouseUp);
  EXPECT_EQ(runs_.size(), 1u);
  Event(kAreaIdle);
  EXPECT_EQ(runs_.size(), 2u);
  // The idle time takes the changed flag: the area has been refreshed.
  EXPECT_FALSE(area_->Document()->IsChanged());
  area_->HoldEvents(false);
}

TEST_F(SheetAreaTest, OnlyABooleanTrueFromAnEventMethodCancels) {
  CXDocument* document = area_->Document();
  EXPECT_FALSE(document->SendAreaEvent(5, 1, 1, 0));  // no method
  VStr<31> name;
  name.SetCString("First", 1);
  document->SetEventMethod(5, new VHostMethod(&name));
  const struct {
    const char* name;
    std::function<void(TaggedValue*)> answer;
    bool cancels;
  } cases[] = {
      {"boolean true", [](TaggedValue* v) { MakeBooleanValue(v, true); }, true},
      {"boolean false", [](TaggedValue* v) { MakeBooleanValue(v, false); }, false},
      {"long integer 1", [](TaggedValue* v) { MakeLongintValue(v, 1); }, false},
      {"nothing", nullptr, false},
  };
  for (const auto& c : cases) {
    answer_ = c.answer;
    EXPECT_EQ(document->SendAreaEvent(5, 3, 4, 7), c.cancels) << c.name;
  }
  // Six parameters each time; another event has no method.
  EXPECT_EQ(runs_, std::vector<std::string>(4, "First/6"));
  EXPECT_FALSE(document->SendAreaEvent(6, 0, 0, 0));
}

// Actions 230 and 231 clear the selection's formulas or its values; each
// cleared cell is told to event 9's method with its column and row, unless
// a language command is working on the area.
TEST_F(SheetAreaTest, ClearedCellsAreToldToTheCellChangedEvent) {
  CXDocument* document = area_->Document();
  VStr<31> name;
  name.SetCString("First", 1);
  document->SetEventMethod(9, new VHostMethod(&name));
  std::vector<std::pair<int32_t, int32_t>> told;
  answer_ = [&](TaggedValue* records) {
    told.emplace_back(int32_t(ValueAsNumber(&records[4])), int32_t(ValueAsNumber(&records[5])));
  };
  auto fill = [&] {
    VStr<15> formula;
    formula.SetCString("=1+1", 0);
    document->CommitCellValue(1, 1, new CXValueCell(new VReal(4)));
    document->CommitCellValue(2, 3, new CXFormulaCell(document, &formula, 2, 3));
    document->CommitCellValue(1, 3, new CXValueCell(new VReal(5)));
  };
  fill();
  const VGridRange block(1, 1, 2, 3);
  document->Select(&block, 0, 1, 1, false);
  const struct {
    int32_t action;
    std::vector<std::pair<int32_t, int32_t>> told;
  } cases[] = {
      {230, {{2, 3}}},
      {231, {{1, 1}, {1, 3}}},
  };
  for (const auto& c : cases) {
    told.clear();
    fill();
    EXPECT_EQ(area_->DoAction(nullptr, c.action, 0), 1);
    EXPECT_EQ(told, c.told) << c.action;
    EXPECT_TRUE(document->ChangedCells().empty());
  }
  // Clearing values leaves the formula.
  EXPECT_EQ(document->CellAt(1, 1), nullptr);
  EXPECT_NE(document->CellAt(2, 3), nullptr);
  // A clear while a language command works on the area notes nothing: the
  // command's own method is not told of what it did.
  told.clear();
  fill();
  area_->BeginCommand();
  area_->DoAction(nullptr, 230, 0);
  EXPECT_TRUE(told.empty());
  area_->EndCommand();
  document->SendChangedCells();
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(document->CellAt(2, 3), nullptr);
}

TEST_F(SheetAreaTest, PicturesOfTwoKindsAreListedAndReplacedByKind) {
  auto names = [](std::initializer_list<const char*> items) {
    auto array = std::make_unique<VStringArray>();
    for (const char* item : items) {
      VStr<63> name;
      name.SetCString(item, 1);
      array->AppendString(&name, false);
    }
    return array;
  };
  auto listed = [&](bool first, bool second) {
    VStringArray out;
    area_->ListPictures(first, second, &out);
    std::string text;
    for (int32_t i = 1; i <= out.GetCount(); ++i) {
      VStr<63> name;
      out.GetString(&name, nullptr, i);
      for (int32_t c = 1; c <= name.GetLength(); ++c) text += char(name.GetUniChar(c));
      text += ";";
    }
    return text;
  };
  EXPECT_EQ(listed(true, true), "");
  area_->SetPictures(true, false, names({"logo", "seal"}).get());
  area_->SetPictures(false, true, names({"map", "seal", "late"}).get());  // "seal" refused: stops there
  EXPECT_EQ(listed(true, false), "logo;seal;");
  EXPECT_EQ(listed(false, true), "map;");
  EXPECT_EQ(listed(true, true), "logo;seal;map;");
  // Replacing the first kind leaves the second.
  area_->SetPictures(true, false, names({"stamp"}).get());
  EXPECT_EQ(listed(true, true), "map;stamp;");
  // Emptied, the table goes.
  area_->SetPictures(true, true, nullptr);
  EXPECT_EQ(area_->PictureTable(), nullptr);
}

TEST_F(SheetAreaTest, ActionsSwitchedOffAreRefusedWithinTheirRange) {
  area_->Document()->SwitchAction(5, false);
  const std::pair<int32_t, bool> cases[] = {{5, true}, {6, false}, {0, false}, {236, false}, {-1, false}};
  for (const auto& [action, off] : cases) EXPECT_EQ(area_->IsActionOff(action), off) << action;
  area_->Document()->SwitchAction(5, true);
  EXPECT_FALSE(area_->IsActionOff(5));
  // A refresh asked for later waits; one asked for now clears it.
  area_->RefreshControls(false);
  EXPECT_TRUE(area_->IsRefreshPending());
  area_->RefreshControls(true);
  EXPECT_FALSE(area_->IsRefreshPending());
}

TEST_F(SheetAreaTest, AFormsAreaHoldsTheSheetsClipboardKindWhileItLives) {
  VClipboard* saved = gClipboard;
  gClipboard = new VClipboard();
  const int32_t before = gClipboard->CountTypes();
  auto area = std::make_unique<CXPlugIn>(nullptr);
  area->AfterCreate(nullptr, 0);
  ASSERT_NE(area->Document(), nullptr);
  EXPECT_EQ(area->Document()->GetColumnCount(), 2048);
  EXPECT_EQ(gClipboard->CountTypes(), before + 1);
  area->OnAreaClosing();
  EXPECT_EQ(gClipboard->CountTypes(), before);
  area.reset();
  EXPECT_EQ(gClipboard->CountTypes(), before);
  delete gClipboard;
  gClipboard = saved;
}

TEST_F(SheetAreaTest, TheSheetIsDockedInItsAreaAndAReloadReplacesIt) {
  CXDocument* first = area_->Document();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(area_->GetDockedFrame(), first);
  EXPECT_EQ(first->GetParent(), area_.get());
  EXPECT_EQ(first->GetWidth(), area_->GetWidth());
  // The formula bar stands above it.
  ASSERT_NE(area_->EntryBar(), nullptr);
  EXPECT_EQ(first->GetY(), area_->EntryBar()->GetHeight());
  EXPECT_EQ(first->GetHeight(), area_->GetHeight() - area_->EntryBar()->GetHeight());
  // A reload makes a fresh sheet in the old one's place (the old one goes
  // once: the leak and double-free checks see to it).
  first->SetModified();
  area_->AfterCreate(nullptr, 0);
  CXDocument* second = area_->Document();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(area_->GetDockedFrame(), second);
  // The new sheet and its new bar, the old ones gone.
  EXPECT_EQ(area_->GetChildCount(), 2);
  EXPECT_EQ(area_->EntryBar()->FormulaBar()->EntryView()->Document(), second);
  EXPECT_FALSE(second->IsModified());
  EXPECT_EQ(second->GetCurrentColumn(), 1);
  EXPECT_EQ(second->GetCurrentRow(), 1);
}

// The unsaved-changes dialog, its host codes scripted: the button the host
// reports decides; "save" needs a save that succeeds (the sheet has no file
// and the save dialog is not served, so it stays open); a close that may
// not be refused asks nothing.
TEST_F(SheetAreaTest, AModifiedSheetAsksBeforeItsAreaCloses) {
  int questions = 0;
  const char* button = "";
  std::string form;
  host_.Answer(EX_DIALOG_NEW, [](EntryParamBlock* b) { b->long1 = 0x5100; });
  host_.Answer(EX_DIALOG_OPEN, [&](EntryParamBlock* b) {
    ++questions;
    form = reinterpret_cast<const char*>(b->text);
    b->long1 = b->long4;
  });
  host_.Answer(EX_DIALOG_MODAL, [&](EntryParamBlock* b) {
    b->text2[0] = uint8_t(std::strlen(button));
    std::memcpy(b->text2 + 1, button, b->text2[0]);
    b->flag2 = 1;  // then cancelled, when the hit did not end the dialog
    b->flag = 1;
  });
  CXDocument* document = area_->Document();
  struct Case {
    const char* what;
    bool modified, asks, mayRefuse;
    const char* button;
    bool closes;
    int questions;
  };
  const Case cases[] = {
      {"unmodified", false, true, true, "b2", true, 0},
      {"kept open", true, true, true, "b1", false, 1},
      {"closed without saving", true, true, true, "b2", true, 1},
      {"a save that fails keeps it", true, true, true, "b0", false, 1},
      {"nothing clicked is a save", true, true, true, "", false, 1},
      {"a close that may not be refused waits on nobody", true, true, false, "b1", true, 0},
      {"not asked to", true, false, true, "b1", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    questions = 0;
    button = c.button;
    if (c.modified)
      document->SetModified();
    else
      document->ClearModified();
    document->SetAskToSave(c.asks);
    EXPECT_EQ(area_->CanClose(c.mayRefuse), c.closes);
    EXPECT_EQ(questions, c.questions);
    if (c.questions) {
      EXPECT_EQ(form, "CXDirtyDocument");
    }
  }
}

TEST_F(SheetAreaTest, ThePassUnderTheCellsBuildsTheRangeIndexWhenMissing) {
  CXDocument* document = area_->Document();
  CXRangeAttributes entry;
  entry.range = CXRange{2, 2, 4, 4};
  entry.attributes.Clear();
  document->AttributeRanges()->Add(entry);
  EXPECT_FALSE(document->HasRangeIndex());
  VPort port;
  // Later passes leave it; the first builds it, and lookups then use it.
  document->BeginCellsPass(nullptr, &port, nullptr, 0, 0, 100, 100, 2, 1);
  EXPECT_FALSE(document->HasRangeIndex());
  document->BeginCellsPass(nullptr, &port, nullptr, 0, 0, 100, 100, 1, 1);
  EXPECT_TRUE(document->HasRangeIndex());
  EXPECT_NE(document->AttributeRanges()->FindAt(3, 4), nullptr);
  EXPECT_EQ(document->AttributeRanges()->FindAt(5, 4), nullptr);
}

}  // namespace qzview_area_test
