// The chart area's placement of its own dialogs, its alerts through the
// host and the texts of its error codes.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/window_records.h"

struct ChartDocument;

constexpr int16_t kChartConfirmAlert = 14531;
constexpr int16_t kChartNoteAlert = 14532;
constexpr int16_t kChartAlertStrings = 14510;
constexpr int16_t kChartSystemErrorTexts = 14520;

// Moves the rectangle onto the screen (the main one for none; without
// colour drawing the package's screen bounds): centred across, a third of
// the free height down below the allowance (12 on the main screen, 0 on
// another), one pixel down when taller than that height. The size stays.
void PlaceOnScreen(const GDevice* device, Rect* rect);
// For 'DLOG' and 'ALRT': the resource's rectangle grown by 8, placed, shrunk
// back and written into the loaded resource; *rect answers it (empty for
// any other type or without the resource).
void PlaceDialogResource(const GDevice* device, ResType type, int16_t id, Rect* rect);
// 0 when 'DLOG' id and 'DITL' id are both there, else the resource error.
OSErr DialogResourcesExist(int16_t id);

// The chart's own dialogs: the dialog record, then what the chart keeps
// with it (the last key, the default item, the items' enabled bits, a
// time-out in ticks with its start, an icon).
struct ChartDialogStorage {
  WindowRecord record;
  int16_t lastKey;
  int16_t defaultItem;
  uint8_t itemEnabled[32];  // bit n of the 256: item n enabled
  int32_t timeout;          // ticks, 0 none
  int32_t timeoutStart;
  int16_t iconId;           // -1 none
};
// The dialog of 'DLOG'/'DITL' id placed on the device's screen, in front,
// current, its storage set up (all items enabled, default item 1, no
// time-out, no icon); null without the resources or the window.
WindowPtr OpenChartDialog(const GDevice* device, int16_t id, ChartDialogStorage* storage);
// Disposes it and discards the mouse and key events still waiting.
void CloseChartDialog(WindowPtr dialog);

// A Windows colour (red in the low byte) as three 16-bit components.
void ColorRefToRGB(uint32_t colour, RGBColor* rgb);
// The dialogs' colour fix-up on pixels about to be drawn: in 32-bit pixels
// the magenta 0xFF00FF becomes the button face; in a colour table the first
// entry with full red and blue and some green does.
void FixDialogPixels(uint32_t* pixels, int32_t count);
void FixDialogColourTable(RGBColor* entries, int32_t count);

// A control item's highlight: 0 enabled, 255 disabled.
void EnableDialogControl(WindowPtr dialog, int16_t item, bool enable);

// 14531 asks the host to confirm (1 confirmed, else 2), 14532 shows the
// host's alert (2); any other id shows nothing and answers 2.
int16_t ChartAlert(ChartDocument* document, int16_t alert, ConstStringPtr text);
int16_t ChartAlertItem(ChartDocument* document, int16_t alert, int16_t item);
// The text of a code: chart codes 1-66 from STR# 14521, the file system's
// common codes from STR# 14520, others its item 1 followed by the number.
void ChartErrorMessage(int16_t code, StringPtr text);
// The text shown with alert 14532; nothing for 0 and for 20 (cancelled).
void ChartErrorAlert(ChartDocument* document, int16_t code);

// A pop-up menu item of a dialog: the menu, its current item, the label,
// title and arrow rectangles, the text direction and the enabled and
// dimmed states, in a block of its own.
struct ChartPopupItem {
  Handle menu;
  int16_t current;
  Rect itemRect;
  Rect titleRect;
  Rect arrowRect;
  uint8_t rightToLeft;
  uint8_t noLabel;
  uint8_t enabled;
  uint8_t dimmed;
  int16_t labelWidth;
};
// With a label and no fixed width the item is as wide as the menu + 21,
// within `rect`; null without memory.
Handle NewPopupItem(Handle menu, int16_t item, const Rect* rect, int16_t labelWidth, bool fixedWidth, bool noLabel);
void DisposePopupItem(Handle* item);
// The text shown: the current item's (STR# 14512 item 11 without one),
// cut from its end with the ellipsis character when wider than `width`.
void PopupItemText(Handle item, int16_t width, StringPtr text);
void DrawPopupItem(Handle item);
// Pops the menu up over the item; the choice (0 none) becomes current.
int16_t TrackPopupItem(Handle item);
void SetPopupCurrent(Handle item, int16_t current);
int16_t PopupCurrent(Handle item);
void SetPopupLabelWidth(Handle item, int16_t width);
int16_t PopupLabelWidth(Handle item);
void SetPopupEnabled(Handle item, bool enabled);
void SetPopupDimmed(Handle item, bool dimmed);
