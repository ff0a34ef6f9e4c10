// The dialog controller without a window: a form that neither the
// resources nor the dialog layer know does not open, runs nothing and
// leaves no record behind.
#include "debugger/form_dialog.h"

#include "tests/debugger/debugger_fixture.h"

namespace {

class CountingDialog : public debugger::FormDialog {
 public:
  CountingDialog() : FormDialog("NoSuchForm") {}
  void BeforeOpen() override { ++beforeOpen; }
  void AfterOpen() override { ++afterOpen; }
  int32_t ObjectHit(int16_t, ConstStringPtr, bool, bool*) override { return ++hits; }
  int32_t beforeOpen = 0, afterOpen = 0, hits = 0;
};

TEST_F(DebuggerTest, AFormNoOneKnowsDoesNotOpenOrRun) {
  CountingDialog dialog;
  ASSERT_NE(dialog.Record(), nullptr);
  EXPECT_EQ(dialog.OpenAndRun(), 0);
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_EQ(dialog.beforeOpen, 1);
  EXPECT_EQ(dialog.afterOpen, 0);
  EXPECT_EQ(dialog.hits, 0);
  EXPECT_FALSE(dialog.HitIs("bOK"));
  dialog.SetObjectHidden("bOK", true);  // not open: nothing to move
}

}  // namespace
