/*
 * Checks the Windows profile calls against INI files in the sandbox. Tests either write through
 * the calls and compare the file's exact bytes, or lay down a file by hand and read it back. A
 * bare file name is looked for in the Windows folder, while a full path goes through the sandbox's
 * drives. Reads fall back on the caller's default, and writes answer 0 when they fail.
 */
#include "platform/config/profiles.h"

#include <filesystem>
#include <string>

#include "platform/config/windows_folder.h"
#include "platform/testkit/sandbox.h"

using namespace win;
using namespace std::string_literals;

namespace {

class ProfilesTest : public SandboxTest {
 protected:
  std::string WinPath(const std::string& name) const { return sandbox_.Path("C/Windows/" + name); }
  // The default "?" tells a missing key from one that is there but empty.
  std::string Read(const char* section, const char* key, const char* file, const char* def = "?") {
    char buf[256];
    GetPrivateProfileStringA(section, key, def, buf, sizeof buf, file);
    return buf;
  }
};

TEST_F(ProfilesTest, KeySurvivesAndIgnoresCase) {
  ASSERT_NE(WritePrivateProfileStringA("QZServer", "MAXTIME", "4096", "QZ.INI"), 0);
  EXPECT_EQ(Sandbox::ReadFile(WinPath("QZ.INI")), "[QZServer]\nMAXTIME=4096\n");
  EXPECT_EQ(GetPrivateProfileIntA("qzserver", "MaxTime", 2048, "qz.ini"), 4096u);
  // The section exists but the key does not, so the default comes back.
  EXPECT_EQ(GetPrivateProfileIntA("QZServer", "STEPTIME", 64, "QZ.INI"), 64u);
}

TEST_F(ProfilesTest, UserProfileKeepsThreeNumbersOfMdi) {
  ASSERT_NE(WriteProfileStringA("QZServer", "MDI", "10 20 300"), 0);
  char buf[64];
  // The count leaves out the terminator: "10 20 300" has nine characters.
  EXPECT_EQ(GetProfileStringA("QZSERVER", "mdi", "", buf, sizeof buf), 9u);
  EXPECT_STREQ(buf, "10 20 300");
  EXPECT_EQ(Sandbox::ReadFile(WinPath("WIN.INI")), "[QZServer]\nMDI=10 20 300\n");
}

TEST_F(ProfilesTest, BareNameFindsFileWhateverItsCaseOnDisk) {
  sandbox_.WriteFile("C/Windows/system.ini", "[Network]\nComputerName=ATELIER\n");
  EXPECT_EQ(Read("network", "computername", "SYSTEM.INI"), "ATELIER");
  // The write has to land in the existing lower-case file. On a disk that tells case apart, a
  // second file would otherwise appear beside it.
  ASSERT_NE(WritePrivateProfileStringA("Network", "UserName", "ana", "SYSTEM.INI"), 0);
  EXPECT_FALSE(std::filesystem::exists(WinPath("SYSTEM.INI")));
  EXPECT_EQ(Read("Network", "UserName", "system.ini"), "ana");
}

TEST_F(ProfilesTest, ValuesAreTrimmedAsWindowsDoes) {
  sandbox_.WriteFile("C/Windows/T.INI",
                     "; header comment\r\n"
                     "  [ All ]  \r\n"
                     "  DIB  =  1  \r\n"
                     ";DIB8=1\r\n"
                     "Quoted=\"  kept blanks  \"\r\n"
                     "Single='x'\r\n"
                     "Half=\"open\r\n"
                     "Inline=1 ; not a comment\r\n"
                     "Empty=\r\n"
                     "[TESTING]\r\n"
                     "MDI=0\r\n");
  // Blanks around names and values go, and so does a matching pair of quotes, though the blanks
  // inside it stay. A lone quote is kept. A semicolon starts a comment only at the head of a line,
  // so DIB8 is missing while Inline keeps its tail.
  struct Case { const char* section; const char* key; const char* expected; } cases[] = {
      {"All", "DIB", "1"},          {"all", "dib8", "?"},
      {"All", "Quoted", "  kept blanks  "},
      {"All", "Single", "x"},       {"All", "Half", "\"open"},
      {"All", "Inline", "1 ; not a comment"},
      {"All", "Empty", ""},         {"All", "MDI", "?"},
      {"TESTING", "MDI", "0"},      {"Missing", "MDI", "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.section, c.key, "T.INI"), c.expected) << c.key;
  EXPECT_EQ(Read("All", "None", "NOFILE.INI"), "?");
}

TEST_F(ProfilesTest, IntegersAndDefaults) {
  sandbox_.WriteFile("C/Windows/N.INI", "[S]\na=42\nb=-1\nc=12abc\nd=abc\ne=+7\nf=\n");
  // Reading stops at the first character that is no digit, so 12abc gives 12 and abc gives 0, not
  // the default. A missing key and an empty value both give the default 5, and -1 comes back as
  // its unsigned pattern.
  struct Case { const char* key; uint32_t expected; } cases[] = {
      {"a", 42}, {"b", 0xFFFFFFFFu}, {"c", 12}, {"d", 0}, {"e", 7}, {"f", 5}, {"g", 5}};
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileIntA("S", c.key, 5, "N.INI"), c.expected) << c.key;
  EXPECT_EQ(GetPrivateProfileIntA("S", "a", -3, "MISSING.INI"), uint32_t(-3));
  // The default text loses its trailing blanks; a null default is empty.
  EXPECT_EQ(Read("S", "zz", "N.INI", "dflt   "), "dflt");
  EXPECT_EQ(Read("S", "zz", "N.INI", nullptr), "");
}

TEST_F(ProfilesTest, ResultIsCutToTheBuffer) {
  sandbox_.WriteFile("C/Windows/B.INI", "[S]\nk=abcdef\n");
  char buf[8] = "zzzzzzz";
  // The size includes the terminator: 4 leaves room for three characters, 1 for none, and 7 just
  // fits all six. With size 0 the buffer is not touched at all.
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buf, 4, "B.INI"), 3u);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buf, 1, "B.INI"), 0u);
  EXPECT_STREQ(buf, "");
  buf[0] = 'z';
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buf, 0, "B.INI"), 0u);
  EXPECT_EQ(buf[0], 'z');
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buf, 7, "B.INI"), 6u);
  EXPECT_STREQ(buf, "abcdef");
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", nullptr, 7, "B.INI"), 0u);
  // Listing (a null key or section) is not offered.
  EXPECT_EQ(GetPrivateProfileStringA("S", nullptr, "d", buf, 7, "B.INI"), 0u);
  EXPECT_STREQ(buf, "");
}

TEST_F(ProfilesTest, WriteKeepsCommentsOrderAndLineEnds) {
  sandbox_.WriteFile("C/Windows/E.INI",
                     "; settings\r\n[A]\r\nx=1\r\n; about y\r\n\r\n[B]\r\nkeep=me\r\ny=old\r\n");
  // A new key goes after the section's last line that is not blank, so the gap before [B] stays
  // where it was.
  ASSERT_NE(WritePrivateProfileStringA("a", "new", "2", "E.INI"), 0);
  // The line is replaced in its place and takes the caller's spelling, Y instead of y.
  ASSERT_NE(WritePrivateProfileStringA("B", "Y", "fresh", "E.INI"), 0);
  // A new section is added at the end after a blank line, with the file's own CR LF line ends.
  ASSERT_NE(WritePrivateProfileStringA("C", "z", "3", "E.INI"), 0);
  EXPECT_EQ(Sandbox::ReadFile(WinPath("E.INI")),
            "; settings\r\n[A]\r\nx=1\r\n; about y\r\nnew=2\r\n\r\n[B]\r\nkeep=me\r\nY=fresh\r\n"
            "\r\n[C]\r\nz=3\r\n");
  // A null value removes the key, a null key the section.
  ASSERT_NE(WritePrivateProfileStringA("A", "x", nullptr, "E.INI"), 0);
  // The blank line before [C] goes along with section B, and the one before [B] now separates A
  // from C.
  ASSERT_NE(WritePrivateProfileStringA("B", nullptr, nullptr, "E.INI"), 0);
  EXPECT_EQ(Sandbox::ReadFile(WinPath("E.INI")),
            "; settings\r\n[A]\r\n; about y\r\nnew=2\r\n\r\n[C]\r\nz=3\r\n");
}

TEST_F(ProfilesTest, RefusesTextsThatWouldChangeTheFileStructure) {
  sandbox_.WriteFile("C/Windows/R.INI", "[S]\nk=v\n");
  // Each of these would read back as something else: a line break starts a new line, an equals
  // sign ends the key early, a leading bracket makes a section header, a leading semicolon a
  // comment, and a closing bracket ends the section name. A null section is refused as well.
  struct Case { const char* section; const char* key; const char* value; } cases[] = {
      {"S", "k", "v\nInjected=1"}, {"S", "k", "v\r"},  {"S", "a=b", "v"},
      {"S", "[X]", "v"},           {"S", ";c", "v"},   {"S]", "k", "v"},
      {"S\n[T", "k", "v"},         {nullptr, "k", "v"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WritePrivateProfileStringA(c.section, c.key, c.value, "R.INI"), 0) << c.value;
  EXPECT_EQ(Sandbox::ReadFile(WinPath("R.INI")), "[S]\nk=v\n");
}

TEST_F(ProfilesTest, FullPathsGoThroughTheDrives) {
  std::filesystem::create_directories(sandbox_.Path("C/Data"));
  // Going up from the root of the drive stays at the root, so this comes down to C:\Data\X.INI.
  ASSERT_NE(WritePrivateProfileStringA("S", "k", "v", "C:\\Data\\..\\..\\Data\\X.INI"), 0);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/Data/X.INI")), "[S]\nk=v\n");
  EXPECT_EQ(Read("S", "k", "c:\\data\\x.ini"), "v");
  // Only the Windows folder is made on demand.
  EXPECT_EQ(WritePrivateProfileStringA("S", "k", "v", "C:\\NoFolder\\X.INI"), 0);
  EXPECT_EQ(WritePrivateProfileStringA("S", "k", "v", "Q:\\X.INI"), 0);
}

TEST_F(ProfilesTest, DamagedFileIsReadAsFarAsItGoes) {
  // The header [TESTING without its bracket still opens a section, and [PRINTING]] counts as
  // PRINTING. That section appears twice: Method stands in the first and Clipping in the second,
  // so a search must go on past the first match.
  std::string junk = "\x01\x02garbage"s + '\0' + "\xff\xfe\n[TESTING\nMDI=0\n=\n[]\n]]\n[PRINTING]]\nMethod=1\n";
  junk.append(100000, 'x');
  junk += "\n[PRINTING]\nClipping=2";  // no final line end
  sandbox_.WriteFile("C/Windows/DAVODOD.INI", junk);
  EXPECT_EQ(GetPrivateProfileIntA("TESTING", "MDI", 1, "DAVODOD.INI"), 0u);
  EXPECT_EQ(GetPrivateProfileIntA("PRINTING", "Method", 0, "DAVODOD.INI"), 1u);
  EXPECT_EQ(GetPrivateProfileIntA("PRINTING", "Clipping", 3, "DAVODOD.INI"), 2u);
  ASSERT_NE(WritePrivateProfileStringA("TESTING", "DEBUGSTR", "1", "DAVODOD.INI"), 0);
  std::string after = Sandbox::ReadFile(WinPath("DAVODOD.INI"));
  // The extra 1 is the line end that the last line lacked; the rest of the junk keeps its length.
  EXPECT_EQ(after.size(), junk.size() + std::string("DEBUGSTR=1\n").size() + 1);
  EXPECT_EQ(GetPrivateProfileIntA("TESTING", "DEBUGSTR", 0, "DAVODOD.INI"), 1u);
}

TEST_F(ProfilesTest, WindowsFolderAnswersItsWindowsPath) {
  char buf[64];
  EXPECT_EQ(GetWindowsDirectoryA(buf, sizeof buf), 10u);
  EXPECT_STREQ(buf, "C:\\Windows");
  // Ten characters and a terminator need 11.
  EXPECT_EQ(GetWindowsDirectoryA(buf, 10), 11u);  // too small: the size needed
  // With the folder at the root of the drive, the path keeps its backslash and is three characters
  // long.
  SetWindowsFolder(sandbox_.Root() + "/C");
  EXPECT_EQ(GetWindowsDirectoryA(buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "C:\\");
}

TEST_F(ProfilesTest, UnwritableFolderFailsTheWrite) {
  sandbox_.WriteFile("C/plainfile", "x");
  // A plain file stands where the folder should be, so WIN.INI can be neither created nor read.
  SetWindowsFolder(sandbox_.Path("C/plainfile"));
  EXPECT_EQ(WriteProfileStringA("QZServer", "MDI", "1 2 3 4"), 0);
  EXPECT_EQ(GetProfileIntA("QZServer", "MDI", 7), 7u);
}

}  // namespace
