// Golden sheets of the looks: every sub-kind in four columns, drawn through
// the look routine into an off-screen world.
#include <cstring>
#include <string>

#include "framework/views/looks/vlooks.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/gfx/surface_compare.h"
#include "platform/testkit/golden_images.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/toolkit/drawing_fixture.h"
#include "toolkit/looks/indicator_range.h"
#include "toolkit/looks/look_parts.h"

namespace {

constexpr int16_t kCellWidth = 160;
constexpr int16_t kCellHeight = 44;
constexpr int16_t kColumns = 4;
// Sub-kinds run from 0 to 17, one row each, which makes the sheet 640 by 792 pixels.
constexpr int16_t kSubKinds = 18;

class LookSheets : public DrawingTest {
 protected:
  void SetUp() override {
    StartGraphics();
    ASSERT_NE(GetLook(2), nullptr);
    MakeWorld(kCellWidth * kColumns, kCellHeight * kSubKinds);
    UseProgramIcons();
    SetTextFont(0);
    SetTextSize(12);
    // Five bytes hold the bare text, with neither a length byte nor a terminator, unlike the
    // titles from TitleOf.
    groupTitle_ = AllocZeroedHandle(5);
    memcpy(*groupTitle_, "Group", 5);
  }
  void TearDown() override {
    FreeHandle(groupTitle_);
    DrawingTest::TearDown();
    EndGraphics();
  }

  // The title of a sub-kind's cell, as a PString.
  static ConstStringPtr TitleOf(int16_t subKind) {
    // The first byte is the length and must be kept in step with the text. Some literals are split
    // after it because a hex escape takes in any hex digits that follow: unsplit, the C of "Check"
    // would become part of the number.
    switch (subKind) {
      case 4: return reinterpret_cast<ConstStringPtr>("\x02OK");
      case 5: return reinterpret_cast<ConstStringPtr>("\x05Radio");
      case 6: return reinterpret_cast<ConstStringPtr>("\x05" "Check");
      case 7: return reinterpret_cast<ConstStringPtr>("\x07Yes;No!");
      case 11: case 12: return reinterpret_cast<ConstStringPtr>("\x0D" "0;100;25;0;18");
      case 13: return reinterpret_cast<ConstStringPtr>("\x05" "0;100");
      case 14: return reinterpret_cast<ConstStringPtr>("\x12" "A long pop-up item");
      case 16: return reinterpret_cast<ConstStringPtr>("\x03" "3;2");
      default: return nullptr;
    }
  }

  // Columns: 0 enabled, 1 dimmed, 2 focused (and default for push buttons),
  // 3 pressed or set (value 1; a three-state check box mixed). Frames and
  // lines take variant 3, 4, 5 and 1 by column instead, enabled.
  void DrawSheet(LookPartProc look) {
    // The sheets share one world, so the previous look's pixels must go before the next is drawn.
    Pixels().Fill(gfx::kWhite);
    for (int16_t subKind = 0; subKind < kSubKinds; ++subKind) {
      for (int16_t column = 0; column < kColumns; ++column) {
        // Rect takes top, left, bottom, right: sub-kind 2 in column 1 gives 88, 160, 132, 320. The
        // inset of 8 then leaves a part of 144 by 28.
        Rect cell{int16_t(subKind * kCellHeight), int16_t(column * kCellWidth),
                  int16_t((subKind + 1) * kCellHeight), int16_t((column + 1) * kCellWidth)};
        // A fresh record for each cell keeps state, value and anything the look writes from
        // reaching the next one.
        LookPart part{};
        part.kind = kLookDrawPart;
        part.subKind = subKind;
        part.bounds = Rect{int16_t(cell.top + 8), int16_t(cell.left + 8), int16_t(cell.bottom - 8),
                           int16_t(cell.right - 8)};
        part.foreColor = -1;
        part.backColor = -2;
        part.text = TitleOf(subKind);
        part.state = kLookEnabled | kLookValueSet;
        part.currentValue = 60;
        bool frame = subKind == 1 || subKind == 2 || subKind == 8 || subKind == 9 ||
                     subKind == 10 || subKind == 17;
        static const int16_t kVariants[kColumns] = {3, 4, 5, 1};
        if (frame) {
          part.variant = kVariants[column];
          // Lines and separators of the styled variants run horizontally.
          if ((subKind == 1 || subKind == 17) && column < 3)
            part.bounds.bottom = int16_t(part.bounds.top + 1);
        } else {
          if (column == 1) part.state &= uint8_t(~kLookEnabled);
          if (column == 2) part.state |= kLookFocused | kLookDefaultButton;
          if (column == 3) part.value = 1;
        }
        // Must follow the general column settings, since it replaces the value 1 set there with 2,
        // the mixed state.
        if (subKind == 6 && column == 3) {
          part.state |= kLookThreeState;
          part.value = 2;
        }
        if (subKind == 3) {
          part.textHandle = groupTitle_;
          part.justification = int16_t(column == 1 ? 9 : column == 2 ? 11 : 0);
        }
        // Replaces the general value too: the columns show grid cells 1 to 4 as chosen.
        if (subKind == 16) part.value = int16_t(column + 1);
        if (subKind == 12 && column == 3) part.currentValue = 100;
        // The four columns show 0, 30, 60 and 90 in place of the common 60.
        if (subKind == 13) part.currentValue = column * 30;
        if (subKind == 15 || subKind == 16) {
          // Something inside for the pressed shift to move.
          Rect mark = part.bounds;
          mark.left = int16_t(mark.left + 20);
          mark.right = int16_t(mark.left + 12);
          mark.top = int16_t(mark.top + 8);
          mark.bottom = int16_t(mark.top + 12);
          // Painted before the look is called, because the look moves pixels that are already
          // there.
          PaintOvalArea(&mark);
        }
        // The routine is called directly rather than through LookDraw, so the current look and the
        // preference do not decide which look is drawn.
        look(&part);
      }
    }
  }

  ::testing::AssertionResult Matches(const std::string& name) {
    // Small differences from the stored image are tolerated here; the comparison of looks 4 and 5
    // is given no such allowance.
    testkit::GoldenOptions options;
    options.channelThreshold = 8;
    options.pixelBudget = 40;
    return testkit::MatchesGolden(Pixels(), QZ_TOOLKIT_GOLDEN, QZ_TOOLKIT_IMAGES, name, options);
  }

  // As a member it is built before SetUp and destroyed after TearDown, so it outlasts the span
  // from StartGraphics to EndGraphics.
  FrameworkMemory memory_;  // the looks' VLook objects live in it
  Handle groupTitle_ = nullptr;
};

TEST_F(LookSheets, EverySubKindOfEachLook) {
  // Look 5 has no stored image of its own; the next test ties it to look 4 instead.
  for (int16_t look = 1; look <= 4; ++look) {
    DrawSheet(LookRoutineFor(look));
    EXPECT_TRUE(Matches("look_" + std::to_string(look))) << "look " << look;
  }
}

TEST_F(LookSheets, LooksFourAndFiveDrawTheSamePixels) {
  DrawSheet(LookRoutineFor(4));
  // The second DrawSheet overwrites the world, so the first sheet is copied out beforehand.
  // Copying row by row, 640 times 4 bytes each, relies on no particular spacing between rows.
  gfx::Surface four;
  ASSERT_EQ(four.Create(Pixels().Width(), Pixels().Height()), 0);
  for (int32_t v = 0; v < four.Height(); ++v)
    memcpy(four.Row(v), Pixels().Row(v), size_t(four.Width()) * 4);
  DrawSheet(LookRoutineFor(5));
  EXPECT_TRUE(gfx::SurfacesEqual(four, Pixels()));
}

}  // namespace
