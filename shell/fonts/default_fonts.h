// The server's default fonts: a default font in two sizes (regular and large)
// for its lists and structure view, and a message font with its size. They
// belong to the open database ('xfon' 0 of its structure file) and start from
// the interface settings ('INT4' 0) before any database is opened.
//
// Stored form, 'xfon' 0, 30 bytes of 16-bit values: default font, regular
// size, large size, message font, message size, size mode (1: the sizes are
// as used; any other value: they are converted when read), 18 zero bytes.
// Note the order of the sizes: 'INT4' has the large size first.
//
// Font numbers are the layer's: 0 the system font, 1 the application font.
// The line heights (ascent + descent + leading) and widest characters of the
// three uses are recomputed whenever the settings change; each recomputation
// also hands the message font and size to the messages (InstallMessageFontSetter).
//
// The layer's font-metrics trap (0xA88B) carries FontMetricsAdjust while the
// patch is in: it raises the ascent of fonts other than 0 and 3 whose leading
// is below what the program's settings record ('CUST' 0, offsets 60, 72 and
// 74) asks. Main thread only.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/port.h"
#include "platform/qd/qd_types.h"

struct TaggedValue;

constexpr ResType kDefaultFontsType = FourCC("xfon");
constexpr int16_t kDefaultFontsId = 0;
constexpr int32_t kDefaultFontsSize = 30;
constexpr int16_t kSizesAsUsed = 1;
// Items 1 and 2 of this list name fonts 0 and 1 in the font pop-up.
constexpr int16_t kFontPopupNamesList = 403;
constexpr uint16_t kFontMetricsTrap = 0xA88B;

struct DefaultFontSettings {
  int16_t defaultFont;  // "xdeffont"
  int16_t regularSize;  // "regulsize"
  int16_t largeSize;    // "largesize"
  int16_t messageFont;  // "xmessfont"
  int16_t messageSize;  // "messsize"
};
struct DefaultFontMetrics {
  int16_t messageLineHeight;
  int16_t messageWidest;
  int16_t regularLineHeight;
  int16_t regularWidest;
  int16_t largeLineHeight;
  int16_t largeWidest;
};
extern DefaultFontSettings DefaultFonts;
extern DefaultFontMetrics DefaultMetrics;

// Brings DefaultFonts into line: message font 4 and default font 3 become 1;
// with double-byte support (DoubleByteSystem) on the NT family default font 1
// becomes 0; unless
// the mode is 1 every size becomes size * 4 / 3 (9 -> 12).
void NormalizeDefaultFonts(int16_t sizeMode);
// Writes 'xfon' 0 of the structure file with the settings and mode 1 and
// writes the file at once; answers the resource manager's last error.
OSErr SaveDefaultFonts();
// Measures the three uses in a measuring port of their own (the current port
// is kept) and hands the message font and size on.
void ComputeFontMetrics();

// The settings of the interface ('INT4' 0: default font, large size, regular
// size, message font, message size), normalised with sizes converted, and
// their metrics: the settings in force before any database is opened.
void SetStartupDefaultFonts(const int16_t interfaceSettings[5]);
// The database's 'xfon' 0 values (xfon order) with its size mode: replaces
// the settings, normalises them with that mode and recomputes the metrics.
// Installed for LoadDatabaseFonts by InstallShellCallbacks.
void SetDatabaseDefaultFonts(const int16_t settings[5], int16_t sizeMode);

// The font pop-up: a text array of item 1 and 2 of string list 403 (fonts 0
// and 1) and the names of the installed fonts in the layer's order. What the
// value held is released first; false when memory ran out (it is then
// undefined).
bool FillFontPopup(TaggedValue* popup);
// The item (from 1) that shows a font: 1 for font 0, 2 for font 1; else the
// last item from 2 on that bears the font's name, else the last that names
// its number; else 1.
int16_t FontPopupIndex(int16_t font, const TaggedValue* popup);

// A fresh off-screen port for measuring text, current on return; free it with
// DisposeMeasuringPort (which leaves the current port alone unless it was it).
GrafPtr NewMeasuringPort();
void DisposeMeasuringPort(GrafPtr port);

// The routine of the font-metrics trap: metrics of the current port's font,
// already filled in.
void FontMetricsAdjust(FontInfo* metrics);
// Once at start: records FontMetricsAdjust for the patch and installs the
// database's font set-up (SetDatabaseDefaultFonts) for LoadDatabaseFonts.
void InstallShellCallbacks();
// The patch keeps the trap's routine it replaces and puts it back; each does
// nothing when already done (or before InstallShellCallbacks).
void InstallFontMetricsPatch();
void RemoveFontMetricsPatch();

// Who draws the messages gets their font and size at every recomputation
// (null: nobody). Installed after the first recomputation, it gets the current
// values at once.
using MessageFontSetter = void (*)(int16_t font, int16_t size);
void InstallMessageFontSetter(MessageFontSetter setter);
