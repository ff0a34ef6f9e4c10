// Text objects of a chart document and their field runs. A field run is a
// stretch of the text that shows a database field (or an expression) and
// behaves as one unit while editing: a selection never cuts it, typing in
// it replaces it whole, and every edit keeps the runs after it in place.
//
// A run is a handle: 1-based start (16-bit), length in characters, field
// number, a second value (negative for an expression), the lengths of its
// two texts, two reserved bytes, then the name (or expression) and the
// display format. The run list (the object's slot at 56) is a handle list
// sorted by start; it is freed once it holds no run.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/document/chart_bitmaps.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_turned_text.h"
#include "platform/tbx/text_edit.h"

constexpr int32_t kTextLongest = 32760;
constexpr int32_t kRunStart = 0;
constexpr int32_t kRunLength = 2;
constexpr int32_t kRunField = 4;
constexpr int32_t kRunSecond = 6;
constexpr int32_t kRunNameLength = 8;
constexpr int32_t kRunFormatLength = 10;
constexpr int32_t kRunTexts = 14;
constexpr uint16_t kTextFixedHeight = 0x0020;
constexpr int16_t kTextNotCopied = 63;

// Run fields.
void GetRunName(Handle run, uint8_t* text);    // PString, at most 255
void GetRunFormat(Handle run, uint8_t* text);
int16_t SetRunName(int32_t length, const uint8_t* text, Handle run);
int16_t SetRunFormat(int32_t length, const uint8_t* text, Handle run);
// A new run of the field with its name; the caller sets its place.
int16_t NewFieldRun(int16_t field, const uint8_t* name, Handle* run);

// Run lists (positions 0-based characters, run starts 1-based).
void ShiftRunsFrom(int32_t position, int32_t delta, Handle runs);
void ExpandToRuns(Handle runs, int32_t selectionStart, int32_t selectionEnd, int32_t* start, int32_t* end);
void RunsInRange(int32_t start, int32_t end, int32_t* first, int32_t* last, Handle runs);
void DeleteRuns(ChartDocument* document, int32_t first, int32_t last, Handle runs);
int32_t RunIndexFor(int32_t position, Handle runs);
int16_t InsertRun(Handle runs, int32_t place, Handle run);

// Shows new characters in run n of the object.
void ReplaceRunText(ChartDocument* document, int32_t run, const void* characters, int32_t length, Handle object);
// The same for a text record and its runs that belong to no object; edited:
// the record is on screen and the change is drawn.
void ReplaceRunInText(int32_t run, const void* characters, int32_t length, TextEditRecord* te, Handle runs,
                      bool edited);
void ReplaceSelectionRuns(ChartDocument* document, Handle object, int32_t inserted);
// False (with a beep) when the edit would pass the length limit; else the
// runs the selection touches are gone and the edit may go ahead.
bool CheckAndPrepareEdit(ChartDocument* document, Handle object, int32_t added);

// Editing operations on the object's text.
void TypeKey(ChartDocument* document, int16_t character, Handle object);
void Backspace(ChartDocument* document, Handle object);
void DeleteSelection(ChartDocument* document, Handle object);
void CutSelection(ChartDocument* document, Handle object);
void PasteText(ChartDocument* document, Handle object);
// Takes the run (disposed when refused).
void InsertFieldRun(ChartDocument* document, Handle run, int32_t length, const void* characters, Handle object);
void ClickInText(ChartDocument* document, Point point, bool extend, Handle object);

// The scratch text of the document (made on first use): typing's
// bookkeeping and copying text with its runs.
TextEditRecord* ScratchText(ChartDocument* document);
void SaveTextSelection(ChartDocument* document);
void ClearScratchText(ChartDocument* document);
void LoadScratchFromClipboard(ChartDocument* document);
void CopyScratchToClipboard(ChartDocument* document);
// The edited text's range (widened to whole runs) with its styles and runs
// into the scratch text at `position`; the edited selection is kept.
void CopySelectionToScratch(ChartDocument* document, int32_t start, int32_t end, int32_t position);
// The scratch text's first `length` characters with their styles and runs
// in place of the edited text's selection; active: drawn as it changes.
void PasteScratch(ChartDocument* document, int32_t length, bool active);

// Objects.
// A styled text record whose view is the bounds on screen and whose
// destination reaches down to pixel 32000, so that the text can grow; null
// when memory is short.
TextEditRecord* NewTextRecordForBounds(ChartDocument* document, const ObjectRect& bounds);
int16_t NewTextObject(ChartDocument* document, TextEditRecord* te, const ObjectRect& bounds, Handle* object);
TextEditRecord* DuplicateTextRecord(TextEditRecord* te, ChartDocument* document);
void SetTextFrame(Handle object, const ObjectRect& bounds, ChartDocument* document);
void FitTextToBounds(ChartDocument* document, Handle object);
bool SetTextObjectBounds(ChartDocument* document, const ObjectRect& bounds, Handle object);
// The sides the handle codes name (left 2, right 8; top 1, bottom 4) move
// to the rectangle's; the others stay.
void ResizeTextObject(ChartDocument* document, uint8_t horizontal, uint8_t vertical, const ObjectRect& rect,
                      Handle object);
// The text drawn at the origin into a new one-bit buffer the size of its
// destination (flags bit 0: temporary memory allowed). The buffer's error,
// and no buffer, when it cannot be made.
int16_t RenderTextObjectImage(TextEditRecord* te, ChartDocument* document, int16_t flags, OffscreenBuffer* out);
// The text drawn over what lies under it (nothing is erased).
void DrawTextObjectText(TextEditRecord* te, const Rect* area);
// The same drawing recorded as a picture clipped to the rectangle (a picture
// the port records meanwhile is set aside), then the picture drawn there.
void DrawTextThroughPicture(TextEditRecord* te, const Rect* rect);
void DrawTextObjectFrame(Handle object, ChartDocument* document);
// While a picture is recorded: comment 150 (justification and turn) for a
// turned text, and comment 154 (the centre of the turn against the first
// line); the drawing ends such a text with comment 151.
bool EmitTextBeginForObject(Handle object, ChartDocument* document);
bool EmitRotateCenterForObject(Handle object, ChartDocument* document);

// The field runs of the list's texts (groups through their members) show
// their fields' values for the current record, each formatted by its
// display format (a run whose second value is negative evaluates its text
// as an expression), and pictures linked to a field take its picture. Only
// while the document's item display mode is set:
// otherwise runs show the references themselves, which no record changes.
// True when any text changed; those objects are marked changed.
bool RefreshFieldContents(ChartDocument* document, int16_t reserved, Handle objects);
