// VSystem: character classes and click counting.
#include "framework/core/io/vsystem.h"
#include "platform/time/clock.h"

namespace {

bool IsAsciiDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Accented letters and ligatures of the Mac set that names may hold.
bool IsMacNameLetter(uint8_t c) {
  return (c >= 128 && c <= 159) || c == 174 || c == 190 || (c >= 203 && c <= 207);
}

// Clicks closer than this in both directions continue a series.
constexpr int32_t kClickSlop = 3;

// Distance along one axis, capped at kClickSlop. The 64-bit subtraction cannot overflow for
// far-apart coordinates, and the cap keeps the result in 32 bits: 10 and 12 give 2, 10 and 500
// give 3.
int32_t Distance(int32_t a, int32_t b) {
  const int64_t d = int64_t(a) - int64_t(b);
  return d < 0 ? (d < -kClickSlop ? kClickSlop : int32_t(-d)) : (d > kClickSlop ? kClickSlop : int32_t(d));
}

}  // namespace

bool VSystem::IsCharOfKind(uint8_t c, int32_t kind) {
  switch (kind) {
    // Tab, return and each byte from 32 up except 127, so the upper half of the set counts as
    // text.
    case 0: return c == 9 || c == 13 || (c >= 32 && c != 127);
    case 1: return IsAsciiDigit(c) || IsAsciiLetter(c) || IsMacNameLetter(c) || c == '_';
    case 2: return IsAsciiLetter(c) || IsMacNameLetter(c) || c == '_';
    case 3: return IsAsciiDigit(c) || IsAsciiLetter(c) || c == '_';
    case 4: return IsAsciiLetter(c) || c == '_';
    case 5: return IsAsciiDigit(c);
    default: return false;
  }
}

uint32_t VSystem::GetDoubleClickTicks() const { return DoubleClickTicks(); }

int32_t VSystem::CountClicks(const VMouseClick& click) {
  // Returns before any field is stored, so a flagged event neither extends nor breaks the running
  // series.
  if (click.flag != 0) return 0;
  const bool near = Distance(click.h, lastClickH_) < kClickSlop && Distance(click.v, lastClickV_) < kClickSlop;
  // Unsigned difference: ticks slightly below the stored ones wrap to a huge value and start a new
  // series.
  const bool soon = click.ticks - lastClickTicks_ < DoubleClickTicks();
  clickCount_ = near && soon ? clickCount_ + 1 : 1;
  // Stored for a restarted series too: the next click is measured from this one, not from the
  // first of its series.
  lastClickH_ = click.h;
  lastClickV_ = click.v;
  lastClickTicks_ = click.ticks;
  return clickCount_;
}
