// Files and folders as both sides' workloads handle them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "peer.h"

namespace bench {

namespace {
std::string gLastFailure;
}  // namespace

void NoteFailure(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  gLastFailure = what;
}
const std::string& LastFailure() { return gLastFailure; }

int64_t FileBytes(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
}

void MakeEmptyFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder, error);
}

bool CopyFolder(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::remove_all(to, error);
  std::filesystem::copy(from, to, error);
  if (error) return false;
  // The copy's bytes reach the disk here, untimed: otherwise the first side
  // to sync a file at open pays for writing back the whole copy.
  for (const auto& entry : std::filesystem::directory_iterator(to, error)) {
    int fd = open(entry.path().c_str(), O_RDONLY);
    if (fd < 0 || fsync(fd) != 0) error = std::make_error_code(std::errc::io_error);
    if (fd >= 0) close(fd);
  }
  return !error;
}

void DropFromPageCache(const std::vector<std::string>& files) {
  for (const std::string& f : files) {
    int fd = open(f.c_str(), O_RDONLY);
    if (fd < 0) continue;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
}

}  // namespace bench
