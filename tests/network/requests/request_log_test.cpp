/*
 * Tests the request log through its own calls and then through the request loop, reading back the
 * files it leaves in a sandbox folder. The direct tests fix the virtual clock, so the opening line
 * and the time column can be compared as exact text. A log has to be created before it can be
 * opened, and it stays off until then. The tests close it before they read logged lines, since
 * lines written to a stdio stream may still sit in its buffer.
 */
#include "network/requests/request_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "login_fixture.h"
#include "network/requests/request_codes.h"
#include "network/requests/server_requests.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/sandbox.h"
#include "platform/base/endian.h"
#include "platform/time/clock.h"

namespace {

// A line break at the end of the text adds no empty line, so the sizes checked below are two
// opening lines plus one per request written.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Empty fields are kept, also the last one: after a closing tab, start equals the length of the
// line and substr gives an empty string. So a, tab, tab, b is three columns, and a request without
// a name still has nine.
std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> columns;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    columns.push_back(line.substr(start, tab - start));
  }
  columns.push_back(line.substr(start));
  return columns;
}

class RequestLogTest : public SandboxTest {
 protected:
  void SetUp() override {
    program_ = OpenProgramResources();
    ASSERT_GE(program_, 0);
    UseVirtualClock(true);
    SetVirtualUnixTime(1700000000);  // Tuesday, November 14, 2023 10:13:20 PM
    // Opening a log does not make its folder, as the test with the missing one shows, so a file is
    // put there first.
    sandbox_.WriteFile("C/Base/placeholder", "");
    ASSERT_TRUE(CreateRequestLog("C:\\Base"));
  }
  // The log goes before the clock and the resources it was set up with. Disposing must also bear
  // being called twice, as one test has already done it by now.
  void TearDown() override {
    DisposeRequestLog();
    UseVirtualClock(false);
    CloseResourceFile(program_);
  }
  std::string File(int n) const {
    return Sandbox::ReadFile(sandbox_.Path("C/Base/QZRequestsLog_" + std::to_string(n) + ".txt"));
  }
  int16_t program_ = -1;
};

TEST_F(RequestLogTest, StartsOffThenOpensWithItsTwoLinesAndWritesNineColumns) {
  RequestLogWrite(RQ_PING, 0, 7, 1);
  EXPECT_FALSE(RequestLogIsOn());
  EXPECT_EQ(File(0), "") << "nothing while the log is off";

  RequestLogOpen();
  ASSERT_TRUE(RequestLogIsOn());
  EXPECT_STREQ(RequestLogFileName(), "C:\\Base\\QZRequestsLog_0.txt");
  // The arguments are code, bytes in, bytes out and duration; they land in columns 4 to 7, counted
  // from 0, with the code written as 44.
  RequestLogWrite(RQ_LOGIN, 129, 22, 3);
  RequestLogWrite(27, 0, 6, 0);  // a code without a name
  CloseRequestLog();

  const std::vector<std::string> lines = Lines(File(0));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "1 nth log opened on Tuesday, November 14, 2023 10:13:20 PM");
  EXPECT_EQ(lines[1], "time\tpid\tuid\tcid\trequest\tbytes in\tbytes out\tduration\trequest name");
  const std::vector<std::string> login = Columns(lines[2]);
  ASSERT_EQ(login.size(), 9u);
  EXPECT_EQ(login[0], "11/14/23, 22:13:20");
  EXPECT_EQ(std::vector<std::string>(login.begin() + 4, login.end()),
            (std::vector<std::string>{"44", "129", "22", "3", "RQ_LOGIN"}));
  const std::vector<std::string> unnamed = Columns(lines[3]);
  ASSERT_EQ(unnamed.size(), 9u);
  EXPECT_EQ(unnamed[8], "") << "a missing name leaves the last column empty";
}

// Switching the log on again, or a new run over an earlier run's files,
// never empties a log: it goes on in the next free number.
TEST_F(RequestLogTest, ReopeningStartsTheNextFreeNumberAndKeepsEveryEarlierLog) {
  sandbox_.WriteFile("C/Base/QZRequestsLog_0.txt", "an earlier run's log\n");
  RequestLogOpen();
  EXPECT_STREQ(requestLog->path, "C:\\Base\\QZRequestsLog_1.txt");
  RequestLogWrite(RQ_PING, 0, 7, 1);
  CloseRequestLog();
  RequestLogOpen();
  RequestLogOpen();  // already on: nothing happens
  CloseRequestLog();
  EXPECT_EQ(File(0), "an earlier run's log\n");
  EXPECT_EQ(Lines(File(1)).size(), 3u);
  const std::vector<std::string> second = Lines(File(2));
  ASSERT_EQ(second.size(), 2u);
  // The opening line counts from 1 and the file names from 0, so QZRequestsLog_2 is the 3 nth log.
  EXPECT_EQ(second[0].rfind("3 nth log opened on ", 0), 0u);
  struct stat st {};
  ASSERT_EQ(stat(sandbox_.Path("C/Base/QZRequestsLog_2.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "only the server's user reads who asked for what";
}

TEST_F(RequestLogTest, PastTenMebibytesTheNextLineStartsTheNextFile) {
  RequestLogOpen();
  RequestLogWrite(RQ_PING, 0, 7, 1);
  RotateRequestLog();
  EXPECT_EQ(requestLog->number, 0) << "small file: no rotation";
  // The file only grows at its end, so its position is its size.
  ASSERT_EQ(std::fseek(requestLog->file, kRequestLogLimit + 1, SEEK_SET), 0);
  // The position is now one past kRequestLogLimit without that many bytes having been written. The
  // size is checked before the line goes out, so this ping moves the log to file 1 and becomes its
  // third line.
  RequestLogWrite(RQ_PING, 0, 7, 2);
  EXPECT_EQ(requestLog->number, 1);
  EXPECT_STREQ(requestLog->path, "C:\\Base\\QZRequestsLog_1.txt");
  CloseRequestLog();
  const std::vector<std::string> lines = Lines(File(1));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("2 nth log opened on ", 0), 0u);
  EXPECT_EQ(Columns(lines[2])[7], "2") << "the line that rotated went into the new file";
}

TEST_F(RequestLogTest, AFolderThatCannotBeWrittenLeavesTheLogOff) {
  // Creating succeeds even though the folder is not there, and takes the place of the log from
  // SetUp. The failure shows at opening.
  ASSERT_TRUE(CreateRequestLog("C:\\Missing\\Folder"));
  RequestLogOpen();
  EXPECT_FALSE(RequestLogIsOn());
  RequestLogWrite(RQ_PING, 0, 7, 1);
  DisposeRequestLog();
  // After disposal there is no log behind these calls: opening and writing have to do nothing, and
  // the file name is null.
  RequestLogOpen();
  RequestLogWrite(RQ_PING, 0, 7, 1);
  EXPECT_EQ(RequestLogFileName(), nullptr);
}

// Through the request loop: one line per request, pushed bytes counted out,
// and nothing of a body (a password) in the file.
class RequestLogLoopTest : public LoginRequestsTest {
 protected:
  void SetUp() override {
    LoginRequestsTest::SetUp();
    program_ = OpenProgramResources();
    ASSERT_GE(program_, 0);
    RequestLoopHooks hooks = {};
    hooks.dispatch = RequestDispatch;
    // This hook is the link between the loop and the log; without it the file would hold just its
    // two opening lines.
    hooks.logRequest = RequestLogWrite;
    InstallRequestLoopHooks(&hooks);
    sandbox_.WriteFile("C/Base/placeholder", "");
    ASSERT_TRUE(CreateRequestLog("C:\\Base"));
    RequestLogOpen();
  }
  void TearDown() override {
    DisposeRequestLog();
    CloseResourceFile(program_);
    LoginRequestsTest::TearDown();
  }
  int16_t program_ = -1;
};

TEST_F(RequestLogLoopTest, OneLinePerRequestWithWhoAndHowMuch) {
  int16_t process = 0;
  const int32_t c = Client(77, &process);
  LogIn(c, LoginBody("ann", "hunter2"));
  Bytes on(2);
  StoreLE16(on.data(), uint16_t(kNotificationsOnValue));
  Exchange(c, RQ_NOTIFICATIONS_ON, on);
  const Bytes poll = Exchange(c, RQ_NOTIFICATIONS_POLL, {9});
  CloseRequestLog();

  const std::string text = Sandbox::ReadFile(sandbox_.Path("C/Base/QZRequestsLog_0.txt"));
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  const std::vector<std::string> lines = Lines(text);
  // Two opening lines, then login, notifications on and poll in the order sent, so indexes 2 and 4
  // are the login and the poll.
  ASSERT_EQ(lines.size(), 5u);
  const std::vector<std::string> login = Columns(lines[2]);
  ASSERT_EQ(login.size(), 9u);
  EXPECT_EQ(login[1], std::to_string(process));
  EXPECT_EQ(login[2], "77");
  EXPECT_EQ(login[3], std::to_string(c));
  EXPECT_EQ(login[5], "129");
  EXPECT_EQ(login[6], std::to_string(kReplyHeaderSize + kSessionTokenSize));
  const std::vector<std::string> last = Columns(lines[4]);
  EXPECT_EQ(last[4], "41");
  EXPECT_EQ(last[5], "1");
  // Exchange returns all that arrived, pushes and reply together, and bytes out has to equal that
  // total rather than the reply alone.
  EXPECT_EQ(last[6], std::to_string(poll.size())) << "the pushed batch counts";
  EXPECT_EQ(last[8], "RQ_NOTIFICATIONS_POLL");
}

}  // namespace
