// A web server over a structure file with project methods, a web folder with
// pages, and curl as the browser: pages with QZ tags, method URLs, web
// commands and CGI programs are checked as a real client sees them.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "commands/dispatch/command_table.h"
#include "engine/engine.h"
#include "foundation/memory/mem_wrappers.h"
#include "language/parser/formula_parse.h"
#include "language/parser/method_names.h"
#include "language/tokens/method_store.h"
#include "language/tokens/symbols.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "shell/processes/foundation_services.h"
#include "tests/web/server/web_server_fixture.h"
#include "web/pages/dynamic_pages.h"
#include "web/server/url_dispatch.h"
#include "web/server/web_settings.h"

extern char** environ;

// One method as UseMethods stores it: lines hold the source without line ends, and attributes and
// group go into the list entry as they stand. The name must fit in 31 bytes, because the entry
// keeps the id from byte 32 on.
struct TestMethod {
  std::string name;
  std::vector<std::string> lines;
  uint8_t attributes = 0;
  int16_t group = 0;
};

// Gives back the spelling that the method table holds, as a Pascal string, so the copy takes the
// length byte plus the characters. A number of 0 or less counts as not found, and spelled is then
// left untouched.
inline bool ProjectMethodName(ConstStringPtr name, Str255 spelled) {
  MethodEntry entry;
  const int16_t n = FindMethodByName(ProjectMethods, ProjectMethodCount, name, 1);
  if (n <= 0 || !GetMethodEntry(ProjectMethods, n, &entry)) return false;
  std::memcpy(spelled, entry.name, size_t(entry.name[0]) + 1);
  return true;
}

// The order is SetUp, then UseMethods if the pages need methods, then the page files, then Start.
// The web settings are process-wide variables, so SetUp gives them their values anew for each
// test.
class DynamicPagesTest : public WebServerTest {
 protected:
  void SetUp() override {
    WebServerTest::SetUp();
    // Pages run methods and CGI programs: curl gets more time.
    curlSeconds_ = 20;
    curlPasses_ = 100000;
    program_ = OpenProgramResources();
    ASSERT_GE(program_, 0);
    ASSERT_EQ(LoadLanguageSymbols(), 0);
    InstallShellProcessServices();
    InstallCommandLibrary();
    InstallMethodNameLookup(ProjectMethodName);
    InstallDynamicPages();
    dbFolder_ = sandbox_.Path("C/db");
    web_ = dbFolder_ + "/site";
    sandbox_.WriteFile("C/db/site/index.html", "<HTML>home</HTML>");
    std::string windows;
    ASSERT_EQ(WindowsFromNativePath(dbFolder_ + "/Base.qzs", &windows), 0);
    FileSpec spec;
    (void)SpecFromNativePath(windows.c_str(), &spec);  // -43: not made yet, but the FileSpec names it
    ASSERT_EQ(CreateStructureFile(&spec), 0);
    StructureFileSpec = spec;
    WebServerHooks hooks = {};
    hooks.webPort = TestWebPort;
    hooks.loadSettings = [] {
      // A Pascal string: the length 4 and four letters, five bytes without a closing zero. The
      // name has to match the last part of web_, where the tests write their pages.
      std::memcpy(WebPath, "\x04site", 5);
    };
    InstallWebServerHooks(&hooks);
    WebCache = 1 << 20;
    WebLog = 0;
    WebDvPass = 0;
    WebVars = 1;
  }
  void TearDown() override {
    WebServerTest::TearDown();
    ResetWebUrlHandlers();
    // The project methods are dropped before the handle that their list was made from is freed.
    ForgetProjectMethods();
    if (methodList_) FreeHandle(methodList_);
    (void)CloseStructureFile();  // tear-down, after the checks
    StructureFileSpec = {};
    WebCache = 0;
    WebPath[0] = 0;
    WebDvPass = 0;
    ForgetWebFolderPath();
    InstallMethodNameLookup(nullptr);
    // gtest runs TearDown even when an ASSERT ended SetUp early, so the resource file may not have
    // been opened at all.
    if (program_ >= 0) CloseResourceFile(program_);
  }

  // Stores the methods in the structure and makes them the project methods.
  void UseMethods(const std::vector<TestMethod>& methods) {
    // An ASSERT that fails in here leaves only this function; the caller goes on with its next
    // statement.
    std::string list;
    for (const TestMethod& m : methods) {
      std::string text;
      for (const std::string& line : m.lines) text += line + "\r";
      Handle blocks = nullptr;
      std::vector<LineProblem> problems;
      ASSERT_EQ(ParseMethodText(nullptr, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()),
                                &blocks, &problems),
                0);
      ASSERT_TRUE(problems.empty()) << m.name << " line " << (problems.empty() ? 0 : problems[0].line);
      int16_t id = 0;
      ASSERT_EQ(SaveFormCCQZ(StructureFileRefNum, &id, blocks, int16_t(StatementCount(blocks)), nullptr), 0);
      DisposeStatementBlocks(blocks);
      // The entry starts as zeros, so a short name is padded. Byte 0 is the name's length, the
      // name starts at 1, the id is at 32, the group at 38 and the attributes at 40. "Page" gives
      // a 4, four letters and 27 zeros before the id.
      std::string entry(kMethodEntrySize, '\0');
      entry[0] = char(m.name.size());
      std::memcpy(&entry[1], m.name.data(), m.name.size());
      std::memcpy(&entry[32], &id, 2);
      std::memcpy(&entry[38], &m.group, 2);
      entry[40] = char(m.attributes);
      list += entry;
    }
    methodList_ = AllocHandle(int32_t(list.size()));
    std::memcpy(*methodList_, list.data(), list.size());
    ASSERT_EQ(UseProjectMethodList(methodList_), 0);
  }

  int16_t program_ = -1;
  Handle methodList_ = nullptr;
  std::string dbFolder_;
  std::string web_;
};
