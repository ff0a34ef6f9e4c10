// The program start's settings and frame: debug options and "QZ.INI"
// defaults, the saved placement, the taskbar fit and the one running copy.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/config/profiles.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/clipboard_store.h"
#include "shell/start/program_start.h"

namespace {

// Checks the steps of the program's start one at a time: options read from INI files into globals,
// the frame's rectangle chosen and fitted, and the lock that keeps a folder to one running copy.
// Most tests run a table of cases, writing an INI text or passing a rectangle and comparing the
// result. The option globals and the frame outlive a test, so the fixture resets the first before
// it and takes down the second after it.
class ProgramStartTest : public SandboxTest {
 protected:
  void SetUp() override {
    std::snprintf(DebugOptionsFileName, sizeof DebugOptionsFileName, "%s", kDebugOptionsFile);
    LayerOptionFlags = kLayerOptionsAtLoad;
  }
  void TearDown() override {
    SetScrapHook(nullptr);  // the frame's start installed it
    DestroyFrameWindow();
    // The frame's start gave the layer its desk and window class; a later
    // suite's windows would be made inside the destroyed frame.
    StopToolboxEmulation();
  }
  void Ini(const std::string& file, const std::string& text) { sandbox_.WriteFile("C/Windows/" + file, text); }
};

bool SameRect(const win::RECT& a, const win::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The Windows flavour sets the printing defaults: clipping 3 and method 0 on NT, 1 and 1 on the
// older one. Method=1 brings clipping down to 1 even where the file asks for 3.
TEST_F(ProgramStartTest, DebugOptionsTakeTheirDefaultsAndSettings) {
  struct Case {
    const char* ini;
    WindowsFlavour flavour;
    int32_t guard;
    int16_t clipping, method;
    bool mdi, debugStrings;
  };
  const Case cases[] = {
      {"", kFlavourNT, 1, 3, 0, true, false},
      {"", kFlavourOlder, 1, 1, 1, true, false},
      {"[PRINTING]\nMethod=1\nClipping=3\n", kFlavourNT, 1, 1, 1, true, false},
      {"[PRINTING]\nClipping=2\n", kFlavour95, 1, 2, 0, true, false},
      {"[TESTING]\nMDI=0\nDEBUGSTR=1\nHANDLE_EXCEPTIONS=0\n", kFlavourNT, 0, 3, 0, false, true},
  };
  for (const Case& c : cases) {
    Ini(kDebugOptionsFile, c.ini);
    // Reading changes single bits of this word, so each case starts from the load value and not
    // from what the last one left.
    LayerOptionFlags = kLayerOptionsAtLoad;
    ReadDebugOptions(c.flavour);
    EXPECT_EQ(ExceptionGuardSetting, c.guard) << c.ini;
    EXPECT_EQ(PrintingClipping, c.clipping) << c.ini;
    EXPECT_EQ(PrintingMethod, c.method) << c.ini;
    EXPECT_EQ((LayerOptionFlags & kLayerOptionMdi) != 0, c.mdi) << c.ini;
    // The bit has the opposite sense: set means no debug strings.
    EXPECT_EQ((LayerOptionFlags & kLayerOptionNoDebugStrings) == 0, c.debugStrings) << c.ini;
  }
}

// Two bits are at stake. The default is 0x1000, DIB adds 0x0400 to make 0x1400, DIB8 leaves only
// 0x0400 and DIB16 only 0x1000.
TEST_F(ProgramStartTest, AppIniOptionsAndServerValues) {
  struct Case {
    const char* ini;
    uint16_t picture;
    bool printEps;
  };
  const Case cases[] = {
      {"", 0x1000, true},
      {"[All]\nDIB=1\n", 0x1400, true},
      {"[All]\nDIB=1\nDIB8=1\n", 0x0400, true},  // later keys win
      {"[All]\nDIB=1\nDIB16=1\nPrintEPS=0\n", 0x1000, false},
  };
  for (const Case& c : cases) {
    Ini(kAppIniFile, c.ini);
    ReadAppIniOptions();
    EXPECT_EQ(PictureOptionValue, c.picture) << c.ini;
    // The mask keeps just those two bits, as the layer's word may carry others.
    EXPECT_EQ(PictureDrawingOptions(0, 0) & 0x1400, c.picture) << c.ini << " (the layer's word)";
    EXPECT_EQ(PrintEPS, c.printEps) << c.ini;
  }
  Ini(kAppIniFile, "[QZServer]\nMAXTIME=99\n");
  EXPECT_EQ(ReadServerIniValue("MAXTIME", 2048), 99);
  // A key missing from the file gives the caller's default.
  EXPECT_EQ(ReadServerIniValue("STEPTIME", 64), 64);
}

// Four numbers are needed, whatever stands between them, and a fifth is ignored. A rectangle that
// reaches past the desktop is dropped whole, not trimmed: 2000 against a width of 1024 gives the
// full desktop.
TEST_F(ProgramStartTest, SavedPlacementIsUsedOnlyWhenWholeAndInside) {
  const win::RECT desktop = {0, 0, 1024, 768};
  struct Case {
    const char* saved;
    win::RECT expected;
  };
  const Case cases[] = {
      {"10 20 300 400", {10, 20, 300, 400}},
      {"x10,20;300/400 9", {10, 20, 300, 400}},
      {"10 20 300", desktop},         // three numbers: as if missing
      {"", desktop},
      {"0 0 2000 400", desktop},      // partly off the desktop
      {"0 0 99999999999 1", desktop},  // a huge number stays huge
  };
  for (const Case& c : cases) EXPECT_TRUE(SameRect(ChooseFrameRect(c.saved, desktop), c.expected)) << c.saved;

  // A normal quit's placement reads back as the same four numbers.
  FrameRect = {10, 20, 300, 400};
  FrameExists = true;
  SaveFramePlacement();
  // Cleared, so the rectangle checked below can only come from the saved placement.
  FrameRect = {};
  ASSERT_TRUE(StartFrame(1));
  EXPECT_TRUE(SameRect(FrameRect, win::RECT{10, 20, 300, 400}));
  FrameExists = false;
}

TEST_F(ProgramStartTest, FrameFitsBesideTheTaskbar) {
  const win::RECT d = {0, 0, 1000, 800};
  struct Case {
    const char* where;
    win::RECT taskbar, frame, expected;
  };
  // The last frame starts at 100, already clear of a taskbar that ends at 40, so it is left as it
  // is.
  const Case cases[] = {
      {"top", {0, 0, 1000, 40}, {0, 0, 1000, 800}, {0, 40, 1000, 760}},
      {"left", {0, 0, 60, 800}, {0, 0, 1000, 800}, {60, 0, 940, 800}},
      {"bottom", {0, 760, 1000, 800}, {0, 0, 1000, 800}, {0, 0, 1000, 760}},
      {"right", {940, 0, 1000, 800}, {0, 0, 1000, 800}, {0, 0, 940, 800}},
      {"top, frame below it", {0, 0, 1000, 40}, {0, 100, 500, 500}, {0, 100, 500, 500}},
  };
  for (const Case& c : cases) {
    // The fit changes the rectangle in place, so it works on a copy.
    win::RECT f = c.frame;
    FitFrameToTaskbar(&f, d, c.taskbar);
    EXPECT_TRUE(SameRect(f, c.expected)) << c.where;
  }
}

TEST_F(ProgramStartTest, OneRunningCopyPerProgramFolder) {
  const std::string folder = sandbox_.Path("C/Program");
  sandbox_.WriteFile("C/Program/QZServer", "");
  // False means no other copy was found, and this process now holds the folder's lock.
  EXPECT_FALSE(BringRunningCopyForward(folder.c_str()));
  // A second lock in another open of the file stands for a second copy.
  const pid_t child = fork();
  // The child reports through its exit status, 1 for a copy found. _exit ends it at once, without
  // running the test program's own exit handlers a second time.
  if (child == 0) _exit(BringRunningCopyForward(folder.c_str()) ? 1 : 0);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  ReleaseRunningCopyLock();
  // With the lock released, a new child finds no other copy and exits with 0.
  const pid_t again = fork();
  if (again == 0) _exit(BringRunningCopyForward(folder.c_str()) ? 1 : 0);
  waitpid(again, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
