/*
 * Plays the document's one pending undo step backwards or forwards. UndoLastAction is the way in:
 * the step's inEffect flag gives the direction, the selection is put back from saved bits, and
 * then UndoPlay applies the step, or UndoRunAgain repeats the command when a deletion or a change
 * of order or grouping is redone. Many steps trade values with the document, the step keeping what
 * was in force, so the same code serves both directions. Steps that saved a whole page list hand
 * it over to the document when undone and must then let go of it.
 */
#include "chart/forms/chart_undo.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "chart/chart_clipboard.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_arrange.h"
#include "chart/document/chart_attributes.h"
#include "chart/document/chart_hot_links.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_services.h"
#include "platform/mem/handles.h"
#include "platform/tbx/text_edit.h"
#include "platform/ui/clipboard_store.h"

using chart_layout::Put16;
using chart_layout::Put32;
using chart_layout::S16;
using chart_layout::S32;

namespace chart_undo_detail {

// Room for the selection marks, which lie outside an object's own frame.
constexpr int16_t kUndoMarkGrowth = 5;  // pixels beyond the drawn bounds
// The most objects the page may hold after undone new objects are joined to it again; beyond that
// the redo adds none.
constexpr int32_t kUndoLongestPage = 32700;
// Stands for "leave the justification alone", both going into SwapTextStyle and coming out of it.
constexpr int16_t kUndoNoJustification = -128;
constexpr int32_t kUndoScratchEnd = 32767;
constexpr uint32_t kUndoRedrawList = 1;
// Text steps: typing, cut, copy and paste of characters.
constexpr uint8_t kUndoTyping = 1;
constexpr uint8_t kUndoTextCut = 2;
constexpr uint8_t kUndoTextCopy = 3;
constexpr uint8_t kUndoTextPaste = 4;
// The attribute code of whole bounds, beside those of chart_attributes.h.
constexpr int16_t kUndoAttributeBounds = 11;
// Last action codes of the played-back steps.
constexpr int16_t kUndoActionMoved = 8;
constexpr int16_t kUndoActionResized = 9;
constexpr int16_t kUndoActionTurned = 10;
constexpr int16_t kUndoActionLineEnd = 13;

Handle UndoMembers(Handle group) {
  if (group == nullptr || ObjectKind(group) != kGroupKind) return nullptr;
  return SlotHandle(SlotIn(group, kGroupMemberList));
}

bool UndoFlag(Handle object, uint16_t bit) { return object != nullptr && (ObjectFlags(object) & bit) != 0; }

// Every object of the list (members too) marked changed.
void UndoMarkListChanged(ChartDocument* d, Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    MarkChanged(d, object);
    if (ObjectKind(object) == kGroupKind) UndoMarkListChanged(d, UndoMembers(object));
  }
}

// The page's objects take their selected bits from the bits saved when the
// step was made; marks are drawn again where a bit changes.
void UndoRestoreSelectedBits(ChartDocument* d) {
  Handle page = d->objects;
  for (int32_t n = 1; n <= ListCount(page); ++n) {
    Handle object = ListEntry(page, n);
    if (object == nullptr) continue;
    // DrawObjectMarks is called while the object counts as selected in both cases: before the bit
    // is cleared for one that loses it, after the bit is set for one that gains it.
    const bool was = UndoFlag(object, kObjectWasSelected);
    if (was == UndoFlag(object, kObjectSelected)) continue;
    if (!was) DrawObjectMarks(d, object);
    SetObjectSelected(was, object);
    if (was) DrawObjectMarks(d, object);
  }
  // Rebuilt once, after the loop, when the bits of the whole page are final.
  RebuildSelection(d);
}

// The selection's drawn area grown by five pixels; empty without one.
Rect UndoSelectionArea(ChartDocument* d) {
  if (d->selection == nullptr || ListCount(SelectionMembers(d)) == 0) return Rect{0, 0, 0, 0};
  Rect r = GetObjectPixelFrame(d, d->selection);
  r.top = int16_t(r.top - kUndoMarkGrowth);
  r.left = int16_t(r.left - kUndoMarkGrowth);
  r.bottom = int16_t(r.bottom + kUndoMarkGrowth);
  r.right = int16_t(r.right + kUndoMarkGrowth);
  return r;
}

// An empty rectangle, as UndoSelectionArea gives without a selection, is passed over, so callers
// need no test of their own.
void UndoInvalidate(ChartDocument* d, const Rect& r) {
  if (r.bottom > r.top && r.right > r.left) InvalidateInContent(d, &r);
}

// Every link that kept its member list from before the step gets it back
// (the list it has now is dropped); with `publish` it is written again.
void UndoRestoreLinks(ChartDocument* d, bool publish) {
  for (Handle link = d->links; link != nullptr; link = NextLink(link)) {
    // The saved list is taken out of its slot before it goes into the present one, so that it
    // never has two owners. A link without a saved list was not touched by the step and is
    // skipped.
    Handle previous = TakeSlotHandle(SlotIn(link, kLinkPreviousObjects));
    if (previous == nullptr) continue;
    Handle present = TakeSlotHandle(SlotIn(link, kLinkObjects));
    DisposeListShell(&present);
    SetSlotHandle(SlotIn(link, kLinkObjects), previous);
    Bytes(link)[kLinkChanged] = 1;
    d->linksChanged = 1;
    if (publish) (void)PublishLink(d, kLinkUnplaced, 0, 0, nullptr, link);
  }
}

// The page list gives way to the saved one (its objects stay).
void UndoTakeSavedPage(ChartDocument* d) {
  ChartUndoStep& u = d->undo;
  if (u.savedList == nullptr) return;
  // From here until UndoPlay clears savedList, the page and the step name the same list. Each kind
  // that comes this way must clear it there, or the list would be disposed of twice.
  DisposeListShell(&d->objects);
  d->objects = u.savedList;
}

// Grouping is undone: the groups it made (held on the page) go, their
// members staying alive.
void UndoDropGroupShells(ChartDocument* d) {
  // Must run before UndoTakeSavedPage, which drops the page list where these groups are found.
  // Mark 15 tells the groups made by the step from those that were there already.
  Handle page = d->objects;
  for (int32_t n = 1; n <= ListCount(page); ++n) {
    Handle object = ListEntry(page, n);
    if (!UndoFlag(object, kObjectMark15) || ObjectKind(object) != kGroupKind) continue;
    SetObjectMark15(false, object);
    // List entries start at byte 2 and take four bytes each, counted from 1: entry 3 lies at 2 + 4
    // * 2 = 10. The slot is emptied first because the shell is disposed of here.
    Handle shell = TakeSlotHandle(SlotIn(page, 2 + 4 * (n - 1)));
    DisposeGroupShell(d, &shell);
  }
}

// The points of a line: its start (0) or end (1), y first.
DocPoint UndoLinePoint(Handle line, int16_t end) {
  const int32_t at = end == 0 ? kLineFirst : kLineSecond;
  return DocPoint{S32(Bytes(line), at), S32(Bytes(line), at + 4)};
}
void UndoSetLinePoint(Handle line, int16_t end, const DocPoint& p) {
  const int32_t at = end == 0 ? kLineFirst : kLineSecond;
  Put32(Bytes(line), at, uint32_t(p.y));
  Put32(Bytes(line), at + 4, uint32_t(p.x));
}

// The attribute bytes an object carries for a code, as the attribute
// commands save them: offset and length; false for a kind without it.
bool UndoAttributeBytes(uint8_t kind, int16_t code, int32_t* at, int32_t* length) {
  // A text has a frame line where the shapes from rectangle to line have a pen, so both answer the
  // line codes. *at and *length may be filled in even when the answer is false and count only when
  // it is true.
  const bool lined = kind == kTextKind || (kind >= kRectangleKind && kind <= kLineKind);
  switch (code) {
    case kAttributeFill:
    case kAttributeFillColour:
      // An image has a colour but no fill style, so both fill codes reach the same six bytes.
      if (kind == kImageKind) {
        *at = kImageColour, *length = 6;
        return true;
      }
      *at = kShapeFill, *length = kFillStyleBytes;
      return kind >= kRectangleKind && kind <= kArcKind;
    case kAttributeLine:
    case kAttributeLineColour:
    case kAttributeLineWidth:
      *at = kind == kTextKind ? kTextFrameLine : kShapePen, *length = kLineStyleBytes;
      return lined;
    case kAttributeCorner:
      *at = kRectangleCorner, *length = 4;
      return kind == kRectangleKind;
    case kAttributeArrows:
      *at = kLineArrow, *length = 1;
      return kind == kLineKind;
    default:
      return false;
  }
}

// The bits of changeMask for an attribute code. Some codes set several at once: 0x30000 is bits 16
// and 17, 0x3C0000 is bits 18 to 21. An unknown code adds nothing.
uint32_t UndoRedrawFlags(int16_t code) {
  switch (code) {
    case kAttributeFill: return 0x800;
    case kAttributeFillColour: return 0x1000;
    case kAttributeLine: return 0x2000;
    case kAttributeLineColour: return 0x4000;
    case kAttributeLineWidth: return 0x8000;
    case kAttributeText: return 0x3C0000;
    case kAttributeCorner: return 0x800000;
    case kAttributeArrows: return 0x30000;
    case kAttributePosition: return kRedrawPositions;
    case kAttributeRotation: return kRedrawRotation;
    case kUndoAttributeBounds: return kRedrawSizes;
    default: return 0;
  }
}

// Saved bounds are 16 bytes in the order top, left, bottom, right; callers check the size of the
// block first.
ObjectRect UndoRectOf(const uint8_t* p) { return ObjectRect{S32(p, 0), S32(p, 4), S32(p, 8), S32(p, 12)}; }
void UndoPutRect(uint8_t* p, const ObjectRect& r) {
  Put32(p, 0, uint32_t(r.top));
  Put32(p, 4, uint32_t(r.left));
  Put32(p, 8, uint32_t(r.bottom));
  Put32(p, 12, uint32_t(r.right));
}

// A text's whole style: its justification, then the style scrap of all
// its characters. Null without memory.
Handle UndoWholeTextStyle(TextEditRecord* te) {
  // The scrap routine works on the record's selection, so the selection is stretched over the
  // whole text for the call and put back afterwards.
  const int16_t start = te->selStart, end = te->selEnd;
  te->selStart = 0;
  te->selEnd = te->teLength;
  Handle scrap = TextEditStyleScrap(te);
  te->selStart = start;
  te->selEnd = end;
  const int32_t bytes = scrap == nullptr ? 0 : HandleByteSize(scrap);
  Handle block = NewChartHandle(2 + bytes);
  if (block != nullptr) {
    // The justification takes the first two bytes: a scrap of 20 bytes makes a block of 22, and
    // without a scrap the block is the justification alone.
    Put16(Bytes(block), 0, te->just);
    if (bytes > 0) std::memcpy(Bytes(block) + 2, *scrap, size_t(bytes));
  }
  if (scrap != nullptr) FreeHandle(scrap);
  return block;
}

// A saved scrap (bytes after `skip`) applied to [start, end) of the text.
void UndoApplyScrap(TextEditRecord* te, Handle block, int32_t skip, int32_t start, int32_t end) {
  // Text editing needs the scrap in a handle of its own without the header, so it gets a copy: a
  // 22-byte block with a skip of 2 gives 20 bytes. The copy is freed here; the block stays with
  // the caller.
  const int32_t bytes = ChartHandleSize(block) - skip;
  if (bytes <= 0) return;
  Handle scrap = AllocHandle(bytes);
  if (scrap == nullptr) return;
  std::memcpy(*scrap, Bytes(block) + skip, size_t(bytes));
  TextEditApplyStyleScrap(start, std::min<int32_t>(end, te->teLength), scrap, false, te);
  FreeHandle(scrap);
}

// One saved value swapped with the object's: true when the object has the
// attribute (the value then holds the one that was in force).
bool UndoSwapAttribute(ChartDocument* d, Handle object, int16_t code, Handle* value) {
  // Text is the one case that replaces *value, since two styles may differ in size: the old handle
  // is freed and a new one returned. The other codes rewrite the saved bytes in place. On false
  // the value is unchanged and still belongs to the caller.
  const uint8_t kind = ObjectKind(object);
  Handle saved = *value;
  if (saved == nullptr) return false;
  switch (code) {
    case kAttributeText: {
      TextEditRecord* te = kind == kTextKind ? ObjectTextEdit(object) : nullptr;
      if (te == nullptr || ChartHandleSize(saved) < 2) return false;
      // Taken before the saved style is applied. If memory runs out here, the text has not been
      // touched yet.
      Handle present = UndoWholeTextStyle(te);
      if (present == nullptr) return false;
      UndoApplyScrap(te, saved, 2, 0, te->teLength);
      TextEditSetAlignment(S16(Bytes(saved), 0), te);
      FitTextToBounds(d, object);
      DropCachedDrawing(d, object);
      DisposeChartHandle(saved);
      *value = present;
      return true;
    }
    case kAttributePosition:
    case kUndoAttributeBounds: {
      if (ChartHandleSize(saved) < 16) return false;
      const ObjectRect present = GetStoredBounds(object);
      const ObjectRect wanted = UndoRectOf(Bytes(saved));
      // A position uses just the top left corner: saved top 30, left 40 against present top 50,
      // left 45 moves the object by -5 across and -20 down. Whole bounds also set the size.
      if (code == kAttributePosition) MoveObject(d, wanted.left - present.left, wanted.top - present.top, object);
      else SetObjectBoundsTo(d, wanted, object);
      UndoPutRect(Bytes(saved), present);
      return true;
    }
    case kAttributeRotation: {
      if (ChartHandleSize(saved) < 2) return false;
      // What is traded is the object's angle itself, not an amount of turn as in the rotate step
      // of UndoPlay. It must be read before TurnObject changes it.
      const int16_t present = S16(Bytes(object), 28);
      TurnObject(d, S16(Bytes(saved), 0), true, object);
      Put16(Bytes(saved), 0, present);
      return true;
    }
    default: {
      int32_t at = 0, length = 0;
      if (!UndoAttributeBytes(kind, code, &at, &length) || ChartHandleSize(saved) < length) return false;
      uint8_t* mine = Bytes(object) + at;
      uint8_t* theirs = Bytes(saved);
      // Exchanging byte by byte needs no memory, and a second call brings the first state back.
      // The size test above keeps the loop inside the saved block.
      for (int32_t i = 0; i < length; ++i) std::swap(mine[i], theirs[i]);
      DropCachedDrawing(d, object);
      return true;
    }
  }
}

// The text being edited and its record, or null.
TextEditRecord* UndoEditedRecord(ChartDocument* d) {
  return d->editingText == nullptr ? nullptr : ObjectTextEdit(d->editingText);
}

void UndoSelectText(TextEditRecord* te, int32_t start, int32_t end) {
  TextCallScope scope(te, false, true);
  TextEditSelect(start, end, te);
}

// A range of the edited text brought to the edges of the field runs it
// touches.
void UndoClampToRuns(ChartDocument* d, int32_t* start, int32_t* end) {
  // A field run counts as one piece, so a range that ends inside one is widened to keep it whole.
  // An edited text must exist; UndoPlayText has checked that.
  Handle runs = SlotHandle(SlotIn(d->editingText, kTextReferences));
  ExpandToRuns(runs, *start, *end, start, end);
}

// The step's scratch text stands in for the document's while `work` runs
// (the copy and paste routines work on the document's).
template <typename Work>
void WithStepScratch(ChartDocument* d, Work work) {
  // While the work runs, the step holds the document's own scratch in exchange. A return inside
  // the work ends just the work, so the second pair of swaps still takes place; the work must not
  // throw, or they would be skipped.
  ChartUndoStep& u = d->undo;
  if (u.textRecord == nullptr) InitDocumentText(d);
  std::swap(d->scratchText, u.textRecord);
  std::swap(d->scratchRuns, u.textHandles);
  work();
  std::swap(d->scratchText, u.textRecord);
  std::swap(d->scratchRuns, u.textHandles);
}

// Typing (and a paste) is undone or redone: the typed characters and those
// they replaced trade places, the scratch keeping what was taken out.
void UndoTradeTyped(ChartDocument* d) {
  ChartUndoStep& u = d->undo;
  Handle object = d->editingText;
  TextEditRecord* te = UndoEditedRecord(d);
  int32_t start = d->typedStretch[0];
  // While typing is still going on, the stretch has no stored end and the caret marks it. The
  // clamps below keep both ends inside the text, in order.
  int32_t end = u.textEnded ? d->typedStretch[1] : te->selEnd;
  start = std::clamp<int32_t>(start, 0, te->teLength);
  end = std::clamp<int32_t>(end, start, te->teLength);
  UndoClampToRuns(d, &start, &end);
  WithStepScratch(d, [&] {
    TextEditRecord* scratch = ScratchText(d);
    if (scratch == nullptr) return;
    // The old length splits the scratch in two: first the characters to put back, then those taken
    // out. Say four characters were typed at 10 over three others. The scratch holds 3, the four
    // are added behind them and leave the text, the three are pasted at 10, the stretch becomes 10
    // to 13, and dropping the first three leaves the four typed ones for the next trade.
    const int32_t replaced = scratch->teLength;
    if (start < end) {
      // The copy must come before the deletion, and it goes to the end of the scratch so that the
      // characters to put back stay at the front.
      CopySelectionToScratch(d, start, end, kUndoScratchEnd);
      UndoSelectText(te, start, end);
      DeleteSelection(d, object);
    }
    UndoSelectText(te, start, start);
    PasteScratch(d, replaced, true);
    u.textEnded = 1;
    int32_t stretchStart = start, stretchEnd = start + replaced;
    UndoClampToRuns(d, &stretchStart, &stretchEnd);
    d->typedStretch[0] = int16_t(stretchStart);
    d->typedStretch[1] = int16_t(stretchEnd);
    // The characters just put back leave the scratch, runs and all.
    int32_t first = 0, last = 0;
    RunsInRange(0, replaced, &first, &last, d->scratchRuns);
    // Runs go before their characters: those over the returned part are deleted and the rest move
    // down with the text, so with three characters returned a run at 5 comes to lie at 2. A first
    // of 0 means that no run is touched.
    if (first > 0) DeleteRuns(d, first, last, d->scratchRuns);
    ShiftRunsFrom(replaced, -replaced, d->scratchRuns);
    TextCallScope scope(scratch, false, true);
    TextEditSelect(0, replaced, scratch);
    TextEditDelete(scratch);
  });
  FitTextToBounds(d, object);
  InvalidateObject(d, object);
}

// The clipboard's contents from before a cut or copy go back on it, and
// the step keeps what it has now.
void UndoSwapClipboard(ChartDocument* d, bool putBackCut) {
  Handle object = d->editingText;
  TextEditRecord* te = UndoEditedRecord(d);
  int32_t start = d->typingSelection[0], end = d->typingSelection[1];
  UndoClampToRuns(d, &start, &end);
  if (putBackCut) {
    // The cut characters come back from the clipboard where they were.
    UndoSelectText(te, start, start);
    // The paste reads the cut characters from the clipboard, so it must come before the step's
    // text is put there.
    PasteText(d, object);
    UndoSelectText(te, start, end);
    WithStepScratch(d, [&] { CopyScratchToClipboard(d); });
  } else {
    WithStepScratch(d, [&] {
      // The step's text must be on the clipboard before the copied range is put into the same
      // scratch.
      CopyScratchToClipboard(d);
      CopySelectionToScratch(d, start, end, 0);
    });
  }
  FitTextToBounds(d, object);
  InvalidateObject(d, object);
}

// A cut of characters again: the clipboard's contents are kept by the step,
// the characters go to the clipboard with their runs and leave the text.
void UndoCutTextAgain(ChartDocument* d) {
  ChartUndoStep& u = d->undo;
  Handle object = d->editingText;
  TextEditRecord* te = UndoEditedRecord(d);
  int32_t start = d->typingSelection[0], end = d->typingSelection[1];
  UndoClampToRuns(d, &start, &end);
  UndoSelectText(te, start, end);
  if (u.textRecord == nullptr) InitDocumentText(d);
  // The whole saved text is selected so that the paste replaces it with the clipboard's contents.
  // This has to happen before CopyEditedText puts the cut characters on the clipboard.
  if (TextEditRecord* saved = u.textRecord) {
    TextCallScope scope(saved, false, true);
    TextEditSelect(0, saved->teLength, saved);
    (void)TextEditStylePaste(saved);
  }
  CopyEditedText(d);
  // The characters leave the text after they have been copied; the selection set above serves both
  // calls.
  CutSelection(d, object);
  FitTextToBounds(d, object);
  InvalidateObject(d, object);
}

void UndoPlayText(ChartDocument* d, bool undoing) {
  // The routines called below use the edited text and its record without a test of their own, so
  // this check must stay in front of them.
  if (UndoEditedRecord(d) == nullptr) return;
  switch (d->undo.textMode) {
    case kUndoTyping:
    // A trade is its own reverse, so typing and paste need no direction. A cut does, because its
    // undo pastes and its redo cuts.
    case kUndoTextPaste: UndoTradeTyped(d); break;
    case kUndoTextCut:
      if (undoing) UndoSwapClipboard(d, true);
      else UndoCutTextAgain(d);
      break;
    case kUndoTextCopy: UndoSwapClipboard(d, false); break;
    default: break;
  }
  UpdateSelectionBounds(d);
}

// Kind 9: the edited text's range takes its saved runs and justification
// back; the step keeps those that were in force.
void UndoPlayTextStyle(ChartDocument* d) {
  ChartUndoStep& u = d->undo;
  Handle object = d->editingText;
  // The step's data is start, end and justification in two bytes each, then the style scrap from
  // byte 6. A block of 26 bytes so carries a scrap of 20, and one of just 6 changes the
  // justification alone.
  if (object == nullptr || u.data == nullptr || ChartHandleSize(u.data) < 6) return;
  const int16_t start = S16(Bytes(u.data), 0), end = S16(Bytes(u.data), 2);
  const int16_t justification = S16(Bytes(u.data), 4);
  Handle in = nullptr;
  if (ChartHandleSize(u.data) > 6) {
    in = NewChartHandle(ChartHandleSize(u.data) - 6);
    if (in != nullptr) std::memcpy(Bytes(in), Bytes(u.data) + 6, size_t(ChartHandleSize(in)));
  }
  Handle out = nullptr;
  int16_t outJustification = kUndoNoJustification;
  // SwapTextStyle takes over the incoming handle and frees it. The outgoing one belongs to this
  // routine, which copies it behind a new 6-byte header and then disposes of it.
  SwapTextStyle(object, d, start, end, in, justification, &out, &outJustification);
  const int32_t outBytes = out == nullptr ? 0 : ChartHandleSize(out);
  Handle data = NewChartHandle(6 + outBytes);
  if (data != nullptr) {
    Put16(Bytes(data), 0, start);
    Put16(Bytes(data), 2, end);
    Put16(Bytes(data), 4, outJustification);
    if (outBytes > 0) std::memcpy(Bytes(data) + 6, Bytes(out), size_t(outBytes));
    DisposeChartHandle(u.data);
    u.data = data;
  }
  if (out != nullptr) DisposeChartHandle(out);
  UpdateSelectionBounds(d);
}

// Kind 15: the selected chart undoes its own last element change.
void UndoPlayChartPart(ChartDocument* d) {
  // Works on the selection and not on a list in the step, so it relies on UndoRestoreSelectedBits
  // having run first.
  if (!IsSingleSelection(d)) return;
  Handle chart = ListEntry(SelectionMembers(d), 1);
  if (chart == nullptr || ObjectKind(chart) != kChartKind) return;
  Handle record = SlotHandle(SlotIn(chart, kChartRecordSlot));
  // The record's own undo gets no direction. When it reports false, nothing is marked or drawn
  // again.
  if (record == nullptr || !UndoChartChange(d, record)) return;
  MarkChanged(d, chart);
  DropCachedDrawing(d, chart);
  RecomputeObjectBounds(d, chart);
  InvalidateObject(d, chart);
  UpdateSelectionBounds(d);
}

// Steps 11 to 14 and the deletions, redone: their command runs again and
// makes its own step.
void UndoRunAgain(ChartDocument* d) {
  // The commands work on the current selection or edited text, so the selected bits must have been
  // put back before. Where a command takes a yes-or-no argument, numbers[0] holds it.
  switch (d->undo.kind) {
    case kChartUndoDelete: DeleteSelection(d); break;
    case kChartUndoCut:
      if (d->editingText != nullptr) (void)CutText(d);
      else (void)CutObjectsEmbedding(d, d->undo.numbers[0] != 0);
      break;
    case kChartUndoFrontBack: BringToFrontOrBack(d, d->undo.numbers[0] != 0); break;
    case kChartUndoOneStep: MoveOneStep(d, d->undo.numbers[0] != 0); break;
    case kChartUndoGroup: GroupSelection(d); break;
    case kChartUndoUngroup: UngroupSelection(d); break;
    default: break;
  }
}

// These are the kinds whose undo takes back a saved page list. The range test needs the kinds from
// front/back to ungroup to stay consecutive.
bool UndoRedoneByCommand(uint8_t kind) {
  return kind == kChartUndoDelete || kind == kChartUndoCut || (kind >= kChartUndoFrontBack && kind <= kChartUndoUngroup);
}

void UndoPlay(ChartDocument* d, bool undoing) {
  ChartUndoStep& u = d->undo;
  switch (u.kind) {
    case kChartUndoNewObjects:
      if (undoing) {
        // Mark 15 singles out the step's objects for the purge and is cleared again afterwards, as
        // the step keeps them in savedList for a redo.
        SetListMark15(true, u.savedList);
        (void)PurgeMarkedObjects(d, false, d->objects);
        SetListMark15(false, u.savedList);
      } else if (ListCount(d->objects) + ListCount(u.savedList) <= kUndoLongestPage) {
        (void)ConcatChartObjectLists(u.savedList, d->objects);
      }
      RebuildSelection(d);
      break;
    case kChartUndoDelete:
    case kChartUndoCut:
      // UndoLastAction sends a redo of these kinds to UndoRunAgain, so this branch does its work
      // when undoing.
      if (!undoing) break;
      SetListMark15(false, d->objects);
      u.savedList = nullptr;  // it is the page list now
      // Links are published again after a deletion is undone; the changes of order and the
      // ungrouping below just give them their lists back.
      UndoRestoreLinks(d, true);
      break;
    case kChartUndoMove: {
      // The step keeps the distance as first made and the direction sets the sign: a move by (12,
      // -5) is undone by (-12, 5) and redone by (12, -5). The rotation below works the same way.
      const int32_t dh = undoing ? -u.numbers[0] : u.numbers[0], dv = undoing ? -u.numbers[1] : u.numbers[1];
      if (dh != 0 || dv != 0)
        for (int32_t n = ListCount(u.savedList); n >= 1; --n) MoveObject(d, dh, dv, ListEntry(u.savedList, n));
      UpdateSelectionBounds(d);
      d->lastActionKind = kUndoActionMoved;
      break;
    }
    case kChartUndoRotate:
      RotateList(d, int16_t(undoing ? -u.numbers[0] : u.numbers[0]), false, u.savedList);
      UpdateSelectionBounds(d);
      d->lastActionKind = kUndoActionTurned;
      break;
    case kChartUndoResize:
      // This step and the line end trade their numbers with the objects, so they are called alike
      // in both directions.
      SwapFrameWithUndo(d, u.numbers, u.savedList);
      d->lastActionKind = kUndoActionResized;
      break;
    case kChartUndoLineEnd:
      SwapVertexWithUndo(d, &u);
      d->lastActionKind = kUndoActionLineEnd;
      break;
    case kChartUndoValues:
      // No drawing of single objects here, since UndoLastAction invalidates the selection's area
      // before and after the step.
      ApplyAttributeUndo(d, false, &u, d->objects);
      UpdateSelectionBounds(d);
      break;
    case kChartUndoData: UndoPlayTextStyle(d); break;
    case kChartUndoText: UndoPlayText(d, undoing); break;
    case kChartUndoFrontBack:
    case kChartUndoOneStep:
      if (!undoing) break;
      u.savedList = nullptr;
      UndoRestoreLinks(d, false);
      break;
    case kChartUndoGroup:
      // The page took this list over in UndoTakeSavedPage, so the step forgets it without
      // disposing of it.
      if (undoing) u.savedList = nullptr;
      break;
    case kChartUndoUngroup:
      if (!undoing) break;
      SetListMark15(false, d->objects);
      u.savedList = nullptr;
      UndoRestoreLinks(d, false);
      break;
    case kChartUndoChartPart: UndoPlayChartPart(d); break;
    default: break;
  }
}

}  // namespace chart_undo_detail

using namespace chart_undo_detail;

void UndoLastAction(ChartDocument* d) {
  if (d == nullptr || d->undo.kind == kChartUndoNone) return;
  MarkChartModified(d);
  ChartUndoStep& u = d->undo;
  // A nonzero inEffect means that the document shows the step's change, so this call undoes it;
  // zero means it was undone and is now redone.
  const bool undoing = u.inEffect != 0;
  if (undoing) {
    // The order matters: the group shells go while the page list still holds them, then the saved
    // list takes its place, and the selected bits are read from the list that is then in force.
    if (u.kind == kChartUndoGroup) UndoDropGroupShells(d);
    if (UndoRedoneByCommand(u.kind)) UndoTakeSavedPage(d);
  }
  UndoRestoreSelectedBits(d);
  // Measured after the selection is back but before anything moves, so that the old place gets
  // drawn again as well as the new one.
  const Rect before = UndoSelectionArea(d);
  if (!undoing && UndoRedoneByCommand(u.kind)) {
    // The command makes a step of its own, so inEffect is not flipped on this path as it is below.
    UndoRunAgain(d);
    UndoInvalidate(d, before);
    UndoInvalidate(d, UndoSelectionArea(d));
    d->needsRedraw = 1;
    d->menusDirty = 1;
    return;
  }
  UndoPlay(d, undoing);
  u.inEffect = undoing ? 0 : 1;
  // Steps that handed their list to the page have cleared it by now; a list still here names the
  // objects the step acted on.
  if (u.savedList != nullptr) {
    UndoMarkListChanged(d, u.savedList);
    d->changeMask |= kUndoRedrawList;
  }
  UndoInvalidate(d, before);
  UndoInvalidate(d, UndoSelectionArea(d));
  d->needsRedraw = 1;
  d->menusDirty = 1;
  UpdateUndoMenuItem(d);
}

void ApplyAttributeUndo(ChartDocument* d, bool redraw, ChartUndoStep* step, Handle page) {
  if (d == nullptr || step == nullptr || step->values == nullptr || step->valueObjects == nullptr) return;
  // Value n belongs to object number n, four bytes each, so 12 bytes of numbers serve three
  // values. The shorter of the two bounds the loop.
  const int32_t count = std::min<int32_t>(ListCount(step->values), ChartHandleSize(step->valueObjects) / 4);
  for (int32_t n = count; n >= 1; --n) {
    const int32_t number = S32(Bytes(step->valueObjects), 4 * (n - 1));
    // Objects are found by number on the given page and not by handle; one that is not found there
    // is skipped and its value stays in the step.
    Handle object = FindObjectById(true, number, page);
    if (object == nullptr) continue;
    Rect area{0, 0, 0, 0};
    if (redraw) {
      // The old area is taken before the swap, because a change of position, size or line width
      // can leave it.
      area = GetObjectPixelFrame(d, object);
      area.top = int16_t(area.top - kUndoMarkGrowth), area.left = int16_t(area.left - kUndoMarkGrowth);
      area.bottom = int16_t(area.bottom + kUndoMarkGrowth), area.right = int16_t(area.right + kUndoMarkGrowth);
    }
    uint8_t* slot = SlotIn(step->values, 2 + 4 * (n - 1));
    Handle value = SlotHandle(slot);
    if (!UndoSwapAttribute(d, object, step->attributeCode, &value)) continue;
    // A different handle means that the old one was freed in the swap. The slot is emptied without
    // disposing of anything before the new handle goes in.
    if (value != SlotHandle(slot)) {
      (void)TakeSlotHandle(slot);
      SetSlotHandle(slot, value);
    }
    MarkChanged(d, object);
    if (ObjectKind(object) == kGroupKind) UndoMarkListChanged(d, UndoMembers(object));
    d->changeMask |= UndoRedrawFlags(step->attributeCode);
    if (redraw) {
      UndoInvalidate(d, area);
      InvalidateObject(d, object);
    }
  }
}

void SwapFrameWithUndo(ChartDocument* d, int32_t bounds[4], Handle list) {
  if (d == nullptr || ListCount(list) == 0) return;
  Handle target = ListEntry(list, 1);
  Handle group = nullptr;
  // Several objects are resized as one through a temporary group over a copy of the list, so that
  // the bounds apply to their common frame and the step's own list stays as it is.
  if (ListCount(list) > 1) {
    Handle copy = nullptr;
    if (CopyChartObjectList(d, list, &copy) != 0) return;
    if (NewGroupObject(d, copy, &group) != 0 || group == nullptr) {
      // Without a group nobody else holds the copied list, so its shell is dropped here. The
      // objects and the bounds are unchanged at this point.
      DisposeListShell(&copy);
      return;
    }
    target = group;
  }
  InvalidateObjects(d, list);
  const ObjectRect present = GetStoredBounds(target);
  SetObjectBoundsTo(d, ObjectRect{bounds[0], bounds[1], bounds[2], bounds[3]}, target);
  // The caller's array, ordered top, left, bottom, right, now holds the bounds that were in force,
  // so the next call reverses this one.
  bounds[0] = present.top, bounds[1] = present.left, bounds[2] = present.bottom, bounds[3] = present.right;
  for (int32_t n = 1; n <= ListCount(list); ++n) MarkChanged(d, ListEntry(list, n));
  d->changeMask |= kRedrawSizes;
  // The group was needed for the resizing alone: its shell goes and the objects live on.
  if (group != nullptr) DisposeGroupShell(d, &group);
  UpdateSelectionBounds(d);
  InvalidateObjects(d, list);
}

void SwapVertexWithUndo(ChartDocument* d, ChartUndoStep* step) {
  if (d == nullptr || step == nullptr) return;
  Handle line = ListEntry(step->savedList, 1);
  if (line == nullptr || ObjectKind(line) != kLineKind) return;
  // Any vertex but 0 counts as the line's second end.
  const int16_t end = step->vertex == 0 ? 0 : 1;
  InvalidateObject(d, line);
  int32_t centreV = 0, centreH = 0;
  // The centre is read before the point moves, since moving one end shifts it.
  GetObjectCentre(line, &centreV, &centreH);
  const DocPoint present = UndoLinePoint(line, end);
  // numbers[2] and numbers[3] are the point's y and x. With the end at y 100, x 40 and the step
  // holding 80 and 60, the end goes to y 80, x 60 and the step is left with 100 and 40.
  UndoSetLinePoint(line, end, DocPoint{step->numbers[2], step->numbers[3]});
  // The stored bounds follow from the points, so they are computed again before the selection's
  // bounds and the second invalidation use them.
  ComputeLineBounds(d, line);
  step->numbers[0] = centreV, step->numbers[1] = centreH;
  step->numbers[2] = present.y, step->numbers[3] = present.x;
  MarkChanged(d, line);
  d->changeMask |= kRedrawSizes;
  UpdateSelectionBounds(d);
  InvalidateObject(d, line);
}

void SwapTextStyle(Handle text, ChartDocument* d, int16_t start, int16_t end, Handle inStyle, int16_t inJustification,
                   Handle* outStyle, int16_t* outJustification) {
  *outStyle = nullptr;
  *outJustification = kUndoNoJustification;
  TextEditRecord* te = text != nullptr && ObjectKind(text) == kTextKind ? ObjectTextEdit(text) : nullptr;
  if (te == nullptr) {
    // The incoming style is used up on every path, also when there is no text to take it, so a
    // caller must not touch it afterwards.
    if (inStyle != nullptr) DisposeChartHandle(inStyle);
    return;
  }
  const int16_t selStart = te->selStart, selEnd = te->selEnd;
  if (inStyle != nullptr) {
    // The runs in force over the range go out in a new handle.
    te->selStart = start;
    // The selection is borrowed for the scrap call and put back. The end is cut to the text's
    // length, as the text may be shorter than the saved range.
    te->selEnd = std::min<int16_t>(end, int16_t(te->teLength));
    Handle scrap = TextEditStyleScrap(te);
    te->selStart = selStart;
    te->selEnd = selEnd;
    if (scrap != nullptr) {
      const int32_t bytes = HandleByteSize(scrap);
      *outStyle = NewChartHandle(bytes);
      if (*outStyle != nullptr) std::memcpy(Bytes(*outStyle), *scrap, size_t(bytes));
      FreeHandle(scrap);
    }
    // Applied after the present style has been read, or the caller would get back the style it
    // passed in.
    UndoApplyScrap(te, inStyle, 0, start, end);
    DisposeChartHandle(inStyle);
  }
  // The old justification is reported just when a new one is set. Otherwise the caller gets the
  // "leave alone" value, and playing the step again leaves the justification alone too.
  if (inJustification != kUndoNoJustification) {
    *outJustification = te->just;
    TextEditSetAlignment(inJustification, te);
  }
  FitTextToBounds(d, text);
  DropCachedDrawing(d, text);
  MarkChanged(d, text);
  InvalidateObject(d, text);
}
