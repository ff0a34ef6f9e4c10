/*
 * Reads files whole and replaces them through a temporary file and a rename. Both directions loop
 * over partial transfers and retry when a signal interrupts. The replacement must run in order:
 * write, flush, close, rename.
 */
#include "platform/config/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/fs/private_modes.h"

bool ReadWholeFile(const std::string& posixPath, std::string* bytes) {
  int fd = open(posixPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Cleared only after the open succeeds, so a missing file leaves the caller's string alone; a
  // later read error can leave part of the content in it.
  bytes->clear();
  char chunk[16384];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes->append(chunk, size_t(n));
  }
  close(fd);
  return true;
}

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

bool ReplaceFile(const std::string& posixPath, const std::string& bytes, bool makeFolder) {
  std::filesystem::path target(posixPath);
  if (makeFolder && target.has_parent_path()) {
    std::error_code ec;
    // The error is not examined here: if the folder is still missing, creating the temporary file
    // fails.
    std::filesystem::create_directories(target.parent_path(), ec);
  }
  std::string temp = posixPath + ".XXXXXX";
  // Overwrites the X's in temp with the name chosen, which the rename and unlink below rely on.
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // mkstemp makes the file private; keep the mode of the file it replaces.
  struct stat old;
  fchmod(fd, stat(posixPath.c_str(), &old) == 0 ? (old.st_mode & 07777) : kPrivateFileMode);
  // Flushing before the rename keeps the new name from pointing at data that has not reached the
  // disk.
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  // The close stands first so that the descriptor is released even when the write failed.
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), posixPath.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}
