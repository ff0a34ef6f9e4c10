/*
 * Dialogs and alerts are loaded from a resource image built in memory, and their titles, items and
 * texts are read back. Small helpers assemble the big-endian records, the fixture opens them as a
 * resource file before each test, and damaged records sit beside good ones. The last two tests
 * cover the parameter texts, the cursor and the state kept for each window, which need no
 * resource.
 */
#include "platform/tbx/dialog_resources.h"

#include <gtest/gtest.h>

#include "platform/tbx/cursors.h"
#include "platform/tbx/window_zoom.h"
#include "tbx_fixture.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

namespace {

// High byte first: 301 becomes 0x01 0x2D.
std::string BE16(int v) { return {char((v >> 8) & 0xFF), char(v & 0xFF)}; }

std::string Dlog(Rect r, int16_t items, const std::string& title) {
  std::string d = BE16(r.top) + BE16(r.left) + BE16(r.bottom) + BE16(r.right) + BE16(1);
  // The lengths are given because these literals hold null bytes, at which a plain conversion
  // would stop. The 7 that ends the second one is read back as the window's reference.
  d += std::string("\x00\x00\x01\x00", 4) + std::string("\x00\x00\x00\x07", 4) + BE16(items);
  // The title follows its length in one byte, so it may have at most 255 characters.
  return d + char(title.size()) + title;
}

std::string Item(Rect r, int type, const std::string& text) {
  std::string d(4, '\0');
  d += BE16(r.top) + BE16(r.left) + BE16(r.bottom) + BE16(r.right);
  d += char(type);
  d += char(text.size());
  d += text;
  // Items start at even offsets. "OK" gives 4 + 8 + 1 + 1 + 2 = 16 bytes and needs no padding; a
  // text of three letters gets one null.
  if (text.size() & 1) d += '\0';
  return d;
}

class DialogResourcesTest : public TbxTest {
 protected:
  void SetUp() override {
    TbxTest::SetUp();
    // The list starts with its item count less one: 1 stands for the two items here.
    std::string ditl = BE16(1) + Item(Rect{60, 200, 80, 260}, kButtonItem, "OK") +
                       Item(Rect{10, 10, 50, 260}, kStaticTextItem, "^0");
    // Alert 401 shares item list 301 with the dialog. Dialog 303 and alert 402 are cut off after
    // two bytes, and dialog 302 points to the damaged list 999.
    image_ = ImageOf({{"DLOG", 301, Dlog(Rect{100, 100, 200, 380}, 301, "Note")},
                      {"DITL", 301, ditl},
                      {"DLOG", 302, Dlog(Rect{0, 0, 50, 50}, 999, "x")},
                      {"DITL", 999, BE16(4) + "\x00\x00"},
                      {"DLOG", 303, std::string("\x00\x01", 2)},
                      {"ALRT", 401, BE16(20) + BE16(30) + BE16(120) + BE16(330) + BE16(301) + BE16(0x5555)},
                      {"ALRT", 402, BE16(20)}});
    ref_ = OpenResourceImage(image_.data(), uint32_t(image_.size()), "dialogs");
  }
  void TearDown() override {
    CloseResourceFile(ref_);
    TbxTest::TearDown();
  }
  std::vector<uint8_t> image_;
  int16_t ref_ = -1;
};

// An alert's dialog: its items from 'ALRT', the parameter texts
// in place of "^n" in its texts (a button's title is left), no title. A
// short or missing 'ALRT' makes nothing.
TEST_F(DialogResourcesTest, AnAlertTakesTheParameterTextsIntoItsTexts) {
  SetParamText(PText("Disk full"), nullptr, nullptr, nullptr);
  // The pointer -1 is the Toolbox's way to ask for a place in front of all windows.
  WindowPtr a = LoadAlertResource(401, reinterpret_cast<WindowPtr>(intptr_t(-1)));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(IsDialogRecord(a));
  EXPECT_FALSE(a->visible);
  Str255 s;
  GetWindowTitle(a, s);
  EXPECT_EQ(s[0], 0);
  GetDialogItemText(a, 2, s);
  // A Str255 has its length in byte 0 and no closing null, so the string is built from both.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "Disk full");
  GetDialogItemText(a, 1, s);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "OK");
  DisposeDialogRecord(a);
  EXPECT_EQ(LoadAlertResource(402, nullptr), nullptr);
  EXPECT_EQ(LoadAlertResource(499, nullptr), nullptr);
}

TEST_F(DialogResourcesTest, LoadsAHiddenDialogWindowWithItsItems) {
  WindowPtr d = LoadDialogResource(301, nullptr, reinterpret_cast<WindowPtr>(intptr_t(-1)));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowKind, kDialogWindowKind);
  EXPECT_FALSE(d->visible);
  EXPECT_EQ(WindowReference(d), 7);
  Str255 s;
  GetWindowTitle(d, s);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "Note");
  ASSERT_EQ(CountDialogItems(d), 2);
  int16_t type;
  Rect box;
  ASSERT_TRUE(GetDialogItem(d, 1, &type, &box));
  EXPECT_EQ(type, kButtonItem);
  EXPECT_EQ(box.left, 200);
  // Items count from 1, so in a list of two the number 3 is past the end.
  EXPECT_FALSE(GetDialogItem(d, 3, &type, &box));
  SetDialogItemText(d, 2, PText("hello"));
  GetDialogItemText(d, 2, s);
  EXPECT_EQ(s[0], 5);
  // Moved and highlighted, an item keeps its kind and text.
  const Rect moved{1, 2, 3, 4};
  SetDialogItemBox(d, 1, &moved);
  SetDialogItemHilite(d, 1, 255);
  ASSERT_TRUE(GetDialogItem(d, 1, &type, &box));
  EXPECT_EQ(type, kButtonItem);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(DialogItemHilite(d, 1), 255);
  // An item that does not exist reads as not highlighted.
  EXPECT_EQ(DialogItemHilite(d, 3), 0);
  // Giving an item a draw routine also changes its type, here from static text to user item.
  SetDialogUserItem(d, 2, [](WindowPtr, int16_t) {});
  GetDialogItem(d, 2, &type, nullptr);
  EXPECT_EQ(type, kUserItem);
  EXPECT_NE(DialogUserItem(d, 2), nullptr);
  DisposeDialogRecord(d);
  EXPECT_FALSE(IsDialogRecord(d));
}

TEST_F(DialogResourcesTest, MissingOrDamagedResourcesGiveNoDialogOrNoItems) {
  EXPECT_EQ(LoadDialogResource(400, nullptr, nullptr), nullptr);
  EXPECT_EQ(LoadDialogResource(303, nullptr, nullptr), nullptr);
  // An item list that claims five items but holds two bytes.
  WindowPtr d = LoadDialogResource(302, nullptr, nullptr);
  // A damaged item list costs only the items; the dialog itself is still made.
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(CountDialogItems(d), 0);
  DisposeDialogRecord(d);
}

TEST_F(DialogResourcesTest, ParamTextKeepsFourTexts) {
  SetParamText(PText("a"), nullptr, PText("ccc"), nullptr);
  Str255 s;
  // Texts count from 0, so 2 is the third one, "ccc". A null text reads back as empty, and so does
  // an index beyond the four.
  GetParamText(2, s);
  EXPECT_EQ(s[0], 3);
  GetParamText(1, s);
  EXPECT_EQ(s[0], 0);
  GetParamText(9, s);
  EXPECT_EQ(s[0], 0);
}

TEST_F(DialogResourcesTest, CursorZoomStateAndAttributesStayWithTheWindow) {
  Cursor c{};
  // A Point takes the vertical part first, so h is 4.
  c.hotSpot = Point{3, 4};
  SetCursor(&c);
  Cursor now;
  GetCurrentCursor(&now);
  EXPECT_EQ(now.hotSpot.h, 4);
  // Null brings back the arrow.
  SetCursor(nullptr);
  GetCurrentCursor(&now);
  EXPECT_EQ(now.hotSpot.h, ArrowCursor().hotSpot.h);

  WindowPtr w = Document(Rect{100, 100, 200, 200});
  int32_t value = -1;
  EXPECT_EQ(GetWindowZoomState(w, &value), 0);
  SetWindowZoomState(w, 1, 42);
  EXPECT_EQ(GetWindowZoomState(w, &value), 1);
  EXPECT_EQ(value, 42);
  SetWindowAttributes(w, 0x10);
  EXPECT_EQ(GetWindowAttributes(w), 0x10u);
  DisposeWindowRecord(w);
  // Disposing the window drops its attributes, so they read as 0 again.
  EXPECT_EQ(GetWindowAttributes(w), 0u);
  EXPECT_EQ(GetWindowZoomState(nullptr, nullptr), 0);
}

}  // namespace
