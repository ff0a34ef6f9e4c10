#include "framework/core/entry/ventry_mask.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/views/vkey_event.h"
#include "tests/framework/core/object/framework_memory.h"

namespace entry_mask_tests {

std::string Ascii(const VString& s) {
  std::string out;
  for (int32_t i = 1; i <= s.GetLength(); ++i) out += char(s.GetUniChar(i));
  return out;
}

// A string of ASCII characters, without the text converter.
struct Text : VStr<255> {
  explicit Text(const char* text = "") {
    for (const char* c = text; *c; ++c) AppendUniChar(char16_t(uint8_t(*c)));
  }
};

// An entry over a plain string: its own key handling types a character over
// the selection, moves the caret with the arrows and answers 1 for the rest.
class StringEntry : public VFilteredEntry {
 public:
  void GetEntrySelection(int32_t* start, int32_t* end) override { *start = selStart, *end = selEnd; }
  void SelectEntryRange(int32_t start, int32_t end) override { selStart = start, selEnd = end; }
  void SetEntryText(const VString* value) override { text = Ascii(*value), selStart = selEnd = 0; }
  void GetEntryText(VString* value) override {
    value->Empty(false);
    for (char c : text) value->AppendUniChar(char16_t(c));
  }
  int32_t HandleEntryKey(VKeyEvent& event) override {
    ++ownKeys;
    if (event.GetCharacter() == 0) return 1;
    text.replace(size_t(selStart), size_t(selEnd - selStart), 1, char(event.GetCharacter()));
    selStart = selEnd = selStart + 1;
    return 0;
  }
  std::string text;
  int32_t selStart = 0, selEnd = 0;
  int32_t ownKeys = 0;
};

class EntryMaskTest : public ::testing::Test {
 protected:
  // (start, end) of the entry's selection.
  static std::string Selection(const StringEntry& entry) {
    return std::to_string(entry.selStart) + "," + std::to_string(entry.selEnd);
  }
  // As the keyboard sends it: a typed character's key code is itself.
  static int32_t Type(VEntryFilter& filter, StringEntry& entry, char c) {
    VKeyEvent event{char16_t(c), static_cast<uint16_t>(c), 0, 0, 0};
    return filter.HandleKey(event, &entry);
  }
  static int32_t Key(VEntryFilter& filter, StringEntry& entry, uint16_t code) {
    VKeyEvent event(0, code, 0, 0, 0);
    return filter.HandleKey(event, &entry);
  }
  // The segments as "I0-2 L3-3 ...".
  static std::string Segments(const VEntryMask& mask) {
    std::string out;
    for (int32_t i = 1; i <= mask.CountSegments(); ++i) {
      const VMaskSegment* s = mask.GetSegment(i);
      if (!out.empty()) out += ' ';
      out += (s->IsInput() ? "I" : "L") + std::to_string(s->GetFirst()) + "-" + std::to_string(s->GetLast());
    }
    return out;
  }
  // Which of the characters the mask allows at the position.
  static std::string AllowedOf(const VEntryFilter& filter, const char* chars, int32_t position) {
    std::string out;
    for (const char* c = chars; *c; ++c)
      if (filter.IsAllowed(char16_t(*c), position)) out += *c;
    return out;
  }

  FrameworkMemory memory_;
  int32_t usedBefore_ = memory_.Pool().GetUsedBytes();
  void TearDown() override { EXPECT_EQ(memory_.Pool().GetUsedBytes(), usedBefore_); }
};

TEST_F(EntryMaskTest, FormatsGiveTheirSegmentsTemplateAndCharacterSets) {
  struct Case {
    const char* format;
    const char* segments;
    const char* templ;
    int32_t position;   // where the allowed characters are tried
    const char* allowed;
  };
  const char* probe = "09aAfgxZ-_;";
  const Case cases[] = {
      {"###-####", "I0-2 L3-3 I4-7", "___-____", 3, ""},
      {"!*&9##&A##", "I0-1 I2-3", "****", 1, "09"},
      {"!*&9##&A##", "I0-1 I2-3", "****", 2, "AZ"},
      {"&\"a-f;x;\"##", "I0-1", "__", 0, "afx"},
      {"&\"a-f;x\"##", "I0-1", "__", 0, "af"},
      {"&\"a-\"#", "I0-0", "_", 0, ""},          // a range cut short adds nothing
      {"&9#&Z#", "I0-0 I1-1", "__", 1, "09"},    // an unknown set letter keeps the set
      {"&@#", "I0-0", "_", 0, "09aAfgxZ"},
      {"&a#", "I0-0", "_", 0, "aAfgxZ"},
      {"(@)#", "L0-0 L1-2 I3-3", "(@)_", 1, ""}, // '@' ends a literal run and starts one
      {"&9", "I0-2147483647", "", 5, "09"},      // no segment: one open input run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Text format(c.format);
    VEntryMask mask(&format);
    EXPECT_TRUE(mask.IsValid());
    EXPECT_EQ(Segments(mask), c.segments);
    EXPECT_EQ(Ascii(*mask.GetTemplate()), c.templ);
    EXPECT_EQ(AllowedOf(mask, probe, c.position), c.allowed);
  }
  Text hidden("~9##");
  VEntryMask mask(&hidden);
  EXPECT_TRUE(static_cast<const VMaskInput*>(mask.GetSegment(1))->IsHidden());
  EXPECT_EQ(mask.GetPlaceholderAt(0), u'_');
  EXPECT_EQ(mask.GetPlaceholderAt(9), u'_') << "no input segment at or after the position";
}

TEST_F(EntryMaskTest, RenderAndExtractConvertBetweenRawAndShownText) {
  Text format("###-####");
  VEntryMask mask(&format);
  struct Case {
    const char* raw;
    const char* shown;
  };
  for (const Case& c : {Case{"1234567", "123-4567"}, Case{"12", "12_-____"}, Case{"123456789", "123-4567"}}) {
    Text raw(c.raw), shown;
    mask.Render(&raw, &shown);
    EXPECT_EQ(Ascii(shown), c.shown) << c.raw;
  }
  Text shown("12_-____"), raw;
  mask.Extract(&shown, &raw);
  EXPECT_EQ(Ascii(raw), "12_____") << "placeholders included";
  // A short text is read only as far as it goes.
  Text cut("12"), partial;
  mask.Extract(&cut, &partial);
  EXPECT_EQ(Ascii(partial), "12");
  // A character outside the run's set shows the placeholder.
  Text digits("!*&9##"), letters("4x"), out;
  VEntryMask digitMask(&digits);
  digitMask.Render(&letters, &out);
  EXPECT_EQ(Ascii(out), "4*");
  // Without segments the raw value passes unchanged.
  Text open(""), any("ab12");
  VEntryMask openMask(&open);
  openMask.Render(&any, &out);
  EXPECT_EQ(Ascii(out), "ab12");
}

TEST_F(EntryMaskTest, KeysMoveOverInputPositionsAndRefuseWhatTheRunForbids) {
  Text format("(&9###) ##");
  VEntryMask mask(&format);
  StringEntry entry;
  Text value("12");
  mask.SetText(&entry, &value);
  EXPECT_EQ(entry.text, "(12_) __");
  EXPECT_EQ(Selection(entry), "1,2") << "the first input position is selected";
  mask.GetText(&entry, &value);
  EXPECT_EQ(Ascii(value), "12___");

  EXPECT_EQ(Type(mask, entry, 'x'), kFilterRefused);
  EXPECT_EQ(entry.text, "(12_) __") << "a refused character changes nothing";
  EXPECT_EQ(entry.ownKeys, 0);
  entry.SelectEntryRange(3, 4);
  EXPECT_EQ(Type(mask, entry, '9'), kFilterHandled);
  EXPECT_EQ(entry.text, "(129) __");
  EXPECT_EQ(Selection(entry), "6,7") << "the literals are skipped";
  EXPECT_EQ(Key(mask, entry, kFilterKeyLeft), kFilterHandled);
  EXPECT_EQ(Selection(entry), "3,4");
  entry.SelectEntryRange(7, 8);
  EXPECT_EQ(Type(mask, entry, '5'), kFilterNoInputRight) << "typed, but no position follows";
  EXPECT_EQ(entry.text, "(129) _5");
  entry.SelectEntryRange(7, 8);
  EXPECT_EQ(Key(mask, entry, kFilterKeyRight), kFilterNoInputRight);
  entry.SelectEntryRange(1, 2);
  EXPECT_EQ(Key(mask, entry, kFilterKeyLeft), kFilterNoInputLeft);
  // Backspace and delete put the placeholder back over one position.
  entry.SelectEntryRange(2, 2);
  EXPECT_EQ(Key(mask, entry, kFilterKeyBackspace), 0);
  EXPECT_EQ(entry.text, "(1_9) _5");
  entry.SelectEntryRange(6, 6);
  EXPECT_EQ(Key(mask, entry, kFilterKeyDelete), 0);
  EXPECT_EQ(entry.text, "(1_9) __");
  entry.SelectEntryRange(7, 7);
  EXPECT_EQ(Key(mask, entry, kFilterKeyDelete), kFilterRefused) << "no input position after the last";
  // Tab goes to the entry; nothing writes over a literal or past the end.
  EXPECT_EQ(Key(mask, entry, kFilterKeyTab), 1);
  for (int32_t at : {0, 4, 8, 20}) {
    entry.SelectEntryRange(at, at);
    EXPECT_EQ(Type(mask, entry, '7'), kFilterRefused) << at;
    EXPECT_EQ(Key(mask, entry, kFilterKeyBackspace), kFilterRefused) << at;
  }
  // An insertion point types over its position instead of growing the text.
  entry.SelectEntryRange(2, 2);
  EXPECT_EQ(Type(mask, entry, '3'), kFilterHandled);
  EXPECT_EQ(entry.text, "(139) __");
}

TEST_F(EntryMaskTest, AnEntryWhoseTextLostTheTemplateGetsItBackBeforeAKeyActs) {
  Text format("###-####");
  VEntryMask mask(&format);
  struct Case {
    const char* text;  // the entry's text as set past the mask
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{"", "1234", "123-4___"}, Case{"12", "9", "92_-____"},
                        Case{"123-4567890", "8", "823-4567"}}) {
    StringEntry entry;
    entry.text = c.text;
    for (const char* t = c.typed; *t; ++t) Type(mask, entry, *t);
    EXPECT_EQ(entry.text, c.shown) << c.text;
  }
  StringEntry entry;
  EXPECT_EQ(Key(mask, entry, kFilterKeyBackspace), 0);
  EXPECT_EQ(entry.text, "___-____");
}

TEST_F(EntryMaskTest, AFormatPastTheTemplateIsRefusedAndAllowsNothing) {
  const std::string longest(63, '#');
  Text fits(longest.c_str());
  VEntryMask full(&fits);
  EXPECT_TRUE(full.IsValid());
  EXPECT_EQ(full.GetTemplate()->GetLength(), 63);
  for (const std::string& format : {std::string(64, '#'), std::string(60, 'x') + "####", "##" + std::string(62, '-')}) {
    Text text(format.c_str());
    VEntryMask mask(&text);
    EXPECT_FALSE(mask.IsValid()) << format.size();
    EXPECT_EQ(mask.CountSegments(), 0);
    EXPECT_EQ(mask.GetTemplate()->GetLength(), 0);
    StringEntry entry;
    EXPECT_EQ(Type(mask, entry, '1'), kFilterRefused);
    EXPECT_EQ(entry.text, "");
  }
}

TEST_F(EntryMaskTest, NumberFiltersAllowDigitsSignsAndSeparatorsByPosition) {
  struct Case {
    int16_t kind;
    const char* atStart;
    const char* later;
  };
  const char* probe = "07-,.x";
  // Without the system object the separators are ',' and '.'.
  const Case cases[] = {
      {-1, "07-", "07,"},
      {-2, "07", "07,"},
      {-3, "07-", "07,."},
      {-4, "07", "07,."},
  };
  for (const Case& c : cases) {
    VEntryFilter* filter = MakeNumberFilter(c.kind);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(AllowedOf(*filter, probe, 0), c.atStart) << c.kind;
    EXPECT_EQ(AllowedOf(*filter, probe, 1), c.later) << c.kind;
    delete filter;
  }
  EXPECT_EQ(MakeNumberFilter(0), nullptr);
  EXPECT_EQ(MakeNumberFilter(-5), nullptr);
  VCharRangeFilter range(u'b', u'd');
  EXPECT_EQ(AllowedOf(range, "abcde", 3), "bcd");

  // A plain filter: a refused character never reaches the entry; keys do.
  VSignedRealFilter real;
  StringEntry entry;
  entry.text = "5";
  entry.SelectEntryRange(1, 1);
  EXPECT_EQ(Type(real, entry, '-'), kFilterRefused);
  EXPECT_EQ(Type(real, entry, '.'), 0);
  EXPECT_EQ(entry.text, "5.");
  EXPECT_EQ(Key(real, entry, kFilterKeyLeft), 1) << "the entry's own answer";
  EXPECT_EQ(entry.ownKeys, 2);
}

}  // namespace entry_mask_tests
