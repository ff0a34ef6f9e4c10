// The language's commands on the text being edited (100-103), on hot links
// (51-55), on the two storage options of a document (120, 121), and the
// utility commands that need no area (78-85): colour conversions, the
// colour palette, the clipboard's picture and font names.
//
// Colours are the language's: red + 256 x green + 65536 x blue, 8 bits
// each. A reference's display format is a number 1 to 29 in one or two
// digits, or the text of one of the 29 standard formats; 19 to 24 are the
// date formats 1 to 6 and 25 to 29 the time formats 1 to 5.
#pragma once

#include <cstdint>

#include "chart/chart_dispatch.h"
#include "chart/engine/chart_create_commands.h"
#include "platform/base/types.h"

constexpr int16_t kChartBadLinkType = 21;
constexpr int16_t kChartBadComponent = 41;
constexpr int16_t kChartNegativeColour = 42;
constexpr int16_t kChartBadPaletteIndex = 43;
constexpr int16_t kChartNoClipboardPicture = 44;
constexpr int16_t kChartPictureField = 54;
constexpr int16_t kChartBadTextRange = 58;
constexpr int16_t kChartNoPalette = 61;
constexpr int16_t kChartNoFont = 64;
// STR#: the standard display formats.
constexpr int16_t kChartDisplayFormats = 14511;
constexpr int16_t kChartDisplayFormatCount = 29;

// The handler of one of these commands, null for others.
ChartCommandHandler ChartTextLinkCommandHandler(int16_t command);

// A display format given as a number or a standard text: the date and time
// codes (0 when none) and the standard text; false when it names none.
bool ReadDisplayFormat(ConstStringPtr format, int16_t* dateFormat, int16_t* timeFormat, uint8_t text[256]);
// The 1-based palette entry nearest to the colour (8-bit components): the
// first of the smallest summed distance. 0 for an empty palette.
int16_t NearestPaletteEntry(uint32_t languageColour, int16_t count, const uint8_t (*rgb)[3]);
