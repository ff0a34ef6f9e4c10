// QZODBC.so as the server loads it, over a real data source: unixODBC with
// the SQLite driver on a file in the sandbox, its data sources set up
// through ODBCSYSINI and ODBCINI. Methods call the plug-in's commands
// through the language; the sqlite3 program reads the same file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "platform/ui/message_box.h"
#include "tests/commands/dispatch/library_method_fixture.h"
#include "tests/commands/records/record_method_fixture.h"
#include "tests/forms/method_lines.h"
#include "tests/plugins/host/loader/plugin_load.h"
#include "tests/plugins/qzodbc/odbc_test_sources.h"

// The data source and the plug-in over a fixture that runs methods (Base:
// the language with the command library, or that over the People data file).
template <typename Base>
class OdbcFixture : public Base {
 protected:
  // The driver manager and the driver stay mapped for the whole run, so that
  // the leak checker can name the libraries whose own caches it finds at
  // exit (tests/plugins/qzodbc/lsan_odbc.supp).
  static void SetUpTestSuite() {
    Base::SetUpTestSuite();

    for (const char* library : {"libodbc.so.2", "libodbcinst.so.2", "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"})
      (void)dlopen(library, RTLD_NOW | RTLD_NODELETE);
  }
  void SetUp() override {
    Base::SetUp();
    ASSERT_TRUE(UseOdbcTestSources());
    database_ = OdbcTestDatabase();
    // unixODBC's trace of every call, read by the tests that check what was
    // (or was not) asked of the driver.
    trace_ = OdbcTestTrace();
    // A test counts the alerts it shows, not those of the tests before it.
    win::ResetMessageBoxes();
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(this->sandbox_.Path("C/WinQZX"), {BuiltPlugin("QZODBC")}));
  }
  void TearDown() override {
    UnloadPlugins();
    LeaveOdbcTestSources();
    Base::TearDown();
  }

  // Runs the lines; fails the test on a run-time error.
  void Lines(const std::vector<std::string>& lines) { ASSERT_EQ(RunMethodLines(lines), 0); }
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
    Str255 n;
    n[0] = uint8_t(std::strlen(name));
    std::memcpy(n + 1, name, n[0]);
    GetProcessVariable(n, &v);
    return v;
  }
  static double Variable(const char* name) {
    TaggedValue v = Var(name);
    double x = ValueAsNumber(&v);
    if (v.tag == kTagBoolean) x = ValueBoolean(&v);
    ClearValue(&v);
    return x;
  }
  static std::string TextOf(const char* name) {
    TaggedValue v = Var(name);
    std::string s;
    if (v.tag == kTagText) {
      Handle h = ValueTextHandle(&v);
      if (h) s.assign(*h, ValueTextLength(&v));
    } else if (v.tag == kTagAlpha || v.tag == kTagFixedString) {
      s.assign(reinterpret_cast<const char*>(ValueString(&v) + 1), ValueString(&v)[0]);
    }
    ClearValue(&v);
    return s;
  }
  // The elements 1 to count of an array, each as text.
  static std::vector<std::string> Elements(const char* name) {
    TaggedValue v = Var(name);
    std::vector<std::string> out;
    Handle e = ValueArrayElements(&v);
    for (int32_t i = 1; e && *e && i <= ValueArrayCount(&v); ++i) {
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

  // A connection vC and a statement vS on the test's data source, then the lines.
  static std::vector<std::string> Connected(const std::vector<std::string>& more) {
    std::vector<std::string> lines = {"vC:=OdbcConnect(\"\";\"\";\"qztest\")", "vS:=OdbcAllocStatement(vC)"};
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  }
  // A process variable holding a text, picture or BLOB made here.
  static void SetBytes(const char* name, uint8_t tag, const std::string& bytes) {
    TaggedValue v{};
    v.tag = tag;
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    if (tag == kTagText) {
      SetValueTextLength(&v, uint16_t(bytes.size()));
      SetValueTextHandle(&v, h);
    } else {
      SetValueDataSize(&v, uint32_t(bytes.size()));
      SetValueDataHandle(&v, h);
    }
    Str255 n;
    n[0] = uint8_t(std::strlen(name));
    std::memcpy(n + 1, name, n[0]);
    SetProcessVariable(n, &v);
  }
  static std::string BytesOf(const char* name) {
    TaggedValue v = Var(name);
    std::string s;
    if (v.tag == kTagBlob || v.tag == kTagPicture) {
      if (Handle h = ValueDataHandle(&v)) s.assign(*h, ValueDataSize(&v));
    } else if (v.tag == kTagText) {
      if (Handle h = ValueTextHandle(&v)) s.assign(*h, ValueTextLength(&v));
    }
    ClearValue(&v);
    return s;
  }
  static int32_t Occurrences(const std::string& text, const std::string& word) {
    int32_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  }
  std::string Trace() const { return Sandbox::ReadFile(trace_); }

  std::string database_;
  std::string trace_;
};

class QZODBCTest : public OdbcFixture<LibraryMethodTest> {};
class QZODBCRecordsTest : public OdbcFixture<RecordMethodTest> {};
