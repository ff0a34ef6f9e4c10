/*
 * Stores small values about a file outside its data: as extended attributes, or in side files in
 * the same folder where the file system has no such attributes. Read and Write make that choice
 * for one item, and the typed calls built on them pack and unpack the bytes. Side files do not
 * follow their file by themselves, so a rename, copy or delete needs MoveFileMeta, CopyFileMeta or
 * RemoveFileMeta beside it.
 */
#include "platform/fs/file_meta.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/private_modes.h"

namespace {

// Write refuses more than this. In Read a longer attribute makes getxattr fail, and a longer side
// file is cut.
constexpr size_t kMaxMetaBytes = 4096;
constexpr const char* kSidePrefix = ".qzmeta.";

struct Item {
  const char* attribute;
  const char* sideKey;
};
const Item kAfpInfo = {"user.qz.afpinfo", "afpinfo"};
const Item kHidden = {"user.qz.hidden", "hidden"};
// A creation time set on purpose (a file time, 8 bytes little-endian): this
// machine's file systems keep no creation time that can be set.
const Item kCreated = {"user.qz.created", "created"};
// Moving, copying and removing loop over this list, so an item left out of it would not follow its
// file into a copy.
const Item kItems[] = {kAfpInfo, kHidden, kCreated};

bool g_sideFilesOnly = false;

// The hidden flag of "/a/Base.QZB" goes to "/a/.qzmeta.hidden.Base.QZB"; a bare name gets the
// folder ".".
std::string SidePath(const std::string& path, const Item& item) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "/" + kSidePrefix + item.sideKey + "." + name;
}

bool MetaExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool ReadSide(const std::string& side, std::vector<uint8_t>* bytes) {
  bytes->clear();
  int fd = open(side.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes->resize(kMaxMetaBytes);
  ssize_t n = read(fd, bytes->data(), kMaxMetaBytes);
  close(fd);
  bytes->resize(n < 0 ? 0 : size_t(n));
  if (n < 0) return false;
  return true;
}

bool WriteSide(const std::string& side, const std::vector<uint8_t>& bytes) {
  int fd = open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) return false;
  bool ok = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  // close runs even after a failed write, and its result counts because a write error may be
  // reported only then.
  return close(fd) == 0 && ok;
}

bool Read(const std::string& path, const Item& item, std::vector<uint8_t>* bytes) {
  if (!g_sideFilesOnly) {
    bytes->resize(kMaxMetaBytes);
    ssize_t n = getxattr(path.c_str(), item.attribute, bytes->data(), kMaxMetaBytes);
    if (n >= 0) {
      bytes->resize(size_t(n));
      return true;
    }
    bytes->clear();
    // ENODATA goes on to the side file too, as the value may have been written there while side
    // files were forced. Another error, such as a missing file, ends the search.
    if (errno != ENOTSUP && errno != ENODATA) return false;
  }
  return ReadSide(SidePath(path, item), bytes);
}

OSErr Write(const std::string& path, const Item& item, const std::vector<uint8_t>& bytes) {
  // Without this test the fallback would create a side file for a file that does not exist.
  if (!MetaExists(path)) return qzerr::kFileNotFound;
  if (bytes.size() > kMaxMetaBytes) return qzerr::kParam;
  if (!g_sideFilesOnly) {
    if (setxattr(path.c_str(), item.attribute, bytes.data(), bytes.size(), 0) == 0) return 0;
    if (errno != ENOTSUP) return qzerr::kIO;
  }
  return WriteSide(SidePath(path, item), bytes) ? OSErr(0) : qzerr::kIO;
}

// Clears both places whatever the mode: with only the attribute gone, Read would fall through to
// an old side file and bring the value back.
void Remove(const std::string& path, const Item& item) {
  removexattr(path.c_str(), item.attribute);
  unlink(SidePath(path, item).c_str());
}

}  // namespace

std::vector<uint8_t> NewAfpInfo(OSType type, OSType creator) {
  std::vector<uint8_t> r(kAfpInfoSize, 0);
  StoreLE32(&r[0], 0x00504641u);  // "AFP\0"
  StoreLE32(&r[4], 0x00010000u);
  StoreLE32(&r[12], 0x80000000u);  // backup time not set
  // Type and creator are big-endian, unlike the fields above, so 'TEXT' lies in bytes 16 to 19 in
  // reading order.
  StoreBE32(&r[16], type);
  StoreBE32(&r[20], creator);
  r[48] = 4;
  return r;
}

bool ReadAfpInfo(const std::string& posixPath, std::vector<uint8_t>* bytes) {
  return Read(posixPath, kAfpInfo, bytes);
}

OSErr WriteAfpInfo(const std::string& posixPath, const std::vector<uint8_t>& bytes) {
  return Write(posixPath, kAfpInfo, bytes);
}

void GetTypeAndCreator(const std::string& posixPath, OSType* type, OSType* creator) {
  std::vector<uint8_t> r;
  *type = *creator = 0;
  // The creator field ends at 24 (20 + 4); a shorter block or another tag leaves both answers 0.
  if (!ReadAfpInfo(posixPath, &r) || r.size() < 24 || LoadLE32(&r[0]) != 0x00504641u) return;
  *type = LoadBE32(&r[16]);
  *creator = LoadBE32(&r[20]);
}

// Changes eight bytes of an existing block and writes the rest back as it was; a block that cannot
// be read or recognized is replaced by a new one.
OSErr SetTypeAndCreator(const std::string& posixPath, OSType type, OSType creator) {
  std::vector<uint8_t> r;
  if (!ReadAfpInfo(posixPath, &r) || r.size() < 24 || LoadLE32(&r[0]) != 0x00504641u)
    return WriteAfpInfo(posixPath, NewAfpInfo(type, creator));
  StoreBE32(&r[16], type);
  StoreBE32(&r[20], creator);
  return WriteAfpInfo(posixPath, r);
}

bool GetHiddenFlag(const std::string& posixPath) {
  std::vector<uint8_t> b;
  return Read(posixPath, kHidden, &b) && !b.empty() && b[0] != 0;
}

// Off is stored as absence, not as a 0 byte. Remove reports nothing, so a missing file is tested
// for here to give the same error as Write.
OSErr SetHiddenFlag(const std::string& posixPath, bool hidden) {
  if (!hidden) {
    if (!MetaExists(posixPath)) return qzerr::kFileNotFound;
    Remove(posixPath, kHidden);
    return 0;
  }
  return Write(posixPath, kHidden, {1});
}

bool GetCreationFileTime(const std::string& posixPath, uint64_t* fileTime) {
  std::vector<uint8_t> b;
  if (!Read(posixPath, kCreated, &b) || b.size() != 8) return false;
  *fileTime = (uint64_t(LoadLE32(&b[4])) << 32) | LoadLE32(&b[0]);
  return true;
}

// Low half first: 0x0123456789ABCDEF is stored as EF CD AB 89 67 45 23 01.
OSErr SetCreationFileTime(const std::string& posixPath, uint64_t fileTime) {
  std::vector<uint8_t> b(8);
  StoreLE32(&b[0], uint32_t(fileTime));
  StoreLE32(&b[4], uint32_t(fileTime >> 32));
  return Write(posixPath, kCreated, b);
}

void MoveFileMeta(const std::string& from, const std::string& to) {
  // Extended attributes travel with a renamed file by themselves.
  for (const Item& item : kItems) rename(SidePath(from, item).c_str(), SidePath(to, item).c_str());
}

// The target must already exist and differ from the source: its items are removed first, so that a
// value the source lacks does not survive there.
void CopyFileMeta(const std::string& from, const std::string& to) {
  for (const Item& item : kItems) {
    std::vector<uint8_t> b;
    Remove(to, item);
    // The copy is the data; a type, creator or comment that cannot follow it
    // leaves the copy as a file of no type, which its reader accepts.
    if (Read(from, item, &b)) (void)Write(to, item, b);
  }
}

// Attributes vanish with the file, so only the side files need deleting.
void RemoveFileMeta(const std::string& posixPath) {
  for (const Item& item : kItems) unlink(SidePath(posixPath, item).c_str());
}

bool IsFileMetaName(const std::string& name) { return name.rfind(kSidePrefix, 0) == 0; }

void UseFileMetaSideFiles(bool always) { g_sideFilesOnly = always; }

bool GetBirthFileTime(const std::string& posixPath, uint64_t* fileTime) {
  struct statx sx {};
  // The call can succeed without a birth time; the mask tells whether one was filled in.
  if (statx(AT_FDCWD, posixPath.c_str(), 0, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME)) return false;
  // 100-ns units since 1601: the Unix epoch lies 11644473600 seconds later.
  constexpr int64_t kEpochOffset = 11644473600LL;
  // The start of 1970 gives 11644473600 seconds, so 116444736000000000 units; a time before 1601
  // comes out negative and is refused.
  const int64_t seconds = int64_t(sx.stx_btime.tv_sec) + kEpochOffset;
  if (seconds < 0) return false;
  *fileTime = uint64_t(seconds) * 10000000u + uint64_t(sx.stx_btime.tv_nsec / 100);
  return true;
}
