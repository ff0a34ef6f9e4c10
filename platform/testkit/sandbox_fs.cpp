// Points the file module's drives into a sandbox: "C:" is the sandbox's
// folder "C", so tests see only their own files; folder ids, working
// directories and the side-file switch start afresh.
#include <filesystem>

#include "platform/fs/file_meta.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "platform/testkit/sandbox.h"

void SandboxAttachFs(const std::string& root) {
  std::filesystem::create_directories(root + "/C");
  ResetDrives();
  ResetFileSpecs();
  UseFileMetaSideFiles(false);
  // 'C' is a valid letter: the call's only error cannot arise.
  (void)SetDriveRoot('C', root + "/C");
}

void SandboxDetachFs() {
  ResetDrives();
  ResetFileSpecs();
  UseFileMetaSideFiles(false);
}
