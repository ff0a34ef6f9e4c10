/*
 * Exercises the helpers that write a web form page: picture numbers and image tags, input sizes,
 * the entry-check script with its onBlur calls, and text measuring. Each test sets up a value or a
 * form object, calls a helper and compares the HTML or the number it gets. Helpers that write to a
 * MemStream get one opened before the call, read back as text and then disposed. UseCookies,
 * WebCharSet and the People table's field flags outlast a single call, so the tests that change
 * them set them again before they end.
 */
#include <regex>

#include "foundation/text/message_strings.h"
#include "language/values/value_ops.h"
#include "tests/web/formpages/form_pages_fixture.h"
#include "web/formpages/chart_lookup.h"
#include "web/formpages/field_checks.h"
#include "web/formpages/picture_tags.h"
#include "web/formpages/text_metrics.h"

namespace {

using FormPageHelpers = FormPagesTest;

TEST_F(FormPageHelpers, PictureNumbersArePositiveAndChangeWithEveryCall) {
  // The reset gives a known start, yet the first number itself is left open: only its sign and the
  // steps of one after it are checked.
  ResetPictureNumber();
  const int32_t first = NextPictureNumber();
  EXPECT_GT(first, 0);
  EXPECT_EQ(NextPictureNumber(), first + 1);
  EXPECT_EQ(NextPictureNumber(), first + 2);
}

TEST_F(FormPageHelpers, PictureTagsCarryTheMarkerUnlessCookiesAreUsed) {
  TaggedValue picture;
  MakeUndefinedValue(&picture);
  // The value starts as undefined and only its tag is changed, so the tags below are built without
  // any picture data behind it.
  picture.tag = kTagPicture;
  uint8_t name[32];
  SetP(name, "vPic<1>");
  // With cookies off the path starts with a slash and "%23%2377." stands before the number; with
  // cookies on both are gone. The name's angle brackets must come out as &#60; and &#62; in either
  // case. The number differs with every call, so it is matched as digits.
  struct Case {
    int32_t cookies;
    const char* pattern;
  } cases[] = {
      {0, R"(<IMG Src="/QZimg/QZVar\.vPic&#60;1&#62;/%23%2377\.\d+3">)"},
      {1, R"(<IMG Src="QZimg/QZVar\.vPic&#60;1&#62;/\d+3">)"},
  };
  for (const Case& c : cases) {
    fields_->UseCookies = c.cookies;
    const std::string tag = HandleString(PictureVariableImgTag(&picture, name, 0));
    EXPECT_TRUE(std::regex_match(tag, std::regex(c.pattern))) << tag;
  }
  fields_->UseCookies = 0;
  // UseCookies is 0 again, so the marker is back. The arguments 1, 5, 12 are joined as 1-5*12
  // here, but as 1.5.12 in the next tag, which carries no marker.
  EXPECT_TRUE(std::regex_match(HandleString(FieldPictureImgTag(&picture, 1, 5, 12)),
                               std::regex(R"(<IMG Src="/QZimg/QZField-1-5\*12/%23%2377\.\d+3">)")));
  EXPECT_TRUE(std::regex_match(HandleString(PictureFieldImgTag(&picture, 1, 5, 12)),
                               std::regex(R"(<IMG SRC="/QZImgField/1\.5\.12-\d+">)")));
}

TEST_F(FormPageHelpers, ChartsAnswerNoneSoAChartVariableGetsNoPictureNumber) {
  EXPECT_EQ(ChartAreaEntry(kChartPictureSelector, 4), nullptr);
  TaggedValue chart;
  MakeLongintValue(&chart, 4);
  // The value 4 has no chart entry, as the first check shows, so the lookup falls through to 0,
  // the same answer as for a chart value of 0.
  EXPECT_EQ(ChartPictureNumber(&chart), 0);
  MakeLongintValue(&chart, 0);
  EXPECT_EQ(ChartPictureNumber(&chart), 0);
}

TEST_F(FormPageHelpers, InputSizesByValueType) {
  struct Case {
    uint8_t type;
    int16_t maxLength;
    int16_t size;
  } cases[] = {
      {kTagAlpha, 40, 40}, {kTagReal, 80, 15},        {kTagInteger, 80, 15}, {kTagLongint, 80, 15},
      {kTagText, 32700, 30}, {kTagUndefined, 32700, 30}, {kTagFixedString, 32700, 30}, {kTagDate, 80, 10},
      {kTagTime, 80, 10},  {kTagBoolean, -1, -1},     {kTagPicture, -1, -1},
  };
  for (const Case& c : cases) {
    // Both start at -1 so that a type without a text input shows: boolean and picture must leave
    // them untouched. The 40 passed in matters for alpha alone, where it becomes both the maximum
    // length and the size.
    int16_t maxLength = -1, size = -1;
    InputSizeForType(c.type, &maxLength, &size, 40);
    EXPECT_EQ(maxLength, c.maxLength) << int(c.type);
    EXPECT_EQ(size, c.size) << int(c.type);
  }
}

TEST_F(FormPageHelpers, TheCheckScriptKeepsItsMessagesInsideTheirStrings) {
  MemStream s;
  MemStreamOpen(&s, 0, 0);
  ASSERT_EQ(WriteFieldCheckScript(&s), 0);
  const std::string script = Text(&s);
  MemStreamDispose(&s);
  // A reverse search from position 0 can match only at the very start, so this tests the script's
  // opening, not just that the text occurs.
  EXPECT_EQ(script.rfind("<SCRIPT LANGUAGE=\"JAVASCRIPT\">\r\nfunction check_min_num(obj,min)\r\n{\r\n", 0), 0u);
  EXPECT_NE(script.find("\tif (parseFloat(obj.value) < min)\r\n"), std::string::npos);
  EXPECT_NE(script.find("\tif (parseFloat(obj.value) > max)\r\n"), std::string::npos);
  EXPECT_NE(script.find("\tif (obj.value == \"\")\r\n"), std::string::npos);
  EXPECT_EQ(script.substr(script.size() - 11), "</SCRIPT>\r\n");
  // Each alert is one string literal: the messages' own quotes are escaped
  // (list 146 holds one), the minimum's message is cut before its "^".
  const std::regex alert("\t\talert\\(\"([^\"\\\\]|\\\\x[0-9A-F]{2})*\"( \\+ String\\((min|max)\\))?\\);\r\n");
  // Counts the matches: one alert each for minimum, maximum and empty value. A raw quote inside a
  // message would end its literal early, the pattern would miss that alert and the count would
  // fall below 3.
  EXPECT_EQ(std::distance(std::sregex_iterator(script.begin(), script.end(), alert), std::sregex_iterator()), 3);
  EXPECT_NE(script.find("alert(\"The value must not be less than \" + String(min));"), std::string::npos);
  EXPECT_NE(script.find("\\x22"), std::string::npos);
}

// The onBlur attribute of an input by its object and entry checks.
TEST_F(FormPageHelpers, EntryChecksCallTheirFunctionsInOrder) {
  const double zero = 0, hundred = 100;
  Handle salary = FieldAt(2, 0, 0, 20, 100);  // People's Salary, a real
  ObjectAs<FieldObject>(salary)->options = BitsFromHandle(NewObjectOptions());
  Bounds(HandleFromBits(ObjectAs<FieldObject>(salary)->options), &zero, &hundred);
  // The mandatory flag belongs to the table's field, while the bounds belong to the object's
  // options; the attribute is put together from both.
  FieldSet16(People(), 2, kFieldFlags, int16_t(kFieldMandatory));
  Handle name = FieldAt(1, 0, 0, 20, 100);  // alpha: mandatory only
  FieldSet16(People(), 1, kFieldFlags, int16_t(kFieldMandatory));
  Handle notes = FieldAt(4, 0, 0, 20, 100);  // text, no flag: nothing
  Handle photo = FieldAt(5, 0, 0, 20, 100);  // a BLOB field never checks
  FieldSet16(People(), 5, kFieldFlags, int16_t(kFieldMandatory));
  Handle count = Active("vCount", 0, 0, 0, 20, 100);
  ObjectAs<VariableObject>(count)->options = BitsFromHandle(NewObjectOptions());
  // A null minimum sets no lower bound, so this object gets the maximum call alone.
  Bounds(HandleFromBits(ObjectAs<VariableObject>(count)->options), nullptr, &hundred);
  SetNumber("vCount", 5);
  Handle loose = Active("vLoose", 0, 0, 0, 20, 100);  // no check record
  SetNumber("vLoose", 5);
  // Calls come in the order minimum, maximum, empty value. The last two bring their own leading
  // space, which is why an attribute without a minimum call opens with a blank inside its quotes.
  struct Case {
    Handle object;
    const char* expected;
  } cases[] = {
      {salary, " onBlur=\"check_min_num(this,0); check_max_num(this,100); check_null(this);\""},
      {name, " onBlur=\" check_null(this);\""},
      {notes, ""},
      {photo, ""},
      {count, " onBlur=\" check_max_num(this,100);\""},
      {loose, ""},
  };
  FormPageContext context{&form_, 0, 0, 0};
  for (const Case& c : cases) {
    MemStream s;
    MemStreamOpen(&s, 0, 0);
    EXPECT_EQ(WriteFieldCheckAttributes(&s, c.object, &context), 0);
    EXPECT_EQ(Text(&s), c.expected);
    MemStreamDispose(&s);
  }
  // The flags were set on the shared table, not on the objects, so they are cleared here.
  FieldSet16(People(), 1, kFieldFlags, 0);
  FieldSet16(People(), 2, kFieldFlags, 0);
  FieldSet16(People(), 5, kFieldFlags, 0);
}

TEST_F(FormPageHelpers, LineHeightsAndWidthsComeFromTheDrawingCoresFonts) {
  // Measured before any measuring port is opened; LineHeight must give the same height inside one
  // below.
  const int16_t offscreen = LineHeightOffscreen(kFormPageDefaultFont, 12);
  EXPECT_GT(offscreen, 10);
  EXPECT_LT(offscreen, 30);
  EXPECT_GT(LineHeightOffscreen(kFormPageDefaultFont, 24), offscreen);
  GrafPtr before = CurrentPort();
  const int32_t keptCharSet = WebCharSet;
  {
    // Makes a port current for as long as it lives; the end of this block must bring the earlier
    // port back, which the last check confirms.
    FormPageMeasuring port;
    EXPECT_NE(CurrentPort(), nullptr);
    EXPECT_EQ(LineHeight(kFormPageDefaultFont, 12), offscreen);
    // Even a width of one pixel must hold a character, so callers never get zero.
    EXPECT_GE(CharsThatFit(1), 1);
    EXPECT_GT(CharsThatFit(700), CharsThatFit(70));
    // Courier counts as monospaced only while WebCharSet is 0; with 1 the same font is refused.
    WebCharSet = 0;
    SetTextFont(22);  // Courier
    SetTextSize(12);
    EXPECT_TRUE(IsMonospaceFont());
    SetTextFont(20);  // Times
    EXPECT_FALSE(IsMonospaceFont());
    WebCharSet = 1;
    SetTextFont(22);
    EXPECT_FALSE(IsMonospaceFont());
    WebCharSet = keptCharSet;
    // The measures leave the port's font as they found it.
    EXPECT_EQ(CurrentPort()->textFont, 22);
  }
  EXPECT_EQ(CurrentPort(), before);
}

}  // namespace

namespace {

// A boolean field takes no entry checks and makes a form need its FORM
// element (a check box is posted).
TEST_F(FormPageHelpers, BooleanFieldsTakeNoChecks) {
  // Taken before the table is made, so the count handed to Accept leaves out the handles the table
  // adds.
  const int32_t before = LiveHandleCount();
  Handle flags = nullptr;
  ASSERT_EQ(CreateTable(&flags, Rect{0, 0, 0, 0}), 0);
  AppendFieldDescriptor(flags, "Done", kFieldBoolean, 0);
  ComputeFieldOffsets(flags);
  // The field is made mandatory and later gets bounds of 1 to 1, so a minimum, a maximum and an
  // empty check would each have cause to appear. The empty result therefore comes from the boolean
  // type.
  FieldSet16(flags, 1, kFieldFlags, int16_t(kFieldMandatory));
  const int16_t table = DescriptorTableNumber(flags);
  Accept(before);
  Handle done = FieldAt(1, 0, 0, 20, 100);
  // Points the object at the new table; field number 1 alone would not tell it apart from the
  // first field of another table.
  ObjectAs<FieldObject>(done)->tableNumber = uint8_t(table);
  ObjectAs<FieldObject>(done)->options = BitsFromHandle(NewObjectOptions());
  const double one = 1;
  Bounds(HandleFromBits(ObjectAs<FieldObject>(done)->options), &one, &one);
  FormPageContext context{&form_, 0, 0, 0};
  MemStream s;
  MemStreamOpen(&s, 0, 0);
  EXPECT_EQ(WriteFieldCheckAttributes(&s, done, &context), 0);
  EXPECT_EQ(Text(&s), "");
  MemStreamDispose(&s);
  // One check box is enough to make the answer false, while static text alone keeps it true.
  EXPECT_FALSE(AllObjectsPlain(&context, done));
  Handle text = StaticText(30, 0, 40, 10);
  EXPECT_TRUE(AllObjectsPlain(&context, text));
}

}  // namespace
