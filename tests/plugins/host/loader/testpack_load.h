// The test plug-in (package 15100) loaded by the host as the program loads
// its plug-ins (plugin_load.h): TestPack.so and its resource file copied into
// the plug-ins' folder given. Call through ASSERT_NO_FATAL_FAILURE;
// UnloadTestPack undoes it.
#pragma once

#include <string>

#include "tests/plugins/host/loader/plugin_load.h"

inline void LoadTestPack(const std::string& pluginFolder) {
  ASSERT_NO_FATAL_FAILURE(LoadPlugins(pluginFolder, {QZ_TESTPACK_DIR "/TestPack"}));
}

inline void UnloadTestPack() { UnloadPlugins(); }

// An export of the loaded test plug-in by name; null when it is not loaded
// or has no such export.
template <typename T>
T TestPackExport(const char* name) {
  return PluginExport<T>(15100, name);
}
