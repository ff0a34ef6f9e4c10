/*
 * Covers the Win32 calls that work on paths instead of open files: attributes, listings, copying,
 * moving, folders, full paths, searching and drives. Each test builds its files in the sandbox,
 * makes the calls in an order where later steps rely on earlier ones, and compares both the result
 * and the last error. Type and creator are set and read beside the Win32 calls, to show that
 * copies and moves carry them along.
 */
#include "platform/fs/win_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/fs/catalog.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/volumes.h"
#include "platform/testkit/sandbox.h"

using namespace win;

class WinFolders : public SandboxTest {
 protected:
  // Returns the names in the order the search gives them and stores the error that ended it:
  // ERROR_NO_MORE_FILES after a full listing, or the reason the search never began, with an empty
  // list.
  std::vector<std::string> List(const char* pattern, uint32_t* error) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern, &found);
    if (h == INVALID_HANDLE_VALUE) {
      *error = GetLastError();
      return names;
    }
    // FindFirstFileA has already filled in the first entry, so it is stored before the next one is
    // asked for.
    do names.push_back(found.fileName);
    while (FindNextFileA(h, &found));
    *error = GetLastError();
    // Closing comes after the last error has been read, so it cannot disturb the value handed
    // back.
    EXPECT_TRUE(FindClose(h));
    return names;
  }
};

TEST_F(WinFolders, AttributesReadOnlyAndHidden) {
  sandbox_.WriteFile("C/Dir/f.txt", "x");
  EXPECT_EQ(GetFileAttributesA("C:\\Dir"), FILE_ATTRIBUTE_DIRECTORY);
  // FILE_ATTRIBUTE_NORMAL stands for having no other attribute; once read-only and hidden are set
  // below, it is gone from the result.
  EXPECT_EQ(GetFileAttributesA("C:\\dir\\F.TXT"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesA("C:\\Dir\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Here the folder is missing too, which gives a different error from a missing file in a folder
  // that exists.
  EXPECT_EQ(GetFileAttributesA("C:\\None\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  ASSERT_TRUE(SetFileAttributesA("C:\\Dir\\f.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributesA("C:\\Dir\\f.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(DeleteFileA("C:\\Dir\\f.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(CreateFileA("C:\\Dir\\f.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  // The read-only attribute has to go first, or the delete at the end would be refused like the
  // one above.
  ASSERT_TRUE(SetFileAttributesA("C:\\Dir\\f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA("C:\\Dir\\f.txt"), FILE_ATTRIBUTE_NORMAL);

  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExA("C:\\Dir\\f.txt", 0, &data));
  EXPECT_EQ(data.fileSizeLow, 1u);
  ASSERT_TRUE(GetFileAttributesExW(u"\\\\?\\C:\\Dir\\f.txt", 0, &data));
  // The second argument is the information level; 0 works and 1 is refused.
  EXPECT_FALSE(GetFileAttributesExA("C:\\Dir\\f.txt", 1, &data));
  ASSERT_TRUE(DeleteFileA("C:\\Dir\\f.txt"));
}

TEST_F(WinFolders, ListingsMatchIgnoringCaseAndShowDotsOutsideRoots) {
  sandbox_.WriteFile("C/L/a.txt", "");
  sandbox_.WriteFile("C/L/B.TXT", "");
  sandbox_.WriteFile("C/L/c.dat", "");
  std::filesystem::create_directories(sandbox_.Path("C/L/sub"));
  // With side files on, the flag set next is kept in a file of its own beside c.dat. The *.* row
  // then proves that listings leave that file out, while c.dat itself is still listed although
  // hidden.
  UseFileMetaSideFiles(true);
  ASSERT_EQ(0, SetHiddenFlag(sandbox_.Path("C/L/c.dat"), true));  // leaves a side file in the folder
  uint32_t error = 0;
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
    uint32_t error;
  } cases[] = {
      {"C:\\L\\*.txt", {"B.TXT", "a.txt"}, ERROR_NO_MORE_FILES},
      {"C:\\L\\*.*", {".", "..", "B.TXT", "a.txt", "c.dat", "sub"}, ERROR_NO_MORE_FILES},
      {"C:\\l\\?.DAT", {"c.dat"}, ERROR_NO_MORE_FILES},
      {"C:\\L\\sub\\*.*", {".", ".."}, ERROR_NO_MORE_FILES},
      {"C:\\L\\*.doc", {}, ERROR_FILE_NOT_FOUND},
      {"C:\\None\\*.*", {}, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // The order counts as well: dot entries come first, and B.TXT precedes a.txt because capitals
    // sort before small letters by byte value. The *.* pattern also matches sub, which has no dot.
    EXPECT_EQ(List(c.pattern, &error), c.names) << c.pattern;
    EXPECT_EQ(error, c.error) << c.pattern;
  }
  EXPECT_NE(List("C:\\*.*", &error).front(), ".");  // a root has no dot entries
  WIN32_FIND_DATAA found;
  // A made-up handle value, which must be refused and not followed as a pointer.
  EXPECT_FALSE(FindNextFileA(reinterpret_cast<HANDLE>(uintptr_t(77)), &found));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(WinFolders, CopyMoveAndFolders) {
  sandbox_.WriteFile("C/src.txt", "source");
  sandbox_.WriteFile("C/other.txt", "other");
  ASSERT_EQ(0, SetTypeAndCreator(sandbox_.Path("C/src.txt"), FourCC("TEXT"), FourCC("QZ06")));

  // The last argument asks to fail if the target exists; with 0 the same copy goes through and
  // overwrites it.
  EXPECT_FALSE(CopyFileA("C:\\src.txt", "C:\\other.txt", 1));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  ASSERT_TRUE(CopyFileA("C:\\src.txt", "C:\\other.txt", 0));
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/other.txt")), "source");
  OSType type = 0, creator = 0;
  // The target had no type set by this test, so TEXT can only have come over with the copy.
  GetTypeAndCreator(sandbox_.Path("C/other.txt"), &type, &creator);
  EXPECT_EQ(type, FourCC("TEXT"));
  EXPECT_FALSE(CopyFileA("C:\\none.txt", "C:\\x.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  EXPECT_FALSE(MoveFileA("C:\\src.txt", "C:\\other.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(CreateDirectoryA("C:\\D", nullptr));
  // Differs from the folder just made only in case, which still counts as the same name.
  EXPECT_FALSE(CreateDirectoryA("C:\\d", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryA("C:\\No\\D", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  ASSERT_TRUE(MoveFileA("C:\\src.txt", "C:\\D\\moved.txt"));
  GetTypeAndCreator(sandbox_.Path("C/D/moved.txt"), &type, &creator);
  EXPECT_EQ(creator, FourCC("QZ06"));

  // A folder must be empty before it can be removed, hence the delete of moved.txt ahead of the
  // second try.
  EXPECT_FALSE(RemoveDirectoryA("C:\\D"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  ASSERT_TRUE(DeleteFileA("C:\\D\\moved.txt"));
  EXPECT_TRUE(RemoveDirectoryA("C:\\D"));
}

TEST_F(WinFolders, AMoveThatReplacesTakesTheNewFileAndItsType) {
  sandbox_.WriteFile("C/new.tmp", "new");
  sandbox_.WriteFile("C/doc.txt", "old");
  ASSERT_EQ(0, SetTypeAndCreator(sandbox_.Path("C/new.tmp"), FourCC("TEXT"), FourCC("QZ06")));
  // The two files get different types and creators, so the checks can tell whether the target kept
  // its own or took those of the new file.
  ASSERT_EQ(0, SetTypeAndCreator(sandbox_.Path("C/doc.txt"), FourCC("SYLK"), FourCC("XCEL")));
  ASSERT_TRUE(MoveFileExA("C:\\new.tmp", "C:\\doc.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/doc.txt")), "new");
  OSType type = 0, creator = 0;
  GetTypeAndCreator(sandbox_.Path("C/doc.txt"), &type, &creator);
  EXPECT_EQ(type, FourCC("TEXT"));
  EXPECT_EQ(creator, FourCC("QZ06"));
  // Without the flag it is MoveFileA; a folder is never replaced.
  sandbox_.WriteFile("C/again.tmp", "again");
  EXPECT_FALSE(MoveFileExA("C:\\again.tmp", "C:\\doc.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(CreateDirectoryA("C:\\F", nullptr));
  EXPECT_FALSE(MoveFileExA("C:\\again.tmp", "C:\\F", MOVEFILE_REPLACE_EXISTING));
  // A refused move must leave its source in place with its contents.
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/again.tmp")), "again");
}

TEST_F(WinFolders, FullPathsTempFolderAndSearch) {
  sandbox_.WriteFile("C/Base/Tools.RSR", "x");
  ASSERT_EQ(SetCurrentFolder("C:\\Base"), 0);
  struct Case {
    const char* name;
    const char* full;
  } cases[] = {
      {"x.txt", "C:\\Base\\x.txt"},
      {"..\\y\\.\\z", "C:\\y\\z"},
      {"\\Top\\", "C:\\Top\\"},
      {"C:/a/b", "C:\\a\\b"},
      {"d:x", "D:\\x"},
  };
  char buffer[260];
  // None of these names has to exist. Relative ones start at C:\Base, so ..\y\.\z climbs to the
  // root and gives C:\y\z; a closing separator is kept, and d:x becomes D:\x.
  for (const Case& c : cases) {
    char* part = nullptr;
    uint32_t n = GetFullPathNameA(c.name, sizeof buffer, buffer, &part);
    EXPECT_EQ(std::string(buffer, n), c.full) << c.name;
  }
  // C:\Base\x.txt has 13 characters, and the room needed includes the closing null, so 14; on
  // success the count leaves the null out.
  EXPECT_EQ(GetFullPathNameA("x.txt", 4, buffer, nullptr), 14u);  // the room needed

  char* part = nullptr;
  // The extension is added because "tools" has none, and the file is found in the current folder.
  // The result shows the case on disk, and part points at the name inside buffer.
  uint32_t n = SearchPathA(nullptr, "tools", ".rsr", sizeof buffer, buffer, &part);
  EXPECT_EQ(std::string(buffer, n), "C:\\Base\\Tools.RSR");
  EXPECT_STREQ(part, "Tools.RSR");
  EXPECT_EQ(SearchPathA(nullptr, "none.rsr", nullptr, sizeof buffer, buffer, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  n = GetTempPathA(sizeof buffer, buffer);
  ASSERT_GT(n, 3u);
  EXPECT_EQ(buffer[n - 1], '\\');
  EXPECT_EQ(GetFileAttributesA(buffer) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(WinFolders, DrivesAndDiskSpace) {
  struct Case {
    const char* root;
    uint32_t type;
  } cases[] = {
      {"C:\\", DRIVE_FIXED}, {"c:", DRIVE_FIXED}, {nullptr, DRIVE_FIXED},
      {"Q:\\", DRIVE_NO_ROOT_DIR}, {"C:\\Base\\", DRIVE_NO_ROOT_DIR},
      {"\\\\server\\share\\", DRIVE_NO_ROOT_DIR}, {"1:\\", DRIVE_UNKNOWN},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDriveTypeA(c.root), c.type) << (c.root ? c.root : "null");
  // Bit 0 is drive A, so C is bit 2; equality also means that no other drive is present.
  EXPECT_EQ(GetLogicalDrives(), 1u << 2);

  uint64_t free = 0, total = 0, totalFree = 0;
  ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &free, &total, &totalFree));
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
  uint32_t spc = 0, bps = 0, fc = 0, tc = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &spc, &bps, &fc, &tc));
  EXPECT_EQ(bps, 512u);
  EXPECT_FALSE(GetDiskFreeSpaceExA("Q:\\", &free, &total, &totalFree));

  uint32_t blockBytes = 0, blocks = 0, freeBlocks = 0;
  ASSERT_EQ(GetVolumeBlocks(VolumeOfDrive('C'), &blockBytes, &blocks, &freeBlocks), 0);
  EXPECT_GT(blocks, 0u);
  // The volume calls return their error directly instead of setting the last error.
  EXPECT_EQ(GetVolumeBlocks(VolumeOfDrive('Q'), &blockBytes, &blocks, &freeBlocks), -35);
  EXPECT_EQ(FlushVolume(VolumeOfDrive('C')), 0);
}
