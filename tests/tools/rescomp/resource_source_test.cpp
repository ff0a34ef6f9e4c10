/*
 * Feeds resource source texts to the compiler and compares the bytes, headers and error messages
 * that come back. Compiling adds its resources to the list it is given, so several sources can
 * share one list. Two later steps work on that whole list: one finds type and id pairs given
 * twice, the other fills in the copies that one resource takes from another. Copied bytes are
 * therefore complete only after the second of these has run.
 */
#include "tools/rescomp/resource_source.h"

#include <gtest/gtest.h>

#include "platform/base/types.h"
#include "platform/testkit/sandbox.h"

namespace {
// Compiles one resource block and answers its bytes ("!" + error on failure).
std::string Body(const std::string& items) {
  std::vector<CompiledResource> out;
  std::string error;
  // The closing end is appended directly, so items must finish with a newline.
  if (!CompileResourceSource("t.r", "resource 'DATA' 1\n" + items + "end\n", &out, nullptr, &error))
    return "!" + error;
  return std::string(out[0].data.begin(), out[0].data.end());
}
}  // namespace

TEST(ResourceSource, ItemsGiveTheirBytes) {
  // Expected values that hold zero bytes are built with an explicit length, as a plain literal
  // would end at the first zero. Signed and unsigned spellings share a range: byte takes 255 and
  // -1, and both give FF. In the strings case the list starts with its count 3 in two bytes, high
  // byte first, and each text follows with a length byte. The align case pads one byte with three
  // zeros to reach four.
  struct Case {
    const char* items;
    std::string bytes;
  } cases[] = {
      {"pstring \"ab\"\n", std::string("\2ab", 3)},
      {"cstring \"ab\"\n", std::string("ab\0", 3)},
      {"text \"a\\tb\\\"\\\\\"\n", "a\tb\"\\"},
      {"text \"\xC3\xA9\\xFF\"\n", "\x8E\xFF"},  // é in the Mac set; a raw byte
      {"byte 1 255 -1\n", "\x01\xFF\xFF"},
      {"be16 258 -2\n", "\x01\x02\xFF\xFE"},
      {"le16 0x0102\n", "\x02\x01"},
      {"be32 'STR#'\n", "STR#"},
      {"le32 1\n", std::string("\1\0\0\0", 4)},
      {"be64 0x0102030405060708\n", "\1\2\3\4\5\6\7\x8"},
      {"be16 010\n", std::string("\0\x0A", 2)},  // decimal, not octal
      {"hex 0a0B ff  # comment\n", "\x0A\x0B\xFF"},
      {"byte 1\nalign 4\n", std::string("\1\0\0\0", 4)},
      {"strings\n  \"a\" \"bc\"\n  \"\"\nend\n", std::string("\0\3\1a\2bc\0", 8)},
  };
  for (const Case& c : cases) EXPECT_EQ(Body(c.items), c.bytes) << c.items;
}

TEST(ResourceSource, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"resource 'STR' 1\nend\n", "t.r:1: resource type must be four characters in single quotes"},
      {"resource 'DATA' 40000\nend\n", "t.r:1: resource id must be a number from -32768 to 32767"},
      {"resource 'DATA' 1 sticky\nend\n", "t.r:1: unknown attribute: sticky"},
      {"\n# c\nresource 'DATA' 1\n  be16 65536\nend\n", "t.r:4: 65536 does not fit in 16 bits"},
      {"resource 'DATA' 1\n  be32 12x\nend\n", "t.r:2: not a number: 12x"},
      {"resource 'DATA' 1\n  hex 0\nend\n", "t.r:2: hex needs an even number of digits"},
      {"resource 'DATA' 1\n  pstring \"open\nend\n", "t.r:2: text not closed by \""},
      {"resource 'DATA' 1\n  text \"\\q\"\nend\n", "t.r:2: unknown escape \\q"},
      {"resource 'DATA' 1\n  text \"\xD0\x96\"\nend\n",  // Cyrillic Zhe
       "t.r:2: text has a character the Mac character set lacks"},
      {"resource 'DATA' 1\n  word 1\nend\n", "t.r:2: unknown item: word"},
      {"resource 'DATA' 1\n  file \"missing.bin\"\nend\n", "t.r:2: cannot read file missing.bin"},
      {"resource 'DATA' 1\n  strings\n  be16 1\n", "t.r:3: a string list holds \"texts\" up to its end"},
      {"be16 1\n", "t.r:1: expected \"resource 'type' id\""},
      {"\nresource 'DATA' 1\n  be16 1\n", "t.r:2: resource has no end"},
  };
  for (const Case& c : cases) {
    std::vector<CompiledResource> out;
    std::string error;
    EXPECT_FALSE(CompileResourceSource("t.r", c.source, &out, nullptr, &error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
    // A source with an error adds no resource, not even those before the faulty line.
    EXPECT_TRUE(out.empty());
  }
}

TEST(ResourceSource, HeadersIncludedFilesAndDuplicates) {
  Sandbox box;
  // The file item names blob.bin without a folder, and it is found beside the source a.r in src.
  box.WriteFile("src/blob.bin", std::string("\0\1\2", 3));
  std::string source =
      "resource 'PICT' -5 \"Logo \\\"x\\\"\" preload locked\n"
      "  file \"blob.bin\"\n"
      "end\n"
      "resource 'PICT' 6\nend\n";
  std::vector<CompiledResource> all;
  std::vector<std::string> included;
  std::string error;
  ASSERT_TRUE(CompileResourceSource(box.Path("src/a.r"), source, &all, &included, &error)) << error;
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].entry.type, FourCC("PICT"));
  EXPECT_EQ(all[0].entry.id, -5);
  EXPECT_EQ(all[0].entry.name, "Logo \"x\"");
  EXPECT_EQ(all[0].entry.attributes, kResPreload | kResLocked);
  EXPECT_EQ(all[0].data, (std::vector<uint8_t>{0, 1, 2}));
  // Included files are reported by their full path, not as the source spells them.
  EXPECT_EQ(included, std::vector<std::string>{box.Path("src/blob.bin")});
  EXPECT_TRUE(all[1].data.empty());

  ASSERT_TRUE(CompileResourceSource("b.r", "\nresource 'PICT' 6\nend\n", &all, nullptr, &error));
  EXPECT_FALSE(CheckResourceIdsUnique(all, &error));
  EXPECT_EQ(error, "b.r:2: resource id 6 of its type already given at " + box.Path("src/a.r") + ":4");
}

// A copy takes the other resource's bytes where it stands, from any source
// of the run; a missing one, or one that holds a copy, is an error.
TEST(ResourceSource, CopiesTakeAnotherResourcesData) {
  std::vector<CompiledResource> all;
  std::string error;
  // Copies a resource that no source has given yet; b.r follows with it. The two numbers after the
  // id are first byte and count: 1 2 takes bytes 2 and 3 of 1, 2, 3. A start of 3 with count 0
  // lies exactly at the end and is allowed, giving nothing.
  ASSERT_TRUE(CompileResourceSource("a.r",
                                    "resource 'DATA' 2\n  byte 9\n  copy 'PALT' 1\n  byte 8\n"
                                    "  copy 'PALT' 1 1 2\n  copy 'PALT' 1 3 0\nend\n",
                                    &all, nullptr, &error)) << error;
  ASSERT_TRUE(CompileResourceSource("b.r", "resource 'PALT' 1\n  hex 010203\nend\n", &all, nullptr, &error));
  ASSERT_TRUE(ResolveResourceCopies(&all, &error)) << error;
  EXPECT_EQ(all[0].data, (std::vector<uint8_t>{9, 1, 2, 3, 8, 2, 3}));
  EXPECT_EQ(all[1].data, (std::vector<uint8_t>{1, 2, 3}));

  // An error starting with ! must come from compiling, the others from resolving the copies. A
  // range is checked against the source's size: first byte 1 and count 2 would need three bytes
  // where only two exist.
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"resource 'DATA' 1\n  copy 'DATA' 7\nend\n", "t.r:2: copy of a resource no source gives (id 7)"},
      {"resource 'DATA' 1\n  copy 'DATA' 1\nend\n", "t.r:2: copy of a resource that holds a copy itself (t.r:1)"},
      {"resource 'DATA' 1\n  copy 'DATA' 2\nend\nresource 'DATA' 2\n  copy 'DATA' 3\nend\nresource 'DATA' 3\nend\n",
       "t.r:2: copy of a resource that holds a copy itself (t.r:4)"},
      {"resource 'DATA' 1\n  copy 'DATA' 2 1 2\nend\nresource 'DATA' 2\n  byte 1 2\nend\n",
       "t.r:2: copy past the end of the resource (2 bytes)"},
      {"resource 'DATA' 1\n  copy 'DATA'\nend\n",
       "!t.r:2: copy takes a 'type' and an id, then optionally a first byte and a count"},
      {"resource 'DATA' 1\n  copy 'DATA' 2 -1 2\nend\n",
       "!t.r:2: copy takes a 'type' and an id, then optionally a first byte and a count"},
  };
  for (const Case& c : cases) {
    std::vector<CompiledResource> out;
    if (!CompileResourceSource("t.r", c.source, &out, nullptr, &error)) {
      EXPECT_EQ("!" + error, c.error) << c.source;
      continue;
    }
    EXPECT_FALSE(ResolveResourceCopies(&out, &error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
  }
}
