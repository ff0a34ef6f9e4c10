// The communication channel over two linked pseudo-terminals (socat): the
// server's end is a configured serial port, a python3-serial script at the
// other end records what arrives and echoes it back. Also a document as the
// channel, the driver's decoding and its refusals.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>

#include <cstring>
#include <string>
#include <tuple>

#include "commands/channels/channel_commands.h"
#include "commands/channels/serial_port.h"
#include "commands/documents/document_list.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "tests/commands/channels/pty_link.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

class ChannelCommandsTest : public LibraryMethodTest {
 protected:
  void SetUp() override {
    LibraryMethodTest::SetUp();
    // The far end answers in real time: the channel's waits and time-outs
    // must run on the real clock.
    UseVirtualClock(false);
    ASSERT_TRUE(link_.Start(sandbox_)) << "socat gave no terminals";
  }
  void TearDown() override {
    Run(Lines({"SET CHANNEL(11)"}));
    CloseAllDocuments();
    LibraryMethodTest::TearDown();
  }
  void StartEcho() { ASSERT_TRUE(link_.StartEcho(sandbox_)) << "python3-serial did not start"; }
  pty_link::Link link_;
};

constexpr const char* kOpenPort5 = "SET CHANNEL(105;19466)";  // pty_link's port 5 and line

TEST_F(ChannelCommandsTest, TypedValuesCrossTheLineEncodedAndComeBackEqual) {
  StartEcho();
  SetVariableTo("vL", [](TaggedValue* v) { MakeLongintValue(v, 1); });
  SetVariableTo("vH", [](TaggedValue* v) { MakeTimeValue(v, 3723); });
  SetVariableTo("vS", [](TaggedValue* v) { MakeFixedStringValue(v, P("abc"), 10); });
  // A picture (its size and frame, five 16-bit values, in machine order) and
  // a BLOB, both handles of their own.
  const std::string picture("\x0c\x00\x01\x00\x02\x00\x03\x00\x04\x00pq", 12);
  const std::string blob("\x00\xff blob", 7);
  for (auto [name, tag, bytes] : {std::tuple{"vP", kTagPicture, picture}, std::tuple{"vBlob", kTagBlob, blob}}) {
    SetVariableTo(name, [&](TaggedValue* v) {
      Handle h = AllocHandle(int32_t(bytes.size()));
      std::memcpy(*h, bytes.data(), bytes.size());
      v->tag = tag;
      SetValueDataSize(v, uint32_t(bytes.size()));
      SetValueDataHandle(v, h);
    });
  }
  Run(Lines({kOpenPort5, "vOpened:=OK", "SET CHANNEL TIMEOUT(5)", "vR:=-2.75", "vT:=\"text \xe9\"",
             "vD:=!03/04/2005!", "vB:=TRUE", "CHANNEL SEND VARIABLES(vL;vR;vT;vD;vB;vH;vS;vP;vBlob)",
             "DECLARE STRING(5;xS)", "CHANNEL RECEIVE VARIABLES(xL;xR;xT;xD;xB;xH;xS;xP;xBlob)", "vDone:=OK"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vOpened"), 1);
  EXPECT_EQ(Variable("vDone"), 1);
  const std::string got = link_.Received();
  // The longint 1: its type byte, the length 8 encoded, the four bytes encoded.
  EXPECT_EQ(got.substr(0, 13), "\x07@@@H@@@@@@@A");
  for (size_t i = 0; i < got.size(); ++i) {
    const uint8_t c = uint8_t(got[i]);
    EXPECT_TRUE(c < 0x20 || (c >= 0x40 && c <= 0x4F)) << "byte " << i << " is not line-safe";
  }
  TaggedValue v;
  GetProcessVariable(P("xL"), &v);
  EXPECT_EQ(v.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&v), 1);
  EXPECT_EQ(Variable("xR"), -2.75);
  GetProcessVariable(P("xT"), &v);
  EXPECT_EQ(Text(v), "text \xe9");
  GetProcessVariable(P("xD"), &v);
  ASSERT_EQ(v.tag, kTagDate);
  EXPECT_EQ(ValueDate(&v).year, 2005);
  GetProcessVariable(P("xB"), &v);
  EXPECT_EQ(ValueBoolean(&v), 1);
  GetProcessVariable(P("xH"), &v);
  EXPECT_EQ(ValueTime(&v), 3723);
  GetProcessVariable(P("xS"), &v);
  EXPECT_EQ(v.tag, kTagFixedString);
  EXPECT_EQ(Text(v), "abc");
  for (auto [name, tag, bytes] : {std::tuple{"xP", kTagPicture, picture}, std::tuple{"xBlob", kTagBlob, blob}}) {
    GetProcessVariable(P(name), &v);
    ASSERT_EQ(v.tag, tag) << name;
    ASSERT_NE(ValueDataHandle(&v), nullptr) << name;
    EXPECT_EQ(std::string(*ValueDataHandle(&v), ValueDataSize(&v)), bytes) << name;
  }
  // The picture travels with its header big-endian: type 6, a 32-bit length
  // (24 characters), then 00 0C encoded.
  const size_t at = got.find(std::string("\x06@@@@@@AH", 9));
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(got.substr(at + 9, 4), "@@@L");
}

TEST_F(ChannelCommandsTest, TextGoesThroughTheMapsAndALineEndsAtItsDelimiter) {
  StartEcho();
  Run(Lines({kOpenPort5, "SET CHANNEL TIMEOUT(5)", "vCRLF:=CHARACTER(13)+CHARACTER(10)",
             "CHANNEL SEND TEXT(\"first line\"+vCRLF+\"second\")", "CHANNEL RECEIVE TEXT(vLine;vCRLF)", "vOK1:=OK", "CHANNEL RECEIVE TEXT(vRest;6)", "vOK2:=OK",
             "CHANNEL RECEIVE WAITING(vNothing)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(link_.Received(), "first line\r\nsecond");
  TaggedValue v;
  GetProcessVariable(P("vLine"), &v);
  EXPECT_EQ(Text(v), "first line");
  GetProcessVariable(P("vRest"), &v);
  EXPECT_EQ(Text(v), "second");
  GetProcessVariable(P("vNothing"), &v);
  EXPECT_EQ(Text(v), "");
  EXPECT_EQ(Variable("vOK1"), 1);
  EXPECT_EQ(Variable("vOK2"), 1);
}

TEST_F(ChannelCommandsTest, ASilentLineTimesOutAndClosingTwiceLeavesTheServersInput) {
  Run(Lines({kOpenPort5, "SET CHANNEL TIMEOUT(1)", "CHANNEL RECEIVE TEXT(vX;5)"}));
  EXPECT_EQ(LastRuntimeError, -9990);
  EXPECT_EQ(Variable("OK"), 0);

  SerCloseN(0);
  SerCloseN(0);
  int32_t message = 0, code = 0;
  char* step = nullptr;
  EXPECT_NE(GetErreurPortSerieN(&message, &code, &step), 0);
  EXPECT_EQ(message, 0);
  EXPECT_EQ(code, -21);
  EXPECT_STREQ(step, " FermePortSerie");
  EXPECT_NE(fcntl(0, F_GETFD), -1);
}

TEST_F(ChannelCommandsTest, TheDriverRefusesWhatItCannotSetAndWritesWithoutARecordAnswerMinusOne) {
  // One and a half stop bits, and a baud code without a row.
  for (int32_t word : {10 + 3072 + 32768, 999 + 3072 + 16384}) {
    SerOpenN(77, 105, word);
    int32_t message = 0, code = 0;
    char* step = nullptr;
    EXPECT_NE(GetErreurPortSerieN(&message, &code, &step), 0) << word;
    EXPECT_EQ(code, -21) << word;
    EXPECT_STREQ(step, "Config port E/S") << word;
    SerCloseN(77);
  }
  uint32_t count = 3;
  char bytes[] = "abc";
  EXPECT_EQ(SerWriteN(12345, &count, bytes), -1);
  // 3600 bits per second has no standard speed: the arbitrary rate takes it.
  SerOpenN(77, 105, 30 + 3072 + 16384);
  EXPECT_EQ(GetErreurPortSerieN(nullptr, nullptr, nullptr), 0);
  SerCloseN(77);
  SerOpenN(77, 105, 30 + 3072 + 16384);
  EXPECT_EQ(SerErrorN(77, 0), 0u);  // a pseudo-terminal counts no line errors
  char* step = nullptr;
  EXPECT_EQ(GetErreurPortSerieN(nullptr, nullptr, &step), 0);
  EXPECT_STREQ(step, "");
  EXPECT_EQ(SerEstEnvoiN(77), 1);
  SerOpenN(77, 11, 0);  // closes only
  EXPECT_FALSE(SerialPortOpen(77));

  // A port whose device is not there: the key's record is made all the same,
  // and closing it touches nothing, the error record included.
  SerOpenN(88, 142, 10 + 3072 + 16384);
  int32_t code = 0;
  EXPECT_NE(GetErreurPortSerieN(nullptr, &code, &step), 0);
  EXPECT_EQ(code, ENOENT);
  EXPECT_STREQ(step, "Ouverture du port");
  SerCloseN(88);
  EXPECT_NE(GetErreurPortSerieN(nullptr, nullptr, &step), 0);
  EXPECT_STREQ(step, "Ouverture du port");
  uint32_t waiting = 7;
  SerGetBufN(4321, &waiting);  // no record: nothing written
  EXPECT_EQ(waiting, 7u);
}

TEST(SerialSettings, SelectorsAndConfigurationWordsDecode) {
  struct Row {
    int32_t selector, word;
    SerialSettings expected;
  };
  const Row rows[] = {
      {0, 10 + 3072 + 16384, {2, 0, 9600, 8, 0, 0}},
      {1, 94 + 1024 + 4096 + 49152, {1, 0, 1200, 7, 1, 2}},
      {21, 1022 + 2048 + 12288, {1, 1, 115200, 6, 2, 0}},
      {30, 2, {2, 2, 28800, 0, 0, 0}},
      {215, 1021 + 3072, {15, 1, 230400, 8, 0, 0}},
      {399, 14 + 3072, {99, 2, 7200, 8, 0, 0}},
      {45, 500, {0, 0, 0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    const SerialSettings s = DecodeSerialSettings(r.selector, r.word);
    EXPECT_EQ(s.port, r.expected.port) << r.selector;
    EXPECT_EQ(s.handshake, r.expected.handshake) << r.selector;
    EXPECT_EQ(s.rate, r.expected.rate) << r.selector;
    EXPECT_EQ(s.byteSize, r.expected.byteSize) << r.selector;
    EXPECT_EQ(s.parity, r.expected.parity) << r.selector;
    EXPECT_EQ(s.stopBits, r.expected.stopBits) << r.selector;
  }
  EXPECT_EQ(EncodeChannelBytes(std::string("\x00\x08\xff", 3)), "@@@HOO");
  EXPECT_EQ(DecodeChannelBytes("@@@HOO"), std::string("\x00\x08\xff", 3));
}

TEST_F(ChannelCommandsTest, ADocumentChannelCarriesPlainBytes) {
  SetVariableTo("vL", [](TaggedValue* v) { MakeLongintValue(v, 258); });
  Run(Lines({"SET CHANNEL(12;\"chan.txt\")", "CHANNEL SEND TEXT(\"hi\")", "CHANNEL SEND VARIABLES(vL)",
             "SET CHANNEL(11)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/chan.txt")), std::string("hi\x07\x00\x04\x00\x00\x01\x02", 9));
  Run(Lines({"SET CHANNEL(10;\"chan.txt\")", "CHANNEL RECEIVE TEXT(vHi;2)", "CHANNEL RECEIVE VARIABLES(xL)",
             "vOK1:=OK", "CHANNEL RECEIVE VARIABLES(xMore)", "vOK2:=OK", "SET CHANNEL(11)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  TaggedValue v;
  GetProcessVariable(P("vHi"), &v);
  EXPECT_EQ(Text(v), "hi");
  GetProcessVariable(P("xL"), &v);
  EXPECT_EQ(ValueLongint(&v), 258);
  EXPECT_EQ(Variable("vOK1"), 1);
  EXPECT_EQ(Variable("vOK2"), 0);  // the end of the document
  EXPECT_EQ(ListedDocumentCount(), 0);

  // A type byte 0 skips its variable; the output map changes sent text.
  sandbox_.WriteFile("C/typed.txt", std::string("\x00\x07\x00\x04\x00\x00\x00\x05", 8));
  std::string map(256, '\0');
  for (int i = 0; i < 256; ++i) map[size_t(i)] = char(i == 'a' ? 'A' : i);
  sandbox_.WriteFile("C/upper.flt", map);
  SetVariableTo("xSkipped", [](TaggedValue* v) { MakeLongintValue(v, 99); });
  Run(Lines({"SET CHANNEL(10;\"typed.txt\")", "CHANNEL RECEIVE VARIABLES(xSkipped;xNext)",
             "SET CHANNEL(12;\"mapped.txt\")", "LOAD CHARACTER MAP(\"upper.flt\")", "CHANNEL SEND TEXT(\"banana\")",
             "LOAD CHARACTER MAP(*)", "SET CHANNEL(11)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  GetProcessVariable(P("xSkipped"), &v);
  EXPECT_EQ(ValueLongint(&v), 99);
  GetProcessVariable(P("xNext"), &v);
  EXPECT_EQ(ValueLongint(&v), 5);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/mapped.txt")), "bAnAnA");

  // A BLOB whose length claims 2 GB in a document of a few bytes: the read
  // takes what is there and the command fails without an error.
  sandbox_.WriteFile("C/liar.txt", std::string("\x10\x7f\xff\xff\xff" "abc", 8));
  Run(Lines({"SET CHANNEL(10;\"liar.txt\")", "CHANNEL RECEIVE VARIABLES(xBlob)", "vLiar:=OK", "SET CHANNEL(11)"}));
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vLiar"), 0);
  GetProcessVariable(P("xBlob"), &v);
  EXPECT_EQ(v.tag, kTagUndefined);

  Run(Lines({"SET CHANNEL(12;\"kept.txt\")", "SET CHANNEL(7;\"x\")"}));
  EXPECT_EQ(LastRuntimeError, 29);
  EXPECT_EQ(ListedDocumentCount(), 1);  // the refused number left the channel open
  LastRuntimeError = 0;
  Run(Lines({"CHANNEL SEND TEXT(\"still\")", "SET CHANNEL(11)"}));
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/kept.txt")), "still");
  LastRuntimeError = 0;
  Run(Lines({"SET CHANNEL(11)", "CHANNEL SEND TEXT(\"lost\")"}));
  EXPECT_EQ(LastRuntimeError, -28);
}

}  // namespace
