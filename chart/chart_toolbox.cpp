/*
 * Small helpers the rest of the chart code builds on: Pascal strings, number text, handle editing,
 * bit tests, colours, pens, keys, print rectangles, screens, the clipboard and icons. Most are
 * independent of each other and keep no state, but several read the shared gChart for the decimal
 * separator, the colour switch and the palette. Pascal strings hold their length in byte 0, so
 * positions count from 1. Functions that return int16_t errors give 0 for success, and handles
 * passed out belong to the caller. The save and restore pairs for clip and text state work on the
 * current port, so the same port must be current for both calls.
 */
#include "chart/chart_toolbox.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chart/chart_globals.h"
#include "chart/chart_memory.h"
#include "foundation/text/message_strings.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/color_icons.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/regions.h"
#include "platform/rsrc/resources.h"
#include "platform/text/number_text.h"
#include "platform/tbx/colour_picker.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/ui/clipboard_store.h"

namespace {

constexpr int16_t kFirstFreeMenu = 80;
constexpr int32_t kPrintResolution = 72;
constexpr Rect kDefaultPage = {0, 0, 756, 576};
// The paper reaches 18 points beyond the page on each side: 774 + 18 = 792 high and 594 + 18 = 612
// wide, which is 11 by 8.5 inches.
constexpr Rect kDefaultPaper = {-18, -18, 774, 594};

// Falls back to a full stop until the globals exist and a separator has been stored, so number
// text works before start-up is complete.
uint8_t Separator() { return gChart != nullptr && gChart->decimalSeparator != 0 ? uint8_t(gChart->decimalSeparator) : '.'; }

struct ClassicColour {
  int32_t number;
  RGBColor rgb;
};
constexpr ClassicColour kClassics[] = {
    {30, {65535, 65535, 65535}}, {33, {0, 0, 0}},           {69, {64512, 62333, 1327}},
    {137, {62167, 2134, 34028}}, {205, {56683, 2242, 1698}}, {273, {577, 43860, 60159}},
    {341, {0, 32768, 4528}},     {409, {0, 0, 54272}},
};

void Fill(Pattern* p, uint8_t even, uint8_t odd) {
  for (int i = 0; i < 8; ++i) p->rows[i] = (i % 2) == 0 ? even : odd;
}

// Takes the function that fills the pattern, so each pen setter below is a single call.
void SetPen(void (*make)(Pattern*)) {
  Pattern p;
  make(&p);
  SetPenPattern(&p);
}

// The rectangle of a print record at 72 dots per inch.
void Rect72(Handle record, int32_t offset, const Rect& fallback, Rect* rect) {
  // Callers pass offsets 8 and 16, so this length check also covers the resolutions read from
  // bytes 4 to 7.
  if (record == nullptr || HandleByteSize(record) < offset + 8) {
    *rect = fallback;
    return;
  }
  const auto* b = reinterpret_cast<const uint8_t*>(*record);
  const int32_t vertical = int16_t(LoadLE16(b + 4));
  const int32_t horizontal = int16_t(LoadLE16(b + 6));
  auto scale = [](int32_t v, int32_t resolution) {
    // At 300 dots per inch an edge of 3150 becomes 3150 * 72 / 300 = 756. A resolution of zero or
    // less leaves the edge unscaled and avoids a division by zero.
    return resolution > 0 ? int16_t(v * kPrintResolution / resolution) : int16_t(v);
  };
  rect->top = scale(int16_t(LoadLE16(b + offset)), vertical);
  rect->left = scale(int16_t(LoadLE16(b + offset + 2)), horizontal);
  rect->bottom = scale(int16_t(LoadLE16(b + offset + 4)), vertical);
  rect->right = scale(int16_t(LoadLE16(b + offset + 6)), horizontal);
}

}  // namespace

// The limit counts characters, so the destination needs one more byte for the length. A negative
// limit gives an empty string, and the move allows both strings to overlap.
void CopyPString(ConstStringPtr source, StringPtr destination, int32_t limit) {
  const int32_t n = source[0] < limit ? source[0] : (limit < 0 ? 0 : limit);
  std::memmove(destination + 1, source + 1, size_t(n));
  destination[0] = uint8_t(n);
}

void ConcatPString(StringPtr destination, ConstStringPtr source) { AppendPString(source, destination); }

void AppendChar(StringPtr destination, uint8_t character) {
  // A full string of 255 characters is left as it is, because the length byte could not count
  // another one.
  if (destination[0] < 255) destination[++destination[0]] = character;
}

// Gives the 1-based position of the first match, or 0 for none. An empty pattern matches at
// position 1, even in an empty text.
int16_t FindPString(ConstStringPtr text, ConstStringPtr pattern) {
  if (pattern[0] > text[0]) return 0;
  for (int32_t at = 1; at + pattern[0] - 1 <= text[0]; ++at)
    if (std::memcmp(text + at, pattern + 1, pattern[0]) == 0) return int16_t(at);
  return 0;
}

void DeleteChars(int16_t position, int16_t count, StringPtr text) {
  if (position < 1 || position > text[0] || count <= 0) return;
  // A count that runs past the end is cut to what is left. Deleting 3 from position 2 of "ABCDEF"
  // moves the last two characters down and gives "AEF".
  if (count > text[0] - position + 1) count = int16_t(text[0] - position + 1);
  std::memmove(text + position, text + position + count, size_t(text[0] - position - count + 1));
  text[0] = uint8_t(text[0] - count);
}

void InsertPString(StringPtr text, int16_t count, int16_t position, ConstStringPtr insert) {
  (void)count;  // the whole insert goes in
  if (position < 1) position = 1;
  if (position > text[0] + 1) position = int16_t(text[0] + 1);
  int32_t n = insert[0];
  // When the result would exceed 255 characters the insert is shortened; the existing text is kept
  // whole. A text of 250 accepts only the first 5 characters.
  if (text[0] + n > 255) n = 255 - text[0];
  // The tail has to move up before the insert is copied, or its first characters would be
  // overwritten.
  std::memmove(text + position + n, text + position, size_t(text[0] - position + 1));
  std::memcpy(text + position, insert + 1, size_t(n));
  text[0] = uint8_t(text[0] + n);
}

// Replaces one occurrence only. An empty pattern is found at 1 and deletes nothing, so the
// replacement is put in front of the text.
void ReplaceFirst(ConstStringPtr pattern, ConstStringPtr replacement, StringPtr text) {
  const int16_t at = FindPString(text, pattern);
  if (at == 0) return;
  DeleteChars(at, pattern[0], text);
  InsertPString(text, replacement[0], at, replacement);
}

// The search starts after `from`, so passing the last hit finds the next one. 0xFFFF means not
// found, and `to` may lie beyond the end of the text.
uint16_t FindChar(uint8_t character, int16_t from, int16_t to, ConstStringPtr text) {
  for (int32_t p = from + 1; p <= to && p <= text[0]; ++p)
    if (p >= 1 && text[p] == character) return uint16_t(p);
  return 0xFFFF;
}

// The handle holds the length byte as well as the characters. An empty text is represented by a
// null handle, not by a block of one byte; -108 reports that memory ran out.
int16_t SetPStringHandle(ConstStringPtr text, Handle* h) {
  if (text[0] == 0) {
    DisposeChartHandle(*h);
    *h = nullptr;
    return 0;
  }
  if (*h == nullptr) {
    *h = NewChartHandle(text[0] + 1);
    if (*h == nullptr) return -108;
  } else if (int16_t error = ResizeChartHandle(*h, text[0] + 1)) {
    return error;
  }
  CopyChartBytes(text, **h, text[0] + 1);
  return 0;
}

// Takes the whole block as characters with no length byte, unlike the handles SetPStringHandle
// fills, and cuts it at 255.
void HandleToPString(Handle h, StringPtr text) {
  text[0] = 0;
  if (h == nullptr) return;
  const int32_t size = HandleByteSize(h);
  const int32_t n = size < 255 ? size : 255;
  std::memcpy(text + 1, *h, size_t(n));
  text[0] = uint8_t(n);
}

uint8_t NormalizeKeyChar(uint8_t character) {
  // Only ASCII letters are raised; codes from 0x80 up depend on the character set and pass
  // through.
  return character < 0x80 ? uint8_t(std::toupper(character)) : character;
}

// Accepts 1 to 5 digits and nothing else, so a sign or a space fails. "32767" is accepted and
// "32768" refused, and on failure the output is not written.
bool ItemTextNumber(Handle menu, int16_t item, int16_t* value) {
  Str255 text;
  ReadMenuItemText(menu, item, text);
  if (text[0] < 1 || text[0] > 5) return false;
  int32_t v = 0;
  for (int32_t i = 1; i <= text[0]; ++i) {
    if (!std::isdigit(text[i])) return false;
    v = v * 10 + (text[i] - '0');
  }
  if (v > 32767) return false;
  *value = int16_t(v);
  return true;
}

void NumberToText(int32_t value, StringPtr text) { NumberToString(value, text); }

void ChartRealToText(double value, int16_t digits, StringPtr text) {
  // Large enough for the longest double, which has 309 digits before the point, with room for
  // decimals; the string itself is cut at 255.
  char buffer[400];
  const int n = std::snprintf(buffer, sizeof buffer, "%.*f", digits < 0 ? 0 : int(digits), value);
  text[0] = uint8_t(n < 255 ? n : 255);
  std::memcpy(text + 1, buffer, text[0]);
  for (int32_t i = 1; i <= text[0]; ++i) {
    if (text[i] != '.') continue;
    // The format call writes a full stop, which is exchanged for the user's separator: 2.5 with
    // two digits and a comma gives "2,50".
    text[i] = Separator();
    break;
  }
}

void RealToShortText(double value, int16_t digits, StringPtr text) {
  ChartRealToText(value, digits, text);
  // This cuts and does not round: 1234567890123.456 with three digits becomes "1234567890123.4".
  if (text[0] > 15) text[0] = 15;
}

void FixedToText(Fixed value, int16_t digits, StringPtr text) { RealToShortText(FixedToDouble(value), digits, text); }

void TrimZeros(StringPtr text) {
  const uint8_t separator = Separator();
  // Without a separator the zeros belong to the whole number, so "100" must stay. "2.500" becomes
  // "2.5", and "10.00" loses its zeros and then the separator to become "10".
  if (std::memchr(text + 1, separator, text[0]) == nullptr) return;
  while (text[0] > 0 && text[text[0]] == '0') --text[0];
  if (text[0] > 0 && text[text[0]] == separator) --text[0];
}

bool ChartTextToReal(ConstStringPtr text, double* value) {
  char buffer[256];
  std::memcpy(buffer, text + 1, text[0]);
  buffer[text[0]] = 0;
  const char separator = char(Separator());
  // The conversion below expects a full stop, so the first local separator is exchanged in the
  // copy and the caller's text stays unchanged.
  if (separator != '.')
    if (char* at = std::strchr(buffer, separator)) *at = '.';
  char* end = nullptr;
  *value = std::strtod(buffer, &end);
  // True as soon as a number starts the text; whatever follows it is ignored, so "12abc" gives 12.
  // A text with no number gives false.
  return end != buffer;
}

// Counts decimals without trailing zeros. In "2.500" the separator is at 2 and the last other
// digit at 3, which gives 1; "2.000" gives 0.
int16_t DecimalPlaces(ConstStringPtr text) {
  const uint8_t separator = Separator();
  const auto* at = static_cast<const uint8_t*>(std::memchr(text + 1, separator, text[0]));
  if (at == nullptr) return 0;
  int32_t last = text[0];
  while (last > at - text && text[last] == '0') --last;
  return int16_t(last - (at - text));
}

int32_t RoundFixedUp(Fixed value) {
  const int64_t magnitude = value < 0 ? -int64_t(value) : int64_t(value);
  int64_t rounded = (magnitude + 0x8000) >> 16;
  if ((magnitude & 0xFFFF) >= 0x8000) ++rounded;
  return int32_t(value < 0 ? -rounded : rounded);
}

int32_t RoundToStep(int32_t value, int32_t step) {
  if (step <= 0) return value;
  const int64_t magnitude = value < 0 ? -int64_t(value) : int64_t(value);
  const int64_t below = magnitude / step * step;
  // Works on the magnitude, so both signs round alike, and an exact half goes towards zero: with
  // step 10, 15 gives 10, 16 gives 20 and -16 gives -20.
  const int64_t rounded = magnitude - below > step - (magnitude - below) ? below + step : below;
  return int32_t(value < 0 ? -rounded : rounded);
}

void ZeroBytes(void* p, int32_t count) {
  if (p != nullptr && count > 0) std::memset(p, 0, size_t(count));
}

bool BytesEqual(const void* a, const void* b, int32_t count) {
  return count <= 0 || std::memcmp(a, b, size_t(count)) == 0;
}

int16_t ResizeZeroed(Handle h, int32_t size) {
  const int32_t old = HandleByteSize(h);
  if (int16_t error = ResizeChartHandle(h, size)) return error;
  // The block is read through the handle again, since resizing may have moved it. Only the added
  // bytes are cleared.
  if (size > old) std::memset(*h + old, 0, size_t(size - old));
  return 0;
}

// The variable ends up with a handle of its own or with null, so after a failure it no longer
// refers to the original. Values that are not chart handles are left alone and count as success.
int16_t CopyHandleInPlace(Handle* h) {
  if (!IsChartHandle(*h)) return 0;
  const int16_t error = CloneChartHandle(h);
  if (error != 0) *h = nullptr;
  return error;
}

// Copies `size` bytes starting `offset` bytes into the base; the caller must make sure that range
// exists.
int16_t NewHandleFrom(const void* base, int32_t size, int32_t offset, Handle* out) {
  *out = NewChartHandle(size);
  if (*out == nullptr) return -108;
  CopyChartBytes(static_cast<const uint8_t*>(base) + offset, **out, size);
  return 0;
}

int16_t DeleteHandleBytes(Handle h, int32_t offset, int32_t count) {
  const int32_t size = HandleByteSize(h);
  if (offset < 0 || count <= 0 || offset >= size) return 0;
  if (count > size - offset) count = size - offset;
  // The tail moves down before the block shrinks, otherwise it would be cut off. Ranges outside
  // the block were already treated as nothing to do.
  std::memmove(*h + offset, *h + offset + count, size_t(size - offset - count));
  return ResizeChartHandle(h, size - count);
}

// Grows first and then moves the tail up to make room. The gap is not cleared, so the caller has
// to fill it; an offset equal to the size opens it at the end.
int16_t InsertHandleGap(Handle h, int32_t offset, int32_t count) {
  const int32_t size = HandleByteSize(h);
  if (offset < 0 || offset > size || count <= 0) return 0;
  if (int16_t error = ResizeChartHandle(h, size + count)) return error;
  std::memmove(*h + offset + count, *h + offset, size_t(size - offset));
  return 0;
}

int16_t NewShortList(int32_t count, Handle* out) {
  *out = NewChartHandle(6 + 2 * count);
  if (*out == nullptr) return -108;
  StoreLE32(**out, uint32_t(count));
  return 0;
}

// The list is a 32-bit count followed by 16-bit entries, so three entries need 4 + 2 * 3 = 10
// bytes. New entries are zero, and the count is rewritten only after the resize has succeeded.
int16_t ResizeShortList(Handle h, int32_t count) {
  if (int16_t error = ResizeZeroed(h, 4 + 2 * count)) return error;
  StoreLE32(*h, uint32_t(count));
  return 0;
}

// Bits count from 0 at the low end in these six helpers; the bit number must fit the width of the
// word.
void SetBit16(uint16_t* word, int16_t bit) { *word = uint16_t(*word | (1u << bit)); }
void ClearBit16(uint16_t* word, int16_t bit) { *word = uint16_t(*word & ~(1u << bit)); }
bool TestBit16(uint16_t word, int16_t bit) { return (word >> bit) & 1u; }
void SetBit32(uint32_t* word, int16_t bit) { *word |= 1u << bit; }
void ClearBit32(uint32_t* word, int16_t bit) { *word &= ~(1u << bit); }
bool TestBit32(uint32_t word, int16_t bit) { return (word >> bit) & 1u; }

// Finds the lowest set bit but numbers it from the left, with the top bit as 0. 0x28 has three
// zeros below its lowest set bit, so the result is 7 - 3 = 4; a zero byte gives -1.
int16_t HighBitIndex(uint8_t byte) {
  if (byte == 0) return -1;
  int16_t zeros = 0;
  while (((byte >> zeros) & 1) == 0) ++zeros;
  return int16_t(7 - zeros);
}

// For 0x28 this gives 2, the position of the leftmost set bit counted from the left; a zero byte
// gives 8.
int16_t LeadingZeroBits(uint8_t byte) {
  int16_t n = 0;
  while (n < 8 && ((byte >> (7 - n)) & 1) == 0) ++n;
  return n;
}

// A packed colour holds red, green and blue from the top byte down, with the lowest byte unused.
// Multiplying by 257 repeats the byte, so 0x80 becomes 0x8080 and 0xFF reaches the full 0xFFFF.
void PackedToRGB(uint32_t packed, RGBColor* rgb) {
  rgb->red = uint16_t(((packed >> 24) & 0xFF) * 257);
  rgb->green = uint16_t(((packed >> 16) & 0xFF) * 257);
  rgb->blue = uint16_t(((packed >> 8) & 0xFF) * 257);
}

// Keeps the high byte of each part, so a colour from PackedToRGB comes back unchanged apart from a
// zero lowest byte.
uint32_t RGBToPacked(const RGBColor* rgb) {
  return uint32_t(rgb->red >> 8) << 24 | uint32_t(rgb->green >> 8) << 16 | uint32_t(rgb->blue >> 8) << 8;
}

void ForeColourPacked(uint32_t* packed) {
  RGBColor rgb{};
  GetForeRGB(&rgb);
  *packed = RGBToPacked(&rgb);
}

// Needs an exact match in all three parts; a colour that is merely close gives 0, which stands for
// none.
int32_t RGBToClassic(const RGBColor* rgb) {
  for (const ClassicColour& c : kClassics)
    if (c.rgb.red == rgb->red && c.rgb.green == rgb->green && c.rgb.blue == rgb->blue) return c.number;
  return 0;
}

// A number that is not in the table gives black.
void ClassicToRGB(int32_t number, RGBColor* rgb) {
  *rgb = {0, 0, 0};
  for (const ClassicColour& c : kClassics)
    if (c.number == number) *rgb = c.rgb;
}

void SetForeBlack() {
  const RGBColor black = {0, 0, 0};
  // Colour is assumed as long as the globals do not exist.
  if (gChart == nullptr || gChart->colourAvailable) SetForeRGB(&black);
  else SetClassicForeColor(33);
}

void SetForeRGBOrClassic(const RGBColor* rgb) {
  if (gChart == nullptr || gChart->colourAvailable) {
    SetForeRGB(rgb);
    return;
  }
  const int32_t classic = RGBToClassic(rgb);
  // Without colour, anything that is not exactly one of the eight classic colours is drawn in
  // black.
  SetClassicForeColor(classic != 0 ? classic : 33);
}

void SetForePacked(uint32_t packed) {
  RGBColor rgb;
  PackedToRGB(packed, &rgb);
  SetForeRGBOrClassic(&rgb);
}

void WhitePattern(Pattern* p) { Fill(p, 0x00, 0x00); }
void BlackPattern(Pattern* p) { Fill(p, 0xFF, 0xFF); }
void GreyPattern(Pattern* p) { Fill(p, 0xAA, 0x55); }
// Two of eight dots are set in each row and shifted by two between rows, a quarter coverage; the
// grey pattern covers half and the dark grey one three quarters.
void LightGreyPattern(Pattern* p) {
  static const uint8_t rows[8] = {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22};
  std::memcpy(p->rows, rows, 8);
}
void DarkGreyPattern(Pattern* p) { Fill(p, 0x77, 0xDD); }
void SetPenWhite() { SetPen(WhitePattern); }
void SetPenBlack() { SetPen(BlackPattern); }
void SetPenGrey() { SetPen(GreyPattern); }
void SetPenLightGrey() { SetPen(LightGreyPattern); }
void SetPenDarkGrey() { SetPen(DarkGreyPattern); }

// Asks for the keyboard's present state, not the state stored with an event. The map has one bit
// per key code, and codes outside 0-127 count as not pressed.
bool KeyIsDown(int16_t code) {
  KeyMap keys = {};
  ReadKeyboardState(keys);
  return code >= 0 && code < 128 && ((keys[code >> 3] >> (code & 7)) & 1) != 0;
}
// Key codes are written as byte * 8 + bit of the key map: shift is 56, option 58, control 59 and
// command 55.
bool ShiftDown() { return KeyIsDown(7 * 8 + 0); }
bool OptionDown() { return KeyIsDown(7 * 8 + 2); }
bool ControlDown() { return KeyIsDown(7 * 8 + 3); }
bool CommandDown() { return KeyIsDown(6 * 8 + 7); }
void ShiftOption(bool* shift, bool* option) {
  *shift = ShiftDown();
  *option = OptionDown();
}
void Modifiers(bool* shift, bool* option, bool* command, bool* control) {
  ShiftOption(shift, option);
  *command = CommandDown();
  *control = ControlDown();
}

void PageRect72(Handle record, Rect* rect) { Rect72(record, 8, kDefaultPage, rect); }
void PaperRect72(Handle record, Rect* rect) { Rect72(record, 16, kDefaultPaper, rect); }

// Sizes are 16.16 fixed-point values in points, so the default page width of 576 is returned as
// 576 << 16.
void PageSize(Handle record, Fixed* width, Fixed* height) {
  Rect r;
  PageRect72(record, &r);
  *width = Fixed(int32_t(r.right - r.left) << 16);
  *height = Fixed(int32_t(r.bottom - r.top) << 16);
}

void PaperSize(Handle record, Fixed* width, Fixed* height) {
  Rect r;
  PaperRect72(record, &r);
  *width = Fixed(int32_t(r.right - r.left) << 16);
  *height = Fixed(int32_t(r.bottom - r.top) << 16);
}

RgnHandle SaveClip() {
  RgnHandle saved = NewRegion();
  if (saved != nullptr) GetClipRegion(saved);
  return saved;
}

// Also frees the region, so each SaveClip result may be restored once only. Null, from a failed
// SaveClip, leaves the clip as it is.
void RestoreClip(RgnHandle saved) {
  if (saved == nullptr) return;
  SetClipRegion(saved);
  FreeRegion(saved);
}

void SaveTextState(ChartTextState* state) {
  const GrafPtr port = CurrentPort();
  // With no port the state is left unwritten, so the caller should not count on its contents.
  if (port == nullptr) return;
  *state = {port->textFont, port->textFace, port->textMode, port->textSize, port->spaceExtra};
}

void RestoreTextState(const ChartTextState* state) {
  const GrafPtr port = CurrentPort();
  if (port == nullptr) return;
  SetTextFont(state->font);
  SetTextStyle(state->style);
  SetTextMode(state->mode);
  SetTextSize(state->size);
  port->spaceExtra = state->extra;
}

Rect PortBoundsAndPen(PenState* pen) {
  SavePenState(pen);
  const GrafPtr port = CurrentPort();
  return port != nullptr ? port->portRect : Rect{0, 0, 0, 0};
}

bool ChartRectsEqual(const Rect* a, const Rect* b) {
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}

bool SameSize(const Rect* a, const Rect* b) {
  return a->right - a->left == b->right - b->left && a->bottom - a->top == b->bottom - b->top;
}

void ClipToPort() {
  if (const GrafPtr port = CurrentPort()) ClipToRect(&port->portRect);
}

// Finds an ID but does not reserve it: a second call gives the same number until a menu with that
// ID can be found.
int16_t FreeMenuId() {
  int16_t id = kFirstFreeMenu;
  while (FindMenuById(id) != nullptr) ++id;
  return id;
}

void SetMenuId(Handle menu, int16_t id) {
  // The ID is the first 16-bit word of the menu record and is written there directly.
  if (menu != nullptr && HandleByteSize(menu) >= 2) StoreLE16(*menu, uint16_t(id));
}

int16_t MenuId(Handle menu) { return menu != nullptr ? MenuRecordId(menu) : int16_t(0); }

int32_t ScreenColourCount(const GDevice* device) {
  if (device == nullptr) return 2;
  const int32_t depth = device->pixels.pixelSize;
  // A depth of 8 gives 256. From 31 bits up the shift would overflow the signed result, so the
  // largest value is given; a missing device counts as one bit deep, with 2 colours.
  return depth >= 31 ? 0x7FFFFFFF : int32_t(1) << depth;
}

// Among equally deep screens the first in the device list wins; null when there are none.
const GDevice* DeepestScreen() {
  const GDevice* deepest = nullptr;
  for (GDevice* d = FirstDisplayDevice(); d != nullptr; d = NextDisplayDevice(d))
    if (deepest == nullptr || d->pixels.pixelSize > deepest->pixels.pixelSize) deepest = d;
  return deepest;
}

// Picks the active screen sharing the largest area with the rectangle, the first one on a tie. A
// rectangle that touches no screen gets the main display.
const GDevice* BestScreenFor(const Rect* rect) {
  const GDevice* best = nullptr;
  int32_t bestArea = 0;
  for (GDevice* d = FirstDisplayDevice(); d != nullptr; d = NextDisplayDevice(d)) {
    if (!DeviceHasAttribute(d, kScreenDeviceAttribute) || !DeviceHasAttribute(d, kActiveDeviceAttribute)) continue;
    const Rect& b = d->pixels.bounds;
    const int32_t w = std::min<int32_t>(rect->right, b.right) - std::max<int32_t>(rect->left, b.left);
    const int32_t h = std::min<int32_t>(rect->bottom, b.bottom) - std::max<int32_t>(rect->top, b.top);
    if (w > 0 && h > 0 && w * h > bestArea) {
      bestArea = w * h;
      best = d;
    }
  }
  return best != nullptr ? best : MainDisplayDevice();
}

void MinimumAreaSize(int16_t* width, int16_t* height) {
  *width = 300;
  *height = 150;
}

int16_t ReadScrap(OSType type, Handle* out) {
  *out = nullptr;
  int32_t offset = 0;
  // With no handle this call only asks for the size. A negative size is an error to pass on, and
  // an empty result is reported as -102, the code for a type that is not there.
  const int32_t size = ReadClipboard(nullptr, type, &offset);
  if (size <= 0) return int16_t(size < 0 ? size : -102);
  Handle h = NewChartHandle(0);
  if (h == nullptr) return -108;
  UnlockChartHandle(h);  // the clipboard resizes it
  const int32_t read = ReadClipboard(h, type, &offset);
  LockChartHandle(h);
  if (read < 0) {
    DisposeChartHandle(h);
    return int16_t(read);
  }
  *out = h;
  return 0;
}

int16_t WriteScrap(OSType type, Handle h) {
  if (h == nullptr) return 0;
  return WriteClipboard(HandleByteSize(h), type, *h);
}

// Byte 0 of the list is the number of characters and the characters follow, so positions count
// from 1. A missing list or a position outside it gives 0.
int16_t CharFromList(int16_t position, int16_t listId) {
  Handle h = FetchResource(FourCC("CHR#"), listId);
  if (h == nullptr) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*h);
  const int32_t size = HandleByteSize(h);
  const int16_t c = size > 0 && position >= 1 && position <= bytes[0] && position < size ? bytes[position] : 0;
  ReleaseResourceData(h);
  return c;
}

namespace {

// Packed colours of palette indexes 1-7.
constexpr uint32_t kPaletteColours[7] = {0x00000000u, 0xFF000000u, 0x00FF0000u, 0x0000FF00u,
                                         0x00FFFF00u, 0xFF00FF00u, 0xFFFF0000u};
constexpr int32_t kPickerIndex = 8;
constexpr int16_t kPickerPrompts = 14507;  // STR#: item 4 asks for a colour
constexpr int16_t kPickerPrompt = 4;
constexpr int32_t kColourTableHeader = 8;  // seed, flags, count
constexpr int32_t kColourTableEntry = 8;   // value, red, green, blue

// A one-bit icon of side `side` drawn into the current port.
void PlotBits(ResType type, int16_t id, int16_t side, const Rect* rect, int16_t mode) {
  Handle h = FetchResource(type, id);
  if (h == nullptr) return;
  const int16_t rowBytes = int16_t(side / 8);
  const GrafPtr port = CurrentPort();
  // The copy reads side / 8 * side bytes, 32 for a 16-dot icon and 128 for a 32-dot one, so a
  // shorter resource is skipped. It reads straight from the resource, which is why the release
  // comes after it.
  if (port != nullptr && HandleByteSize(h) >= rowBytes * side) {
    BitMap bits{*h, rowBytes, {0, 0, side, side}};
    CopyBitmapArea(&bits, &port->portBits, &bits.bounds, rect, mode, nullptr);
  }
  ReleaseResourceData(h);
}

void PlotColour(int16_t id, const Rect* rect) {
  Handle h = FetchResource(FourCC("cicn"), id);
  if (h == nullptr) return;
  ColorIconRecord icon;
  if (DecodeColorIcon(reinterpret_cast<const uint8_t*>(*h), HandleByteSize(h), &icon) == 0) PlotColorIcon(rect, &icon);
  ReleaseResourceData(h);
}

}  // namespace

// The result is set to the start colour first, so a cancelled dialog returns false with a usable
// colour.
bool PickColour(uint32_t start, uint32_t* chosen) {
  *chosen = start;
  Str255 prompt;
  GetIndexedString(prompt, kPickerPrompts, kPickerPrompt);
  RGBColor from, to;
  PackedToRGB(start, &from);
  if (!PickColourDialog(prompt, from, &to)) return false;
  *chosen = RGBToPacked(&to);
  return true;
}

// Turns a 1-based menu index into a packed colour. *packed is also an input: with the small
// palette, index 8 opens the picker at the colour it holds, so the caller must set it first.
bool ColourByIndex(int32_t index, uint32_t* packed) {
  const bool colour = gChart != nullptr && gChart->colourAvailable;
  if (gChart == nullptr || gChart->paletteInUse <= kPickerIndex) {
    if (index >= 1 && index <= 7) {
      *packed = kPaletteColours[index - 1];
    } else if (index == kPickerIndex && colour) {
      return PickColour(*packed, packed);
    } else {
      *packed = uint32_t(index);
      return false;
    }
  } else {
    Handle table = gChart->paletteColours;
    const int32_t count = table != nullptr && HandleByteSize(table) >= kColourTableHeader
                              ? int32_t(LoadLE16(*table + 6)) + 1
                              : 0;
    // A null table has a count of 0, so the test returns before its size is asked for. *packed is
    // untouched when the index has no entry.
    if (index < 1 || index > count || HandleByteSize(table) < kColourTableHeader + index * kColourTableEntry) return false;
    // Entries are 8 bytes after an 8-byte head, so index 3 starts at 8 + 2 * 8 = 24 and its red at
    // 26.
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(*table) + kColourTableHeader + (index - 1) * kColourTableEntry;
    RGBColor rgb{LoadLE16(entry + 2), LoadLE16(entry + 4), LoadLE16(entry + 6)};
    *packed = RGBToPacked(&rgb);
  }
  // Holding option opens the picker at the colour just found. Cancelling it returns false although
  // *packed already holds that colour.
  if (colour && OptionDown()) return PickColour(*packed, packed);
  return true;
}

bool ItemReal(WindowPtr dialog, int16_t item, int16_t* digits, double* value) {
  Str255 text;
  GetDialogItemText(dialog, item, text);
  *digits = 0;
  *value = 0;
  // An empty field counts as a valid 0 with no decimals; only text that does not start with a
  // number fails.
  if (text[0] == 0) return true;
  if (!ChartTextToReal(text, value)) return false;
  *digits = DecimalPlaces(text);
  return true;
}

void PlotSmallIcon(int16_t id, const Rect* rect, int16_t mode) {
  // Zero and negative IDs select a colour icon under the positive number: -200 draws 'cicn' 200.
  // The mode applies to one-bit icons only.
  if (id <= 0) PlotColour(int16_t(-id), rect);
  else PlotBits(FourCC("SICN"), id, 16, rect, mode);
}

void PlotIcon(int16_t id, const Rect* rect, int16_t mode) {
  if (id <= 0) PlotColour(int16_t(-id), rect);
  else PlotBits(FourCC("ICON"), id, 32, rect, mode);
}

// Only the first 128 bytes are drawn, which are the icon itself; the mask that follows in this
// resource type is not used.
void PlotIconList(int16_t id, const Rect* rect, int16_t mode) { PlotBits(FourCC("ICN#"), id, 32, rect, mode); }
