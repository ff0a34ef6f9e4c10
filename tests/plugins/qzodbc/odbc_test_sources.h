// The data source of the QZODBC tests: unixODBC with the SQLite driver on a
// file in one temporary folder, set up through ODBCSYSINI and ODBCINI.
//
// The driver manager reads its configuration (the trace switch and its file
// among it) once per process, when the first environment is made, and keeps
// it. So every suite that makes the plug-in or the driver manager start
// points it here first, whichever suite of the program runs first: one
// folder serves every test, removed when the program ends.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& OdbcTestFolder() {
  static const struct TestFolder {
    std::string path;
    TestFolder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "qzodbc.XXXXXX").string();
      if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TestFolder() {
      if (!path.empty()) std::filesystem::remove_all(path);
    }
  } folder;
  return folder.path;
}

// The data file of the source "qztest" and unixODBC's trace of every call.
inline std::string OdbcTestDatabase() { return OdbcTestFolder() + "/test.db"; }
inline std::string OdbcTestTrace() { return OdbcTestFolder() + "/trace.log"; }

// Writes the driver and source files, an empty data file and trace to come,
// and points the driver manager at them; false when the folder or a file
// cannot be made.
inline bool UseOdbcTestSources() {
  const std::string folder = OdbcTestFolder();
  if (folder.empty()) return false;
  std::error_code ignored;
  std::filesystem::remove(OdbcTestDatabase(), ignored);
  std::filesystem::remove(OdbcTestTrace(), ignored);
  const auto write = [](const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    const bool whole = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && whole;
  };
  if (!write(folder + "/odbcinst.ini", "[ODBC]\nTrace=Yes\nTraceFile=" + OdbcTestTrace() +
                                           "\n[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n") ||
      !write(folder + "/odbc.ini", "[qztest]\nDriver=SQLite3\nDatabase=" + OdbcTestDatabase() + "\n"))
    return false;
  setenv("ODBCSYSINI", folder.c_str(), 1);
  setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
  return true;
}

inline void LeaveOdbcTestSources() {
  unsetenv("ODBCSYSINI");
  unsetenv("ODBCINI");
}

// The sources for one test's scope.
struct OdbcTestSources {
  const bool ready = UseOdbcTestSources();
  OdbcTestSources() = default;
  OdbcTestSources(const OdbcTestSources&) = delete;
  OdbcTestSources& operator=(const OdbcTestSources&) = delete;
  ~OdbcTestSources() { LeaveOdbcTestSources(); }
};
