// A sandbox whose extensions folder "C:\Ext" holds QZSLI, loaded for the test
// and unloaded after it.
#pragma once

#include <filesystem>

#include "network/ssl/ssl_service.h"
#include "platform/testkit/sandbox.h"

class SslTest : public SandboxTest {
 protected:
  void SetUp() override {
    CopyLibrary(QZ_QZSLI_PATH, "QZSLI.so");
    SslSetExtensionsFolder("C:\\Ext");
    ASSERT_TRUE(LoadSslLibrary());
    service_ = SslService();
    ASSERT_NE(service_, nullptr);
  }
  void TearDown() override {
    UnloadSslLibrary();
    ClearSslPaths();
  }
  void CopyLibrary(const char* from, const char* name) {
    std::filesystem::create_directories(sandbox_.Path("C/Ext"));
    std::filesystem::copy_file(from, sandbox_.Path("C/Ext/" + std::string(name)),
                               std::filesystem::copy_options::overwrite_existing);
  }

  SslServiceObject* service_ = nullptr;
};
