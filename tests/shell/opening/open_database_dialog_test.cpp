// The open-database dialog over the real chain: the framework dialog calls
// the plug-in host's entry function, whose dialog codes run the forms' dialog
// on the program's form "NewOpenDatabase"; the recent list and the options
// live in the test's preferences file; the file dialogs take queued answers.
// Hits come from the form run time: keys the fixture's key handler turns into
// the next scripted object hit, 'a' accepts and 'c' cancels.
#include "shell/opening/open_database_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_variables.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "shell/opening/startup_opening.h"
#include "shell/start/startup_document.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vsystem.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/testkit/input_script.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "shell/opening/database_files.h"
#include "shell/opening/recent_databases.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "toolkit/ports/port_geometry.h"

namespace {

// The dialog with what it showed once loaded, and after every hit.
class ObservedDialog : public OpenDatabaseDialog {
 public:
  ObservedDialog(std::string* result, uint8_t isNew) : OpenDatabaseDialog(result, isNew) {}
  std::map<std::string, int32_t> loaded;
  std::map<std::string, int32_t> afterHits;
  std::map<std::string, bool> enabled;  // at load
  std::vector<std::string> paths;  // "TabPath" after the last hit
  std::string structText, dataText;

 protected:
  bool LoadValues() override {
    const bool result = OpenDatabaseDialog::LoadValues();
    Note(&loaded);
    auto* record = reinterpret_cast<DialogRecord*>(GetDialogReference());
    for (const char* name : {"bOptions", "bDelete", "rOpenMode_1", "rOpenMode_2", "bChooseData", "chkWebCompanion"}) {
      enabled[name] = DlgIsObjectEnabled(record, name);
    }
    return result;
  }
  void ObjectHit(const char* name, int16_t option) override {
    OpenDatabaseDialog::ObjectHit(name, option);
    Note(&afterHits);
    int32_t rect[4] = {0, 0, 0, 0};
    GetWindowRect(&rect[0], &rect[1], &rect[2], &rect[3]);
    windowAfterHits.push_back({rect[0], rect[1], rect[2], rect[3]});
  }

 public:
  std::vector<std::vector<int32_t>> windowAfterHits;  // left, top, width, height

 protected:

 private:
  void Note(std::map<std::string, int32_t>* into) {
    for (const char* name : {"r1", "r2", "r3", "rOpenMode_1", "rOpenMode_2", "TabName", "chkFolder",
                             "chkWebCompanion", "vDropMethod"}) {
      (*into)[name] = GetObjectLong(name);
    }
    (*into)["page"] = GetDialogOption();
    (*into)["mode"] = Mode();
    paths.clear();
    const int32_t rows = GetListObjectValue("TabPath");
    for (int32_t i = 1; i <= rows; ++i) {
      VStr<1024> text;
      GetTextArrayElement("TabPath", i, &text);
      char buffer[1024];
      text.GetCString(buffer, sizeof buffer, kCharSetMac);
      paths.push_back(buffer);
    }
    VStr<1024> text;
    char buffer[1024];
    GetObjectText("vStructFile", &text);
    text.GetCString(buffer, sizeof buffer, kCharSetMac);
    structText = buffer;
    GetObjectText("vDataFile", &text);
    text.GetCString(buffer, sizeof buffer, kCharSetMac);
    dataText = buffer;
  }
};

std::deque<std::string> scriptedHits;

// The form objects' enabled state, read from the dialog's objects.
class OpenDatabaseDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    fixtureHandles_ = handles_;
    converter_ = std::make_unique<ConverterFixture>();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    savedDialogs_ = gOpenDialogs;
    gOpenDialogs = &openDialogs_;
    savedEntry_ = gHostEntry;
    gHostEntry = HostEntryDispatch;
    static DialogEntryServices entries{};
    FillDialogEntryServices(&entries);
    InstallDialogEntryServices(&entries);
    InstallDialogVariableEntryFamily(DialogVariableEntry);
    // The program's forms know a dialog's run by the process's dialog mode,
    // so the dialog's form events reach it.
    static FormShellHooks forms{};
    forms = FormShell();
    forms.inDialogContext = [] { return CurrentFormRunState()->dialogFormMode != 0; };
    InstallFormShellHooks(&forms);
    scriptedHits.clear();
    static FormRunHandlers run{};
    run = FormRunHandlers{};
    run.key = [](FormEventContext* c) {
      FormWindow* form = c->formWindow;
      switch (uint8_t(c->event->message & 0xFF)) {
        case 'a': FormAcceptEntry(form); break;
        case 'c': FormCancelEntry(form); break;
        case 'n':
          if (!scriptedHits.empty()) {
            const std::string name = scriptedHits.front();
            scriptedHits.pop_front();
            form->objectName[0] = uint8_t(name.size());
            std::memcpy(form->objectName + 1, name.data(), name.size());
          }
          break;
        default: break;
      }
    };
    InstallFormRunHandlers(&run);
    OpenModeSetting = 0;
    NewDataFileSpec = FileSpec{};
    sandbox_.WriteFile("C/Bases/keep", "");
    // The database files' manager keeps what its first file opening made.
    const int32_t beforeWarm = LiveHandleCount();
    MakeStructureOfKind("C:\\Warm.QZB", 2, 0);
    fixtureHandles_ += LiveHandleCount() - beforeWarm;
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    win::ClearFileDialogAnswers();
    InstallDialogVariableEntryFamily(nullptr);
    InstallDialogEntryServices(nullptr);
    gHostEntry = savedEntry_;
    gOpenDialogs = savedDialogs_;
    delete gSystem;
    gSystem = savedSystem_;
    // The program's resources the dialog loaded go with their file; then
    // every handle is back (checked by the dialogs' fixture).
    converter_.reset();
    handles_ = measuredInTest_ ? LiveHandleCount() : fixtureHandles_;
    DialogTest::TearDown();
  }
  // Hits in turn, then the ending key ('a' accept, 'c' cancel; 0 none for a
  // hit that ends the dialog itself).
  static void Script(const std::vector<std::string>& hits, char end) {
    std::string keys;
    for (const std::string& hit : hits) {
      scriptedHits.push_back(hit);
      keys += 'n';
    }
    if (end != 0) keys += end;
    Keys(keys.c_str());
  }
  // A structure file made by the engine (closed again).
  static void MakeStructure(const std::string& path) {
    FileSpec spec{};
    (void)FileSpecFromPath(path.c_str(), &spec);  // -43 for a file still to be made
    ASSERT_EQ(CreateStructureFile(&spec), 0);
    ASSERT_EQ(CloseStructureFile(), 0);
  }
  // A structure of a code kind: 0 none, 1 'VART' only, 2 'VART', 'CCQZ' and
  // 'MX86'; the default open mode in 'QZQZ' 4.
  static void MakeStructureOfKind(const std::string& path, int16_t kind, int32_t openMode) {
    MakeStructure(path);
    FileSpec spec{};
    (void)FileSpecFromPath(path.c_str(), &spec);  // -43 for a file still to be made
    const int16_t ref = RFOpenFile(&spec, false, true);
    ASSERT_GT(ref, 0);
    const int16_t previous = RFCurrentFile();
    RFUseFile(ref);
    auto add = [](ResType type, int16_t id, int32_t value) {
      Handle h = AllocHandle(4);
      std::memcpy(*h, &value, 4);
      ASSERT_EQ(RFAddResource(h, type, id), 0);
    };
    if (kind >= 1) add(FourCC("VART"), 0, 0);
    if (kind == 2) {
      add(FourCC("CCQZ"), 1, 0);
      add(FourCC("MX86"), 1, 0);
    }
    add(FourCC("QZQZ"), 4, openMode);
    RFCloseFile(ref, true);
    if (previous > 0) RFUseFile(previous);
  }
  bool OnDisk(const std::string& relative) const {
    struct stat st;
    return stat(sandbox_.Path(relative).c_str(), &st) == 0;
  }

  std::unique_ptr<ConverterFixture> converter_;
  VSystem* savedSystem_ = nullptr;
  VOpenDialogList openDialogs_;
  VOpenDialogList* savedDialogs_ = nullptr;
  HostEntryProc savedEntry_ = nullptr;
  int32_t fixtureHandles_ = 0;
  bool measuredInTest_ = false;
  InputScript input_;  // a loop left without input is cancelled
};

TEST_F(OpenDatabaseDialogTest, AnEmptyListStartsWithANewDatabase) {
  std::string result;
  auto* dialog = new ObservedDialog(&result, 0);
  Script({}, 'c');
  EXPECT_FALSE(dialog->DoModal(0));
  EXPECT_EQ(dialog->loaded["mode"], 1);
  EXPECT_EQ(dialog->loaded["r1"], 1);
  EXPECT_EQ(dialog->loaded["r2"], 0);
  EXPECT_EQ(dialog->loaded["r3"], 0);
  EXPECT_EQ(dialog->loaded["chkFolder"], 1);  // the options' defaults
  EXPECT_EQ(dialog->loaded["chkWebCompanion"], 0);
  EXPECT_EQ(dialog->loaded["vDropMethod"], 1);
  EXPECT_EQ(dialog->loaded["page"], 1);
  EXPECT_TRUE(dialog->paths.empty());
  delete dialog;
  EXPECT_EQ(ReadOpenDialogOption(kCreateFolderOptionId, 9), 1);  // created with its default
}

TEST_F(OpenDatabaseDialogTest, AListedStructureStartsSelectedWithTheControlsOfItsKind) {
  struct Case {
    int16_t kind;
    int32_t openMode;
    int32_t mode1, mode2;
    bool mode1Enabled, mode2Enabled;
  } cases[] = {
      {0, 0, 1, 0, true, false},
      {1, 0, 0, 1, false, true},
      {2, 1, 0, 1, true, true},
      {2, 0, 1, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " mode " + std::to_string(c.openMode));
    const std::string path = "C:\\Bases\\Kind" + std::to_string(c.kind) + std::to_string(c.openMode) + ".QZB";
    MakeStructureOfKind(path, c.kind, c.openMode);
    AddRecentDatabasePath(path);
    std::string result;
    auto* dialog = new ObservedDialog(&result, 0);
    Script({}, 'c');
    EXPECT_FALSE(dialog->DoModal(0));
    EXPECT_EQ(dialog->loaded["mode"], 3);
    EXPECT_EQ(dialog->loaded["r3"], 1);
    EXPECT_EQ(dialog->loaded["TabName"], 1);
    EXPECT_EQ(dialog->structText, path);
    EXPECT_EQ(dialog->loaded["rOpenMode_1"], c.mode1);
    EXPECT_EQ(dialog->loaded["rOpenMode_2"], c.mode2);
    EXPECT_EQ(dialog->enabled["rOpenMode_1"], c.mode1Enabled);
    EXPECT_EQ(dialog->enabled["rOpenMode_2"], c.mode2Enabled);
    EXPECT_TRUE(dialog->enabled["bChooseData"]);
    EXPECT_TRUE(dialog->enabled["bDelete"]);
    delete dialog;
    RemoveRecentDatabase(path.c_str());
  }
}

TEST_F(OpenDatabaseDialogTest, MoreGrowsTheShownWindowWhereItIsAndLessShrinksItBack) {
  std::string result;
  auto* dialog = new ObservedDialog(&result, 0);
  Script({"bExpand", "bExpand"}, 'c');
  EXPECT_FALSE(dialog->DoModal(0));
  ASSERT_EQ(dialog->windowAfterHits.size(), 2u);
  const std::vector<int32_t>& more = dialog->windowAfterHits[0];
  const std::vector<int32_t>& less = dialog->windowAfterHits[1];
  EXPECT_EQ(more[3], less[3] + kExpandHeight);
  EXPECT_EQ(more[2], less[2]);
  EXPECT_EQ(more[0], less[0]) << "the window stays where it is";
  EXPECT_EQ(more[1], less[1]);
  EXPECT_EQ(less[3], 380) << "the form's height";
  delete dialog;
}

TEST_F(OpenDatabaseDialogTest, AMissingStructureIsKindThreeAndCannotChooseData) {
  AddRecentDatabasePath("C:\\Bases\\Gone.QZB");
  std::string result;
  auto* dialog = new ObservedDialog(&result, 0);
  Script({}, 'a');  // accepting a missing structure does not end the dialog
  Keys("c");
  EXPECT_FALSE(dialog->DoModal(0));
  EXPECT_FALSE(dialog->enabled["bChooseData"]);
  EXPECT_FALSE(dialog->enabled["rOpenMode_1"]);
  EXPECT_FALSE(dialog->enabled["rOpenMode_2"]);
  EXPECT_EQ(dialog->dataText, "");
  delete dialog;
  EXPECT_TRUE(result.empty());
}

TEST_F(OpenDatabaseDialogTest, RowsMoveAndAreRemovedFromTheListAndThePreferences) {
  for (const char* name : {"One", "Two", "Three"}) {
    const std::string path = std::string("C:\\Bases\\") + name + ".QZB";
    MakeStructure(path);
    AddRecentDatabasePath(path);  // Three first
  }
  std::string result;
  auto* dialog = new ObservedDialog(&result, 0);
  Script({"bDown", "bDown", "bDown", "bDelete"}, 'c');
  EXPECT_FALSE(dialog->DoModal(0));
  // The last row went; the row before it is selected.
  EXPECT_EQ(dialog->paths, (std::vector<std::string>{"C:\\Bases\\Three.QZB", "C:\\Bases\\Two.QZB"}));
  EXPECT_EQ(dialog->afterHits["TabName"], 2);
  EXPECT_EQ(dialog->structText, "C:\\Bases\\Two.QZB");
  EXPECT_EQ(dialog->dataText, "C:\\Bases\\Two.QZD");
  delete dialog;
  EXPECT_EQ(RecentDatabases(), (std::vector<std::string>{"C:\\Bases\\Three.QZB", "C:\\Bases\\Two.QZB"}));
}

TEST_F(OpenDatabaseDialogTest, AcceptingOpensTheSelectedDatabaseInItsMode) {
  MakeStructureOfKind("C:\\Bases\\Compiled.QZB", 1, 0);
  AddRecentDatabasePath("C:\\Bases\\Compiled.QZB");
  Script({}, 'a');
  uint8_t other = 9;
  FileSpec chosen{};
  EXPECT_EQ(RunOpenDatabaseDialog(0, &other, &chosen), kOpenDialogExisting);
  EXPECT_EQ(other, 0);
  char path[kPathTextLimit];
  ASSERT_EQ(PathFromFileSpec(&chosen, path, kPathTextLimit), 0);
  EXPECT_STREQ(path, "C:\\Bases\\Compiled.QZB");
  EXPECT_EQ(OpenModeSetting, 2);
  EXPECT_EQ(OpenDatabaseDialogShowing, 0);
  // Cancelled: nothing chosen.
  Script({}, 'c');
  EXPECT_EQ(RunOpenDatabaseDialog(0, &other, &chosen), kOpenDialogNothing);
}

TEST_F(OpenDatabaseDialogTest, ANewDatabaseGoesIntoTheFirstFreeFolderWithItsNameCut) {
  struct Case {
    const char* what;
    uint8_t createFolder;
    std::string answer, expected, data;
  } cases[] = {
      {"folders of the name and of the name with 1 taken", 1, "C:\\Bases\\Stock.QZB",
       "C:\\Bases\\Stock2\\Stock.QZB", "Stock.QZD"},
      {"30 characters, no folder", 0, "C:\\Bases\\" + std::string(30, 'x') + ".QZB",
       "C:\\Bases\\" + std::string(26, 'x') + ".QZB", std::string(26, 'x') + ".QZD"},
  };
  mkdir(sandbox_.Path("C/Bases/Stock").c_str(), 0755);
  mkdir(sandbox_.Path("C/Bases/Stock1").c_str(), 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteOpenDialogOption(kCreateFolderOptionId, c.createFolder);
    win::QueueFileDialogAnswer(c.answer.c_str(), 1);
    Script({"bNewDatabase"}, 0);
    uint8_t other = 9;
    FileSpec chosen{};
    EXPECT_EQ(RunOpenDatabaseDialog(0, &other, &chosen), kOpenDialogNew);
    EXPECT_EQ(other, 0);
    char path[kPathTextLimit];
    ASSERT_EQ(PathFromFileSpec(&chosen, path, kPathTextLimit), 0);
    EXPECT_EQ(std::string(path), c.expected);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(NewDataFileSpec.name + 1), NewDataFileSpec.name[0]), c.data);
  }
  EXPECT_TRUE(OnDisk("C/Bases/Stock2"));
  // The other type of the save dialog's second line.
  WriteOpenDialogOption(kCreateFolderOptionId, 0);
  win::QueueFileDialogAnswer("C:\\Bases\\Other.QZB", 2);
  Script({"bNewDatabase"}, 0);
  uint8_t other = 0;
  FileSpec chosen{};
  EXPECT_EQ(RunOpenDatabaseDialog(0, &other, &chosen), kOpenDialogNew);
  EXPECT_EQ(other, 1);
}

TEST_F(OpenDatabaseDialogTest, AnotherStructureJoinsTheListAndEndsTheDialog) {
  MakeStructure("C:\\Bases\\Found.QZB");
  win::QueueFileDialogAnswer("C:\\Bases\\Found.QZB", 1);
  Script({"bOther"}, 0);
  uint8_t other = 9;
  FileSpec chosen{};
  EXPECT_EQ(RunOpenDatabaseDialog(0, &other, &chosen), kOpenDialogExisting);
  char path[kPathTextLimit];
  ASSERT_EQ(PathFromFileSpec(&chosen, path, kPathTextLimit), 0);
  EXPECT_STREQ(path, "C:\\Bases\\Found.QZB");
  EXPECT_EQ(OpenModeSetting, 1);
  EXPECT_EQ(RecentDatabases(), std::vector<std::string>{"C:\\Bases\\Found.QZB"});
  // A cancelled file dialog leaves everything as it was.
  Script({"bOther"}, 'c');
  EXPECT_EQ(RunOpenDatabaseDialog(0, &other, &chosen), kOpenDialogNothing);
  EXPECT_EQ(RecentDatabases().size(), 1u);
}

TEST_F(OpenDatabaseDialogTest, TheChosenDataFileIsShownAndKeptInTheStructure) {
  MakeStructure("C:\\Bases\\Stock.QZB");
  AddRecentDatabasePath("C:\\Bases\\Stock.QZB");
  sandbox_.WriteFile("C/Data/Stock.QZD", "d");
  win::QueueFileDialogAnswer("C:\\Data\\Stock.QZD", 1);
  std::string result;
  auto* dialog = new ObservedDialog(&result, 0);
  Script({"bOptions", "bChooseData"}, 'c');
  EXPECT_FALSE(dialog->DoModal(0));
  EXPECT_EQ(dialog->dataText, "C:\\Data\\Stock.QZD");
  delete dialog;
  EXPECT_EQ(StructureDataPath("C:\\Bases\\Stock.QZB"), "C:\\Data\\Stock.QZD");
  EXPECT_EQ(NewDataFileSpec.name[0], 0);  // an existing file: nothing to create
}

TEST_F(OpenDatabaseDialogTest, FromTheTemplateANewDatabaseIsACopyHandedBackAsExisting) {
  // The extensions folder beside the program (drive D: here) holds the
  // template and its companion.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  ASSERT_EQ(0, SetDriveRoot('D', program));
  const std::string templates = program + "/QZ Extensions/Templates";
  std::filesystem::create_directories(templates);
  { std::ofstream(templates + "/Template.QZB") << "template structure"; }
  { std::ofstream(templates + "/Template.RSR") << "template companion"; }
  EXPECT_TRUE(TemplatesAvailable());
  WriteOpenDialogOption(kCreateFolderOptionId, 0);
  WriteOpenDialogOption(kWebCompanionOptionId, 1);
  win::QueueFileDialogAnswer("C:\\Bases\\Web.QZB", 1);
  Script({"bNewDatabase"}, 0);
  uint8_t other = 9;
  FileSpec chosen{};
  EXPECT_EQ(RunOpenDatabaseDialog(0, &other, &chosen), kOpenDialogExisting);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/Bases/Web.QZB")), "template structure");
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/Bases/Web.RSR")), "template companion");
  std::filesystem::remove_all(program + "/QZ Extensions");
  EXPECT_FALSE(TemplatesAvailable());
}

std::vector<std::string> startupOpened;

// The start-up asks with the dialog and records what it opens (the list
// cleared); no document of the command line, and not the first opening, so
// no document of the shell either.
void OpenDialogTestRecordStartupOpenings() {
  startupOpened.clear();
  StartupDatabaseServices services = {};
  services.openDatabaseFiles = [](const FileSpec* structure, const FileSpec* data) -> OSErr {
    char s[kPathTextLimit], d[kPathTextLimit];
    EXPECT_EQ(0, PathFromFileSpec(structure, s, kPathTextLimit));
    EXPECT_EQ(0, PathFromFileSpec(data, d, kPathTextLimit));
    startupOpened.push_back(std::string(s) + "+" + d + " mode " + std::to_string(OpenModeSetting));
    return 0;
  };
  services.openDatabaseDialog = AskStartupDatabase;
  InstallStartupDatabaseServices(&services);
  ClearCommandLineDocuments();
  OpeningCounter = 1;
}

TEST_F(OpenDatabaseDialogTest, AServerWithNothingToOpenOpensTheListedDatabase) {
  MakeStructureOfKind("C:\\Bases\\Stock.QZB", 1, 0);
  AddRecentDatabasePath("C:\\Bases\\Stock.QZB");
  OpenDialogTestRecordStartupOpenings();
  Script({}, 'a');
  EXPECT_TRUE(OpenStartupDatabase());
  EXPECT_EQ(startupOpened,
            std::vector<std::string>{"C:\\Bases\\Stock.QZB+C:\\Bases\\Stock.QZD mode 2"});
  // Cancelled: the start-up stops asking, nothing opens.
  Script({}, 'c');
  EXPECT_FALSE(OpenStartupDatabase());
  EXPECT_EQ(startupOpened.size(), 1u);
  InstallStartupDatabaseServices(nullptr);
  OpeningCounter = 0;
}

// Clicks on the screen through the program's form handlers: the run time
// tracks the radio button and the OK button as a display's mouse gives them.
class OpenDatabaseClicks : public OpenDatabaseDialogTest {
 protected:
  void SetUp() override {
    OpenDatabaseDialogTest::SetUp();
    if (HasFatalFailure()) return;
    // What the first dialog drawn and clicked through the program's handlers
    // keeps for good (the run time's own and the program resources it
    // loads) is out of the count: each test measures its runs itself.
    InstallProgramFormHandlers();
    const Point ok = Centre("bOK");
    {
      InputScript first;
      first.Click(ok.h, ok.v);
      RunOpenDatabaseDialog(0, nullptr, nullptr);
    }
    measuredInTest_ = true;
  }
  void TearDown() override {
    ForgetProgramFormHandlers();
    OpenDatabaseDialogTest::TearDown();
  }
  // An object's rectangle in the form and the dialog's content on the
  // screen, where the dialog opens (the form's dialog comes back where it
  // closed).
  static bool ObjectOnScreen(const char* name, Rect* object, Rect* content) {
    DialogRecord* d = DlgOpen(kOpenDatabaseFormName, &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    EXPECT_NE(d, nullptr);
    if (!d) return false;
    DlgGetObjectRect(d, name, object);
    GetPortGlobalRect(&d->window->port, content);
    DlgClose(d);
    return true;
  }
  // A point in the first row of a list of the form on the screen.
  static Point FirstRow(const char* name) {
    Point p{0, 0};
    Rect object, content;
    if (!ObjectOnScreen(name, &object, &content)) return p;
    p.h = int16_t(content.left + (object.left + object.right) / 2);
    p.v = int16_t(content.top + object.top + 6);
    return p;
  }
  // The centre of an object of the form on the screen.
  static Point Centre(const char* name) {
    Point p{0, 0};
    Rect object, content;
    if (!ObjectOnScreen(name, &object, &content)) return p;
    p.h = int16_t(content.left + (object.left + object.right) / 2);
    p.v = int16_t(content.top + (object.top + object.bottom) / 2);
    return p;
  }
};

TEST_F(OpenDatabaseClicks, AServerWithNothingToOpenOpensTheRecentEntryByAClickOnOK) {
  // Both kinds of code, compiled by default: the dialog's choice is compiled.
  MakeStructureOfKind("C:\\Bases\\Stock.QZB", 2, 1);
  AddRecentDatabasePath("C:\\Bases\\Stock.QZB");
  const Point ok = Centre("bOK");
  OpenDialogTestRecordStartupOpenings();
  // The row's picture, a program resource that stays loaded with its file.
  ASSERT_NE(FetchResource(FourCC("PICT"), int16_t(kCodeKindPictureBase + 2)), nullptr);
  const int32_t held = LiveHandleCount();
  {
    InputScript script;
    script.Click(ok.h, ok.v);
    EXPECT_TRUE(OpenStartupDatabase());
    EXPECT_EQ(script.CancelsTyped(), 0);
  }
  EXPECT_EQ(startupOpened,
            std::vector<std::string>{"C:\\Bases\\Stock.QZB+C:\\Bases\\Stock.QZD mode 2"});
  // Left without input, the dialog is cancelled and nothing opens.
  {
    InputScript idle;
    EXPECT_FALSE(OpenStartupDatabase());
    EXPECT_EQ(idle.CancelsTyped(), 1);
  }
  EXPECT_EQ(startupOpened.size(), 1u);
  EXPECT_EQ(LiveHandleCount(), held);  // both runs gave back what they took
  InstallStartupDatabaseServices(nullptr);
  OpeningCounter = 0;
}

TEST_F(OpenDatabaseClicks, ADoubleClickOnARecentDatabaseOpensIt) {
  MakeStructureOfKind("C:\\Bases\\Stock.QZB", 2, 0);
  AddRecentDatabasePath("C:\\Bases\\Stock.QZB");
  const Point row = FirstRow("TabName");
  // The first double click in a list keeps what the run time makes for it
  // for good: the second run is counted.
  int32_t held = 0;
  for (int run = 0; run < 2; ++run) {
    held = LiveHandleCount();
    FileSpec structure{};
    int16_t answer = 0;
    {
      InputScript script;
      script.Click(row.h, row.v);
      script.Click(row.h, row.v);
      answer = RunOpenDatabaseDialog(0, nullptr, &structure);
      EXPECT_EQ(script.CancelsTyped(), 0) << "the double click ended the dialog";
    }
    EXPECT_EQ(answer, kOpenDialogExisting);
    char path[kPathTextLimit];
    ASSERT_EQ(0, PathFromFileSpec(&structure, path, kPathTextLimit));
    EXPECT_STREQ(path, "C:\\Bases\\Stock.QZB");
  }
  EXPECT_EQ(LiveHandleCount(), held);
}

}  // namespace
