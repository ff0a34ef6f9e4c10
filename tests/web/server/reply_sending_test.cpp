/*
 * Checks how a finished web reply becomes transport writes, along with the helpers that build its
 * header lines and error notice. The fixture wires a WebReplySender to a memory stream, a request
 * and RecordWrite, which logs what it is given and reports a status the test picks. SendWebReply
 * takes the stream's text through the optional charset conversion and reply filter and then out
 * through externalWrite. The fakes are plain functions, so their state sits in file-level
 * variables that SetUp resets.
 */
#include "web/server/reply_sending.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "web/server/web_server.h"

namespace {

// What the fake transport saw: one entry per write.
std::vector<std::string> writes;
int32_t failWith = 0;

// Logs the bytes before it reports the status, so a write that fails still counts as one entry in
// writes.
void RecordWrite(int32_t, const void* data, int32_t length, int32_t* status) {
  writes.emplace_back(static_cast<const char*>(data), size_t(length));
  *status = failWith;
}

std::string Joined() {
  std::string all;
  for (const std::string& w : writes) all += w;
  return all;
}

Handle Upper(const void* text, int32_t length) {
  Handle h = MemNewHandleQuiet(length);
  // The bytes are read as uint8_t because toupper does not accept a negative char value.
  for (int32_t i = 0; i < length; ++i) (*h)[i] = char(std::toupper(static_cast<const uint8_t*>(text)[i]));
  return h;
}

std::string seenByFilter;
std::string filterResult;
int32_t modeDuringFilter = 0;
// Points at the running fixture's mode_, since Filter gets no argument through which it could
// reach the fixture.
int32_t* modeWord = nullptr;
std::vector<std::string> released;

// With filterResult empty it leaves out and outLength untouched, which means the text stays as it
// is. Otherwise out points into filterResult, so Release only records the bytes and must not free
// them.
void Filter(const uint8_t* bytes, int32_t length, uint8_t** out, int32_t* outLength) {
  seenByFilter.assign(reinterpret_cast<const char*>(bytes), size_t(length));
  modeDuringFilter = *modeWord;
  if (filterResult.empty()) return;
  *out = reinterpret_cast<uint8_t*>(filterResult.data());
  *outLength = int32_t(filterResult.size());
}

void Release(uint8_t* bytes, int32_t length) { released.emplace_back(reinterpret_cast<char*>(bytes), size_t(length)); }

Handle TextHandle(const std::string& s) {
  Handle h = MemNewHandleQuiet(int32_t(s.size()));
  std::memcpy(*h, s.data(), s.size());
  return h;
}

std::string StreamText(MemStream* s) {
  return std::string(reinterpret_cast<char*>(MemStreamLock(s)), size_t(MemStreamLength(s)));
}

class ReplySendingTest : public ::testing::Test {
 protected:
  // The filter test also calls this between its cases, so it resets the recorders as well as the
  // members. It leaves webFilterHooks and webCharsetConversion alone, because that test sets them
  // once before its loop.
  void SetUp() override {
    writes.clear();
    released.clear();
    seenByFilter.clear();
    filterResult.clear();
    failWith = 0;
    modeDuringFilter = 0;
    modeWord = &mode_;
    WebRequestInit(&request_);
    MemStreamOpen(&reply_, 0, 1);
    sender_ = {};
    sender_.connection = 7;
    sender_.externalWrite = RecordWrite;
    sender_.reply = &reply_;
    sender_.replySent = &sent_;
    sender_.request = &request_;
    sender_.filterMode = &mode_;
  }
  void TearDown() override {
    MemStreamDispose(&reply_);
    // The hooks are global and would otherwise act on the replies of later tests.
    webFilterHooks = {};
    webCharsetConversion = nullptr;
  }
  void Reply(const std::string& text) { MemStreamWrite(&reply_, text.data(), int32_t(text.size())); }

  WebRequest request_;
  MemStream reply_;
  uint8_t sent_ = 0;
  int32_t mode_ = 5;
  WebReplySender sender_;
};

// The low half of the version holds the number: 0x0706 prints as 7.6, 0x0715 as 7.15 and 0x0650 as
// 6.5, so a zero digit in the last byte is not printed. The value that begins with B instead of F
// also gets b1.
TEST(ServerHeader, VersionText) {
  struct Case {
    uint32_t version;
    uint8_t nameOnly;
    const char* expected;
  } cases[] = {
      {0xF0010706u, 0, "Server: QZ_Vesprin_D/7.6"},
      {0xF0010706u, 1, "QZ_Vesprin_D/7.6"},
      {0xB0010715u, 0, "Server: QZ_Vesprin_D/7.15b1"},
      {0xF0010650u, 1, "QZ_Vesprin_D/6.5"},
  };
  for (const Case& c : cases) {
    Str255 out;
    BuildServerHeader(out, c.nameOnly, c.version);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.expected);
  }
  Str255 program;
  BuildServerHeader(program, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(program + 1), program[0]), "Server: QZ_Vesprin_D/7.6");
}

TEST(LanguageHeader, ServerOwnedLinesAreLeftOut) {
  Handle text = TextHandle(
      "http/1.0 404 Not here\rDate: Mon\rSet-Cookie: a=b\rContent-Length: 3\r"
      "Expires: the Date: word\rX-Last: 1");
  MemStream out;
  MemStreamOpen(&out, 0, 1);
  EXPECT_TRUE(CopyStatusLine(text, &out));
  EXPECT_EQ(StreamText(&out), "http/1.0 404 Not here\r\n");
  MemStreamDispose(&out);
  MemStreamOpen(&out, 0, 1);
  CopyHeaderLines(text, &out);
  EXPECT_EQ(StreamText(&out), "Set-Cookie: a=b\r\nX-Last: 1\r\n");
  MemStreamDispose(&out);
  MemDisposeHandle(text);

  // The empty line ends the header, so B is not copied. The first line is no status line, so
  // CopyStatusLine answers false and adds nothing to the stream.
  Handle stops = TextHandle("A: 1\r\rB: 2\r");
  MemStreamOpen(&out, 0, 1);
  CopyHeaderLines(stops, &out);
  EXPECT_EQ(StreamText(&out), "A: 1\r\n");
  EXPECT_FALSE(CopyStatusLine(stops, &out));
  EXPECT_FALSE(CopyStatusLine(nullptr, &out));
  EXPECT_EQ(StreamText(&out), "A: 1\r\n");
  MemStreamDispose(&out);
  MemDisposeHandle(stops);

  // A line that would split the header is dropped; CR LF ends a line too.
  Handle split = TextHandle("HTTP/1.0 200 OK\nX-Injected: 1\rA: 1\r\nB: 2\nC: 3\rD:\x01x\rE: 5\r");
  MemStreamOpen(&out, 0, 1);
  EXPECT_FALSE(CopyStatusLine(split, &out));
  // B and C count as one line with a bare LF inside it, so both are dropped together; D is dropped
  // for its control byte.
  CopyHeaderLines(split, &out);
  EXPECT_EQ(StreamText(&out), "A: 1\r\nE: 5\r\n");
  MemStreamDispose(&out);
  MemDisposeHandle(split);
}

TEST(UnclosedTagNotice, ShowsTheTagsStartEscapedAndNeverReadsPastTheText) {
  // The text is 39 bytes long: offset 36 leaves three bytes, 39 is just past the end and -1 lies
  // before the start, so the last two give an empty excerpt.
  Handle text = TextHandle("xx<qz if a&b then> and the page goes on");
  struct Case {
    int32_t offset;
    const char* start;
  } cases[] = {{2, "&lt;qz if a&amp;b then&gt;"}, {36, " on"}, {39, ""}, {-1, ""}};
  for (const Case& c : cases) {
    MemStream out;
    MemStreamOpen(&out, 0, 1);
    WriteUnclosedTagNotice(text, c.offset, &out);
    const std::string notice = StreamText(&out);
    EXPECT_EQ(notice.substr(0, notice.find(" : ")), c.start) << c.offset;
    // Needed for the empty excerpts, where an empty notice would pass the comparison above.
    EXPECT_NE(notice.find(" : "), std::string::npos) << c.offset;
    MemStreamDispose(&out);
  }
  MemDisposeHandle(text);
}

TEST(WebServerStats, CountsOnlyWhileRunning) {
  const WebServerState saved = webServer;
  UseVirtualClock(true);
  uint32_t now = 0;
  // The virtual clock keeps this reading valid until the statistics are taken, so the difference
  // is exactly 90.
  ASSERT_EQ(0, ReadClockSeconds(&now));
  webServer.StartTime = now - 90;
  webServer.RequestCount = 12;
  int32_t requests = -1, seconds = -1;
  webServer.ServerProcess = 0;
  GetWebServerStats(&requests, &seconds);
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(seconds, 0);
  webServer.ServerProcess = 3;
  GetWebServerStats(&requests, &seconds);
  EXPECT_EQ(requests, 12);
  EXPECT_EQ(seconds, 90);
  UseVirtualClock(false);
  webServer = saved;
}

TEST_F(ReplySendingTest, LongReplyGoesInPiecesOf8192) {
  std::string body(20000, 'x');
  Reply(body);
  EXPECT_EQ(SendWebReply(&sender_), 0);
  EXPECT_EQ(sent_, 1);
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].size(), 8192u);
  EXPECT_EQ(writes[1].size(), 8192u);
  EXPECT_EQ(writes[2].size(), 3616u);
  EXPECT_EQ(Joined(), body);
}

TEST_F(ReplySendingTest, ASendErrorStopsTheRestOfTheReply) {
  Reply(std::string(20000, 'x'));
  failWith = -10002;
  EXPECT_EQ(SendWebReply(&sender_), -10002);
  EXPECT_EQ(writes.size(), 1u);
  EXPECT_EQ(request_.ReadStatus, -10002);
  // The error kept in ReadStatus also stops later writes: this call returns it without reaching
  // the transport.
  EXPECT_EQ(WebConnectionWriteAll(&sender_, "more", 4), -10002);
  EXPECT_EQ(writes.size(), 1u);
}

TEST_F(ReplySendingTest, AReplyCutShortByAFailedWriteIsNotSent) {
  Reply("HTTP/1.0 200 OK\r\n\r\nthe first half");
  reply_.firstError = -108;
  EXPECT_EQ(SendWebReply(&sender_), -108);
  EXPECT_TRUE(writes.empty());
}

TEST_F(ReplySendingTest, NothingIsWrittenWhileStoppingOrWithoutAReply) {
  uint8_t stopping = 1;
  sender_.stopping = &stopping;
  Reply("HTTP/1.0 200 OK\r\n\r\n");
  EXPECT_EQ(SendWebReply(&sender_), 0);
  EXPECT_TRUE(writes.empty());
  stopping = 0;
  // Stopping answers 0 although nothing is sent, while a disposed stream has its own code.
  // TearDown disposes of reply_ again, so MemStreamDispose must accept a stream that is already
  // disposed.
  MemStreamDispose(&reply_);
  EXPECT_EQ(SendWebReply(&sender_), kWebNothingToSend);
  EXPECT_TRUE(writes.empty());
}

// The filter runs only when SessionIndex is not 0 and Sessionless is 0. With seesInternal 0, abc
// is converted to ABC before the filter and its answer goes out unchanged; with 1 the filter gets
// abc and its answer new is converted to NEW.
TEST_F(ReplySendingTest, ReplyFilterRunsOnlyForSessionsAndInTheOrderItAskedFor) {
  webCharsetConversion = Upper;
  webFilterHooks.ReplyFilter = Filter;
  webFilterHooks.FilterRelease = Release;
  struct Case {
    const char* name;
    int32_t sessionIndex;
    int32_t sessionless;
    int16_t seesInternal;
    const char* result;  // the filter's answer, "" for none
    const char* seen;    // what the filter got, "" when not called
    const char* sent;
  } cases[] = {
      {"no session", 0, 0, 0, "new", "", "ABC"},
      {"sessionless", 2, 1, 1, "new", "", "ABC"},
      {"converted first", 1, 0, 0, "new", "ABC", "new"},
      {"internal text", 1, 0, 1, "new", "abc", "NEW"},
      {"no change", 1, 0, 1, "", "abc", "ABC"},
  };
  for (const Case& c : cases) {
    MemStreamDispose(&reply_);
    SetUp();
    webFilterHooks.FilterSeesInternalText = c.seesInternal;
    filterResult = c.result;
    request_.SessionIndex = c.sessionIndex;
    request_.Sessionless = c.sessionless;
    Reply("abc");
    EXPECT_EQ(SendWebReply(&sender_), 0) << c.name;
    EXPECT_EQ(seenByFilter, c.seen) << c.name;
    EXPECT_EQ(Joined(), c.sent) << c.name;
    const bool called = *c.seen != 0;
    const bool replaced = called && *c.result != 0;
    EXPECT_EQ(released.size(), replaced ? 1u : 0u) << c.name;
    if (called) {
      EXPECT_EQ(modeDuringFilter, kReplyFilterMode) << c.name;
    }
    // The sender switches the mode only around the filter call and then puts the old value back.
    EXPECT_EQ(mode_, 5) << c.name;
    MemStreamDispose(&reply_);
  }
}

}  // namespace
