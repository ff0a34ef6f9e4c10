// The backup plug-in's hand-made controls and its schedule dialog: the
// arrows that step a count, the button that opens the dialog on a
// schedule's next time, and the dialog itself (DLOG and DITL 10779 of the
// plug-in's file).
//
// All of them draw in the current port and follow the mouse without
// waiting for events (MouseStillDown); the dialog takes its events through
// the host's wait, so the rest of the server keeps running meanwhile.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzbackup {

constexpr int16_t kScheduleDialog = 10779;
// Items of the schedule dialog.
constexpr int16_t kScheduleOkItem = 1;
constexpr int16_t kScheduleCancelItem = 2;
constexpr int16_t kScheduleDateItem = 6;
constexpr int16_t kScheduleTimeItem = 7;
constexpr int16_t kScheduleFlagAItem = 10;
constexpr int16_t kScheduleFlagBItem = 12;

// The lowest and highest count the arrows give.
constexpr int16_t kLowestCount = 1;
constexpr int16_t kHighestCount = 99;
// Ticks before the first repeat of a held arrow, and between the others.
constexpr uint32_t kFirstRepeatTicks = 40;
constexpr uint32_t kNextRepeatTicks = 15;

// The arrows of a count at `rect` (local), clicked at `point`: at or above
// the rectangle's vertical middle the count goes up by one, below it down
// by one, and again while the button stays down inside that half (the
// first repeat after 40 ticks, the next ones every 15), never below 1 nor
// above 99. The half is inverted while it is held. The count is redrawn
// after each step at (right + 3, top + 11) of the rectangle with the font
// of 'FoSi' 10779. Answers whether the count changed.
bool TrackPercentArrows(Point point, const Rect& rect, int16_t* value);

// The two counts of a schedule record (16-bit at 2 and 32, machine order)
// beside their arrows in the scheduler window, each erased first.
void DrawPercentValues(const uint8_t* record);

// The schedule's next-time button at `rect` (local): inverted while the
// mouse is down inside it; released inside, it opens the schedule dialog
// (RunScheduleDialog with the other arguments). Answers whether the dialog
// was confirmed.
bool TrackScheduleButton(const Rect& rect, uint32_t base, uint32_t* seconds, int16_t* flagA, int16_t* flagB);

// The schedule dialog on a time (seconds since 1904, local time) and two
// switches: the date (year-month-day) and the time (hours:minutes) as
// texts, the switches as check boxes. OK (item 1, Return or Enter) reads
// the texts back: a time they name that is later than `base` - 120 seconds
// replaces `*seconds` (a text that names no time leaves it); the switches
// are stored. Cancel (item 2, Escape), the host's quit event or, without a
// display, a long wait without input leave everything. Answers whether OK
// was chosen; false also when the dialog cannot be made.
bool RunScheduleDialog(uint32_t base, uint32_t* seconds, int16_t* flagA, int16_t* flagB);

// Draws one item of the plug-in's dialogs in the current port: a button
// (rounded, its text centred; the default one outlined again 4 pixels out),
// a check box (12-pixel square, crossed when `checked`), a static text or an
// edit field (framed 3 pixels out; with `caret`, a caret after its text).
// `type` is the item's DITL type; other types draw nothing.
void DrawBackupDialogItem(int16_t type, const Rect& box, ConstStringPtr text, int16_t baseline, bool isDefault,
                          bool checked, bool caret);

// An alert of the plug-in's file ('ALRT' and its 'DITL') with "^0" to "^2"
// of its texts standing for t0 to t2, until its button (item 1, Return,
// Enter or Escape); the host's quit event or, without a display, a long
// wait without input end it too. False when the alert cannot be made.
constexpr int16_t kSchedulerAlert = 10778;
bool ShowBackupAlert(int16_t id, ConstStringPtr t0, ConstStringPtr t1, ConstStringPtr t2);

// The about box (ALRT 10780): "^0" is the short version text of the
// plug-in's 'vers' resource `id` (its string at offset 6; empty without
// it). False when the box cannot be made.
constexpr int16_t kAboutBox = 10780;
bool ShowAboutBox(int16_t id);

// The dialog's texts of a time, and back: "2027-01-31" and "09:05"; false
// for texts that name no date or time of day.
void ScheduleDateText(uint32_t seconds, StringPtr date, StringPtr time);
bool ReadScheduleTime(ConstStringPtr date, ConstStringPtr time, uint32_t* seconds);

// The 'DLOG' to use for `id` on a screen `screenWidth` pixels wide: id + 100
// from 640 pixels on when the plug-in has it, else id.
int16_t DialogResourceId(int16_t id, int32_t screenWidth);
// A dialog's rectangle centred across the screen and a third of the free
// height (below a 40-pixel band) down.
Rect CentreDialogRect(const Rect& rect, int32_t screenWidth, int32_t screenHeight);

}  // namespace qzbackup
