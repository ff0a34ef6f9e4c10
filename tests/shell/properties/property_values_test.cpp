// The properties' rules apart from the dialog: the time-out slider's scale,
// the page list's lines, the named styles' stored form, the pop-up items.
#include "shell/properties/property_values.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/endian.h"

// Checks the property pages' plain conversions against literal tables, mostly in both directions:
// slider position and minutes, list line and row, style list and bytes, pop-up item and value. The
// functions work on their arguments alone, so the tests need no fixture and can run in any order.
// Items and rows count from 1, while the vectors behind them count from 0. Input outside a
// conversion's range gives a fixed fallback, and damaged style bytes give an error code.
TEST(PropertiesTimeoutScale, PositionsGiveTheirMinutesAndFiftyIsNone) {
  struct Case {
    int32_t position, minutes;
  } cases[] = {{0, 1}, {9, 4}, {10, 5}, {19, 14}, {20, 15}, {29, 28}, {30, 30}, {39, 57}, {40, 60}, {49, 1356}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a flag left unwritten fails the check.
    bool none = true;
    EXPECT_EQ(TimeoutMinutes(c.position, &none), c.minutes) << c.position;
    EXPECT_FALSE(none);
    // A minute is 3600 ticks at 60 a second: position 10 gives 5 minutes, so 18000.
    EXPECT_EQ(WebTimeoutTicks(c.position), c.minutes * 3600) << c.position;
  }
  bool none = false;
  EXPECT_EQ(TimeoutMinutes(50, &none), 0);
  EXPECT_TRUE(none);
  // None is stored as a huge finite time, one below the largest int32_t.
  EXPECT_EQ(WebTimeoutTicks(50), 2147483646);
  // Out of range: the nearest end.
  EXPECT_EQ(TimeoutMinutes(-3, &none), 1);
  EXPECT_EQ(TimeoutMinutes(70, &none), 0);
  EXPECT_TRUE(none);
}

TEST(PropertiesTimeoutScale, MinutesShowTheirPositionAndEveryPositionComesBack) {
  EXPECT_EQ(TimeoutPosition(0, false), 50);  // the stored 0 is none
  // The none flag wins over whatever minutes come with it.
  EXPECT_EQ(TimeoutPosition(7, true), 50);
  EXPECT_EQ(TimeoutPosition(2, false), 2);
  EXPECT_EQ(TimeoutPosition(60, false), 40);
  // A time-out longer than the scale stays below none.
  EXPECT_EQ(TimeoutPosition(2000000000, false), 49);
  // Each band's first position comes back from its minutes.
  for (int32_t p : {0, 10, 20, 30, 40, 50}) {
    bool none = false;
    const int32_t m = TimeoutMinutes(p, &none);
    // Only band starts are tried, because positions inside a band can share their minutes: 0 gives
    // 1 and 9 gives only 4.
    EXPECT_EQ(TimeoutPosition(m, none), p) << p;
    EXPECT_EQ(WebTimeoutPosition(WebTimeoutTicks(p)), p) << p;
  }
}

// A page is taken from a colon followed by a number; "Time: now" has none, so the colon stays in
// its label. A line that is not kept still fills in label and page.
TEST(PropertiesPageList, LinesBecomeHeadingsAndEntriesWithTheirPages) {
  struct Case {
    const char* line;
    bool kept;
    const char* label;
    int16_t page;
  } cases[] = {
      {"Interface:1", true, "Interface", 1},
      {"General", true, "General", 0},
      {"Web", true, "Web (Server)", 0},
      {"Web:8", true, "Web (Server)", 8},
      {"Old:4", false, "Old", 4},
      {"Hidden:m:7", false, "Hidden", 7},
      {"Hidden:7:m", false, "Hidden", 7},
      {"Ratio 1/2:12", true, "Ratio 1/2", 12},
      {"Time: now", true, "Time: now", 0},
      {"Minus:-3", true, "Minus", -3},
  };
  for (const Case& c : cases) {
    std::string label;
    // Starts at 99, so a line without a number must write 0 itself.
    int16_t page = 99;
    bool leftOut = false;
    EXPECT_EQ(ParsePropertyPageLine(c.line, &label, &page, &leftOut), c.kept) << c.line;
    EXPECT_EQ(label, c.label) << c.line;
    EXPECT_EQ(page, c.page) << c.line;
  }
  const std::vector<PropertyPageRow> rows =
      PropertyPagesFromLines({"General", "Old:4", "Interface:1", "Fonts:2", "Web", "Server:8", "Lone", "Minus:-1"});
  // Eight lines less "Old:4" leave seven rows; "Web" is rows[3] and takes page 8 from "Server:8"
  // below it.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_TRUE(rows[0].heading);
  EXPECT_EQ(rows[0].page, 1);  // a heading shows its first entry's page
  EXPECT_EQ(rows[3].label, "Web (Server)");
  EXPECT_EQ(rows[3].page, 8);
  EXPECT_TRUE(rows[5].heading);  // no entries: no page of its own
  EXPECT_EQ(rows[5].page, 0);
  EXPECT_TRUE(rows[6].heading);  // a page below 1 starts a heading
  // Rows count from 1 here: row 5 is rows[4], page 8. Row 6 has page 0 and row 40 does not exist,
  // so both give page 1.
  EXPECT_EQ(PageOfPropertyRow(rows, 1), 1);
  EXPECT_EQ(PageOfPropertyRow(rows, 5), 8);
  EXPECT_EQ(PageOfPropertyRow(rows, 6), 1);
  EXPECT_EQ(PageOfPropertyRow(rows, 40), 1);
}

TEST(PropertiesNamedStyles, StylesAreStoredCutAndDamagedFormsRefused) {
  const std::vector<NamedStyle> styles = {{std::string(35, 'n'), std::string(90, 'd')}, {"Title", "Arial 14 bold"}};
  const std::vector<uint8_t> bytes = EncodeNamedStyles(styles);
  // A two-byte count, then 114 bytes a style: the name's length byte and text in 32, the
  // definition's in the other 82.
  ASSERT_EQ(bytes.size(), 2u + 2 * 114);
  EXPECT_EQ(LoadLE16(bytes.data()), 2);
  EXPECT_EQ(bytes[2], 30);       // name cut to 30
  EXPECT_EQ(bytes[2 + 32], 80);  // definition cut to 80
  std::vector<NamedStyle> back;
  ASSERT_EQ(DecodeNamedStyles(bytes.data(), int32_t(bytes.size()), &back), 0);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].name, std::string(30, 'n'));
  EXPECT_EQ(back[0].definition, std::string(80, 'd'));
  EXPECT_EQ(back[1].name, "Title");
  EXPECT_EQ(back[1].definition, "Arial 14 bold");
  // A count beyond the bytes, a length beyond its field, no count at all.
  std::vector<uint8_t> damaged = bytes;
  // Three styles would need 344 bytes, and there are 230.
  StoreLE16(damaged.data(), 3);
  EXPECT_EQ(DecodeNamedStyles(damaged.data(), int32_t(damaged.size()), &back), -10502);
  damaged = bytes;
  // This is the second style's name length; 40 is more than the 30 a name may have.
  damaged[2 + 114] = 40;
  EXPECT_EQ(DecodeNamedStyles(damaged.data(), int32_t(damaged.size()), &back), -10502);
  // A refused form also empties the list, which held two styles after the good decoding.
  EXPECT_TRUE(back.empty());
  EXPECT_EQ(DecodeNamedStyles(bytes.data(), 1, &back), -10502);
  const std::vector<uint8_t> empty = EncodeNamedStyles({});
  EXPECT_EQ(empty, (std::vector<uint8_t>{0, 0}));
}

TEST(PropertiesPopups, ItemsAndTheirValues) {
  const std::vector<PopupUser> users = {{"Designer", 1}, {"Administrator", 2}, {"Clerk", -11}, {"Guest", -12}};
  // With the none item first, and without it.
  EXPECT_EQ(PopupItemOfUser(users, -12, false), 5);
  // Guest is the fourth user: item 5 behind the none item, item 4 without it.
  EXPECT_EQ(PopupItemOfUser(users, -12, true), 4);
  EXPECT_EQ(PopupItemOfUser(users, 7, false), 1);
  EXPECT_EQ(UserOfPopupIndex(users, 1, false), 0);
  EXPECT_EQ(UserOfPopupIndex(users, 4, false), -11);
  EXPECT_EQ(UserOfPopupIndex(users, 1, true), 1);
  EXPECT_EQ(UserOfPopupIndex(users, 9, true), 0);
  EXPECT_EQ(UserOfPopupIndex(users, 0, true), 0);

  const uint32_t table[] = {0x0A000001, 0xC0A80102};
  // Item 1 is any address, so table[1] is item 3.
  EXPECT_EQ(IpPopupItemOf(0xC0A80102, table, 2), 3);
  EXPECT_EQ(IpPopupItemOf(0x7F000001, table, 2), 1);  // not the machine's: any address
  EXPECT_EQ(IpAddressOfItem(1, table, 2), 0u);
  EXPECT_EQ(IpAddressOfItem(3, table, 2), 0xC0A80102u);
  // Two addresses end at item 3; an item past them reads as any address.
  EXPECT_EQ(IpAddressOfItem(4, table, 2), 0u);
  EXPECT_EQ(DottedAddress(0xC0A80102), "192.168.1.2");

  EXPECT_EQ(StoredTempFilesMode(1, ""), 0);
  EXPECT_EQ(StoredTempFilesMode(1, "C:\\Temp\\"), 1);
  // A stored folder alone does not turn mode 0 into mode 1.
  EXPECT_EQ(StoredTempFilesMode(0, "C:\\Temp\\"), 0);

  // 255 has the first item to itself; the value 2 sits one item up, at 3.
  EXPECT_EQ(LookItemOfValue(255), 1);
  EXPECT_EQ(LookItemOfValue(2), 3);
  EXPECT_EQ(LookValueOfItem(1), 255);
  EXPECT_EQ(LookValueOfItem(3), 2);

  // The value is the item less one, 7 giving 6, but with the flag set item 7 gives 4 while item 13
  // still gives 12.
  EXPECT_EQ(WebCharSetOfItem(7, false), 6);
  EXPECT_EQ(WebCharSetOfItem(7, true), 4);  // the user's own filters
  EXPECT_EQ(WebCharSetOfItem(13, true), 12);

  // The program folder is matched without regard to case, and the rest keeps its own spelling.
  EXPECT_EQ(DocumentationFolderText("C:\\Program\\Docs\\", "c:\\program"), ".\\Docs\\");
  EXPECT_EQ(DocumentationFolderText("D:\\Docs\\", "C:\\Program"), "D:\\Docs\\");
  // 256 characters are one more than a Pascal string's length byte can count.
  EXPECT_EQ(DocumentationFolderText(std::string(256, 'x'), "C:\\Program"), "");
}
