/*
 * Compiles small form texts into bytes, loads those bytes through the form reader and compares the
 * objects that come out with what the text said. The bytes reach the reader in a handle, which is
 * freed as soon as the reading is done, so the later checks depend on the result alone. Each
 * loaded object list has to be disposed by the test that read it. A last table feeds in faulty
 * texts and expects exact messages and no bytes.
 */
#include "tools/formcomp/form_compiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/forms/form_internals.h"
#include "forms/drawing/active_object_fields.h"
#include "platform/mem/handles.h"

namespace {

// Four numbers after a name are top, left, bottom and right, so "Frame" is 200 high and 300 wide.
// A dash stands for an object without a name.
const char* kLogin = R"(# A login dialog
form "Log in" events 0x405 limits fixed-width fixed-height look 3
page 0
  rect "Frame" 0 0 200 300 pen 2 2 fore 0x333333
page 1
  text - 20 20 36 120 "User name:" font "Geneva" 12 just 1
  variable "User" 20 130 36 280 var "vUser" type 0 enterable 1 events 0x9801F0
  variable "OK" 160 200 180 280 var "bOK" type 2 action 1
  group "Areas" 50 20 150 280
    variable - 50 20 150 140 var "a1" type 6
    variable - 50 150 150 280 var "a2" type 6
  endgroup
  field "Amount" 100 20 116 120 table 1 field 2 format "###"
  subform "Lines" 120 20 150 280 list "Line" table -2
  picture - 0 0 32 32 7 "Logo"
)";

TEST(FormCompiler, TextFormsLoadAsTheyWereWritten) {
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(CompileFormText(kLogin, &bytes, &error)) << error;
  ASSERT_GE(bytes.size(), 12u);
  // The file mark is the word FORM with its bytes reversed.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MROF");

  // Counted before the first allocation, so the comparison at the end covers both the chunk handle
  // and every object the reader made.
  const int32_t before = LiveHandleCount();
  Handle h = AllocHandle(int32_t(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  FormReadResult result;
  ASSERT_EQ(ReadChunkForm(h, FormReadOptions{}, &result), 0);
  FreeHandle(h);
  const auto* f = ObjectAs<FormHeader>(result.header);
  EXPECT_EQ(+f->pageCount, 1);
  EXPECT_EQ(+f->eventMask, 0x405u);
  EXPECT_EQ(+f->limitsOn, 1);
  // Names are length-prefixed: byte 0 holds the count and the characters start at byte 1, without
  // a closing zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f->head.name + 1), f->head.name[0]), "Log in");
  EXPECT_EQ(result.properties.lookNumber, 3);
  std::vector<uint8_t> kinds;
  // The objects of a page form one chain through next; zero bits give a null handle and end the
  // walk.
  for (Handle o = HandleFromBits(f->pages[1].first); o; o = HandleFromBits(ObjectHead(o)->next)) {
    kinds.push_back(ObjectHead(o)->kind);
  }
  // One number for each object in text order. The group (18) is followed by its two variables (9,
  // 9) in the same flat chain, and endgroup adds no entry, so the field (1) comes next.
  EXPECT_EQ(kinds, (std::vector<uint8_t>{5, 9, 9, 18, 9, 9, 1, 11, 21}));
  Handle frame = HandleFromBits(f->pages[0].first);
  EXPECT_EQ(+ObjectAs<ShapeObject>(frame)->penWidth, 2);
  EXPECT_EQ(+ObjectAs<ShapeObject>(frame)->foreColor, 0x333333);
  ASSERT_EQ(0, DisposeObjectList(result.header));
  EXPECT_EQ(LiveHandleCount(), before);
}

// A plug-in area is an active object of display type 11 that the host
// reads by its variable name (the area's) and its format (the command).
TEST(FormCompiler, APlugInAreaNamesItsCommand) {
  const char* text = "form \"Letter\"\npage 0\npage 1\n  area Body 10 20 210 420 command \"Write Area\"\n";
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(CompileFormText(text, &bytes, &error)) << error;
  Handle h = AllocHandle(int32_t(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  FormReadResult result;
  ASSERT_EQ(ReadChunkForm(h, FormReadOptions{}, &result), 0);
  FreeHandle(h);
  const auto* f = ObjectAs<FormHeader>(result.header);
  Handle area = HandleFromBits(f->pages[1].first);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(ObjectHead(area)->kind, 9);
  const auto* data = ActiveData(area);
  EXPECT_EQ(data->displayType, 11);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->variableName + 1), data->variableName[0]), "Body");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->displayFormat + 1), data->displayFormat[0]),
            "Write Area");
  // The third number of the area line, 10 20 210 420, is the bottom.
  EXPECT_EQ(ObjectHead(area)->rect.bottom, 210);
  ASSERT_EQ(0, DisposeObjectList(result.header));
}

TEST(FormCompiler, MistakesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Messages are compared whole, so a change of wording breaks a case. Mistakes of the text as a
  // whole, a lacking page or an open group, carry no line number.
  const Case cases[] = {
      {"page 0\n", "line 1: the text must start with form"},
      {"form \"F\"\npage 1\n", "line 2: pages go in order from 0, outside groups"},
      {"form \"F\"\npage 0\n  rect - 1 2 3\n", "line 3: missing right"},
      {"form \"F\"\npage 0\n  oval - 1 2 3 4 wobble\n", "line 3: unknown option wobble"},
      {"form \"F\"\npage 0\n  text - 1 2 3 4 \"open\n", "line 3: unterminated text"},
      {"form \"F\"\npage 0\n  rect - 1 2 3 99999\n", "line 3: bad right 99999"},
      {"form \"F\"\npage 0\n", "a form needs its page 0 and page 1"},
      {"form \"F\"\npage 0\npage 1\ngroup - 0 0 1 1\n", "a group is not closed"},
      {"form \"F\"\npage 0\n  field \"a name far longer than thirty-one chars\" 0 0 1 1\n",
       "line 3: name longer than 31"},
      {"form \"F\"\npage 0\n  area Body 0 0 1 1\n", "line 3: area without command"},
      {"form \"F\"\npage 0\n  area - 0 0 1 1 command \"Write Area\"\n", "line 3: area without name"},
      {"form \"F\"\npage 0\n  area Body 0 0 1 1 command \"W\" kind 12\n", "line 3: bad area kind 12"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(CompileFormText(c.text, &bytes, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    // A failed compile must not hand out a half-built form.
    EXPECT_TRUE(bytes.empty()) << c.text;
  }
}

}  // namespace
