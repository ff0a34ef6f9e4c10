/*
 * Drives the TCP/IP component through its single entry point, filling a NetComponentBlock with a
 * selector and arguments and checking what comes back in the same block. The option tests write
 * tcp.opt in the sandbox before InitContext, because the component takes its stored settings at
 * that moment. The link tests publish a listener on the loopback address and connect a raw client,
 * whose waits keep polling the context so that the component gets to act. The last test leaves the
 * component aside and fills the socket table beneath it.
 */
#include "network/tcpip/tcp_component.h"

#include <gtest/gtest.h>

#include <string>

#include "network/tcpclient/net_address_record.h"
#include "platform/net/wsa_errors.h"
#include "platform/testkit/sandbox.h"
#include "tests/network/tcpip/tcp_test_support.h"

namespace {

// Builds one options record: a four-character tag, the data length as four big-endian bytes, then
// the data. Record("PORT", "\x4D\x65") gives 10 bytes: the tag, 00 00 00 02, 4D 65.
std::string Record(const char* tag, const std::string& data) {
  std::string r(tag, 4);
  uint8_t length[4];
  StoreBE32(length, uint32_t(data.size()));
  r.append(reinterpret_cast<const char*>(length), 4);
  return r + data;
}

// Names fill a fixed field of 32 bytes, padded with zeros.
std::string Name(const char* text) {
  std::string field(text);
  field.resize(32, '\0');
  return field;
}

std::string BE32(uint32_t v) {
  uint8_t b[4];
  StoreBE32(b, v);
  return std::string(reinterpret_cast<const char*>(b), 4);
}

// context_ is 0 while no context is open, and TearDown closes just the one it holds. A test that
// opens several must close the earlier ones itself.
class TcpComponentTest : public SandboxTest {
 protected:
  void SetUp() override { SetSocketLayerAnyAddress(LoopbackAddress()); }
  void TearDown() override {
    if (context_) Call(context_, c_DeInit);
    SetSocketLayerAnyAddress(0);
  }
  std::string OptionsPath() const { return sandbox_.Path("C/Windows/tcp.opt"); }
  void WriteOptions(const std::string& bytes) const { sandbox_.WriteFile("C/Windows/tcp.opt", bytes); }
  // Returns the option's value and, if asked, the result code. The result is preset before the
  // call, so what comes back shows how the component answered this code.
  int32_t Option(int32_t code, int32_t* result = nullptr) {
    NetComponentBlock b = Call(context_, c_GetOption, [&](NetComponentBlock& x) {
      x.optionCode = code;
      x.result = kOptionResultPreset;
    });
    if (result) *result = b.result;
    return int32_t(b.optionValue);
  }
  // For a name option the value is the address of a string with a leading length byte.
  int32_t SetOption(int32_t code, intptr_t value) {
    return Call(context_, c_SetOption, [&](NetComponentBlock& x) {
      x.optionCode = code;
      x.optionValue = value;
    }).result;
  }
  int32_t context_ = 0;
};

TEST_F(TcpComponentTest, InitAnswersTheComponentAndWritesAFreshOptionsFile) {
  NetComponentBlock b = {};
  b.selector = c_Init;
  b.magic = kHostMagic;
  // optionValue works both ways: the host's version goes in, and the protocol number comes back in
  // its low 16 bits.
  b.optionValue = intptr_t(kHostVersion);
  TcpComponentEntry(&b);
  context_ = b.context;
  ASSERT_EQ(b.result, 0);
  EXPECT_NE(b.context, 0);
  EXPECT_EQ(int16_t(b.optionValue), kProtocolTcpIp);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.name) + 1, b.name[0]), "TCP/IP v2003");
  // The whole file is compared, so the order of the records counts as well as their values. PORT
  // is big-endian: 0x4D65 = 77 * 256 + 101 = 19813.
  const std::string expected = Record("VERS", BE32(0x650)) + Record("WBRD", std::string(1, '\1')) +
                               Record("PORT", std::string("\x4D\x65", 2)) + Record("TIME", std::string(2, '\0')) +
                               Record("PUNM", Name("QZ Server 6.5")) + Record("SENM", Name("QZ Server 6.5")) +
                               Record("FINM", Name("QZ Server 6.5"));
  EXPECT_EQ(Sandbox::ReadFile(OptionsPath()), expected);
  EXPECT_EQ(Option(kOptionPort), 19813);
}

TEST_F(TcpComponentTest, StoredOptionsAreTakenAndAnotherVersionIsRewritten) {
  // 0x4E20 is port 20000, which differs from the default 19813 and so shows whether the file was
  // used.
  WriteOptions(Record("VERS", BE32(0x650)) + Record("PORT", std::string("\x4E\x20", 2)) +
               Record("WNCO", std::string(1, '\1')) + Record("TIME", std::string("\x00\x14", 2)));
  context_ = InitContext();
  EXPECT_EQ(Option(kOptionPort), 20000);
  // The file stores 0x0014 = 20, and the option answers 60.
  EXPECT_EQ(Option(kOptionTimeout), 60);
  int32_t r = 1;
  Option(kOptionEncrypt, &r);
  // The encrypt option is known because the file has a WNCO record. Without one the component
  // answers kTcpErrOption, as the second half shows.
  EXPECT_EQ(r, 0);
  // Closes the first context before context_ is overwritten, since TearDown would no longer reach
  // it.
  Call(context_, c_DeInit);

  WriteOptions(Record("VERS", BE32(0x600)) + Record("PORT", std::string("\x4E\x20", 2)) +
               Record("WNCO", std::string(1, '\1')));
  context_ = InitContext();
  // A file of another version loses its stored values altogether: the port is the default again
  // and the WNCO record no longer counts.
  EXPECT_EQ(Option(kOptionPort), 19813);
  Option(kOptionEncrypt, &r);
  EXPECT_EQ(r, kTcpErrOption);
  const std::string file = Sandbox::ReadFile(OptionsPath());
  EXPECT_EQ(file.substr(0, 12), Record("VERS", BE32(0x650)));
  // VERS takes 4 + 4 + 4 = 12 bytes, so PORT comes straight after it, without the WBRD record that
  // a fresh file has in between.
  EXPECT_EQ(file.substr(12, 10), Record("PORT", std::string("\x4D\x65", 2)));
}

TEST_F(TcpComponentTest, RecordRunningPastTheEndIsNotTrusted) {
  // PORT claims 4000 bytes that are not there.
  WriteOptions(Record("VERS", BE32(0x650)) + std::string("PORT\x00\x00\x0F\xA0\x4E\x20", 10));
  context_ = InitContext();
  // The length 0x0FA0 is 4000 but two bytes follow. The record must be dropped whole; taking those
  // two bytes would give port 20000.
  EXPECT_EQ(Option(kOptionPort), 19813);
}

TEST_F(TcpComponentTest, Options) {
  context_ = InitContext();
  EXPECT_EQ(SetOption(kOptionTimeout, 61), 0);
  // 61 comes back as 60, which fits a value kept in whole threes: 61 / 3 = 20, and 20 * 3 = 60. It
  // is the same 20 that stands for 60 in the stored file.
  EXPECT_EQ(Option(kOptionTimeout), 60);
  struct Case {
    int32_t code;
    int32_t getResult;
  } cases[] = {{kOptionWebAddress, kTcpErrOption}, {kOptionReconnect, kTcpErrOption},
               {kOptionEncrypt, kTcpErrOption},    {int32_t(FourCC("zzzz")), kTcpErrOption},
               {kOptionWebPort, 0},                {kOptionPort, 0}};
  for (const Case& c : cases) {
    int32_t r = 1;
    Option(c.code, &r);
    EXPECT_EQ(r, c.getResult) << std::hex << c.code;
  }
  EXPECT_EQ(Option(kOptionWebPort), 80);
  EXPECT_EQ(SetOption(int32_t(FourCC("zzzz")), 1), kTcpErrOption);
  EXPECT_EQ(SetOption(kOptionEncrypt, 0), kTcpErrOption);

  // Names are cut to 31 characters.
  const std::string longName = std::string(1, char(40)) + std::string(40, 'n');
  EXPECT_EQ(SetOption(kOptionPublishName, intptr_t(longName.data())), 0);
  Str255 out = {};
  Option(kOptionPublishName);
  // A name is copied into a buffer whose address goes in as optionValue, so the Option helper
  // cannot fetch it.
  Call(context_, c_GetOption, [&](NetComponentBlock& b) {
    b.optionCode = kOptionPublishName;
    b.optionValue = intptr_t(out);
  });
  EXPECT_EQ(out[0], 31);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out) + 1, 31), std::string(31, 'n'));
}

TEST_F(TcpComponentTest, FindAddressReadsAPortAfterACommaOrAColon) {
  context_ = InitContext();
  struct Case {
    const char* name;
    // The first byte is the length: 15 characters with a port, 9 without, where the default port
    // applies. The literals are split so that the digits after the escape are not read as part of
    // it.
    uint16_t port;
  } cases[] = {{"\x0F" "127.0.0.1:20000", 20000}, {"\x0F" "127.0.0.1,20000", 20000}, {"\x09" "127.0.0.1", 19813}};
  for (const Case& c : cases) {
    NetComponentBlock b = Call(context_, c_FindAddr, [&](NetComponentBlock& x) {
      x.data = const_cast<char*>(c.name);
    });
    ASSERT_EQ(b.result, 0) << c.name + 1;
    auto* record = reinterpret_cast<NetAddressRecord*>(b.address);
    ASSERT_NE(record, nullptr);
    // 2 is AF_INET and, further down, 6 is TCP. Both port fields are in network byte order.
    EXPECT_EQ(record->family, 2);
    EXPECT_EQ(record->port, htons(c.port));
    EXPECT_EQ(record->portAgain, htons(c.port));
    EXPECT_EQ(record->address, LoopbackAddress());
    EXPECT_EQ(record->protocol, 6);
    // The same selector with kOptionForgetAddress takes the record back and clears the address
    // field.
    NetComponentBlock d = Call(context_, c_FindAddr, [&](NetComponentBlock& x) {
      x.optionCode = kOptionForgetAddress;
      x.address = b.address;
    });
    EXPECT_EQ(d.address, 0);
  }
  // An empty name, a colon with no port after it and a port above 65535 must all be refused, not
  // replaced by the default port.
  for (const char* bad : {"\x00", "\x0A" "127.0.0.1:", "\x10" "127.0.0.1:999999"}) {
    EXPECT_EQ(Call(context_, c_FindAddr, [&](NetComponentBlock& x) { x.data = const_cast<char*>(bad); }).result,
              kTcpErrNoAddress);
  }
}

TEST_F(TcpComponentTest, AdmittedClientGetsTheIdentificationRecord) {
  context_ = InitContext();
  const uint16_t port = Publish(context_, "\x04Test");
  ASSERT_NE(port, 0);
  RawClient client(port);
  ASSERT_TRUE(client.Connected());
  NetComponentBlock seen = {};
  // The component sends when it is polled, so the wait has to poll. seen keeps the block that
  // reported the peer, because polling goes on until all 72 bytes are in.
  Bytes id = client.Receive(72, [&] {
    NetComponentBlock b = Poll(context_);
    if (b.address) seen = b;
  });
  // The record is its own length, 72, and the number 2, both as four big-endian bytes, then the
  // name's length and the name. The rest is zero.
  Bytes expected(72, 0);
  expected[3] = 72;
  expected[7] = 2;
  expected[8] = 4;
  std::memcpy(&expected[9], "Test", 4);
  EXPECT_EQ(id, expected);
  EXPECT_EQ(uint32_t(seen.address), LoopbackAddress());
  EXPECT_NE(seen.optionValue, 0);
}

TEST_F(TcpComponentTest, AddressRangesAdmitByAddressOrder) {
  const std::string loopbackNet = BE32(0x7F000000) + BE32(0x7F0000FF);
  // Under a mixed byte order 127.0.0.1 would fall inside 126.0.0.0-126.255.255.255.
  const std::string elsewhere = BE32(0x7E000000) + BE32(0x7EFFFFFF);
  struct Case {
    std::string ranges;
    bool admitted;
  } cases[] = {{loopbackNet, true}, {elsewhere, false}, {elsewhere + loopbackNet, true}};
  for (const Case& c : cases) {
    WriteOptions(Record("VERS", BE32(0x650)) + Record("ACPT", c.ranges));
    context_ = InitContext();
    const uint16_t port = Publish(context_);
    RawClient client(port);
    Bytes first = client.Receive(8, [&] { Poll(context_); });
    if (c.admitted) {
      EXPECT_EQ(first, (Bytes{0, 0, 0, 72, 0, 0, 0, 2}));
    } else {
      // A client outside the ranges gets eight zero bytes and then the close, whereas the reject
      // switch closes without sending anything.
      EXPECT_EQ(first, Bytes(8, 0));
      EXPECT_TRUE(client.WaitClosed([&] { Poll(context_); }));
    }
    Call(context_, c_DeInit);
    // The ranges are read at init, so the next case needs a new context. Zero keeps TearDown from
    // closing this one again.
    context_ = 0;
  }
}

TEST_F(TcpComponentTest, RejectSwitchClosesNewLinksAtOnce) {
  context_ = InitContext();
  const uint16_t port = Publish(context_);
  Call(context_, c_ToggleReject, [](NetComponentBlock& b) { b.optionValue = 1; });
  RawClient refused(port);
  EXPECT_TRUE(refused.WaitClosed([&] { Poll(context_); }));
  EXPECT_TRUE(refused.received.empty());
  // The switch works on a listener that is already open: the same port admits again without a new
  // Publish.
  Call(context_, c_ToggleReject, [](NetComponentBlock& b) { b.optionValue = 0; });
  RawClient admitted(port);
  EXPECT_EQ(admitted.Receive(4, [&] { Poll(context_); }), (Bytes{0, 0, 0, 72}));
}

TEST_F(TcpComponentTest, PublishingTwiceKeepsTheFirstNameUntilUnpublished) {
  context_ = InitContext();
  // "First" is a separate literal because its F is a hex digit and would be drawn into the escape.
  // "Second" can stay joined, since S is not one.
  const uint16_t port = Publish(context_, "\x05" "First");
  // The second Publish answers 0 although it changes nothing, so its result does not tell the
  // caller that the name was ignored.
  EXPECT_EQ(Call(context_, c_Publish, [](NetComponentBlock& b) {
              b.name = reinterpret_cast<StringPtr>(const_cast<char*>("\x06Second"));
            }).result,
            0);
  RawClient client(port);
  Bytes id = client.Receive(72, [&] { Poll(context_); });
  ASSERT_EQ(id.size(), 72u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&id[9]), id[8]), "First");
  Call(context_, c_unPublish);
  EXPECT_EQ(TcpListenerPort(context_), 0);
}

TEST_F(TcpComponentTest, WithoutANameFromTheHostTheGreetingCarriesTheOptionsName) {
  context_ = InitContext();
  ASSERT_EQ(SetOption(kOptionPublishName, intptr_t("\x05Sales")), 0);
  // The host passes a name of length 0, which makes the component fall back to the name set as an
  // option.
  const uint16_t port = Publish(context_, "\x00");
  RawClient client(port);
  Bytes id = client.Receive(72, [&] { Poll(context_); });
  ASSERT_EQ(id.size(), 72u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&id[9]), id[8]), "Sales");
}

TEST_F(TcpComponentTest, UnbuiltSelectorsAnswerErrorsAndAZeroContextNothing) {
  context_ = InitContext();
  EXPECT_EQ(Call(context_, c_ReadBroadcastZones).result, -1);
  EXPECT_EQ(Call(context_, endWrite).result, 0);
  EXPECT_EQ(Call(context_, 40).result, 0);
  // A zero context is answered with 0 and no error, while a read on a real context with no
  // connection is a state error.
  EXPECT_EQ(Call(0, c_Read).result, 0);
  EXPECT_EQ(Call(context_, c_Read).result, kTcpErrState);  // zero connection
}

TEST(SocketTable, TheFiveHundredTwelfthSocketIsRefused) {
  // There is no context here to start the socket layer, so the test starts and stops it itself.
  ASSERT_EQ(SocketLayerStart(), 0);
  std::vector<int32_t> made;
  for (int32_t i = 0; i < kSocketTableMax; ++i) {
    int32_t index = SocketTableCreate(ws::kAfInet, ws::kSockDgram, ws::kIpProtoUdp);
    // Valid entries start at 1.
    ASSERT_GT(index, 0);
    made.push_back(index);
  }
  EXPECT_EQ(SocketTableCreate(ws::kAfInet, ws::kSockDgram, ws::kIpProtoUdp), -1);
  EXPECT_EQ(SocketLastError(), ws::WSAENOBUFS);
  for (int32_t index : made) {
    // The native socket is looked up through its table entry, so it has to be closed before the
    // entry is released.
    Winsock().closesocket(SocketOfEntry(index));
    SocketTableRelease(index);
  }
  EXPECT_EQ(SocketTableUsed(), 0);
  SocketLayerStop();
}

}  // namespace
