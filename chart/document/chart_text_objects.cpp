/*
 * Keeps text objects and the references inside them in step. A reference is a run: a stretch of
 * characters whose start and length are recorded in a list on the object. An edit first passes
 * CheckAndPrepareEdit, which tests the length limit, widens the selection to whole runs, drops the
 * runs about to go and shifts the later ones; only then does the text itself change. The scratch
 * text with its own run list carries styled pieces between places. The rest sizes and draws the
 * objects, and RefreshFieldContents rewrites the runs with current values.
 */
#include "chart/document/chart_text_objects.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_text_references.h"
#include "chart/document/chart_view.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_layouts.h"
#include "platform/mem/handles.h"
#include "platform/qd/drawing_procs.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "platform/ui/clipboard_store.h"

using namespace chart_layout;

namespace {

// Byte offset of the frame's line style inside the object's record.
constexpr int32_t kTextFrame = 60;
constexpr int16_t kTextBeep = 2;
constexpr int16_t kBackspaceKey = 8;

// Run starts count from 1, text edit offsets from 0: a run with start 6 and length 4 covers the
// offsets 5 to 9.
int32_t RunStart(Handle run) { return S16(Bytes(run), kRunStart); }
int32_t RunLength(Handle run) { return S16(Bytes(run), kRunLength); }

Handle RunsOf(Handle object) { return SlotHandle(SlotIn(object, kTextReferences)); }

// The runs' list freed and the slot cleared once it holds none.
void DropEmptyRuns(Handle object) {
  Handle runs = RunsOf(object);
  if (runs != nullptr && ListCount(runs) == 0) {
    Handle gone = TakeSlotHandle(SlotIn(object, kTextReferences));
    DisposeHandleList(&gone);
  }
}

// Gives a length byte followed by the characters, so the buffer needs 256 bytes. The length is cut
// to what the handle holds and then to 255: asking for 10 characters at 16 in a handle of 20 bytes
// gives 4.
void GetRunText(Handle run, int32_t at, int32_t length, uint8_t* text) {
  text[0] = 0;
  if (run == nullptr || length < 1) return;
  const int32_t size = ChartHandleSize(run);
  if (at + length > size) length = size - at;
  if (length > 255) length = 255;
  if (length < 1) return;
  text[0] = uint8_t(length);
  std::memcpy(text + 1, Bytes(run) + at, size_t(length));
}

// Resizes the run to hold a name of `name` and a format of `format`
// characters, moving the format behind the name.
int16_t SetRunTexts(Handle run, int32_t nameLength, const uint8_t* name, int32_t formatLength,
                    const uint8_t* format) {
  // Neither text may point into the run, since resizing can move its block and the first move can
  // overwrite the old name; the callers pass copies. A failed resize returns before anything is
  // written.
  if (nameLength < 0) nameLength = 0;
  if (formatLength < 0) formatLength = 0;
  const int32_t size = kRunTexts + nameLength + formatLength;
  if (size != ChartHandleSize(run))
    if (int16_t e = ResizeChartHandle(run, size)) return e;
  // The address is taken only now, after the block may have moved.
  uint8_t* p = Bytes(run);
  std::memmove(p + kRunTexts + nameLength, format, size_t(formatLength));
  std::memmove(p + kRunTexts, name, size_t(nameLength));
  Put16(p, kRunNameLength, nameLength);
  Put16(p, kRunFormatLength, formatLength);
  return 0;
}

void KeepSelectionOnRuns(ChartDocument* d, Handle object) {
  TextEditRecord* te = ObjectTextEdit(object);
  Handle runs = RunsOf(object);
  if (te == nullptr || runs == nullptr) return;
  int32_t start, end;
  // A caret or selection edge that landed inside a reference is pushed out to its borders, so the
  // reference can only be selected as a whole.
  ExpandToRuns(runs, te->selStart, te->selEnd, &start, &end);
  if (start != te->selStart || end != te->selEnd) {
    TextCallScope scope(te, false, false);
    TextEditSelect(start, end, te);
  }
}

// The port's rectangle routine while a text draws over the page: erasing
// does nothing, every other verb goes to the routine it replaced.
void (*gRectUnderText)(int16_t, const Rect*) = nullptr;
void RectWithoutErase(int16_t verb, const Rect* r) {
  if (verb != kEraseVerb && gRectUnderText != nullptr) gRectUnderText(verb, r);
}

}  // namespace

void DrawTextObjectText(TextEditRecord* te, const Rect* area) {
  GrafPtr port = CurrentPort();
  if (te == nullptr || port == nullptr) return;
  // The port gets a changed copy of its drawing routines, or of the standard ones when it has
  // none, so the page under the text is not erased. The copy lives on the stack, so the port must
  // have its old pointer back before this function returns.
  DrawingProcs procs;
  if (port->procs != nullptr) procs = *port->procs;
  else FillStandardProcs(&procs);
  DrawingProcs* const saved = port->procs;
  auto* const outer = gRectUnderText;
  gRectUnderText = procs.rect;
  procs.rect = RectWithoutErase;
  port->procs = &procs;
  GrafPtr was = te->inPort;
  te->inPort = port;
  TextEditUpdate(area, te);
  te->inPort = was;
  port->procs = saved;
  gRectUnderText = outer;
}

void DrawTextThroughPicture(TextEditRecord* te, const Rect* rect) {
  GrafPtr port = CurrentPort();
  if (te == nullptr || port == nullptr) return;
  // A recording under way is set aside, so the text goes into a picture of its own.
  PicHandle outer = ParkPictureRecording(port);
  PicHandle picture = OpenPictureRecording(rect);
  if (picture != nullptr) {
    RgnHandle clip = SaveClip();
    ClipToRect(rect);
    DrawTextObjectText(te, rect);
    RestoreClip(clip);
    ClosePictureRecording();
  }
  // The outer recording resumes before the small picture is drawn, so that the drawing is recorded
  // there. It resumes even when the small picture could not be opened.
  if (outer != nullptr) ResumePictureRecording(port, outer);
  if (picture != nullptr) {
    (void)DrawPictureInRect(picture, rect);
    FreeHandle(picture);
  }
}

void GetRunName(Handle run, uint8_t* text) {
  GetRunText(run, kRunTexts, run == nullptr ? 0 : S16(Bytes(run), kRunNameLength), text);
}

void GetRunFormat(Handle run, uint8_t* text) {
  if (run == nullptr) {
    text[0] = 0;
    return;
  }
  // The format lies directly behind the name, so the name's length gives its place; a negative
  // length counts as 0.
  const int32_t name = S16(Bytes(run), kRunNameLength);
  GetRunText(run, kRunTexts + (name > 0 ? name : 0), S16(Bytes(run), kRunFormatLength), text);
}

int16_t SetRunName(int32_t length, const uint8_t* text, Handle run) {
  uint8_t format[256];
  // SetRunTexts writes both texts anew, so the one that stays is copied out first.
  GetRunFormat(run, format);
  return SetRunTexts(run, length, text, format[0], format + 1);
}

int16_t SetRunFormat(int32_t length, const uint8_t* text, Handle run) {
  uint8_t name[256];
  GetRunName(run, name);
  return SetRunTexts(run, name[0], name + 1, length, text);
}

int16_t NewFieldRun(int16_t field, const uint8_t* name, Handle* run) {
  *run = NewChartHandle(kRunTexts);
  if (*run == nullptr) return ChartMemoryError();
  // Start and length are not set here; InsertFieldRun fills them in when the run gets its place.
  // The new handle ends at kRunTexts, so its old format reads as empty and only the name is added.
  Put16(Bytes(*run), kRunField, field);
  if (int16_t e = SetRunName(name[0], name + 1, *run)) {
    DisposeChartHandle(*run);
    *run = nullptr;
    return e;
  }
  return 0;
}

void ShiftRunsFrom(int32_t position, int32_t delta, Handle runs) {
  if (delta == 0) return;
  for (int32_t n = 1; n <= ListCount(runs); ++n) {
    Handle run = ListEntry(runs, n);
    // With a 0-based position, a run starting exactly there moves too: for 3 characters put in at
    // offset 5, start 6 becomes 9 and start 5 stays. Given a run's own start, the call leaves that
    // run alone and moves the later ones.
    if (run != nullptr && RunStart(run) > position) Put16(Bytes(run), kRunStart, RunStart(run) + delta);
  }
}

void ExpandToRuns(Handle runs, int32_t selectionStart, int32_t selectionEnd, int32_t* start, int32_t* end) {
  *start = selectionStart;
  *end = selectionEnd;
  for (int32_t n = 1; n <= ListCount(runs); ++n) {
    Handle run = ListEntry(runs, n);
    if (run == nullptr) continue;
    // Here last is the 0-based offset just behind the run. For start 6 and length 4, a caret at 7
    // grows to 5 to 9, while one at 5 or 9 touches only a border and stays.
    const int32_t s = RunStart(run), last = s + RunLength(run) - 1;
    if (s <= selectionStart && selectionStart < last) *start = s - 1;
    if (s <= selectionEnd && selectionEnd < last) *end = last;
  }
}

void RunsInRange(int32_t start, int32_t end, int32_t* first, int32_t* last, Handle runs) {
  *first = 0;
  *last = 0;
  // An empty range touches no run, so typing at a caret removes none.
  if (start >= end) return;
  for (int32_t n = 1; n <= ListCount(runs); ++n) {
    Handle run = ListEntry(runs, n);
    if (run == nullptr) continue;
    const int32_t s = RunStart(run);
    // Only a real overlap counts. For a run over the offsets 5 to 9, the range 2 to 6 meets it,
    // while 2 to 5 and 9 to 12 do not. The answers are 1-based list places, with 0 for none.
    if (start < s + RunLength(run) - 1 && end >= s) {
      if (*first == 0) *first = n;
      *last = n;
    }
  }
}

void DeleteRuns(ChartDocument* document, int32_t first, int32_t last, Handle runs) {
  const int32_t count = ListCount(runs);
  if (first < 1) first = 1;
  if (last > count) last = count;
  if (first > last) return;
  uint8_t* p = Bytes(runs);
  // The run handles are freed before their slots are overwritten. The list is a 2-byte count
  // followed by 4-byte slots: deleting 2 to 3 of 5 moves 8 bytes from offset 14 down to 6 and
  // leaves 3 entries.
  for (int32_t n = first; n <= last; ++n) FreeSlotHandle(p + 2 + 4 * (n - 1));
  const int32_t gone = last - first + 1;
  std::memmove(p + 2 + 4 * (first - 1), p + 2 + 4 * last, size_t(4 * (count - last)));
  (void)ResizeHandleList(runs, count - gone);
  if (document != nullptr) document->modified = 1;
}

// Gives the place in front of the first run that starts later, or one past the end. Inserting
// there keeps the list ordered by start, and a run with an equal start stays in front.
int32_t RunIndexFor(int32_t position, Handle runs) {
  const int32_t count = ListCount(runs);
  for (int32_t n = 1; n <= count; ++n) {
    Handle run = ListEntry(runs, n);
    if (run != nullptr && RunStart(run) > position) return n;
  }
  return count + 1;
}

int16_t InsertRun(Handle runs, int32_t place, Handle run) {
  const int32_t count = ListCount(runs);
  if (place < 1) place = 1;
  if (place > count + 1) place = count + 1;
  // On failure the list is unchanged and the run still belongs to the caller; on success the list
  // holds it.
  if (int16_t e = ResizeHandleList(runs, count + 1)) return e;
  uint8_t* p = Bytes(runs);
  // The slots from the place on move up by one: with 3 runs and place 2, 8 bytes go from offset 6
  // to 10.
  std::memmove(p + 2 + 4 * place, p + 2 + 4 * (place - 1), size_t(4 * (count + 1 - place)));
  // After the move this slot still shows the handle of the run that went up, so it is cleared
  // before the new one is stored.
  Put32(p, 2 + 4 * (place - 1), 0);
  SetSlotHandle(p + 2 + 4 * (place - 1), run);
  return 0;
}

void ReplaceRunText(ChartDocument* document, int32_t run, const void* characters, int32_t length, Handle object) {
  ReplaceRunInText(run, characters, length, ObjectTextEdit(object), RunsOf(object),
                   document->editingText == object);
}

void ReplaceRunInText(int32_t run, const void* characters, int32_t length, TextEditRecord* te, Handle runs,
                      bool edited) {
  Handle r = ListEntry(runs, run);
  if (te == nullptr || r == nullptr) return;
  const int32_t s = RunStart(r), old = RunLength(r);
  if (length < 0) length = 0;
  // The limit is tested before anything changes, so a refused replacement leaves both run and text
  // as they were. Callers can tell by the run's length.
  if (te->teLength - old + length > kTextLongest) {
    SysBeep(kTextBeep);
    return;
  }
  Put16(Bytes(r), kRunLength, length);
  // The position is the run's own 1-based start, so only later runs move: a run growing from 4 to
  // 7 characters pushes them on by 3.
  ShiftRunsFrom(s, length - old, runs);
  TextCallScope scope(te, false, !edited);
  const int16_t selStart = te->selStart, selEnd = te->selEnd;
  // The old characters are selected by 0-based offsets, which is why the start is lowered by 1.
  TextEditSelect(s - 1, s - 1 + old, te);
  TextEditDelete(te);
  if (length >= 1) TextEditInsert(characters, length, te);
  // A text not being edited gets its former selection offsets back; the edited one keeps the caret
  // where the insertion left it.
  if (!edited) TextEditSelect(selStart, selEnd, te);
}

// Adjusts the runs for a replacement that has not happened yet, and needs the selection as it
// stands before the edit. The caller must then replace exactly the selection left here with the
// given number of characters.
void ReplaceSelectionRuns(ChartDocument* document, Handle object, int32_t inserted) {
  TextEditRecord* te = ObjectTextEdit(object);
  Handle runs = RunsOf(object);
  if (te == nullptr || runs == nullptr) return;
  int32_t start, end;
  ExpandToRuns(runs, te->selStart, te->selEnd, &start, &end);
  if (start != te->selStart || end != te->selEnd) {
    TextCallScope scope(te, false, document->editingText != object);
    TextEditSelect(start, end, te);
  }
  int32_t first, last;
  RunsInRange(start, end, &first, &last, runs);
  if (first > 0) DeleteRuns(document, first, last, runs);
  // The runs inside the selection are gone by now, so only those behind it shift. Typing one
  // character over the offsets 5 to 9 moves them by 1 - 4 = -3.
  ShiftRunsFrom(start, inserted - (end - start), runs);
}

// True means the runs already describe the edited text, so the caller has to carry the edit out.
// The selection may have grown to whole references, so offsets must be read from the record after
// this call.
bool CheckAndPrepareEdit(ChartDocument* document, Handle object, int32_t added) {
  TextEditRecord* te = ObjectTextEdit(object);
  if (te == nullptr) return false;
  // The selected characters will go, so they do not count: 100 characters with 10 selected and 25
  // added make 115.
  const int32_t length = int32_t(te->teLength) - (te->selEnd - te->selStart) + added;
  if (length > kTextLongest) {
    SysBeep(kTextBeep);
    return false;
  }
  if (RunsOf(object) != nullptr) {
    ReplaceSelectionRuns(document, object, added);
    DropEmptyRuns(object);
  }
  return true;
}

void TypeKey(ChartDocument* document, int16_t character, Handle object) {
  TextEditRecord* te = ObjectTextEdit(object);
  if (te == nullptr) return;
  // The arrows (28 to 31) move the caret and change nothing: no run may go
  // for them, nor may they be refused at the limit.
  const bool arrow = character >= 28 && character <= 31;
  if (!arrow && !CheckAndPrepareEdit(document, object, 1)) return;
  {
    TextCallScope scope(te, false, document->editingText != object);
    TextEditKey(character, te);
  }
  // An arrow key can leave the caret inside a reference, so the selection is checked after the key
  // as well.
  KeepSelectionOnRuns(document, object);
}

void Backspace(ChartDocument* document, Handle object) {
  TextEditRecord* te = ObjectTextEdit(object);
  if (te == nullptr) return;
  // The character before the caret is selected first, so that a reference ending there is found.
  // With a run over 5 to 9 and the caret at 9, the selection becomes 8 to 9 and is then widened to
  // 5 to 9, and the whole reference goes.
  if (te->selStart == te->selEnd && te->selStart > 0) {
    TextCallScope scope(te, false, document->editingText != object);
    TextEditSelect(te->selStart - 1, te->selEnd, te);
  }
  if (!CheckAndPrepareEdit(document, object, 0)) return;
  {
    TextCallScope scope(te, false, document->editingText != object);
    TextEditKey(kBackspaceKey, te);
  }
  KeepSelectionOnRuns(document, object);
}

void DeleteSelection(ChartDocument* document, Handle object) {
  if (!CheckAndPrepareEdit(document, object, 0)) return;
  // The record is not null here, since the check above fails without one.
  TextEditRecord* te = ObjectTextEdit(object);
  {
    TextCallScope scope(te, false, document->editingText != object);
    TextEditDelete(te);
  }
  KeepSelectionOnRuns(document, object);
}

void CutSelection(ChartDocument* document, Handle object) {
  if (!CheckAndPrepareEdit(document, object, 0)) return;
  // The selection was widened by the check, so a reference goes to the clipboard with all its
  // characters.
  TextEditRecord* te = ObjectTextEdit(object);
  {
    TextCallScope scope(te, false, document->editingText != object);
    (void)TextEditCut(te);
  }
  KeepSelectionOnRuns(document, object);
}

void PasteText(ChartDocument* document, Handle object) {
  // The clipboard's text counts against the limit before it goes in.
  Handle text = AllocHandle(0);
  if (text == nullptr) return;
  int32_t offset = 0;
  const int32_t length = ReadClipboard(text, FourCC("TEXT"), &offset);
  FreeHandle(text);
  // A negative length means that no text could be read, and nothing is changed.
  if (length < 0 || !CheckAndPrepareEdit(document, object, length)) return;
  TextEditRecord* te = ObjectTextEdit(object);
  {
    TextCallScope scope(te, false, document->editingText != object);
    (void)TextEditStylePaste(te);
  }
  KeepSelectionOnRuns(document, object);
}

// Takes the run in every case: the object's list holds it on success, and it is disposed of on
// failure.
void InsertFieldRun(ChartDocument* document, Handle run, int32_t length, const void* characters, Handle object) {
  TextEditRecord* te = ObjectTextEdit(object);
  if (te == nullptr || !CheckAndPrepareEdit(document, object, length)) {
    DisposeChartHandle(run);
    return;
  }
  // The list may be missing because the object never had a reference, or because the check just
  // dropped the last one with the selection.
  if (RunsOf(object) == nullptr) {
    Handle runs = nullptr;
    if (NewHandleList(0, &runs) != 0) {
      DisposeChartHandle(run);
      return;
    }
    SetSlotHandle(SlotIn(object, kTextReferences), runs);
  }
  Handle runs = RunsOf(object);
  // The start is read after the check, which may have widened the selection, and is turned to
  // 1-based. Runs behind the selection have already moved by then, so RunIndexFor compares final
  // positions.
  Put16(Bytes(run), kRunStart, te->selStart + 1);
  Put16(Bytes(run), kRunLength, length);
  if (InsertRun(runs, RunIndexFor(te->selStart + 1, runs), run) != 0) {
    DisposeChartHandle(run);
    DropEmptyRuns(object);
    return;
  }
  TextCallScope scope(te, false, document->editingText != object);
  // The insertion does not replace the selection, so that is deleted first.
  TextEditDelete(te);
  TextEditInsert(characters, length, te);
  document->modified = 1;
}

void ClickInText(ChartDocument* document, Point point, bool extend, Handle object) {
  TextEditRecord* te = ObjectTextEdit(object);
  if (te == nullptr) return;
  {
    TextCallScope scope(te, false, false);
    TextEditClick(point, extend, te);
  }
  // A click inside a reference ends up selecting all of it.
  KeepSelectionOnRuns(document, object);
}

namespace {

// Duplicates of the runs inside [start, end) (0-based) of `from`, moved by
// `shift`, into `into` (made when null) in order.
int16_t CopyRunsInto(Handle from, int32_t start, int32_t end, int32_t shift, Handle* into) {
  for (int32_t n = 1; n <= ListCount(from); ++n) {
    Handle run = ListEntry(from, n);
    if (run == nullptr) continue;
    // The run is turned to 0-based offsets, and one that only partly lies in the range is skipped.
    const int32_t s = RunStart(run) - 1, e = s + RunLength(run);
    if (s < start || e > end) continue;
    if (*into == nullptr)
      if (int16_t err = NewHandleList(0, into)) return err;
    // CloneChartHandle replaces the handle it is given with a duplicate, so it works on a local
    // variable and the source list keeps its own run.
    Handle copy = run;
    if (int16_t err = CloneChartHandle(&copy)) return err;
    // Shifted from the source's offsets to the target's: start 16 with a shift of -10 becomes 6.
    Put16(Bytes(copy), kRunStart, RunStart(run) + shift);
    if (int16_t err = InsertRun(*into, RunIndexFor(RunStart(copy), *into), copy)) {
      DisposeChartHandle(copy);
      return err;
    }
  }
  return 0;
}

}  // namespace

TextEditRecord* ScratchText(ChartDocument* document) {
  // Made on first use and kept by the document. After a failure the slot stays null and the next
  // call tries again.
  if (document->scratchText == nullptr) {
    const Rect off{kHiddenTextCorner, kHiddenTextCorner, int16_t(kHiddenTextCorner + 100),
                   int16_t(kHiddenTextCorner + 1000)};
    document->scratchText = NewStyledText(&off, &off);
  }
  return document->scratchText;
}

void SaveTextSelection(ChartDocument* document) {
  TextEditRecord* te = document->editingText != nullptr ? ObjectTextEdit(document->editingText) : nullptr;
  if (te == nullptr) return;
  document->typingSelection[0] = document->typedStretch[0] = te->selStart;
  document->typingSelection[1] = document->typedStretch[1] = te->selEnd;
}

void ClearScratchText(ChartDocument* document) {
  // Text and runs are emptied together, since the runs would otherwise describe characters that
  // are gone.
  if (TextEditRecord* scratch = ScratchText(document)) DeleteText(document, true, false, scratch);
  DisposeHandleList(&document->scratchRuns);
}

void LoadScratchFromClipboard(ChartDocument* document) {
  TextEditRecord* scratch = ScratchText(document);
  if (scratch == nullptr) return;
  TextCallScope scope(scratch, false, true);
  // With everything selected, the paste replaces the former contents instead of adding to them.
  TextEditSelect(0, scratch->teLength, scratch);
  (void)TextEditStylePaste(scratch);
}

void CopyScratchToClipboard(ChartDocument* document) {
  TextEditRecord* scratch = ScratchText(document);
  if (scratch == nullptr) return;
  ClearClipboard();
  TextCallScope scope(scratch, false, true);
  // Cutting rather than copying fills the clipboard and empties the scratch text in one step.
  TextEditSelect(0, scratch->teLength, scratch);
  (void)TextEditCut(scratch);
}

void CopySelectionToScratch(ChartDocument* document, int32_t start, int32_t end, int32_t position) {
  Handle object = document->editingText;
  TextEditRecord* te = object != nullptr ? ObjectTextEdit(object) : nullptr;
  TextEditRecord* scratch = ScratchText(document);
  if (te == nullptr || scratch == nullptr || start >= end) return;
  if (start < 0) start = 0;
  if (end > te->teLength) end = te->teLength;
  Handle runs = RunsOf(object);
  // The range is widened to whole references, since CopyRunsInto leaves out those that are only
  // partly inside.
  ExpandToRuns(runs, start, end, &start, &end);
  if (start >= end) return;
  if (position < 0) position = 0;
  if (position > scratch->teLength) position = scratch->teLength;
  // The range has to be selected for the style scrap to cover it, so the old selection is noted
  // here and put back at the end. The scope below closes without restoring it, which lets
  // TextStyleScrap see the range.
  const int16_t selStart = te->selStart, selEnd = te->selEnd;
  {
    TextCallScope scope(te, false, true);
    TextEditSelect(start, end, te);
  }
  Handle styles = TextStyleScrap(document, false, te);
  Handle characters = TextEditTextHandle(te);
  {
    TextCallScope scope(scratch, false, true);
    TextEditSelect(position, position, scratch);
  }
  InsertStyledText(document, false, *characters + start, end - start, styles, scratch);
  DisposeChartHandle(styles);
  // The scratch's own runs after the place move on; the copied ones come in.
  ShiftRunsFrom(position, end - start, document->scratchRuns);
  (void)CopyRunsInto(runs, start, end, position - start, &document->scratchRuns);
  TextCallScope scope(te, false, true);
  TextEditSelect(selStart, selEnd, te);
}

void PasteScratch(ChartDocument* document, int32_t length, bool active) {
  Handle object = document->editingText;
  TextEditRecord* te = object != nullptr ? ObjectTextEdit(object) : nullptr;
  TextEditRecord* scratch = ScratchText(document);
  if (length < 1 || te == nullptr || scratch == nullptr) return;
  // Only the first characters of the scratch text are pasted, at most all that it holds.
  if (length > scratch->teLength) length = scratch->teLength;
  if (!CheckAndPrepareEdit(document, object, length)) return;
  Handle styles = nullptr;
  {
    TextCallScope scope(scratch, false, true);
    // The selection is borrowed to get the styles of the pasted part and put back at once.
    const int16_t a = scratch->selStart, b = scratch->selEnd;
    TextEditSelect(0, length, scratch);
    styles = TextStyleScrap(document, false, scratch);
    TextEditSelect(a, b, scratch);
  }
  // Read after the check, which may have moved the start back to the beginning of a reference.
  const int32_t at = te->selStart;
  Handle characters = TextEditTextHandle(scratch);
  const bool shown = active && document->editingText == object;
  {
    TextCallScope scope(te, false, !shown);
    TextEditDelete(te);
  }
  InsertStyledText(document, shown, *characters, length, styles, te);
  DisposeChartHandle(styles);
  // Fetched again, as the check may have dropped the old list. Without one, CopyRunsInto makes a
  // list only if a run lies in the pasted part; it is then attached to the object, or disposed of
  // if copying failed. A run with start 3 pasted at offset 10 gets start 13.
  Handle runs = RunsOf(object);
  const bool made = runs == nullptr;
  if (CopyRunsInto(document->scratchRuns, 0, length, at, &runs) == 0 && made && runs != nullptr)
    SetSlotHandle(SlotIn(object, kTextReferences), runs);
  else if (made)
    DisposeHandleList(&runs);
  DropEmptyRuns(object);
}

TextEditRecord* NewTextRecordForBounds(ChartDocument* document, const ObjectRect& bounds) {
  Point topLeft, bottomRight;
  DocXYToPixel(document, bounds.left, bounds.top, &topLeft);
  DocXYToPixel(document, bounds.right, bounds.bottom, &bottomRight);
  const Rect view{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  // The destination reaches far below the view, so lines past the object's bottom edge still have
  // room to be laid out.
  const Rect destination{topLeft.v, topLeft.h, 32000, bottomRight.h};
  return NewStyledText(&destination, &view);
}

// Takes the text record: the object holds it on success, and it is disposed of on failure.
int16_t NewTextObject(ChartDocument* document, TextEditRecord* te, const ObjectRect& bounds, Handle* object) {
  if (int16_t e = NewChartObject(document, kTextKind, object)) {
    DisposeText(&te);
    return e;
  }
  StoreObjectBounds(bounds, *object);
  Put16(Bytes(*object), kTextFrame + kLineWidth, 256);
  SetObjectTextEdit(*object, te);
  return 0;
}

TextEditRecord* DuplicateTextRecord(TextEditRecord* te, ChartDocument* document) {
  if (te == nullptr) return nullptr;
  TextEditRecord* copy = NewStyledText(&te->destRect, &te->viewRect);
  if (copy == nullptr) return nullptr;
  // Alignment and line breaking are set before the text goes in and the copy is laid out.
  copy->just = te->just;
  copy->breakOnlyAtReturns = te->breakOnlyAtReturns;
  Handle styles = TextStyleScrap(document, true, te);
  Handle characters = TextEditTextHandle(te);
  InsertStyledText(document, false, characters == nullptr ? nullptr : *characters, te->teLength, styles, copy);
  DisposeChartHandle(styles);
  // A copy that came out with another length is given up, so the caller gets a full copy or null.
  // An empty text passes, since nothing is inserted and both lengths are 0.
  if (copy->teLength != te->teLength) {
    DisposeText(&copy);
    return nullptr;
  }
  RelayoutText(copy);
  return copy;
}

// Only the record's rectangles are set here, neither the stored bounds nor the line breaks. A
// caller that changes the width must lay the text out again.
void SetTextFrame(Handle object, const ObjectRect& bounds, ChartDocument* document) {
  TextEditRecord* te = ObjectTextEdit(object);
  if (te == nullptr) return;
  const DocRect r{bounds.top, bounds.left, bounds.bottom, bounds.right};
  Rect pixels;
  DocRectToPixel(document, &r, &pixels);
  if ((ObjectFlags(object) & kTextFixedHeight) == 0) {
    FontInfo info{};
    if (CurrentPort() != nullptr) GetFontMetrics(&info);
    // A text whose height follows its contents starts lower by the font's leading; without a port
    // this is 0.
    pixels.top = int16_t(pixels.top + info.leading);
  }
  te->destRect = pixels;
  te->viewRect = pixels;
}

void FitTextToBounds(ChartDocument* document, Handle object) {
  TextEditRecord* te = ObjectTextEdit(object);
  if (te == nullptr) return;
  ObjectRect r = GetStoredBounds(object);
  if ((ObjectFlags(object) & kTextFixedHeight) == 0) {
    const int32_t height = TextEditLineHeight(0, kTextLongest - 1, te);
    // Document y runs upwards, so the bottom is the top less the height: top 500 and height 120
    // give 380. A fixed-height text keeps its bounds.
    r.bottom = r.top - PixelLengthToDocLarge(document, height);
    StoreObjectBounds(r, object);
  }
  SetTextFrame(object, r, document);
}

bool SetTextObjectBounds(ChartDocument* document, const ObjectRect& bounds, Handle object) {
  StoreObjectBounds(bounds, object);
  DropCachedDrawing(document, object);
  // The order matters: the new width is set, the lines are broken for it, and only then is the
  // height measured. Measuring earlier would use the old line breaks.
  SetTextFrame(object, bounds, document);
  if (TextEditRecord* te = ObjectTextEdit(object)) RelayoutText(te);
  FitTextToBounds(document, object);
  return true;
}

void ResizeTextObject(ChartDocument* document, uint8_t horizontal, uint8_t vertical, const ObjectRect& rect,
                      Handle object) {
  // Only the edges named by the bits are taken from the rectangle: horizontal 8 with vertical 0
  // moves the right edge alone. The height may still change afterwards, when the text is fitted to
  // its new width.
  ObjectRect b = GetStoredBounds(object);
  if (horizontal & 2) b.left = rect.left;
  if (horizontal & 8) b.right = rect.right;
  if (vertical & 1) b.top = rect.top;
  if (vertical & 4) b.bottom = rect.bottom;
  (void)SetTextObjectBounds(document, b, object);
}

int16_t RenderTextObjectImage(TextEditRecord* te, ChartDocument* document, int16_t flags, OffscreenBuffer* out) {
  *out = OffscreenBuffer{};
  if (te == nullptr) return 0;
  const Rect dest = te->destRect, view = te->viewRect;
  // The image has the text's size with its corner at 0, 0: a destination 50 high and 200 wide
  // gives a buffer of the same size.
  const Rect at{0, 0, int16_t(dest.bottom - dest.top), int16_t(dest.right - dest.left)};
  if (int16_t e = NewOffscreenBuffer(document, (flags & 1) != 0, 1, &at, out)) return e;
  // The rectangles change only once the buffer exists, so the early return above leaves the record
  // untouched. They are put back and the text laid out again after the drawing.
  te->destRect = at;
  te->viewRect = at;
  RelayoutText(te);
  (void)DrawIntoBuffer(document, out, te, [](ChartDocument*, void* record) {
    TextEditRecord* text = static_cast<TextEditRecord*>(record);
    DrawTextObjectText(text, &text->viewRect);
  });
  te->destRect = dest;
  te->viewRect = view;
  RelayoutText(te);
  return 0;
}

void DrawTextObjectFrame(Handle object, ChartDocument* document) {
  const uint8_t* frame = Bytes(object) + kTextFrame;
  // Kind 0 means no frame, and the matrix and pen are left alone.
  if (frame[kStyleKind] == 0) return;
  ChartMatrix matrix;
  GetChartMatrix(document, &matrix);
  ChartPen pen;
  GetChartPen(document, &pen);
  // The rotation stays in the chart's matrix, so matrix and pen are saved above and restored at
  // the end, also when the pen could not be set.
  SetRotationTransform(document, object);
  if (SetPenFromSpec(document, frame)) {
    const ObjectRect b = GetStoredBounds(object);
    const DocRect r{b.top, b.left, b.bottom, b.right};
    // The pen straddles the bounds, as a frame grown by half its width.
    ChartFrameRect(document, &r);
    if (document->view.recordingPicture) {
      // The recorded line width goes back to 1, so that the frame's width does not carry over to
      // what is recorded next.
      EmitLineWidthComment(document, 1, 1);
      SetPenSize(1, 1);
    }
  }
  SetChartMatrix(document, &matrix);
  SetChartPen(document, &pen);
}

bool EmitTextBeginForObject(Handle object, ChartDocument* document) {
  TextEditRecord* te = ObjectTextEdit(object);
  const int16_t angle = S16(Bytes(object), kObjectAngle);
  // Needed only for turned text in a picture; false tells the caller that no comment was written.
  if (!document->view.recordingPicture || te == nullptr || angle == 0) return false;
  const int16_t just = TextJustification(te);
  uint8_t data[12];
  // Centred text (1) is written as 2, right-aligned text (-1) as 3 and the rest as 1.
  data[0] = uint8_t(just == 1 ? 2 : just == -1 ? 3 : 1);
  data[1] = 0;
  StoreBE16(data + 2, uint16_t(angle));
  StoreBE16(data + 4, 1);
  StoreBE16(data + 6, 0);
  // The angle again as a 16.16 number: 90 becomes 90 * 65536 = 5898240.
  StoreBE32(data + 8, uint32_t(int32_t(angle) << 16));
  Handle h = NewChartHandle(12);
  if (h == nullptr) return false;
  std::memcpy(*h, data, 12);
  AddPictureComment(kTextBeginComment, 12, h);
  DisposeChartHandle(h);
  return true;
}

bool EmitRotateCenterForObject(Handle object, ChartDocument* document) {
  TextEditRecord* te = ObjectTextEdit(object);
  if (!document->view.recordingPicture || te == nullptr) return false;
  // The first line's pen position, announced by a zero-length line.
  const ObjectRect b = GetStoredBounds(object);
  const DocRect bounds{b.top, b.left, b.bottom, b.right};
  Rect r;
  DocRectToPixel(document, &bounds, &r);
  // Without line data the box's own corner serves as the pen position.
  const int16_t h = int16_t(r.left + (te->lineLefts.empty() ? 0 : te->lineLefts[0]));
  const int16_t v = int16_t(r.top + (te->lineAscents.empty() ? 0 : te->lineAscents[0]));
  SetPenSize(0, 0);
  MovePenTo(h, v);
  DrawLineTo(h, v);
  SetPenSize(1, 1);
  uint8_t data[8];
  // The way from the pen position to the box's centre in 16.16, vertical first. Shifting the
  // height by 15 gives half of it: a box 40 high with the baseline 12 below its top gives 20 - 12
  // = 8, stored as 524288.
  StoreBE32(data, uint32_t((int32_t(r.bottom - r.top) << 15) - (int32_t(v - r.top) << 16)));
  StoreBE32(data + 4, uint32_t((int32_t(r.right - r.left) << 15) - (int32_t(h - r.left) << 16)));
  Handle d = NewChartHandle(8);
  if (d == nullptr) return false;
  std::memcpy(*d, data, 8);
  AddPictureComment(kRotateCenterComment, 8, d);
  DisposeChartHandle(d);
  return true;
}

namespace {

// The run's value for the current record as the reference shows it (a new
// handle; one space for an empty value or a failure, so the run stays), or
// null for a run that is no reference.
Handle RunValueText(ChartDocument* d, Handle run) {
  const int16_t field = S16(Bytes(run), kRunField), second = S16(Bytes(run), kRunSecond);
  // A negative second value is enough for a reference; otherwise both numbers must be at least 1.
  if (second >= 0 && (second < 1 || field < 1)) return nullptr;
  return ReferenceValueText(d, run);
}

bool RefreshTextRuns(ChartDocument* d, Handle object) {
  TextEditRecord* te = ObjectTextEdit(object);
  Handle runs = RunsOf(object);
  if (te == nullptr || runs == nullptr) return false;
  bool changed = false;
  for (int32_t n = 1; n <= ListCount(runs); ++n) {
    Handle run = ListEntry(runs, n);
    if (run == nullptr) continue;
    Handle text = RunValueText(d, run);
    if (text == nullptr) continue;
    const int32_t length = std::min<int32_t>(HandleByteSize(text), kTextLongest);
    // Read afresh for each run, since replacing an earlier one may have moved this one.
    const int32_t start = RunStart(run) - 1, old = RunLength(run);
    // The bounds are tested before the comparison, so it stays inside the text. An unchanged value
    // is skipped, which saves the replacement and the new fitting.
    const bool same = old == length && start >= 0 && start + old <= te->teLength &&
                      (length == 0 || std::memcmp(*te->hText + start, *text, size_t(length)) == 0);
    if (!same) {
      ReplaceRunText(d, n, *text, length, object);
      // A replacement refused at the length limit leaves the run's old length, so it does not
      // count as a change.
      changed = changed || RunLength(run) == length;
    }
    DisposeChartHandle(text);
  }
  if (changed) {
    // Done once after the last run, as new values can change the number of lines.
    FitTextToBounds(d, object);
    MarkChanged(d, object);
  }
  return changed;
}

}  // namespace

bool RefreshFieldContents(ChartDocument* d, int16_t reserved, Handle objects) {
  (void)reserved;
  if (ItemDisplayMode(d) == 0 || objects == nullptr) return false;
  bool changed = false;
  for (int32_t n = 1; n <= ListCount(objects); ++n) {
    Handle object = ListEntry(objects, n);
    if (object == nullptr) continue;
    if (ObjectKind(object) == kGroupKind) {
      // Groups are searched to any depth; a group without a member list answers false. The loop
      // goes on after a change, so the remaining objects are refreshed too.
      if (RefreshFieldContents(d, 0, SlotHandle(SlotIn(object, kGroupMemberList)))) changed = true;
    } else if (ObjectKind(object) == kTextKind && RefreshTextRuns(d, object)) {
      changed = true;
    } else if (ObjectKind(object) == kPictureKind && RefreshPictureField(d, object)) {
      changed = true;
    }
  }
  return changed;
}
