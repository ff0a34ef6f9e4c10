/*
 * Exercises VFile, with some VFolder and path helpers, against real files in the sandbox: names,
 * states, opening modes, reading and writing, copying, moving, dates and sizes. A VFile starts as
 * a path with a type and a creator; the type can change the extension that is shown and used on
 * disk. Its state is found on first use and then cached: 1 missing, 2 a folder, 3 a closed file, 4
 * open for reading, 6 and 7 open for reading and writing. Operations on the object update that
 * state, but changes made behind its back do not. Results are therefore checked both through the
 * object and through POSIX calls on the disk.
 */
#include "framework/core/files/vfile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <memory>
#include <vector>

#include "framework/core/files/file_errors.h"
#include "framework/core/files/path_text.h"
#include "framework/core/files/vfile_stream.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/volumes.h"
#include "tests/framework/core/files/file_fixture.h"

namespace {

std::string PathOf(const VFileSystemItem& item) {
  VUniString path;
  item.GetPath(&path);
  return Ascii(path);
}

class VFileTest : public FileTest {};

TEST_F(VFileTest, TypedFilesShowTheExtensionTheirTypeGives) {
  // With the last argument 0, the type map's extension replaces the written one, so "report.txt"
  // shows ".TXT". A last argument of 1 keeps the written one, and an unknown type changes nothing.
  VFile typed("C:\\dir\\report.txt", kReportType, kCreator, 0);
  EXPECT_EQ(PathOf(typed), "C:\\dir\\report.TXT");
  VUniString name;
  typed.GetName(&name);
  EXPECT_EQ(Ascii(name), "report");
  // The extension includes its dot, while GetName leaves both out. The text is overwritten, not
  // appended to.
  typed.GetExtension(&name);
  EXPECT_EQ(Ascii(name), ".TXT");

  VFile kept("C:\\dir\\report.txt", kReportType, kCreator, 1);
  EXPECT_EQ(PathOf(kept), "C:\\dir\\report.txt");
  VFile unknown("C:\\dir\\notes.xyz", kUnknownFileType, 0, 0);
  EXPECT_EQ(PathOf(unknown), "C:\\dir\\notes.xyz");
  VFile bare("C:\\dir\\plain", kUnknownFileType, 0, 0);
  EXPECT_EQ(PathOf(bare), "C:\\dir\\plain");

  // Type 0 comes from the extension, which then stays as written.
  VFile looked("C:\\dir\\report.txt", 0, 0, 0);
  // The lookup ignores case: ".txt" finds the row that is shown as ".TXT".
  EXPECT_EQ(looked.GetType(), kReportType);
  EXPECT_EQ(PathOf(looked), "C:\\dir\\report.txt");
}

TEST_F(VFileTest, ShortBuffersKeepWhatTheirFormSays) {
  VFile typed("C:\\dir\\report", kReportType, kCreator, 0);
  char narrow[32];
  typed.GetPathCString(narrow, 32, kCharSetAnsi);
  EXPECT_STREQ(narrow, "C:\\dir\\report.TXT");
  // 8-bit: the extension only when it fits with the zero.
  typed.GetPathCString(narrow, 16, kCharSetAnsi);
  EXPECT_STREQ(narrow, "C:\\dir\\report");
  // UTF-16: the extension is kept, the end of the path is lost.
  char16_t wide[32];
  typed.GetPathUnicode(wide, 32);
  EXPECT_EQ(std::u16string(wide), u"C:\\dir\\report.TXT");
  // Only "C:\dir" is left of the path before ".TXT". A short wide buffer can thus give a
  // well-formed path that names a different file.
  typed.GetPathUnicode(wide, 12);
  EXPECT_EQ(std::u16string(wide), u"C:\\dir.TXT");
}

TEST_F(VFileTest, ParentsAreFoldersUpToTheLastBackslash) {
  VFile file("C:\\dir\\a", kUnknownFileType, 0, 0);
  std::unique_ptr<VFolder> parent(file.GetParentFolder());
  ASSERT_NE(parent, nullptr);
  // The folder's path keeps the final backslash, unlike the text PathParent gives. The caller owns
  // the folder.
  EXPECT_EQ(PathOf(*parent), "C:\\dir\\");
  VFile bare("a", kUnknownFileType, 0, 0);
  // A name without a backslash has no parent, and the answer is null.
  EXPECT_EQ(bare.GetParentFolder(), nullptr);
}

TEST_F(VFileTest, ExistenceResolvesOnceAndFindsRelativeNames) {
  Put("dir/a.txt", "x");
  ASSERT_EQ(SetCurrentFolder("C:\\dir"), 0);
  VFile relative("a.txt", kUnknownFileType, 0, 0);
  // The first check looks the name up in the current folder and from then on the object holds the
  // full path.
  EXPECT_TRUE(relative.Exists());
  EXPECT_EQ(PathOf(relative), "C:\\dir\\a.txt");

  VFile missing("C:\\dir\\none", kUnknownFileType, 0, 0);
  // This call stores the state that the last check of the test relies on, so it has to come before
  // the file is made.
  EXPECT_EQ(missing.GetState(), 1);
  VFile folder("C:\\dir", kUnknownFileType, 0, 0);
  EXPECT_EQ(folder.GetState(), 2);
  // A folder of that name is found, as state 2, but does not exist as a file.
  EXPECT_FALSE(folder.Exists());
  VFile present("C:\\dir\\a.txt", kUnknownFileType, 0, 0);
  EXPECT_EQ(present.GetState(), 3);
  // The state is cached: a file made afterwards is not seen.
  Put("dir/none", "");
  EXPECT_FALSE(missing.Exists());
}

TEST_F(VFileTest, OpenWithModeZeroFallsBackToReadOnly) {
  std::string disk = Put("held.txt", "0123456789");
  // Another opener lets others read only: every writing mode is refused.
  win::HANDLE holder = win::CreateFileA("C:\\held.txt", win::GENERIC_READ, win::FILE_SHARE_READ,
                                        nullptr, win::OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, win::INVALID_HANDLE_VALUE);
  VFile file("C:\\held.txt", kUnknownFileType, 0, 0);
  // Mode 0 tries for writing first. The holder shares reading only, so the file ends up open for
  // reading, and writing, resizing and a stream writer are all refused.
  ASSERT_EQ(file.Open(0), 0);
  EXPECT_EQ(file.GetState(), 4);
  EXPECT_EQ(file.Write("x", 1), verr::kReadOnlyAccess);
  EXPECT_EQ(file.SetSize(0), verr::kReadOnlyAccess);
  VFileStream writer(&file, 0);
  EXPECT_EQ(writer.OpenForWrite(), verr::kReadOnlyAccess);
  char bytes[4];
  int32_t count = 4;
  EXPECT_EQ(file.Read(bytes, &count), 0);
  EXPECT_EQ(std::string(bytes, 4), "0123");
  EXPECT_EQ(file.Close(true), 0);
  // The holder has to go before the next opening, or that one would fall back to reading as well.
  win::CloseHandle(holder);

  // Nobody in the way: the shared read-and-write mode comes first.
  ASSERT_EQ(file.Open(0), 0);
  // Mode 0 gives state 7 here, while an opening with mode 3 gives state 6.
  EXPECT_EQ(file.GetState(), 7);
  EXPECT_EQ(file.Close(false), 0);

  // A file nobody may write opens read-only too.
  chmod(disk.c_str(), 0444);
  VFile locked("C:\\held.txt", kUnknownFileType, 0, 0);
  // Root is not bound by the permission bits and could still open the file for writing, so the
  // check is left out for it.
  if (geteuid() != 0) {
    ASSERT_EQ(locked.Open(0), 0);
    EXPECT_EQ(locked.GetState(), 4);
  }
}

class RefusingGuard : public VFileCloseGuard {
 public:
  // Refuses each request and counts it, so a test can tell that the file asked exactly once.
  bool ConsentToClose(VFile*) override {
    ++asked;
    return false;
  }
  int32_t asked = 0;
};

TEST_F(VFileTest, EachFailureHasItsCode) {
  Put("a.txt", "abc");
  Put("dir/full/x", "");
  VFile open("C:\\a.txt", kUnknownFileType, 0, 0);
  ASSERT_EQ(open.Open(3), 0);
  Put("r.txt", "xyz");
  VFile reading("C:\\r.txt", kUnknownFileType, 0, 0);
  ASSERT_EQ(reading.Open(1), 0);
  VFile missing("C:\\none.txt", kUnknownFileType, 0, 0);
  // A second object on the file that "open" holds. The state belongs to the object, so this one
  // still counts as closed.
  VFile closed("C:\\a.txt", kUnknownFileType, 0, 0);
  VFolder existing("C:\\dir");
  // The file "x" inside keeps this folder from being empty, which blocks both deleting it and
  // replacing its parent.
  VFolder full("C:\\dir\\full");
  VFolder absent("C:\\nothing");
  VFile otherDrive("Q:\\x", kUnknownFileType, 0, 0);
  // Rename checks in a fixed order: an open file, then a missing one, then the name. The same bad
  // name therefore gives three different codes in the table.
  Text badName("b\\c");
  int32_t directory = 0;
  int16_t volume = 0;
  char buffer[8];
  int32_t count = 8;

  // The calls run in row order while the array is filled, before the first comparison. Rows share
  // their objects, so a row that succeeded in changing a file would alter the rows after it.
  struct Case {
    const char* what;
    int16_t got;
    int16_t expected;
  } cases[] = {
      {"open twice", open.Open(1), verr::kAlreadyOpen},
      {"open missing", missing.Open(1), verr::kFileNotFound},
      {"open bad mode", closed.Open(7), verr::kNotSupported},
      {"close strict", closed.Close(true), verr::kNotOpen},
      {"close lax", closed.Close(false), 0},
      {"flush closed", closed.Flush(), verr::kNotOpen},
      {"read closed", closed.Read(buffer, &count), verr::kNotOpen},
      {"position closed", closed.SetPosition(0), verr::kReadOnlyAccess},
      {"position reading", reading.SetPosition(0), verr::kReadOnlyAccess},
      {"write closed", closed.Write("x", 1), verr::kReadOnlyAccess},
      {"delete open", open.Delete(), verr::kAlreadyOpen},
      {"delete missing", missing.Delete(), verr::kFileNotFound},
      {"create open", open.Create(true), verr::kAlreadyExists},
      {"create existing", closed.Create(false), verr::kAlreadyExists},
      {"rename open", open.Rename(&badName), verr::kAlreadyOpen},
      {"rename missing", missing.Rename(&badName), verr::kFileNotFound},
      {"rename backslash", closed.Rename(&badName), verr::kNameHasBackslash},
      {"copy missing", missing.CopyTo(&closed, true, false), verr::kFileNotFound},
      {"copy into missing", closed.CopyTo(&missing, true, true), verr::kFileNotFound},
      {"volume of no drive", otherDrive.GetVolumeInfo(&directory, &volume), verr::kNoVolumeInfo},
      {"folder exists", existing.Create(false), verr::kAlreadyExists},
      {"folder not empty", full.Delete(), verr::kFolderNotEmpty},
      {"folder absent", absent.Delete(), verr::kFileNotFound},
      {"folder replace full", existing.Create(true), verr::kFolderNotEmpty},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // Sizes and positions have no error code of their own; -1 stands for no answer.
  EXPECT_EQ(missing.GetSize(), -1);
  EXPECT_EQ(closed.GetPosition(), -1);

  // Reading past the end answers what came and 200.
  count = 8;
  EXPECT_EQ(open.ReadAt(buffer, &count, 1), verr::kEndOfData);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(buffer, 2), "bc");
  // A file open only for reading is still read at a place.
  count = 8;
  EXPECT_EQ(reading.ReadAt(buffer, &count, 2), verr::kEndOfData);
  EXPECT_EQ(std::string(buffer, size_t(count)), "z");

  // A refused close still closes the file.
  RefusingGuard guard;
  // The guard is declared after the file and so is destroyed before it. The close below happens
  // while the guard is still alive.
  open.SetOwner(&guard, false);
  EXPECT_EQ(open.Close(true), verr::kCloseRefused);
  EXPECT_EQ(guard.asked, 1);
  EXPECT_EQ(open.GetState(), 3);
}

TEST_F(VFileTest, WritesReadsAndSizes) {
  VFile file("C:\\data.bin", kUnknownFileType, 0, 0);
  ASSERT_EQ(file.Create(false), 0);
  // Create leaves the new file open for reading and writing.
  EXPECT_EQ(file.GetState(), 6);
  EXPECT_EQ(file.Write("hello world", 11), 0);
  EXPECT_EQ(file.GetPosition(), 11);
  // WriteAt moves the position to the end of what it wrote, 6 + 1 = 7. The cut to 8 bytes leaves
  // that place valid, so it stays, and skipping back 7 reaches the start.
  EXPECT_EQ(file.WriteAt("W", 1, 6), 0);
  EXPECT_EQ(file.SetSize(8), 0);
  EXPECT_EQ(file.GetPosition(), 7);
  EXPECT_EQ(file.GetSize(), 8);
  EXPECT_EQ(file.Skip(-7), 0);
  char bytes[8];
  int32_t count = 8;
  EXPECT_EQ(file.Read(bytes, &count), 0);
  EXPECT_EQ(std::string(bytes, 8), "hello Wo");
  EXPECT_EQ(file.Close(true), 0);
  EXPECT_EQ(Get("data.bin"), "hello Wo");
}

TEST_F(VFileTest, SizesPastTwoGigabytesAreClampedOnlyInTheNarrowAnswer) {
  std::string disk = Put("big.bin", "");
  // Three gigabytes plus five is 3221225477, above INT32_MAX. The cast has to come before the
  // shift, which would overflow in 32 bits.
  const int64_t big = (int64_t(3) << 30) + 5;
  // truncate sets the length without writing the bytes, so the test stays quick.
  ASSERT_EQ(truncate(disk.c_str(), big), 0);
  VFile file("C:\\big.bin", kUnknownFileType, 0, 0);
  EXPECT_EQ(file.GetSize(), INT32_MAX);
  EXPECT_EQ(file.GetSize64(), big);
  ASSERT_EQ(file.Open(1), 0);
  // The wide size is the same whether it is asked by path or through the open file.
  EXPECT_EQ(file.GetSize64(), big);
  EXPECT_EQ(file.Close(false), 0);
}

TEST_F(VFileTest, TypedFilesGetTheSixtyByteMacRecord) {
  VFile file("C:\\typed", kReportType, kCreator, 0);
  ASSERT_EQ(file.Create(false), 0);
  EXPECT_EQ(file.Close(false), 0);
  std::vector<uint8_t> record;
  // The type adds its extension to the name on disk too, so the record belongs to "typed.TXT" and
  // not to "typed".
  ASSERT_TRUE(ReadAfpInfo(Disk("typed.TXT"), &record));
  ASSERT_EQ(record.size(), 60u);
  // The whole record is compared, so a byte not set below has to be zero. Bytes 16 to 19 hold the
  // Mac type from the type map, 'TEXT' and not 'RPRT', and 20 to 23 the creator.
  std::vector<uint8_t> expected(60, 0);
  const uint8_t head[] = {'A', 'F', 'P', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x80,
                          'T', 'E', 'X', 'T', 'Q', 'Z', 'S', 'V'};
  std::copy(std::begin(head), std::end(head), expected.begin());
  expected[48] = 4;
  EXPECT_EQ(record, expected);
  OSType type = 0, creator = 0;
  GetTypeAndCreator(Disk("typed.TXT"), &type, &creator);
  EXPECT_EQ(type, FourCC("TEXT"));
  EXPECT_EQ(creator, kCreator);

  // Without a creator no record is written.
  VFile plain("C:\\plain", kReportType, 0, 0);
  ASSERT_EQ(plain.Create(false), 0);
  EXPECT_EQ(plain.Close(false), 0);
  EXPECT_FALSE(ReadAfpInfo(Disk("plain.TXT"), &record));
}

TEST_F(VFileTest, EmptyResourceFilesHoldTheEmptyMap) {
  VFile file("C:\\res.rsr", kUnknownFileType, 0, 0);
  // The first argument tells whether the file stays open: false leaves it closed in state 3, true
  // leaves it in state 6.
  ASSERT_EQ(file.CreateResourceFile(false, false), 0);
  EXPECT_EQ(file.GetState(), 3);
  std::string bytes = Get("res.rsr");
  ASSERT_EQ(bytes.size(), 288u);
  // Four big-endian numbers: data at 256, map at 256, no data, and a map of 30 bytes. The length
  // 16 must be given, because a plain C string would end at the first zero.
  const std::string header("\0\0\1\0\0\0\1\0\0\0\0\0\0\0\0\x1e", 16);
  EXPECT_EQ(bytes.substr(0, 16), header);
  EXPECT_EQ(bytes.substr(16, 240), std::string(240, '\0'));
  EXPECT_EQ(bytes.substr(256, 16), header);
  // The map starts with a copy of the header. Here follow the offsets 28 and 30 of its two lists
  // and ff ff, a type count stored less one, so no types. Two zeros fill the 30 bytes up to 32.
  EXPECT_EQ(bytes.substr(272), std::string("\0\0\0\0\0\0\0\0\0\x1c\0\x1e\xff\xff\0\0", 16));
  EXPECT_EQ(file.CreateResourceFile(false, false), verr::kAlreadyExists);

  VFile kept("C:\\kept.rsr", kUnknownFileType, 0, 0);
  ASSERT_EQ(kept.CreateResourceFile(true, false), 0);
  EXPECT_EQ(kept.GetState(), 6);
  EXPECT_EQ(kept.GetSize(), 288);
}

TEST_F(VFileTest, CopiesReplaceOrFillTheDestination) {
  // 70000 bytes do not fit in one 64 KB block or a 16-bit length, and the running letters show a
  // piece that is lost or out of place.
  std::string payload(70000, 'p');
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = char('a' + i % 26);
  Put("src.bin", payload);
  Put("empty.bin", "");
  Put("long.bin", std::string(100000, 'x'));
  VFile source("C:\\src.bin", kUnknownFileType, 0, 0);

  VFile fresh("C:\\copy.bin", kUnknownFileType, 0, 0);
  // The first flag lets an existing destination be replaced. The second writes into a destination
  // that must already be there. With both false the destination has to be new.
  EXPECT_EQ(source.CopyTo(&fresh, false, false), 0);
  EXPECT_EQ(Get("copy.bin"), payload);
  EXPECT_EQ(fresh.GetState(), 3);
  // The copy opened both files itself and leaves both closed.
  EXPECT_EQ(source.GetState(), 3);

  // Into an existing longer file: nothing of its old bytes stays.
  VFile longer("C:\\long.bin", kUnknownFileType, 0, 0);
  // 100000 old bytes become 70000, so the copy also has to cut the tail.
  EXPECT_EQ(source.CopyTo(&longer, false, true), 0);
  EXPECT_EQ(Get("long.bin"), payload);

  VFile empty("C:\\empty.bin", kUnknownFileType, 0, 0);
  VFile emptyCopy("C:\\empty2.bin", kUnknownFileType, 0, 0);
  // An empty source still has to create the destination, although no byte is written.
  EXPECT_EQ(empty.CopyTo(&emptyCopy, false, false), 0);
  EXPECT_TRUE(OnDisk("empty2.bin"));
  EXPECT_EQ(Get("empty2.bin"), "");

  Text path("C:\\by path.bin");
  EXPECT_EQ(source.CopyToPath(&path, false, false), 0);
  EXPECT_EQ(Get("by path.bin"), payload);
  // The same call again fails, because the first one made the file.
  EXPECT_EQ(source.CopyToPath(&path, false, false), verr::kAlreadyExists);

  // Copying a file onto itself would delete it before reading it.
  VFile sameFile("C:\\SRC.bin", kUnknownFileType, 0, 0);
  EXPECT_EQ(source.CopyTo(&sameFile, true, false), verr::kAlreadyExists);
  EXPECT_EQ(source.CopyTo(&source, true, false), verr::kAlreadyExists);
  EXPECT_EQ(sameFile.CopyFrom(&source, true), verr::kAlreadyExists);
  EXPECT_EQ(Get("src.bin"), payload);

  VFile target("C:\\from.bin", kUnknownFileType, 0, 0);
  EXPECT_EQ(target.CopyFrom(&source, false), 0);
  EXPECT_EQ(Get("from.bin"), payload);
  // An existing file without the replace flag is left alone.
  Put("keep.bin", "old bytes that must stay");
  VFile keep("C:\\keep.bin", kUnknownFileType, 0, 0);
  // The source is empty, so a copy that went ahead would leave this file with no bytes at all.
  EXPECT_EQ(keep.CopyFrom(&empty, false), verr::kAlreadyExists);
  EXPECT_EQ(Get("keep.bin"), "old bytes that must stay");
}

TEST_F(VFileTest, RenameAndDeleteResetTheState) {
  Put("old.txt", "data");
  VFile file("C:\\old.txt", kUnknownFileType, 0, 0);
  Text name("new.txt");
  ASSERT_EQ(file.Rename(&name), 0);
  // Only the last part of the path is replaced, and the object follows the file to its new name.
  EXPECT_EQ(PathOf(file), "C:\\new.txt");
  EXPECT_EQ(Get("new.txt"), "data");
  EXPECT_FALSE(OnDisk("old.txt"));
  EXPECT_TRUE(file.Exists());
  EXPECT_EQ(file.Delete(), 0);
  EXPECT_FALSE(OnDisk("new.txt"));
  // The object's own Delete renews the cached state, so no second VFile is needed to see that the
  // file is gone.
  EXPECT_FALSE(file.Exists());
}

TEST_F(VFileTest, AllowEveryoneOpensToTheGroupOnly) {
  std::string disk = Put("shared", "x");
  chmod(disk.c_str(), 0600);
  VFile file("C:\\shared", kReportType, kCreator, 0);
  // The type makes the object's path "shared.TXT", so this file gets the new mode and not
  // "shared".
  Put("shared.TXT", "y");
  chmod(Disk("shared.TXT").c_str(), 0600);
  EXPECT_EQ(file.AllowEveryone(), 0);
  struct stat st;
  ASSERT_EQ(stat(Disk("shared.TXT").c_str(), &st), 0);
  // 0600 becomes 0660: the group may read and write, others still get nothing.
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  VFile missing("C:\\nothing", kUnknownFileType, 0, 0);
  // A missing file is no error here.
  EXPECT_EQ(missing.AllowEveryone(), 0);
}

TEST_F(VFileTest, DatesAreUniversalTime) {
  std::string disk = Put("dated", "x");
  VFile file("C:\\dated", kUnknownFileType, 0, 0);
  // The time is counted in seconds from midnight: 23:31:30 is 82800 + 1860 + 30 = 84690. The
  // expected values are UTC, so a conversion to local time would fail wherever the zone differs.
  struct Case {
    time_t seconds;
    int16_t day, month, year;
    int32_t time;
  } cases[] = {
      {1234567890, 13, 2, 2009, 23 * 3600 + 31 * 60 + 30},
      {1709208000, 29, 2, 2024, 12 * 3600},  // a leap day
      {951825600, 29, 2, 2000, 12 * 3600},   // a leap century
      {0, 1, 1, 1970, 0},
  };
  VDate date;
  VHour time(99);
  VDateRecord record;
  for (const Case& c : cases) {
    // Both the access and the write time are set, in seconds since 1970.
    struct utimbuf times = {c.seconds, c.seconds};
    ASSERT_EQ(utime(disk.c_str(), &times), 0);
    file.GetDate(&date, &time);
    date.GetDate(&record);
    EXPECT_EQ(record.day, c.day) << c.seconds;
    EXPECT_EQ(record.month, c.month) << c.seconds;
    EXPECT_EQ(record.year, c.year) << c.seconds;
    EXPECT_EQ(time.GetTime(), c.time) << c.seconds;
    // The write time counts units of 100 nanoseconds from 1601. 11644473600 seconds lie between
    // 1601 and 1970, so the row with 0 gives 116444736000000000.
    EXPECT_EQ(file.GetWriteTime(), (uint64_t(c.seconds) + 11644473600ull) * 10000000ull);
  }

  VFile missing("C:\\none", kUnknownFileType, 0, 0);
  // The date and the time still hold the last row's values, and a missing file has to clear them,
  // not leave them as they were.
  missing.GetDate(&date, &time);
  date.GetDate(&record);
  EXPECT_EQ(record.year, 0);
  EXPECT_EQ(time.GetTime(), 0);
  EXPECT_EQ(missing.GetWriteTime(), 0u);
}

TEST_F(VFileTest, VolumeAndFreeSpace) {
  Put("dir/a", "");
  VFile file("C:\\dir\\a", kUnknownFileType, 0, 0);
  int32_t directory = 0;
  int16_t volume = 0;
  EXPECT_EQ(file.GetVolumeInfo(&directory, &volume), 0);
  EXPECT_GT(directory, 2);
  // The volume number depends on the drive letter alone, so it is compared with the number of 'C'.
  EXPECT_EQ(volume, VolumeOfDrive('C'));
  uint64_t bytes = 0;
  EXPECT_EQ(file.GetFreeSpace(&bytes), 0);
  EXPECT_GT(bytes, 0u);
}

TEST_F(VFileTest, SkippingReadsAndWritesMoveFromTheCurrentPlace) {
  Put("skip.bin", "abcdefgh");
  VFile file("C:\\skip.bin", kUnknownFileType, 0, 0);
  char buffer[8] = {};
  int32_t count = 2;
  // The count is both request and result, and must be set again before the next read.
  EXPECT_EQ(file.ReadAfterSkip(buffer, &count, 1), verr::kNotOpen);
  EXPECT_EQ(count, 0) << "a failed skip reads nothing";
  // The closed file answers kNotOpen here, while SetPosition on a closed file answers
  // kReadOnlyAccess.
  EXPECT_EQ(file.SetPositionFromStart(0), verr::kNotOpen);
  EXPECT_EQ(file.WriteAfterSkip("x", 1, 0), verr::kNotOpen);

  ASSERT_EQ(file.Open(3), 0);
  ASSERT_EQ(file.SetPositionFromStart(2), 0);
  count = 2;
  // From 2 the skip leads to 3, and reading "de" ends at 5. Skipping back 3 gives 2, where "XY"
  // replaces "cd" and leaves the position at 4.
  ASSERT_EQ(file.ReadAfterSkip(buffer, &count, 1), 0);
  EXPECT_EQ(std::string(buffer, 2), "de");
  ASSERT_EQ(file.WriteAfterSkip("XY", 2, -3), 0);
  EXPECT_EQ(file.GetPosition(), 4);
  EXPECT_EQ(file.Close(true), 0);
  EXPECT_EQ(Get("skip.bin"), "abXYefgh");
}

TEST_F(VFileTest, MoveToNeedsAClosedFile) {
  Put("from.txt", "moved");
  VFile file("C:\\from.txt", kUnknownFileType, 0, 0);
  VFile target("C:\\to.txt", kUnknownFileType, 0, 0);
  ASSERT_EQ(file.Open(1), 0);
  // An open source is refused even when it is open only for reading, and the file stays where it
  // was.
  EXPECT_EQ(file.MoveTo(&target), verr::kAlreadyExists);
  EXPECT_EQ(file.Close(false), 0);
  EXPECT_EQ(file.MoveTo(&target), 0);
  EXPECT_EQ(Get("to.txt"), "moved");
  EXPECT_FALSE(OnDisk("from.txt"));
  VFile gone("C:\\nothing.txt", kUnknownFileType, 0, 0);
  // A missing source gives the system error, not kFileNotFound as in Delete and Rename.
  EXPECT_EQ(gone.MoveTo(&target), verr::kSystemError);
}

TEST_F(VFileTest, TheTypeFlagComesFromTheTypeMap) {
  gSystem->AddTypeMapRow(FourCC("PRIM"), FourCC("PRM "), FourCC("PRIM"));
  VFile unknown("C:\\a.bin", kUnknownFileType, 0, 0);
  VFile report("C:\\b.txt", kReportType, 0, 0);
  VFile unlisted("C:\\c.xyz", FourCC("NONE"), 0, 0);
  EXPECT_FALSE(unknown.HasTypeFlag());
  EXPECT_FALSE(unlisted.HasTypeFlag());
  // The expected value is asked of the type map itself. An unknown type and one without a row have
  // no flag.
  EXPECT_EQ(report.HasTypeFlag(), gSystem->IsPrimaryType(kReportType));
}

TEST_F(VFileTest, PathLastNameAndParentSplitAtTheLastBackslash) {
  // Only the last extension is cut, so "a.b.c" gives "a.b". A trailing backslash leaves an empty
  // name unless cutTrailing removes it first. The flags concern the name only: the parent is
  // "C:\Data\Folder" in both such rows, and empty when the path has no backslash.
  struct Case {
    const char* path;
    bool cutExtension, cutTrailing;
    const char* name;
    const char* parent;
  } cases[] = {
      {"C:\\Data\\Report.qzqr", true, false, "Report", "C:\\Data"},
      {"C:\\Data\\Report.qzqr", false, false, "Report.qzqr", "C:\\Data"},
      {"C:\\Data\\a.b.c", true, false, "a.b", "C:\\Data"},
      {"C:\\Data\\Folder\\", false, true, "Folder", "C:\\Data\\Folder"},
      {"C:\\Data\\Folder\\", false, false, "", "C:\\Data\\Folder"},
      {"plain.txt", false, false, "plain.txt", ""},
  };
  for (const Case& c : cases) {
    VUniString path, name, parent;
    path.SetCString(c.path, 1);
    PathLastName(&path, &name, c.cutExtension, c.cutTrailing);
    PathParent(&path, &parent);
    EXPECT_EQ(Ascii(name), c.name) << c.path;
    EXPECT_EQ(Ascii(parent), c.parent) << c.path;
  }
}

}  // namespace
