// The text font preferences: 'fnum' (font number, 32-bit), 'fsiz' (size in
// points, 32-bit) and 'fnam' (a length-prefixed name, empty for none), id 128
// each, in the preferences file (resource_values.h). A named font wins over
// the stored number when the layer knows the name.
//
// The values read are cached until SaveFontPrefs marks the cache stale; the
// cache starts stale so that the first GetFontPrefs reads the resources.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr ResType kFontNumberPref = FourCC("fnum");
constexpr ResType kFontSizePref = FourCC("fsiz");
constexpr ResType kFontNamePref = FourCC("fnam");
constexpr int16_t kFontPrefsId = 128;

// Start-up settings the defaults depend on, set by the shell: the system
// font and size, the styled text mode and the start-up option that, with the
// styled mode, makes the default font number 0.
extern int16_t SystemFontNumber;
extern int16_t SystemFontSize;
extern uint8_t StyledTextMode;
extern uint8_t SystemFontZeroOption;

// The cache (number 1 and size 9 until first read) and its stale flag.
extern int16_t CachedFontNumber;
extern int16_t CachedFontSize;
extern uint8_t FontPrefsStale;

// Answers the first write's error; the cache goes stale all the same.
OSErr SaveFontPrefs(int16_t fontNumber, ConstStringPtr name, int16_t size);
void GetFontPrefs(int16_t* fontNumber, int16_t* size);
// Plain style, then the preferred font and size in the current port.
void UseFontPrefs();

// The style of a run of text before any token sets it.
struct TextStyleRun {
  uint8_t colourIndex;
  uint8_t style;
  uint8_t flag;
};
TextStyleRun DefaultStyleRun();
