/*
 * Creates a uniquely named temporary folder and redirects process-wide state (clock, drives,
 * configuration) into it for the object's lifetime. The destructor undoes the attachments in
 * reverse order before it deletes the folder.
 */
#include "platform/testkit/sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/time/clock.h"

namespace fs = std::filesystem;

Sandbox::Sandbox() {
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qz-test-XXXXXX";
  char* made = mkdtemp(pattern.data());
  if (!made) {
    ADD_FAILURE() << "cannot make a sandbox folder";
    return;
  }
  // Set only once the folder exists: after a failed mkdtemp it stays empty, and the destructor
  // deletes nothing.
  root_ = made;
  UseVirtualClock(true);
  SandboxAttachFs(root_);
  SandboxAttachConfig(root_);
}

Sandbox::~Sandbox() {
  SandboxDetachConfig();
  SandboxDetachFs();
  UseVirtualClock(false);
  if (!root_.empty()) {
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
}

std::string Sandbox::Path(const std::string& relative) const { return root_ + "/" + relative; }

std::string Sandbox::WriteFile(const std::string& relative, const std::string& bytes) const {
  std::string p = Path(relative);
  fs::create_directories(fs::path(p).parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return p;
}

std::string Sandbox::ReadFile(const std::string& posixPath) {
  std::ifstream in(posixPath, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
