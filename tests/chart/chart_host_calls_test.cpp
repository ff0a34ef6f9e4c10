// The dialog layer and the host services fill exactly the fields they name:
// a fake host keeps every block, and each is compared whole with a cleared
// block holding only those fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "chart/chart_dialogs.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/engine/chart_layouts.h"
#include "tests/chart/document/chart_stream_builder.h"
#include "platform/mem/handles.h"
#include "tests/chart/fake_host.h"

namespace {


// Field by field: padding carries nothing.
void ExpectSameBlock(const EntryParamBlock& a, const EntryParamBlock& b, const std::string& name) {
  EXPECT_EQ(a.first, b.first) << name;
  EXPECT_EQ(a.second, b.second) << name;
  EXPECT_EQ(a.record, b.record) << name;
  EXPECT_EQ(a.flag, b.flag) << name;
  EXPECT_EQ(a.flag2, b.flag2) << name;
  // The text buffers are compared over their full size, not up to the end of the string, so a
  // stray byte that a wrapper leaves behind the text counts as a difference.
  EXPECT_EQ(0, std::memcmp(a.text, b.text, sizeof a.text)) << name;
  EXPECT_EQ(a.handle, b.handle) << name;
  EXPECT_EQ(a.long1, b.long1) << name;
  EXPECT_EQ(a.long2, b.long2) << name;
  EXPECT_EQ(a.long3, b.long3) << name;
  EXPECT_EQ(a.long4, b.long4) << name;
  // The value is compared as raw bytes because cases fill it through different members, as a real
  // or as two longs.
  EXPECT_EQ(0, std::memcmp(&a.value, &b.value, sizeof a.value)) << name;
  EXPECT_EQ(0, std::memcmp(a.date, b.date, sizeof a.date)) << name;
  EXPECT_EQ(a.objectValue, b.objectValue) << name;
  EXPECT_EQ(a.shortValue, b.shortValue) << name;
  EXPECT_EQ(0, std::memcmp(a.text2, b.text2, sizeof a.text2)) << name;
  EXPECT_EQ(a.dataSize, b.dataSize) << name;
  // Only the handle itself is compared. A wrapper that passed a copy with equal bytes would fail
  // here.
  EXPECT_EQ(a.data, b.data) << name;
  EXPECT_EQ(a.itemCount, b.itemCount) << name;
}

// Writes the name as a zero-terminated string, while PString puts a length byte first. Both forms
// occur in text2, so a case has to pick the one its wrapper uses. The name and its terminator must
// fit text2.
void Name(EntryParamBlock* b, const char* name) { std::strcpy(reinterpret_cast<char*>(b->text2), name); }

// The host is declared before the package because the package is built with its address. Members
// are destroyed in reverse order, so the host also outlives the package.
class ChartHostCallsTest : public ::testing::Test {
 protected:
  FakeHost host_;
  ChartPackage package_{&host_};
};

// Each case pairs one wrapper call with the code the host should receive and a function that
// writes the expected fields into a zeroed block. To cover another wrapper, add a row and list
// every field that is not zero.
TEST_F(ChartHostCallsTest, EachWrapperFillsExactlyItsFields) {
  // The blocks carry this rectangle's address, so the cases check which rectangle was passed and
  // not its coordinates.
  static const Rect kRect = {1, 2, 3, 4};
  Str255 title, text, hit;
  PString("Legend", title);
  PString("hello", text);
  // The dialog is just a number in these calls. It is expected in long1, except for ChartDlgOpen,
  // which passes its last argument in long4.
  const ChartDialog d = 0x5000;
  // A picture goes with its whole size: the record keeps that many bytes.
  Handle picture = AllocHandle(40);
  struct Case {
    const char* name;
    std::function<void()> call;
    int16_t code;
    std::function<void(EntryParamBlock*)> fields;
  } cases[] = {
      {"ChartDlgOpen", [&] { ChartDlgOpen("ct_Legend", title, &kRect, 1, 5, 0, d); }, 201,
       [&](EntryParamBlock* b) {
         // Opening puts the form name in text, zero-terminated, and the title in text2 with a
         // length byte. The calls on a dialog's variables put the variable's name in text2
         // instead.
         std::strcpy(reinterpret_cast<char*>(b->text), "ct_Legend");
         PString("Legend", b->text2);
         b->long2 = reinterpret_cast<intptr_t>(&kRect);
         b->shortValue = 1;
         b->long3 = 5;
         b->long4 = d;
       }},
      {"ChartDlgOpen without a title", [&] { ChartDlgOpen("ct_Depth", nullptr, nullptr, 1, 1, 1, 0); }, 201,
       [&](EntryParamBlock* b) {
         // The null title, the null rectangle and the last argument 0 leave text2, long2 and long4
         // at zero. The sixth argument arrives in flag, which is why the case above, passing 0,
         // lists no flag.
         std::strcpy(reinterpret_cast<char*>(b->text), "ct_Depth");
         b->shortValue = 1;
         b->long3 = 1;
         b->flag = 1;
       }},
      {"ChartDlgModal", [&] { ChartDlgModal(d, hit, nullptr); }, 203, [&](EntryParamBlock* b) { b->long1 = d; }},
      {"ChartDlgModalFiltered", [&] { ChartDlgModalFiltered(d, 0x77, hit, nullptr); }, 203,
       [&](EntryParamBlock* b) {
         // The filtered form shares code 203 with the plain one. What sets it apart is the routine
         // in long2 and the mark in long3, both of which stay zero without a filter.
         b->long1 = d;
         b->long2 = 0x77;
         b->long3 = kNativeRoutineMark;
       }},
      {"ChartDlgHitIs", [&] { ChartDlgHitIs(text, "vOk"); }, 214,
       [&](EntryParamBlock* b) {
         PString("hello", b->text);
         Name(b, "vOk");
       }},
      {"ChartDlgEnable", [&] { ChartDlgEnable(d, "vEdMin", 1); }, 204,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vEdMin");
         b->flag = 1;
       }},
      // The area's variable gets the key the host serves the chart's areas
      // under; the routine stays with the chart (ChartUserAreaRoutine).
      {"ChartDlgSetObjectProc", [&] { ChartDlgSetObjectProc(d, "us1", 0x99); }, 221,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "us1");
         b->long2 = kChartUserAreaKey;
       }},
      {"ChartDlgSetLong", [&] { ChartDlgSetLong(d, "vHoriz", -7); }, 208,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vHoriz");
         b->objectValue = -7;
       }},
      {"ChartDlgSetReal", [&] { ChartDlgSetReal(d, "vAngle", 2.5); }, 210,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vAngle");
         b->value.real = 2.5;
       }},
      {"ChartDlgSetMinimumReal", [&] { ChartDlgSetMinimumReal(d, "vEdMin", 1.0); }, 252,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vEdMin");
         // Code 252 both sets and clears a minimum, and long2 tells the two apart: 1 here, 5 in
         // ChartDlgClearMinimum.
         b->long2 = 1;
         // The double 1.0 has the bits 0x3FF0000000000000. Its low half, 0, is expected in
         // longs[0] and its high half, 0x3FF00000, in longs[1].
         b->value.longs[0] = 0;
         b->value.longs[1] = 0x3FF00000;
       }},
      {"ChartDlgSetTextElement", [&] { ChartDlgSetTextElement(d, "vList", -1, text); }, 229,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vList");
         // The element number goes through unchanged, even when it is negative.
         b->long2 = -1;
         PString("hello", b->text);
       }},
      {"ChartDlgFillList", [&] { ChartDlgFillList(d, "vList", FourCC("STR#"), 14508); }, 223,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vList");
         b->long2 = intptr_t(FourCC("STR#"));
         b->long3 = 14508;
       }},
      {"ChartDlgFillFieldList", [&] { ChartDlgFillFieldList(d, "vFields", 3, false, 0x40); }, 225,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vFields");
         b->first = 3;
         b->long4 = 911;
         b->long2 = 0x40;
       }},
      {"ChartDlgLeaveContext", [&] { ChartDlgLeaveContext(d, 0x66); }, 216,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         b->long2 = 0x66;
       }},
      {"ChartDlgSetObjectOption", [&] { ChartDlgSetObjectOption(d, "vList", 2); }, 232,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vList");
         b->long2 = 2;
       }},
      {"ChartDlgSetActiveIndex", [&] { ChartDlgSetActiveIndex(d, 3); }, 233,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         b->long2 = 3;
       }},
      {"ChartDlgClearMinimum", [&] { ChartDlgClearMinimum(d, "vEdMin"); }, 252,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vEdMin");
         b->long2 = 5;
       }},
      {"ChartDlgSetDate", [&] {
         const uint8_t date[6] = {1, 2, 3, 4, 5, 6};
         ChartDlgSetDate(d, "vDate", date);
       }, 230,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vDate");
         const uint8_t date[6] = {1, 2, 3, 4, 5, 6};
         // The array given to the wrapper is gone once the call's lambda returns, so the block
         // must hold the six bytes themselves and not a pointer to them.
         std::memcpy(b->date, date, 6);
       }},
      {"ChartDlgSetArrayRange", [&] { ChartDlgSetArrayRange(d, "vList", 2, 9); }, 243,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vList");
         b->long2 = 2;
         b->long3 = 9;
       }},
      {"ChartDlgGetNumberElement", [&] { ChartDlgGetNumberElement(d, "vList", 4); }, 219,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vList");
         b->long2 = 4;
       }},
      {"ChartDlgSetNumberElement", [&] { ChartDlgSetNumberElement(d, "vList", 0, 12); }, 240,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vList");
         // Element 0 leaves long2 at zero, so only the number shows. ChartDlgGetNumberElement
         // above shows that an element number belongs in long2.
         b->long3 = 12;
       }},
      {"ChartDlgFillTableList", [&] { ChartDlgFillTableList(d, "vTables", 0, true); }, 224,
       [&](EntryParamBlock* b) {
         b->long1 = d;
         Name(b, "vTables");
       }},
      {"ChartHostAlert", [&] { ChartHostAlert(text); }, 249,
       [&](EntryParamBlock* b) { b->long1 = reinterpret_cast<intptr_t>(text); }},
      {"ChartShowTip", [&] { ChartShowTip(text, &kRect); }, 305,
       [&](EntryParamBlock* b) {
         // The tip's text is copied into the block while its rectangle goes by address.
         // ChartHostAlert differs: it passes the address of the text in long1.
         PString("hello", b->text2);
         b->long1 = reinterpret_cast<intptr_t>(&kRect);
       }},
      {"ChartFieldInfo in the real structure", [&] {
         int16_t type, flags;
         ChartFieldInfo(2, 3, &type, &flags, nullptr, false);
       }, 12,
       [&](EntryParamBlock* b) {
         // Only the table and field numbers are expected in the block. The addresses for the
         // results stay on the wrapper's side.
         b->first = 2;
         b->second = 3;
       }},
      {"ChartFindName", [&] {
         int16_t t, f;
         ChartFindName(text, &t, &f);
       }, 50, [&](EntryParamBlock* b) { PString("hello", b->text); }},
      {"ChartSetFieldPicture", [&] { ChartSetFieldPicture(1, 2, picture); }, 18,
       [&](EntryParamBlock* b) {
         b->first = 1;
         b->second = 2;
         // The size is taken from the handle, allocated above with 40 bytes, as the call has no
         // argument for it.
         b->dataSize = 40;
         b->data = picture;
       }},
      {"ChartSetToolBar", [&] { ChartSetToolBar(1); }, 179, [&](EntryParamBlock* b) { b->long1 = 1; }},
      {"ChartStackLeft", [&] { ChartStackLeft(18000); }, 255, [&](EntryParamBlock* b) { b->long1 = 18000; }},
      {"ChartFieldCount", [&] {
         int16_t n;
         ChartFieldCount(2, &n);
       }, 10,
       [&](EntryParamBlock* b) {
         b->first = 2;
         b->long4 = 911;
       }},
      {"ChartGotoSelectedRecord", [&] { ChartGotoSelectedRecord(4, 12); }, 5,
       [&](EntryParamBlock* b) {
         b->first = 4;
         b->record = 12;
         // The flag is set by the wrapper itself; its two arguments fill only first and record.
         b->flag = 1;
       }},
      {"ChartExecuteMethod", [&] { ChartExecuteMethod(7, nullptr, 3); }, 118,
       [&](EntryParamBlock* b) {
         b->long1 = 7;
         b->long2 = 3;
       }},
  };
  for (const Case& c : cases) {
    // Dropping earlier calls makes calls[0] the one this case made.
    host_.calls.clear();
    c.call();
    // Exactly one call is required. The assertion ends the test at once, so calls[0] is not read
    // from an empty list.
    ASSERT_EQ(host_.calls.size(), 1u) << c.name;
    EXPECT_EQ(host_.calls[0].code, c.code) << c.name;
    EntryParamBlock expected{};
    // Starting from zero is what makes the check strict: a field that a wrapper sets but its case
    // does not list differs from 0 and fails.
    std::memset(&expected, 0, sizeof expected);
    c.fields(&expected);
    ExpectSameBlock(host_.calls[0].block, expected, c.name);
  }
  ChartDlgClose(d);  // forgets the area's routine
  FreeHandle(picture);
}

TEST_F(ChartHostCallsTest, TextsAreCutToTheirFieldsAndNamesCopiedWhole) {
  Str255 longText;
  // 255 is the largest length one byte can state. With the length byte the text takes 256 bytes,
  // so its last character sits at index 255, checked below.
  longText[0] = 255;
  std::memset(longText + 1, 'a', 255);
  ChartDlgSetText(0x10, "vMessage", longText);
  const EntryParamBlock* b = host_.Last(212);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->text[0], 255);
  EXPECT_EQ(b->text[255], 'a');
  // A hit name comes back from +310 as a length-prefixed text.
  host_.answers[203] = [](EntryParamBlock* block) {
    block->text2[0] = 3;
    std::memcpy(block->text2 + 1, "vOk", 3);
    block->flag2 = 1;
    block->flag = 0;
  };
  Str255 hit;
  // 9 is neither of the expected answers, so finding 0 afterwards proves that the wrapper wrote
  // the result.
  uint8_t cancelled = 9;
  EXPECT_TRUE(ChartDlgModal(0x10, hit, &cancelled));
  EXPECT_EQ(ToText(hit), "vOk");
  EXPECT_EQ(cancelled, 0);
  // An object whose variable is neither text nor alpha: the host leaves the
  // text empty, and so does the wrapper.
  Str255 got;
  // The old text makes the check meaningful: its length byte is 5 before the call and must be 0
  // after it.
  PString("stale", got);
  ChartDlgGetText(0x10, "vAngle", got);
  EXPECT_EQ(got[0], 0);
}

TEST_F(ChartHostCallsTest, AMissingPictureResourceMakesNoHostCall) {
  // Calls made before this point must not count, since the test expects an empty list.
  host_.calls.clear();
  ChartDlgSetPicture(0x10, "vPict", 31999);
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(ChartHostCallsTest, VisibleTablesAndFieldsByPosition) {
  // Four tables, 1 and 2 invisible; table 3's fields: 1 invisible, 2 a
  // picture (type 3), 3 and 4 plain.
  host_.answers[EX_TABLE_COUNT] = [](EntryParamBlock* b) { b->long1 = 4; };
  // A nonzero long1 marks a table invisible, so the visible ones are 3 and 4: position 1 gives
  // table 3 and position 2 gives table 4. Position 0 gives 0, no table.
  host_.answers[EX_TABLE_PROPERTIES] = [](EntryParamBlock* b) { b->long1 = b->first <= 2 ? 1 : 0; };
  host_.answers[EX_FIELD_COUNT] = [](EntryParamBlock* b) { b->long1 = 4; };
  host_.answers[EX_VIEW_DEFINED] = [](EntryParamBlock* b) { b->long1 = 0; };
  host_.answers[EX_FIELD_PROPERTIES] = [](EntryParamBlock* b) {
    // The field's type is answered in long1 and its flags in long4, where 0x100 marks it
    // invisible.
    b->long1 = b->second == 2 ? 3 : 0;
    b->long4 = b->second == 1 ? 0x100 : 0;
  };
  EXPECT_EQ(ChartTableFromVisibleIndex(2), 4);
  EXPECT_EQ(ChartTableFromVisibleIndex(1), 3);
  EXPECT_EQ(ChartTableFromVisibleIndex(0), 0);
  // The excluded types are a zero-terminated list of type codes. Leaving out type 3 skips field 2,
  // so the first match is field 3; with an empty list it is field 2.
  const char excluded[] = {3, 0};
  EXPECT_EQ(ChartFieldFromVisibleIndex(3, 1, excluded), 3);
  EXPECT_EQ(ChartFieldFromVisibleIndex(3, 1, ""), 2);
  host_.answers.erase(EX_FIELD_COUNT);
  // Without an answer for the field count the result is -1, not the 0 that the table lookup gives
  // for position 0.
  EXPECT_EQ(ChartFieldFromVisibleIndex(3, 1, ""), -1);
  // An older host reports every table visible.
  package_.globals()->hostVersion = 1103;
  // Table 1 is invisible by the answer set above, so a result of 1 can only come from the version
  // rule.
  uint8_t visible = 0;
  ChartTableInfo(1, &visible, nullptr);
  EXPECT_EQ(visible, 1);
}

TEST_F(ChartHostCallsTest, FieldReferenceTextsMarkWhatTheHostCannotName) {
  host_.answers[EX_TABLE_PROPERTIES] = [](EntryParamBlock* b) {
    if (b->first == 2) PString("Sales", b->text);
    else b->error = 4001;
  };
  host_.answers[EX_FIELD_PROPERTIES] = [](EntryParamBlock* b) {
    if (b->second == 1) PString("Amount", b->text);
    else b->error = 4003;
  };
  Str255 out;
  ChartFieldReferenceText(2, 1, out);
  EXPECT_EQ(ToText(out), "[Sales]Amount");
  ChartFieldReferenceText(9, 9, out);
  EXPECT_EQ(ToText(out), "[??]??");
  // The second form treats the two failures differently: an unknown table leaves the caller's text
  // as it was, while an unknown field empties it.
  PString("kept", out);
  ChartFieldReferenceText2(9, 1, out);
  EXPECT_EQ(ToText(out), "kept");
  ChartFieldReferenceText2(2, 9, out);
  EXPECT_EQ(out[0], 0);
}

TEST_F(ChartHostCallsTest, ValuesAsText) {
  // An alpha value without a format: its characters, no host call.
  ChartFieldValue alpha{};
  alpha.type = 0;
  PString("abc", alpha.value.alpha);
  Handle text = nullptr;
  host_.calls.clear();
  EXPECT_EQ(ChartValueToText(&alpha, 0, 0, nullptr, &text), 0);
  EXPECT_TRUE(host_.calls.empty());
  ASSERT_NE(text, nullptr);
  // The handle holds the bare characters without a length byte, and the caller has to free it.
  EXPECT_EQ(std::string(*text, 3), "abc");
  FreeHandle(text);
  // A boolean travels as the integer 1.
  host_.answers[EX_VALUE_TO_TEXT] = [](EntryParamBlock* b) { PString("1", b->text2); };
  ChartFieldValue boolean{};
  boolean.type = 6;
  boolean.value.boolean = 1;
  EXPECT_EQ(ChartValueToText(&boolean, 0, 0, nullptr, &text), 0);
  const EntryParamBlock* b = host_.Last(EX_VALUE_TO_TEXT);
  ASSERT_NE(b, nullptr);
  // The value's own type is 6, but the host is told type 8 and gets the 1 in shortValue.
  EXPECT_EQ(b->long1, 8);
  EXPECT_EQ(b->shortValue, 1);
  EXPECT_EQ(std::string(*text, 1), "1");
  FreeHandle(text);
  ChartFieldValue other{};
  other.type = 30;
  EXPECT_EQ(ChartValueToText(&other, 0, 0, nullptr, &text), -1);
  // The variable still held the handle freed above, so null here shows that the function clears
  // its result even when it fails.
  EXPECT_EQ(text, nullptr);
}

}  // namespace

// A text reference stored in the other byte order has its name converted by
// the host; one in this machine's order is read as stored.
TEST_F(ChartHostCallsTest, ForeignTextReferencesPassThroughTheHostsConversion) {
  host_.answers[EX_FORMULA_CONVERT] = [](EntryParamBlock* b) {
    Handle h = static_cast<Handle>(b->handle);
    // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61) in place, so lower case in the name shows
    // that the conversion ran.
    for (int32_t i = 0; i < HandleByteSize(h); ++i) (*h)[i] = char((*h)[i] | 0x20);  // lower case
  };
  for (bool big : {false, true}) {
    ChartDocument* d = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
    const std::vector<uint8_t> bytes = chart_fixture::Document(big);
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    ASSERT_EQ(ReadChartDocument(d, h, 0), 0);
    // The source bytes are freed before the document is examined, so the checks below rely only on
    // what the reader kept.
    FreeHandle(h);
    Handle refs = SlotHandle(SlotIn(ListEntry(d->objects, 1), kTextReferences));
    ASSERT_EQ(ListCount(refs), 1);
    const char* name = reinterpret_cast<const char*>(Bytes(ListEntry(refs, 1))) + 14;
    EXPECT_EQ(std::string(name, 2), big ? "ab" : "AB") << big;
    // The contents go first, because the handles to them are stored in the record that is freed
    // next.
    DisposeChartContents(d);
    std::free(d);
  }
}
