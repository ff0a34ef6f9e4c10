/*
 * Checks how Windows paths become native ones and back, using files in a sandbox whose C folder
 * serves as the root of drive C. Files are written before a lookup because the answer carries the
 * case found on disk. The current folder and the drive roots are set by free functions, so later
 * calls in the same test depend on the ones before.
 */
#include "platform/fs/volumes.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"
#include "platform/testkit/sandbox.h"

class Volumes : public SandboxTest {
 protected:
  std::string C(const std::string& rest) { return sandbox_.Path("C" + rest); }
};

TEST_F(Volumes, WindowsPathsMapUnderTheDriveRootIgnoringCase) {
  sandbox_.WriteFile("C/Data/Base.QZB", "x");
  sandbox_.WriteFile("C/Data/caf\xC3\xA9.txt", "x");  // "café" on disk in UTF-8
  struct Case {
    const char* windows;
    std::string posix;
  } cases[] = {
      {"C:\\Data\\Base.QZB", C("/Data/Base.QZB")},
      {"c:\\DATA\\base.qzb", C("/Data/Base.QZB")},     // found whatever its case
      {"C:/data/BASE.qzb", C("/Data/Base.QZB")},       // either separator
      {"C:\\Data\\New File.txt", C("/Data/New File.txt")},  // new names keep theirs
      {"C:\\Data\\CAF\xC9.TXT", C("/Data/caf\xC3\xA9.txt")},  // Windows-1252 É
      {"C:\\..\\..\\etc\\passwd", C("/etc/passwd")},   // never above the root
      {"C:\\Data\\.\\x\\..\\Base.QZB", C("/Data/Base.QZB")},
      {"C:", C("")},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(NativeFromWindowsPath(c.windows, &out), 0) << c.windows;
    EXPECT_EQ(out, c.posix) << c.windows;
  }
}

TEST_F(Volumes, BadDrivesAndNamesAreRefused) {
  std::string out;
  EXPECT_EQ(NativeFromWindowsPath("Q:\\x", &out), qzerr::kNoSuchVolume);
  EXPECT_EQ(NativeFromWindowsPath("\\\\server\\share\\x", &out), qzerr::kNoSuchVolume);
  EXPECT_EQ(NativeFromWindowsPath("", &out), qzerr::kBadName);
  // The \t is a real tab inside the name, so this row covers a control character.
  EXPECT_EQ(NativeFromWindowsPath("C:\\a\tb", &out), qzerr::kBadName);
  EXPECT_EQ(SetDriveRoot('1', "/tmp"), qzerr::kParam);
}

TEST_F(Volumes, RelativePathsStartAtTheCurrentFolder) {
  sandbox_.WriteFile("C/Base/Tools.RSR", "x");
  ASSERT_EQ(SetCurrentFolder("C:\\base"), 0);
  EXPECT_EQ(CurrentFolder(), "C:\\Base\\");
  std::string out;
  ASSERT_EQ(NativeFromWindowsPath("tools.rsr", &out), 0);
  EXPECT_EQ(out, C("/Base/Tools.RSR"));
  // A leading separator means the root of the current drive; taken from the current folder it
  // would look for C:\Base\Base\Tools.RSR.
  ASSERT_EQ(NativeFromWindowsPath("\\Base\\Tools.RSR", &out), 0);
  EXPECT_EQ(out, C("/Base/Tools.RSR"));
  EXPECT_EQ(SetCurrentFolder("C:\\Missing"), qzerr::kDirNotFound);
}

TEST_F(Volumes, NativePathsMapBackUnderTheLongestRoot) {
  // The root of D lies inside that of C, so /Data/x/y.txt fits both, and the longer root must win
  // over C:\Data\x\y.txt.
  ASSERT_EQ(0, SetDriveRoot('D', C("/Data")));
  std::string out;
  ASSERT_EQ(WindowsFromNativePath(C("/Data/x/y.txt"), &out), 0);
  EXPECT_EQ(out, "D:\\x\\y.txt");
  ASSERT_EQ(WindowsFromNativePath(C("/Other/caf\xC3\xA9"), &out), 0);
  EXPECT_EQ(out, "C:\\Other\\caf\xE9");
  ASSERT_EQ(WindowsFromNativePath(C(""), &out), 0);
  EXPECT_EQ(out, "C:\\");
  EXPECT_EQ(WindowsFromNativePath("/nowhere/else", &out), qzerr::kNoSuchVolume);
}
