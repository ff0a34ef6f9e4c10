#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/vport.h"
#include "platform/gfx/surface_compare.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/golden_images.h"
#include "tests/framework/views/views_fixture.h"

// Named, so that the unity build's neighbours cannot clash with it.
namespace standard_items_test {

// The test program's resources as the framework's file, noting every
// picture looked up by name; names in `missing` are not found.
class NotingResFile : public VResFile {
 public:
  explicit NotingResFile(int16_t refNum) : VResFile(refNum) {}
  int16_t GetNamedResourceIdC(ResType type, const char* name) override {
    looked.push_back(name);
    if (missing.count(name)) return -1;
    return VResFile::GetNamedResourceIdC(type, name);
  }
  std::vector<std::string> looked;
  std::set<std::string> missing;
};

class StandardItems : public SurfaceViewsTest {
 protected:
  void SetUp() override {
    SurfaceViewsTest::SetUp();
    keptHost_ = gHostResFile;
    file_ = new NotingResFile(CurrentResourceFile());
    gHostResFile = file_;
  }
  void TearDown() override {
    gHostResFile = keptHost_;
    delete file_;
    SurfaceViewsTest::TearDown();
  }

  // A look's colour as the surface holds it.
  static gfx::Color Ink(VLook* look, int16_t index) {
    const uint32_t c = uint32_t(look->GetColor(index));  // red in the low byte
    return gfx::MakeColor(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
  }
  gfx::Color At(int32_t x, int32_t y) const { return surface_.PixelAt(x, y) & gfx::kColorMask; }
  int32_t CountIn(gfx::Color color, int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    int32_t n = 0;
    for (int32_t v = top; v < bottom; ++v)
      for (int32_t h = left; h < right; ++h) n += At(h, v) == color;
    return n;
  }
  void Ground(gfx::Color color) { surface_.Fill(color); }

  NotingResFile* file_ = nullptr;
  VResFile* keptHost_ = nullptr;
};

const int16_t kStates[] = {0, 1, 2, 3, 4, 5, -100, -99, -97, -96, -95, -94, -93};

// Every look answers true for every kind and state; a kind it does not know
// is a white box framed in colour 10, without its text.
TEST_F(StandardItems, UnknownKindsDrawTheDefaultBoxAndEveryKindAnswersTrue) {
  Draw(40, 20);
  VPort port(dc_, true);
  VUniString text;
  text.SetCString("Title", 0);
  for (int16_t look : {0, 2, 3})
    for (int16_t kind = -2; kind <= 40; ++kind)
      for (int16_t state : kStates)
        EXPECT_TRUE(GetLook(look)->DrawStandardItem(&port, kind, state, 0, 0, 40, 20, &text, 0))
            << "look " << look << " kind " << kind << " state " << state;

  struct Unknown {
    int16_t look, kind;
  } unknown[] = {{0, 36}, {0, 37}, {0, 99}, {2, 36}, {2, 37}, {2, -1}, {3, 36}, {3, 38}, {3, 99}};
  for (const Unknown& u : unknown) {
    Ground(gfx::MakeColor(40, 90, 160));
    GetLook(u.look)->DrawStandardItem(&port, u.kind, 0, 2, 2, 30, 14, &text, 0);
    const gfx::Color white = Ink(GetLook(u.look), 0), black = Ink(GetLook(u.look), 10);
    EXPECT_EQ(CountIn(black, 2, 2, 32, 16), 2 * 30 + 2 * 12) << "look " << u.look << " kind " << u.kind;
    EXPECT_EQ(CountIn(white, 3, 3, 31, 15), 28 * 12) << "look " << u.look << " kind " << u.kind;
  }
}

// The separator in every look: horizontal rows in 21 then 20, the end
// column left out; vertical columns likewise. The look sets a thin solid
// copying pen whatever the port had.
TEST_F(StandardItems, SeparatorsAreTwoLinesInColours21And20) {
  Draw(20, 20);
  VPort port(dc_, true);
  for (int16_t look : {0, 2, 3}) {
    VLook* l = GetLook(look);
    Ground(gfx::MakeColor(40, 90, 160));
    const gfx::Color ground = At(0, 0);
    port.SetPenWidth(3.0);
    port.SetPenMode(2);
    l->DrawStandardItem(&port, 1, 0, 0, 5, 10, 0, nullptr, 0);
    for (int32_t x = 0; x < 10; ++x) {
      EXPECT_EQ(At(x, 5), Ink(l, 21)) << look << " at " << x;
      EXPECT_EQ(At(x, 6), Ink(l, 20)) << look << " at " << x;
    }
    EXPECT_EQ(At(10, 5), ground);
    EXPECT_EQ(At(0, 4), ground);
    EXPECT_EQ(At(0, 7), ground);

    Ground(ground);
    l->DrawStandardItem(&port, 1, 0, 5, 0, 0, 10, nullptr, 0);
    for (int32_t y = 0; y < 10; ++y) {
      EXPECT_EQ(At(5, y), Ink(l, 21)) << look << " at " << y;
      EXPECT_EQ(At(6, y), Ink(l, 20)) << look << " at " << y;
    }
    EXPECT_EQ(At(5, 10), ground);
    EXPECT_EQ(At(4, 0), ground);
    EXPECT_EQ(At(7, 0), ground);
    EXPECT_EQ(port.GetPenMode(), 0);
    EXPECT_EQ(port.GetPenWidth(), 1.0);
  }
}

// The plain look draws check boxes and radio buttons alike: a 12-pixel
// square 4 from the left, centred, crossed when on, grey when mixed, the
// title from 20 on.
TEST_F(StandardItems, PlainCheckBoxesAndRadioButtonsAreSquares) {
  Draw(100, 60);
  VPort port(dc_, true);
  VLook* plain = GetLook(0);
  VUniString text;
  text.SetCString("Bold", 0);
  plain->DrawStandardItem(&port, 13, 1, 0, 0, 100, 20, &text, 0);
  plain->DrawStandardItem(&port, 12, 1, 0, 20, 100, 20, &text, 0);
  plain->DrawStandardItem(&port, 13, 2, 0, 40, 100, 20, nullptr, 0);
  const gfx::Color black = Ink(plain, 10), white = Ink(plain, 0);
  for (int32_t i = 4; i < 16; ++i) {
    EXPECT_EQ(At(i, 4), black);
    EXPECT_EQ(At(i, 15), black);
    EXPECT_EQ(At(4, i), black);
    EXPECT_EQ(At(15, i), black);
  }
  EXPECT_EQ(At(3, 4), gfx::kWhite);  // the ground
  EXPECT_EQ(At(4, 3), gfx::kWhite);
  EXPECT_EQ(At(7, 7), black);        // the cross
  EXPECT_EQ(At(12, 12), black);
  EXPECT_EQ(At(7, 13), black);
  EXPECT_EQ(At(13, 7), black);
  EXPECT_EQ(At(6, 5), white);        // inside, off the cross
  EXPECT_EQ(CountIn(black, 16, 0, 20, 20), 0);
  EXPECT_GT(CountIn(black, 20, 0, 100, 20), 0);  // the title
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 100; ++x) ASSERT_EQ(At(x, y), At(x, y + 20)) << x << ", " << y;
  EXPECT_EQ(At(8, 46), Ink(plain, 3));  // mixed: grey inside, no cross
  EXPECT_EQ(At(7, 47), Ink(plain, 3));
}

// The system look loads each check-box picture the first time its state is
// drawn, once per look object; a missing picture stays cached as an empty
// icon, and the box's title is drawn as usual.
TEST_F(StandardItems, PicturesAreLoadedOnFirstUseOnly) {
  Draw(100, 20);
  VPort port(dc_, true);
  VUniString text;
  text.SetCString("Bold", 0);
  file_->missing.insert("WinCheckMixed");
  VLook* system = GetLook(2);
  system->DrawStandardItem(&port, 13, 0, 0, 0, 100, 20, &text, 0);
  EXPECT_EQ(file_->looked, std::vector<std::string>{"WinCheckNormal"});
  system->DrawStandardItem(&port, 13, 0, 0, 0, 100, 20, &text, 0);
  system->DrawStandardItem(&port, 13, 3, 0, 0, 100, 20, &text, 0);  // "Normal" too
  EXPECT_EQ(file_->looked.size(), 1u);
  system->DrawStandardItem(&port, 13, 1, 0, 0, 100, 20, &text, 0);
  EXPECT_EQ(file_->looked.back(), "WinCheckChecked");
  GetLook(1)->DrawStandardItem(&port, 13, 1, 0, 0, 100, 20, &text, 0);  // a cache of its own
  EXPECT_EQ(file_->looked.size(), 3u);

  surface_.Fill(gfx::kWhite);
  system->DrawStandardItem(&port, 13, 2, 0, 0, 100, 20, &text, 0);
  system->DrawStandardItem(&port, 13, 2, 0, 0, 100, 20, &text, 0);
  EXPECT_EQ(file_->looked.size(), 4u);
  EXPECT_EQ(file_->looked.back(), "WinCheckMixed");
  EXPECT_EQ(CountIn(gfx::kWhite, 0, 0, 20, 20), 20 * 20);  // no picture
  EXPECT_GT(CountIn(Ink(system, 25), 20, 0, 100, 20), 0);  // the title
}

// Disabled and on keeps the normal title colour; disabled and off greys it
// with a highlight copy a pixel right and down. Each state shows its own
// picture, 4 pixels from the left and centred.
TEST_F(StandardItems, DisabledCheckBoxTitles) {
  Draw(100, 40);
  VPort port(dc_, true);
  VUniString text;
  text.SetCString("Bold", 0);
  VLook* system = GetLook(2);
  Ground(gfx::MakeColor(40, 90, 160));
  system->DrawStandardItem(&port, 13, -95, 0, 0, 100, 20, &text, 0);
  system->DrawStandardItem(&port, 13, -96, 0, 20, 100, 20, &text, 0);
  EXPECT_EQ(file_->looked, (std::vector<std::string>{"WinCheckDisabledChecked", "WinCheckDisabledNormal"}));
  const gfx::Color ink = Ink(system, 25), grey = Ink(system, 29), light = Ink(system, 20);
  EXPECT_GT(CountIn(ink, 20, 0, 100, 20), 0);
  EXPECT_EQ(CountIn(grey, 20, 0, 100, 20), 0);
  EXPECT_EQ(CountIn(ink, 20, 20, 100, 40), 0);
  EXPECT_GT(CountIn(grey, 20, 20, 100, 40), 0);
  EXPECT_GT(CountIn(light, 20, 20, 100, 40), 0);
  for (int32_t y = 20; y < 39; ++y)
    for (int32_t x = 20; x < 99; ++x)
      if (At(x, y) == grey && At(x + 1, y + 1) != grey) {
        // The highlight, or where the grey title's smooth edge lies over it.
        ASSERT_TRUE(gfx::ColorBetween(At(x + 1, y + 1), grey, light)) << x << ", " << y;
      }
  // The 13 x 13 picture: 4 from the left, its top at (20 - 13) / 2 = 3.
  EXPECT_EQ(At(4, 2), gfx::MakeColor(40, 90, 160));
  EXPECT_NE(At(4, 3), gfx::MakeColor(40, 90, 160));
  EXPECT_NE(At(16, 15), gfx::MakeColor(40, 90, 160));
  EXPECT_EQ(At(17, 15), gfx::MakeColor(40, 90, 160));
}

// The picture look's edit frame keeps a thinner border up to a height of 17.
TEST_F(StandardItems, PictureEditFrameInnerAreaByHeight) {
  Draw(50, 30);
  VPort port(dc_, true);
  VLook* picture = GetLook(3);
  struct Case {
    int32_t height, inset;
  } cases[] = {{17, 2}, {18, 3}};
  for (const Case& c : cases) {
    Ground(gfx::kWhite);
    picture->DrawStandardItem(&port, 4, -100, 5, 5, 40, c.height, nullptr, 0);
    const gfx::Color selected = Ink(picture, 30);
    const int32_t w = 40 - 2 * c.inset, h = c.height - 2 * c.inset;
    EXPECT_EQ(CountIn(selected, 0, 0, 50, 30), w * h) << c.height;
    EXPECT_EQ(At(5 + c.inset, 5 + c.inset), selected) << c.height;
    EXPECT_EQ(At(5 + c.inset + w - 1, 5 + c.inset + h - 1), selected) << c.height;
  }
}

// A picture-look thumb has its grip from a thickness of 10 on.
TEST_F(StandardItems, ThumbGripFromTenPixels) {
  Draw(60, 60);
  VPort port(dc_, true);
  VLook* picture = GetLook(3);
  struct Case {
    int16_t kind;
    int32_t w, h;
    bool grip;
  } cases[] = {{22, 9, 40, false}, {22, 10, 40, true}, {21, 9, 16, false}, {21, 10, 16, true}};
  for (const Case& c : cases) {
    Ground(gfx::kWhite);
    picture->DrawStandardItem(&port, c.kind, 0, 5, 5, c.w, c.h, nullptr, 0);
    EXPECT_EQ(CountIn(Ink(picture, 53), 0, 0, 60, 60) > 0, c.grip) << c.kind << " " << c.w;
    EXPECT_EQ(At(5, 5), Ink(picture, 56));  // the frame
  }
}

// The system look's pop-up edit: the edit frame over the whole rectangle and
// the arrow button at (x + w - h + 2, y + 2), h - 4 square.
TEST_F(StandardItems, SystemPopUpEditPlacesItsArrowButton) {
  Draw(130, 50);
  VPort port(dc_, true);
  VLook* system = GetLook(2);
  system->DrawStandardItem(&port, 34, 0, 10, 20, 100, 20, nullptr, 0);
  EXPECT_EQ(At(10, 30), Ink(system, 21));   // outer bevel, left
  EXPECT_EQ(At(100, 21), Ink(system, 10));  // inner bevel, top
  EXPECT_EQ(At(91, 30), Ink(system, 27));   // the edit's inner area
  EXPECT_EQ(At(92, 22), Ink(system, 17));   // the button's face
  EXPECT_EQ(At(93, 30), Ink(system, 20));   // its light edge
  EXPECT_EQ(At(106, 30), Ink(system, 21));  // its shadow
  EXPECT_EQ(At(107, 30), Ink(system, 10));  // its dark edge
  EXPECT_EQ(At(100, 37), Ink(system, 10));
  EXPECT_EQ(At(108, 30), Ink(system, 19));  // the edit's inner bevel again
  EXPECT_EQ(At(100, 38), Ink(system, 19));
  EXPECT_GT(CountIn(Ink(system, 10), 94, 24, 106, 36), 0);  // the arrow picture
}

// Picture-look scroll arrows: nothing when inactive; disabled shows the
// face without bevel and the glyph in colour 44.
TEST_F(StandardItems, PictureScrollArrowsInactiveAndDisabled) {
  Draw(20, 20);
  VPort port(dc_, true);
  VLook* picture = GetLook(3);
  for (int16_t kind = 26; kind <= 29; ++kind) {
    Ground(gfx::kWhite);
    picture->DrawStandardItem(&port, kind, -93, 0, 0, 16, 16, nullptr, 0);
    EXPECT_EQ(CountIn(gfx::kWhite, 0, 0, 20, 20), 400) << kind;
    picture->DrawStandardItem(&port, kind, -96, 0, 0, 16, 16, nullptr, 0);
    EXPECT_EQ(At(1, 1), Ink(picture, 38)) << kind;
    EXPECT_EQ(At(14, 8), Ink(picture, 38)) << kind;
    EXPECT_EQ(At(8, 8), Ink(picture, 44)) << kind;  // every glyph crosses its centre
    EXPECT_EQ(CountIn(Ink(picture, 10), 0, 0, 16, 16), 0) << kind;
  }
  picture->DrawStandardItem(&port, 29, -96, 0, 0, 16, 16, nullptr, 0);
  for (int32_t x = 4; x < 11; ++x) EXPECT_EQ(At(x, 6), Ink(picture, 44)) << x;
  EXPECT_EQ(At(11, 6), Ink(picture, 38));
}

// The plain look's toolbar button is flat when up; the push button is
// raised: light top-left, dark bottom-right, shadow inside.
TEST_F(StandardItems, PlainButtonsFlatAndRaised) {
  Draw(60, 50);
  VPort port(dc_, true);
  VLook* plain = GetLook(0);
  plain->DrawStandardItem(&port, 10, 0, 0, 0, 60, 20, nullptr, 0);
  EXPECT_EQ(CountIn(Ink(plain, 17), 0, 0, 60, 20), 60 * 20);
  VUniString text;
  text.SetCString("OK", 0);
  plain->DrawStandardItem(&port, 10, 0, 0, 0, 60, 20, &text, 0);
  EXPECT_LT(CountIn(Ink(plain, 17), 0, 0, 60, 20), 60 * 20);  // the title's ink, smooth
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 60; ++x) ASSERT_TRUE(gfx::ColorBetween(At(x, y), Ink(plain, 17), Ink(plain, 25))) << x << ", " << y;
  EXPECT_EQ(At(0, 0), Ink(plain, 17));

  plain->DrawStandardItem(&port, 9, 0, 0, 25, 60, 20, nullptr, 0);
  EXPECT_EQ(At(0, 25), Ink(plain, 20));
  EXPECT_EQ(At(0, 43), Ink(plain, 20));
  EXPECT_EQ(At(59, 44), Ink(plain, 10));
  EXPECT_EQ(At(58, 43), Ink(plain, 21));
  EXPECT_EQ(At(30, 35), Ink(plain, 17));
}

// The pictures go with the looks: ending the graphics gives back every
// handle they took.
TEST_F(StandardItems, LooksGiveBackTheirPictures) {
  Draw(100, 20);
  EndGraphics();
  const int32_t handles = LiveHandleCount();
  const int64_t memory = HandleMemoryInUse();
  StartGraphics();
  {
    VPort port(dc_, true);
    for (int16_t look : {0, 1, 2, 3, 4})
      for (int16_t kind : {12, 13, 26, 27, 28, 29, 30})
        for (int16_t state : kStates) GetLook(look)->DrawStandardItem(&port, kind, state, 0, 0, 60, 20, nullptr, 0);
  }
  EXPECT_GT(LiveHandleCount(), handles);
  EndGraphics();
  EXPECT_EQ(LiveHandleCount(), handles);
  EXPECT_EQ(HandleMemoryInUse(), memory);
  StartGraphics();
}

// One contact sheet per look class: a row per kind (0 to 37, and 99),
// a column per state.
class LookContactSheets : public StandardItems, public ::testing::WithParamInterface<int16_t> {};

struct SheetItem {
  int16_t kind;
  int32_t w, h;
  bool text;
};

std::vector<SheetItem> SheetItems() {
  std::vector<SheetItem> items;
  for (int16_t kind = 0; kind <= 37; ++kind) {
    SheetItem item{kind, 56, 18, true};
    switch (kind) {
      case 1: item.h = 0; break;
      case 14: item.h = 10; break;
      case 19: case 21: case 23: item.w = 40, item.h = 16; break;
      case 20: case 22: item.w = 16, item.h = 36; break;
      case 24: item.w = 16, item.h = 8; break;
      case 25: item.w = 8, item.h = 16; break;
      case 26: case 27: case 28: case 29: case 30: item.w = item.h = 16; break;
      case 31: item.h = 10; break;
      case 32: item.w = 40, item.h = 20; break;
      case 33: case 34: case 35: item.w = 70, item.h = 20; break;
      default: break;
    }
    items.push_back(item);
  }
  items.push_back(SheetItem{99, 56, 18, true});
  return items;
}

TEST_P(LookContactSheets, EveryKindInEveryState) {
  constexpr int32_t kLabel = 22, kHeader = 14, kColumn = 74;
  const std::vector<SheetItem> items = SheetItems();
  int32_t height = kHeader;
  for (const SheetItem& item : items) height += (item.h < 16 ? 16 : item.h) + 6;
  Draw(kLabel + 13 * kColumn, height);
  VPort port(dc_, true);
  VLook* look = GetLook(GetParam());
  VUniString title;
  title.SetCString("Ab", 0);
  auto label = [&](const std::string& s, int32_t x, int32_t y, int32_t w, int32_t h) {
    VUniString t;
    t.SetCString(s.c_str(), 0);
    port.UseSystemFont(1);
    port.SetTextRGB(0x606060);
    port.DrawTextInRect(t, 0, 1, x, y, w, h, true);
  };
  for (int32_t column = 0; column < 13; ++column)
    label(std::to_string(kStates[column]), kLabel + column * kColumn, 0, kColumn, kHeader);
  int32_t y = kHeader;
  for (const SheetItem& item : items) {
    const int32_t rowHeight = (item.h < 16 ? 16 : item.h) + 6;
    label(std::to_string(item.kind), 0, y, kLabel, rowHeight);
    for (int32_t column = 0; column < 13; ++column) {
      const int32_t x = kLabel + column * kColumn + 2, top = item.kind == 1 ? y + rowHeight / 2 : y + 3;
      EXPECT_TRUE(look->DrawStandardItem(&port, item.kind, kStates[column], x, top, item.w, item.h,
                                         item.text ? &title : nullptr, 0));
    }
    y += rowHeight;
  }
  const char* names[] = {"standard_items_plain", "", "standard_items_system", "standard_items_picture"};
  EXPECT_TRUE(Matches(names[GetParam()]));
}

INSTANTIATE_TEST_SUITE_P(Looks, LookContactSheets, ::testing::Values(int16_t(0), int16_t(2), int16_t(3)));

}  // namespace standard_items_test
