#include "platform/net/local_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The folder follows XDG_RUNTIME_DIR only when it is an absolute path: a
// relative one would put the channel wherever the program was started.
TEST(LocalChannelTest, FolderComesFromTheRuntimeFolderOrTmp) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string keep = saved ? saved : "";
  const std::string tmp = "/tmp/qzserver-" + std::to_string(geteuid());
  struct Case {
    const char* value;
    std::string folder;
  } cases[] = {{"/run/user/7", "/run/user/7/qzserver"}, {"relative", tmp}, {"", tmp}, {nullptr, tmp}};
  for (const Case& c : cases) {
    if (c.value) setenv("XDG_RUNTIME_DIR", c.value, 1);
    else unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(LocalChannelFolder("qzserver"), c.folder) << (c.value ? c.value : "(unset)");
  }
  if (saved) setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
}

TEST(LocalChannelTest, PeerCredentialsNameTheUser) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  uint32_t uid = 12345;
  EXPECT_EQ(LocalPeerUid(pair[0], &uid), 0);
  EXPECT_EQ(uid, geteuid());
  EXPECT_TRUE(LocalPeerAllowed(uid));
  close(pair[0]);
  close(pair[1]);
  int32_t fd = 0;
  EXPECT_EQ(LocalConnect(std::string(200, 'x'), &fd), ENAMETOOLONG);
  EXPECT_EQ(fd, -1);
}

}  // namespace
