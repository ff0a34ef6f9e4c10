/*
 * Posted bodies run through ParseFormData, and the fields it hands to a callback are gathered in a
 * list and compared with the expected one. The boundary chooses the format: null for URL-encoded
 * pairs, a text for multipart. Malformed bodies must still return 0 and simply report fewer
 * fields.
 */
#include "web/http/form_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/web/http/http_test_util.h"

namespace {

struct Pair {
  std::string name;
  std::string value;
  int isFile;
  bool operator==(const Pair&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pair& pair) {
  return out << "(" << pair.name << ", " << pair.value << ", " << pair.isFile << ")";
}

// Copies by handle size, so zero bytes in a file survive; "" stands in when the handle's block
// pointer is null.
void Collect(Handle name, Handle value, uint8_t isFile, void* userData) {
  auto* pairs = static_cast<std::vector<Pair>*>(userData);
  pairs->push_back({std::string(*name ? *name : "", size_t(HandleByteSize(name))),
                    std::string(*value ? *value : "", size_t(HandleByteSize(value))), isFile});
}

std::vector<Pair> Parse(const std::string& body, const char* boundary) {
  std::vector<Pair> pairs;
  Handle b = HandleOf(body);
  // A null boundary stays a null separator, while "" becomes an empty handle, which is still
  // multipart.
  Handle separator = boundary ? HandleOf(boundary) : nullptr;
  EXPECT_EQ(ParseFormData(b, separator, &Collect, &pairs), 0);
  MemDisposeHandle(b);
  MemDisposeHandle(separator);
  return pairs;
}

TEST(FormData, UrlEncodedPairs) {
  struct Case {
    const char* body;
    std::vector<Pair> pairs;
  };
  // A name runs to the next "=", so "flag&a=1" gives the name "flag&a". Only its first dot turns
  // into an underscore, broken % escapes stay as typed, and an empty name ends the parse.
  const Case cases[] = {
      {"a=1&b.x=2&c=%41+B", {{"a", "1", 0}, {"b_x", "2", 0}, {"c", "A B", 0}}},
      {"=1&a=2", {}},
      {"a=1\r\n", {{"a", "1", 0}}},
      {"a=&b=2&", {{"a", "", 0}, {"b", "2", 0}}},
      {"flag&a=1", {{"flag&a", "1", 0}}},
      {"a.b.c=%zz%4", {{"a_b.c", "%zz%4", 0}}},
      {"noequals", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.body, nullptr), c.pairs) << c.body;
}

const char kBoundary[] = "----b7";

std::string Multipart(const std::vector<std::string>& parts, bool closed) {
  std::string body;
  for (const std::string& part : parts) body += std::string("--") + kBoundary + "\r\n" + part + "\r\n";
  if (closed) body += std::string("--") + kBoundary + "--\r\n";
  return body;
}

const char kTextField[] = "Content-Disposition: form-data; name=\"title\"\r\n\r\nHello world";
const char kFileField[] =
    "Content-Disposition: form-data; name=\"upload\"; filename=\"a.bin\"\r\n"
    "Content-Type: application/octet-stream\r\n\r\n\x01\x02\xE9\r\nend";

TEST(FormData, MultipartTextAndFileFields) {
  // A file's value starts right after the quoted name, so it carries the rest of the part's
  // headers. A line end inside the data does not end it.
  std::vector<Pair> expected = {
      {"title", "Hello world", 0},
      {"upload",
       "; filename=\"a.bin\"\r\nContent-Type: application/octet-stream\r\n\r\n\x01\x02\xE9\r\nend",
       1}};
  EXPECT_EQ(Parse(Multipart({kTextField, kFileField}, true), kBoundary), expected);
}

TEST(FormData, MalformedOrTruncatedMultipartStopsWithoutReadingPastTheBody) {
  struct Case {
    std::string body;
    size_t count;
  };
  const std::string full = Multipart({kTextField, kFileField}, true);
  // A part counts only once a delimiter follows it, and a bad part also stops the good one behind
  // it from being reported.
  const Case cases[] = {
      {Multipart({kTextField, kFileField}, false), 1},  // no closing delimiter
      {full.substr(0, 40), 0},
      {full.substr(0, 12), 0},
      {std::string("--") + kBoundary, 0},
      {Multipart({"Content-Disposition: form-data; name=\"x\"\r\nno blank line"}, true), 0},
      {Multipart({"Content-Disposition: form-data; name=\"x\r\n\r\nv", kTextField}, true), 0},
      {Multipart({"Content-Type: text/plain\r\n\r\nv", kTextField}, true), 0},
      {"no boundary at all", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.body, kBoundary).size(), c.count) << c.body;
  EXPECT_TRUE(Parse(full, "").empty());
}

}  // namespace
