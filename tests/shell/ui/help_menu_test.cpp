/*
 * Builds the Help menu for different open databases, chooses its items and records what would be
 * launched or logged, so nothing is really opened. The fixture sets up a resource file with the
 * menu's texts and a frame window with a two-item Help menu, and then lets the help menu code
 * start on it. Tests place help files in the sandbox, name a structure file, build the menu and
 * compare its items. The last tests check where the documentation site and folder come from: the
 * database's own resources, the program's text list or built-in values.
 */
#include "shell/ui/help_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/resources/resource_values.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/shell_execute.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/native_menus.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/win_help.h"
#include "shell/start/application_main.h"
#include "shell/start/window_procedures.h"
#include "tests/foundation/resources/res_fixture.h"

namespace {

// Filled by the two recording functions below and emptied by the fixture for each test.
std::vector<std::string> helpLaunched;
std::vector<std::string> helpLog;
// Returning true reports a successful launch, so the caller does not go on to treat it as a
// failure.
bool RecordHelpLaunch(const std::string& target) {
  helpLaunched.push_back(target);
  return true;
}
void RecordHelpLog(const std::string& line) { helpLog.push_back(line); }

// Lays out a 'STR#' resource: a two-byte count in the machine's own byte order, then each string
// behind its length byte. On a little-endian machine the list {"ab"} becomes 01 00 02 61 62.
std::vector<uint8_t> HelpStringList(const std::vector<std::string>& items) {
  std::vector<uint8_t> b(2);
  const uint16_t n = uint16_t(items.size());
  std::memcpy(b.data(), &n, 2);
  for (const std::string& s : items) {
    b.push_back(uint8_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
  }
  return b;
}

std::string HelpItemText(win::HMENU menu, int32_t position) {
  char text[64] = {};
  win::MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = win::MIIM_TYPE;
  info.dwTypeData = text;
  info.cch = sizeof text;
  // The third argument makes the second one a position and not a command id.
  win::GetMenuItemInfoA(menu, win::UINT(position), 1, &info);
  // Separators have no text, so they are shown as "-" to let a whole menu be compared as one list.
  return info.fType == win::MFT_SEPARATOR ? "-" : std::string(text);
}

class HelpMenuTest : public SandboxTest {
 protected:
  void SetUp() override {
    win::ResetNativeWindows();
    win::ResetHelpCalls();
    const unsigned char name[] = "\x0B" "C:\\help.rsr";
    CreateResourceFile(name);
    resources_ = OpenResourceFile(name);
    ASSERT_GT(resources_, 0);
    // Counted from 1, item 9 is the program's help file name, 11 the title of its menu entry and
    // 12 the start of the database's entry. The space that ends item 12 separates it from the
    // name, as in "Help for Base".
    AddList(13, {"", "", "", "", "", "", "", "", "QZServer", "", "QZ Server Help", "Help for "});
    // The frame's Help menu: "Contents" and "About" at start-up.
    bar_ = win::CreateMenu();
    help_ = win::CreatePopupMenu();
    AppendText(help_, "Contents", 129);
    AppendText(help_, "About", 200);
    win::MENUITEMINFOA sub{};
    sub.cbSize = sizeof sub;
    sub.fMask = win::MIIM_SUBMENU | win::MIIM_TYPE;
    sub.hSubMenu = help_;
    char title[] = "Help";
    sub.dwTypeData = title;
    win::InsertMenuItemA(bar_, 0, 1, &sub);
    win::WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = win::DefWindowProcA;
    frameClass.lpszClassName = "QZHelpFrame";
    win::RegisterClassA(&frameClass);
    FrameWindow = win::CreateWindowExA(0, "QZHelpFrame", "QZ", 0, 0, 0, 400, 300, nullptr, bar_, nullptr, nullptr);
    ASSERT_NE(FrameWindow, nullptr);
    // The menu is attached only if creating the window has not already done so.
    if (win::GetMenu(FrameWindow) != bar_) {
      ASSERT_TRUE(win::SetMenu(FrameWindow, bar_));
    }
    ASSERT_EQ(win::GetSubMenu(bar_, 0), help_);
    helpLaunched.clear();
    helpLog.clear();
    win::SetDocumentLauncher(RecordHelpLaunch);
    win::SetShellLogSink(RecordHelpLog);
    // Opening help depends on a display. WAYLAND_DISPLAY is removed as well, so that a test can
    // take the display away by unsetting DISPLAY alone.
    setenv("DISPLAY", ":0", 1);
    unsetenv("WAYLAND_DISPLAY");
    // These come last because the start-up takes its base from the frame's menu, which must
    // already hold its two own items.
    ResetHelpMenu();
    InitHelpMenu();
  }
  void TearDown() override {
    unsetenv("DISPLAY");
    win::SetDocumentLauncher(nullptr);
    win::SetShellLogSink(nullptr);
    if (FrameWindow) win::DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    win::DestroyMenu(bar_);
    // The open structure is a global, so it is emptied to keep one test's database out of the
    // next.
    StructureFileSpec = {};
    ResetHelpMenu();
    if (resources_ > 0) CloseResourceFile(resources_);
  }
  static void AppendText(win::HMENU menu, const char* text, win::UINT id) {
    // A copy, because the text field of the structure is not const.
    std::string copy = text;
    win::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_TYPE | win::MIIM_ID;
    info.fType = win::MFT_STRING;
    info.wID = id;
    info.dwTypeData = copy.data();
    // Position 99 lies past the end of these short menus, so the item is appended.
    win::InsertMenuItemA(menu, 99, 1, &info);
  }
  void AddList(int16_t id, const std::vector<std::string>& items) {
    const std::vector<uint8_t> bytes = HelpStringList(items);
    Handle data = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*data, bytes.data(), bytes.size());
    // The handle is handed to the resource file here, so it is not freed afterwards. Code that
    // removes the entry again has to free it.
    AddResourceEntry(data, FourCC("STR#"), id, reinterpret_cast<const unsigned char*>(""));
    ASSERT_EQ(LastResourceError(), 0);
  }
  void OpenStructure(const char* windowsPath) {
    // A result of -43 still fills in the specification. That is enough here, as the help files are
    // searched for from the structure's folder and name.
    ASSERT_EQ(SpecFromNativePath(windowsPath, &StructureFileSpec), -43) << "the structure itself need not exist";
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (int32_t i = 0; i < win::GetMenuItemCount(help_); ++i) items.push_back(HelpItemText(help_, i));
    return items;
  }
  // Packs a menu choice: the negated command id as 16 bits in the high word, the item in the low
  // word. The item must fit 16 bits, or it would spill into the menu part.
  static int32_t Choice(int32_t identifier) { return int32_t(uint32_t(uint16_t(-kHelpMenuCommandId)) << 16 | identifier); }

  int16_t resources_ = 0;
  win::HMENU bar_ = nullptr;
  win::HMENU help_ = nullptr;
};

TEST_F(HelpMenuTest, AnHtmlPageAloneInTheDatabaseFolderGetsAnEntryThatOpensIt) {
  // Counts positions from 0: entries go in at 1, after "Contents" and before "About".
  EXPECT_EQ(HelpMenuBase(), 1);
  const std::string page = sandbox_.WriteFile("C/Base/Base.htm", "<html></html>");
  OpenStructure("C:\\Base\\Base.QZB");
  BuildHelpMenu();
  EXPECT_EQ(Items(), (std::vector<std::string>{"Contents", "Help for Base", "-", "About"}));
  EXPECT_EQ(win::GetMenuItemID(help_, 1), 2u) << "position + 1";
  int32_t folder = 0, type = 0;
  RememberedDatabaseHelp(&folder, &type);
  EXPECT_EQ(folder, 2);
  EXPECT_EQ(type, kHelpTypeHtml);

  HandleHelpCommand(Choice(2));
  EXPECT_EQ(helpLaunched, std::vector<std::string>{page}) << "the page's own path, as one argument";
  // Neither this choice nor the next may launch anything, so the count below stays at 1.
  HandleHelpCommand(Choice(3));  // the separator
  HandleHelpCommand(int32_t(uint32_t(300) << 16 | 2));  // another menu
  EXPECT_EQ(helpLaunched.size(), 1u);

  // Context help with a topic opens the page's file URL at the topic.
  EXPECT_TRUE(OpenContextHelp(16, 12));
  ASSERT_EQ(helpLaunched.size(), 2u);
  EXPECT_EQ(helpLaunched[1], "file://" + page + "#12");
  // The same topic with 17 in place of 16 is refused, and returns false.
  EXPECT_FALSE(OpenContextHelp(17, 12));

  // Without a display nothing opens and the path goes to the log.
  unsetenv("DISPLAY");
  helpLog.clear();
  HandleHelpCommand(Choice(2));
  EXPECT_EQ(helpLaunched.size(), 2u);
  ASSERT_EQ(helpLog.size(), 1u);
  EXPECT_NE(helpLog[0].find(page), std::string::npos) << helpLog[0];
}

TEST_F(HelpMenuTest, APageWithATopicOpensAsAnEscapedFileUrl) {
  const std::string page = sandbox_.WriteFile("C/My Base/My Base&Co.htm", "<html></html>");
  OpenStructure("C:\\My Base\\My Base&Co.QZB");
  BuildHelpMenu();
  ASSERT_TRUE(OpenContextHelp(16, 3));
  std::string escaped;
  // Just the space is escaped. The & in the name has to stay as it is, which is why the page is
  // named with both.
  for (char c : page) escaped += c == ' ' ? std::string("%20") : std::string(1, c);
  EXPECT_EQ(helpLaunched, std::vector<std::string>{"file://" + escaped + "#3"});
  // Without a topic the page's path goes as it stands.
  ASSERT_TRUE(OpenContextHelp(16, 0));
  EXPECT_EQ(helpLaunched.back(), page);
}

TEST_F(HelpMenuTest, WindowsHelpIsPreferredButTheAbsentEngineOpensNothingAndSaysSo) {
  sandbox_.WriteFile("C/Base/Base.htm", "<html></html>");
  sandbox_.WriteFile("C/Base/Base.hlp", "help");
  OpenStructure("C:\\Base\\Base.QZB");
  BuildHelpMenu();
  ASSERT_EQ(HelpMenuEntries().size(), 2u);
  EXPECT_EQ(HelpMenuEntries()[0].fileType, kHelpTypeWinHelp);
  HandleHelpCommand(Choice(2));
  // Both kinds of help lie in the folder, so an empty launch list also shows that the web page is
  // not used as a substitute.
  EXPECT_TRUE(helpLaunched.empty());
  EXPECT_EQ(win::LastHelpCall().command, 11u) << "topic 0: the help finder";
  EXPECT_EQ(win::LastHelpCall().file, "C:\\Base\\Base.hlp");
  ASSERT_EQ(helpLog.size(), 1u);
  EXPECT_NE(helpLog[0].find("absent"), std::string::npos) << helpLog[0];

  // A topic tries the context first, then falls back to the finder.
  win::ResetHelpCalls();
  EXPECT_TRUE(OpenContextHelp(16, 7));
  EXPECT_EQ(win::HelpCallCount(), 2);
  EXPECT_EQ(win::LastHelpCall().command, 11u);
}

TEST_F(HelpMenuTest, OpeningTwoDatabasesInTurnLeavesNoStaleEntry) {
  sandbox_.WriteFile("C/Base/Base.htm", "<html></html>");
  // Any file will do here: it makes the folder exist while leaving it without help.
  sandbox_.WriteFile("C/Other/.keep", "");
  // The second database's help is in its Windows plug-ins folder.
  sandbox_.WriteFile("C/Third/WinQZX/Third.hlp", "help");
  struct Step {
    const char* structure;
    std::vector<std::string> items;
  };
  const Step steps[] = {
      {"C:\\Base\\Base.QZB", {"Contents", "Help for Base", "-", "About"}},
      {"C:\\Other\\Other.QZB", {"Contents", "About"}},
      {"C:\\Third\\Third.QZB", {"Contents", "Help for Third", "-", "About"}},
      {"C:\\Base\\Base.QZB", {"Contents", "Help for Base", "-", "About"}},
  };
  ResetHelpMenu();  // a build before the start-up took the base takes it then
  // The steps run on one menu without a reset between them, so each build has to take out the
  // entries of the one before. The last step returns to the first database to show that its entry
  // comes back just once.
  for (const Step& step : steps) {
    OpenStructure(step.structure);
    BuildHelpMenu();
    EXPECT_EQ(Items(), step.items) << step.structure;
  }
}

TEST_F(HelpMenuTest, AfterStartUpTheFramesMenuListsTheApplicationsHelpThenTheDatabases) {
  // The program's help beside the program (a name of this run's own, gone
  // at the end); the fixture's start-up took the base with the frame's own
  // two items.
  const std::string name = "QZHelp" + std::to_string(getpid());
  // The list from the fixture is replaced. Once removed from the file the handle belongs to the
  // caller, who frees it.
  if (Handle old = FetchResourceFromCurrent(FourCC("STR#"), 13)) {
    RemoveResourceEntry(old);
    FreeHandle(old);
  }
  AddList(13, {"", "", "", "", "", "", "", "", name, "", "QZ Server Help", "Help for "});
  // Drive D is set to the folder of the running program, so that a file there can be given a drive
  // path.
  ASSERT_EQ(SetDriveRoot('D', std::filesystem::read_symlink("/proc/self/exe").parent_path().string()), 0);
  Str255 helpName;
  helpName[0] = uint8_t(name.size());
  std::memcpy(helpName + 1, name.data(), name.size());
  const std::string windowsPage = HelpFilePath(1, helpName, kHelpTypeHtml);
  ASSERT_FALSE(windowsPage.empty()) << "the program's folder";
  FileSpec pageSpec{};
  // The page does not exist yet. The specification is still filled in, and gives the host path at
  // which the page is then created.
  ASSERT_EQ(SpecFromNativePath(windowsPage.c_str(), &pageSpec), -43);
  std::string programPage;
  ASSERT_EQ(NativePathOfSpec(&pageSpec, &programPage), 0);
  std::FILE* page = std::fopen(programPage.c_str(), "w");
  ASSERT_NE(page, nullptr);
  std::fclose(page);
  // The destructor deletes the page on every way out of the test, including an assertion that
  // returns early.
  struct RemovedAtEnd {
    std::string path;
    ~RemovedAtEnd() { std::remove(path.c_str()); }
  } const removed{programPage};
  sandbox_.WriteFile("C/Base/Base.htm", "<html></html>");
  const int16_t application = ApplicationResourceFile;
  // The fixture's file now plays the application's resource file, so the program's entry appears
  // even with no database open.
  ApplicationResourceFile = resources_;
  BuildHelpMenu();
  EXPECT_EQ(Items(), (std::vector<std::string>{"Contents", "QZ Server Help", "-", "About"}));
  OpenStructure("C:\\Base\\Base.QZB");
  BuildHelpMenu();
  EXPECT_EQ(Items(), (std::vector<std::string>{"Contents", "QZ Server Help", "-", "Help for Base", "-", "About"}));
  // Separators count as positions: the program's help is item 2, the line after it 3 and the
  // database's help 4.
  HandleHelpCommand(Choice(2));
  HandleHelpCommand(Choice(4));
  ASSERT_EQ(helpLaunched.size(), 2u);
  EXPECT_EQ(helpLaunched[0], programPage);
  EXPECT_EQ(helpLaunched[1], sandbox_.Root() + "/C/Base/Base.htm");
  ApplicationResourceFile = application;
}

TEST_F(HelpMenuTest, DocumentationSettingsFallBackOnTheProgramsTexts) {
  struct Case {
    std::vector<std::string> texts;  // list 875
    const char* web;
    const char* folder;
  };
  const Case cases[] = {
      {{"http://docs.example/qz", ":Docs:"}, "http://docs.example/qz/", ".\\Docs\\"},
      {{"http://docs.example/", "Manuals:Commands"}, "http://docs.example/", "Manuals\\Commands"},
      {{}, kBuiltInDocumentationSite, ".\\Documentation\\"},
  };
  for (const Case& c : cases) {
    // The list of the case before is removed first, as the last case needs to find none.
    if (Handle old = FetchResourceFromCurrent(FourCC("STR#"), 875)) {
      RemoveResourceEntry(old);
      FreeHandle(old);
    }
    if (!c.texts.empty()) AddList(875, c.texts);
    Str255 web, folder;
    GetDocumentationWebBase(web);
    GetDocumentationFolder(folder);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(web + 1), web[0]), c.web);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(folder + 1), folder[0]), c.folder);
  }
}

// A global, because the function that returns it to the resource services captures nothing.
int16_t helpOpenStructure = 0;

class HelpDocumentationTest : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    helpOpenStructure = Create("Base.QZB");
    ResourceValueServices services{};
    services.structureFile = [] { return helpOpenStructure; };
    InstallResourceValueServices(&services);
  }
  void TearDown() override {
    // Uninstalled before the base fixture closes down, so nothing asks for the structure file
    // after that.
    InstallResourceValueServices(nullptr);
    helpOpenStructure = 0;
    ResFileTest::TearDown();
  }
};

TEST_F(HelpDocumentationTest, TheDatabasesOwnTextsAreGivenBackAsTheyStand) {
  struct Case {
    std::string web, folder;  // 'DOCH' 2 and 3 as stored
    const char* webOut;
    const char* folderOut;
  } const cases[] = {
      {"\x08http://a", "\x0FManual\\Commands", "http://a/", "Manual\\Commands"},
      {"\x09http://a/", std::string(1, '\0'), "http://a/", ".\\Documentation\\"},
  };
  for (const Case& c : cases) {
    // Unlike the program's texts, a stored folder is given back unchanged. One of length 0 counts
    // as not set and gives the built-in folder.
    Handle web = NewData(c.web), folder = NewData(c.folder);
    ASSERT_EQ(RFAddResource(web, kDocumentationType, kDocumentationWebId), 0);
    ASSERT_EQ(RFAddResource(folder, kDocumentationType, kDocumentationFolderId), 0);
    Str255 webText, folderText;
    GetDocumentationWebBase(webText);
    GetDocumentationFolder(folderText);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(webText + 1), webText[0]), c.webOut);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(folderText + 1), folderText[0]), c.folderOut);
    // Both ids must be free again for the next case. Removing a resource does not free its handle,
    // so that is done here too.
    for (Handle h : {web, folder}) {
      EXPECT_EQ(RFRemoveResource(h), 0);
      FreeHandle(h);
    }
  }
}

}  // namespace
