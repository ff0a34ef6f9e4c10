// Hierarchical lists on screen: drawing an HList in the current port,
// scrolling it, clicks, keys, type-ahead, in-place editing of an item's text
// and the hierarchical pop-up menu mode.
//
// Every routine draws in the current port (local coordinates) and leaves its
// colours, pen, font and clip as they were. Rows are numbered from 1; the
// first row shown is firstVisibleRow + 1.
//
// Ownership: the scroll bar that HListPrepareDisplay creates is a control of
// the window and goes with it (or with DisposeControlRecord by the caller);
// the in-place editor belongs to the list and is closed (its text stored in
// the item it edits) by rebuilding the rows, selecting, clearing, sorting or
// disposing the list. The shared state (the list being served, the thumb
// value, the type-ahead buffer) is one per process.
#pragma once

#include <cstdint>

#include "forms/lists/hlist.h"
#include "platform/qd/drawing_procs.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/events.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/window_records.h"

// Picture references: 0 none; 1 to 0xFFFF a colour icon; 0x10000 + n the
// 'PICT' n of the toolbox resource chain; 0x20000 + n the database's 'PICT' n;
// 0x30000 and above none.
void GetPictureRefSize(int32_t reference, int16_t* height, int16_t* width);
// At its own size with its top-left at the rectangle's; a colour icon dimmed
// when pressed and engraved when not enabled.
void DrawPictureRef(int32_t reference, const Rect* rect, bool enabled, bool pressed);

// What a custom row procedure (an item's rowProc) receives.
struct HListRowBlock {
  HList* list;
  Handle item;
  uint8_t highlighted;
  Rect rowRect;
  Point textPen;
};
using HListRowProc = void (*)(HListRowBlock* block);
// Stored before every row procedure call, for the procedure to read.
struct HListRowGlobals {
  int16_t id;
  int16_t badge;
  Str255 text;  // at most 80 characters
  HList* list;
};
extern HListRowGlobals gHListRowGlobals;

// Filter modes: 0 clears the filter, 1 sets it from filterSet, others keep it.
void HListPrepareDisplay(HList* list, intptr_t reference, ControlHandle scrollBar, void* owner, int16_t filterMode,
                         const uint8_t* filterSet);
// All zeros for a row outside 1 to rowCount.
// Disposes the scroll bar HListPrepareDisplay made for the list, unless the
// display's owner took it over (it cleared ownsScrollBar); a bar handed in
// stays its giver's.
void HListFreeOwnScrollBar(HList* list);
void HListRowGeometry(HList* list, int16_t row, Rect* rowRect, Point* textPen);
void HListDraw(HList* list);
void HListDrawRow(HList* list, int16_t row, bool highlighted);
void HListDrawRowState(HList* list, int16_t row, bool highlighted);
void HListDrawRowBackground(HList* list, int16_t row, bool highlighted);
// Erases in the look's highlight colour (index 30), optionally clipped to the
// rectangle and framed with the dotted pattern.
void DrawHighlightRect(const Rect* rect, bool clip, bool dottedFrame);
void HListInvertCurrentRow(HList* list);

void HListScrollUp(HList* list);    // earlier rows come into view
void HListScrollDown(HList* list);  // later rows come into view
void HListScrollRows(HList* list, int16_t n);
// True when nothing had to move.
bool HListScrollToCurrent(HList* list, bool redraw);
void HListSetScrollRange(HList* list);
void HListTrackScrollBar(HList* list, const EventRecord* event, ControlHandle control, int16_t part);

// True only for a double click that did not start the editor; a click in the
// scroll bar adds 2000 to *itemHit, a double click in a dialog list may set it
// to the accept button.
bool HListClick(HList* list, const EventRecord* event, int16_t* itemHit);
// True when the list took the key.
bool HListKey(HList* list, const EventRecord* event, bool* textChanged);
bool HListEndEditOnEvent(HList* list, const EventRecord* event);
void HListToggleCurrent(HList* list);

void HListBeginEdit(HList* list);
// Answers the owner object (whose reference to the editor the caller clears).
void* HListCloseEdit(HList* list);
void HListCancelEdit(HList* list);
void HListStoreEdit(HList* list);
bool HListIsEditing(HList* list);

// The accept, third and expand buttons of a dialog list follow the current item.
void HListUpdateDialogButtons(HList* list, WindowPtr dialog);

// The list as a hierarchical pop-up menu.
void HListPreparePopup(HList* list);
void HListDrawPopupBox(HList* list);
void HListPopupMenu(HList* list, const EventRecord* event);

// Recording what is drawn in the current port as a picture whose bytes go to
// a handle of the recorder's own (grown 4096 bytes beyond the need whenever it
// is full): install with BeginPictureRecording, open and close a picture
// recording in the port, then EndPictureRecording puts the port's drawing
// procedures back, trims the picture to its bytes and hands it to the caller
// (the slot is cleared). Recorders nest: the enclosing one records again.
struct PictureRecorder {
  DrawingProcs procs;         // the port's procedures, the picture output replaced
  DrawingProcs* savedProcs;   // what the port had
  GrafPtr port;
  PicHandle picture;          // the bytes so far
  int32_t used;               // bytes of the picture in use
  PictureRecorder* enclosing;
};
// Null without a current port or memory.
PictureRecorder* BeginPictureRecording();
void EndPictureRecording(PictureRecorder** slot, PicHandle* picture);
