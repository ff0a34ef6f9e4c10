#include "platform/net/host_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/net/wsa_errors.h"

namespace {

uint32_t Net(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  uint8_t bytes[4] = {a, b, c, d};
  uint32_t v;
  std::memcpy(&v, bytes, 4);
  return v;
}

bool Holds(const ws::hostent* h, uint32_t address) {
  for (char** p = h->h_addr_list; *p; ++p) {
    uint32_t v;
    std::memcpy(&v, *p, 4);
    if (v == address) return true;
  }
  return false;
}

TEST(HostNames, DottedAddresses) {
  struct Case {
    const char* text;
    uint32_t address;
  } cases[] = {
      {"127.0.0.1", Net(127, 0, 0, 1)},
      {"192.168.10.200", Net(192, 168, 10, 200)},
      {"255.255.255.255", ws::kInaddrNone},
      {"1.2.3.256", ws::kInaddrNone},
      {"", ws::kInaddrNone},
      {"server", ws::kInaddrNone},
      {nullptr, ws::kInaddrNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ws::inet_addr(c.text), c.address) << (c.text ? c.text : "null");
}

TEST(HostNames, LookupsAnswerIPv4Entries) {
  ws::hostent* h = ws::gethostbyname("localhost");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->h_addrtype, ws::kAfInet);
  EXPECT_EQ(h->h_length, 4);
  EXPECT_TRUE(Holds(h, Net(127, 0, 0, 1)));

  h = ws::gethostbyname("10.1.2.3");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(Holds(h, Net(10, 1, 2, 3)));

  uint32_t loop = Net(127, 0, 0, 1);
  h = ws::gethostbyaddr(reinterpret_cast<const char*>(&loop), 4, ws::kAfInet);
  ASSERT_NE(h, nullptr);
  EXPECT_GT(std::strlen(h->h_name), 0u);
  EXPECT_EQ(ws::gethostbyaddr(reinterpret_cast<const char*>(&loop), 4, ws::kAfInet6), nullptr);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEAFNOSUPPORT);

  EXPECT_EQ(ws::gethostbyname("no-such-host.invalid"), nullptr);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAHOST_NOT_FOUND);
}

// What the interface-address list does: this machine's name, then its entry.
TEST(HostNames, OwnNameAndAddresses) {
  char name[80];
  ASSERT_EQ(ws::gethostname(name, sizeof name), 0);
  EXPECT_GT(std::strlen(name), 0u);
  ws::hostent* h = ws::gethostbyname(name);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(h->h_addr_list[0], nullptr);

  char tiny[1];
  EXPECT_EQ(ws::gethostname(tiny, sizeof tiny), -1);
  EXPECT_EQ(ws::WSAGetLastError(), ws::WSAEFAULT);
}

}  // namespace
