// Plug-ins loaded by the host as the program loads its plug-ins: the host
// installed over the program's resources with the built-in commands through
// the command library, each plug-in's library and resource file copied into
// the plug-ins' folder given (a sandbox's "C/WinQZX"), every package loaded
// and initialised. A plug-in is named by its path without the extension:
// BuiltPlugin("QZBackup") for one the build put in the program's plug-ins'
// folder, QZ_TESTPACK_DIR "/TestPack" for the test plug-in. Call through
// ASSERT_NO_FATAL_FAILURE; UnloadPlugins undoes it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "language/interpreter/executor.h"
#include "platform/mod/modules.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/package_tables.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "shell/start/application_main.h"

// A plug-in the build put into the program's plug-ins' folder.
inline std::string BuiltPlugin(const std::string& name) { return std::string(QZ_BUILT_PLUGINS) + "/" + name; }

inline void LoadPlugins(const std::string& pluginFolder, const std::vector<std::string>& plugins) {
  ApplicationResourceFile = HomeResourceFile(FetchResource(FourCC("QZSG"), 0));
  InstallPluginHost();
  InstallCommandDispatcher(nullptr);
  std::filesystem::create_directories(pluginFolder);
  for (const std::string& plugin : plugins) {
    const std::string name = std::filesystem::path(plugin).filename().string();
    std::filesystem::copy_file(plugin + ".so", pluginFolder + "/" + name + ".so");
    std::filesystem::copy_file(plugin + ".RSR", pluginFolder + "/" + name + ".RSR");
  }
  ASSERT_TRUE(LoadAllPackages());
  PackCall(kPackInit, 0);
}

inline void UnloadPlugins() {
  PackCall(kPackTeardown, 0);
  UnloadAllPackages();
  RemovePluginHost();
}

// The loaded package of that number; null when it is not loaded.
inline const PackageRecord* LoadedPackage(int16_t packageId) {
  for (int16_t n = 1; n <= PackageCount(); ++n) {
    const PackageRecord* p = PackageAt(n);
    if (p->packageId == packageId) return p;
  }
  return nullptr;
}

// An export of a loaded plug-in by name; null when the package is not
// loaded or has no such export.
template <typename T>
T PluginExport(int16_t packageId, const char* name) {
  const PackageRecord* p = LoadedPackage(packageId);
  return p ? reinterpret_cast<T>(win::GetProcAddress(p->module, name)) : nullptr;
}
