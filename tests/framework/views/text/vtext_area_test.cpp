/*
 * Exercises the text area base class through a string-backed double that records the text,
 * selections, style calls and scraps it is handed. Byte builders assemble sound and damaged text,
 * style and help resources, which the fixture stores in a resource file and loads back into the
 * double. Help texts come in two layouts, inline and stream, and either one should end as plain
 * text plus a big-endian style scrap. Style reports are read through numbered commands, so the
 * tests that check them first add objects under those numbers to the panel.
 */
#include "framework/views/text/vtext_area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/io/vres_file.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/testkit/sandbox.h"
#include "platform/base/endian.h"
#include "tests/framework/views/controls/controls_fixture.h"
#include "tests/framework/views/text/text_area_double.h"

namespace {

// Resource bytes, built field by field: help texts in machine order
// (little-endian), style scraps big-endian.
struct TextResBytes {
  std::vector<uint8_t> data;
  TextResBytes& Short(uint16_t v) {
    data.push_back(uint8_t(v)), data.push_back(uint8_t(v >> 8));
    return *this;
  }
  // The low half goes first, which leaves the high half in the second short: Long(0x48450000)
  // appends 00 00 45 48.
  TextResBytes& Long(uint32_t v) { return Short(uint16_t(v)).Short(uint16_t(v >> 16)); }
  TextResBytes& ShortBE(uint16_t v) {
    data.push_back(uint8_t(v >> 8)), data.push_back(uint8_t(v));
    return *this;
  }
  TextResBytes& LongBE(uint32_t v) { return ShortBE(uint16_t(v >> 16)).ShortBE(uint16_t(v)); }
  TextResBytes& Raw(const std::string& s) {
    data.insert(data.end(), s.begin(), s.end());
    return *this;
  }
  TextResBytes& Zeros(int32_t n) {
    data.insert(data.end(), size_t(n), 0);
    return *this;
  }
  TextResBytes& Append(const TextResBytes& other) {
    data.insert(data.end(), other.data.begin(), other.data.end());
    return *this;
  }
  int32_t Size() const { return int32_t(data.size()); }
};

// One style scrap entry: start, line height, ascent, font, face, pad, size, r, g, b.
TextResBytes TextScrapEntry(uint32_t start, uint16_t font, uint8_t face, uint8_t pad, uint16_t size) {
  // An entry is 20 bytes: 4 for the start, then eight 2-byte places, one of them shared by face
  // and pad. Line height, ascent and colour are fixed because the tests vary the other fields.
  TextResBytes b;
  b.LongBE(start).ShortBE(14).ShortBE(11).ShortBE(font);
  b.data.push_back(face), b.data.push_back(pad);
  return b.ShortBE(size).ShortBE(0xFFFF).ShortBE(0).ShortBE(0x8000);
}

// The style record of an inline help text: the run count, 18 unread bytes,
// then (start, style index) per run.
TextResBytes HelpStyleRecord(const std::vector<std::pair<uint16_t, uint16_t>>& runs) {
  TextResBytes b;
  b.Short(uint16_t(runs.size())).Zeros(18);
  for (const auto& run : runs) b.Short(run.first).Short(run.second);
  return b;
}

// One 18-byte style entry of an inline help text.
TextResBytes HelpStyleEntry(uint16_t font, uint8_t face, uint16_t size) {
  TextResBytes b;
  // Differs from a scrap entry at the front: 2 bytes stand where the scrap has its 4-byte start,
  // since the style record's runs hold the starts here. The other fields keep their order but are
  // little-endian.
  b.Short(0).Short(14).Short(11).Short(font);
  b.data.push_back(face), b.data.push_back(0);
  return b.Short(size).Short(0xFFFF).Short(0).Short(0x8000);
}

// Form 1: characters (padded to even), the style record (padded), 4 unread
// bytes, the style entries.
TextResBytes InlineHelpText(const std::string& text, const TextResBytes& record, const std::vector<TextResBytes>& styles) {
  TextResBytes b;
  // Both sizes are written without their padding, so a reader has to round up by itself. With
  // "abc" the characters fill offsets 8 to 10, a zero follows at 11 and the record's size starts
  // at 12.
  b.Short(0).Short(1).Long(uint32_t(text.size())).Raw(text);
  if (text.size() & 1) b.Zeros(1);
  b.Long(uint32_t(record.Size())).Append(record);
  if (record.Size() & 1) b.Zeros(1);
  b.Long(0);
  for (const TextResBytes& s : styles) b.Append(s);
  return b;
}

// The stream form: tag, 128, the scrap, the text, two skipped numbers and
// the selection.
TextResBytes StreamHelpText(uint32_t tag, uint32_t number, const TextResBytes& scrap, const std::string& text) {
  TextResBytes b;
  // The tag's high half ends up in the second short, the place where the inline form has its 1;
  // for 0x48450000 that is 0x4845, "HE" as a number. Neither the scrap nor the text is padded in
  // this form.
  b.Long(tag).Long(number).Long(uint32_t(scrap.Size())).Append(scrap);
  b.Long(uint32_t(text.size())).Raw(text);
  return b.Long(0).Long(0).Long(2).Long(4);
}

TextResBytes TextStyleScrap(const std::vector<TextResBytes>& entries, int32_t count = -1) {
  TextResBytes b;
  // A negative count writes the true number of entries. Any other count goes into the header as
  // given, so a scrap can claim more than it holds: count 3 with one entry is still 2 + 20 = 22
  // bytes.
  b.ShortBE(uint16_t(count < 0 ? int32_t(entries.size()) : count));
  for (const TextResBytes& e : entries) b.Append(e);
  return b;
}

// A four-character type from text that is not a literal.
ResType TextResType(const char* type) {
  // The first character lands in the highest byte, so "HELP" gives 0x48454C50. The casts to
  // uint8_t keep a character above 0x7F from sign-extending over the others. The argument must
  // hold at least four characters.
  return ResType(uint8_t(type[0])) << 24 | ResType(uint8_t(type[1])) << 16 | ResType(uint8_t(type[2])) << 8 |
         uint8_t(type[3]);
}

std::string TextAreaCText(const VString& s) {
  char buffer[256] = {};
  s.GetCString(buffer, int32_t(sizeof buffer), 0);
  return buffer;
}

class TextAreaTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The resource file lives in a folder of the test's own.
    sandbox_ = new Sandbox();
    area_ = new StringTextArea(panel_);
    VStr<255> path;
    path.SetCString("C:\\text_areas.rsrc", 1);
    resources_ = new VResFile(&path, true);
  }
  void TearDown() override {
    // The resource file goes before the sandbox because it lives in the sandbox's folder, and the
    // area goes before the base fixture is torn down because it was created on panel_.
    delete resources_;
    delete area_;
    ControlsTest::TearDown();
    delete sandbox_;
  }
  void Put(const char* type, int16_t id, const TextResBytes& bytes) {
    resources_->RemoveResource(TextResType(type), id);
    resources_->AddResource(TextResType(type), id, nullptr, bytes.data.data(), bytes.Size());
  }
  bool Load(const char* type, int16_t id) {
    // The stale text shows whether a load replaced or emptied it, and the cleared scrap shows
    // whether this load, not the one before, handed styles on.
    area_->text = "old text";
    area_->lastScrap.clear();
    return area_->LoadFromResource(resources_, TextResType(type), id, true);
  }

  Sandbox* sandbox_ = nullptr;
  StringTextArea* area_ = nullptr;
  VResFile* resources_ = nullptr;
};

TEST_F(TextAreaTest, NewAreaDefaultsAndUnsupportedOperations) {
  EXPECT_FALSE(area_->IsModified());
  EXPECT_EQ(area_->GetNotification(), 0);
  EXPECT_TRUE(area_->GetOptionFlag1());
  EXPECT_TRUE(area_->GetOptionFlag2());
  area_->SetOptionFlag1(false);
  EXPECT_FALSE(area_->GetOptionFlag1());
  EXPECT_TRUE(area_->GetOptionFlag2()) << "the flags are separate";

  area_->text = "kept";
  VTextArea* base = area_;
  // A qualified call binds to VTextArea's own body without virtual dispatch, so an override in the
  // double can't answer in its place.
  EXPECT_FALSE(base->VTextArea::SetTextBytes("x", 1, true));
  EXPECT_FALSE(base->SetTextBytesAlias("x", 1, true));
  EXPECT_EQ(base->GetTextBlockAlias(true), nullptr);
  EXPECT_EQ(base->GetStyleScrap(), nullptr);
  EXPECT_FALSE(base->VTextArea::ApplyStyleScrap("\0\0", 2, true));
  EXPECT_FALSE(base->ReservedQuery1(1, 2));
  EXPECT_FALSE(base->ReservedQuery2(1, 2, 3));
  EXPECT_EQ(area_->text, "kept");

  EXPECT_TRUE(area_->CanPasteType(FourCC("TEXT")));
  for (const char* type : {"PICT", "styl", "RTF ", "text"}) EXPECT_FALSE(area_->CanPasteType(TextResType(type))) << type;
}

TEST_F(TextAreaTest, SetModifiedTellsTheParentEachTimeWithAMessage) {
  area_->SetModified(true);
  EXPECT_TRUE(area_->IsModified());
  EXPECT_TRUE(Sent().empty()) << "no notification message: nothing is sent";

  area_->SetNotification(4242);
  area_->SetModified(true);
  area_->SetModified(true);
  area_->SetModified(false);
  EXPECT_FALSE(area_->IsModified());
  const std::vector<std::pair<int32_t, intptr_t>> expected{{4242, 0}, {4242, 0}};
  EXPECT_EQ(Sent(), expected) << "sent on every true, also when already modified; never on false";
}

TEST_F(TextAreaTest, SelectionHelpersAndTheSelectionStack) {
  area_->text = "0123456789";
  area_->SelectAll();
  area_->MoveCaret(true);
  area_->MoveCaret(false);
  const std::vector<std::pair<int32_t, int32_t>> asked{{0, kTextEnd}, {kTextEnd, kTextEnd}, {0, 0}};
  EXPECT_EQ(area_->selections, asked);

  area_->SetSelection(2, 5);
  // Each push keeps the selection of that moment, so the stack holds (2, 5) and (7, 9) and the
  // pops bring them back in reverse. The (1, 1) set afterwards is not pushed and is gone with the
  // first pop.
  area_->PushSelection();
  area_->SetSelection(7, 9);
  area_->PushSelection();
  area_->SetSelection(1, 1);
  area_->PopSelection();
  EXPECT_EQ(area_->selections.back(), std::make_pair(7, 9));
  area_->PopSelection();
  EXPECT_EQ(area_->selections.back(), std::make_pair(2, 5));
  area_->PopSelection();
  EXPECT_EQ(area_->selections.back(), std::make_pair(0, 0)) << "an empty stack pops 0";
}

TEST_F(TextAreaTest, TextFromAndToStrings) {
  // A 16-bit string goes in converted to the Mac set: e-acute is 0x8E there.
  VStr<255> wide;
  wide.SetUniCString(u"caf\u00e9");
  ASSERT_TRUE(area_->SetText(&wide, true));
  EXPECT_EQ(area_->text, "caf\x8e");

  VMacString mac;
  mac.SetCString("plain", 0);
  ASSERT_TRUE(area_->SetTextAlias(&mac, true));
  EXPECT_EQ(area_->text, "plain");

  // The end is exclusive: 1 to 3 of "plain" is "la". GetText copies the selection when given false
  // and the whole text when given true.
  area_->SetSelection(1, 3);
  VStr<255> out;
  area_->GetText(&out, false);
  EXPECT_EQ(TextAreaCText(out), "la");
  area_->text = "caf\x8e";
  area_->GetText(&out, true);
  EXPECT_EQ(out.GetUniChar(4), u'\u00e9') << "the bytes are read as the Mac set";

  area_->refuseText = true;
  EXPECT_FALSE(area_->SetText(&wide, true)) << "SetTextBytes's answer";
}

TEST_F(TextAreaTest, ColoursPackRedInTheLowByte) {
  // 0x12 | 0x34 << 8 | 0x56 << 16 is 0x563412. The components differ so that a swapped order would
  // show.
  area_->SetColorRGB(0x12, 0x34, 0x56);
  area_->SetBackgroundRGB(1, 2, 3);
  EXPECT_EQ(area_->calls.back(), "color " + std::to_string(0x563412));
  EXPECT_EQ(area_->background, 0x030201);
  area_->SetColorByIndex(0);
  EXPECT_EQ(area_->calls.back(), "color " + std::to_string(0xFFFFFF));
  area_->SetBackgroundByIndex(2);
  EXPECT_EQ(area_->background, 0xCCCCCC);
}

TEST_F(TextAreaTest, ReportStylePublishesTheSelectionsStyleInOrder) {
  for (int32_t number : {541, 542, 543, 544, 545, 546, 547}) panel_->Add(number);
  area_->fontName = "Times";
  area_->face = 1;  // bold
  area_->size = 12;
  area_->color = 0x0000FF;
  area_->ReportStyle();
  VStr<255> name;
  area_->GetCommandText(541, &name);
  EXPECT_EQ(TextAreaCText(name), "Times");
  // Face bits 1, 2 and 4 go to 545, 546 and 547 as 0 or 1. The size is published with 600 added,
  // so 12 gives 612.
  const std::vector<std::pair<int32_t, int32_t>> values{{545, 1}, {546, 0}, {547, 0}, {542, 612}, {544, 0xFF}, {543, 0}};
  for (const auto& [number, value] : values) EXPECT_EQ(area_->GetCommandLong(number), value) << number;

  area_->face = 2 | 4;
  area_->ReportStyle();
  EXPECT_EQ(area_->GetCommandLong(545), 0);
  EXPECT_EQ(area_->GetCommandLong(546), 1);
  EXPECT_EQ(area_->GetCommandLong(547), 1);

  // Without the attached objects the report is skipped, number by number.
  delete panel_->commands[545];
  // The map entry has to go too, or it would keep a pointer to the deleted object. With 545
  // missing, the size must still reach 542, as 600 + 9.
  panel_->commands.erase(545);
  area_->size = 9;
  area_->ReportStyle();
  EXPECT_EQ(area_->GetCommandLong(542), 609);
}

TEST_F(TextAreaTest, UseLookFontTakesTheLooksFontOrMsSansSerif) {
  struct Case {
    int16_t kind;
    const char* font;
    int16_t size;
  };
  // Kind 6 is the look's font for emptied texts; the looks have no kind 9.
  for (const Case& c : {Case{kEmptiedTextFontKind, "Times New Roman", 10}, Case{9, "MS Sans Serif", 8}}) {
    area_->calls.clear();
    area_->UseLookFont(c.kind);
    VStr<255> name;
    name.SetCString(c.font, 1);
    // The double logs the style calls as they come, so this vector fixes their order as well:
    // plain first, then font and size, then bold and italic switched off.
    const std::vector<std::string> expected{"plain", "font " + std::to_string(gSystem->GetFontNumber(&name)),
                                            "size " + std::to_string(c.size), "not bold", "not italic"};
    EXPECT_EQ(area_->calls, expected) << c.kind;
  }
}

// What the menus were asked to show, and the size the style report had
// published by then.
struct TextMenuShown {
  VFrame* owner = nullptr;
  VResFile* resFile = nullptr;
  int16_t menuId = 0;
  int32_t x = 0, y = 0;
  bool small = false;
  int32_t reportedSize = 0;
};
// A global, because RecordTextMenu is a free function and none of its parameters leads back to the
// test.
TextMenuShown gTextMenuShown;

int32_t RecordTextMenu(VFrame* owner, VResFile* resFile, int16_t menuId, int32_t x, int32_t y, int16_t,
                       bool small) {
  // The size is read while the menu routine runs, which tells a report made before the menu from
  // one made after it. The returned 3 plays the user's choice and should come back from
  // ShowTextMenu unchanged.
  gTextMenuShown = {owner, resFile, menuId, x, y, small, owner->GetCommandLong(kStyleReportSize)};
  return 3;
}

TEST_F(TextAreaTest, TheRightClickMenuIsTheFrameworksSmallMenuAfterAStyleReport) {
  panel_->Add(kStyleReportSize);
  area_->size = 14;
  gTextMenuShown = {};
  InstallPopUpMenuRoutine(&RecordTextMenu);
  const int32_t chosen = area_->ShowTextMenu(5, 7);
  InstallPopUpMenuRoutine(nullptr);
  EXPECT_EQ(chosen, 3);
  int32_t sx = 0, sy = 0;
  area_->GetScreenOrigin(&sx, &sy);
  EXPECT_EQ(gTextMenuShown.owner, area_);
  EXPECT_EQ(gTextMenuShown.resFile, gHostResFile);
  EXPECT_EQ(gTextMenuShown.menuId, 540);
  EXPECT_EQ(gTextMenuShown.x, sx + 5);
  EXPECT_EQ(gTextMenuShown.y, sy + 7);
  EXPECT_TRUE(gTextMenuShown.small);
  EXPECT_EQ(gTextMenuShown.reportedSize, 614) << "the style is reported before the menu shows";
}

// ---- loading from resources

TEST_F(TextAreaTest, LoadsTextWithAndWithoutStyles) {
  const TextResBytes scrap = TextStyleScrap({TextScrapEntry(0, 3, 1, 0, 12), TextScrapEntry(2, 4, 0, 0, 9)});
  Put("TEXT", 128, TextResBytes().Raw("abcd"));
  Put("styl", 128, scrap);
  Put("TEXT", 129, TextResBytes().Raw("plain"));

  // Asking for 'styl' also loads the 'TEXT' of the same id. Id 128 has both resources, 129 has the
  // text alone.
  EXPECT_TRUE(Load("styl", 128));
  EXPECT_EQ(area_->text, "abcd");
  EXPECT_EQ(area_->lastScrap, scrap.data) << "the 'styl' bytes go on as they are";

  EXPECT_TRUE(Load("TEXT", 128));
  EXPECT_EQ(area_->text, "abcd");
  EXPECT_TRUE(area_->lastScrap.empty()) << "'TEXT' loads no styles";

  EXPECT_TRUE(Load("styl", 129)) << "the 'styl' resource is optional";
  EXPECT_EQ(area_->text, "plain");
  EXPECT_TRUE(area_->lastScrap.empty());
}

TEST_F(TextAreaTest, FailedLoadsEmptyTheText) {
  Put("TEXT", 130, TextResBytes().Raw("abcd"));
  Put("styl", 130, TextStyleScrap({TextScrapEntry(0, 3, 1, 0, 12)}, 3));  // counts 3 entries, holds 1
  Put("styl", 131, TextStyleScrap({TextScrapEntry(0, 3, 1, 0, 12)}));      // no 'TEXT' 131
  Put("HELP", 132, TextResBytes().Short(0).Short(0).Long(0));       // form 0
  Put("HELP", 133, TextResBytes().Short(0).Short(1));                // form 1 of 4 bytes
  // This tag puts 2 in the second short, which is neither the 1 of the inline form nor "HE".
  Put("HELP", 134, StreamHelpText(0x00020000, 128, TextStyleScrap({TextScrapEntry(0, 3, 0, 0, 12)}), "ab"));  // tag
  Put("HELP", 135, StreamHelpText(0x48450000, 127, TextStyleScrap({TextScrapEntry(0, 3, 0, 0, 12)}), "ab"));  // number
  Put("HELP", 136, StreamHelpText(0x48450000, 128, TextResBytes(), "ab"));                                // no scrap
  Put("HELP", 137, StreamHelpText(0x48450000, 128, TextStyleScrap({TextScrapEntry(0, 3, 0, 0, 12)}, 2), "ab"));
  TextResBytes tooLong;
  // The size claims 4000 bytes where 2 follow, so it must be checked against the bytes left before
  // the scrap is read.
  tooLong.Long(0x48450000).Long(128).Long(4000).Short(0);  // the scrap passes the end
  Put("HELP", 138, tooLong);
  const TextResBytes record = HelpStyleRecord({{0, 0}});
  Put("HELP", 139, InlineHelpText("ab", HelpStyleRecord({{0, 1}}), {HelpStyleEntry(3, 0, 12)}));  // index past the entries
  // Sound, unlike its neighbours: the runs at 0 and 1 both name entry 0. It is loaded after the
  // table and shows that the index check does not ask for one entry per run.
  Put("HELP", 140, InlineHelpText("ab", HelpStyleRecord({{0, 0}, {1, 0}}), {HelpStyleEntry(3, 0, 12)}));
  TextResBytes shortText;
  shortText.Short(0).Short(1).Long(100).Raw("ab");  // a length past the end
  Put("HELP", 141, shortText);
  TextResBytes runsPastRecord = InlineHelpText("ab", record, {HelpStyleEntry(3, 0, 12)});
  runsPastRecord.data[12] = 9;  // the record's run count: 9 runs in a record of one
  Put("HELP", 142, runsPastRecord);
  Put("PICT", 143, TextResBytes().Raw("abcd"));

  struct Case {
    const char* type;
    int16_t id;
    const char* why;
  };
  const Case cases[] = {
      {"PICT", 143, "a type that is neither text nor help"},
      {"styl", 130, "a 'styl' whose count passes its data"},
      {"styl", 131, "a 'styl' without its 'TEXT'"},
      {"TEXT", 199, "a missing 'TEXT'"},
      {"HELP", 199, "a missing help text"},
      {"HELP", 132, "form 0"},
      {"HELP", 133, "form 1 of 4 bytes"},
      {"HELP", 134, "a stream whose tag is not \"HE\""},
      {"HELP", 135, "a stream whose number is not 128"},
      {"HELP", 136, "a stream without a style scrap"},
      {"HELP", 137, "a stream whose scrap counts more entries than it holds"},
      {"HELP", 138, "a stream whose scrap size passes the end"},
      {"HELP", 139, "an inline run whose style index passes the entries"},
      {"HELP", 141, "an inline text length past the end"},
      {"HELP", 142, "an inline run count past the style record"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Load(c.type, c.id)) << c.why;
    EXPECT_EQ(area_->text, "") << c.why;
    EXPECT_TRUE(area_->lastScrap.empty()) << c.why;
  }
  EXPECT_TRUE(Load("HELP", 140)) << "two runs on one entry are sound";
}

TEST_F(TextAreaTest, InlineHelpTextsBecomeAStyleScrap) {
  // An odd text length: one pad byte before the style record's size. Both
  // type halves mark a help text.
  const TextResBytes help = InlineHelpText("abc", HelpStyleRecord({{0, 1}, {2, 0}}), {HelpStyleEntry(3, 0, 9), HelpStyleEntry(4, 1, 12)});
  Put("HELP", 200, help);
  Put("xxHE", 200, help);
  // Entries follow the order of the runs, not of the stored styles: the run at 0 names entry 1
  // (font 4, face 1, size 12), the run at 2 names entry 0 (font 3, face 0, size 9). The numbers
  // turn big-endian on the way.
  const TextResBytes expected = TextStyleScrap({TextScrapEntry(0, 4, 1, 0, 12), TextScrapEntry(2, 3, 0, 0, 9)});
  for (const char* type : {"HELP", "xxHE"}) {
    EXPECT_TRUE(Load(type, 200)) << type;
    EXPECT_EQ(area_->text, "abc") << type;
    EXPECT_EQ(area_->lastScrap, expected.data) << type;
  }
}

TEST_F(TextAreaTest, StreamHelpTextsTakeTheFaceFromThePadByte) {
  // The first entry has face 0 and pad 2, so its face becomes 2; the second has pad 0 and keeps
  // face 4. The pad byte itself stays in the scrap. The tag's low half is not 0 here, which does
  // not stop the load.
  Put("HELP", 300, StreamHelpText(0x48454C50, 128, TextStyleScrap({TextScrapEntry(0, 3, 0, 2, 12), TextScrapEntry(1, 3, 4, 0, 9)}), "hello"));
  // Emptied so that the last selection can be put down to this load. StreamHelpText stores 2 and 4
  // at its end.
  area_->selections.clear();
  EXPECT_TRUE(Load("HELP", 300));
  EXPECT_EQ(area_->text, "hello");
  EXPECT_EQ(area_->lastScrap, TextStyleScrap({TextScrapEntry(0, 3, 2, 2, 12), TextScrapEntry(1, 3, 4, 0, 9)}).data)
      << "a pad byte that is not 0 is the face";
  ASSERT_FALSE(area_->selections.empty());
  EXPECT_EQ(area_->selections.back(), std::make_pair(2, 4)) << "the stored selection";
}

}  // namespace
