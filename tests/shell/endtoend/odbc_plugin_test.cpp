// QZODBC in the running QZServer: the program loads QZODBC.so from its
// plug-ins' folder, a web method connects to a SQLite data source through
// the system's unixODBC and runs a statement with bound variables; sqlite3
// and unixODBC's isql read the same rows.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/gfx/png_io.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class OdbcPluginTest : public ServedDatabaseTest {};

TEST_F(OdbcPluginTest, AWebMethodStoresBoundValuesAsWritten) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  QZ_REQUIRE_PROGRAM("/usr/bin/sqlite3", "sqlite3");
  QZ_REQUIRE_PROGRAM("/usr/bin/isql", "unixodbc");
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZODBC.so"));
  // The data source, on the system's SQLite driver, in the sandbox.
  const std::string file = sandbox_.Path("served.db");
  const std::string sources = sandbox_.WriteFile("odbc/odbc.ini", "[qzserved]\nDriver=SQLite3\nDatabase=" + file + "\n");
  serveEnvironment_.push_back({"ODBCINI", sources});
  // The ODBC libraries keep caches they never free, and they are unloaded by
  // the time the debug build checks for leaks at exit, so the checker cannot
  // tell theirs from others: it is off for this program. The plug-in's own
  // memory is checked in plugins_tests, where the libraries stay mapped.
  serveEnvironment_.push_back({"LSAN_OPTIONS", "detect_leaks=0"});
  const std::string structure = MakeDatabase("odbc.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/OdbcRows");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  EXPECT_EQ(reply.body, "2|2|Ann|7|O'Brien; DROP TABLE people; --|42\r\n") << program_.output();
  // The table's structure exported, then a query description: its first
  // row by the ORDER BY clause, and a row inserted through it.
  const WebReply queries = Fetch("/QZACTION/OdbcQueries");
  EXPECT_EQ(queries.status, 200) << queries.head << queries.body << program_.output();
  EXPECT_EQ(queries.body, "1|1|1|O'Brien; DROP TABLE people; --|42|1\r\n") << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());

  int status = -1;
  const std::string rows =
      testkit::RunProgram("sqlite3 -batch " + ShellWord(file) + " 'SELECT name, age FROM people ORDER BY age'", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rows, "Ann|7\nO'Brien; DROP TABLE people; --|42\nZoe|99\n");
  EXPECT_EQ(testkit::RunProgram("sqlite3 -batch " + ShellWord(file) + " '.schema Entries'", &status),
            "CREATE TABLE Entries(Number integer NULL);\nCREATE INDEX Entries_Number1 ON Entries (Number);\n");
  const std::string listed = testkit::RunProgram(
      "echo 'SELECT name, age FROM people ORDER BY age' | ODBCINI=" + ShellWord(sources) +
          " isql -b -d'|' qzserved 2>&1",
      &status);
  EXPECT_EQ(status, 0) << listed;
  EXPECT_NE(listed.find("Ann|7"), std::string::npos) << listed;
  EXPECT_NE(listed.find("O'Brien; DROP TABLE people; --|42"), std::string::npos) << listed;
}

TEST_F(OdbcPluginTest, TheLoginDialogTakesItsAnswerFromTheDisplay) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZODBC.so"));
  const std::string file = sandbox_.Path("served.db");
  const std::string sources = sandbox_.WriteFile("odbc/odbc.ini", "[qzserved]\nDriver=SQLite3\nDatabase=" + file + "\n");
  serveEnvironment_.push_back({"ODBCINI", sources});
  serveEnvironment_.push_back({"LSAN_OPTIONS", "detect_leaks=0"});
  ShowOnDisplay();
  const std::string structure = MakeDatabase("odbc.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  // Return typed on the display until the dialog has taken one (keys
  // typed before it is up go to the desktop), at most 100 times.
  std::atomic<bool> answered{false};
  std::thread typist([this, &answered] {
    for (int i = 0; i < 100 && !answered; ++i) {
      {
        std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
        input << "key RETURN\n";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  });
  const WebReply reply = Fetch("/QZACTION/OdbcLogin");
  answered = true;
  typist.join();
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  EXPECT_EQ(reply.body, "1|1\r\n") << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
  // The login is remembered beside the structure file.
  bool found = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox_.Path("")))
    if (entry.path().filename() == "QZODBC Preferences") found = true;
  EXPECT_TRUE(found);
}

// The dialog as the display shows it: in front of the server's own window,
// centred and a third of the free height down.
TEST_F(OdbcPluginTest, TheLoginDialogComesOutInFrontOnTheDisplay) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string file = sandbox_.Path("served.db");
  const std::string sources = sandbox_.WriteFile("odbc/odbc.ini", "[qzserved]\nDriver=SQLite3\nDatabase=" + file + "\n");
  serveEnvironment_.push_back({"ODBCINI", sources});
  serveEnvironment_.push_back({"LSAN_OPTIONS", "detect_leaks=0"});
  ShowOnDisplay();
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("odbc.qzdb", "-p " + ShellWord(PluginFolder()))));
  auto type = [this](const std::string& line) {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << line << "\n";
  };
  WebReply reply;
  std::thread client([this, &reply] { reply = Fetch("/QZACTION/OdbcLogin"); });
  // Shots until the dialog's default button shows (the top of its frame
  // on the desktop), at most 40.
  constexpr int32_t kDialogLeft = 456, kDialogTop = 282, kFrameH = 766, kFrameV = 478;
  gfx::Surface shot;
  bool shown = false;
  for (int i = 0; i < 40 && !shown; ++i) {
    const std::string name = "login" + std::to_string(i);
    type("shot " + name);
    const std::string path = sandbox_.Path("screen/" + name + ".png");
    for (int wait = 0; wait < 200 && !std::filesystem::exists(path); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shown = gfx::ReadPngFile(path.c_str(), &shot) == 0 && (shot.PixelAt(kFrameH, kFrameV) & 0xFFFFFF) == 0;
  }
  type("key ESCAPE");
  client.join();
  EXPECT_EQ(reply.body, "0|0\r\n") << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
  ASSERT_TRUE(shown) << program_.output();
  gfx::Surface dialog;
  ASSERT_EQ(dialog.Create(372, 240, 0), 0);
  for (int32_t v = 0; v < 240; ++v)
    for (int32_t h = 0; h < 372; ++h) dialog.SetPixelAt(h, v, shot.PixelAt(kDialogLeft + h, kDialogTop + v));
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  EXPECT_TRUE(testkit::MatchesGolden(dialog, QZ_ODBC_GOLDEN, QZ_ODBC_IMAGES, "login_dialog_on_display", options));
}

}  // namespace
