// Points the file module's drives into a sandbox: "C:" is the sandbox's
// folder "C", so tests see only their own files.
#include <filesystem>

#include "platform/fs/volumes.h"
#include "platform/testkit/sandbox.h"

void SandboxAttachFs(const std::string& root) {
  std::filesystem::create_directories(root + "/C");
  ResetDrives();
  SetDriveRoot('C', root + "/C");
}

void SandboxDetachFs() { ResetDrives(); }
