/*
 * Runs the file helpers on real files in a sandbox, where the folder C serves as drive C, and
 * compares their results with what the host system reports. Paths go in as length-prefixed
 * strings, and several helpers change such a string in place, so tests read it back after the
 * call. Failures are checked as Mac error numbers: -43 for a missing file or folder, -35 for a
 * missing volume, -48 for an existing target and -50 for a bad argument.
 */
#include "shell/ui/file_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/fs/volumes.h"
#include "platform/testkit/sandbox.h"

namespace {

// A Mac text of a C++ text (255 characters at most).
struct MacName {
  // The length goes in byte 0 and no ending zero is written, so bytes past the text are undefined
  // and readers must go by the length.
  explicit MacName(const std::string& s) {
    bytes[0] = uint8_t(s.size());
    std::memcpy(bytes + 1, s.data(), s.size());
  }
  // Reads the current length byte, so a name that a helper has shortened or extended in place
  // comes back as changed.
  std::string Text() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
  Str255 bytes;
};

class FileHelpersTest : public SandboxTest {
 protected:
  // Returns the host path for direct system calls. The helpers under test are given the drive form
  // of the same file instead.
  std::string File(const std::string& name, const std::string& bytes = "data") {
    return sandbox_.WriteFile("C/" + name, bytes);
  }
};

TEST_F(FileHelpersTest, SizesAndMissingPaths) {
  // A sparse file past 4 GiB keeps its high word.
  const std::string big = File("big.bin", "");
  // Extends the file without writing its data. The size is 5 GiB, 0x140000000: with the high word
  // lost it would read as 1073741824.
  ASSERT_EQ(truncate(big.c_str(), 5368709120LL), 0);
  File("small.txt", "12345");
  struct Case {
    const char* path;
    OSErr result;
    double size;
  } cases[] = {
      {"C:\\big.bin", 0, 5368709120.0},
      {"c:\\SMALL.TXT", 0, 5.0},  // names are found whatever their case
      {"C:\\missing.txt", -43, -1},
      {"C:\\no folder\\missing.txt", -43, -1},
      {"Q:\\anything", -35, -1},
  };
  for (const Case& c : cases) {
    // Set again for each case, so that a failing call cannot pass with the size found for the case
    // before.
    double size = -1;
    EXPECT_EQ(GetFileSize64(MacName(c.path).bytes, &size), c.result) << c.path;
    EXPECT_EQ(size, c.size) << c.path;
  }
  DateTimeRecord created, modified;
  EXPECT_EQ(GetFileDates(MacName("C:\\missing.txt").bytes, &created, &modified), -43);
  bool locked, hidden;
  EXPECT_EQ(GetFileFlags(MacName("C:\\missing.txt").bytes, &locked, &hidden), -43);
  EXPECT_EQ(SetFileLocked(MacName("C:\\missing.txt").bytes, true), -43);
}

TEST_F(FileHelpersTest, DatesRoundTripInLocalTime) {
  File("dated.txt");
  const MacName path("C:\\dated.txt");
  const DateTimeRecord created{2001, 2, 3, 4, 5, 6}, modified{2024, 7, 31, 23, 59, 58};
  ASSERT_EQ(SetFileDates(path.bytes, &created, &modified), 0);
  // Both start at zero because whole records are compared byte by byte, including anything a call
  // might not fill in.
  DateTimeRecord c{}, m{};
  ASSERT_EQ(GetFileDates(path.bytes, &c, &m), 0);
  EXPECT_EQ(std::memcmp(&c, &created, sizeof c), 0) << c.year << "-" << c.month << "-" << c.day;
  EXPECT_EQ(std::memcmp(&m, &modified, sizeof m), 0) << m.year << "-" << m.month << "-" << m.day;
  // A null record leaves that date alone.
  const DateTimeRecord later{2025, 1, 1, 0, 0, 0};
  ASSERT_EQ(SetFileDates(path.bytes, nullptr, &later), 0);
  ASSERT_EQ(GetFileDates(path.bytes, &c, &m), 0);
  EXPECT_EQ(std::memcmp(&c, &created, sizeof c), 0);
  EXPECT_EQ(m.year, 2025);
  // Not a date: refused, nothing changed.
  const DateTimeRecord bad{2025, 13, 1, 0, 0, 0};
  // Month 13 gives -50. The valid second date must not be written either: the year stays 2025 and
  // does not become 2024.
  EXPECT_EQ(SetFileDates(path.bytes, &bad, &modified), -50);
  ASSERT_EQ(GetFileDates(path.bytes, &c, &m), 0);
  EXPECT_EQ(std::memcmp(&c, &created, sizeof c), 0);
  EXPECT_EQ(m.year, 2025);
}

TEST_F(FileHelpersTest, LockedAndHiddenChangeOnlyWhenDifferent) {
  const std::string posix = File("flags.txt");
  const MacName path("C:\\flags.txt");
  // Both start as true, so a false result shows that the call wrote them.
  bool locked = true, hidden = true;
  ASSERT_EQ(GetFileFlags(path.bytes, &locked, &hidden), 0);
  EXPECT_FALSE(locked);
  EXPECT_FALSE(hidden);
  ASSERT_EQ(SetFileLocked(path.bytes, true), 0);
  struct stat before, after;
  ASSERT_EQ(stat(posix.c_str(), &before), 0);
  // Locking shows on the host as a missing write permission for the owner.
  EXPECT_EQ(before.st_mode & S_IWUSR, 0u);
  // Long enough for a needless second write to get a different change time. Without the wait both
  // times could fall in the same clock step.
  usleep(20000);
  // Already locked: nothing is written, not even the change time.
  ASSERT_EQ(SetFileLocked(path.bytes, true), 0);
  ASSERT_EQ(stat(posix.c_str(), &after), 0);
  EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
  ASSERT_EQ(SetFileHidden(path.bytes, true), 0);
  // Hiding a file must leave its lock in place, so both are read together.
  ASSERT_EQ(GetFileFlags(path.bytes, &locked, &hidden), 0);
  EXPECT_TRUE(locked);
  EXPECT_TRUE(hidden);
  ASSERT_EQ(SetFileLocked(path.bytes, false), 0);
  ASSERT_EQ(SetFileHidden(path.bytes, false), 0);
  ASSERT_EQ(GetFileFlags(path.bytes, &locked, &hidden), 0);
  EXPECT_FALSE(locked);
  EXPECT_FALSE(hidden);
}

TEST_F(FileHelpersTest, CopyRefusesAnExistingFileUnlessReplacing) {
  File("a.txt", "first");
  File("b.txt", "second");
  const MacName a("C:\\a.txt"), b("C:\\b.txt"), c("C:\\c.txt");
  // A refused copy has to leave the target's old bytes, so the contents are checked as well as the
  // result.
  EXPECT_EQ(CopyFileTo(a.bytes, b.bytes, false), -48);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/b.txt")), "second");
  EXPECT_EQ(CopyFileTo(a.bytes, b.bytes, true), 0);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/b.txt")), "first");
  EXPECT_EQ(CopyFileTo(a.bytes, c.bytes, false), 0);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/c.txt")), "first");
  // Onto itself: refused, and the file keeps its bytes.
  EXPECT_NE(CopyFileTo(a.bytes, MacName("C:\\A.TXT").bytes, true), 0);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/a.txt")), "first");
  EXPECT_EQ(CopyFileTo(MacName("C:\\none.txt").bytes, c.bytes, true), -43);
}

TEST_F(FileHelpersTest, MoveRenamesAndCrossesFileSystems) {
  File("m.txt", "moving");
  const MacName m("C:\\m.txt"), n("C:\\n.txt");
  ASSERT_EQ(MoveFileTo(m.bytes, n.bytes), 0);
  EXPECT_EQ(access(sandbox_.Path("C/m.txt").c_str(), F_OK), -1);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/n.txt")), "moving");
  File("other.txt", "x");
  // An existing target is refused and the source stays, as the move to drive D below still needs
  // it.
  EXPECT_EQ(MoveFileTo(n.bytes, MacName("C:\\other.txt").bytes), -48);
  // The first name is gone since the rename, so it is now a missing source.
  EXPECT_EQ(MoveFileTo(m.bytes, n.bytes), -43);
  // Drive D on the memory file system, when there is one: the move copies
  // and removes.
  char shm[] = "/dev/shm/qzmoveXXXXXX";
  // Skipping leaves the test here. The checks above have already run.
  if (mkdtemp(shm) == nullptr) GTEST_SKIP() << "no second file system";
  ASSERT_EQ(SetDriveRoot('D', shm), 0);
  EXPECT_EQ(MoveFileTo(n.bytes, MacName("D:\\moved.txt").bytes), 0);
  EXPECT_EQ(Sandbox::ReadFile(std::string(shm) + "/moved.txt"), "moving");
  EXPECT_EQ(access(sandbox_.Path("C/n.txt").c_str(), F_OK), -1);
  // The moved file goes first, as rmdir removes just empty folders.
  unlink((std::string(shm) + "/moved.txt").c_str());
  rmdir(shm);
  ASSERT_EQ(0, SetDriveRoot('D', ""));
}

TEST_F(FileHelpersTest, FindEntriesOfOneKind) {
  File("docs/b.QZB");
  File("docs/A.qzb");
  File("docs/notes.txt");
  ASSERT_EQ(mkdir(sandbox_.Path("C/docs/sub").c_str(), 0755), 0);
  Str255 name;
  // The search is passed by address, so the helpers can close it and set it to null themselves
  // once the entries run out.
  win::HANDLE search = nullptr;
  bool found = false;
  // Files by a wildcard that ignores case, in name order.
  ASSERT_EQ(FindFirstEntry(MacName("C:\\docs\\*.qzb").bytes, name, false, &search, &found), 0);
  ASSERT_TRUE(found);
  EXPECT_EQ(MacName(std::string(reinterpret_cast<char*>(name + 1), name[0])).Text(), "A.qzb");
  FindNextEntry(&search, name, false);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "b.QZB");
  // The end is reported by an empty name and a null search. No separate closing call is made.
  FindNextEntry(&search, name, false);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(search, nullptr);
  // Folders: "." and ".." are not entries.
  ASSERT_EQ(FindFirstEntry(MacName("C:\\docs\\*").bytes, name, true, &search, &found), 0);
  ASSERT_TRUE(found);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "sub");
  FindNextEntry(&search, name, true);
  EXPECT_EQ(search, nullptr);
  // Folders among files only: found false, result 0, search closed.
  ASSERT_EQ(FindFirstEntry(MacName("C:\\docs\\*.qzb").bytes, name, true, &search, &found), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(search, nullptr);
  // Nothing matching at all.
  EXPECT_EQ(FindFirstEntry(MacName("C:\\docs\\*.zzz").bytes, name, false, &search, &found), -43);
  EXPECT_EQ(FindFirstEntry(MacName("C:\\nowhere\\*").bytes, name, false, &search, &found), -43);
}

TEST_F(FileHelpersTest, VolumesByDriveRoot) {
  struct Case {
    const char* given;
    const char* after;
    bool exists;
  } cases[] = {
      {"C", "C:\\", true},
      {"c:\\some\\folder", "c:\\", true},
      {"Q", "Q:\\", false},
      {"\\\\server\\share", "\\\\server\\share", false},
  };
  for (const Case& c : cases) {
    // The name is cut or completed in place to its drive root, whether or not the volume exists:
    // "Q" becomes "Q:\". The letter keeps its case and a server path stays as given.
    MacName v(c.given);
    EXPECT_EQ(VolumeExists(v.bytes), c.exists) << c.given;
    EXPECT_EQ(v.Text(), c.after) << c.given;
  }
  MacName c("C"), q("Q");
  // The totals start at -1 and hold real values after the first call, so the zeros checked at the
  // end must come from the failing call.
  double total = -1, free = -1;
  ASSERT_EQ(GetVolumeSpace(c.bytes, &total, &free), 0);
  EXPECT_GT(total, 0);
  EXPECT_GE(free, 0);
  EXPECT_LE(free, total);
  EXPECT_EQ(GetVolumeSpace(q.bytes, &total, &free), -35);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(free, 0);
}

TEST_F(FileHelpersTest, ShellPathOfAFolderEndsWithABackslash) {
  File("place/file.txt");
  Str255 out;
  // The result is the length of the text: "C:\place\" has 9 characters, the added backslash
  // included.
  EXPECT_EQ(ResolveShellPath(MacName("C:\\place\\..\\place").bytes, out, 256), 9);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "C:\\place\\");
  EXPECT_GT(ResolveShellPath(MacName("C:\\place\\file.txt").bytes, out, 256), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "C:\\place\\file.txt");
  // A size of 5 cannot hold the path, and the result is then 0 and not a shortened path.
  EXPECT_EQ(ResolveShellPath(MacName("C:\\place\\file.txt").bytes, out, 5), 0);
}

TEST(FileNameExtensions, FindAndReplace) {
  struct Case {
    const char* name;
    // Counted from 1, with 0 for no extension. In "a.b.cd" the last dot is the fourth character,
    // hence 4.
    int16_t position;
    const char* stem;
    const char* replaced;
  } cases[] = {
      {"Base.QZB", 5, "Base", "Base.RSR"},
      {"Base.4", 5, "Base", "Base.RSR"},
      {"Base", 0, "Base", "Base.RSR"},
      {"Base.long", 0, "Base.long", "Base.long.RSR"},  // not an extension of up to three
      {"a.b.cd", 4, "a.b", "a.b.RSR"},
  };
  for (const Case& c : cases) {
    MacName n(c.name);
    // Finding an extension also cuts the name down to its stem, which the next check reads from
    // the same object.
    EXPECT_EQ(FindFileExtension(n.bytes), c.position) << c.name;
    EXPECT_EQ(n.Text(), c.stem) << c.name;
    // A fresh copy, because the first one has already lost its extension.
    MacName r(c.name);
    ReplaceFileExtension(r.bytes, "RSR");
    EXPECT_EQ(r.Text(), c.replaced) << c.name;
  }
  // Over 251 characters: left as it is.
  MacName longName(std::string(252, 'x'));
  // A dot and three letters need 4 more characters: 251 + 4 = 255 just fits the length byte, 252 +
  // 4 does not.
  ReplaceFileExtension(longName.bytes, "RSR");
  EXPECT_EQ(longName.Text(), std::string(252, 'x'));
}

}  // namespace
