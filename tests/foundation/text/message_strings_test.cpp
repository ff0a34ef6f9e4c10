/*
 * Reads numbered string lists, single strings, theme lists and resource names out of small
 * in-memory resource images and checks the Pascal text that comes back. The fixture opens one base
 * image; a test that needs other data opens a further LayerImage on top, so lookups meet the
 * newest image first and fall back to the base one. List reads share the global
 * TheStringListCache, which the fixture's destructor empties along with the other globals it
 * resets. The remaining tests cover caret templates, the first-character index and the version
 * stamp.
 */
#include "foundation/text/message_strings.h"

#include <gtest/gtest.h>

#include "foundation/resources/os_error.h"
#include "foundation/text/beta_version_stamp.h"
#include "foundation/text/first_char_index.h"
#include "foundation/text/message_texts.h"
#include "platform/mem/handles.h"
#include "platform/text/intl_resources.h"
#include "tests/foundation/text/layer_image.h"

namespace {

// Entries count from 1, so vector positions 213 and 214 are entries 214 (True) and 215 (False).
// The rest read word1 to word213, so a wrong index shows in the text.
std::vector<std::string> WordList() {
  std::vector<std::string> words(215);
  for (size_t i = 0; i < words.size(); ++i) words[i] = "word" + std::to_string(i + 1);
  words[213] = "True";
  words[214] = "False";
  return words;
}

std::string Indexed(int16_t list, int16_t index) {
  Str255 s;
  GetIndexedString(s, list, index);
  return Text(s);
}

class MessageStringsTest : public ::testing::Test {
 protected:
  // 'STR ' 2048 carries its own length byte, 6, before the letters. DATA 4 has a name of 100
  // characters, longer than the 80 that the name test expects back.
  MessageStringsTest()
      : image_({{"STR#", 500, StringList({"one", "two", "three"})},
                {"STR#", 8, StringList(WordList())},
                {"STR ", 2048, std::string("\x06single", 7)},
                {"DATA", 3, "x", "Orders"},
                {"DATA", 4, "x", std::string(100, 'n')}}) {}
  // This body runs before image_ is destroyed, so the cache is emptied while the file it may refer
  // to is still open, and no cached position reaches the next test.
  ~MessageStringsTest() override {
    TheStringListCache = StringListCache();
    DoubleByteSystem = 0;
    LanguageWordList = 8;
  }
  LayerImage image_;
};

}  // namespace

// The cached index counts from 0 while callers count from 1. The offset is where the entry's
// length byte lies: 2 skips the count, then "one" and "two" take 1 + 3 bytes each, giving 6 and
// 10.
TEST_F(MessageStringsTest, ReadingInOrderMovesTheCachedPositionOneEntryAtATime) {
  EXPECT_EQ(Indexed(500, 1), "one");
  EXPECT_EQ(TheStringListCache.index, 0);
  EXPECT_EQ(TheStringListCache.offset, 2);
  EXPECT_EQ(Indexed(500, 2), "two");
  EXPECT_EQ(TheStringListCache.index, 1);
  EXPECT_EQ(TheStringListCache.offset, 2 + 4);
  EXPECT_EQ(Indexed(500, 3), "three");
  EXPECT_EQ(TheStringListCache.index, 2);
  EXPECT_EQ(TheStringListCache.offset, 2 + 4 + 4);
  // Going back restarts from the first entry.
  EXPECT_EQ(Indexed(500, 1), "one");
  EXPECT_EQ(TheStringListCache.offset, 2);
}

TEST_F(MessageStringsTest, IndexesOutsideTheListGiveFirstOrNothing) {
  struct Case {
    int16_t index;
    const char* expected;
  };
  // The order matters, because each read starts from the cache the previous one left: 0 and -7
  // have to go back to the first entry, while 4 and 32767 have to stop at the count of 3.
  const Case cases[] = {{3, "three"}, {4, ""}, {0, "one"}, {2, "two"}, {-7, "one"}, {32767, ""}};
  for (const Case& c : cases) EXPECT_EQ(Indexed(500, c.index), c.expected) << c.index;
  EXPECT_EQ(Indexed(501, 1), "");  // no such list anywhere
}

TEST_F(MessageStringsTest, ANewCurrentFileRefetchesTheList) {
  LayerImage top({{"STR#", 500, StringList({"uno", "dos"})}});
  EXPECT_EQ(Indexed(500, 2), "dos");
  // Both images hold a list 500. Selecting the lower file makes the search start there, so the
  // list cached from top no longer applies although its number is the same.
  SelectResourceFile(image_.refNum());
  EXPECT_EQ(Indexed(500, 2), "two");
  EXPECT_EQ(TheStringListCache.resourceFile, image_.refNum());
  SelectResourceFile(top.refNum());
  EXPECT_EQ(Indexed(500, 2), "dos");
  // Closing the file that holds the cached list leaves nothing dangling.
  top.Close();
  EXPECT_EQ(Indexed(500, 2), "two");
}

TEST_F(MessageStringsTest, DamagedListsReadNoFurtherThanTheirData) {
  std::string shortList = StringList({"a", "b"});
  StoreBE16(shortList.data(), 5);                     // claims 5 entries, holds 2
  // The literal is split because \x takes in every hex digit that follows, and a, b and c are hex
  // digits.
  std::string cutEntry = StringList({"a"}) + "\x09" "abc";  // last entry runs past the end
  LayerImage damaged({{"STR#", 600, shortList}, {"STR#", 601, cutEntry}, {"STR#", 602, StringList({})}});
  EXPECT_EQ(Indexed(600, 2), "b");
  // Entry 4 is within the claimed count of 5, but the data ends after entry 2, at 2 + 2 + 2 = 6
  // bytes.
  EXPECT_EQ(Indexed(600, 4), "");
  EXPECT_EQ(Indexed(601, 2), "");
  EXPECT_EQ(Indexed(601, 1), "a");
  EXPECT_EQ(Indexed(602, 0), "");  // an empty list has no first entry either
}

TEST_F(MessageStringsTest, DoubleByteDatePatternFollowsTheIntlSettings) {
  LayerImage lists({{"STR#", -18000, StringList({"d1", "d2", "d3"})},
                    {"STR#", 73, StringList({"s1", "s2", "s3", "s4", "s5"})}});
  EXPECT_EQ(Indexed(73, 4), "s4");  // single-byte: the list as it is
  DoubleByteSystem = 1;
  // With DoubleByteSystem set, list 73 is answered from three places: entry 2 from list -18000,
  // entry 5 still from list 73 itself, and entry 4 built from the date order and separator of the
  // intl resource.
  EXPECT_EQ(Indexed(73, 2), "d2");
  EXPECT_EQ(Indexed(73, 5), "s5");
  Handle intl = GetIntlResource(0);
  // The loop writes straight into the handle's data, so both bytes are saved here and put back at
  // the end for later users of the resource.
  char savedOrder = (*intl)[kIntlDateOrder], savedSeparator = (*intl)[kIntlDateSeparator];
  const char* expected[] = {"MM.DD.YY", "DD.MM.YY", "YY.MM.DD", "MM.YY.DD", "DD.YY.MM", "YY.DD.MM", ""};
  (*intl)[kIntlDateSeparator] = '.';
  // Orders 0 to 5 each have a pattern; 6 lies past them and gives an empty text.
  for (int order = 0; order <= 6; ++order) {
    (*intl)[kIntlDateOrder] = char(order);
    EXPECT_EQ(Indexed(73, 4), expected[order]) << order;
  }
  (*intl)[kIntlDateOrder] = savedOrder;
  (*intl)[kIntlDateSeparator] = savedSeparator;
}

TEST_F(MessageStringsTest, ReferencesNameASingleStringOrAListEntry) {
  Str255 s;
  GetStringByReference(s, 2048);
  EXPECT_EQ(Text(s), "single");
  // The image has no 'STR ' 2049, and 2049 = 8 * 256 + 1.
  GetStringByReference(s, 2049);  // list 8, entry 1
  EXPECT_EQ(Text(s), "word1");
  GetStringByReference(s, 500 * 0 + 2047);  // no such resource
  EXPECT_EQ(Text(s), "");
}

namespace {

// ReadPackage gets no context argument, so the test hands it the plugin's reference number through
// this variable.
int16_t pluginFile = -1;
// Package 1 has a file of its own, package 2 reports -1 for none, and other numbers fail. Both
// known packages name list 40.
bool ReadPackage(int16_t package, int16_t* listId, int16_t* file) {
  if (package != 1 && package != 2) return false;
  *listId = 40;
  *file = package == 1 ? pluginFile : -1;
  return true;
}

std::string ThemeList(const std::vector<std::string>& texts) {
  std::string data = StringList(texts);
  // Only the two count bytes depend on byte order; the texts are single bytes.
  std::swap(data[0], data[1]);  // 'THM#' arrives in machine order
  return data;
}

}  // namespace

TEST_F(MessageStringsTest, ThemeStringsComeFromThePackageFileFirst) {
  LayerImage plugin({{"THM#", 40, ThemeList({"Plug", std::string(90, 'x')})}});
  // Opened after plugin, so this is the current file, and a plain search would meet its list 40
  // before the plugin's.
  LayerImage top({{"THM#", 40, ThemeList({"Shared"})}});
  pluginFile = plugin.refNum();
  SetPackageRecordReader(ReadPackage);
  Str255 s;
  GetPackageThemeString(s, 1, 1);
  EXPECT_EQ(Text(s), "Plug");
  // Reading from the plugin's file must leave the current file as it was.
  EXPECT_EQ(CurrentResourceFile(), top.refNum());
  GetPackageThemeString(s, 1, 2);
  EXPECT_EQ(Text(s), std::string(80, 'x'));
  GetPackageThemeString(s, 1, 3);
  EXPECT_EQ(Text(s), "");
  GetPackageThemeString(s, 2, 1);  // no file of its own: all open files
  EXPECT_EQ(Text(s), "Shared");
  // ReadPackage returns false for package 9, which has to end in an empty text.
  GetPackageThemeString(s, 9, 1);
  EXPECT_EQ(Text(s), "");
  // The fixture does not reset the reader, so the test takes it out itself.
  SetPackageRecordReader(nullptr);
}

TEST_F(MessageStringsTest, ResourceNamesAreCutTo80Characters) {
  Str255 s;
  GetResourceNameText(s, FourCC("DATA"), 3);
  EXPECT_EQ(Text(s), "Orders");
  EXPECT_EQ(LastOSError, 0);
  GetResourceNameText(s, FourCC("DATA"), 4);
  EXPECT_EQ(Text(s), std::string(80, 'n'));
  // A missing resource shows in two ways: the text is empty and LastOSError holds the error, where
  // a resource that is found leaves 0.
  GetResourceNameText(s, FourCC("DATA"), 5);
  EXPECT_EQ(Text(s), "");
  EXPECT_EQ(LastOSError, -192);
}

TEST_F(MessageStringsTest, TrueAndFalseWordsOfTheLanguageWordList) {
  Str255 s;
  BooleanToText(0, s);
  EXPECT_EQ(Text(s), "False");
  // Any nonzero value counts as true, negative ones included.
  BooleanToText(-3, s);
  EXPECT_EQ(Text(s), "True");
  int16_t result = -1;
  EXPECT_EQ(TextToBoolean(PText("true"), &result), 1);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(TextToBoolean(PText("False"), &result), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(TextToBoolean(PText("TRUE"), nullptr), 1);
  // The whole word has to match: case is ignored, but extra letters are not. The result pointer
  // may be null.
  EXPECT_EQ(TextToBoolean(PText("Truest"), nullptr), 0);
  LanguageWordList = 1008;  // no such list: nothing reads as true
  // A word from a missing list reads as an empty text, which an empty input would equal in a plain
  // comparison; the answer must still be 0.
  EXPECT_EQ(TextToBoolean(PText(""), &result), 0);
}

TEST(MessageTexts, CaretTemplateReplacesTheFirstCaretOnly) {
  struct Case {
    const char* templateText;
    const char* value;
    std::string expected;
  };
  const Case cases[] = {
      {"Table ^ not found", "Orders", "Table Orders not found"},
      {"^ and ^", "A", "A and ^"},
      {"no caret", "X", "no caret"},
      {"^", "", ""},
  };
  for (const Case& c : cases) {
    Str255 out;
    PStrSubstCaret(out, PText(c.templateText), PText(c.value));
    EXPECT_EQ(Text(out), c.expected) << c.templateText;
  }
  Str255 out;
  // A Pascal string holds at most 255 characters, so the 200 from the template leave room for 55
  // of the value.
  PStrSubstCaret(out, PText(std::string(200, 'a') + "^"), PText(std::string(200, 'b')));
  EXPECT_EQ(Text(out), std::string(200, 'a') + std::string(55, 'b'));
  PStrSubstCaret(out, PText("x^y"), PText("1"));  // destination may be the template
  Str255 same;
  // Four bytes: the length byte and the three characters.
  std::memcpy(same, PText("x^y"), 4);
  PStrSubstCaret(same, same, PText("12"));
  EXPECT_EQ(Text(same), "x12y");
}

TEST_F(MessageStringsTest, NameIndexFindsEntriesByFirstCharacter) {
  LayerImage names({{"STR#", kNameList, StringList({"delta", "alpha", "charlie", "bravo", "echo"})}});
  // Entry numbers sorted by first character: a(2) b(4) c(3) d(1) e(5).
  const int16_t sorted[] = {5, 2, 4, 3, 1, 5};
  // Element 0 of sorted is the count, 5; the entry numbers follow from element 1.
  NameIndexByFirstChar = AllocHandle(sizeof sorted);
  std::memcpy(*NameIndexByFirstChar, sorted, sizeof sorted);
  EXPECT_EQ(FirstCharCode(PText("alpha")), uint32_t('a'));
  EXPECT_EQ(FirstCharCode(PText("")), 0u);
  struct Case {
    char first;
    int16_t entry;
  };
  // 'f' sorts after the last first character and '0' before the first, so the search has to miss
  // at both ends and give 0.
  for (Case c : {Case{'a', 2}, Case{'b', 4}, Case{'c', 3}, Case{'d', 1}, Case{'e', 5}, Case{'f', 0},
                 Case{'0', 0}}) {
    EXPECT_EQ(FindNameByFirstChar(uint8_t(c.first)), c.entry) << c.first;
  }
  FreeHandle(NameIndexByFirstChar);
  // Cleared so that no later lookup uses the released block; without an index nothing is found.
  NameIndexByFirstChar = nullptr;
  EXPECT_EQ(FindNameByFirstChar('a'), 0);
}

TEST(BetaVersionStamp, TextGivesTheVersionInHexadecimal) {
  Str255 s;
  BetaVersionStampText(0xB1020304, s);
  EXPECT_EQ(Text(s), "Version B1020304, Beta, Not Debug");
  // The four leading zero digits are dropped, while zeros inside the number stay.
  BetaVersionStampText(0x0000A0F0, s);
  EXPECT_EQ(Text(s), "Version A0F0, Beta, Not Debug");
}
