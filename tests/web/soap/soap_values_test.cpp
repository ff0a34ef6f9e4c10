// Values as SOAP texts and back: schema names, the value texts (booleans,
// dates, times with their zone), received texts of every kind, array
// elements and Base64 through the XML library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "foundation/text/time_text.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "web/soap/soap_values.h"
#include "web/xml/xml_library.h"

namespace {

// Consumes the handle: the bytes are copied out and the handle is freed, so the caller must not
// use it again. The length comes from the handle and not from a terminator, so zero bytes survive.
// A null handle records a failure and gives "<null>"; ASSERT can't be used in a function that
// returns a value.
std::string TakeText(Handle h) {
  EXPECT_NE(h, nullptr);
  if (!h) return "<null>";
  std::string s(*h ? *h : "", size_t(HandleByteSize(h)));
  FreeHandle(h);
  return s;
}

// The bytes are stored without a terminator, and the caller owns the handle. An empty text gives a
// handle of size 0 with nothing copied.
Handle SoapValuesTextHandle(const std::string& s) {
  Handle h = AllocHandle(int32_t(s.size()));
  if (!s.empty()) std::memcpy(*h, s.data(), s.size());
  return h;
}

// Runs each test with the XML library started and the program resources open, and compares handle
// memory before and after. A test that leaves one handle unfreed, or a value uncleared that owns
// one, fails in TearDown.
class SoapValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartXmlLibrary());
    program = OpenProgramResources();
    // The time words and separators are cached on first use.
    uint8_t warm[96];
    TimeToText(0, warm, 1);
    memoryBefore = HandleMemoryInUse();
  }
  void TearDown() override {
    // Compared before the resource file and the library are closed, because the starting figure
    // was taken with both open.
    EXPECT_EQ(HandleMemoryInUse(), memoryBefore);
    if (program > 0) CloseResourceFile(program);
    StopXmlLibrary();
  }
  int64_t memoryBefore = 0;
  // Stays -1 when SetUp stops early. TearDown runs even then, and must not close a file that was
  // never opened.
  int16_t program = -1;
};

TEST_F(SoapValuesTest, SchemaNamesAndArrayTags) {
  // For a tag that is not an array, the element tag is 2 in each row, so callers get a usable tag
  // and not an error.
  struct Case { uint8_t tag; const char* name; bool array; uint8_t element; };
  const Case cases[] = {
      {0, "string", false, 2},  {1, "float", false, 2},   {2, "string", false, 2},  {4, "date", false, 2},
      {6, "boolean", false, 2}, {8, "int", false, 2},     {9, "int", false, 2},     {11, "time", false, 2},
      {14, "float", true, 1},   {15, "int", true, 9},     {16, "int", true, 9},     {17, "date", true, 4},
      {18, "string", true, 2},  {21, "string", true, 0},  {22, "boolean", true, 6}, {25, "int", false, 2},
      {30, "base64Binary", false, 2}, {32, "time", false, 2},
  };
  for (const Case& c : cases) {
    // The cast makes the trace print a number; a uint8_t would print as a character.
    SCOPED_TRACE(int(c.tag));
    EXPECT_STREQ(XsdTypeName(c.tag, false), c.name);
    EXPECT_EQ(IsSoapArrayTag(c.tag), c.array);
    EXPECT_EQ(SoapArrayElementTag(c.tag), c.element);
  }
  // The second argument decides what a tag without a schema name gives: "string" when false, null
  // when true.
  EXPECT_STREQ(XsdTypeName(10, false), "string");
  EXPECT_EQ(XsdTypeName(10, true), nullptr);
}

TEST_F(SoapValuesTest, ValuesBecomeTexts) {
  TaggedValue v{};
  MakeBooleanValue(&v, false);
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), "0");
  MakeBooleanValue(&v, true);
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), "1");
  // DateRec is given as day, month, year, so this is 7 March 2004. The text puts the year first
  // and pads month and day to two digits.
  MakeDateValue(&v, DateRec{7, 3, 2004});
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), "2004-03-07");
  MakeLongintValue(&v, -1234567);
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), "-1234567");
  MakeIntegerValue(&v, 42);
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), "42");
  MakeRealValue(&v, 2.5);
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), "2.5");
  // The first byte is the length of the string. The literal is split because a, b and c are hex
  // digits and would otherwise be taken into the \x escape.
  MakeAlphaValue(&v, reinterpret_cast<ConstStringPtr>("\x03" "abc"));
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), "abc");
  // The markup characters stay as they are: this conversion does not escape, so whoever writes the
  // text into an envelope has to.
  SetValueTextBytes(&v, "a <b> & c", 9);
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), "a <b> & c");
  ClearValue(&v);
  // A cleared value gives an empty handle, not a null one, which TakeText would report.
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), "");
}

TEST_F(SoapValuesTest, TimeCarriesTheZoneOffset) {
  const char* saved = std::getenv("TZ");
  // The text is copied because setenv may invalidate the pointer from getenv. After this the
  // pointer serves only to tell whether TZ was set at all.
  const std::string savedZone = saved ? saved : "";
  // POSIX zone strings count westward, so UTC-1 means +01:00 and UTC+5:30 below means -05:30.
  setenv("TZ", "UTC-1", 1);  // one hour east of UTC
  tzset();
  // The offset is remembered between conversions, so each change of TZ has to be followed by tzset
  // and this call, or the old zone would be written.
  ForgetSoapZoneOffset();
  TaggedValue v{};
  MakeTimeValue(&v, 13 * 3600 + 30 * 60);
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), "13:30:00+01:00");
  setenv("TZ", "UTC+5:30", 1);
  tzset();
  ForgetSoapZoneOffset();
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), "13:30:00-05:30");
  if (saved) setenv("TZ", savedZone.c_str(), 1); else unsetenv("TZ");
  tzset();
  ForgetSoapZoneOffset();
  // Read back, the zone is passed over.
  Handle text = SoapValuesTextHandle("08:05:09+02:00");
  // The tag already in the value decides how the text is read. 08:05:09 becomes 28800 + 300 + 9 =
  // 29109 seconds, and the +02:00 shifts nothing.
  v.tag = kTagTime;
  EXPECT_EQ(SoapTextToValue(text, &v), 0);
  EXPECT_EQ(ValueTime(&v), 8 * 3600 + 5 * 60 + 9);
  FreeHandle(text);
}

TEST_F(SoapValuesTest, BooleanTexts) {
  struct Case { const char* text; bool value; };
  // "", "0" and "false" in any case are false (a plain "false" is never true).
  const Case cases[] = {{"", false},    {"0", false},     {"false", false}, {"FALSE", false}, {"False", false},
                        {"1", true},    {"x", true},      {"true", true},   {"falsy", true},  {"00", true},
                        {"yes", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TaggedValue v{};
    // Starts from the opposite value, so the check passes only if the conversion really wrote its
    // result.
    MakeBooleanValue(&v, !c.value);
    Handle text = SoapValuesTextHandle(c.text);
    EXPECT_EQ(SoapTextToValue(text, &v), 0);
    EXPECT_EQ(ValueBoolean(&v) != 0, c.value);
    FreeHandle(text);
  }
  TaggedValue v{};
  MakeBooleanValue(&v, true);
  // A null handle reads like an empty text, as false, and is not an error.
  EXPECT_EQ(SoapTextToValue(nullptr, &v), 0);
  EXPECT_EQ(ValueBoolean(&v), 0);
}

TEST_F(SoapValuesTest, DatesAndNumbersRead) {
  struct Case { const char* text; DateRec expected; };
  const Case cases[] = {
      {"2004-03-07", {7, 3, 2004}}, {"2004-03-07-05:00", {7, 3, 2004}}, {"2004-03", {1, 2, 1999}},
      {"", {1, 2, 1999}},           {"--7", {1, 2, 1999}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TaggedValue v{};
    // Stands for the date held before: 1 February 1999. An incomplete or empty text leaves it
    // unchanged and still returns 0, while a zone after a full date is ignored.
    MakeDateValue(&v, DateRec{1, 2, 1999});
    Handle text = SoapValuesTextHandle(c.text);
    EXPECT_EQ(SoapTextToValue(text, &v), 0);
    const DateRec d = ValueDate(&v);
    EXPECT_EQ(d.day, c.expected.day);
    EXPECT_EQ(d.month, c.expected.month);
    EXPECT_EQ(d.year, c.expected.year);
    FreeHandle(text);
  }
  TaggedValue v{};
  MakeLongintValue(&v, 0);
  Handle text = SoapValuesTextHandle("-40000");
  ASSERT_EQ(0, SoapTextToValue(text, &v));
  EXPECT_EQ(ValueLongint(&v), -40000);
  // The same handle is read again as a real, so reading leaves the text intact and with the
  // caller.
  MakeRealValue(&v, 0);
  ASSERT_EQ(0, SoapTextToValue(text, &v));
  EXPECT_EQ(ValueReal(&v), -40000.0);
  FreeHandle(text);
}

TEST_F(SoapValuesTest, TextsBlobsAndStringsRead) {
  // A long text is cut; an undefined value becomes a text.
  const std::string big(40000, 'q');
  Handle text = SoapValuesTextHandle(big);
  TaggedValue v{};
  MakeUndefinedValue(&v);
  EXPECT_EQ(SoapTextToValue(text, &v), 0);
  EXPECT_EQ(v.tag, kTagText);
  EXPECT_EQ(ValueTextLength(&v), 32767);
  // A text value's old handle is released when it takes the new text.
  EXPECT_EQ(SoapTextToValue(text, &v), 0);
  EXPECT_EQ(ValueTextLength(&v), 32767);
  ClearValue(&v);
  FreeHandle(text);

  // The explicit length keeps the zero byte; from the literal alone the string would stop after
  // the a.
  text = SoapValuesTextHandle(std::string("a\0b", 3));
  v.tag = kTagBlob;
  // The blob owns these ten bytes. Reading must replace them and set the size to 3, and the memory
  // check in TearDown would show an old handle left behind.
  SetValueDataHandle(&v, AllocHandle(10));
  SetValueDataSize(&v, 10);
  EXPECT_EQ(SoapTextToValue(text, &v), 0);
  EXPECT_EQ(ValueDataSize(&v), 3u);
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), std::string("a\0b", 3));
  EXPECT_EQ(SoapTextToValue(nullptr, &v), 0);
  EXPECT_EQ(ValueDataSize(&v), 0u);
  // A null text empties the blob but leaves it a valid handle of no bytes.
  EXPECT_NE(ValueDataHandle(&v), nullptr);
  ClearValue(&v);
  FreeHandle(text);

  text = SoapValuesTextHandle("abcdefgh");
  // An empty string with a fixed width of 5, so only the first five of the eight characters fit.
  MakeFixedStringValue(&v, reinterpret_cast<ConstStringPtr>("\x00"), 5);
  EXPECT_EQ(SoapTextToValue(text, &v), 0);
  EXPECT_EQ(v.tag, kTagFixedString);
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), "abcde");
  EXPECT_EQ(SoapTextToValue(nullptr, &v), 0);
  EXPECT_EQ(TakeText(ValueToSoapText(&v, false, nullptr)), "");
  FreeHandle(text);
}

TEST_F(SoapValuesTest, ArrayElements) {
  TaggedValue longints{};
  ASSERT_TRUE(DeclareArray(&longints, kTagLongint, 3, true, 0));
  ASSERT_EQ(longints.tag, kTagLongintArray);
  for (int32_t i = 1; i <= 3; ++i) {
    TaggedValue item{};
    MakeLongintValue(&item, i * 100);
    ASSERT_EQ(SetArrayElement(&longints, i, -1, &item), 0);
  }
  EXPECT_EQ(TakeText(ArrayElementToSoapText(&longints, 1, false, nullptr)), "100");
  EXPECT_EQ(TakeText(ArrayElementToSoapText(&longints, 3, false, nullptr)), "300");
  // An index past the end or below zero gives an empty text, neither a null handle nor a failure.
  EXPECT_EQ(TakeText(ArrayElementToSoapText(&longints, 4, false, nullptr)), "");
  EXPECT_EQ(TakeText(ArrayElementToSoapText(&longints, -1, false, nullptr)), "");
  ClearValue(&longints);

  TaggedValue texts{};
  ASSERT_TRUE(DeclareArray(&texts, kTagText, 2, true, 0));
  TaggedValue item{};
  SetValueTextBytes(&item, "second", 6);
  ASSERT_EQ(SetArrayElement(&texts, 2, -1, &item), 0);
  // The item is cleared before the element is read, so the array must hold its own copy of the
  // text.
  ClearValue(&item);
  EXPECT_EQ(TakeText(ArrayElementToSoapText(&texts, 2, false, nullptr)), "second");
  EXPECT_EQ(TakeText(ArrayElementToSoapText(&texts, 1, false, nullptr)), "");
  ClearValue(&texts);

  TaggedValue notArray{};
  MakeLongintValue(&notArray, 5);
  EXPECT_EQ(TakeText(ArrayElementToSoapText(&notArray, 1, false, nullptr)), "");
}

TEST_F(SoapValuesTest, Base64) {
  std::string bytes;
  // Since 7 is odd, the first 256 steps pass through each byte value once. 300 bytes encode to 400
  // characters, long enough to show any line wrapping.
  for (int i = 0; i < 300; ++i) bytes.push_back(char(i * 7));
  Handle encoded = EncodeBase64Handle(bytes.data(), int32_t(bytes.size()));
  ASSERT_NE(encoded, nullptr);
  const std::string text(*encoded, size_t(HandleByteSize(encoded)));
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // The first six bytes are 0, 7, 14, 21, 28 and 35; each group of three gives four characters,
  // AAcO and FRwj.
  EXPECT_EQ(text.substr(0, 8), "AAcOFRwj");
  EXPECT_EQ(TakeText(DecodeBase64Handle(encoded)), bytes);
  FreeHandle(encoded);

  // A line break inside the data is skipped: aGVs gives "hel" and bG8= gives "lo".
  Handle wrapped = SoapValuesTextHandle("aGVs\nbG8=");
  EXPECT_EQ(TakeText(DecodeBase64Handle(wrapped)), "hello");
  FreeHandle(wrapped);
  EXPECT_EQ(TakeText(DecodeBase64Handle(nullptr)), "");
  Handle bad = SoapValuesTextHandle("@@@@");
  // Invalid data gives null, while a null input gives an empty handle, so a caller can tell
  // failure from nothing to decode.
  EXPECT_EQ(DecodeBase64Handle(bad), nullptr);
  MarkXmlLibraryNotLoaded(true);
  // This text is valid Base64, so the null can come only from the library being marked as not
  // loaded.
  Handle good = SoapValuesTextHandle("aGVsbG8=");
  EXPECT_EQ(DecodeBase64Handle(good), nullptr);
  EXPECT_EQ(EncodeBase64Handle("x", 1), nullptr);
  MarkXmlLibraryNotLoaded(false);
  FreeHandle(good);
  FreeHandle(bad);
}

}  // namespace
