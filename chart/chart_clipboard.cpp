/*
 * Carries out copy, cut, paste and duplicate for chart objects and edited text, and prepares the
 * undo steps for typing and text edits. Copied material is kept twice: as live objects or styled
 * text in gChart, and as text or a picture on the system clipboard. The clipboard's change count
 * is stored after the code's own writes; a paste compares it first and drops private content that
 * has gone stale. Object pastes end in PlaceObjects, pastes into an edited text in
 * PastePrivateText or the text bridge's PasteText. The commands finish the pending undo step
 * before they change anything.
 */
#include "chart/chart_clipboard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "chart/chart_cursor.h"
#include "chart/chart_editing_calls.h"
#include "chart/chart_globals.h"
#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/chart_tools.h"
#include "chart/document/chart_attributes.h"
#include "chart/document/chart_embedded.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_text_references.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_services.h"
#include "platform/mem/handles.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/text_edit.h"
#include "platform/ui/clipboard_store.h"

namespace {

// Document units run 1024 to a pixel at 100 %: 10 * 1024 = 10240 here, and 216 * 1024 = 221184 =
// 0x36000 below.
constexpr int32_t kClipDuplicateStep = 10240;   // ten pixels at 100 %
constexpr int32_t kClipPasteSquare = 0x36000;   // 216 pixels at 100 %
constexpr int16_t kClipBeepTicks = 2;
constexpr int32_t kClipTrimmedFrom = 17;
constexpr int16_t kClipOffscreenNear = -32000;
constexpr int16_t kClipOffscreenFar = -30000;
constexpr int16_t kClipTextBottom = 32000;
constexpr uint8_t kClipTextModeTyping = 1;
constexpr uint8_t kClipTextModeCut = 2;
constexpr uint8_t kClipTextModeCopy = 3;
constexpr uint8_t kClipTextModePaste = 4;
constexpr uint32_t kClipTypePicture = 0x50494354u;  // 'PICT'
constexpr uint32_t kClipTypeText = 0x54455854u;     // 'TEXT'
constexpr uint32_t kClipTypeStyles = 0x7374796Cu;   // 'styl'

Handle ClipMembers(Handle group) { return SlotHandle(SlotIn(group, kGroupMemberList)); }

bool ClipOptionDown() {
  bool shift = false, option = false, command = false, control = false;
  Modifiers(&shift, &option, &command, &control);
  return option;
}

TextEditRecord* ClipEditedRecord(ChartDocument* d) {
  return d->editingText != nullptr ? ObjectTextEdit(d->editingText) : nullptr;
}

DocRect ClipPageRect(ChartDocument* d) {
  const ChartArea a = DrawingArea(d);
  return DocRect{a.top, a.left, a.bottom, a.right};
}

ObjectRect ClipListBounds(ChartDocument* d, Handle list) {
  // Vertical coordinates grow upwards, so the box starts inside out, with the lowest top and the
  // highest bottom, for the first union to take over. An empty list gives this inverted box back.
  ObjectRect box{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
  for (int16_t n = 1; n <= ListCount(list); ++n) box = UnionBounds(box, GetObjectBounds(d, ListEntry(list, n)));
  return box;
}

// A group touches only when each of its members does, nested groups included; its own bounds are
// not looked at. The offset is tried without moving anything.
bool ClipTouches(ChartDocument* d, Handle object, int32_t dx, int32_t dy, const DocRect* rect) {
  if (ObjectKind(object) == kGroupKind) {
    Handle members = ClipMembers(object);
    return AllObjectsTouchOffset(d, dx, dy, members, rect);
  }
  const ObjectRect b = GetObjectBounds(d, object);
  const DocRect moved{b.top + dy, b.left + dx, b.bottom + dy, b.right + dx};
  return DocRectsTouch(&moved, rect);
}

// Draws the objects as on screen (not as for a picture).
void ClipDrawList(ChartDocument* d, Handle list) {
  const uint8_t kept = d->view.recordingPicture;
  d->view.recordingPicture = 0;
  for (int16_t n = 1; n <= ListCount(list); ++n) DrawObject(d, ListEntry(list, n));
  d->view.recordingPicture = kept;
}

// The private text and its runs stand in for the document's scratch text for
// the time of a call, so the scratch's copying (runs kept whole) serves both.
template <typename Call>
void WithPrivateTextAsScratch(ChartDocument* d, Call call) {
  // Only pointers change places. Whatever the call leaves in the scratch slots, even a newly made
  // list, goes back to the private clipboard with the second pair of swaps.
  std::swap(d->scratchText, gChart->clipText);
  std::swap(d->scratchRuns, gChart->clipRuns);
  call();
  std::swap(d->scratchText, gChart->clipText);
  std::swap(d->scratchRuns, gChart->clipRuns);
}

void ClipLayoutText(ChartDocument* d, Handle object) {
  if (object == nullptr) return;
  (void)SetTextObjectBounds(d, GetStoredBounds(object), object);
  UpdateSelectionBounds(d);
}

// With the snap flag the moved top-left corner lands on the grid; a paste
// over a selection of its very size moves on one grid step right and down.
void CentreOnPastePoint(ChartDocument* d, const ObjectRect& bounds, int32_t* dx, int32_t* dy) {
  // The shift is the paste point minus the centre of the bounds: left 0, right 20480 and a point
  // at x 30720 give dx = 30720 - 10240 = 20480. The sums are taken in 64 bits because two large
  // coordinates could overflow 32.
  DocPoint p{};
  GetPastePoint(d, &p);
  *dx = p.x - int32_t((int64_t(bounds.left) + bounds.right) / 2);
  *dy = p.y - int32_t((int64_t(bounds.bottom) + bounds.top) / 2);
  if (d->view.snapToGrid) {
    int32_t x = 0, y = 0;
    SnapDocPoint(d, bounds.left + *dx, bounds.top + *dy, &x, &y);
    *dx += x - (bounds.left + *dx);
    *dy += y - (bounds.top + *dy);
  }
  if (d->selection != nullptr) {
    const ObjectRect s = GetStoredBounds(d->selection);
    // Only sizes are compared. With a selection the paste point is normally its centre, so a copy
    // of equal size would cover it exactly.
    if (std::abs(s.right - s.left) == std::abs(bounds.right - bounds.left) &&
        std::abs(s.top - s.bottom) == std::abs(bounds.top - bounds.bottom)) {
      const int32_t step = d->view.gridStep < 1 ? 1 : d->view.gridStep;
      *dx += step;
      *dy -= step;
    }
  }
}

// The scrap's text as a new text object; a text longer than a text object
// holds is refused whole rather than cut.
int16_t ClipReadTextObject(ChartDocument* d, Handle* object) {
  int32_t offset = 0;
  // Called without a handle, ReadClipboard serves to ask for the length. A negative answer passes
  // this test and is left to ReadScrap to report.
  if (ReadClipboard(nullptr, kClipTypeText, &offset) > kTextLongest) return kTextNotCopied;
  Handle text = nullptr, styles = nullptr;
  if (int16_t e = ReadScrap(kClipTypeText, &text)) return e;
  if (ReadScrap(kClipTypeStyles, &styles) != 0) styles = nullptr;
  const int16_t e = NewTextObjectFromScrap(d, text, styles, object);
  // Both handles still belong to this function, whether or not the object was made.
  DisposeChartHandle(text);
  DisposeChartHandle(styles);
  if (e == 0) ClipLayoutText(d, *object);
  return e;
}

}  // namespace

// Selection accessors.

Handle GetSelectionList(ChartDocument* d) {
  return d == nullptr || d->selection == nullptr ? nullptr : SelectionMembers(d);
}

void SetSelectionGroup(ChartDocument* d, Handle group) {
  d->selection = group;
  // The last action becomes a selection only if it was 0 or its bit in notifyMask is clear; kind 3
  // is tested with mask 4. A kind whose bit is set, or one outside 0 to 32, stays. The range test
  // also keeps the shift within 32 bits.
  const int16_t kind = d->lastActionKind;
  if (kind == 0 || (kind >= 1 && kind <= 32 && (uint32_t(d->notifyMask) & (1u << (kind - 1))) == 0))
    d->lastActionKind = kChartCommandSelected;
  d->needsRedraw = 1;
  d->menusDirty = 1;
  // Ends a run of repeated duplicates; ClipDuplicateSelection, which also comes through here, sets
  // the flag again afterwards.
  d->duplicated = 0;
}

Handle GetSingleSelectedObject(ChartDocument* d, bool allowGroup) {
  Handle members = GetSelectionList(d);
  if (ListCount(members) != 1) return nullptr;
  Handle object = ListEntry(members, 1);
  if (ObjectKind(object) == kGroupKind && !allowGroup) return nullptr;
  return object;
}

// The private clipboard.

void ClearPrivateClipboard(ChartDocument* d) {
  if (gChart == nullptr) return;
  // Without a document (the package stopping) the objects go through a
  // blank record.
  ChartDocument* blank = nullptr;
  if (d == nullptr && gChart->clipObjects != nullptr) {
    blank = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
    d = blank;
  }
  if (d != nullptr) DisposeChartObjectList(d, &gChart->clipObjects);
  std::free(blank);
  if (gChart->clipText != nullptr) DisposeText(&gChart->clipText);
  DisposeHandleList(&gChart->clipRuns);
  // Taken although the private side is now empty, so that SyncPrivateClipboard does not clear
  // again until the clipboard changes.
  gChart->scrapCount = ClipboardChangeCount();
}

void SyncPrivateClipboard(ChartDocument* d) {
  if (gChart != nullptr && gChart->scrapCount != ClipboardChangeCount()) ClearPrivateClipboard(d);
}

// Takes ownership of list, which becomes the private clipboard's content and stays there even if
// the picture fails. Callers therefore pass a duplicate, never the chart's own list.
int16_t PutObjectsOnClipboard(ChartDocument* d, Handle list, bool embed) {
  if (ListCount(list) == 1 && ObjectKind(ListEntry(list, 1)) == kTextKind) {
    // A single text object also goes out as text. TextEditCopy works on the selection, so the
    // whole text is selected for the call and the former selection is put back.
    if (TextEditRecord* te = ObjectTextEdit(ListEntry(list, 1))) {
      const int16_t start = te->selStart, end = te->selEnd;
      te->selStart = 0;
      te->selEnd = te->teLength;
      (void)TextEditCopy(te);
      te->selStart = start;
      te->selEnd = end;
    }
  }
  DisposeChartObjectList(d, &gChart->clipObjects);
  gChart->clipObjects = list;
  Handle picture = nullptr;
  int16_t e = RecordSelectionPicture(d, list, &picture, true);
  // Each step runs only if the one before gave 0, yet the picture is freed and the count taken in
  // either case. Without the new count the next paste would take these writes for a foreign change
  // and drop clipObjects.
  if (e == 0 && embed) e = AppendEmbeddedChart(d, false, list, picture);
  if (e == 0) e = WriteScrap(kClipTypePicture, picture);
  if (picture != nullptr) FreeHandle(picture);
  gChart->scrapCount = ClipboardChangeCount();
  return e;
}

TextEditRecord* NewOffscreenText(ChartDocument*) {
  const Rect off{kClipOffscreenNear, kClipOffscreenNear, kClipOffscreenFar, kClipOffscreenFar};
  return NewStyledText(&off, &off);
}

void CopyEditedText(ChartDocument* d) {
  TextEditRecord* te = ClipEditedRecord(d);
  if (te == nullptr) return;
  // The system clipboard is cleared first, so the count recorded by ClearPrivateClipboard already
  // includes that change. CopyText and CutText write to the clipboard afterwards and record the
  // count again.
  ClearClipboard();
  ClearPrivateClipboard(d);
  gChart->clipText = NewOffscreenText(d);
  if (gChart->clipText == nullptr) return;
  const int32_t start = te->selStart, end = te->selEnd;
  WithPrivateTextAsScratch(d, [&] { CopySelectionToScratch(d, start, end, 0); });
}

// Gives the undo step an offscreen text and an empty list of runs to hold saved characters. The
// text can be missing when memory is short, so users of textRecord test it.
void InitDocumentText(ChartDocument* d) {
  d->undo.textRecord = NewOffscreenText(d);
  Handle list = nullptr;
  if (NewHandleList(0, &list) == 0) d->undo.textHandles = list;
}

void BeginTextEdit(ChartDocument* d, uint8_t mode) {
  if (d->undo.kind != kChartUndoText) {
    BeginUndoAction(d, kChartUndoText);
    InitDocumentText(d);
  }
  d->undo.textMode = mode;
  if (TextEditRecord* te = ClipEditedRecord(d)) {
    d->undo.textSelectionEnd = te->selEnd;
    SaveTextSelection(d);
  }
  // Replaces the whole saved text by what the scrap holds now. CopyText and CutText therefore call
  // this before CopyEditedText, which clears the clipboard.
  if (TextEditRecord* saved = d->undo.textRecord) {
    TextEditSelect(0, saved->teLength, saved);
    (void)TextEditStylePaste(saved);
  }
}

void BeginTyping(ChartDocument* d) {
  TextEditRecord* te = ClipEditedRecord(d);
  if (te == nullptr) return;
  ChartUndoStep& u = d->undo;
  // Further keystrokes join the open typing step, so a run of typing stays one step. A step no
  // longer in effect, or closed by EndTypingStretch, does not qualify and a new one begins.
  if (u.kind == kChartUndoText && u.textMode == kClipTextModeTyping && u.inEffect != 0 && u.textEnded == 0) return;
  BeginUndoAction(d, kChartUndoText);
  InitDocumentText(d);
  u.textMode = kClipTextModeTyping;
  u.textSelectionEnd = te->selEnd;
  SaveTextSelection(d);
  if (u.textRecord == nullptr || te->selStart >= te->selEnd) return;
  // The characters the typing replaces are what undo puts back.
  std::swap(d->scratchText, u.textRecord);
  std::swap(d->scratchRuns, u.textHandles);
  // CopySelectionToScratch writes to the scratch slots, which hold the undo record for the moment;
  // swapping back leaves the document's own scratch as it was.
  CopySelectionToScratch(d, te->selStart, te->selEnd, 0);
  std::swap(d->scratchText, u.textRecord);
  std::swap(d->scratchRuns, u.textHandles);
}

// Records where the typed or pasted text ends and closes the step, so BeginTyping opens a new one
// next time. A second call changes nothing, since textEnded is then set.
void EndTypingStretch(ChartDocument* d) {
  TextEditRecord* te = ClipEditedRecord(d);
  ChartUndoStep& u = d->undo;
  if (te == nullptr || u.kind != kChartUndoText || u.textEnded != 0) return;
  if (u.textMode != kClipTextModeTyping && u.textMode != kClipTextModePaste) return;
  d->typedStretch[1] = te->selEnd;
  u.textEnded = 1;
}

void PrepareBackspace(ChartDocument* d) {
  TextEditRecord* te = ClipEditedRecord(d);
  const ChartUndoStep& u = d->undo;
  // Only a typed character taken back keeps the typing step whole.
  const bool typing = u.kind == kChartUndoText && u.textMode == kClipTextModeTyping && u.inEffect != 0 &&
                      u.textEnded == 0;
  // With typedStretch[0] at 5, backspaces at 8, 7 and 6 stay in the step. At 5 the next one would
  // remove a character from before the typing, so the step is finished first.
  if (te != nullptr && typing && te->selStart == te->selEnd && te->selStart > d->typedStretch[0]) return;
  FinishUndo(d);
}

void BeginTextPaste(ChartDocument* d) {
  // A text step already open is reused with its record and list, instead of making new ones over
  // them.
  if (d->undo.kind != kChartUndoText) {
    BeginUndoAction(d, kChartUndoText);
    InitDocumentText(d);
  }
  TextEditRecord* te = ClipEditedRecord(d);
  if (te != nullptr) {
    d->undo.textSelectionEnd = te->selEnd;
    SaveTextSelection(d);
  }
  if (TextEditRecord* saved = d->undo.textRecord) DeleteText(d, true, false, saved);
  d->undo.textMode = kClipTextModePaste;
  d->undo.textStarted = 0;
  if (te == nullptr || d->undo.textRecord == nullptr || te->selStart >= te->selEnd) return;
  // The text about to be replaced, with its runs, is what undo puts back.
  std::swap(d->scratchText, d->undo.textRecord);
  std::swap(d->scratchRuns, d->undo.textHandles);
  CopySelectionToScratch(d, te->selStart, te->selEnd, 0);
  std::swap(d->scratchText, d->undo.textRecord);
  std::swap(d->scratchRuns, d->undo.textHandles);
}

void RefreshReferenceRuns(Handle references, ChartDocument* d, TextEditRecord* te) {
  // n is both the place in the list and the number of the run to replace, so a null entry is
  // skipped without shifting the others.
  for (int32_t n = 1; n <= ListCount(references); ++n) {
    Handle reference = ListEntry(references, n);
    if (reference == nullptr) continue;
    Handle text = ReferenceDisplayText(d, reference);
    const int32_t length = text == nullptr ? 0 : std::min<int32_t>(ChartHandleSize(text), kTextLongest);
    ReplaceRunInText(n, text == nullptr ? "" : *text, length, te, references, false);
    if (text != nullptr) DisposeChartHandle(text);
  }
}

void PastePrivateText(ChartDocument* d, bool undo) {
  if (gChart->clipText == nullptr || d->editingText == nullptr) return;
  // The copied references show what this document shows of them.
  if (SlotHandle(SlotIn(d->editingText, kTextReferences)) != nullptr && gChart->clipRuns != nullptr)
    RefreshReferenceRuns(gChart->clipRuns, d, gChart->clipText);
  // Read after the refresh, because replacing runs can change the length.
  const int32_t length = gChart->clipText->teLength;
  WithPrivateTextAsScratch(d, [&] { PasteScratch(d, length, undo); });
  ClipLayoutText(d, d->editingText);
}

// Pictures.

int16_t PastePictureAsObject(ChartDocument* d, Handle picture, bool undo) {
  Rect frame{0, 0, 0, 0};
  // A PICT starts with a two-byte size and an eight-byte frame, hence the ten bytes. A null or
  // shorter picture keeps the empty frame.
  if (picture != nullptr && HandleByteSize(picture) >= 10) std::memcpy(&frame, *picture + 2, sizeof frame);
  const Rect at{0, 0, int16_t(frame.bottom - frame.top), int16_t(frame.right - frame.left)};
  DocRect bounds{};
  PixelRectToDoc100(d, &at, &bounds);
  Handle object = nullptr;
  if (int16_t e = NewPictureObject(d, picture, &bounds, &object)) return e;
  return PlaceObject(d, undo, true, true, kChartNoPosition, kChartNoPosition, &object);
}

int16_t PastePicture(ChartDocument* d, bool undo, Handle picture) {
  // The embedded document is read into a scratch record: only its objects
  // are taken, whatever settings or links a foreign picture carries.
  auto* scratch = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
  if (scratch == nullptr) {
    DisposeChartHandle(picture);
    return -108;
  }
  // Reading starts from this document's mode and settings. The links and the print record that
  // reading leaves behind are released below; the objects outlive the scratch record.
  scratch->displayMode = d->displayMode;
  std::memcpy(scratch->settings, d->settings, sizeof d->settings);
  Handle objects = nullptr, links = nullptr;
  const OSErr e = ReadEmbeddedChartFromBlock(scratch, picture, &objects, &links);
  DisposeLinks(&links);
  DisposeChartHandle(scratch->printRecord);
  std::free(scratch);
  // Embedded objects take precedence, and the picture is then no longer needed. After an error or
  // an empty list, any objects read so far are dropped and the picture itself is placed as one
  // object.
  if (e == 0 && ListCount(objects) > 0) {
    DisposeChartHandle(picture);
    return PlaceObjects(d, undo, true, true, kChartNoPosition, kChartNoPosition, objects);
  }
  DisposeChartObjectList(d, &objects);
  return PastePictureAsObject(d, picture, undo);
}

int16_t NewTextObjectFromScrap(ChartDocument* d, Handle text, Handle styles, Handle* object) {
  *object = nullptr;
  // A null text gives an empty text object, which PasteObjects then fills from the private
  // clipboard. Both text and styles stay the caller's to dispose.
  DocRect paste{};
  GetPasteRect(d, &paste);
  Rect r{};
  DocRectToPixel100(d, &paste, &r);
  // The bottom is pushed far down to give long text room; the object's bounds still come from the
  // paste rectangle.
  r.bottom = kClipTextBottom;
  TextEditRecord* te = NewStyledText(&r, &r);
  if (te == nullptr) return -108;
  if (styles == nullptr) {
    const TextStyle s = DefaultTextStyleOf(d);
    TextEditStyle style{};
    style.font = s.font, style.size = s.size, style.face = uint8_t(s.face);
    RGBFromColourValue(s.colour, &style.color);
    TextEditSetStyle(kTextEditAll, &style, false, te);
  }
  SetTextAlignment(d, false, DefaultJustification(d), te);
  if (text != nullptr && HandleByteSize(text) > 0)
    InsertStyledText(d, false, *text, HandleByteSize(text), styles, te);
  const ObjectRect bounds{paste.top, paste.left, paste.bottom, paste.right};
  return NewTextObject(d, te, bounds, object);
}

// Placing.

int16_t PlaceObject(ChartDocument* d, bool undo, bool draw, bool select, int32_t x, int32_t y, Handle* object) {
  Handle list = nullptr;
  int16_t e = NewChartObjectList(0, &list);
  if (e == 0) e = AppendToChartObjectList(*object, list);
  if (e != 0) {
    // Here the object is still this function's to dispose. Once PlaceObjects has the list, that
    // function disposes it on failure, so below only the caller's handle is cleared.
    DisposeListShell(&list);
    DisposeChartObject(d, object);
    *object = nullptr;
    return e;
  }
  e = PlaceObjects(d, undo, draw, select, x, y, list);
  if (e != 0) *object = nullptr;
  return e;
}

// The list is this function's from the call on. After a success the chart has the objects, and the
// list itself goes to the undo step or to DisposeListShell.
int16_t PlaceObjects(ChartDocument* d, bool undo, bool draw, bool select, int32_t x, int32_t y, Handle list) {
  if (int16_t e = AddObjectsToChart(d, list)) {
    DisposeChartObjectList(d, &list);
    return e;
  }
  (void)RefreshFieldContents(d, 0, list);
  // Contents are refreshed first because a field's text can change an object's size, and the shift
  // below is worked out from the new bounds.
  RecomputeListBounds(d, list);
  const ObjectRect bounds = ClipListBounds(d, list);
  int32_t dx = 0, dy = 0;
  // x alone decides; y is ignored when it is kChartNoPosition. Otherwise x and y count right and
  // down from the page's corner: page.top 100000, bounds.top 40000 and y 10240 give dy = 49760, so
  // the new top is 89760.
  if (x == kChartNoPosition) {
    CentreOnPastePoint(d, bounds, &dx, &dy);
  } else {
    const DocRect page = ClipPageRect(d);
    dx = x + page.left - bounds.left;
    dy = page.top - bounds.top - y;
  }
  MoveObjects(d, dx, dy, list);
  // The old selection is cleared only now, since CentreOnPastePoint reads it.
  ClearSelection(d);
  SelectToolButton(d, 0);
  if (select) {
    SetListSelected(true, list);
    RebuildSelection(d);
  }
  if (draw) ClipDrawList(d, list);
  if (draw && select) DrawListMarks(d, list);
  if (undo) {
    BeginUndoAction(d, kChartUndoNewObjects);
    d->undo.savedList = list;
  } else {
    DisposeListShell(&list);
  }
  d->needsRedraw = 1;
  return 0;
}

// Gives the centre of the selection or, without one, the last click, provided it lies inside
// areaRect; otherwise the middle of that area. The left and top edges count as inside, the right
// and bottom ones do not.
void GetPastePoint(ChartDocument* d, DocPoint* out) {
  DocPoint p{d->lastMouseDownY, d->lastMouseDownX};
  if (d->selection != nullptr) GetObjectCentre(d->selection, &p.y, &p.x);
  const Rect& area = d->areaRect;
  if (p.x != kChartNoClick) {
    Point pixel{};
    DocPointToPixel(d, &p, &pixel);
    if (pixel.h >= area.left && pixel.h < area.right && pixel.v >= area.top && pixel.v < area.bottom) {
      *out = p;
      return;
    }
  }
  const Point centre{int16_t((area.top + area.bottom) / 2), int16_t((area.left + area.right) / 2)};
  PixelPointToDoc(d, PackPoint(centre), out);
}

void GetPasteRect(ChartDocument* d, DocRect* out) {
  if (d->selection != nullptr) {
    const ObjectRect s = GetStoredBounds(d->selection);
    *out = DocRect{s.top, s.left, s.bottom, s.right};
    return;
  }
  // Without a selection the paste point is the top left corner of a 216-pixel square; its bottom
  // is p.y minus the side, as y grows upwards.
  DocPoint p{};
  GetPastePoint(d, &p);
  *out = DocRect{p.y, p.x, p.y - kClipPasteSquare, p.x + kClipPasteSquare};
}

// On a repeat the last offset is tried again, then ten pixels right and down, then no offset at
// all. A newly chosen offset is remembered for the next repeat. One beep covers both failed
// attempts.
void NudgeDuplicate(ChartDocument* d, bool repeat, Handle group) {
  const DocRect page = ClipPageRect(d);
  Handle members = ClipMembers(group);
  bool beeped = false, found = false, store = true;
  int32_t dx = 0, dy = 0;
  auto fits = [&](int32_t x, int32_t y) {
    if (AllObjectsTouchOffset(d, x, y, members, &page)) return true;
    if (!beeped) SysBeep(kClipBeepTicks);
    beeped = true;
    return false;
  };
  if (repeat) {
    dx = d->duplicateDx, dy = d->duplicateDy;
    // A remembered zero offset is accepted untested, so after a duplicate that found no room
    // further repeats stay in place without beeping.
    if (dx == 0 && dy == 0) found = true, store = false;
    else if (fits(dx, dy)) found = true, store = false;
  }
  if (!found) {
    dx = kClipDuplicateStep, dy = -kClipDuplicateStep;
    if (!fits(dx, dy)) dx = dy = 0;
  }
  if (store) {
    d->duplicateDx = dx;
    d->duplicateDy = dy;
  }
  MoveObject(d, d->duplicateDx, d->duplicateDy, group);
}

bool AllObjectsTouch(ChartDocument* d, const DocRect* rect, Handle list) {
  return AllObjectsTouchOffset(d, 0, 0, list, rect);
}

// True for an empty list. Groups in the list come back here through ClipTouches with the same
// offset.
bool AllObjectsTouchOffset(ChartDocument* d, int32_t dx, int32_t dy, Handle list, const DocRect* rect) {
  for (int16_t n = ListCount(list); n >= 1; --n)
    if (!ClipTouches(d, ListEntry(list, n), dx, dy, rect)) return false;
  return true;
}

bool ObjectOnPage(ChartDocument* d, Handle object) {
  const DocRect page = ClipPageRect(d);
  return ClipTouches(d, object, 0, 0, &page);
}

bool ListOnPage(ChartDocument* d, Handle list) {
  const DocRect page = ClipPageRect(d);
  return AllObjectsTouch(d, &page, list);
}

int16_t TrimmedPictureCopy(ChartDocument*, Handle picture, Handle* copy) {
  *copy = nullptr;
  if (picture == nullptr || HandleByteSize(picture) < kClipTrimmedFrom) return kChartNoPicture;
  // CloneChartHandle replaces h by the copy, so only the copy is shortened and picture stays as it
  // was. On success the caller owns the copy.
  Handle h = picture;
  if (int16_t e = CloneChartHandle(&h)) return e;
  if (int16_t e = ResizeChartHandle(h, HandleByteSize(picture) - kChartTrailerBytes)) {
    DisposeChartHandle(h);
    return e;
  }
  *copy = h;
  return 0;
}

// Edit commands.

int16_t CopyObjects(ChartDocument* d) {
  FinishUndo(d);
  Handle selection = GetSelectionList(d);
  if (ListCount(selection) == 0) return 0;
  ClearClipboard();
  ClearPrivateClipboard(d);
  Handle copy = nullptr;
  // The clipboard gets its own objects, so later changes in the chart do not reach it. Both
  // clipboards are already cleared, so a failure here leaves them empty.
  if (int16_t e = DuplicateChartObjectList(d, selection, &copy)) return e;
  // With Option held the picture goes out without the embedded chart; clipObjects still holds the
  // objects for a paste that finds the private clipboard current.
  return PutObjectsOnClipboard(d, copy, !ClipOptionDown());
}

int16_t CutObjects(ChartDocument* d) { return CutObjectsEmbedding(d, !ClipOptionDown()); }

int16_t CutObjectsEmbedding(ChartDocument* d, bool embed) {
  FinishUndo(d);
  Handle selection = GetSelectionList(d);
  if (ListCount(selection) == 0) return 0;
  Handle cell = nullptr;
  // A separate list of the same objects for DeleteObjects, independent of the selection's own
  // list. The clipboard receives duplicates of them instead.
  if (int16_t e = CopyObjectListHandle(d, selection, &cell)) return e;
  ClearClipboard();
  ClearPrivateClipboard(d);
  Handle copy = nullptr;
  const int16_t e = DuplicateChartObjectList(d, cell, &copy);
  if (e != 0) {
    // Only the list is released; the objects are still in the chart.
    DisposeListShell(&cell);
    d->lastActionKind = kChartCommandCut;
    return e;
  }
  MarkChartModified(d);
  const int16_t put = PutObjectsOnClipboard(d, copy, embed);
  DeleteObjects(d, kChartUndoCut, cell);
  if (d->undo.kind == kChartUndoCut) d->undo.numbers[0] = embed ? 1 : 0;
  d->lastActionKind = kChartCommandCut;
  return put;
}

int16_t PasteObjects(ChartDocument* d) {
  FinishUndo(d);
  // Stale private content has to go before the tests below, because private text, then private
  // objects, win over the system clipboard.
  SyncPrivateClipboard(d);
  BeginBusyCursor(d);
  int16_t e = 0;
  if (gChart->clipText != nullptr) {
    Handle object = nullptr;
    e = NewTextObjectFromScrap(d, nullptr, nullptr, &object);
    if (e == 0) {
      // PastePrivateText works on editingText, so the new object stands in for the edited one
      // during the call. No undo is asked for there, as PlaceObject records the whole object.
      const Handle edited = d->editingText;
      d->editingText = object;
      PastePrivateText(d, false);
      d->editingText = edited;
      e = PlaceObject(d, true, true, true, kChartNoPosition, kChartNoPosition, &object);
    }
  } else if (gChart->clipObjects != nullptr) {
    Handle copy = nullptr;
    // A duplicate is placed, so the clipboard keeps its objects for the next paste.
    e = DuplicateChartObjectList(d, gChart->clipObjects, &copy);
    if (e == 0) e = PlaceObjects(d, true, true, true, kChartNoPosition, kChartNoPosition, copy);
  } else {
    int32_t offset = 0;
    // Text wins over a picture when the clipboard has both; even a length of 0 counts as text
    // here.
    if (ReadClipboard(nullptr, kClipTypeText, &offset) >= 0) {
      Handle object = nullptr;
      e = ClipReadTextObject(d, &object);
      if (e == 0) e = PlaceObject(d, true, true, true, kChartNoPosition, kChartNoPosition, &object);
    } else {
      Handle picture = nullptr;
      e = ReadScrap(kClipTypePicture, &picture);
      if (e == 0) e = PastePicture(d, true, picture);
    }
  }
  if (e == 0) {
    MarkChartModified(d);
    d->lastActionKind = kChartCommandPasted;
  }
  ArrowCursor(d);
  return e;
}

namespace {

// The duplicate of the selection group, added, selected, offset and drawn.
int16_t ClipDuplicateSelection(ChartDocument* d) {
  Handle duplicate = nullptr;
  if (int16_t e = DuplicateChartObject(d, d->selection, &duplicate)) return e;
  // This is the list inside the duplicate group, not a separate one, so the undo step below gets a
  // copy of it.
  Handle members = ClipMembers(duplicate);
  if (int16_t e = AddObjectsToChart(d, members)) {
    // The members may be in neither list: the whole copy goes.
    DisposeChartObject(d, &duplicate);
    return e;
  }
  MarkChartModified(d);
  // Read before SetSelectionGroup, which resets the flag.
  const bool repeat = d->duplicated != 0;
  ClearSelection(d);
  SetListSelected(true, members);
  SetSelectionGroup(d, duplicate);
  NudgeDuplicate(d, repeat, duplicate);
  d->duplicated = 1;
  ClipDrawList(d, members);
  DrawListMarks(d, members);
  Handle copy = nullptr;
  if (CopyObjectListHandle(d, members, &copy) == 0 && copy != nullptr) {
    BeginUndoAction(d, kChartUndoNewObjects);
    d->undo.savedList = copy;
  }
  d->lastActionKind = kChartCommandPasted;
  return 0;
}

}  // namespace

int16_t DuplicateObjects(ChartDocument* d) {
  if (d->selection == nullptr) return 0;
  FinishUndo(d);
  BeginBusyCursor(d);
  const int16_t e = ClipDuplicateSelection(d);
  ArrowCursor(d);
  return e;
}

int16_t CopyText(ChartDocument* d) {
  FinishUndo(d);
  TextEditRecord* te = ClipEditedRecord(d);
  if (te == nullptr || te->selStart >= te->selEnd) return 0;
  BeginTextEdit(d, kClipTextModeCopy);
  CopyEditedText(d);
  const OSErr e = TextEditCopy(te);
  // Taken after TextEditCopy, so that the next paste does not treat this copy as a foreign change.
  gChart->scrapCount = ClipboardChangeCount();
  return e;
}

int16_t CutText(ChartDocument* d) {
  FinishUndo(d);
  TextEditRecord* te = ClipEditedRecord(d);
  if (te == nullptr || te->selStart >= te->selEnd) return 0;
  MarkChartModified(d);
  BeginTextEdit(d, kClipTextModeCut);
  // The private copy is made while the selected characters and their runs are still in the text.
  CopyEditedText(d);
  // Cutting puts the selection on the scrap and takes it out of the text,
  // runs and all.
  CutSelection(d, d->editingText);
  ClipLayoutText(d, d->editingText);
  gChart->scrapCount = ClipboardChangeCount();
  return 0;
}

int16_t PasteText(ChartDocument* d) {
  FinishUndo(d);
  SyncPrivateClipboard(d);
  if (d->editingText == nullptr) return 0;
  if (gChart->clipText != nullptr) {
    MarkChartModified(d);
    BeginTextPaste(d);
    PastePrivateText(d, true);
    return 0;
  }
  int32_t offset = 0;
  const int32_t size = ReadClipboard(nullptr, kClipTypeText, &offset);
  // An empty text returns 0 and a negative length is passed on as the error code. Either way the
  // document is not marked modified and no undo step is opened.
  if (size < 1) return int16_t(size);
  MarkChartModified(d);
  BeginTextPaste(d);
  PasteText(d, d->editingText);
  ClipLayoutText(d, d->editingText);
  return 0;
}

