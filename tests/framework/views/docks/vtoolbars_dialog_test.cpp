#include "framework/views/docks/vtoolbars_dialog.h"

#include <string>
#include <vector>

#include "framework/views/docks/vdock_view.h"
#include "tests/framework/core/host/dialog_fixture.h"

namespace {

// The dock's container, logging what reaches it.
class DockOwner : public VView {
 public:
  DockOwner() : VView(nullptr, &kBounds) {}
  ~DockOwner() override { Close(); }
  bool HandleMessage(VFrame*, int32_t code, intptr_t) override {
    codes.push_back(code);
    return false;
  }
  std::vector<int32_t> codes;
  static const VRect kBounds;
};
const VRect DockOwner::kBounds(0, 0, 300, 200);

class ToolbarsHostDialogTest : public DialogTest {};

TEST_F(ToolbarsHostDialogTest, TheHostFormRunsWithTheCheckListObjectAndOnlyAcceptanceChangesTheDock) {
  struct Case {
    Hit end;
    bool changed;
  } cases[] = {{{"bCancel", 1, 1}, false}, {{"bOK", 1, 0}, true}};
  for (const Case& c : cases) {
    DockOwner owner;
    auto* dock = new VDockView(&owner, nullptr);
    auto* bar = new VToolbar(dock, 12);
    dock->InsertBar(bar, kDockTop, 0, 0, true);
    script = {c.end};
    host_.calls.clear();
    EXPECT_TRUE(dock->HandleMessage(nullptr, kMsgToolbarsDialog, 0));
    EXPECT_NE(LastBlock(201), nullptr) << "the form was opened";
    const EntryParamBlock* routine = LastBlock(221);
    ASSERT_NE(routine, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(routine->text2), "vCheckList");
    EXPECT_TRUE(bar->IsShown());
    EXPECT_EQ(owner.codes == std::vector<int32_t>{kMsgToolbarsChanged}, c.changed) << c.end.name;
  }
}

}  // namespace
