// VFrame: the input-method composition on the frame's native window. Every
// call takes the window's input context and gives it back; without a
// window or a context nothing happens.
#include <cstring>

#include "framework/core/strings/vstring.h"
#include "framework/views/frames/vframe.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/input_method.h"

namespace {

// number x numerator / denominator, rounded half away from zero.
int32_t ImeMulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  // The 64-bit product keeps two large 32-bit factors from overflowing before the division.
  const int64_t product = int64_t(number) * numerator;
  const int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
  // Half the divisor is added in the direction of the quotient's sign, because integer division
  // truncates towards zero: 11 x 96 / 72 is (1056 + 36) / 72 = 15, where plain truncation gives
  // 14.
  const int64_t rounded = (product < 0) == (denominator < 0) ? product + half : product - half;
  return int32_t(rounded / denominator);
}

}  // namespace

void VFrame::CompleteComposition() {
  win::HWND handle = GetNativeHandle();
  if (!handle) return;
  win::HIMC context = win::ImmGetContext(handle);
  if (!context) return;
  // CPS_COMPLETE turns the text composed so far into the result instead of discarding it. The
  // context is released below whether or not the input method was open.
  if (win::ImmGetOpenStatus(context)) win::ImmNotifyIME(context, win::NI_COMPOSITIONSTR, win::CPS_COMPLETE, 0);
  win::ImmReleaseContext(handle, context);
}

// The composition point in the window, less a scrolled view's position.
static void ImePlaceWindow(VFrame* frame, win::HIMC context, int32_t px, int32_t py) {
  int32_t dx = 0, dy = 0;
  // A failed query may have left partial values, so both offsets go back to 0.
  if (frame->IsScrolledView() && !frame->GetScrollPosition(&dx, &dy)) dx = dy = 0;
  win::COMPOSITIONFORM form{};
  form.dwStyle = win::CFS_POINT;
  // With the origin at 40, a point at 5 and a scroll of 10, the window goes to x = 40 + 5 - 1 - 10
  // = 34.
  form.ptCurrentPos = win::POINT{frame->GetOriginX() + px - 1 - dx, frame->GetOriginY() + py - dy};
  win::ImmSetCompositionWindow(context, &form);
}

int32_t VFrame::PlaceComposition() {
  // A -1 in either coordinate means that no point is set, and this is tested before any context is
  // taken.
  if (imeX_ == -1 || imeY_ == -1) return -1;
  win::HWND handle = GetNativeHandle();
  win::HIMC context = handle ? win::ImmGetContext(handle) : nullptr;
  if (!context) return 0;
  if (win::ImmGetOpenStatus(context)) ImePlaceWindow(this, context, imeX_, imeY_);
  win::ImmReleaseContext(handle, context);
  return 1;
}

int32_t VFrame::SetImeFont(const VString* fontName, int16_t size, bool bold, bool italic, int32_t px,
                           int32_t py) {
  win::HWND handle = GetNativeHandle();
  win::HIMC context = handle ? win::ImmGetContext(handle) : nullptr;
  if (!context) return 0;
  win::HDC dc = win::GetDC(handle);
  const int32_t pixelsPerInch = dc ? win::GetDeviceCaps(dc, win::LOGPIXELSY) : 96;
  if (dc) win::ReleaseDC(handle, dc);
  win::LOGFONTA font;
  std::memset(&font, 0, sizeof font);
  // A negative height asks for the character height without internal leading. 11 points at 96
  // pixels per inch give -15.
  font.lfHeight = -ImeMulDiv(size, pixelsPerInch, 72);
  font.lfWeight = bold ? 700 : 400;
  font.lfItalic = italic ? 1 : 0;
  font.lfCharSet = 1;  // DEFAULT_CHARSET
  if (fontName) fontName->GetCString(font.lfFaceName, int32_t(sizeof font.lfFaceName), 1);
  win::ImmSetCompositionFontA(context, &font);
  // Stored only once a context is in hand, so a failed call leaves the earlier point for
  // PlaceComposition. The window is then placed even while the input method is closed.
  imeX_ = px, imeY_ = py;
  ImePlaceWindow(this, context, px, py);
  win::ImmReleaseContext(handle, context);
  return 1;
}
