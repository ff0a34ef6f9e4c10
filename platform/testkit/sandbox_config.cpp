// Points the Windows folder and the registry store into a sandbox: the folder
// is "C:\Windows" of the sandbox's drive, so its Windows path is a real one.
#include <filesystem>

#include "platform/config/registry.h"
#include "platform/config/windows_folder.h"
#include "platform/testkit/sandbox.h"

void SandboxAttachConfig(const std::string& root) {
  std::filesystem::create_directories(root + "/C/Windows");
  SetWindowsFolder(root + "/C/Windows");
  ForgetRegistryStore();
}

void SandboxDetachConfig() {
  ForgetRegistryStore();
  SetWindowsFolder("");
}
