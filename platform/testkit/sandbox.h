// Test support: a private folder per test and a virtual clock.
//
// A Sandbox makes a fresh folder under the system's temporary folder, points
// the layer's notion of the world (drives, the Windows folder, the registry
// store) into it where those modules exist, turns the virtual clock on, and
// removes everything again when it goes away.
#pragma once

#include <gtest/gtest.h>

#include <string>

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // The sandbox's POSIX path, without a trailing slash.
  const std::string& Root() const { return root_; }
  // Root() + "/" + relative.
  std::string Path(const std::string& relative) const;
  // Writes a file (making its folders); answers its POSIX path.
  std::string WriteFile(const std::string& relative, const std::string& bytes) const;
  // Reads a whole file; empty when it does not exist.
  static std::string ReadFile(const std::string& posixPath);

 private:
  std::string root_;
};

// Per-module set-up of a sandbox: each points its module's world into the
// sandbox root and puts it back afterwards (sandbox_fs.cpp, sandbox_config.cpp).
void SandboxAttachFs(const std::string& root);
void SandboxDetachFs();
void SandboxAttachConfig(const std::string& root);
void SandboxDetachConfig();

// A test fixture with a sandbox.
class SandboxTest : public ::testing::Test {
 protected:
  Sandbox sandbox_;
};
