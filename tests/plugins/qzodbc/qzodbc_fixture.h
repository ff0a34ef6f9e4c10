// QZODBC.so as the server loads it, over a real data source: unixODBC with
// the SQLite driver on a file in the sandbox, its data sources set up
// through ODBCSYSINI and ODBCINI. Methods call the plug-in's commands
// through the language; the sqlite3 program reads the same file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "tests/commands/dispatch/library_method_fixture.h"
#include "tests/plugins/host/loader/plugin_load.h"

class QZODBCTest : public LibraryMethodTest {
 protected:
  // The driver manager and the driver stay mapped for the whole run, so that
  // the leak checker can name the libraries whose own caches it finds at
  // exit (tests/plugins/qzodbc/lsan_odbc.supp).
  static void SetUpTestSuite() {
    LibraryMethodTest::SetUpTestSuite();
    for (const char* library : {"libodbc.so.2", "libodbcinst.so.2", "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"})
      (void)dlopen(library, RTLD_NOW | RTLD_NODELETE);
  }
  void SetUp() override {
    LibraryMethodTest::SetUp();
    database_ = sandbox_.Path("odbc/test.db");
    const std::string folder = sandbox_.Path("odbc");
    sandbox_.WriteFile("odbc/odbcinst.ini",
                       "[ODBC]\nTrace=Yes\nTraceFile=/tmp/odbc1/trace.log\n[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
    sandbox_.WriteFile("odbc/odbc.ini", "[qztest]\nDriver=SQLite3\nDatabase=" + database_ + "\n");
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(sandbox_.Path("C/WinQZX"), {BuiltPlugin("QZODBC")}));
  }
  void TearDown() override {
    UnloadPlugins();
    unsetenv("ODBCSYSINI");
    unsetenv("ODBCINI");
    LibraryMethodTest::TearDown();
  }

  // Runs the lines; fails the test on a run-time error.
  void Lines(const std::vector<std::string>& lines) {
    TaggedValue out = Run(ExecutorTest::Lines(lines));
    ClearValue(&out);
    ASSERT_EQ(LastRuntimeError, 0);
  }
  // sqlite3 on the data source's file: its output, rows as lines.
  std::string Sqlite(const std::string& sql) {
    const std::string command = "sqlite3 -batch " + database_ + " \"" + sql + "\" 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
      pclose(p);
    }
    return out;
  }
  static TaggedValue Var(const char* name) {
    TaggedValue v;
    P n(name);
    GetProcessVariable(n, &v);
    return v;
  }
  static std::string TextOf(const char* name) {
    TaggedValue v = Var(name);
    std::string s;
    if (v.tag == kTagText) {
      Handle h = ValueTextHandle(&v);
      if (h) s.assign(*h, ValueTextLength(&v));
    } else {
      s = Text(v);
    }
    ClearValue(&v);
    return s;
  }
  // The elements 1 to count of an array, each as text.
  static std::vector<std::string> Elements(const char* name) {
    TaggedValue v = Var(name);
    std::vector<std::string> out;
    Handle e = ValueArrayElements(&v);
    for (int32_t i = 1; e && i <= ValueArrayCount(&v); ++i) {
      switch (v.tag) {
        case kTagTextArray: {
          const char* at = *e + i * kTextElementSize;
          Handle h = TextElementHandle(at);
          out.emplace_back(h ? std::string(*h, TextElementLength(at)) : std::string());
          break;
        }
        case kTagLongintArray: {
          int32_t x;
          std::memcpy(&x, *e + i * 4, 4);
          out.push_back(std::to_string(x));
          break;
        }
        case kTagRealArray: {
          double x;
          std::memcpy(&x, *e + i * 8, 8);
          char text[64];
          std::snprintf(text, sizeof text, "%g", x);
          out.emplace_back(text);
          break;
        }
        case kTagFixedStringArray: {
          uint16_t size;
          std::memcpy(&size, *e, 2);
          const uint8_t* s = reinterpret_cast<const uint8_t*>(*e) + 2 + i * size;
          out.emplace_back(reinterpret_cast<const char*>(s + 1), s[0]);
          break;
        }
        case kTagBooleanArray: out.push_back(((*e)[i / 8] >> (i % 8)) & 1 ? "1" : "0"); break;
        default: ADD_FAILURE() << name << " tag " << int(v.tag); break;
      }
    }
    ClearValue(&v);
    return out;
  }
  static std::string Joined(const std::vector<std::string>& parts, const char* between = "|") {
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i) s += (i ? between : "") + parts[i];
    return s;
  }

  std::string database_;
};
