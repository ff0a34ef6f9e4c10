/*
 * Raises errors against a fake shell and string lists built in memory, then checks the stored
 * codes, the forms opened and the texts shown. The fixture supplies the lists through image_,
 * empties the string list cache and installs an engine that names every table Orders. Tests that
 * raise errors create a FakeShell first, since the process code and the dialogs go through it. The
 * fixture's destructor resets the globals that the tests change.
 */
#include "foundation/text/error_reporting.h"

#include <gtest/gtest.h>

#include "foundation/text/error_code_message.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "tests/foundation/text/dialog_fake_shell.h"
#include "tests/foundation/text/layer_image.h"

namespace {

std::vector<std::string> SystemList() {
  std::vector<std::string> texts;
  // Entry n reads "e" and n, so an expected text tells which entry was chosen: e9 is entry 9.
  // Entry 1 is then replaced by the words put before a code that has no entry.
  for (int i = 1; i <= 98; ++i) texts.push_back("e" + std::to_string(i));
  texts[0] = "Error ";
  return texts;
}

class ErrorReportingTest : public ::testing::Test {
 protected:
  ErrorReportingTest()
      : image_({{"STR#", 90, StringList(SystemList())},
                {"STR#", 14903, StringList({"", "module", "Error %i in module"})},
                {"STR#", 91, StringList({"m1", "m2", "m3"})},
                {"STR#", 92, StringList({"Object: ", "", "", "", "", "N: ", "T: ", " R: ", " F: "})},
                {"STR#", 94, StringList({"Logged"})},
                {"STR#", 144, StringList({"", "", "Index ", "ctx4", "ctx5", "ctx6"})}}) {
    // The cache is a global, so it is emptied for the texts to come from this fixture's lists.
    TheStringListCache = StringListCache();
    ErrorEngineServices engine{};
    engine.GetTableName = [](int16_t, StringPtr name) {
      name[0] = 6;
      std::memcpy(name + 1, "Orders", 6);
    };
    InstallErrorEngineServices(&engine);
  }
  ~ErrorReportingTest() override {
    InstallErrorEngineServices(nullptr);
    ShowErrorDialogs = 0;
    LastRuntimeError = 0;
    TheStringListCache = StringListCache();
  }
  static std::string Message(int32_t code) {
    Str255 s;
    ErrorCodeMessage(code, s);
    return Text(s);
  }
  LayerImage image_;
};

TEST_F(ErrorReportingTest, CodesMapToTheirEntries) {
  // The sign does not matter for finding an entry, as -43 and 43 both give e9, but it stays in the
  // text for an unknown code. In the module range 9855 becomes 5, its distance from 9850, and
  // replaces %i.
  struct Case { int32_t code; const char* text; } cases[] = {
      {-43, "e9"},        {43, "e9"},           {12345, "Error 12345"}, {-12345, "Error -12345"},
      {9855, "Error 5 in module"}, {9850, "module"}, {-9912, "e96"}, {9925, "e83"},
      {9935, "e93"},      {9999, "e15"},        {-108, "e23"},          {10504, "e38"},
      {9914, "e98"},      {9915, "Error 9915"},
  };
  for (const Case& c : cases) EXPECT_EQ(Message(c.code), c.text) << c.code;
}

TEST_F(ErrorReportingTest, WithDialogsOffOnlyTheCodesAreStored) {
  FakeShell shell;
  RaiseRecordError(3, 9999, 1, 5);
  // The casts compare 16-bit patterns, whatever the sign of the stored value.
  EXPECT_EQ(uint16_t(LastRuntimeError), kStoredDataFullCode);
  EXPECT_EQ(uint16_t(shell.processCode), kStoredDataFullCode);
  RaiseErrorText(10, nullptr);
  EXPECT_EQ(LastRuntimeError, 10);
  // A positive code reaches the process negated, while LastRuntimeError keeps it as given.
  EXPECT_EQ(shell.processCode, -10);
  RaiseError(1, -43);
  EXPECT_EQ(LastRuntimeError, -43);
  ShowErrorMessageResult(1, 77);
  EXPECT_EQ(LastRuntimeError, 77);
  EXPECT_EQ(shell.processCode, -43);  // the process's code is not written
  EXPECT_TRUE(shell.forms.empty());
}

TEST_F(ErrorReportingTest, TheDialogShowsMessageDetailAndCodeText) {
  FakeShell shell;
  ShowErrorDialogs = 1;
  RaiseFieldRecordError(2, -43, 1, 7, reinterpret_cast<ConstStringPtr>("\x04" "Name"));
  ASSERT_EQ(shell.forms.size(), 1u);
  EXPECT_EQ(shell.forms[0], "ErrorAction");
  EXPECT_EQ(shell.texts["Mess0"], "m2");
  // Built from the labels in list 92, the engine's table name, the record number 7 and the field
  // name.
  EXPECT_EQ(shell.texts["Mess1"], "T: Orders R: 7 F: Name");
  EXPECT_EQ(shell.texts["Mess2"], "e9");
  EXPECT_EQ(shell.modal, 0);
  EXPECT_NE(ErrorReserve, nullptr);

  RaiseRecordAddressError(1, 9999, 1, -1);
  EXPECT_EQ(shell.forms[1], "ErrorRuntime1");
  // The record address -1 leaves the record part out.
  EXPECT_EQ(shell.texts["Mess1"], "T: Orders");
  EXPECT_EQ(shell.texts["Mess3"], "ctx6");
}

TEST_F(ErrorReportingTest, ASecondErrorDuringTheDialogStoresItsCodeOnly) {
  FakeShell shell;
  ShowErrorDialogs = 1;
  // Runs while the first dialog is open, so this error meets the guard: its code is stored, but no
  // second form opens.
  shell.inside = [] {
    RaiseError(2, -36);
    EXPECT_EQ(LastRuntimeError, -36);
  };
  RaiseError(1, -43);
  EXPECT_EQ(shell.forms.size(), 1u);
  // The hook cleared itself when it ran, so this dialog opens and ends without a nested error.
  RaiseError(1, -43);
  EXPECT_EQ(shell.forms.size(), 2u);  // the guard was freed
}

TEST_F(ErrorReportingTest, DialogsHeldBackOrWithoutScreenAnswerFalse) {
  FakeShell shell;
  Str255 empty = {0};
  shell.process.holdErrors = 1;
  EXPECT_FALSE(RunTimeErrorDialog(empty, empty, empty, 1));
  shell.process.holdErrors = 0;
  shell.process.noDialog = 1;
  EXPECT_FALSE(RunTimeErrorDialog(empty, empty, empty, 1));
  EXPECT_TRUE(shell.forms.empty());
  shell.process.noDialog = 0;
  EXPECT_TRUE(RunTimeErrorDialog(empty, empty, empty, 1));
  // Unlike the two refusals above, here the form does open, and the cancel gives false.
  shell.cancel = true;
  EXPECT_FALSE(RunTimeErrorDialog(empty, empty, empty, 1));
}

TEST_F(ErrorReportingTest, AddingASegmentFromTheDialogAnswersFalse) {
  // Static, so that the lambda below can count without a capture; it is reset because it keeps its
  // value if the test is repeated.
  static int added;
  added = 0;
  ErrorEngineServices engine{};
  engine.DataSegmentsDialog = [](int16_t) { return true; };
  engine.SegmentAdded = [] { ++added; };
  InstallErrorEngineServices(&engine);
  FakeShell shell;
  // The hit leads to DataSegmentsDialog, whose true answer brings the one SegmentAdded call.
  shell.hit = "bAdd";
  Str255 empty = {0};
  EXPECT_FALSE(RunTimeErrorDialog(empty, empty, empty, 9999));
  EXPECT_EQ(added, 1);
}

TEST_F(ErrorReportingTest, LoggedErrorsAreAppendedToTheLog) {
  FakeShell shell;
  Handle log = AllocHandle(0);
  RaiseLoggedError(1, -5, reinterpret_cast<ConstStringPtr>("\x01" "x"), nullptr, log);
  RaiseLoggedError(1, -5, reinterpret_cast<ConstStringPtr>("\x01" "y"), nullptr, log);
  // The length comes from the handle, since the log is not read as a zero-terminated string. Each
  // error adds one line ending in a carriage return.
  EXPECT_EQ(std::string(*log, size_t(HandleByteSize(log))), "Logged : x\rLogged : y\r");
  FreeHandle(log);
}

TEST_F(ErrorReportingTest, CompiledCodeErrorsStoreNonNegativeCodesOnly) {
  FakeShell shell;
  ShowCompiledCodeError(5, nullptr, 0);
  // A code of 0 or more is stored as -(20000 + code), so 5 becomes -20005.
  EXPECT_EQ(LastRuntimeError, -20005);
  ShowCompiledCodeError(-3, nullptr, 0);
  // The negative code stored nothing, so the value of the call before is still there.
  EXPECT_EQ(LastRuntimeError, -20005);
  shell.process.noDialog = 1;
  EXPECT_EQ(ShowCompiledCodeError(1, nullptr, 0), 1);
}

}  // namespace
