/*
 * Checks the stream record that binds a control to a variable or an array element, and the parsing
 * of the text that names them. WriteToStream puts a tag in front, while ReadKindAndRecord begins
 * at the kind, so a reader has to take the tag off first. Name and element are stored as one text,
 * such as arr{3}, and split again on reading. The tests compare whole records in both byte orders,
 * then feed in damaged ones and expect a specific code for each, and last try the splitting alone
 * at its limits.
 */
#include "plugins/qzview/model/cx_control_cell.h"

#include <string>

#include "plugins/qzview/model/cx_base.h"
#include "tests/plugins/qzview/sheet_test_support.h"

namespace {

using namespace sheet_test;

// A string's stored form: length, and when not empty the character set (2)
// and the 16-bit units with a 0 after them.
std::vector<uint8_t> StoredText(const std::string& text, bool big) {
  // The length counts neither the character set nor the closing 0: "M" takes 4 + 4 + 2 + 2 = 12
  // bytes, and an empty text just the 4 of its length.
  std::vector<uint8_t> bytes = Num(uint32_t(text.size()), 4, big);
  if (text.empty()) return bytes;
  bytes = Cat({bytes, Num(2, 4, big)});
  // The cast to uint8_t keeps a char above 127 from being sign-extended into the 16-bit unit.
  for (char c : text) bytes = Cat({bytes, Num(uint8_t(c), 2, big)});
  return Cat({bytes, Num(0, 2, big)});
}

std::string Utf8Of(const VString& text) {
  char buffer[256];
  text.GetCString(buffer, sizeof buffer, 0);
  return buffer;
}

class ControlBindingTest : public SheetTest {};

TEST_F(ControlBindingTest, StoredFormInBothByteOrders) {
  // An element of -1 means the variable itself. A null title and an empty one are different cases,
  // though both read back as empty text.
  struct Case {
    const char* name;
    int32_t kind, scope;
    const char* variable;
    int32_t element;
    const char* method;
    int32_t command;
    const char* title;  // null: no title
  };
  const Case cases[] = {
      {"check box on element 3, titled", 3, 1, "arr", 3, "OnCheck", 10000, "Done"},
      {"combo box on an interprocess array, no title", 5, 2, "aNames", -1, "", 10000, nullptr},
      {"button on a local, own command", 1, 0, "vGo", -1, "M", 77, ""},
  };
  for (const Case& c : cases) {
    for (bool big : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (big ? ", big-endian" : ", little-endian"));
      CXControlBinding binding;
      binding.kind = c.kind;
      binding.scope = c.scope;
      binding.name.SetCString(c.variable, 0);
      binding.element = c.element;
      binding.method.SetCString(c.method, 0);
      binding.command = c.command;
      // This flag decides the marker, not the text: without a title a single 0 is written, while
      // the empty title of the last case writes 84 and then a zero length.
      binding.hasTitle = c.title != nullptr;
      if (c.title) binding.title.SetCString(c.title, 0);
      const auto bytes = Written(big, [&](VStream* s) { binding.WriteToStream(s); });
      // Builds the stored text from the two fields: "arr" with element 3 becomes "arr{3}", and
      // "vGo" with -1 stays as it is.
      const std::string variable = std::string(c.variable) + (c.element == -1 ? "" : "{" + std::to_string(c.element) + "}");
      auto expected = Cat({Num(FourCC("CXCC"), 4, big), Num(uint32_t(c.kind), 4, big), Num(2, 2, big),
                           Num(uint32_t(c.scope), 2, big), StoredText(variable, big), StoredText(c.method, big),
                           Num(uint32_t(c.command), 4, big)});
      expected = c.title ? Cat({expected, {84}, StoredText(c.title, big)}) : Cat({expected, {0}});
      EXPECT_EQ(bytes, expected);

      CXControlBinding back;
      EXPECT_EQ(ReadFrom(bytes, big, [&](VStream* s) {
                  EXPECT_EQ(uint32_t(s->ReadLong()), FourCC("CXCC"));
                  back.ReadKindAndRecord(s);
                }),
                0);
      EXPECT_EQ(back.kind, c.kind);
      EXPECT_EQ(back.scope, c.scope);
      EXPECT_EQ(Utf8Of(back.name), c.variable);
      EXPECT_EQ(back.element, c.element);
      EXPECT_EQ(Utf8Of(back.method), c.method);
      EXPECT_EQ(back.command, c.command);
      EXPECT_EQ(back.hasTitle, c.title != nullptr);
      EXPECT_EQ(Utf8Of(back.title), c.title ? c.title : "");
      // Writing the binding that was read must give the same bytes again, so no part of the record
      // may be lost or altered on the way.
      EXPECT_EQ(Written(big, [&](VStream* s) { back.WriteToStream(s); }), bytes);
    }
  }
}

TEST_F(ControlBindingTest, NewerVersionsUnknownKindsAndBadElementsAreRefused) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    // Builds a record from the kind on, without the tag, because ReadKindAndRecord is called
    // directly below. Scope 1, method "M" and command 10000 stay fixed, so a refusal comes from
    // the argument that was varied.
    auto record = [&](uint32_t kind, uint16_t version, const std::string& variable, uint8_t marker) {
      return Cat({Num(kind, 4, big), Num(version, 2, big), Num(1, 2, big), StoredText(variable, big),
                  StoredText("M", big), Num(10000, 4, big), {marker}});
    };
    const struct {
      const char* name;
      std::vector<uint8_t> bytes;
      int16_t code;
    } cases[] = {
        {"versions 0 to 2 read alike", record(2, 0, "arr{3}", 0), 0},
        {"version 3", record(2, 3, "arr{3}", 0), 24},
        {"kind 6", record(6, 2, "arr{3}", 0), 25},
        {"kind 0", record(0, 2, "arr{3}", 0), 25},
        // 4294967299 would wrap to 3 in 32 bits.
        {"an element past 32 bits", record(3, 2, "arr{4294967299}", 0), kCXErrorDamagedStream},
        {"an unclosed element", record(3, 2, "arr{3", 0), kCXErrorDamagedStream},
        {"a scope of no meaning", Cat({Num(3, 4, big), Num(2, 2, big), Num(3, 2, big), StoredText("arr", big)}),
         kCXErrorDamagedStream},
        {"a title marker of no meaning", record(3, 2, "arr", 7), kCXErrorDamagedStream},
        {"a record cut short", Cat({Num(3, 4, big), Num(2, 2, big)}), kCXErrorDamagedStream},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // A new binding for each case, so nothing read from an earlier record can carry over.
      CXControlBinding back;
      EXPECT_EQ(ReadFrom(c.bytes, big, [&](VStream* s) { back.ReadKindAndRecord(s); }), c.code);
    }
  }
}

TEST_F(ControlBindingTest, VariableTextSplitsIntoNameAndBoundedElement) {
  // A name of 40 characters is accepted and one of 41 is refused, not shortened. The string must
  // outlive the table, which keeps a pointer into it.
  const std::string longest(40, 'v');
  // An element may have a sign, but needs at least one digit, nothing else before the brace, and
  // the closing brace. It must fit 32 bits: 2147483647 passes and 2147483648 does not.
  const struct {
    std::string text;
    bool parsed;
    const char* name;
    int32_t element;
  } cases[] = {
      {"arr{3}", true, "arr", 3},
      {"vTotal", true, "vTotal", -1},
      {"arr{-2}", true, "arr", -2},
      {"arr{+7}", true, "arr", 7},
      {"arr{2147483647}", true, "arr", 2147483647},
      {"arr{-2147483648}", true, "arr", INT32_MIN},
      {"arr{2147483648}", false, "", 0},
      {"arr{-2147483649}", false, "", 0},
      {"arr{99999999999999999999}", false, "", 0},
      {"arr{}", false, "", 0},
      {"arr{-}", false, "", 0},
      {"arr{1x}", false, "", 0},
      {"arr{3", false, "", 0},
      {longest, true, longest.c_str(), -1},
      {longest + "v{1}", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // These starting values show that a refused text leaves both outputs alone. For refused rows
    // the name and element in the table are therefore not looked at.
    VStr<255> name = Text("untouched");
    int32_t element = 99;
    VStr<255> text = Text(c.text.c_str());
    EXPECT_EQ(CXControlBinding::ParseVariableText(&text, &name, &element), c.parsed);
    EXPECT_EQ(Utf8Of(name), c.parsed ? c.name : "untouched");
    EXPECT_EQ(element, c.parsed ? c.element : 99);
  }
}

}  // namespace
