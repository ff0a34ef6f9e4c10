/*
 * Checks how a request's first line is split into method, URL and protocol, and how the URL is
 * then taken apart. A session marker found at the front of the path is moved behind it by
 * GetRequestUrl, which is where ParseSessionMarker expects it; that call reads the marker's
 * numbers and cuts it off in place. NextUrlSegment walks a path by means of a position the caller
 * keeps. Texts travel in handles that the tests free, mostly through Take.
 */
#include "web/http/request_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/web/http/http_test_util.h"

namespace {

int16_t MethodOf(const std::string& text) {
  return GetRequestMethod(nullptr, text.data(), int32_t(text.size()));
}

// GetRequestUrl answers a new handle and leaves h with the caller, so both are freed here.
std::string UrlOf(const std::string& text, bool decode) {
  Handle h = HandleOf(text);
  std::string url = Take(GetRequestUrl(nullptr, h, decode));
  MemDisposeHandle(h);
  return url;
}

std::string ProtocolOf(const std::string& text) { return Through(&GetRequestProtocol, text); }

int32_t LastSession;
// Knows one session, 12345 at index 4; 0 means not found.
int32_t FindSession(int32_t number) {
  LastSession = number;
  return number == 12345 ? 4 : 0;
}

TEST(RequestLine, MethodIsAPrefixTestInAnyCase) {
  struct Case {
    const char* text;
    int16_t method;
  };
  // The method needs no space after it: HEADER counts as HEAD because its first four letters
  // match. GE is too short to match GET.
  const Case cases[] = {{"GET / HTTP/1.0\r\n\r\n", kMethodGet},
                        {"get  /a.html HTTP/1.1\r\n", kMethodGet},
                        {"POST /x HTTP/1.0", kMethodPost},
                        {"Head / HTTP/1.0", kMethodHead},
                        {"HEADER / HTTP/1.0", kMethodHead},
                        {"PUT / HTTP/1.0", kMethodOther},
                        {"GE", kMethodOther},
                        {"\r\n\r\n", kMethodOther},
                        {"", kMethodOther}};
  for (const Case& c : cases) EXPECT_EQ(MethodOf(c.text), c.method) << c.text;
}

TEST(RequestLine, MethodOfTheReceivedText) {
  WebRequest request;
  WebRequestInit(&request);
  ByteSource source{"post /form HTTP/1.0\r\n\r\n"};
  WebRequestSource s = source.Source();
  ASSERT_EQ(ReadWebRequest(&request, &s, kBlankLineMarker, kReadUntilMarker), 0);
  // With a null text the method and the URL are taken from what the request has received.
  EXPECT_EQ(GetRequestMethod(&request, nullptr, 0), kMethodPost);
  EXPECT_EQ(Take(GetRequestUrl(&request, nullptr, true)), "/form");
  MemStreamDispose(&request.Received);
}

TEST(RequestLine, UrlAndProtocol) {
  struct Case {
    const char* text;
    const char* raw;
    const char* decoded;
    const char* protocol;
  };
  // A leading marker with a path after it changes places with that path but stays ahead of the
  // query: /%23%2312345.7/a.html?k=v becomes /a.html/%23%2312345.7?k=v. With no path after it, it
  // stays put. A line lacking a second space gives an empty URL, but a null protocol handle.
  const Case cases[] = {
      {"GET / HTTP/1.0\r\n\r\n", "/", "/", "HTTP/1.0"},
      {"get  /a.html HTTP/1.1\r\n", "/a.html", "/a.html", "HTTP/1.1"},
      {"GET /a%20b+c%41 HTTP/1.0\r\n", "/a%20b+c%41", "/a b cA", "HTTP/1.0"},
      {"GET /%23%2312345.7/pages/a.html HTTP/1.0\r\n", "/pages/a.html/%23%2312345.7",
       "/pages/a.html/##12345.7", "HTTP/1.0"},
      {"GET /%23%2312345.7/a.html?k=v HTTP/1.0\r\n", "/a.html/%23%2312345.7?k=v",
       "/a.html/##12345.7?k=v", "HTTP/1.0"},
      {"GET /%23%23123.4 HTTP/1.0\r\n", "/%23%23123.4", "/##123.4", "HTTP/1.0"},
      {"GET /%23%23 HTTP/1.0\r\n", "/%23%23", "/##", "HTTP/1.0"},
      {"GET /x%4 HTTP/1.0\r\n", "/x%4", "/x%4", "HTTP/1.0"},
      {"GET /only-url\r\n", "", "", "<null>"},
      {"GET", "", "", "<null>"},
      {"\r\n\r\n", "", "", "<null>"},
      {"HTTP/1.0 x", "", "", "<null>"},
      {"GET / http/1.1", "/", "/", "http/1.1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UrlOf(c.text, false), c.raw) << c.text;
    EXPECT_EQ(UrlOf(c.text, true), c.decoded) << c.text;
    EXPECT_EQ(ProtocolOf(c.text), c.protocol) << c.text;
  }
  EXPECT_EQ(ProtocolOf(""), "<null>");
}

TEST(RequestLine, RawUrlIsBetweenTheFirstTwoSpaces) {
  // The two spaces are adjacent, so nothing lies between them. GetRequestUrl, in contrast, skips
  // repeated spaces.
  Handle h = HandleOf("GET  /a HTTP/1.0");
  EXPECT_EQ(Take(GetRequestUrlRaw(h)), "");
  MemDisposeHandle(h);
  h = HandleOf("GET /a?b HTTP/1.0");
  EXPECT_EQ(Take(GetRequestUrlRaw(h)), "/a?b");
  MemDisposeHandle(h);
  h = HandleOf("GET /a");
  EXPECT_EQ(Take(GetRequestUrlRaw(h)), "");
  MemDisposeHandle(h);
}

TEST(SessionMarker, ReadsSessionPageAndClickAndCutsTheUrl) {
  struct Case {
    const char* url;
    const char* cut;
    int32_t session;
    int32_t index;
    int32_t page;
    int16_t h, v;
  };
  // After ## come the session number, a dot and the page, then optionally ? and the click as h,v.
  // A negative number is returned as the index itself: -2 gives -2, although FindSession would
  // answer 0. An incomplete click such as ?,5 leaves both coordinates at -1, and ## without a
  // slash before it is no marker.
  const Case cases[] = {
      {"/pages/a.html/##12345.7", "/pages/a.html", 12345, 4, 7, -1, -1},
      {"/img/x/##12345.7?10,20", "/img/x", 12345, 4, 7, 10, 20},
      {"/a.html/##12345.7?k=v", "/a.html", 12345, 4, 7, -1, -1},
      {"/a/##99", "/a", 99, 0, 0, -1, -1},
      {"/a/##-2.3", "/a", -2, -2, 3, -1, -1},
      {"/a/##12345.?,5", "/a", 12345, 4, 0, -1, -1},
      {"/a/##", "/a", 0, 0, 0, -1, -1},
      {"/a.html", "/a.html", 0, 0, 0, -1, -1},
      {"##12", "##12", 0, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    Handle url = HandleOf(c.url);
    // Preset to values no case expects, which shows that the outputs are reset even when the URL
    // has no marker.
    int32_t page = 99, number = 99;
    Point click{7, 7};
    EXPECT_EQ(ParseSessionMarker(url, &page, &click, &FindSession, &number), c.index) << c.url;
    EXPECT_EQ(Take(url), c.cut) << c.url;
    EXPECT_EQ(number, c.session) << c.url;
    EXPECT_EQ(page, c.page) << c.url;
    EXPECT_EQ(click.h, c.h) << c.url;
    EXPECT_EQ(click.v, c.v) << c.url;
  }
}

TEST(SessionMarker, LongMarkerIsReadWithinItsFirst255Bytes) {
  // The final 1 lies beyond the part that is read, yet the cut still removes the whole marker.
  // With no lookup function the index is 0.
  Handle url = HandleOf("/a/##12.3?" + std::string(1000, ',') + "1");
  int32_t page = 0;
  Point click;
  EXPECT_EQ(ParseSessionMarker(url, &page, &click, nullptr, nullptr), 0);
  EXPECT_EQ(page, 3);
  EXPECT_EQ(Take(url), "/a");
}

TEST(UrlSegments, WalkThePathElements) {
  struct Case {
    const char* url;
    std::vector<std::string> segments;
  };
  const Case cases[] = {
      {"/a/bc/d.html", {"a", "bc", "d.html"}},
      {"a/b", {"a", "b"}},
      {"/a//b/", {"a", "", "b", ""}},
      {"/", {""}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    Handle url = HandleOf(c.url);
    const int32_t length = HandleByteSize(url);
    // The walk starts at -1 so that an empty URL, of length 0, still yields one empty segment. A
    // trailing slash yields one too. The limit of 10 segments keeps the loop finite if the
    // position stops advancing.
    int32_t position = -1;
    std::vector<std::string> seen;
    while (position < length && seen.size() < 10) seen.push_back(Take(NextUrlSegment(url, &position)));
    EXPECT_EQ(seen, c.segments) << c.url;
    EXPECT_EQ(position, length) << c.url;
    MemDisposeHandle(url);
  }
}

}  // namespace
