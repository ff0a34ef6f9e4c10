/*
 * Request heads given as text are searched for single header values, first through small helpers
 * that own the handles, then through a request received from a byte source as a server would read
 * it. The expected text "<null>" means that no value was found, which differs from a header
 * present with an empty value. The fixture's request owns a stream that has to be disposed of
 * before it is filled again.
 */
#include "web/http/header_values.h"

#include <gtest/gtest.h>

#include "tests/web/http/http_test_util.h"

namespace {

std::string HeaderOf(const std::string& text, const char* name) {
  Handle h = HandleOf(text);
  std::string value = Take(GetHeaderValue(h, name));
  MemDisposeHandle(h);
  return value;
}

int32_t ContentLengthOf(const std::string& text) {
  Handle h = HandleOf(text);
  int32_t length = GetContentLength(h);
  MemDisposeHandle(h);
  return length;
}

std::string BoundaryOf(const std::string& text) { return Through(&GetMultipartBoundary, text); }

const char kLine[] = "GET / HTTP/1.0\r\n";

TEST(HeaderValues, ValuesFoundByNameInAnyCase) {
  struct Case {
    std::string text;
    const char* name;
    const char* value;
  };
  // The name must match up to its colon, so "Hostname" does not answer for "Host". The first of
  // two equal headers wins, blanks before the value are dropped, and a line without its line end
  // does not count. The request line is skipped even when it looks like a header.
  const Case cases[] = {
      {std::string(kLine) + "Host: example.org\r\n\r\n", "Host", "example.org"},
      {std::string(kLine) + "Host:example.org\r\n\r\n", "Host", "example.org"},
      {std::string(kLine) + "host:    example.org\r\n\r\n", "Host", "example.org"},
      {std::string(kLine) + "X-Empty:\r\n\r\n", "X-Empty", ""},
      {std::string(kLine) + "A: 1\r\nA: 2\r\n\r\n", "A", "1"},
      {std::string(kLine) + "Hostname: no\r\n\r\n", "Host", "<null>"},
      {std::string(kLine) + "Host: no line end", "Host", "<null>"},
      {"Host: first line is never a header\r\n\r\n", "Host", "<null>"},
      {std::string(kLine) + "\r\n", "Host", "<null>"},
  };
  for (const Case& c : cases) EXPECT_EQ(HeaderOf(c.text, c.name), c.value) << c.text;
}

TEST(HeaderValues, ContentLength) {
  struct Case {
    std::string text;
    int32_t length;
  };
  // The digits are gathered and other characters passed over, so "12abc3" gives 123. The last two
  // cases bracket a size limit on the raw value, blanks included: 79 blanks and a digit make 80
  // characters and are read, 81 blanks and a digit are refused with -1.
  const Case cases[] = {
      {std::string(kLine) + "Content-Length: 42\r\n\r\n", 42},
      {std::string(kLine) + "content-length: 12abc3\r\n\r\n", 123},
      {std::string(kLine) + "Content-Length:7\r\n\r\n", 7},
      {std::string(kLine) + "Content-Length: 42", -1},
      {std::string(kLine) + "\r\n", -1},
      {std::string(kLine) + "Content-Length: " + std::string(80, ' ') + "5\r\n\r\n", -1},
      {std::string(kLine) + "Content-Length:" + std::string(79, ' ') + "5\r\n\r\n", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(ContentLengthOf(c.text), c.length) << c.text;
  EXPECT_EQ(HeaderOf(std::string(kLine) + "content-length: 9\r\n\r\n", "Content-Length"), "9");
}

TEST(HeaderValues, MultipartBoundary) {
  struct Case {
    std::string text;
    const char* boundary;
  };
  // The boundary is whatever follows the first "=" up to the line end, so a charset placed before
  // it becomes part of the result.
  const Case cases[] = {
      {std::string(kLine) + "Content-Type: multipart/form-data; boundary=----xyz\r\n\r\n",
       "----xyz"},
      {std::string(kLine) + "Content-Type: multipart/form-data; charset=x; boundary=b\r\n",
       "x; boundary=b"},
      {std::string(kLine) + "Content-Type: application/x-www-form-urlencoded\r\n\r\n", "<null>"},
      {std::string(kLine) + "Content-Type: multipart/form-data\r\n\r\n", "<null>"},
      {std::string(kLine) + "Content-Type: multipart/form-data; boundary=abc", "<null>"},
      {std::string(kLine) + "Content-Type: multipart/form-data; boundary=" +
           std::string(256, 'b') + "\r\n",
       "<null>"},
  };
  for (const Case& c : cases) EXPECT_EQ(BoundaryOf(c.text), c.boundary) << c.text;
  // 255 characters is the longest boundary accepted; the 256 in the last case above gives none.
  EXPECT_EQ(BoundaryOf(std::string(kLine) + "Content-Type: multipart/form-data; boundary=" +
                       std::string(255, 'b') + "\r\n"),
            std::string(255, 'b'));
}

class ReceivedHeaders : public ::testing::Test {
 protected:
  // Reads up to the blank line that ends the head. Initialising the request again does not release
  // what it received before, so a test that calls this twice disposes of the stream in between.
  void Receive(const std::string& text) {
    WebRequestInit(&request_);
    ByteSource source{text};
    WebRequestSource s = source.Source();
    ASSERT_EQ(ReadWebRequest(&request_, &s, kBlankLineMarker, kReadUntilMarker), 0);
  }
  void TearDown() override { MemStreamDispose(&request_.Received); }
  WebRequest request_;
};

TEST_F(ReceivedHeaders, BrowserHostAndIfModifiedSince) {
  Receive(std::string(kLine) +
          "Host: h:8080\r\nUser-Agent: Mozilla/5.0 (X11)\r\n"
          "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n");
  EXPECT_EQ(Take(GetHostHeader(&request_)), "h:8080");
  EXPECT_EQ(Take(GetUserAgent(&request_)), "Mozilla/5.0 (X11)");
  EXPECT_TRUE(IsMozillaBrowser(&request_));
  HttpDate date{};
  ASSERT_TRUE(GetIfModifiedSince(&request_, &date));
  EXPECT_EQ(date.year, 1994);
  EXPECT_EQ(date.second, 37);
}

TEST_F(ReceivedHeaders, OtherBrowsersAndMissingHeaders) {
  // A Mozilla version of 3.0 does not count as a Mozilla browser here, and the older date form
  // with dashes and a two-digit year is refused.
  Receive(std::string(kLine) + "User-Agent: Mozilla/3.0\r\n"
                               "If-Modified-Since: Sunday, 06-Nov-94 08:49:37 GMT\r\n\r\n");
  EXPECT_FALSE(IsMozillaBrowser(&request_));
  HttpDate date{};
  EXPECT_FALSE(GetIfModifiedSince(&request_, &date));
  EXPECT_EQ(Take(GetHostHeader(&request_)), "<null>");
  MemStreamDispose(&request_.Received);

  Receive(std::string(kLine) + "\r\n");
  EXPECT_FALSE(IsMozillaBrowser(&request_));
  EXPECT_FALSE(GetIfModifiedSince(&request_, &date));
}

}  // namespace
