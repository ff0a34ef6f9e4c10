// qzrestore: a backup set back into files (README.md).
#include <cstdio>
#include <string>

#include "tools/qzrestore/backup_set_reader.h"

// The exit status is 2 for a wrong number of arguments, 1 for a failed restore, with its reason on
// stderr, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qzrestore FIRST-SEGMENT.QBK EMPTY-FOLDER\n");
    return 2;
  }
  std::string failure;
  if (!RestoreBackupSet(argv[1], argv[2], &failure)) {
    std::fprintf(stderr, "qzrestore: %s\n", failure.c_str());
    return 1;
  }
  return 0;
}
