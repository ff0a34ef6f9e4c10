// Small routines the whole chart engine (chart types and forms included)
// uses for length-prefixed strings, numbers as text, handle contents, bits,
// colours, patterns, modifier keys, print rectangles, drawing state, menus,
// screens and the clipboard. They hold no state of their own.
//
// Packed colours are 0xRRGGBB00 (red in the top byte, the low byte ignored);
// classic colour numbers are those of the toolbox (33 black, 30 white, ...).
// Numbers as text use the package's decimal separator (gChart, '.' without a
// package).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/port.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/window_records.h"

// Strings.
void CopyPString(ConstStringPtr source, StringPtr destination, int32_t limit);
void ConcatPString(StringPtr destination, ConstStringPtr source);
void AppendChar(StringPtr destination, uint8_t character);
// 1-based position of the first occurrence; 0 when absent or longer than text.
int16_t FindPString(ConstStringPtr text, ConstStringPtr pattern);
void DeleteChars(int16_t position, int16_t count, StringPtr text);
void InsertPString(StringPtr text, int16_t count, int16_t position, ConstStringPtr insert);
void ReplaceFirst(ConstStringPtr pattern, ConstStringPtr replacement, StringPtr text);
// First position p with from < p <= to holding the character; 0xFFFF none.
uint16_t FindChar(uint8_t character, int16_t from, int16_t to, ConstStringPtr text);
// An empty text disposes *h and clears it; else *h holds length + 1 bytes.
int16_t SetPStringHandle(ConstStringPtr text, Handle* h);
void HandleToPString(Handle h, StringPtr text);
uint8_t NormalizeKeyChar(uint8_t character);
// The item's text as 1 to 5 decimal digits worth at most 32767.
bool ItemTextNumber(Handle menu, int16_t item, int16_t* value);

// Numbers as text.
void NumberToText(int32_t value, StringPtr text);
void ChartRealToText(double value, int16_t digits, StringPtr text);
void RealToShortText(double value, int16_t digits, StringPtr text);
void FixedToText(Fixed value, int16_t digits, StringPtr text);
// Trailing zeros after the separator, then a trailing separator, go.
void TrimZeros(StringPtr text);
// True when the text begins with a number.
bool ChartTextToReal(ConstStringPtr text, double* value);
int16_t DecimalPlaces(ConstStringPtr text);
int32_t RoundFixedUp(Fixed value);
int32_t RoundToStep(int32_t value, int32_t step);

// Handle contents (through the guarded operations).
void ZeroBytes(void* p, int32_t count);
bool BytesEqual(const void* a, const void* b, int32_t count);
int16_t ResizeZeroed(Handle h, int32_t size);
int16_t CopyHandleInPlace(Handle* h);
int16_t NewHandleFrom(const void* base, int32_t size, int32_t offset, Handle* out);
int16_t DeleteHandleBytes(Handle h, int32_t offset, int32_t count);
int16_t InsertHandleGap(Handle h, int32_t offset, int32_t count);
// 6 + 2 x count bytes, the 32-bit count first.
int16_t NewShortList(int32_t count, Handle* out);
// 4 + 2 x count bytes (new bytes zero), the count stored.
int16_t ResizeShortList(Handle h, int32_t count);

// Bits, counted from the least significant.
void SetBit16(uint16_t* word, int16_t bit);
void ClearBit16(uint16_t* word, int16_t bit);
bool TestBit16(uint16_t word, int16_t bit);
void SetBit32(uint32_t* word, int16_t bit);
void ClearBit32(uint32_t* word, int16_t bit);
bool TestBit32(uint32_t word, int16_t bit);
// 7 minus the trailing zero bits; -1 for 0.
int16_t HighBitIndex(uint8_t byte);
int16_t LeadingZeroBits(uint8_t byte);

// Colours.
void PackedToRGB(uint32_t packed, RGBColor* rgb);
uint32_t RGBToPacked(const RGBColor* rgb);
void ForeColourPacked(uint32_t* packed);
// 0 for a colour that is none of the eight classic ones.
int32_t RGBToClassic(const RGBColor* rgb);
// Black for a number that is none of the eight.
void ClassicToRGB(int32_t number, RGBColor* rgb);
void SetForeBlack();
void SetForeRGBOrClassic(const RGBColor* rgb);
void SetForePacked(uint32_t packed);

// Patterns.
void WhitePattern(Pattern* p);
void BlackPattern(Pattern* p);
void GreyPattern(Pattern* p);
void LightGreyPattern(Pattern* p);
void DarkGreyPattern(Pattern* p);
void SetPenWhite();
void SetPenBlack();
void SetPenGrey();
void SetPenLightGrey();
void SetPenDarkGrey();

// A colour by its palette index: with at most 8 palette colours, 1-7 are
// black, red, green, blue, cyan, magenta and yellow and 8 asks the picker;
// any other index comes back unchanged as the colour, answering false.
// With more colours, entry index - 1 of the package's colour table.
bool ColourByIndex(int32_t index, uint32_t* packed);
// The system's colour picker: a server without a screen has none, so
// nothing is chosen (false) and *chosen keeps the starting colour.
bool PickColour(uint32_t start, uint32_t* chosen);

// A dialog item's text as a real and its decimal places; an empty text
// gives 0 and 0.
bool ItemReal(WindowPtr dialog, int16_t item, int16_t* digits, double* value);

// 'SICN' id (16 x 16) or 'ICON' id (32 x 32) drawn with the copy mode; an
// id of 0 or less draws the colour icon -id.
void PlotSmallIcon(int16_t id, const Rect* rect, int16_t mode);
void PlotIcon(int16_t id, const Rect* rect, int16_t mode);
// The black-and-white image of 'ICN#' id (32 x 32, its mask not used).
void PlotIconList(int16_t id, const Rect* rect, int16_t mode);

// Modifier keys of the keyboard map.
bool KeyIsDown(int16_t code);
bool ShiftDown();
bool OptionDown();
bool ControlDown();
bool CommandDown();
void ShiftOption(bool* shift, bool* option);
void Modifiers(bool* shift, bool* option, bool* command, bool* control);

// Print rectangles at 72 dots per inch; the record holds the vertical and
// horizontal resolutions at 4 and 6, the page rectangle at 8 and the paper
// rectangle at 16 (null: the defaults of a US letter page).
void PageRect72(Handle record, Rect* rect);
void PaperRect72(Handle record, Rect* rect);
void PageSize(Handle record, Fixed* width, Fixed* height);
void PaperSize(Handle record, Fixed* width, Fixed* height);

// Drawing state.
RgnHandle SaveClip();
// Sets the clip back and frees the region; null does nothing.
void RestoreClip(RgnHandle saved);
struct ChartTextState {
  int16_t font;
  uint8_t style;
  int16_t mode;
  int16_t size;
  Fixed extra;
};
void SaveTextState(ChartTextState* state);
void RestoreTextState(const ChartTextState* state);
// Saves the pen state and answers the port's rectangle.
Rect PortBoundsAndPen(PenState* pen);
bool ChartRectsEqual(const Rect* a, const Rect* b);
bool SameSize(const Rect* a, const Rect* b);
void ClipToPort();

// Menus and screens.
int16_t FreeMenuId();
void SetMenuId(Handle menu, int16_t id);
int16_t MenuId(Handle menu);
int32_t ScreenColourCount(const GDevice* device);
const GDevice* DeepestScreen();
const GDevice* BestScreenFor(const Rect* rect);
void MinimumAreaSize(int16_t* width, int16_t* height);

// The clipboard.
int16_t ReadScrap(OSType type, Handle* out);
int16_t WriteScrap(OSType type, Handle h);
// The position-th character (1-based) of 'CHR#' list id; 0 when absent.
int16_t CharFromList(int16_t position, int16_t listId);

// Callers call the routine directly: always false.
inline bool RoutineMissing(const void*) { return false; }
