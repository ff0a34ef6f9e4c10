// CGI programs of the web folder's cgi-bin folder, fetched with curl: the
// CGI/1.1 variables and nothing of the server's environment, the body on
// standard input, redirections, unparsed headers, the 30-second limit with
// the program's whole group ended, and programs that may not run.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "tests/web/pages/dynamic_pages_fixture.h"
#include "web/pages/cgi_programs.h"

namespace {

const char kEnvScript[] =
    "print \"Content-Type: text/plain\\r\\n\\r\\n\";\n"
    "foreach my $k (sort keys %ENV) { print \"$k=$ENV{$k}\\n\"; }\n"
    "local $/; my $body = <STDIN>; $body = '' unless defined $body;\n"
    "print 'BODY=' . length($body) . \"\\n\";\n";

class CgiProgramsTest : public DynamicPagesTest {
 protected:
  void SetUp() override {
    DynamicPagesTest::SetUp();
    sandbox_.WriteFile("C/db/site/cgi-bin/env.pl", kEnvScript);
    sandbox_.WriteFile("C/db/site/cgi-bin/move.pl", "print \"Location: http://example.com/x\\r\\n\\r\\n\";\n");
    sandbox_.WriteFile("C/db/site/cgi-bin/plain.pl", "print \"no header at all\";\n");
    sandbox_.WriteFile("C/db/site/cgi-bin/nph-raw.pl", "print \"HTTP/1.0 299 Mine\\r\\nX-Nph: 1\\r\\n\\r\\nraw\";\n");
    sandbox_.WriteFile("C/db/site/cgi-bin/slow.pl",
                       "my $kid = fork(); if ($kid == 0) { sleep 100; exit 0; }\n"
                       "open(my $f, '>', 'slow.pid'); print $f \"$$ $kid\"; close $f;\n"
                       "print \"Content-Type: text/plain\\r\\n\\r\\nstarted\\n\"; sleep 100;\n");
    sandbox_.WriteFile("C/db/site/cgi-bin/prog.exe", "#!/bin/sh\nprintf 'Status: 201 Made\\r\\n\\r\\nran %s' \"$1\"\n");
    chmod((web_ + "/cgi-bin/prog.exe").c_str(), 0755);
    sandbox_.WriteFile("C/db/site/cgi-bin/ext.dll", "MZ");
    sandbox_.WriteFile("C/db/site/root.pl", kEnvScript);
    sandbox_.WriteFile("C/db/outside.pl", kEnvScript);
    symlink("../../outside.pl", (web_ + "/cgi-bin/link.pl").c_str());
    setenv("QZ_SERVER_SECRET", "do-not-pass", 1);
    // The programs' half-minute limit runs on the virtual clock, a tick a
    // pass: 2 ms a pass gives a program started on a loaded machine about
    // 4 s of real time before it is cut off.
    passMicros = 2000;
    Start();
  }
  void TearDown() override {
    unsetenv("QZ_SERVER_SECRET");
    DynamicPagesTest::TearDown();
  }
};

TEST_F(CgiProgramsTest, TheProgramSeesTheCgiVariablesAndNothingOfTheServer) {
  const CurlReply reply = Curl("/cgi-bin/env.pl/a/b?x=1",
                               {"-H", "X-Forwarded-For: 1.2.3.4", "-H", "Proxy: http://evil:1", "-H",
                                "Host: h", "-u", "ann:pw", "--data", "a%3Db%2Cc=1"});
  ASSERT_EQ(reply.status, 200) << reply.head << reply.body;
  const std::string& b = reply.body;
  for (const std::string& line : std::vector<std::string>{"GATEWAY_INTERFACE=CGI/1.1\n", "PATH_INFO=/a/b\n", "QUERY_STRING=x=1\n", "REQUEST_METHOD=POST\n",
        "SCRIPT_NAME=env.pl\n", "SERVER_PROTOCOL=HTTP/1.0\n", "HTTP_X_FORWARDED_FOR=1.2.3.4\n", "SERVER_NAME=h\n",
        "REMOTE_ADDR=127.0.0.1\n", "AUTH_TYPE=Basic\n", "REMOTE_USER=ann\n", "FORMVAR_A_B_C=1\n",
        "CONTENT_LENGTH=11\n", "BODY=11\n", "PATH_TRANSLATED=" + web_ + "/a/b\n"}) {
    EXPECT_NE(b.find(line), std::string::npos) << line << "\n" << b;
  }
  for (const std::string& absent : std::vector<std::string>{"HTTP_PROXY", "HTTP_HOST", "QZ_SERVER_SECRET", "do-not-pass", "HOME="}) {
    EXPECT_EQ(b.find(absent), std::string::npos) << absent << "\n" << b;
  }
  const CurlReply plainGet = Curl("/cgi-bin/env.pl");
  EXPECT_NE(plainGet.body.find("PATH_INFO=\n"), std::string::npos) << plainGet.body;
  EXPECT_EQ(plainGet.body.find("PATH_TRANSLATED"), std::string::npos) << plainGet.body;
  EXPECT_NE(plainGet.body.find("AUTH_TYPE=\n"), std::string::npos) << plainGet.body;
}

TEST_F(CgiProgramsTest, AMegabyteBodyReachesTheProgram) {
  // A megabyte through the server and a program takes a while on a loaded machine.
  curlSeconds_ = 90;
  curlPasses_ = 1000000;
  const std::string file = sandbox_.Path("big.bin");
  std::ofstream(file) << std::string(1 << 20, 'x');
  const CurlReply reply = Curl("/cgi-bin/env.pl", {"--data-binary", "@" + file, "-H", "Content-Type: application/x"});
  ASSERT_EQ(reply.status, 200) << reply.head;
  EXPECT_NE(reply.body.find("BODY=1048576\n"), std::string::npos) << reply.body.substr(0, 2000);
}

TEST_F(CgiProgramsTest, OutputsBecomeRepliesAsTheProgramsSay) {
  struct Case {
    std::string url;
    int status;
    std::string head;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"/cgi-bin/move.pl", 302, "Location: http://example.com/x\r\n", ""},
      {"/cgi-bin/plain.pl", 502, "", ""},
      {"/cgi-bin/nph-raw.pl", 299, "X-Nph: 1\r\n", "raw"},
      {"/cgi-bin/prog.exe", 201, "", "ran " + web_ + "/cgi-bin/prog.exe"},
      {"/cgi-bin/ext.dll", 403, "", ""},
      {"/cgi-bin/root.pl", 404, "", ""},
      {"/cgi-bin/link.pl", 404, "", ""},
      {"/cgi-bin/missing.pl", 404, "", ""},
      {"/cgi-bin/env.pl/../x", 403, "", ""},
      {"/cgi-bin/env.pl//x", 403, "", ""},
      {"/cgi-bin/", 404, "", ""},
      {"/cgi-bin/..", 403, "", ""},
  };
  for (const Case& c : cases) {
    const CurlReply reply = Curl(c.url);
    EXPECT_EQ(reply.status, c.status) << c.url << "\n" << reply.head << reply.body;
    if (!c.head.empty()) {
      EXPECT_NE(reply.head.find(c.head), std::string::npos) << c.url << "\n" << reply.head;
    }
    if (!c.body.empty()) {
      EXPECT_NE(reply.body.find(c.body), std::string::npos) << c.url << "\n" << reply.body;
    }
    EXPECT_EQ(reply.body.find("GATEWAY_INTERFACE"), std::string::npos) << c.url;
  }
}

TEST_F(CgiProgramsTest, AProgramPastItsTimeGets504AndItsGroupIsEnded) {
  const CurlReply reply = Curl("/cgi-bin/slow.pl");
  EXPECT_EQ(reply.status, 504) << reply.head << reply.body;
  const std::string pids = Sandbox::ReadFile(web_ + "/cgi-bin/slow.pid");
  const pid_t program = pid_t(std::atoi(pids.c_str()));
  const pid_t kid = pid_t(std::atoi(pids.c_str() + pids.find(' ') + 1));
  ASSERT_GT(program, 0) << pids;
  ASSERT_GT(kid, 0) << pids;
  // The program was reaped; its child was killed (gone, or a zombie
  // waiting for whoever adopted it). A killed process ends when it next
  // runs, which on a busy machine may be after the reply.
  EXPECT_NE(kill(program, 0), 0);
  const int ending = int(syscall(SYS_pidfd_open, kid, 0));
  if (ending >= 0) {
    pollfd ended{ending, POLLIN, 0};
    EXPECT_EQ(poll(&ended, 1, 10000), 1) << "the killed child still runs";
    ::close(ending);
  }
  const std::string stat = Sandbox::ReadFile("/proc/" + std::to_string(kid) + "/stat");
  const size_t close = stat.rfind(')');
  EXPECT_TRUE(stat.empty() || (close != std::string::npos && stat[close + 2] == 'Z')) << stat;
}

}  // namespace
