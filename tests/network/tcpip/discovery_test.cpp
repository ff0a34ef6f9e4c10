// Finding servers by broadcast, kept on the loopback address: a server
// context answers 96-byte requests of its kind, a client context lists the
// answers and finds a server by its published and computer names.
#include "network/tcpip/discovery.h"

#include <gtest/gtest.h>

#include <string>

#include "network/tcpclient/net_address_record.h"
#include "platform/config/shell_folders.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "tests/network/tcpip/tcp_test_support.h"

namespace {

// Must match the component's own kind byte for byte: a server ignores requests with another, and
// the listing test compares a client's request with it.
const char kKind[] = "QZ Server 6.5";

// Builds a request or answer from three 32-byte fields: computer name at 0, kind at 32, published
// name at 64. The unused bytes stay zero and end each text, so callers must keep a text to 31
// bytes; a longer one would run into the next field.
Bytes Datagram(const std::string& f1, const std::string& f2, const std::string& f3) {
  Bytes d(kDiscoverySize, 0);
  std::memcpy(&d[0], f1.data(), f1.size());
  std::memcpy(&d[32], f2.data(), f2.size());
  std::memcpy(&d[64], f3.data(), f3.size());
  return d;
}

Bytes Cut(Bytes b, size_t size) {
  b.resize(size);
  return b;
}

// The computer name as an answer carries it.
std::string AnsweredComputerName() {
  char name[256] = {};
  uint32_t size = sizeof name;
  win::GetComputerNameA(name, &size);
  std::string text(name);
  // 31 bytes leave room for the ending zero in a 32-byte field.
  if (text.size() > 31) text.resize(31);
  // A tab parts the published name from the computer name in a search text, so neither name may
  // hold one in an answer.
  for (char& ch : text)
    if (ch == '\t') ch = '_';
  // Answers travel in the Mac character set. The map works in place, byte for byte, so the length
  // found above still holds.
  DiscoveryWindowsToMac(reinterpret_cast<uint8_t*>(text.data()), int32_t(text.size()));
  return text;
}

// A plain UDP peer on the loopback address.
class UdpPeer {
 public:
  // The port is left at 0 for the kernel to choose; Port() asks for it afterwards. A test passes
  // another address to stand for a second machine.
  explicit UdpPeer(uint32_t address = LoopbackAddress()) {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  uint16_t Port() const {
    sockaddr_in a = {};
    socklen_t n = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
  }
  // One datagram that came, and its sender's port (0 when none came).
  uint16_t ReceiveFrom(Bytes* d) const {
    // Waits up to 2000 rounds of a millisecond, about two seconds, without blocking in the call
    // itself.
    for (int i = 0; i < 2000; ++i) {
      uint8_t buffer[1024];
      sockaddr_in from = {};
      socklen_t n = sizeof from;
      const ssize_t got = recvfrom(fd_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &n);
      // An empty datagram gives 0 and counts as received; -1 means that nothing is there yet.
      if (got >= 0) {
        d->assign(buffer, buffer + got);
        return ntohs(from.sin_port);
      }
      usleep(1000);
    }
    return 0;
  }
  ~UdpPeer() { close(fd_); }
  // Goes out from the same socket that receives, so an answer to the sender's port comes back to
  // this peer.
  void SendTo(uint16_t port, const Bytes& d) const {
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = LoopbackAddress();
    sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  // The datagrams that came within the pumping: up to half a second for
  // the first (a loaded machine is slow to deliver), then 20 more pumps for
  // any that follow it.
  std::vector<Bytes> Take(const std::function<void()>& pump) const {
    std::vector<Bytes> out;
    // Silence takes all 500 rounds, so each case that expects no answer costs at least half a
    // second.
    for (int i = 0, after = 0; i < 500 && after < 20; ++i) {
      pump();
      usleep(1000);
      uint8_t buffer[1024];
      ssize_t n;
      while ((n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) >= 0) out.emplace_back(buffer, buffer + n);
      if (!out.empty()) ++after;
    }
    return out;
  }

 private:
  int fd_ = -1;
};

// Holds one server context and a bare peer to question it. port_ is 0 until a test publishes the
// server, and Ask needs it set before. client_ stays 0 in tests that make no client, and TearDown
// skips it then.
class DiscoveryTest : public SandboxTest {
 protected:
  void SetUp() override {
    // The socket layer uses the loopback address in place of any address, and the INI entry sends
    // broadcasts there too, so the tests stay on this machine. Both are in place before the first
    // context is made.
    SetSocketLayerAnyAddress(LoopbackAddress());
    sandbox_.WriteFile("C/Windows/QZ.INI", "[QZServer]\nBroadcastAddress=127.0.0.1\n");
    server_ = InitContext();
  }
  void TearDown() override {
    // The hook and the clock are shared by the whole program and would reach into the next test.
    // The hook goes first because the one installed below polls the server that is closed here.
    InstallDiscoveryGiveWay(nullptr);
    if (client_) Call(client_, c_DeInit);
    Call(server_, c_DeInit);
    SetSocketLayerAnyAddress(0);
    if (VirtualClockOn()) UseVirtualClock(false);
  }
  // Sends from peer_ and returns whatever reaches it while the server is polled, including answers
  // to requests sent earlier and not yet taken.
  std::vector<Bytes> Ask(const Bytes& request) {
    peer_.SendTo(port_, request);
    return peer_.Take([this] { Poll(server_); });
  }
  int32_t server_ = 0;
  int32_t client_ = 0;
  uint16_t port_ = 0;
  UdpPeer peer_;
};

TEST_F(DiscoveryTest, AServerAnswersRequestsOfItsKindAndForItsNameOnly) {
  // Names given to the component start with a length byte: \x04 stands before the four letters.
  port_ = Publish(server_, "\x04Test");
  ASSERT_NE(port_, 0);
  // Listing and finding get the same answer. An empty name field asks for any server of the kind,
  // a filled one for that name alone, and a tab in the first field changes nothing in the reply.
  const Bytes answer = Datagram(AnsweredComputerName(), kKind, "Test");
  const struct {
    const char* what;
    Bytes request;
    bool answered;
  } cases[] = {
      {"a listing of the kind", Datagram("", kKind, ""), true},
      {"a finding of the name", Datagram("\t", kKind, "Test"), true},
      {"another published name", Datagram("", kKind, "Other"), false},
      {"another kind", Datagram("", "QZ Server 6.6", ""), false},
      {"95 bytes", Cut(Datagram("", kKind, ""), 95), false},
  };
  for (const auto& c : cases) {
    const std::vector<Bytes> got = Ask(c.request);
    if (c.answered) {
      ASSERT_EQ(got.size(), 1u) << c.what;
      EXPECT_EQ(got[0], answer) << c.what;
    } else {
      EXPECT_TRUE(got.empty()) << c.what;
    }
  }
  // The size must match exactly: one spare zero spoils a request whose first 96 bytes are a good
  // listing.
  Bytes longer = Datagram("", kKind, "");
  longer.push_back(0);
  EXPECT_TRUE(Ask(longer).empty()) << "97 bytes";
}

TEST_F(DiscoveryTest, TabsBecomeUnderscoresOutsidersAreRefusedAndTheRejectFlagSendsNothing) {
  port_ = Publish(server_, "\x05Te\tst");
  std::vector<Bytes> got = Ask(Datagram("", kKind, ""));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&got[0][64])), "Te_st");

  TcpContextOf(server_)->ranges.push_back({0x0A000000u, 0x0A0000FFu});  // 10.0.0.0 to 10.0.0.255
  got = Ask(Datagram("", kKind, ""));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], Datagram(AnsweredComputerName(), kKind, kDiscoveryRefusal));

  // The range still holds, so the peer is still an outsider; with the option at 1 it gets silence
  // in place of the refusal.
  Call(server_, c_ToggleReject, [](NetComponentBlock& b) { b.optionValue = 1; });
  EXPECT_TRUE(Ask(Datagram("", kKind, "")).empty());
}

TEST_F(DiscoveryTest, DatagramsOfEverySizeWithUnterminatedFieldsAreIgnoredAndTheServerGoesOn) {
  port_ = Publish(server_, "\x04Test");
  // Size 96 is among them and passes the size check, but its kind does not match and none of its
  // fields has an ending zero. The server is not polled before all are sent, so it must work
  // through them to reach the good request.
  for (size_t size = 0; size <= 200; ++size) peer_.SendTo(port_, Bytes(size, 'A'));
  Bytes unterminated = Datagram("", kKind, "");
  // The kind is whole here, but the name field is 32 letters with no ending zero, so this request
  // must be dropped.
  std::fill(unterminated.begin() + 64, unterminated.end(), 'B');
  peer_.SendTo(port_, unterminated);
  // Now the name field is whole again and the computer name is the one without an end. The single
  // answer shows that a request's first field does not matter here.
  std::fill(unterminated.begin(), unterminated.begin() + 32, 'C');
  std::fill(unterminated.begin() + 64, unterminated.end(), 0);
  const std::vector<Bytes> got = Ask(unterminated);
  ASSERT_EQ(got.size(), 1u) << "only the request whose kind and name fields are whole";
  EXPECT_EQ(got[0], Datagram(AnsweredComputerName(), kKind, "Test"));
}

TEST_F(DiscoveryTest, AClientListsTheAnswersWithTheirAddresses) {
  port_ = Publish(server_, "\x04Test");
  client_ = InitContext();
  // A client sends its requests to the port in this option, so it has to be the one the server was
  // given.
  Call(client_, c_SetOption, [this](NetComponentBlock& b) {
    b.optionCode = kOptionPort;
    b.optionValue = port_;
  });
  const NetComponentBlock opened = Call(client_, c_OpenBroadcast);
  ASSERT_EQ(opened.result, 0);
  // In the broadcast calls the address field carries the listing's handle, not a network address.
  // The handle is good until c_CloseBroadcast, after which using it answers -1.
  const intptr_t handle = opened.address;
  EXPECT_EQ(Call(client_, c_DoBroadcast, [&](NetComponentBlock& b) { b.address = handle; }).result, 0);
  NetComponentBlock read = {};
  ASSERT_TRUE(PumpUntil([this] { Poll(server_); },
                        [&] {
                          read = Call(client_, c_ReadBroadcast, [&](NetComponentBlock& b) { b.address = handle; });
                          return read.length > 0;
                        }));
  ASSERT_EQ(read.length, 1);
  // Each answer is three texts in a row, each behind its length byte: published name, computer
  // name, dotted address. The next text starts 1 + p[0] bytes on, which is 5 for "Test".
  const auto* p = static_cast<const uint8_t*>(read.buffer);
  std::vector<std::string> texts;
  for (int i = 0; i < 3; ++i) {
    texts.emplace_back(reinterpret_cast<const char*>(p + 1), p[0]);
    p += 1 + p[0];
  }
  // The client turns names back into the Windows set. The expected name makes the same trip both
  // ways, so that the cut to 31 bytes and the replaced tabs are in it too.
  std::string computer = AnsweredComputerName();
  DiscoveryMacToWindows(reinterpret_cast<uint8_t*>(computer.data()), int32_t(computer.size()));
  EXPECT_EQ(texts, (std::vector<std::string>{"Test", computer, "127.0.0.1"}));

  // The handle is still open, so this -1 belongs to the zones call itself.
  EXPECT_EQ(Call(client_, c_ReadBroadcastZones, [&](NetComponentBlock& b) { b.address = handle; }).result, -1);
  EXPECT_EQ(Call(client_, c_DoBroadcast, [](NetComponentBlock& b) { b.address = 12345; }).result, -1)
      << "a handle the component never made";
  EXPECT_EQ(Call(client_, c_CloseBroadcast, [&](NetComponentBlock& b) { b.address = handle; }).result, 0);
  EXPECT_EQ(Call(client_, c_DoBroadcast, [&](NetComponentBlock& b) { b.address = handle; }).result, -1);
}

TEST_F(DiscoveryTest, AListingHoldsEveryServerThatAnswersWithItsOwnAddress) {
  // The broadcast target stands in for the network: it learns the client's
  // port, and two servers on two addresses answer there.
  UdpPeer target, first, second(htonl(0x7F000002));  // 127.0.0.2
  client_ = InitContext();
  Call(client_, c_SetOption, [&](NetComponentBlock& b) {
    b.optionCode = kOptionPort;
    b.optionValue = target.Port();
  });
  const intptr_t handle = Call(client_, c_OpenBroadcast).address;
  ASSERT_EQ(Call(client_, c_DoBroadcast, [&](NetComponentBlock& b) { b.address = handle; }).result, 0);
  Bytes request;
  // The port the request came from is where the client waits for answers.
  const uint16_t clientPort = target.ReceiveFrom(&request);
  ASSERT_NE(clientPort, 0);
  EXPECT_EQ(request, Datagram("", kKind, ""));

  first.SendTo(clientPort, Datagram("Caf\x8E", kKind, "Alpha"));  // the Mac set's e acute
  first.SendTo(clientPort, Datagram("Other", "Another kind", "Gamma"));
  second.SendTo(clientPort, Datagram("Hall", kKind, "Beta"));
  std::vector<std::string> texts;
  int32_t answers = 0;
  // There is nothing to pump, as both answers are already sent. They may come in one read or in
  // several, so texts and count are gathered across reads; a read with no answers adds nothing.
  ASSERT_TRUE(PumpUntil([] {}, [&] {
    const NetComponentBlock read = Call(client_, c_ReadBroadcast, [&](NetComponentBlock& b) { b.address = handle; });
    const auto* p = static_cast<const uint8_t*>(read.buffer);
    for (int32_t i = 0; i < 3 * read.length; ++i, p += 1 + p[0])
      texts.emplace_back(reinterpret_cast<const char*>(p + 1), p[0]);
    answers += read.length;
    return answers >= 2;
  }));
  EXPECT_EQ(answers, 2) << "the answer of another kind is left out";
  EXPECT_EQ(texts, (std::vector<std::string>{"Alpha", "Caf\xE9", "127.0.0.1", "Beta", "Hall", "127.0.0.2"}));
  EXPECT_EQ(Call(client_, c_ReadBroadcast, [&](NetComponentBlock& b) { b.address = handle; }).length, 0)
      << "each read starts afresh";
}

// The hook below captures nothing, so the server to poll and the count of calls reach it through
// these variables. The test sets both before installing it.
int32_t serverForGiveWay = 0;
int32_t giveWays = 0;

TEST_F(DiscoveryTest, FindingByNameAndComputerGivesWayBetweenReadsAndFindsTheServer) {
  port_ = Publish(server_, "\x04Test");
  client_ = InitContext();
  Call(client_, c_SetOption, [this](NetComponentBlock& b) {
    b.optionCode = kOptionPort;
    b.optionValue = port_;
  });
  UseVirtualClock(true);
  serverForGiveWay = server_;
  giveWays = 0;
  // The search does not return until it has found a server or run out of time, so a server in the
  // same thread can answer only from inside this hook.
  InstallDiscoveryGiveWay([] {
    ++giveWays;
    Poll(serverForGiveWay);
    usleep(200);
    // Moves the clock by one tick, 1000000 / 60 = 16666 microseconds, so that a search of 120
    // ticks ends after about as many calls and not after two real seconds. The short real sleep
    // before it lets the loopback deliver.
    AdvanceClock(1000000 / 60);
  });
  std::string computer = AnsweredComputerName();
  DiscoveryMacToWindows(reinterpret_cast<uint8_t*>(computer.data()), int32_t(computer.size()));
  // Published name, tab, computer name: this search asks for one server on one computer.
  std::string name = "Test\t" + computer;
  Str255 text;
  text[0] = uint8_t(name.size());
  std::memcpy(text + 1, name.data(), name.size());
  NetComponentBlock found = Call(client_, c_FindAddr, [&](NetComponentBlock& b) { b.data = text; });
  ASSERT_EQ(found.result, 0);
  auto* record = reinterpret_cast<NetAddressRecord*>(found.address);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->address, LoopbackAddress());
  // The record keeps its port in network order.
  EXPECT_EQ(record->port, htons(port_));
  EXPECT_EQ(record->protocol, 6);
  EXPECT_GT(giveWays, 0);
  // The record came from the component and goes back to it through the same selector with this
  // option.
  Call(client_, c_FindAddr, [&](NetComponentBlock& b) {
    b.optionCode = kOptionForgetAddress;
    b.address = found.address;
  });

  // The published name alone: the first answer is the address, at once.
  const unsigned char published[] = "\x04Test";
  giveWays = 0;
  found = Call(client_, c_FindAddr, [&](NetComponentBlock& b) { b.data = const_cast<unsigned char*>(published); });
  ASSERT_NE(found.address, 0);
  EXPECT_EQ(reinterpret_cast<NetAddressRecord*>(found.address)->address, LoopbackAddress());
  EXPECT_LT(giveWays, int32_t(kFindServerTicks) / 2) << "no wait for a better answer that cannot come";
  Call(client_, c_FindAddr, [&](NetComponentBlock& b) {
    b.optionCode = kOptionForgetAddress;
    b.address = found.address;
  });

  // Nobody publishes this: no address once the 120 ticks have passed.
  const unsigned char missing[] = "\x09Missing\tX";
  giveWays = 0;
  found = Call(client_, c_FindAddr, [&](NetComponentBlock& b) { b.data = const_cast<unsigned char*>(missing); });
  EXPECT_EQ(found.result, kTcpErrNoAddress);
  EXPECT_EQ(found.address, 0);
  // One call is one tick, so a search that waited to its end shows at least 119 calls.
  EXPECT_GE(giveWays, int32_t(kFindServerTicks) - 1);
}

// Another program holding the UDP port leaves the server listening, and says
// that it cannot be found by broadcast.
TEST_F(DiscoveryTest, AServerWhoseUdpPortIsTakenSaysSoAndStillTakesConnections) {
  // A port number free for TCP (the listener needs it) whose UDP port is
  // then held: a number the kernel gave for UDP alone may be some other
  // program's TCP port at that moment.
  int holder = -1;
  uint16_t taken = 0;
  for (int attempt = 0; attempt < 20 && holder < 0; ++attempt) {
    // The kernel picks a free TCP port for the probe. The probe is closed again because the server
    // must listen on that number, and the same address is then tried for UDP. If the UDP port is
    // taken, the next round starts with a new number.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = LoopbackAddress();
    socklen_t size = sizeof a;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&a), &size), 0);
    close(probe);
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    if (bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      holder = udp;
      taken = ntohs(a.sin_port);
    } else {
      close(udp);
    }
  }
  ASSERT_GE(holder, 0);
  Call(server_, c_SetOption, [&](NetComponentBlock& b) {
    b.optionCode = kOptionPort;
    b.optionValue = taken;
  });
  testing::internal::CaptureStderr();
  NetComponentBlock p = Call(server_, c_Publish, [](NetComponentBlock& b) {
    b.name = reinterpret_cast<StringPtr>(const_cast<char*>("\x04Test"));
  });
  const std::string said = testing::internal::GetCapturedStderr();
  // The port is held until the publishing is over; released earlier, the server could have taken
  // it.
  close(holder);
  // Losing the UDP port does not fail the publishing: the result is 0 and the TCP listener has the
  // port asked for.
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(TcpListenerPort(server_), taken);
  EXPECT_NE(said.find("cannot be found by broadcast"), std::string::npos) << said;
}

TEST(DiscoveryCharacters, TheMapsConvertTheUpperHalfOnly) {
  const struct {
    uint8_t windows, mac;
  } pairs[] = {{0xE9, 0x8E}, {0xC4, 0x80}, {0xFC, 0x9F}, {0xDF, 0xA7}};
  // Each byte is converted in place and back again, so the two maps must undo each other for these
  // characters.
  for (const auto& p : pairs) {
    uint8_t b = p.windows;
    DiscoveryWindowsToMac(&b, 1);
    EXPECT_EQ(b, p.mac);
    DiscoveryMacToWindows(&b, 1);
    EXPECT_EQ(b, p.windows);
  }
  uint8_t ascii[] = "Plain 7-bit";
  DiscoveryWindowsToMac(ascii, 11);
  EXPECT_STREQ(reinterpret_cast<const char*>(ascii), "Plain 7-bit");
}

}  // namespace
