/*
 * Runs the dialog helpers against an emulated Toolbox, first without a screen and then with a fake
 * shell that records forms, texts and freed records. The fixture starts and stops the emulation
 * around each test and resets the globals that the dialogs leave behind. Layer images supply the
 * string lists and dialog templates that a test needs.
 */
#include "foundation/text/alerts.h"

#include <gtest/gtest.h>

#include "foundation/text/error_reporting.h"
#include "foundation/text/message_strings.h"
#include "platform/qd/regions.h"
#include "platform/rsrc/module_resources.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/layer_start.h"
#include "platform/ui/native_windows.h"
#include "tests/foundation/text/dialog_fake_shell.h"
#include "tests/foundation/text/layer_image.h"

namespace {

std::string Dlog(const std::string& title) {
  // The explicit length of 20 is needed because the literal contains zero bytes, at which
  // std::string would otherwise stop. The title follows as a length byte and its characters.
  return std::string("\x00\x0A\x00\x0A\x00\x6E\x01\x2C\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x01\x2D", 20) +
         char(title.size()) + title;
}

class AlertsTest : public ::testing::Test {
 protected:
  AlertsTest() {
    win::ResetNativeWindows();
    EXPECT_EQ(0, StartToolboxEmulation(512000));
    // Drops lists cached by an earlier test, so that lookups use the resources of this one.
    TheStringListCache = StringListCache();
  }
  ~AlertsTest() override {
    StopToolboxEmulation();
    win::ResetNativeWindows();
    TheStringListCache = StringListCache();
    LastDialogCancelled = 0;
  }
};

TEST_F(AlertsTest, WithoutAScreenDialogsAnswerCancelled) {
  Str255 answer = "\x03" "old";
  EXPECT_FALSE(ConfirmDialog(reinterpret_cast<ConstStringPtr>("\x01?")));
  EXPECT_FALSE(AreYouSure());
  AskText(reinterpret_cast<ConstStringPtr>("\x01?"), answer);
  // Cancelling is reported through this global, and the caller's old answer stays as it was.
  EXPECT_EQ(LastDialogCancelled, 1);
  EXPECT_EQ(Text(answer), "old");
  EXPECT_EQ(AlertDialog(answer), 0);
  EXPECT_EQ(OpenSizedDialog(301, nullptr, nullptr), nullptr);
  EXPECT_EQ(ShowNotice(answer, true), nullptr);
  BasicAlert(answer);
  EXPECT_EQ(StackFullAlert(), -9996);
  // The same code as the returned one, seen as unsigned 16 bits: 65536 - 9996 = 55540.
  EXPECT_EQ(uint16_t(LastRuntimeError), 55540);
  ChosenDocument chosen;
  EXPECT_EQ(ChooseAnyDocument(&chosen), kDocumentChoiceCancelled);
}

TEST_F(AlertsTest, FormDialogsGetTheirTextsAndAnswers) {
  LayerImage list({{"STR#", 500, StringList({"a", "b", "c", "d", "e"})}});
  FakeShell shell;
  EXPECT_TRUE(ConfirmDialog(reinterpret_cast<ConstStringPtr>("\x02ok")));
  EXPECT_EQ(shell.forms.back(), "daccord");
  // The numbers after the list ID are one-based places in the list: 3 picks "c", 5 picks "e", and
  // 0 leaves its text empty.
  ListAlert(500, 3, 0, 5);
  EXPECT_EQ(shell.forms.back(), "attention2");
  EXPECT_EQ(shell.texts["mess0"], "c");
  EXPECT_EQ(shell.texts["mess1"], "");
  EXPECT_EQ(shell.texts["mess2"], "e");
  NumberAlert(-42);
  EXPECT_EQ(shell.texts["mess0"], "-42");

  // Ninety typed characters come back as 80, so the limit is tighter than what a Str255 can hold.
  shell.typed["Ent0"] = std::string(90, 'x');
  Str255 answer = {0};
  AskTextEmpty(reinterpret_cast<ConstStringPtr>("\x01?"), answer);
  EXPECT_EQ(answer[0], 80);
  EXPECT_EQ(LastDialogCancelled, 0);
  shell.cancel = true;
  EXPECT_FALSE(AreYouSure());
}

// Every record from DlgNew is given back, also when its form is missing;
// such a dialog answers cancelled.
TEST_F(AlertsTest, ARecordNoFormTookIsFreed) {
  FakeShell shell;
  EXPECT_TRUE(ConfirmDialog(reinterpret_cast<ConstStringPtr>("\x02ok")));
  EXPECT_EQ(shell.recordsFreed, 1);
  shell.openFails = true;
  EXPECT_FALSE(ConfirmDialog(reinterpret_cast<ConstStringPtr>("\x02ok")));
  EXPECT_FALSE(AreYouSure());
  // One record from the successful dialog and two from the failed ones.
  EXPECT_EQ(shell.recordsFreed, 3);
}

TEST_F(AlertsTest, SizedDialogsPickTheVariantForTheScreen) {
  // A large screen prefers ID + 6000, a medium one ID + 5000, and a variant that is absent falls
  // back to the next smaller. At 640 by 480 the medium one still applies; one line less gives the
  // plain 301.
  struct Case { Rect screen; bool big, mid; const char* title; } cases[] = {
      {{0, 0, 768, 1024}, true, true, "6301"},  {{0, 0, 768, 1024}, false, true, "5301"},
      {{0, 0, 768, 1024}, false, false, "301"}, {{0, 0, 480, 640}, true, true, "5301"},
      {{0, 0, 480, 640}, true, false, "301"},   {{0, 0, 479, 640}, true, true, "301"},
  };
  for (const Case& c : cases) {
    std::vector<Res> res = {{"DLOG", 301, Dlog("301")}};
    if (c.big) res.push_back({"DLOG", 6301, Dlog("6301")});
    if (c.mid) res.push_back({"DLOG", 5301, Dlog("5301")});
    LayerImage image(res);
    FakeShell shell;
    shell.screen = c.screen;
    WindowPtr d = OpenSizedDialog(301, nullptr, reinterpret_cast<WindowPtr>(-1));
    ASSERT_NE(d, nullptr);
    Str255 title;
    GetWindowTitle(d, title);
    EXPECT_EQ(Text(title), c.title);
    // The dialog is disposed of inside the loop, while the shell and image of this round still
    // exist.
    DisposeDialogRecord(d);
  }
}

TEST_F(AlertsTest, NoticeShowsItsMessageInItemTwo) {
  int16_t program = OpenProgramResources();
  FakeShell shell;
  WindowPtr notice = ShowNotice(reinterpret_cast<ConstStringPtr>("\x04wait"), false);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->windowKind, kNoticeWindowKind);
  Str255 s;
  GetDialogItemText(notice, 2, s);
  EXPECT_EQ(Text(s), "wait");
  // Centred: (1024 - 400) / 2 from the left.
  Rect content;
  RegionBounds(notice->contRgn, &content);
  EXPECT_EQ(content.left, 312);
  CloseNotice(notice);
  CloseResourceFile(program);
}

}  // namespace
