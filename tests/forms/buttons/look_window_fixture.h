// Look button and picture button tests: the form window fixture with the
// looks' first drawing made before the handles are counted, and active
// objects appended to the form's displayed objects.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/text/colour_codes.h"
#include "platform/qd/picture_recording.h"
#include "platform/tbx/menus.h"
#include "tests/forms/form_window_fixture.h"

// The colours of a picture's cells, row by row.
constexpr uint32_t kCellColours[] = {0xFF0000, 0x00C000, 0x0000FF, 0xC0C000, 0xFF00FF, 0x00C0C0, 0x804000, 0x808080};

inline RGBColor Rgb(uint32_t c) {
  return RGBColor{uint16_t(((c >> 16) & 0xFF) * 0x101), uint16_t(((c >> 8) & 0xFF) * 0x101), uint16_t((c & 0xFF) * 0x101)};
}

class LookWindowTest : public FormWindowTest {
 protected:
  void SetUp() override {
    FormWindowTest::SetUp();
    if (HasFatalFailure()) return;
    // What the first look drawing makes for good is made before counting.
    LookPart warm{};
    warm.kind = kLookDrawPart;
    warm.subKind = 15;
    warm.bounds = Rect{0, 0, 10, 10};
    warm.state = kLookEnabled;
    LookDraw(&warm);
    Erase();
    FindMenuById(0);  // the layer's own menu list, made at first use
    CountHandles();
  }

  // An active object of the type over `rect` (form coordinates), bound to
  // `variable`, appended to the form's displayed objects.
  Handle Active(uint8_t type, const Rect& rect, const char* variable, const char* format = nullptr,
                LookRoutine look = nullptr) {
    Handle object = NewActive(type, rect, variable, format);
    ActiveData(object)->lookProc = uint64_t(reinterpret_cast<uintptr_t>(look));
    ShowLast();
    return object;
  }
  // A picture of columns x rows cells of `side` pixels, each in its colour,
  // given to the variable.
  static void SetPicture(const char* name, int16_t columns, int16_t rows, int16_t side = 10) {
    const Rect frame{0, 0, int16_t(rows * side), int16_t(columns * side)};
    PicHandle picture = OpenPictureRecording(&frame);
    for (int16_t r = 0; r < rows; ++r)
      for (int16_t c = 0; c < columns; ++c) {
        const RGBColor colour = Rgb(kCellColours[(r * columns + c) % 8]);
        SetForeRGB(&colour);
        const Rect cell{int16_t(r * side), int16_t(c * side), int16_t((r + 1) * side), int16_t((c + 1) * side)};
        PaintRectArea(&cell);
      }
    ClosePictureRecording();
    SetBlackOnWhite();
    TaggedValue v{};
    v.tag = kTagPicture;
    SetValueDataSize(&v, uint32_t(HandleByteSize(picture)));
    SetValueDataHandle(&v, picture);
    Set(name, v);
  }
  static void SetEightByte(const char* name, int32_t high, int32_t low) {
    TaggedValue v{};
    v.tag = kTagEightByte;
    SetValueEightByteHigh(&v, high);
    SetValueEightByteLow(&v, low);
    Set(name, v);
  }
};
