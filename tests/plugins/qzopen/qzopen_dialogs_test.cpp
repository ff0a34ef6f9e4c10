// QZOpen's dialog helpers on the layer's dialog records: a dialog placed
// before it is made, the default button's frame (drawn against a reference
// image) and a button's flash; and the plug-in's own dialogs as drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/display_devices.h"
#include "platform/testkit/golden_images.h"
#include "platform/time/clock.h"
#include "plugins/qzopen/qzopen_dialogs.h"
#include "tests/platform/rsrc/rsrc_fixture.h"
#include "tests/platform/tbx/tbx_fixture.h"

namespace qzopen {
namespace {

// Builds a dialog and its item list byte by byte, opens them as a resource file held in memory,
// and checks what the dialog helpers make of them. The byte helpers feed the fixture's dialog 500,
// whose item 1 is a button and item 2 a user item; the tests pass those numbers on. One test moves
// the resource's bounds before a dialog is made from it, another frames the button and draws the
// frame offscreen, and the last opens the built QZOpen.RSR instead. A resource file is opened
// before its dialog is loaded and closed after the dialog is gone.
std::string Big16(int v) { return {char((v >> 8) & 0xFF), char(v & 0xFF)}; }

// Lays out a DLOG resource: bounds, window kind, visible and go-away flags, a reference value, the
// item list's number and a Pascal title. The explicit length 4 keeps the zero bytes, at which a
// plain literal would end.
std::string DlogBytes(Rect r, int16_t items) {
  std::string d = Big16(r.top) + Big16(r.left) + Big16(r.bottom) + Big16(r.right) + Big16(1);
  d += std::string("\x00\x00\x01\x00", 4) + std::string("\x00\x00\x00\x00", 4) + Big16(items);
  return d + char(5) + "Login";
}

// One DITL entry: four bytes kept for a handle, the rectangle, the type, a length byte and the
// text. Entries must start on an even offset, so an odd text gets a padding byte; "OK" needs none
// and its entry takes 4 + 8 + 2 + 2 = 16 bytes.
std::string ItemBytes(Rect r, int type, const std::string& text) {
  std::string d(4, '\0');
  d += Big16(r.top) + Big16(r.left) + Big16(r.bottom) + Big16(r.right);
  d += char(type);
  d += char(text.size());
  d += text;
  if (text.size() & 1) d += '\0';
  return d;
}

class OpenDialogsTest : public TbxTest {
 protected:
  void SetUp() override {
    TbxTest::SetUp();
    // A DITL starts with its item count less one, so 1 announces two items.
    const std::string items =
        Big16(1) + ItemBytes(Rect{20, 20, 40, 90}, kButtonItem, "OK") + ItemBytes(Rect{0, 0, 1, 1}, kUserItem, "");
    image_ = ImageOf({{"DLOG", 500, DlogBytes(Rect{0, 0, 100, 200}, 500)}, {"DITL", 500, items}});
    ref_ = OpenResourceImage(image_.data(), uint32_t(image_.size()), "qzopen dialogs");
  }
  void TearDown() override {
    CloseResourceFile(ref_);
    TbxTest::TearDown();
  }
  std::vector<uint8_t> image_;
  int16_t ref_ = -1;
};

TEST_F(OpenDialogsTest, CentredOnTheMainScreenInTheDirectionsAsked) {
  const Rect& s = MainDisplayDevice()->pixels.bounds;
  // The expected position rests on the extra 1: a screen from 0 to 801 counts as 802 wide and puts
  // a 200 wide dialog at (802 - 200) / 2 = 301, not 300.
  const int16_t width = int16_t(s.right - s.left + 1), height = int16_t(s.bottom - s.top + 1);
  CenterDialogResource(500, true, false);
  const auto* p = reinterpret_cast<const uint8_t*>(*FetchResource(FourCC("DLOG"), 500));
  EXPECT_EQ(int16_t(LoadBE16(p)), 0);
  EXPECT_EQ(int16_t(LoadBE16(p + 2)), s.left + (width - 200) / 2);
  EXPECT_EQ(int16_t(LoadBE16(p + 6)) - int16_t(LoadBE16(p + 2)), 200);
  CenterDialogResource(500, false, true);
  EXPECT_EQ(int16_t(LoadBE16(p)), s.top + (height - 100) / 2);
  EXPECT_EQ(int16_t(LoadBE16(p + 4)) - int16_t(LoadBE16(p)), 100);
  // The dialog made from it takes those bounds.
  WindowPtr d = LoadDialogResource(500, nullptr, reinterpret_cast<WindowPtr>(intptr_t(-1)));
  ASSERT_NE(d, nullptr);
  DisposeDialogRecord(d);
  CenterDialogResource(501, true, true);  // none: nothing happens
}

TEST_F(OpenDialogsTest, TheDefaultFrameAndAFlash) {
  WindowPtr d = LoadDialogResource(500, nullptr, reinterpret_cast<WindowPtr>(intptr_t(-1)));
  ASSERT_NE(d, nullptr);
  // Item 2 starts as a one-pixel rectangle and is moved around item 1, four pixels out on each
  // side: 20, 20, 40, 90 becomes 16, 16, 44, 94. The same call installs the procedure that draws
  // it.
  DialogFrameDefault(d, 1, 2);
  Rect box{};
  ASSERT_TRUE(DialogItemRect(d, 2, &box));
  EXPECT_EQ(box.top, 16);
  EXPECT_EQ(box.left, 16);
  EXPECT_EQ(box.bottom, 44);
  EXPECT_EQ(box.right, 94);
  EXPECT_EQ(DialogUserItem(d, 2), &DrawDefaultFrame);

  // Drawn as the dialog draws its user items, into the current port.
  GrafPtr world = nullptr, savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  const Rect bounds{0, 0, 60, 110};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  GetCurrentWorld(&savedPort, &savedDevice);
  SetCurrentWorld(world, nullptr);
  EraseRectArea(&bounds);
  DialogUserItem(d, 2)(d, 2);
  PenState pen{};
  // The frame's procedure must hand the port back with a one by one pen, or later drawing in that
  // port would come out thick.
  SavePenState(&pen);
  EXPECT_EQ(pen.penSize.h, 1);
  EXPECT_EQ(pen.penSize.v, 1);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_QZOPEN_GOLDEN, QZ_PLUGINS_IMAGES, "default_frame"));
  // The saved port comes back before the world goes, so that the current port is not one already
  // disposed of.
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);

  // A flash waits its 8 ticks and leaves the button as it was; a dimmed
  // button stays dimmed until enabled.
  const uint32_t before = CurrentTicks();
  DialogButtonFlash(d, 1);
  // Unsigned subtraction gives the right distance even if the tick count wraps between the two
  // readings.
  EXPECT_GE(CurrentTicks() - before, 8u);
  EXPECT_EQ(DialogItemHilite(d, 1), 0);
  DialogItemSetHilite(d, 1, 255);
  EXPECT_EQ(DialogItemHilite(d, 1), 255);
  // Moving the item must change its rectangle alone; the type read back is still a button.
  DialogItemSetRect(d, 1, Rect{1, 2, 3, 4});
  int16_t type = 0;
  ASSERT_TRUE(GetDialogItem(d, 1, &type, &box));
  EXPECT_EQ(type, kButtonItem);
  EXPECT_EQ(box.right, 4);
  DisposeDialogRecord(d);
}

// The plug-in's own dialog as its resource file holds it, drawn: the
// failure alert with its texts in place.
class OpenOwnDialogsTest : public TbxTest {};

TEST_F(OpenOwnDialogsTest, AsDrawn) {
  std::ifstream in(std::string(QZ_BUILT_PLUGINS) + "/QZOpen.RSR", std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that could not be opened reads as no bytes, so the test stops here and not in the
  // resource code.
  ASSERT_FALSE(file.empty());
  const int16_t ref = OpenResourceImage(file.data(), uint32_t(file.size()), "QZOpen.RSR");
  ASSERT_NE(ref, -1);
  {
    // The texts replace the dialog's ^0 to ^3 marks, so they are set before it is drawn. The
    // length bytes must match by hand: hex 1e is 30 characters, hex 16 is 22.
    SetParamText(reinterpret_cast<ConstStringPtr>("\x1e" "No session with that reference"),
                 reinterpret_cast<ConstStringPtr>("\x00"),
                 reinterpret_cast<ConstStringPtr>("\x16" "QZO_RemoteCountRecords"),
                 reinterpret_cast<ConstStringPtr>("\x00"));
    ModalDialog alert;
    ASSERT_TRUE(alert.Open(10130));
    DialogFrameDefault(alert.Window(), kDialogOk, 7);
    alert.Draw();
    EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(&alert.Window()->port), QZ_QZOPEN_GOLDEN, QZ_PLUGINS_IMAGES,
                                       "failure_alert"));
  }
  // The inner block has ended by now, so the dialog object is destroyed while its resource file is
  // still open.
  CloseResourceFile(ref);
}

}  // namespace
}  // namespace qzopen
