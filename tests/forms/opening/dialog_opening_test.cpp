// A dialog built on a form opens through the same open step in dialog form
// mode: the form given, no table, its first page shown, no window scroll
// bars in view, and everything it made released by its close.
#include "forms/opening/form_opening.h"
#include "forms/runtime/form_window.h"
#include "platform/tbx/controls.h"
#include "tests/forms/dialogs/dialog_fixture.h"

namespace {

constexpr const char* kOpeningDialogForm = R"(form "Opening" size 200 100
page 0
page 1
  variable "vName" 10 10 30 150 var "vName" type 0
page 2
  variable "bOK" 60 10 80 60 var "bOK" type 2 action 1
)";

class DialogOpening : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    static FormRunHandlers run{};
    run = FormRun();
    AddOpeningHandlers(&run);
    InstallFormRunHandlers(&run);
    AddForm(1000, "Opening", kOpeningDialogForm);
  }
};

TEST_F(DialogOpening, ADialogFormOpensInDialogMode) {
  DialogRecord* d = DlgOpen("Opening", &kDialogEmptyRect, 0, 0, 0, nullptr, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->opened, 1);
  EXPECT_EQ(d->closeRequested, 0);
  EXPECT_EQ(d->currentPage, 1);
  EXPECT_EQ(d->readyForEvents, 1);
  EXPECT_EQ(d->menuBar, 0);
  ASSERT_NE(d->vScrollBar, nullptr);
  EXPECT_LT(reinterpret_cast<ControlHandle>(d->vScrollBar)->rect.bottom, 0);
  DlgClose(d);
}

// The page the caller asked for before the opening is the one shown; a
// page past the form's shows its first.
TEST_F(DialogOpening, TheDialogsFirstPageIsShown) {
  for (int16_t page : {2, 5}) {
    SCOPED_TRACE(page);
    DialogRecord* d = DlgNew();
    d->firstPage = page;
    ASSERT_EQ(DlgOpen("Opening", &kDialogEmptyRect, 0, 0, 0, d, 0), d);
    EXPECT_EQ(d->currentPage, page == 2 ? 2 : 1);
    DlgClose(d);
  }
}

}  // namespace
