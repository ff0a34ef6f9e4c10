// Drop-down lists, pop-up menus and combo boxes: active objects of types 5
// (pop-up menu), 21 (drop-down list), 25 (combo box: an enterable text with
// a list of choices) and 26 (drop-down list drawn by the look) offering the
// choices of an array variable.
//
// One drop-down is handled at a time in the whole program: the Drop...
// globals describe it while its list is open or a wheel step is prepared,
// and stay as they are afterwards. DropValue is a read of the object's
// variable (it shares the variable's handles and owns nothing); its count
// and current element are read and written in place and the value is then
// written back to the variable.
//
// The list window ("Combo QZ", borderless, window kind 7) lives only inside
// OpenDropDownList, whose loop reads the process's events: updates of the
// process's current form window go to FormHandleEvent from inside it.
//
// A variable that is no array, or a disabled one, makes every handler answer
// 0 and change nothing.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

struct FormEventContext;
struct TextEditRecord;

// The drop-down state.
extern Handle DropObject;
extern TaggedValue DropValue;
extern int16_t DropFirstRow;    // first visible row, 1-based
extern int16_t DropRowCount;    // rows visible in the list window
extern int16_t DropCurrentRow;  // highlighted row, 0 none
extern int16_t DropRowHeight;   // ascent + descent + leading of the object's font
extern uint8_t DropJustification;
extern WindowPtr DropWindow;     // the list window while open, else null
extern uint32_t DropScrollTicks;  // tick count of the last scroll step
extern uint32_t TypeAheadTicks;   // event time of the last typed character

// The system version the layer reports is 0x1000 or more: combo boxes of
// look 5 then use the pop-up menu, and the arrow keys open the list.
extern uint8_t ModernSystemLook;

// The list window's title, kind, definition and reference.
constexpr int16_t kDropListWindowKind = 7;
constexpr int32_t kDropListReference = -1111;
// The pop-up menu built from an array, and the arrow of the closed frame.
constexpr int16_t kArrayMenuId = 990;
constexpr int16_t kDropArrowIcon = 806;
// The list is at most this high (pixels); type-ahead restarts after a pause
// of more than this many ticks.
constexpr int16_t kDropListMaxHeight = 120;
constexpr uint32_t kTypeAheadPauseTicks = 45;
// Bit 17 of the event mask keeps the up and down arrows from opening the list.
constexpr uint32_t kArrowsDoNotOpenBit = 1u << 17;

// The closed object (types 21, 25 and 26) with the text of its current
// choice (element 0 for a combo box); nothing for the format "!".
void DrawDropDownObject(Handle object, const Rect* updateRect);
void DrawDropDownFrame(Handle object, const uint8_t* text, int16_t length, uint8_t backgroundDrawn);
// The click at `h` (local to the form window) lies in the arrow at the
// right: the last 16 pixels, 25 for a combo box in looks 4 and 5.
uint8_t ComboArrowHit(Handle object, FormEventContext* context, int16_t h);
// The object's rectangle less 2 on every side and a further 16 (25 for a
// combo box in looks 4 and 5) at the right.
void ComboTextRect(Handle object, Rect* rect);

// Menu 990 of the array's texts under the object; 1 when a choice was made
// (it becomes the current element).
uint8_t PopUpArrayMenu(Handle object);
// Runs the drop-down list (or the pop-up menu where the look asks for it);
// 1 when that path ran, whatever was chosen.
uint8_t OpenDropDownList(Handle object);
// The list's scroll bar action (parts 20 to 23), also used by the wheel.
void ScrollDropList(ControlHandle control, int16_t part);
// Scrolls the highlighted row into view; false when nothing had to move.
bool ScrollDropListToShow();
void DrawDropRows();
// Row `row` (1-based) of the open list, highlighted when it is DropCurrentRow.
void DrawDropRow(int16_t row);
// The widest choice text (separators left out) + 4, in the object's font.
int16_t MaxChoiceWidth(Handle object, TaggedValue* value);

// A key (or a wheel event, its character the message's low byte) for a
// focused drop-down; 1 when the key was used.
uint8_t DropDownKey(Handle object, const EventRecord* event);
// Wheel steps over a closed pop-up, drop-down or combo box.
void PrepareDropDownStep(Handle object);
void DropStepPrevious();
void DropStepNext();

// The combo box's text: element 0 into the editing record through the
// entry filter, and the entered text back into element 0.
void LoadComboEntryText(Handle object, TextEditRecord* editor, Handle filter);
void StoreComboEntryText(Handle filter, TextEditRecord* editor, Handle object);
// The entered text: with a mask only the characters at its placeholder
// positions, else the whole text; at most 255 characters.
void EnteredTextWithoutFilter(Handle filter, TextEditRecord* editor, StringPtr destination);

// Which handler a click takes: the pop-up menu rather than the list window.
bool DropUsesPopUpMenu(Handle object);
