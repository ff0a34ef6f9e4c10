/*
 * Tests the conversion of structures between file and machine byte order, driven by templates
 * written in a small text language. A test loads a description, either its own through LoadText or
 * the one in the program's resources, then encodes one list of fields in both orders and expects
 * SwapByTemplate to turn the first into the second. SwapByTemplateToFile has to undo it. Templates
 * must be loaded before a conversion, since a number without a template converts nothing and still
 * reports success.
 */
#include "foundation/resources/swap_templates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"
#include "tests/framework/core/io/byte_fields.h"

namespace {
// Every kind of line; the variant picks by "kind", the array counts by "count".
const char kShapeText[] =
    "Point 100\r\nshort v\r\nshort h\r\nend\r\n"
    "Shape 101\n\r"
    "short kind\nlong size\n"
    "variant kind\n"
    "  case 1\n\tshort [2]\n  endcase\n"
    "  case 2\n\trepeat 2 Point\n  endcase\n"
    "endvariant\n"
    "pstring\nalign2\nshort count\narray count Point\nextended[1]\nalign4\nlong tail\nend\n"
    "Empty 102\nend\n"
    "Loop 103\nrepeat 2000000000 Empty\nlong x\nend\n";

// Lists the fields of template 101 in their order. The count is not tied to the points given, so a
// test can promise more points than the data hold.
std::vector<Field> Shape(uint16_t kind, std::vector<Field> variant, uint16_t count,
                         std::vector<Field> points) {
  std::vector<Field> f = {{2, kind}, {4, 16}};
  f.insert(f.end(), variant.begin(), variant.end());
  // Length byte and characters make 4 bytes, so the align2 that follows needs no padding.
  f.push_back(Raw("\x03" "abc"));
  f.push_back({2, count});
  f.insert(f.end(), points.begin(), points.end());
  f.push_back(Raw(std::string(10, '\x3F')));  // an extended real, as it is
  // The padding for align4 depends on all bytes so far, so they are encoded once just to be
  // measured. With case 2 and one point they come to 34, which gives (4 - 2) % 4 = 2 zero bytes;
  // the outer remainder turns a padding of 4 into 0.
  size_t size = Encode(f, true).size();
  f.push_back(Raw(std::string((4 - size % 4) % 4, '\0')));
  f.push_back({4, 7});
  return f;
}
}  // namespace

class SwapTemplates : public SandboxTest {
 protected:
  SwapTemplates() { program_ = OpenProgramResources(); }
  // Closes files until none is current, so a test need not close what it opened, even when an
  // assertion ends it early.
  ~SwapTemplates() override {
    while (CurrentResourceFile() != -1) CloseResourceFile(CurrentResourceFile());
  }
  // Loads a description from "ByteSwap.TXT" into a fresh resource file.
  void LoadText(const std::string& text) {
    sandbox_.WriteFile("C/App/ByteSwap.TXT", text);
    CreateResourceFile(reinterpret_cast<ConstStringPtr>("\x0E" "C:\\App\\app.rsr"));
    ASSERT_GE(OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x0E" "C:\\App\\app.rsr")), 0);
    ASSERT_EQ(LoadSwapTemplates(AppFolder()), 0);
  }
  // The probe file is there only to get a FileSpec inside the folder. The result points into the
  // fixture and is overwritten by the next call.
  const FileSpec* AppFolder() {
    sandbox_.WriteFile("C/App/probe", "");
    // An ASSERT would return without a value, which does not compile in a function that returns a
    // pointer.
    EXPECT_EQ(SpecFromNativePath("C:\\App\\probe", &folder_), 0);
    return &folder_;
  }
  int16_t program_ = -1;
  FileSpec folder_{};
};

// Kind 2 covers two points, kind 1 two shorts, and kind 3 matches no case. The count 0xFFFF is -1
// as a signed short and converts no points, just like 0.
TEST_F(SwapTemplates, StructuresConvertBothWaysByTheirCounts) {
  LoadText(kShapeText);
  struct Case {
    const char* name;
    std::vector<Field> fields;
  } cases[] = {
      {"case 2 with two points", Shape(2, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}, 1, {{2, 5}, {2, 6}})},
      {"case 1", Shape(1, {{2, 0x0102}, {2, 0x0304}}, 2, {{2, 1}, {2, 2}, {2, 3}, {2, 4}})},
      {"no case: the variant converts nothing", Shape(3, {}, 0, {})},
      {"negative count", Shape(3, {}, 0xFFFF, {})},
  };
  for (const Case& c : cases) {
    const std::string file = Encode(c.fields, true), machine = Encode(c.fields, false);
    std::string data = file;
    int32_t covered = -1;
    EXPECT_EQ(SwapByTemplate(101, data.data(), 0, &covered, int32_t(data.size())), 0) << c.name;
    EXPECT_EQ(data, machine) << c.name;
    EXPECT_EQ(covered, int32_t(data.size())) << c.name;
    // Kind and count are now in machine order, yet they must select the same variant and number of
    // points as before. The limit of -1 sets no bound.
    EXPECT_EQ(SwapByTemplateToFile(101, data.data(), 0, &covered, -1), 0) << c.name;
    EXPECT_EQ(data, file) << c.name;
  }
}

TEST_F(SwapTemplates, ConversionStopsAtTheLimit) {
  LoadText(kShapeText);
  const std::vector<Field> fields = Shape(2, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}, 3, {});
  std::string data = Encode(fields, true);
  // The count promises three points; the data end after the pstring and count.
  const int32_t limit = 2 + 4 + 8 + 4 + 2 + 1;  // one byte of the first point
  // The 20 bytes before the first point (2 + 4 + 8 + 4 + 2) are expected in machine order. The
  // limit of 21 falls inside the point's first short, which therefore must stay as it was.
  std::string want = Encode({{2, 2}, {4, 16}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}, false) +
                     "\x03" "abc" + Encode({{2, 3}}, false);
  int32_t covered = 0;
  EXPECT_EQ(SwapByTemplate(101, data.data(), 0, &covered, limit), kSwapOverflowError);
  EXPECT_EQ(SwapOverflow, 1);
  // A value above the limit shows that the template asked for more bytes than the data hold.
  EXPECT_GT(covered, limit);
  EXPECT_EQ(data.substr(0, want.size()), want);
  EXPECT_EQ(data.substr(want.size()), Encode(fields, true).substr(want.size()))
      << "nothing at or past the limit is touched";

  // A template repeated without covering anything does not spin.
  std::string loop = Encode({{4, 9}}, true);
  // The long ends exactly at the limit of 4 and is still converted.
  EXPECT_EQ(SwapByTemplate(103, loop.data(), 0, &covered, 4), 0);
  EXPECT_EQ(SwapOverflow, 0) << "cleared by the next call";
  EXPECT_EQ(loop, Encode({{4, 9}}, false));
}

TEST_F(SwapTemplates, NothingHappensWithoutATemplateOrInNativeMode) {
  LoadText(kShapeText);
  const std::string file = Encode(Shape(1, {{2, 1}, {2, 2}}, 0, {}), true);
  for (int16_t number : {0, 99, 5000}) {
    std::string data = file;
    int32_t covered = -1;
    EXPECT_EQ(SwapByTemplate(number, data.data(), 0, &covered, -1), 0);
    // The result code is 0 here too, so only the covered count of 0 tells the caller that nothing
    // was converted.
    EXPECT_EQ(covered, 0);
    EXPECT_EQ(data, file) << number;
  }
  std::string data = file;
  // Template 101 exists, so it is the mode alone that leaves the data as they are. The covered
  // count may be null.
  EXPECT_EQ(SwapByTemplate(101, data.data(), kSwapNativeMode, nullptr, -1), 0);
  EXPECT_EQ(data, file);
}

TEST_F(SwapTemplates, TheDescriptionFileReplacesTheStoredResourceOnce) {
  LoadText("Pair 120\nshort [2]\nend\n");
  EXPECT_TRUE(Sandbox::ReadFile(sandbox_.Path("C/App/ByteSwap.TXT")).empty()) << "deleted";
  // Closing and reopening the file makes the check below read what was really stored in it.
  CloseResourceFile(CurrentResourceFile());

  // The next start finds the text in the file's 'Swap' 256.
  ASSERT_GE(OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x0E" "C:\\App\\app.rsr")), 0);
  Handle stored = FetchResourceFromCurrent(kSwapTemplateType, kSwapTemplateId);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(std::string(*stored, size_t(HandleByteSize(stored))), "Pair 120\nshort [2]\nend\n");
  ReleaseResourceData(stored);
  // The text file is gone, so this load has only the stored resource to work from.
  ASSERT_EQ(LoadSwapTemplates(AppFolder()), 0);
  std::string data("\x00\x01\x00\x02", 4);
  EXPECT_EQ(SwapByTemplate(120, data.data(), 0, nullptr, 4), 0);
  EXPECT_EQ(data, std::string("\x01\x00\x02\x00", 4));

  // Neither the file nor the resource: the load fails with the resource error.
  CloseResourceFile(CurrentResourceFile());
  // The program's resources carry a description of their own, which the next test loads, so they
  // have to be closed too before the lookup can fail.
  CloseResourceFile(program_);
  EXPECT_EQ(LoadSwapTemplates(AppFolder()), qzerr::kResourceNotFound);
}

// The program's own description: the structures of resource files.
TEST_F(SwapTemplates, ProgramTemplatesConvertResourceFileStructures) {
  ASSERT_GE(program_, 0);
  ASSERT_EQ(LoadSwapTemplates(AppFolder()), 0);
  // In the case for template 4 the leading 2 is followed by two entries with the same field widths
  // as template 2, which makes 2 + 4 + 2 * 20 = 46 bytes.
  struct Case {
    int16_t number;
    std::vector<Field> fields;
  } cases[] = {
      {1, {{4, 0x44445556}, {4, 5696}, {4, 4672}, {4, 64}, {4, 2}, {4, 1}, {4, 0x4D676963},
           {4, 0x01020304}, {4, 0x05060708}}},
      {2, {{4, 0}, {4, 0x1240}, {4, 0x28}, {2, 0x2000}, {2, 0xFF80}, {4, 0xFFFFFFFF}}},
      {4, {{2, 2}, {4, FourCC("STR#")},
           {4, 0}, {4, 0x1240}, {4, 0x28}, {2, 0x0800}, {2, 128}, {4, 0x11223344},
           {4, 0}, {4, 0x1280}, {4, 0x30}, {2, 0}, {2, 129}, {4, 0x55667788}}},
  };
  for (const Case& c : cases) {
    const std::string file = Encode(c.fields, true), machine = Encode(c.fields, false);
    std::string data = file;
    int32_t covered = 0;
    EXPECT_EQ(SwapByTemplate(c.number, data.data(), 0, &covered, int32_t(data.size())), 0);
    EXPECT_EQ(covered, int32_t(file.size())) << c.number;
    EXPECT_EQ(data, machine) << c.number;
    EXPECT_EQ(SwapByTemplateToFile(c.number, data.data(), 0, nullptr, int32_t(data.size())), 0);
    EXPECT_EQ(data, file) << c.number;
  }
}
