/*
 * Checks the reading of a request from a connection, played by ByteSource, into the request's
 * Received stream. A header is read up to its blank line and a body by its length, from wherever
 * the source's position was left. The posted form test joins these steps with the header and form
 * parsers, and the last test swaps the received text through a filter. The fixture holds one
 * request and disposes of its stream after each test.
 */
#include "web/http/web_request.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/web/http/http_test_util.h"
#include "web/http/form_data.h"
#include "web/http/header_values.h"

namespace {

class ReadWebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { WebRequestInit(&request_); }
  void TearDown() override { MemStreamDispose(&request_.Received); }

  int16_t ReadHeader(ByteSource* source, int32_t maxSize = 0) {
    WebRequestSource s = source->Source(maxSize);
    return ReadWebRequest(&request_, &s, kBlankLineMarker, kReadUntilMarker);
  }
  // Empties the stream first, so the body does not follow the header text. The length decides
  // where reading ends: the multipart body below has blank lines inside it and still arrives
  // whole.
  int16_t ReadBody(ByteSource* source, int32_t length, int32_t maxSize = 0) {
    MemStreamDispose(&request_.Received);
    WebRequestSource s = source->Source(maxSize);
    return ReadWebRequest(&request_, &s, kBlankLineMarker, length);
  }

  WebRequest request_;
};

TEST_F(ReadWebRequestTest, HeaderStopsAtTheBlankLineAndLeavesTheBodyUnread) {
  ByteSource source{"POST /a HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello"};
  EXPECT_EQ(ReadHeader(&source), 0);
  EXPECT_EQ(request_.ReadStatus, 0);
  EXPECT_EQ(ReceivedText(request_), "POST /a HTTP/1.0\r\nContent-Length: 5\r\n\r\n");
  // The body must remain in the source, because the next read picks it up there.
  EXPECT_EQ(source.bytes.substr(source.position), "hello");

  EXPECT_EQ(ReadBody(&source, 5), 0);
  EXPECT_EQ(ReceivedText(request_), "hello");
}

TEST_F(ReadWebRequestTest, ConnectionThatClosesEarlyKeepsWhatArrived) {
  ByteSource source{"GET / HTTP/1.0\r\nHost: x\r\n"};
  EXPECT_EQ(ReadHeader(&source), 0);
  EXPECT_EQ(ReceivedText(request_), "GET / HTTP/1.0\r\nHost: x\r\n");

  // Three of the ten bytes arrive before the source runs dry. That counts as success, so a caller
  // has to compare lengths to notice a short body.
  ByteSource body{"abc"};
  EXPECT_EQ(ReadBody(&body, 10), 0);
  EXPECT_EQ(ReceivedText(request_), "abc");
}

TEST_F(ReadWebRequestTest, NetworkErrorEndsTheReadWithItsStatus) {
  // ByteSource hands over its bytes first and reports the failure on the read after them.
  ByteSource source{"GET / HTTP/1.0\r\n", 0, -10054};
  EXPECT_EQ(ReadHeader(&source), -10054);
  EXPECT_EQ(request_.ReadStatus, -10054);
}

TEST_F(ReadWebRequestTest, HeaderPastTheMaximumSizeIsRefused) {
  std::string header = "GET / HTTP/1.0\r\n";
  while (header.size() < 2000) header += "X-Filler: 0123456789012345678901234567890123456789\r\n";
  ByteSource source{header + "\r\n"};
  // A header over the limit is an error, while a body over the limit, in the next test, is cut to
  // it and reported as success.
  EXPECT_EQ(ReadHeader(&source, 1000), kReadStatusTooLarge);
  EXPECT_EQ(request_.ReadStatus, kReadStatusTooLarge);
  EXPECT_LE(request_.Received.length, 1000);
  EXPECT_LT(source.position, header.size());  // stopped reading at the limit
}

TEST_F(ReadWebRequestTest, BodyLengthIsBoundedByTheMaximumSize) {
  ByteSource source{std::string(5000, 'b')};
  EXPECT_EQ(ReadBody(&source, 2147483647, 1000), 0);
  EXPECT_EQ(request_.Received.length, 1000);
  EXPECT_EQ(source.position, 1000u);
}

TEST_F(ReadWebRequestTest, BodyLongerThanTheBufferArrivesWhole) {
  std::string body;
  // Running letters, unlike one repeated byte, reveal most chunks that are lost or stored at a
  // wrong offset.
  for (int i = 0; i < 10000; ++i) body += char('a' + i % 26);
  ByteSource source{body + "trailing"};
  EXPECT_EQ(ReadBody(&source, 10000), 0);
  EXPECT_EQ(ReceivedText(request_), body);
  EXPECT_EQ(source.bytes.substr(source.position), "trailing");
}

TEST_F(ReadWebRequestTest, ZeroLengthReadsNothing) {
  ByteSource source{"GET / HTTP/1.0\r\n"};
  EXPECT_EQ(ReadBody(&source, 0), 0);
  EXPECT_EQ(request_.Received.length, 0);
  // A count of 0 asks the source for a line, so passing a zero length on would swallow text
  // belonging to what follows. No read may happen at all.
  EXPECT_EQ(source.reads, 0);
}

TEST_F(ReadWebRequestTest, OverlongLineArrivesInPiecesWithinTheBuffer) {
  // The blank line is a separate read from the end of the long line, so the closing CR LF CR LF
  // never arrives in one piece.
  std::string line = "GET /" + std::string(70000, 'a') + " HTTP/1.0\r\n";
  ByteSource source{line + "\r\n"};
  EXPECT_EQ(ReadHeader(&source), 0);
  EXPECT_EQ(ReceivedText(request_), line + "\r\n");
}

TEST_F(ReadWebRequestTest, PendingStatusCountsAsSuccess) {
  struct Pending {
    // Delivers a complete header together with a nonzero status, which the reader must turn into
    // 0. The connection is not used, so the source passes null for it.
    static int16_t Read(void*, uint8_t* buffer, int32_t, int32_t* count) {
      static const char kLine[] = "\r\n\r\n";
      std::memcpy(buffer, kLine, 4);
      *count = 4;
      return kReadStatusPending;
    }
  };
  WebRequestSource source{&Pending::Read, nullptr, 0};
  EXPECT_EQ(ReadWebRequest(&request_, &source, kBlankLineMarker, kReadUntilMarker), 0);
  EXPECT_EQ(ReceivedText(request_), "\r\n\r\n");
}

// Copies the name by its byte size, as a handle's text carries no terminator, and marks file
// fields. The vector comes in through userData.
void CollectNames(Handle name, Handle, uint8_t isFile, void* userData) {
  static_cast<std::vector<std::string>*>(userData)->push_back(
      std::string(*name, size_t(HandleByteSize(name))) + (isFile ? "(file)" : ""));
}

// The road of a posted form: header, its length and boundary, the body by
// its length, the fields. A body cut short by the connection gives the
// fields that arrived whole.
TEST_F(ReadWebRequestTest, PostedMultipartFormByItsLength) {
  const std::string body =
      "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
      "--XyZ\r\nContent-Disposition: form-data; name=\"f\"; filename=\"t.txt\"\r\n\r\nabc\r\n"
      "--XyZ--\r\n";
  const std::string header =
      "POST /form HTTP/1.0\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n"
      "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  struct Case {
    size_t arrives;
    std::vector<std::string> names;
  };
  // Content-Length states the full size in each case. Leaving out 20 bytes ends the body inside
  // the second part's filename, so field a alone is complete; 10 bytes end inside the first part's
  // header.
  const Case cases[] = {{body.size(), {"a", "f(file)"}}, {body.size() - 20, {"a"}}, {10, {}}};
  for (const Case& c : cases) {
    ByteSource source{header + body.substr(0, c.arrives)};
    ASSERT_EQ(ReadHeader(&source), 0);
    const int32_t length = GetContentLength(request_.Received.handle);
    EXPECT_EQ(length, int32_t(body.size()));
    // Length and boundary have to be fetched before ReadBody, which disposes of the header they
    // are read from.
    Handle boundary = GetMultipartBoundary(request_.Received.handle);
    EXPECT_EQ(ReadBody(&source, length), 0);
    Handle posted = MemStreamTrim(&request_.Received);
    std::vector<std::string> names;
    ParseFormData(posted, boundary, &CollectNames, &names);
    EXPECT_EQ(names, c.names) << c.arrives;
    MemDisposeHandle(boundary);
  }
}

// The filter callbacks take no user data, so what they saw is kept in static members and has to be
// cleared before a check.
struct FilterLog {
  static inline std::string seen;
  static inline std::string released;
  static void Replace(const uint8_t* bytes, int32_t length, uint8_t** newBytes,
                      int32_t* newLength) {
    seen.assign(reinterpret_cast<const char*>(bytes), size_t(length));
    // Static because the pointer is used after Replace returns. The length given out leaves off
    // the terminating zero.
    static uint8_t replacement[] = "GET /b HTTP/1.0\r\n\r\n";
    *newBytes = replacement;
    *newLength = int32_t(sizeof replacement - 1);
  }
  static void Release(uint8_t* bytes, int32_t length) {
    released.assign(reinterpret_cast<const char*>(bytes), size_t(length));
  }
};

TEST_F(ReadWebRequestTest, RequestFilterReplacesTheTextOfSessionRequestsOnly) {
  ByteSource source{"GET /a HTTP/1.0\r\n\r\n"};
  ASSERT_EQ(ReadHeader(&source), 0);
  FilterLog::seen.clear();
  // Index 0 means no session: the filter is not called and the text stays as received.
  request_.SessionIndex = 0;
  EXPECT_EQ(ApplyRequestFilter(&request_, &FilterLog::Replace, &FilterLog::Release), 0);
  EXPECT_EQ(FilterLog::seen, "");
  EXPECT_EQ(ReceivedText(request_), "GET /a HTTP/1.0\r\n\r\n");

  request_.SessionIndex = 3;
  EXPECT_EQ(ApplyRequestFilter(&request_, &FilterLog::Replace, &FilterLog::Release), 0);
  EXPECT_EQ(FilterLog::seen, "GET /a HTTP/1.0\r\n\r\n");
  EXPECT_EQ(ReceivedText(request_), "GET /b HTTP/1.0\r\n\r\n");
  // Release gets the replacement bytes, not the original text, with the length Replace reported.
  EXPECT_EQ(FilterLog::released, "GET /b HTTP/1.0\r\n\r\n");
}

}  // namespace
