/*
 * Stores the preferred text font in three resources and reads it back through a small cache.
 * SaveFontPrefs only marks the cache stale; the next GetFontPrefs reads the resources and refills
 * it, and UseFontPrefs applies the result to drawing.
 */
#include "foundation/resources/font_prefs.h"

#include "foundation/resources/resource_values.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"

int16_t SystemFontNumber = 1;
int16_t SystemFontSize = 12;
uint8_t StyledTextMode = 0;
uint8_t SystemFontZeroOption = 0;

int16_t CachedFontNumber = 1;
int16_t CachedFontSize = 9;
uint8_t FontPrefsStale = 1;

namespace {

constexpr int16_t kFallbackFontNumber = 1;
constexpr int16_t kFallbackFontSize = 9;
constexpr uint8_t kEmptyName[1] = {0};

}  // namespace

OSErr SaveFontPrefs(int16_t fontNumber, ConstStringPtr name, int16_t size) {
  OSErr err = ResWriteLong(kFontNumberPref, kFontPrefsId, fontNumber);
  if (err == 0) err = ResWriteLong(kFontSizePref, kFontPrefsId, size);
  // A null name is stored as an empty one, so that a name saved earlier cannot go on overriding
  // the new number.
  if (err == 0) err = ResWritePStr(kFontNamePref, kFontPrefsId, name ? name : kEmptyName);
  // Set even after an error, since the writes before the failing one may already have changed the
  // resources.
  FontPrefsStale = 1;
  return err;
}

void GetFontPrefs(int16_t* fontNumber, int16_t* size) {
  if (!FontPrefsStale) {
    // A zero size means a cache never filled properly: use the fallbacks.
    if (CachedFontSize == 0) {
      CachedFontSize = kFallbackFontSize;
      CachedFontNumber = kFallbackFontNumber;
    }
    *fontNumber = CachedFontNumber;
    *size = CachedFontSize;
    return;
  }
  // The default number is 0 only when both settings are on; either one alone leaves
  // SystemFontNumber.
  const int16_t defaultNumber = StyledTextMode && SystemFontZeroOption ? 0 : SystemFontNumber;
  int16_t number = int16_t(ResReadLong(kFontNumberPref, kFontPrefsId, defaultNumber));
  const int16_t points = int16_t(ResReadLong(kFontSizePref, kFontPrefsId, SystemFontSize));
  Str255 name;
  ResReadPStr(kFontNamePref, kFontPrefsId, name);
  // The name is looked up after the stored number is read, which lets it replace that number.
  if (name[0] != 0) FontNumberByName(name, &number);
  CachedFontNumber = number;
  CachedFontSize = points;
  FontPrefsStale = 0;
  *fontNumber = number;
  *size = points;
}

void UseFontPrefs() {
  int16_t number = 0;
  int16_t size = 0;
  GetFontPrefs(&number, &size);
  SetTextStyle(0);
  SetTextFont(number);
  SetTextSize(size);
}

TextStyleRun DefaultStyleRun() { return TextStyleRun{255, 0, 0}; }
