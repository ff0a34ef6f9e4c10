/*
 * Keeps a table of open files, whose one-based slots are the file numbers callers hold, and does
 * positioned reads and writes at a mark stored per slot. Opening registers a share within the
 * process and, for writers, a lock against other programs; FSClose releases both. Beside this runs
 * test support: countdowns that make calls fail or corrupt data, and a recorder that keeps the old
 * contents of changed blocks so PowerCut can undo a random part of the unsynced writes. Every
 * change to a file must therefore pass MachineOn and KeepBlocksBefore before it reaches the
 * descriptor.
 */
#include "platform/fs/data_forks.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/errors.h"
#include "platform/fs/file_shares.h"
#include "platform/fs/volumes.h"

namespace {

// The callers' counts and positions are signed 32-bit numbers. Sums are made in 64 bits and
// compared with this limit, so they can't overflow first.
constexpr int64_t kMaxLength = 2147483647;
constexpr size_t kMaxOpenFiles = 4096;

// A descriptor of -1 marks a free slot. The mark lives here and not in the descriptor, since pread
// and pwrite leave the system's own file offset alone.
struct ForkFile {
  int fd = -1;
  bool canWrite = false;
  int32_t shareId = 0;
  int64_t mark = 0;
  // The length, kept by a writer: no other descriptor changes the file while
  // it is open for writing here (one writer in the process, a lock against
  // other programs), so a read or write need not ask the system. -1: ask.
  int64_t length = -1;
  int32_t failingReads = 0;   // test support: calls still to fail
  int32_t failingWrites = 0;
  int32_t passingReads = 0;   // and calls to let through first
  int32_t passingWrites = 0;
  OSErr readFailure = 0;
  OSErr writeFailure = 0;
  int32_t corruptingWrites = 0;
  int32_t passingCleanWrites = 0;
};

// Test support: failures armed for the next file opened under a path
// ending so (FailFileCallsAtOpen).
struct ArmedFailure {
  std::string pathEnd;
  bool writes = false;
  OSErr error = 0;
  int32_t count = 0;
  int32_t after = 0;
};

// There is one pending order for the whole process; arming again replaces it.
ArmedFailure& ArmedAtOpen() {
  static ArmedFailure armed;
  return armed;
}

// Slots are reused but not removed, so file numbers stay put. Opening a file can grow the vector
// and move its elements, so a pointer from Find must not be kept across an open.
std::vector<ForkFile>& Files() {
  static std::vector<ForkFile> files;
  return files;
}

ForkFile* Find(int16_t fileNumber) {
  std::vector<ForkFile>& files = Files();
  if (fileNumber < 1 || size_t(fileNumber) > files.size()) return nullptr;
  ForkFile* f = &files[size_t(fileNumber - 1)];
  return f->fd < 0 ? nullptr : f;
}

// Only a writer caches the length. A file open just for reading can be changed through another
// descriptor, so it is asked for each time.
int64_t LengthOf(ForkFile* f) {
  if (f->length >= 0) return f->length;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return -1;
  if (f->canWrite) f->length = int64_t(st.st_size);
  return int64_t(st.st_size);
}

// The power-cut recorder (test support): per file (device, inode) what its
// blocks held at the last sync.
constexpr int64_t kCutBlock = 4096;

// Files are keyed by device and inode, so several descriptors on one file share a record. The path
// is kept because the cut may come after the file was closed.
struct UnsyncedFile {
  std::string path;
  int64_t syncedLength = 0;
  std::map<int64_t, std::vector<uint8_t>> before;  // block -> bytes at the sync (short at the end)
};

struct CutRecorder {
  bool on = false;
  bool armed = false;
  bool off = false;  // the cut happened: everything fails
  bool cutting = false;  // the write the cut falls on is under way
  int32_t writesLeft = 0;
  int32_t writesArmed = 0;
  std::map<std::pair<dev_t, ino_t>, UnsyncedFile> files;
};

CutRecorder& Recorder() {
  static CutRecorder recorder;
  return recorder;
}

// False once the simulated machine is off; counts the armed writes.
bool MachineOn(bool isWrite) {
  CutRecorder& r = Recorder();
  if (r.off) {
    r.cutting = false;
    return false;
  }
  // The decrement happens after the comparison. Armed with 2, two writes pass as the counter goes
  // 2, 1, 0; the third finds 0, goes out and is marked as the write under way.
  if (r.armed && isWrite && r.writesLeft-- <= 0) {
    r.off = true;
    r.cutting = true;
    return false;
  }
  return true;
}

// A new record takes the present size as the synced length, so this must be called before the
// first change is made.
UnsyncedFile* Unsynced(const ForkFile* f) {
  struct stat st;
  if (fstat(f->fd, &st) != 0) return nullptr;
  auto key = std::make_pair(st.st_dev, st.st_ino);
  auto it = Recorder().files.find(key);
  if (it != Recorder().files.end()) return &it->second;
  UnsyncedFile& u = Recorder().files[key];
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", f->fd);
  char target[4096];
  ssize_t n = readlink(link, target, sizeof target - 1);
  u.path.assign(target, n > 0 ? size_t(n) : 0);
  u.syncedLength = int64_t(st.st_size);
  return &u;
}

// Keeps the blocks of [from, to) as they were at the sync, before a change.
void KeepBlocksBefore(const ForkFile* f, int64_t from, int64_t to) {
  if (!Recorder().on || to <= from) return;
  UnsyncedFile* u = Unsynced(f);
  if (!u) return;
  // The range is widened to whole blocks: bytes 4000 up to 5000 touch blocks 0 and 1.
  for (int64_t b = from / kCutBlock; b * kCutBlock < to; ++b) {
    // The first copy since the sync wins. Saving a block again after a second write would record
    // unsynced data as if it had been on the disk.
    if (u->before.count(b)) continue;
    std::vector<uint8_t> bytes(static_cast<size_t>(kCutBlock));
    ssize_t n = pread(f->fd, bytes.data(), bytes.size(), off_t(b * kCutBlock));
    bytes.resize(n > 0 ? size_t(n) : 0);
    u->before[b] = std::move(bytes);
  }
}

}  // namespace

// Starting or stopping clears everything, including an armed or completed cut, so arming has to
// come after this call.
void RecordWritesSinceSync(bool on) {
  CutRecorder& r = Recorder();
  r = CutRecorder();
  r.on = on;
}

void ArmPowerCut(int32_t afterWrites) {
  Recorder().armed = true;
  Recorder().writesLeft = afterWrites;
  Recorder().writesArmed = afterWrites;
}

int32_t WritesSinceArmed() {
  const CutRecorder& r = Recorder();
  if (!r.armed) return 0;
  // The write that was cut counts too: armed with 3, two writes done give 2, and once the cut has
  // fallen the answer is 4.
  return r.off ? r.writesArmed + 1 : r.writesArmed - r.writesLeft;
}

bool PowerIsOff() { return Recorder().off; }

// Each file draws once for its length, present or synced, and once per saved block for whether the
// new bytes survive. The result mixes old and new blocks, as a disk writing in any order would
// leave them. It returns the number of blocks put back.
int32_t PowerCut(uint32_t seed) {
  CutRecorder& r = Recorder();
  std::mt19937 random(seed);
  int32_t putBack = 0;
  for (auto& [key, u] : r.files) {
    int fd = open(u.path.c_str(), O_RDWR);
    if (fd < 0) continue;
    struct stat st;
    int64_t length = fstat(fd, &st) == 0 ? int64_t(st.st_size) : u.syncedLength;
    if (random() % 2) length = u.syncedLength;
    for (auto& [block, bytes] : u.before) {
      if (random() % 2) continue;  // this block reached the disk
      std::vector<uint8_t> old = bytes;
      old.resize(size_t(kCutBlock), 0);  // past the old end: nothing was there
      if (pwrite(fd, old.data(), old.size(), off_t(block * kCutBlock)) == ssize_t(old.size())) ++putBack;
    }
    // The length is set last because the padded blocks can run past it. A file synced at 100 bytes
    // has a whole 4096-byte block written back, and this trims the excess.
    if (ftruncate(fd, off_t(length)) != 0) {
      // The file keeps its present length; the blocks put back stand.
    }
    close(fd);
  }
  // The machine is on again with recording stopped; a further test must start the recorder anew.
  r = CutRecorder();
  // Lengths changed behind the open files' backs.
  for (ForkFile& f : Files()) f.length = -1;
  return putBack;
}

OSErr OpenDataForkFromSpec(const FileSpec* spec, int8_t permission, int16_t* fileNumber) {
  if (!spec || !fileNumber || permission < 0 || permission > 3) return qzerr::kParam;
  // Permission 0 is treated as 3, reading and writing; 1 is reading only and 2 writing only.
  if (permission == 0) permission = 3;
  std::string posix;
  OSErr err = NativePathOfSpec(spec, &posix);
  if (err) return err;
  struct stat st;
  if (stat(posix.c_str(), &st) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return qzerr::kFileNotFound;

  bool write = permission != 1;
  // A locked (read-only) file stays locked even for a process that could write.
  if (write && !(st.st_mode & S_IWUSR)) return qzerr::kAccessDenied;
  uint32_t access = permission == 1 ? kShareRead : permission == 2 ? kShareWrite
                                                                   : kShareRead | kShareWrite;
  // A writer tolerates other readers but no second writer, which is what lets it cache the length.
  // A reader tolerates both.
  uint32_t share = write ? kShareRead : kShareRead | kShareWrite;
  std::vector<ForkFile>& files = Files();
  size_t slot = 0;
  while (slot < files.size() && files[slot].fd >= 0) ++slot;
  if (slot >= kMaxOpenFiles) return qzerr::kTooManyFiles;

  // Permission 2 also opens for reading and writing, since KeepBlocksBefore has to read old blocks
  // through this descriptor.
  int fd = open(posix.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno);
  bool writeClash = false;
  int32_t shareId = AddFileShare(st, access, share, &writeClash);
  // Share id 0 means refused, and writeClash picks which of the two errors the caller sees. The
  // descriptor isn't in the table yet, so it is closed here.
  if (!shareId) {
    close(fd);
    return writeClash ? qzerr::kOpenWrite : qzerr::kFileBusy;
  }
  // Another program writing the same file would tear it; the lock goes with the
  // descriptor, so it ends with FSClose or with the process.
  if (write && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // The error number is saved first, as the clean-up calls may overwrite it.
    int error = errno;
    RemoveFileShare(shareId);
    close(fd);
    return error == EWOULDBLOCK ? qzerr::kFileBusy : ErrorFromErrno(error);
  }
  if (slot == files.size()) files.emplace_back();
  // The fields not named take their defaults, so the length is unknown and no test failure carries
  // over from the slot's earlier file.
  files[slot] = ForkFile{fd, write, shareId, 0};
  *fileNumber = int16_t(slot + 1);
  ArmedFailure& armed = ArmedAtOpen();
  // The order applies to the first opened path with the given ending and is then cleared, so later
  // opens are unaffected.
  if (armed.count > 0 && posix.size() >= armed.pathEnd.size() &&
      posix.compare(posix.size() - armed.pathEnd.size(), armed.pathEnd.size(), armed.pathEnd) == 0) {
    FailFileCalls(*fileNumber, armed.writes, armed.error, armed.count, armed.after);
    armed = ArmedFailure();
  }
  return 0;
}

// The path is asked of the system through the open descriptor, so it follows a file renamed since
// it was opened.
OSErr GetForkFileSpec(int16_t fileNumber, FileSpec* spec) {
  ForkFile* f = Find(fileNumber);
  if (!f || !spec) return qzerr::kBadRefNum;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", f->fd);
  char target[4096];
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return ErrorFromErrno(errno);
  std::string posix(target, size_t(n));
  // Linux adds these ten characters to the link text of a file that has been unlinked.
  if (posix.size() > 10 && posix.compare(posix.size() - 10, 10, " (deleted)") == 0) return qzerr::kFileNotFound;
  std::string windows;
  OSErr err = WindowsFromNativePath(posix, &windows);
  return err ? err : SpecFromNativePath(windows.c_str(), spec);
}

OSErr OpenFileByName(ConstStringPtr name, int16_t volume, int8_t permission, int16_t* fileNumber) {
  FileSpec spec;
  OSErr err = MakeFileSpec(volume, 0, name, &spec);
  if (err) return err;
  return OpenDataForkFromSpec(&spec, permission, fileNumber);
}

OSErr FSRead(int16_t fileNumber, int32_t* count, void* buffer) {
  ForkFile* f = Find(fileNumber);
  if (!f) return qzerr::kBadRefNum;
  if (!count || *count < 0 || (*count > 0 && !buffer)) return qzerr::kParam;
  // The pass counter runs only while failures are armed. With count 2 and after 1, the first read
  // goes through, the next two fail and the fourth is normal again.
  if (f->failingReads > 0 && f->passingReads-- <= 0) {
    --f->failingReads;
    *count = 0;
    return f->readFailure;
  }
  int64_t want = *count;
  if (f->mark + want > kMaxLength) want = kMaxLength - f->mark;
  int64_t got = 0;
  OSErr err = 0;
  while (got < want) {
    ssize_t n = pread(f->fd, static_cast<char*>(buffer) + got, size_t(want - got), off_t(f->mark + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = qzerr::kIO;
    if (n <= 0) break;
    got += n;
  }
  // The mark advances by what arrived, even when an error stopped the loop, so it stays in step
  // with the returned count.
  f->mark += got;
  // The comparison is with the caller's count and not the shortened one, so a read cut at the
  // length limit also reports the end of the file.
  if (!err && got < *count) err = qzerr::kEndOfFile;
  *count = int32_t(got);
  return err;
}

OSErr FSWrite(int16_t fileNumber, int32_t* count, const void* buffer) {
  ForkFile* f = Find(fileNumber);
  if (!f) return qzerr::kBadRefNum;
  if (!count || *count < 0 || (*count > 0 && !buffer)) return qzerr::kParam;
  if (!f->canWrite) {
    *count = 0;
    return qzerr::kWritePermission;
  }
  if (f->failingWrites > 0 && f->passingWrites-- <= 0) {
    --f->failingWrites;
    *count = 0;
    return f->writeFailure;
  }
  // A write that would cross the limit is refused whole. From mark 2147483640, 7 bytes fit exactly
  // and 8 write nothing.
  if (f->mark + *count > kMaxLength) {
    *count = 0;
    return qzerr::kDiskFull;
  }
  if (!MachineOn(true)) {
    // The write the cut falls on reaches the file, to be kept in part or
    // not at all by PowerCut; its caller is never told it went through.
    if (Recorder().cutting && Recorder().on) {
      // Cleared at once so that only this write gets through; later ones fail without touching the
      // file.
      Recorder().cutting = false;
      KeepBlocksBefore(f, f->mark, f->mark + *count);
      if (pwrite(f->fd, buffer, size_t(*count), off_t(f->mark)) < 0) {
        // Nothing of it reached the file: a cut before the write began.
      }
      // The mark stays while the file may have grown, so the cached length is dropped and asked
      // for again.
      f->length = -1;
    }
    *count = 0;
    return qzerr::kIO;
  }
  // This must come before the first pwrite, while the old bytes can still be read.
  KeepBlocksBefore(f, f->mark, f->mark + *count);
  // A corrupted write reaches the disk with its first byte changed.
  std::vector<char> corrupted;
  if (*count > 0 && f->corruptingWrites > 0 && f->passingCleanWrites-- <= 0) {
    --f->corruptingWrites;
    // The change is made in a copy because the caller's buffer is read-only. The copy is declared
    // outside this block as the loop below still reads from it.
    corrupted.assign(static_cast<const char*>(buffer), static_cast<const char*>(buffer) + *count);
    corrupted[0] = char(corrupted[0] ^ 0x01);
    buffer = corrupted.data();
  }
  int64_t done = 0;
  OSErr err = 0;
  while (done < *count) {
    ssize_t n = pwrite(f->fd, static_cast<const char*>(buffer) + done, size_t(*count - done),
                       off_t(f->mark + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 && (errno == ENOSPC || errno == EDQUOT) ? qzerr::kDiskFull : qzerr::kIO;
      break;
    }
    done += n;
  }
  f->mark += done;
  // A write inside the file leaves the length alone, and one past the end extends it. An unknown
  // length stays unknown.
  if (f->length >= 0 && f->mark > f->length) f->length = f->mark;
  *count = int32_t(done);
  return err;
}

// Mode 1 counts from the start, 2 from the end and 3 from the mark. A place before the start
// leaves the mark alone. One past the end moves it to the end and reports kEndOfFile: in a file of
// 100 bytes, mode 1 with 150 gives mark 100. Seeking doesn't lengthen a file.
OSErr SetFPos(int16_t fileNumber, int16_t mode, int32_t offset) {
  ForkFile* f = Find(fileNumber);
  if (!f) return qzerr::kBadRefNum;
  int64_t length = LengthOf(f);
  if (length < 0) return qzerr::kIO;
  int64_t base;
  switch (mode) {
    case 1: base = 0; break;
    case 2: base = length; break;
    case 3: base = f->mark; break;
    default: return qzerr::kParam;
  }
  int64_t place = base + offset;
  if (place < 0) return qzerr::kPosition;
  if (place > length || place > kMaxLength) {
    f->mark = length < kMaxLength ? length : kMaxLength;
    return qzerr::kEndOfFile;
  }
  f->mark = place;
  return 0;
}

OSErr GetFilePosition(int16_t fileNumber, int32_t* position) {
  ForkFile* f = Find(fileNumber);
  if (!f) return qzerr::kBadRefNum;
  if (!position) return qzerr::kParam;
  *position = int32_t(f->mark);
  return 0;
}

OSErr GetEOF(int16_t fileNumber, int32_t* length) {
  ForkFile* f = Find(fileNumber);
  if (!f) return qzerr::kBadRefNum;
  if (!length) return qzerr::kParam;
  int64_t n = LengthOf(f);
  if (n < 0) return qzerr::kIO;
  *length = int32_t(n > kMaxLength ? kMaxLength : n);
  // A longer file still gets the largest length stored, along with the error.
  return n > kMaxLength ? qzerr::kDiskFull : OSErr(0);
}

OSErr SetFileLength(int16_t fileNumber, int32_t length) {
  ForkFile* f = Find(fileNumber);
  if (!f) return qzerr::kBadRefNum;
  if (length < 0) return qzerr::kParam;
  if (!f->canWrite) return qzerr::kWritePermission;
  // A length change counts as one write towards an armed power cut.
  if (!MachineOn(true)) return qzerr::kIO;
  if (Recorder().on) {
    int64_t now = LengthOf(f);
    // The range between the two lengths is kept whether the file shrinks or grows: going from
    // 10000 to 5000 saves blocks 1 and 2.
    KeepBlocksBefore(f, std::min<int64_t>(now, length), std::max<int64_t>(now, length));
  }
  // Forgotten before the call, so that after a failure the next use asks the system for the true
  // length.
  f->length = -1;
  if (ftruncate(f->fd, off_t(length)) != 0) return ErrorFromErrno(errno);
  f->length = length;
  // Shortening pulls the mark back, which keeps it from lying past the end.
  if (f->mark > length) f->mark = length;
  return 0;
}

// The slot is freed even when close reports an error, so the number is invalid afterwards and may
// go to the next file opened. Closing the descriptor also ends the writer's lock.
OSErr FSClose(int16_t fileNumber) {
  ForkFile* f = Find(fileNumber);
  if (!f) return qzerr::kBadRefNum;
  RemoveFileShare(f->shareId);
  int rc = close(f->fd);
  *f = ForkFile{};
  return rc == 0 ? OSErr(0) : qzerr::kIO;
}

OSErr SegmentFileSync(int16_t fileNumber, int16_t full) {
  ForkFile* f = Find(fileNumber);
  if (!f) return qzerr::kBadRefNum;
  // A sync fails once the machine is off, but it doesn't use up one of the armed writes.
  if (!MachineOn(false)) return qzerr::kIO;
  int rc = full ? fsync(f->fd) : fdatasync(f->fd);
  if (rc == 0 && Recorder().on) {
    UnsyncedFile* u = Unsynced(f);
    if (u) {
      // What is on the disk now becomes the new starting point: the old copies go, and the next
      // change to a block saves it afresh.
      u->before.clear();
      u->syncedLength = LengthOf(f);
    }
  }
  return rc == 0 ? OSErr(0) : qzerr::kIO;
}

OSErr MapFileView(int16_t fileNumber, int32_t length, const uint8_t** view) {
  *view = nullptr;
  ForkFile* f = Find(fileNumber);
  if (!f) return qzerr::kBadRefNum;
  if (length <= 0) return qzerr::kParam;
  // Reads set to fail are reads the caller must make.
  if (f->failingReads > 0) return qzerr::kParam;
  int64_t fileLength = LengthOf(f);
  if (fileLength < 0) return qzerr::kIO;
  // Touching mapped pages wholly beyond the end of the file would raise a signal, so a longer
  // request is refused.
  if (length > fileLength) return qzerr::kEndOfFile;
  // The pages are loaded up front. The mapping doesn't depend on the descriptor, so a view
  // outlives FSClose and has to be released with UnmapFileView.
  void* at = mmap(nullptr, size_t(length), PROT_READ, MAP_PRIVATE | MAP_POPULATE, f->fd, 0);
  if (at == MAP_FAILED) return errno == ENOMEM ? qzerr::kMemFull : qzerr::kIO;
  *view = static_cast<const uint8_t*>(at);
  return 0;
}

// The length must be the one given to MapFileView, or part of the view stays mapped. A null view
// is ignored.
void UnmapFileView(const uint8_t* view, int32_t length) {
  if (view && length > 0) munmap(const_cast<uint8_t*>(view), size_t(length));
}

// Lets `after` non-empty writes through unharmed, then flips the lowest bit of the first byte in
// each of the next `count`. Those writes still report success.
void CorruptFileWrites(int16_t fileNumber, int32_t count, int32_t after) {
  ForkFile* f = Find(fileNumber);
  if (!f) return;
  f->corruptingWrites = count;
  f->passingCleanWrites = after;
}

void FailFileCallsAtOpen(const std::string& pathEnd, bool writes, OSErr error, int32_t count, int32_t after) {
  ArmedAtOpen() = ArmedFailure{pathEnd, writes, error, count, after};
}

// Reads and writes have separate countdowns, so both can be armed on one file. A count of 0
// disarms, and an unknown file number is ignored.
void FailFileCalls(int16_t fileNumber, bool writes, OSErr error, int32_t count, int32_t after) {
  ForkFile* f = Find(fileNumber);
  if (!f) return;
  (writes ? f->failingWrites : f->failingReads) = count;
  (writes ? f->passingWrites : f->passingReads) = after;
  (writes ? f->writeFailure : f->readFailure) = error;
}
