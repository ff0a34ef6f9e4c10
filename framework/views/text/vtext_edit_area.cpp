/*
 * Edits styled text held in a text-edit record: it sets, reads, searches and replaces characters,
 * restyles the selection and exchanges style scraps. The record, its scrolling and its undo state
 * belong to the child view made in the constructor, and most methods do nothing when that record
 * is missing. An undoable edit opens a change on the view, alters the record, closes the change,
 * fits the content to the new layout and then reports the modification. That report may lead the
 * parent to delete the area, so it comes last or is followed by a check.
 */
#include "framework/views/text/vtext_edit_area.h"

#include <algorithm>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/system/toolbox_shims.h"
#include "framework/views/text/vport_setter.h"
#include "platform/tbx/cursors.h"

namespace {

constexpr int32_t kWholeText = 0x7FFF;
// GetSize answers this for a style whose size is 0 or less.
constexpr int16_t kSmallestSize = 8;
constexpr int32_t kLongestFind = 255;

// The style of a colour 0x00BBGGRR, each 8-bit component widened to 16.
TextEditStyle ColorStyle(int32_t color) {
  // A byte times 257 repeats itself in both halves of the 16-bit component: 0x80 becomes 0x8080
  // and 0xFF becomes 0xFFFF. GetColor takes the high byte back, so the widening loses nothing.
  TextEditStyle style{};
  style.color.red = uint16_t((color & 0xFF) * 257);
  style.color.green = uint16_t(((color >> 8) & 0xFF) * 257);
  style.color.blue = uint16_t(((color >> 16) & 0xFF) * 257);
  return style;
}

}  // namespace

VTextEditArea::VTextEditArea(VView* parent, bool verticalBar, bool horizontalBar)
    : VTextArea(parent, verticalBar, horizontalBar) {
  view_ = new VTextEditView(this);
  if (view_) {
    SetContent(view_, true);
    AddChild(view_);
  }
  modified_ = 0;
  optionFlag1_ = optionFlag2_ = 1;
}

VTextEditArea::~VTextEditArea() {
  // While closing, the view tree has already deleted the view as a child.
  if (!IsClosing()) delete view_;
  view_ = nullptr;
  // Cleared together with view_, so that the base destructors, which run after this one, find null
  // and not the deleted view.
  content_ = nullptr;
}

// The constructor cannot report failure, so the result is tested here: an area without a view, or
// with a view that got no text-edit record, is deleted again and null is answered.
VTextEditArea* VTextEditArea::Make(VView* parent, bool verticalBar, bool horizontalBar) {
  auto* area = new VTextEditArea(parent, verticalBar, horizontalBar);
  if (area && (!area->view_ || !area->view_->GetRecord())) {
    delete area;
    area = nullptr;
  }
  return area;
}

TextEditRecord* VTextEditArea::Record() const { return view_ ? view_->GetRecord() : nullptr; }

bool VTextEditArea::HandlesUndo() { return view_ && view_->HandlesUndo(); }

// ---- the text

bool VTextEditArea::SetTextBytes(const void* bytes, int32_t length, bool all) {
  TextEditRecord* te = Record();
  if (!te || length < 0 || (!bytes && length > 0)) return false;
  // When the selection is replaced, the new bytes have to fit beside the text that stays. With 100
  // characters of which 20 are selected, 80 stay, and the limit for the new bytes is the maximum
  // less 80.
  if ((!all && length > kTextAreaMaxLength - view_->GetLengthAfterReplace()) ||
      (all && length > kTextAreaMaxLength)) {
    SysBeep(1);
    return false;
  }
  VPortSetter setter(te->inPort);
  // Clear and the look font tell the parent of the change: it may delete
  // the area.
  DeletionWatch watch(this);
  // This outer change makes clearing and inserting one undo step. The changes that Clear and
  // UseLookFont open are nested in it and save nothing themselves, so undo returns to the text as
  // it was before Clear.
  view_->BeginChange(false);
  Clear(all);
  // The view went with the area, so there is no change left to close; returning at once is all
  // that may be done.
  if (watch.Gone()) return false;
  if (length < 1) {
    UseLookFont(kEmptiedTextFontKind);
    if (watch.Gone()) return false;
  } else if (all) {
    TextEditSetText(bytes, length, te);
  } else {
    TextEditInsert(bytes, length, te);
  }
  if (all) view_->ScrollTo(0, 0, true, kInvalNative);
  view_->EndChange(true);
  view_->FitContent(false);
  SetModified(true);
  return true;
}

bool VTextEditArea::SetTextBytesAlias(const void* bytes, int32_t length, bool all) {
  return SetTextBytes(bytes, length, all);
}

bool VTextEditArea::SetTextAliasString(const VString* text, bool all) { return SetText(text, all); }

Handle VTextEditArea::GetTextBlock(bool all) {
  TextEditRecord* te = Record();
  if (!te || !gMemoryMgr) return nullptr;
  const int32_t start = all ? 0 : te->selStart;
  const int32_t count = all ? te->teLength : te->selEnd - te->selStart;
  Handle text = TextEditTextHandle(te);
  return gMemoryMgr->NewHandleFromBytes(text && count > 0 ? *text + start : "", count);
}

Handle VTextEditArea::GetTextBlockAlias(bool all) { return GetTextBlock(all); }

void VTextEditArea::Clear(bool all) {
  TextEditRecord* te = Record();
  if (!te) return;
  VPortSetter setter(te->inPort);
  view_->BeginChange(false);
  if (all) SelectAll();
  TextEditDelete(te);
  if (all) view_->ScrollTo(0, 0, true, kInvalNative);
  view_->EndChange(true);
  TextEditRelayout(te);
  view_->FitContent(false);
  SetModified(true);
}

int32_t VTextEditArea::GetLength(bool all) { return view_ ? view_->GetLength(all) : 0; }

// ---- styles

void VTextEditArea::SetAlignment(int16_t alignment) {
  TextEditRecord* te = Record();
  if (!te) return;
  // The record has its own values for left and right; centre (1) and justify (3) are passed on as
  // they are.
  if (alignment == kTextAlignLeft) alignment = kTextEditAlignLeft;
  else if (alignment == kTextAlignRight) alignment = kTextEditAlignRight;
  VPortSetter setter(te->inPort);
  view_->BeginChange(true);
  TextEditSetAlignment(alignment, te);
  view_->EndChange(true);
  if (IsVisible()) Invalidate(kInvalNative);
  SetModified(true);
}

// The answer is zeroed first, so that without a record the getters read font 0, a plain face, size
// 0 and black instead of uninitialised memory.
bool VTextEditArea::ContinuousStyle(int16_t mode, TextEditStyle* style) {
  *style = TextEditStyle{};
  TextEditRecord* te = Record();
  if (!te) return false;
  VPortSetter setter(te->inPort);
  int16_t asked = mode;
  return TextEditContinuousStyle(&asked, style, te);
}

void VTextEditArea::ApplyStyle(int16_t mode, const TextEditStyle& style) {
  TextEditRecord* te = Record();
  if (!te) return;
  VPortSetter setter(te->inPort);
  view_->BeginChange(true);
  TextEditSetStyle(mode, &style, false, te);
  view_->EndChange(true);
  TextEditRelayout(te);
  view_->FitContent(false);
  if (IsVisible()) {
    ShowSelection();
    Invalidate(kInvalNative);
  }
  SetModified(true);
}

// Font, size or colour over the selection, unless the selection has that
// value throughout already.
void VTextEditArea::ChangeStyle(int16_t mode, const TextEditStyle& wanted) {
  TextEditStyle current;
  // Asking for size 12 over text that is 12 throughout stops here: no undo step is made and the
  // parent is not notified. A mixture of 12 and 14 has no continuous size, so the style is
  // applied.
  if (ContinuousStyle(mode, &current)) {
    const bool same = mode == kTextEditFont   ? current.font == wanted.font
                      : mode == kTextEditSize ? current.size == wanted.size
                                              : current.color.red == wanted.color.red &&
                                                    current.color.green == wanted.color.green &&
                                                    current.color.blue == wanted.color.blue;
    if (same) return;
  }
  ApplyStyle(mode, wanted);
}

void VTextEditArea::SetFont(int16_t fontNumber) {
  TextEditStyle style{};
  style.font = fontNumber;
  ChangeStyle(kTextEditFont, style);
}

void VTextEditArea::SetSize(int16_t pointSize) {
  TextEditStyle style{};
  style.size = pointSize;
  ChangeStyle(kTextEditSize, style);
}

void VTextEditArea::SetColor(int32_t color) { ChangeStyle(kTextEditColor, ColorStyle(color)); }

// The face setters toggle their bit over the selection: the argument is not
// used.
void VTextEditArea::SetBold(bool) { SetFaceBit(1); }
void VTextEditArea::SetItalic(bool) { SetFaceBit(2); }
void VTextEditArea::SetUnderline(bool) { SetFaceBit(4); }
void VTextEditArea::SetOutline(bool) { SetFaceBit(8); }
void VTextEditArea::SetShadow(bool) { SetFaceBit(16); }
void VTextEditArea::SetCondensed(bool) { SetFaceBit(32); }
void VTextEditArea::SetExtended(bool) { SetFaceBit(64); }

void VTextEditArea::SetFaceBit(uint8_t bit) {
  // ToggleFace restyles without marking the area modified. A caller that uses it directly has to
  // report the change itself, as is done here.
  ToggleFace(bit);
  SetModified(true);
}

void VTextEditArea::ToggleFace(uint8_t bit) {
  TextEditRecord* te = Record();
  if (!te) return;
  VPortSetter setter(te->inPort);
  TextEditStyle style{};
  style.face = bit;
  view_->BeginChange(true);
  TextEditSetStyle(kTextEditFace | kTextEditToggleFace, &style, true, te);
  TextEditRelayout(te);
  view_->EndChange(true);
  view_->FitContent(false);
  if (IsVisible()) {
    ShowSelection();
    Invalidate(kInvalNative);
  }
}

// Not undoable: no change is opened.
void VTextEditArea::SetPlain() {
  TextEditRecord* te = Record();
  if (!te) return;
  VPortSetter setter(te->inPort);
  const TextEditStyle style{};
  // The mode names the face alone, so the zeroed font, size and colour in the style are not
  // applied.
  TextEditSetStyle(kTextEditFace, &style, false, te);
  if (IsVisible()) Invalidate(kInvalNative);
  SetModified(true);
}

void VTextEditArea::SetBackground(int32_t color) {
  if (view_) view_->SetBackgroundColor(color);
}

void VTextEditArea::UseLookFont(int16_t kind) {
  if (!view_) return;
  DeletionWatch watch(this);
  view_->BeginChange(true);
  // The base sets the font through calls that may notify the parent. The surrounding change
  // gathers whatever they alter into one undo step, and it is closed only if the area, and with it
  // the view, is still there.
  VTextArea::UseLookFont(kind);
  if (!watch.Gone()) view_->EndChange(true);
}

bool VTextEditArea::GetFontName(VString* name) {
  TextEditStyle style;
  const bool same = ContinuousStyle(kTextEditFont, &style);
  if (name && gSystem) gSystem->GetFontName(style.font, name);
  return same;
}

bool VTextEditArea::GetContinuousFont(int16_t* fontNumber) {
  TextEditStyle style;
  const bool same = ContinuousStyle(kTextEditFont, &style);
  if (fontNumber) *fontNumber = style.font;
  return same;
}

bool VTextEditArea::GetFace(uint8_t* face) {
  TextEditStyle style;
  const bool same = ContinuousStyle(kTextEditFace, &style);
  if (face) *face = style.face;
  return same;
}

bool VTextEditArea::GetSize(int16_t* pointSize) {
  TextEditStyle style;
  const bool same = ContinuousStyle(kTextEditSize, &style);
  if (pointSize) *pointSize = style.size <= 0 ? kSmallestSize : style.size;
  return same;
}

bool VTextEditArea::GetColor(int32_t* color) {
  TextEditStyle style;
  const bool same = ContinuousStyle(kTextEditColor, &style);
  if (color) *color = (style.color.red >> 8) | (style.color.green >> 8) << 8 | (style.color.blue >> 8) << 16;
  return same;
}

// ---- the selection

void VTextEditArea::SetSelection(int32_t start, int32_t end) {
  TextEditRecord* te = Record();
  if (!te) return;
  // A start past the text is its end, as the record's own select makes it.
  start = std::clamp(start, 0, int32_t(te->teLength));
  // This turns kTextEnd into the real end: in a text of 10 characters, 4 to kTextEnd becomes 4 to
  // 10, and 50 to kTextEnd becomes the caret position 10.
  end = std::min(end, int32_t(te->teLength));
  if (view_->IsFocused() && view_->IsVisible()) {
    VPortSetter setter(te->inPort);
    TextEditSelect(start, end, te);
  } else if (end >= start) {
    // Without focus or while hidden, the offsets are just stored, with no call that could draw. A
    // range whose end lies before its start is ignored here.
    te->selStart = int16_t(start);
    te->selEnd = int16_t(end);
  }
}

void VTextEditArea::GetSelection(int32_t* start, int32_t* end) {
  TextEditRecord* te = Record();
  if (start) *start = te ? te->selStart : 0;
  if (end) *end = te ? te->selEnd : 0;
}

void VTextEditArea::ShowSelection() {
  if (view_) view_->ShowSelection();
}

// ---- find and replace

int32_t VTextEditArea::Find(int32_t start, const VString* text, bool select) {
  TextEditRecord* te = Record();
  if (!te || !text) return -1;
  const int32_t length = text->GetLength();
  if (length > kLongestFind) return -1;
  Handle characters = TextEditTextHandle(te);
  if (!characters) return -1;
  VMacStr<kLongestFind> window;
  // A negative start searches from 0. The last position tried still has room for the whole search
  // text: with 10 characters and a search text of 3 it is 7. A search text longer than the record
  // ends the loop before its first pass.
  for (int32_t p = std::max(start, 0); p <= te->teLength - length; ++p) {
    window.SetFromBytes(*characters, p, length, kCharSetMac);
    if (window.CompareTo(text, 0) != 0) continue;
    // A find at the very start selects too.
    if (select) SetSelection(p, p + length);
    return p;
  }
  return -1;
}

bool VTextEditArea::ReplaceRange(int32_t start, int32_t count, const VString* text) {
  TextEditRecord* te = Record();
  if (!te || !text) return false;
  VMacString mac(text);
  const int32_t length = mac.GetLength();
  // A start of -1 means the present selection, and count is then not used. A count of -1 means as
  // many characters as the new text has: start 5 with "abc" replaces 5 to 8.
  if (start < -1 || count < -1) return false;
  if (count == -1) count = length;
  if (start != -1) {
    // A range reaching past the text stops at its end.
    start = std::min(start, int32_t(te->teLength));
    count = std::min(count, te->teLength - start);
  }
  // The length after the edit, tested before anything is touched. Replacing 2 of 10 characters by
  // 4 gives 10 + 4 - 2 = 12.
  const int32_t after = start == -1 ? view_->GetLengthAfterReplace() + length : te->teLength + length - count;
  if (after > kTextAreaMaxLength) return false;
  VPortSetter setter(te->inPort);
  view_->BeginChange(false);
  if (start != -1) {
    PushSelection();
    SetSelection(start, start + count);
  }
  TextEditDelete(te);
  const void* bytes = mac.LockText();
  TextEditInsert(bytes, length, te);
  mac.UnlockText();
  view_->EndChange(true);
  view_->FitContent(false);
  // The replacement is done even if the parent has now deleted the area, hence true. The pushed
  // selection went with the area, so it must not be popped.
  if (!MarkModified()) return true;
  if (start != -1) PopSelection();
  return true;
}

// ---- undo

void VTextEditArea::EnableUndo() {
  if (view_) view_->SetUndoEnabled(true);
}
void VTextEditArea::DisableUndo() {
  if (view_) view_->SetUndoEnabled(false);
}
bool VTextEditArea::IsUndoEnabled() { return view_ && view_->IsUndoEnabled(); }
void VTextEditArea::ClearUndo() {
  if (view_) view_->ClearUndo();
}
// Undo and redo are one toggle.
void VTextEditArea::Redo() { Undo(); }
void VTextEditArea::Undo() {
  if (!view_) return;
  view_->UndoToggle();
  view_->FitContent(true);
  SetModified(true);
}

// ---- style scraps

bool VTextEditArea::ApplyStyleScrap(const void* scrap, int32_t size, bool all) {
  TextEditRecord* te = Record();
  std::vector<StyleScrapEntry> entries;
  // A damaged scrap is refused before anything changes.
  if (!te || !scrap || !DecodeStyleScrap(scrap, size, &entries)) return false;
  VPortSetter setter(te->inPort);
  // The entries may style the whole text, whatever the selection: Undo
  // must give back the styles of all of it.
  view_->BeginStyleChangeOfAll();
  Handle copy = all && gMemoryMgr ? gMemoryMgr->NewHandleFromBytes(scrap, size) : nullptr;
  if (copy) {
    TextEditApplyStyleScrap(0, kWholeText, copy, false, te);
    gMemoryMgr->DisposeHandle(copy);
  } else {
    PushSelection();
    // Each entry runs to the start of the next one and the last to the end of the text: entries at
    // 0 and 5 in a text of 12 style 0 to 5 and 5 to 12. The starts count from the beginning of the
    // text, not from the selection. This path also serves when the copy could not be made.
    for (size_t i = 0; i < entries.size(); ++i) {
      const int32_t end = i + 1 < entries.size() ? entries[i + 1].start : te->teLength;
      TextEditSelect(entries[i].start, end, te);
      TextEditSetStyle(kTextEditAll, &entries[i].style, false, te);
    }
    PopSelection();
  }
  view_->EndChange(true);
  TextEditRelayout(te);
  view_->FitContent(false);
  SetModified(true);
  return true;
}

Handle VTextEditArea::GetStyleScrap() {
  TextEditRecord* te = Record();
  if (!te || !gMemoryMgr) return nullptr;
  VPortSetter setter(te->inPort);
  Handle scrap = TextEditStyleScrap(te);
  // The record's block is passed through the memory manager, so that the caller disposes it like
  // the other blocks answered.
  return scrap ? gMemoryMgr->FromToolboxHandle(scrap, 0) : nullptr;
}
