/*
 * Keeps one process-wide list of open files, matched by device and inode rather than by path, so
 * two names of the same file meet in one check. AddFileShare tests a new opener against the
 * entries and records it in the same call; the id it returns goes to RemoveFileShare at close.
 */
#include "platform/fs/file_shares.h"

#include <errno.h>

#include <vector>

#include "platform/base/errors.h"

namespace {

struct Share {
  int32_t id;
  dev_t device;
  ino_t inode;
  uint32_t access;
  uint32_t share;
};

std::vector<Share>& Shares() {
  static std::vector<Share> shares;
  return shares;
}

bool Same(const Share& s, const struct stat& st) {
  return s.device == st.st_dev && s.inode == st.st_ino;
}

}  // namespace

int32_t AddFileShare(const struct stat& st, uint32_t access, uint32_t share, bool* writeClash) {
  static int32_t nextId = 1;
  for (const Share& s : Shares()) {
    if (!Same(s, st)) continue;
    // Both directions must agree: the newcomer's access within what the earlier opener shares, and
    // the earlier access within what the newcomer shares. Earlier access 1, share 1 against a
    // newcomer's access 3, share 3 gives 3 & ~1 = 2, a clash, and writeClash becomes false because
    // the earlier opener only reads.
    if ((access & ~s.share) || (s.access & ~share)) {
      if (writeClash) *writeClash = (s.access & kShareWrite) != 0;
      return 0;
    }
  }
  if (nextId <= 0) nextId = 1;
  Shares().push_back({nextId, st.st_dev, st.st_ino, access, share});
  return nextId++;
}

void RemoveFileShare(int32_t id) {
  std::vector<Share>& shares = Shares();
  for (size_t i = 0; i < shares.size(); ++i)
    if (shares[i].id == id) {
      shares.erase(shares.begin() + std::ptrdiff_t(i));
      return;
    }
}

bool IsFileInUse(const struct stat& st) {
  for (const Share& s : Shares())
    if (Same(s, st)) return true;
  return false;
}

OSErr ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return qzerr::kFileNotFound;
    case ENOTDIR: return qzerr::kDirNotFound;
    case EACCES:
    case EPERM: return qzerr::kAccessDenied;
    case EROFS: return qzerr::kWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return qzerr::kDiskFull;
    case EMFILE:
    case ENFILE: return qzerr::kTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL: return qzerr::kBadName;
    case EEXIST: return qzerr::kDuplicateName;
    case ENOTEMPTY:
    case EBUSY:
    case EISDIR: return qzerr::kFileBusy;
    default: return qzerr::kIO;
  }
}
