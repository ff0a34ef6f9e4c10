// The test plug-in loaded by the host as the program loads its plug-ins:
// the host installed over the program's resources with the built-in
// commands through the command library, TestPack.so and its resource file
// copied into the plug-ins' folder given (a sandbox's "C/WinQZX"), every
// package loaded and initialised. Call through ASSERT_NO_FATAL_FAILURE;
// UnloadTestPack undoes it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "language/interpreter/executor.h"
#include "platform/mod/modules.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/package_tables.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "shell/start/application_main.h"

inline void LoadTestPack(const std::string& pluginFolder) {
  ApplicationResourceFile = HomeResourceFile(FetchResource(FourCC("QZSG"), 0));
  InstallPluginHost();
  InstallCommandDispatcher(nullptr);
  std::filesystem::create_directories(pluginFolder);
  std::filesystem::copy_file(QZ_TESTPACK_DIR "/TestPack.so", pluginFolder + "/TestPack.so");
  std::filesystem::copy_file(QZ_TESTPACK_DIR "/TestPack.RSR", pluginFolder + "/TestPack.RSR");
  ASSERT_TRUE(LoadAllPackages());
  PackCall(kPackInit, 0);
}

inline void UnloadTestPack() {
  PackCall(kPackTeardown, 0);
  UnloadAllPackages();
  RemovePluginHost();
}

// An export of the loaded test plug-in (package 15100) by name; null when
// it is not loaded or has no such export.
template <typename T>
T TestPackExport(const char* name) {
  for (int16_t n = 1; n <= PackageCount(); ++n) {
    const PackageRecord* p = PackageAt(n);
    if (p->packageId == 15100) return reinterpret_cast<T>(win::GetProcAddress(p->module, name));
  }
  return nullptr;
}
