/*
 * Drives the Win32 file calls on handles: opening, reading, seeking, times, sharing and named
 * streams. The calls report failure through the last error, so each check of it directly follows
 * the call it belongs to. Two tests also cross over to the Mac-style calls, which find the same
 * file through a FileSpec, to show that both sides respect one set of open files and see one type
 * and creator. Results on disk are read back through the sandbox, past the calls being tested.
 */
#include "platform/fs/win_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_folders.h"
#include "platform/testkit/sandbox.h"

using namespace win;

class WinFiles : public SandboxTest {};

TEST_F(WinFiles, CreateFileDispositionsAndErrors) {
  sandbox_.WriteFile("C/there.txt", "x");
  std::filesystem::create_directories(sandbox_.Path("C/Folder"));
  struct Case {
    const char* path;
    uint32_t disposition;
    bool opens;
    uint32_t error;
  } cases[] = {
      {"C:\\missing.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
      {"C:\\No\\x.txt", CREATE_NEW, false, ERROR_PATH_NOT_FOUND},
      {"C:\\there.txt", CREATE_NEW, false, ERROR_FILE_EXISTS},
      {"C:\\Folder", OPEN_EXISTING, false, ERROR_ACCESS_DENIED},
      {"C:\\there.txt", 9, false, ERROR_INVALID_PARAMETER},
      {"C:\\there.txt:Zone.Identifier", OPEN_ALWAYS, false, ERROR_INVALID_NAME},
      {"C:\\THERE.TXT", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
      {"C:\\new.txt", OPEN_ALWAYS, true, 0},
      {"C:\\there.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS},
  };
  // The rows share one folder and run in order: the file keeps its "x" until the last row, and
  // new.txt must not exist before its own.
  for (const Case& c : cases) {
    // A leftover value that no row expects: the row for new.txt wants 0, so a successful open has
    // to clear the error itself.
    SetLastError(12345);
    HANDLE h = CreateFileA(c.path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0x10000080, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
    // The share mode is 0, so a handle left open here would make the next row on the same file
    // fail with a sharing error.
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/there.txt")), "");  // CREATE_ALWAYS emptied it
}

TEST_F(WinFiles, ReadWritePointerAndSize) {
  HANDLE h = CreateFileA("C:\\f.bin", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  uint32_t n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  // The write left the pointer at 11, so without going back the read would start at the end and
  // return nothing.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
  char buffer[32] = {};
  ASSERT_TRUE(ReadFile(h, buffer, 20, &n, nullptr));  // a short read still succeeds
  EXPECT_EQ(n, 11u);
  ASSERT_TRUE(ReadFile(h, buffer, 20, &n, nullptr));
  EXPECT_EQ(n, 0u);
  // The end is at 11, so this would land at -9, before the start of the file.
  EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  // 11 - 6 = 5, and SetEndOfFile then cuts the file at the pointer, which is why the size below is
  // 5.
  EXPECT_EQ(SetFilePointer(h, -6, nullptr, FILE_END), 5u);
  ASSERT_TRUE(SetEndOfFile(h));
  // Starts as 7 so that the check for 0 proves the call wrote the high half.
  uint32_t high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 5u);
  EXPECT_EQ(high, 0u);

  FILETIME written{0x12345600u, 0x01D00000u};
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &written));
  FILETIME back{};
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &back));
  // Both halves must match exactly; the value is not a whole number of seconds, so storing seconds
  // alone would fail here.
  EXPECT_EQ(back.highDateTime, written.highDateTime);
  EXPECT_EQ(back.lowDateTime, written.lowDateTime);
  EXPECT_TRUE(FlushFileBuffers(h));

  ASSERT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));  // a closed handle is refused, never reused
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr));
}

// Without a creation time of its own a file reports the file system's birth
// time, where it keeps one: an older write time does not take its place.
TEST_F(WinFiles, CreationTimeIsTheBirthTimeUnlessOneWasSet) {
  sandbox_.WriteFile("C/born.txt", "x");
  uint64_t birth = 0;
  if (!GetBirthFileTime(sandbox_.Path("C/born.txt"), &birth)) GTEST_SKIP() << "no birth times on this file system";
  HANDLE h = CreateFileA("C:\\born.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const FILETIME old{0x12345600u, 0x01D00000u};  // 2014
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &old));
  FILETIME created{};
  ASSERT_TRUE(GetFileTime(h, &created, nullptr, nullptr));
  // The high half is widened to 64 bits before the shift; shifting a 32-bit value by 32 would be
  // undefined.
  EXPECT_EQ(uint64_t(created.highDateTime) << 32 | created.lowDateTime, birth);
  const FILETIME chosen{0x10000000u, 0x01C00000u};
  ASSERT_TRUE(SetFileTime(h, &chosen, nullptr, nullptr));
  ASSERT_TRUE(GetFileTime(h, &created, nullptr, nullptr));
  EXPECT_EQ(created.highDateTime, chosen.highDateTime);
  EXPECT_EQ(created.lowDateTime, chosen.lowDateTime);
  ASSERT_TRUE(CloseHandle(h));
  // Asked by path after the handle is closed, so the chosen time must belong to the file and not
  // to the open handle.
  WIN32_FILE_ATTRIBUTE_DATA d{};
  ASSERT_TRUE(GetFileAttributesExA("C:\\born.txt", 0, &d));
  EXPECT_EQ(d.creationTime.highDateTime, chosen.highDateTime);
}

TEST_F(WinFiles, SharingHoldsAcrossBothKindsOfOpen) {
  sandbox_.WriteFile("C/s", "x");
  // This handle writes but lets others only read, which decides the outcome of the opens that
  // follow.
  HANDLE w = CreateFileA("C:\\s", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  // A reader must itself allow writing, because a writer is already open.
  HANDLE r = CreateFileA("C:\\s", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(r, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileA("C:\\s", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  FileSpec spec;
  ASSERT_EQ(SpecFromNativePath("C:\\s", &spec), 0);
  int16_t ref = 0;
  // The same file through the Mac-style call: the open must be refused because of the Windows
  // handles.
  EXPECT_EQ(OpenDataForkFromSpec(&spec, 3, &ref), -49);
  CloseHandle(r);
  CloseHandle(w);
  // The identical call works once both handles are closed, so the refusal above came from sharing
  // and not from the spec.
  EXPECT_EQ(OpenDataForkFromSpec(&spec, 3, &ref), 0);
  EXPECT_EQ(0, FSClose(ref));
}

TEST_F(WinFiles, TheAfpInfoStreamHoldsTypeAndCreator) {
  sandbox_.WriteFile("C/typed", "data");
  // The framework's sequence: open or create the stream, write a fresh record.
  HANDLE s = CreateFileA("C:\\typed:AFP_AfpInfo", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(s, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 0u);  // it did not exist
  std::vector<uint8_t> record = NewAfpInfo(FourCC("TEXT"), FourCC("QZ06"));
  // The type sits at byte 16 and the creator at byte 20, which is the offset the change in place
  // uses further down.
  const uint8_t head[] = {'A', 'F', 'P', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 'T', 'E', 'X', 'T', 'Q', 'Z', '0', '6'};
  ASSERT_EQ(record.size(), 60u);
  EXPECT_TRUE(std::equal(std::begin(head), std::end(head), record.begin()));
  EXPECT_EQ(record[48], 4);
  uint32_t n = 0;
  ASSERT_TRUE(WriteFile(s, record.data(), 60, &n, nullptr));
  CloseHandle(s);

  // Reopened, it exists (183); the second step changes the creator in place.
  s = CreateFileA("C:\\typed:AFP_AfpInfo", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  uint8_t bytes[60] = {};
  ASSERT_TRUE(ReadFile(s, bytes, 60, &n, nullptr));
  ASSERT_EQ(n, 60u);
  StoreBE32(bytes + 20, FourCC("QZ>6"));
  // Reading moved the pointer to 60. Going back to 0 makes SetEndOfFile empty the stream, and the
  // write then replaces the record instead of adding a second one behind it.
  SetFilePointer(s, 0, nullptr, FILE_BEGIN);
  ASSERT_TRUE(SetEndOfFile(s));
  ASSERT_TRUE(WriteFile(s, bytes, 60, &n, nullptr));
  CloseHandle(s);

  CatInfoBlock b{};
  FileSpec spec;
  (void)SpecFromNativePath("C:\\typed", &spec);  // -43 for a file still to be made
  // The catalog call finds the file by volume, folder and name, so it knows nothing of the
  // stream's path; seeing the new creator shows that both reach the same stored data.
  b.volume = spec.volume;
  b.folderId = spec.folderId;
  b.name = spec.name;
  ASSERT_EQ(PBGetCatInfo(&b), 0);
  EXPECT_EQ(b.fileType, FourCC("TEXT"));
  EXPECT_EQ(b.creator, FourCC("QZ>6"));
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/typed")), "data");  // the file's own bytes untouched
}

TEST_F(WinFiles, WideCallsTakeTheLongPathPrefix) {
  sandbox_.WriteFile("C/Wide/caf\xC3\xA9.txt", "w");
  HANDLE h = CreateFileW(u"\\\\?\\C:\\Wide\\CAF\u00C9.TXT", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // U+4E2D has no character in Windows-1252, so the name itself is refused, rather than reported
  // as a file that was not found.
  EXPECT_EQ(CreateFileW(u"C:\\Wide\\\u4E2D.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}
