// The log's dialogs and alerts: the file chooser with its "New" button and
// save dialog, the server window's choice of a log, the confirmation before
// the log stops, the alerts of a log that does not belong to the data, and
// the quit of a server whose structure requires a log it cannot open. Dialogs
// answer from scripted answers (none: cancelled); alerts are recorded.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/text/message_strings.h"
#include "network/lifetime/server_run.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "tests/foundation/text/dialog_fake_shell.h"
#include "tests/plugins/host/backup/log_fixture.h"

namespace {

std::vector<std::string>& LogDialogAlerts() {
  static std::vector<std::string> alerts;
  return alerts;
}

std::string LogDialogText(int16_t list, int16_t item) {
  Str255 text{};
  GetIndexedString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class LogDialogsTest : public LogFileTest {
 protected:
  void SetUp() override {
    LogFileTest::SetUp();
    program_ = OpenProgramResources();
    ASSERT_GE(program_, 0);
    // The alerts' texts are the program's own.
    ASSERT_FALSE(LogDialogText(kLogStrings, 14).empty());
    shell_ = std::make_unique<FakeShell>();
    // Every alert's message, in order.
    ShellDialogServices services = DialogServices();
    services.DlgSetText = [](DialogRecord*, const char* object, ConstStringPtr text) {
      const std::string value(reinterpret_cast<const char*>(text + 1), text[0]);
      FakeShell::Current()->texts[object] = value;
      if (std::string(object) == "mess0") LogDialogAlerts().push_back(value);
    };
    InstallShellDialogServices(&services);
    LogDialogAlerts().clear();
    win::ClearFileDialogAnswers();
  }
  void TearDown() override {
    if (StructureHeader) (*StructureHeader)[6] = 0;
    serverQuitRequested = 0;
    shell_.reset();
    if (program_ >= 0) CloseResourceFile(program_);
    LogFileTest::TearDown();
  }
  static std::vector<std::string> Texts(std::initializer_list<std::pair<int16_t, int16_t>> items) {
    std::vector<std::string> out;
    for (const auto& [list, item] : items) out.push_back(LogDialogText(list, item));
    return out;
  }
  static std::string SpecName(const FileSpec& spec) {
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
  }
  // The chooser's "New" button, then the save dialog's answer.
  static void AnswerNewLog(const char* path) {
    win::QueueFileDialogExtraButton();
    win::QueueFileDialogAnswer(path, 1);
  }
  std::unique_ptr<FakeShell> shell_;
  int16_t program_ = -1;
};

TEST_F(LogDialogsTest, ChooserOpensAFileOrAsksForANewOneAndEndsCancelledWithoutAnAnswer) {
  bool create = true;
  EXPECT_FALSE(ChooseLogFile(&create));
  EXPECT_FALSE(create);
  const win::FileDialogRequest asked = win::LastFileDialogRequest();
  EXPECT_NE(asked.filter.find("*.QZL"), std::string::npos);
  EXPECT_TRUE(asked.hooked);

  sandbox_.WriteFile("C/Kept.QZL", "");
  win::QueueFileDialogAnswer("C:\\Kept.QZL", 1);
  ASSERT_TRUE(ChooseLogFile(&create));
  EXPECT_FALSE(create);
  EXPECT_EQ(SpecName(LogFileSpec), "Kept.QZL");

  // "New": the save dialog with its prompt and the data file's name as QZL,
  // the name given cut to 29 characters.
  AnswerNewLog("C:\\A name much longer than a log file may have.QZL");
  ASSERT_TRUE(ChooseLogFile(&create));
  EXPECT_TRUE(create);
  EXPECT_EQ(SpecName(LogFileSpec), std::string("A name much longer than a log file may have.QZL").substr(0, 29));
  EXPECT_EQ(win::LastFileDialogRequest().title, LogDialogText(kLogStrings, 4));
  EXPECT_EQ(win::LastFileDialogRequest().file, "Base.QZL");
  // "New" and then a cancelled save dialog chooses nothing.
  win::QueueFileDialogExtraButton();
  EXPECT_FALSE(ChooseLogFile(&create));
  EXPECT_TRUE(LogDialogAlerts().empty());
}

TEST_F(LogDialogsTest, MenuChoiceCreatesOrOpensInPlaceOfTheLogAndAFailureChangesNothing) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  const uint32_t number = DataLogNumber();
  AnswerNewLog("C:\\Menu.QZL");
  ASSERT_EQ(SelectLogFileFromMenu(), 0);
  EXPECT_EQ(SpecName(LogFileSpec), "Menu.QZL");
  ASSERT_NE(LogFileRef, 0);
  const int16_t menuRef = LogFileRef;
  EXPECT_EQ(HeaderOf(Bytes("Menu.QZL")).logNumber, number + 1);
  // The previous log was closed with its own record.
  const std::string previous = Log();
  EXPECT_EQ(HeadAt(previous, HeaderOf(previous).lastRecordOffset).kind, kLogKindClosed);

  // The old log is no longer the data's current one: refused, alerted.
  win::QueueFileDialogAnswer("C:\\Base.QZL", 1);
  EXPECT_NE(SelectLogFileFromMenu(), 0);
  EXPECT_EQ(LogDialogAlerts(), Texts({{kLogStrings, 12}}));
  EXPECT_EQ(SpecName(LogFileSpec), "Menu.QZL");
  EXPECT_EQ(LogFileRef, menuRef);
  // Cancelled: nothing changes.
  EXPECT_EQ(SelectLogFileFromMenu(), kLogChoiceCancelled);
  EXPECT_EQ(LogFileRef, menuRef);

  // Once the data changed, no new log may start until a backup.
  SaveNew(kNotes, Note(1));
  ASSERT_FALSE(DataLogMayStart());
  // The log (closed meanwhile) chosen from the menu allows a new one again.
  LogCloseQuietly();
  win::QueueFileDialogAnswer("C:\\Menu.QZL", 1);
  ASSERT_EQ(SelectLogFileFromMenu(), 0);
  EXPECT_TRUE(DataLogMayStart());
  SaveNew(kNotes, Note(2));
  ASSERT_FALSE(DataLogMayStart());
  LogDialogAlerts().clear();
  AnswerNewLog("C:\\Later.QZL");
  EXPECT_EQ(SelectLogFileFromMenu(), kLogMayNotStart);
  EXPECT_EQ(LogDialogAlerts(), Texts({{kLogStrings, 13}}));
  EXPECT_EQ(SpecName(LogFileSpec), "Menu.QZL");
  EXPECT_NE(LogFileRef, 0);
}

TEST_F(LogDialogsTest, EmptyNameChoosesByTheChooserAndCancelLeavesNoLogOpen) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  win::QueueFileDialogAnswer("C:\\Base.QZL", 1);
  LogClose();
  EXPECT_EQ(SelectLogFileByName(reinterpret_cast<const uint8_t*>("")), 0);
  ASSERT_NE(LogFileRef, 0);
  EXPECT_EQ(SelectLogFileByName(reinterpret_cast<const uint8_t*>("")), kLogChoiceCancelled);
  EXPECT_EQ(LogFileRef, 0);
  EXPECT_TRUE(DataLogStopped());
  const std::string bytes = Log();
  EXPECT_EQ(HeadAt(bytes, HeaderOf(bytes).lastRecordOffset).kind, kLogKindClosed);
}

TEST_F(LogDialogsTest, StopIsConfirmedByTheOkStopLogForm) {
  // The program carries the form.
  static const uint8_t kFormName[] = {9, 'O', 'k', 'S', 't', 'o', 'p', 'L', 'o', 'g'};
  EXPECT_NE(FetchNamedResource(FourCC("FOQZ"), kFormName), nullptr);
  EXPECT_TRUE(ConfirmStopLog());
  EXPECT_EQ(shell_->forms, (std::vector<std::string>{kStopLogForm}));
  shell_->cancel = true;
  EXPECT_FALSE(ConfirmStopLog());
  shell_->cancel = false;
  shell_->openFails = true;  // the form is missing
  EXPECT_FALSE(ConfirmStopLog());
  EXPECT_EQ(shell_->recordsFreed, 3);
  shell_.reset();  // no screen
  EXPECT_FALSE(ConfirmStopLog());
}

TEST_F(LogDialogsTest, RejectedStoredLogIsExplainedThenAnotherIsChosenOrTheStoredPathGoes) {
  ASSERT_EQ(SelectLogFileByName(kLogName), 0);
  SaveNew(kNotes, Note(1));
  LogClose();
  const std::string good = Log();
  std::string foreign = good;
  foreign[31] = char(foreign[31] ^ 0x5A);  // the data file's identity
  sandbox_.WriteFile("C/Base.QZL", foreign);
  // A new log chosen instead: the data changed since, so it is refused too.
  AnswerNewLog("C:\\Other.QZL");
  EXPECT_NE(LogOpenAtStart(), 0);
  EXPECT_EQ(LogDialogAlerts(), Texts({{kLogStrings, 11}, {kLogStrings, 14}, {kLogStrings, 13}}));
  EXPECT_EQ(LogFileRef, 0);
  // The chooser cancelled: no log, and the stored path is removed.
  LogDialogAlerts().clear();
  EXPECT_NE(LogOpenAtStart(), 0);
  EXPECT_EQ(LogDialogAlerts(), Texts({{kLogStrings, 11}, {kLogStrings, 14}}));
  sandbox_.WriteFile("C/Base.QZL", good);
  LogDialogAlerts().clear();
  EXPECT_EQ(LogOpenAtStart(), 0);
  EXPECT_EQ(LogFileRef, 0);
  EXPECT_TRUE(LogDialogAlerts().empty());
  EXPECT_EQ(Log(), good);
}

TEST_F(LogDialogsTest, StructureRequiringALogQuitsWhenNoneOpens) {
  ASSERT_NE(StructureHeader, nullptr);
  (*StructureHeader)[6] = 1;
  ASSERT_TRUE(StructureRequiresLog());
  // No stored path: told at once, straight to the chooser; cancelled: told
  // again and the server quits.
  EXPECT_EQ(LogOpenAtStart(), 0);
  EXPECT_EQ(LogFileRef, 0);
  EXPECT_EQ(LogDialogAlerts(), Texts({{kLogRequiredStrings, 3}, {kLogRequiredStrings, 3}}));
  EXPECT_EQ(serverQuitRequested, 1);
  serverQuitRequested = 0;
  // A new log chosen there: the server runs on with it.
  LogDialogAlerts().clear();
  AnswerNewLog("C:\\Required.QZL");
  EXPECT_EQ(LogOpenAtStart(), 0);
  EXPECT_NE(LogFileRef, 0);
  EXPECT_EQ(SpecName(LogFileSpec), "Required.QZL");
  EXPECT_EQ(LogDialogAlerts(), Texts({{kLogRequiredStrings, 3}}));
  EXPECT_EQ(serverQuitRequested, 0);
  // Reopened from the stored path, nothing is asked.
  LogCloseQuietly();
  LogDialogAlerts().clear();
  EXPECT_EQ(LogOpenAtStart(), 0);
  EXPECT_NE(LogFileRef, 0);
  EXPECT_TRUE(LogDialogAlerts().empty());
}

TEST_F(LogDialogsTest, ChangeCounterAheadOrBehindGivesItsPairOfAlerts) {
  SaveNew(kNotes, Note(1));
  const uint64_t counter = DataCounter();
  LogFileHeader header{};
  header.identity = DataIdentity();
  header.logNumber = DataLogNumber();
  struct Case {
    int64_t shift;
    std::vector<std::string> alerts;
  };
  const Case cases[] = {
      {0, {}},
      {1, Texts({{kLogStrings, 6}, {kLogStrings, 7}})},
      {int64_t(1) << 32, Texts({{kLogStrings, 6}, {kLogStrings, 7}})},
      {-1, Texts({{kLogStrings, 8}, {kLogStrings, 9}})},
  };
  for (const Case& c : cases) {
    const uint64_t logged = counter + uint64_t(c.shift);
    header.lastCounterHigh = uint32_t(logged >> 32);
    header.lastCounterLow = uint32_t(logged);
    LogDialogAlerts().clear();
    EXPECT_EQ(LogCheckHeader(0, &header), c.shift != 0) << c.shift;
    EXPECT_EQ(LogDialogAlerts(), c.alerts) << c.shift;
  }
}

}  // namespace
