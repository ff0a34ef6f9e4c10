/*
 * Wraps a native rich edit control as a text view and moves its contents in and out as
 * handle-based blocks. NewTextObject copies the text as Mac bytes; GetStyleScrap turns the
 * character formats into a list of runs, and ApplyStyleScrap puts such a list back with the same
 * byte layout. Editing commands and drops are checked against readOnly_ in the view before they
 * reach the control. The blocks own the handles they carry. Both style methods work by moving the
 * control's selection, and restore it afterwards.
 */
#include "framework/controls/richtext/native_rich_text_view.h"

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vstream.h"
#include "framework/core/strings/vstring.h"
#include "framework/root/verrors.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/base/endian.h"
#include "platform/ui/native_windows.h"

#include <cstring>
#include <vector>

namespace {

// The edit control's clipboard messages.
constexpr win::UINT kRichCut = 0x0300;
constexpr win::UINT kRichCopy = 0x0301;
constexpr win::UINT kRichPaste = 0x0302;

// A scrap is a 16-bit run count followed by the runs, all big-endian. Within a run the start is at
// 0, the font number at 8, the face at 10, the size at 12, and red, green and blue at 14, 16 and
// 18. The other bytes are written as zero and not read.
constexpr int32_t kRichRunBytes = 20;

// One character's style as a style scrap run holds it.
struct RichRunStyle {
  int16_t font = 0;
  uint8_t face = 0;
  int16_t size = 0;
  uint32_t color = 0;  // 0x00BBGGRR
  // Lets GetStyleScrap compare neighbouring characters and join those of equal style into one run.
  bool operator==(const RichRunStyle&) const = default;
};

win::CHARFORMAT2A RichFormat(win::DWORD mask) {
  win::CHARFORMAT2A format;
  std::memset(&format, 0, sizeof format);
  // The control tells the versions of this structure apart by its size, so the field has to be
  // filled in before any message.
  format.cbSize = sizeof format;
  format.dwMask = mask;
  return format;
}

// When a format is applied, an effect that is in the mask but not in dwEffects is switched off, so
// a plain run really clears bold or italic.
constexpr win::DWORD kRichRunMask = win::CFM_FACE | win::CFM_SIZE | win::CFM_BOLD | win::CFM_ITALIC |
                                    win::CFM_UNDERLINE | win::CFM_OUTLINE | win::CFM_SHADOW | win::CFM_COLOR;

// The faces the control keeps (bold 1, italic 2, underline 4, outline 8,
// shadow 16) and their effects.
struct RichFaceBit {
  uint8_t face;
  win::DWORD effect;
};
constexpr RichFaceBit kRichFaces[] = {{1, win::CFE_BOLD},
                                      {2, win::CFE_ITALIC},
                                      {4, win::CFE_UNDERLINE},
                                      {8, win::CFE_OUTLINE},
                                      {16, win::CFE_SHADOW}};

void DisposeRichBlock(Handle data) {
  // Does nothing for a null handle or once the memory manager is gone.
  if (data && gMemoryMgr) gMemoryMgr->DisposeHandle(data);
}

}  // namespace

// ---- the block

VRichTextBlock::VRichTextBlock(Handle data) : data_(data) {}

// The block owns the handle given to its constructor, so the caller must not dispose of it as
// well.
VRichTextBlock::~VRichTextBlock() { DisposeRichBlock(data_); }

int32_t VRichTextBlock::GetSize() const {
  return data_ && gMemoryMgr ? gMemoryMgr->GetHandleSize(data_) : 0;
}

int32_t VRichTextBlock::WriteToStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotOpen;
  if (!data_) return stream->PutLong(0);
  return stream->PutHandle(data_);
}

int32_t VRichTextBlock::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotOpen;
  // The old contents are freed before the read, so they are gone even if the stream then reports
  // an error.
  DisposeRichBlock(data_);
  data_ = stream->ReadHandle();
  return stream->GetError();
}

// ---- the view

NativeRichTextView::NativeRichTextView(VView* owner, bool visible, int32_t options, const VRect* bounds)
    : VRichTextArea(owner, (options & kRichViewVerticalBar) != 0, (options & kRichViewHorizontalBar) != 0,
                    bounds) {
  if (!visible) SetShown(false);
}

// GetDropSite only lends this pointer out, and it is null until TakeDragKind has been given a
// first kind.
NativeRichTextView::~NativeRichTextView() { delete dropSite_; }

bool NativeRichTextView::TakeDragKind(const VString* kind) {
  if (!kind) return false;
  if (!dropSite_) {
    dropSite_ = new VDropSite();
    dropSite_->SetFlags(-1);  // every action
  }
  return dropSite_->AddKind(false, true, kind);
}

VDropSite* NativeRichTextView::GetDropSite() { return dropSite_; }

bool NativeRichTextView::AcceptsDrop(void* data, int32_t kind, const VPoint& point) {
  return !readOnly_ && VRichTextArea::AcceptsDrop(data, kind, point);
}

VRichTextBlock* NativeRichTextView::NewTextObject() {
  // The control's text with CR LF line ends as Mac bytes, cut to what it
  // gave (the area's own text block keeps room for twice the characters
  // and runs the content through RTF).
  win::HWND control = GetControl();
  const int32_t n = GetLength(true);
  if (!control || n <= 0 || !gMemoryMgr) return new VRichTextBlock(nullptr);
  // Two bytes for each character leave room for a line end that becomes CR LF or a character of
  // two bytes, plus one for the terminator: a length of 3 gives 7.
  std::vector<uint8_t> ansi(size_t(2 * n + 1), 0);
  win::GETTEXTEX request{uint32_t(ansi.size()), win::GT_USECRLF, win::CP_ACP, nullptr, nullptr};
  int32_t count = int32_t(win::SendMessageA(control, win::EM_GETTEXTEX, reinterpret_cast<win::WPARAM>(&request),
                                            reinterpret_cast<win::LPARAM>(ansi.data())));
  // A result outside the buffer counts as no text, so the conversion below cannot read past the
  // end of ansi.
  if (count < 0 || count >= int32_t(ansi.size())) count = 0;
  Handle block = gMemoryMgr->NewHandle(count, 0);
  if (block && count > 0) {
    auto* bytes = static_cast<uint8_t*>(gMemoryMgr->LockHandle(block));
    const uint8_t* source = ansi.data();
    uint8_t* destination = bytes;
    VTextConverter::ToMacFromAnsi(source, destination, bytes + count, count);
    gMemoryMgr->UnlockHandle(block);
  }
  // If no handle could be made, the block holds null and reports a size of 0.
  return new VRichTextBlock(block);
}

VRichTextBlock* NativeRichTextView::NewStyleObject() { return new VRichTextBlock(GetStyleScrap()); }

void NativeRichTextView::SetReadOnly(bool flag) {
  // Kept in the view as well as sent to the control, since InsertText, DoTextCommand and
  // AcceptsDrop test it whether or not a control exists.
  readOnly_ = flag ? 1 : 0;
  if (GetControl()) win::SendMessageA(GetControl(), kRichEditSetReadOnly, flag ? 1 : 0, 0);
}

bool NativeRichTextView::InsertText(const void* bytes, int32_t length) {
  // Null bytes are accepted only with a length of 0.
  if (readOnly_ || length < 0 || (length > 0 && !bytes)) return false;
  SetTextBytes(bytes, length, false);
  MarkModified();
  return true;
}

bool NativeRichTextView::DoTextCommand(int32_t command, int32_t value, const VString* text) {
  // What only reads the text works whatever the state.
  if (command == kEditCopy) {
    if (GetControl()) win::SendMessageA(GetControl(), kRichCopy, 0, 0);
    return true;
  }
  if (command == kEditSelectAll) {
    SelectAll();
    return true;
  }
  if (readOnly_) return false;
  switch (command) {
    case kEditUndo: Undo(); break;
    case kEditRedo: Redo(); break;
    case kEditCut:
      if (GetControl()) win::SendMessageA(GetControl(), kRichCut, 0, 0);
      break;
    case kEditPaste:
      if (GetControl()) win::SendMessageA(GetControl(), kRichPaste, 0, 0);
      break;
    case kEditClear: Clear(false); break;
    case kRichCommandFont:
      if (!text) return false;
      SetFontByName(text);
      break;
    case kRichCommandSize: {
      // The size comes as text, so "12" gives 12 points. Missing text counts as 0 and is refused,
      // and the upper bound keeps the cast to 16 bits exact.
      const int32_t points = text ? text->GetLong() : 0;
      if (points <= 0 || points > 0x7FFF) return false;
      SetSize(int16_t(points));
      break;
    }
    case kRichCommandColor: SetColor(value); break;
    case kRichCommandBold: SetBold(value != 0); break;
    case kRichCommandItalic: SetItalic(value != 0); break;
    case kRichCommandUnderline: SetUnderline(value != 0); break;
    default: return false;
  }
  // Undo and redo are left out, so this method does not itself mark the text as changed for them.
  // The refused commands have already returned.
  if (command != kEditUndo && command != kEditRedo) SetModified(true);
  return true;
}

// ---- style scraps

Handle NativeRichTextView::GetStyleScrap() {
  win::HWND control = GetControl();
  const int32_t n = GetLength(true);
  if (!control || n <= 0 || !gMemoryMgr) return nullptr;
  int32_t start = 0, end = 0;
  // The loop reads each format through the selection, so the user's own is saved here and put back
  // after it.
  GetSelection(&start, &end);
  std::vector<std::pair<int32_t, RichRunStyle>> runs;
  for (int32_t i = 0; i < n; ++i) {
    // Selects the single character from i to i + 1. The cost is two messages per character, which
    // tells on long texts.
    win::SendMessageA(control, win::EM_SETSEL, win::WPARAM(i), i + 1);
    win::CHARFORMAT2A format = RichFormat(kRichRunMask);
    win::SendMessageA(control, win::EM_GETCHARFORMAT, win::SCF_SELECTION, reinterpret_cast<win::LPARAM>(&format));
    RichRunStyle style;
    VUniString face;
    face.SetCString(format.szFaceName, kCharSetAnsi);
    style.font = gSystem ? gSystem->GetFontNumber(&face) : 0;
    for (const RichFaceBit& bit : kRichFaces)
      if (format.dwEffects & bit.effect) style.face = uint8_t(style.face | bit.face);
    style.size = int16_t(TwipsToSize(format.yHeight));
    style.color = format.crTextColor & 0xFFFFFFu;
    // A run starts only where the style changes. For "aab" with a bold b the runs start at 0 and
    // 2, and the scrap takes 2 + 2 x 20 = 42 bytes.
    if (runs.empty() || !(runs.back().second == style)) runs.push_back({i, style});
  }
  SetSelection(start, end);
  const int32_t size = 2 + kRichRunBytes * int32_t(runs.size());
  Handle scrap = gMemoryMgr->NewHandle(size, 0);
  if (!scrap) return nullptr;
  auto* bytes = static_cast<uint8_t*>(gMemoryMgr->LockHandle(scrap));
  std::memset(bytes, 0, size_t(size));
  StoreBE16(bytes, uint16_t(runs.size()));
  for (size_t k = 0; k < runs.size(); ++k) {
    uint8_t* run = bytes + 2 + kRichRunBytes * int32_t(k);
    const RichRunStyle& style = runs[k].second;
    StoreBE32(run, uint32_t(runs[k].first));
    StoreBE16(run + 8, uint16_t(style.font));
    run[10] = style.face;
    StoreBE16(run + 12, uint16_t(style.size));
    // Colour components widened to 16 bits (0xAB to 0xABAB).
    StoreBE16(run + 14, uint16_t((style.color & 0xFF) * 257));
    StoreBE16(run + 16, uint16_t(((style.color >> 8) & 0xFF) * 257));
    StoreBE16(run + 18, uint16_t(((style.color >> 16) & 0xFF) * 257));
  }
  gMemoryMgr->UnlockHandle(scrap);
  return scrap;
}

bool NativeRichTextView::ApplyStyleScrap(const void* scrap, int32_t size, bool all) {
  win::HWND control = GetControl();
  if (!control || !scrap || size < 2) return false;
  const auto* bytes = static_cast<const uint8_t*>(scrap);
  const int32_t count = LoadBE16(bytes);
  // The announced runs must all fit in the scrap before any is read: 2 runs need 42 bytes. A
  // larger scrap is accepted and its tail ignored.
  if (int64_t(2) + int64_t(kRichRunBytes) * count > size) return false;
  int32_t start = 0, end = 0;
  GetSelection(&start, &end);
  // Runs count from the start of the text, or of the selection.
  const int32_t base = all ? 0 : start;
  const int32_t limit = all ? GetLength(true) : end;
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* run = bytes + 2 + kRichRunBytes * k;
    const int32_t from = base + int32_t(LoadBE32(run));
    // A run has no length of its own; it ends where the next begins, the last one at the limit.
    // Starts of 0 and 2 on a selection from 10 to 15 cover 10 to 12 and 12 to 15.
    const int32_t to = k + 1 < count ? base + int32_t(LoadBE32(run + kRichRunBytes)) : limit;
    // Empty or backward runs, and those starting before the base, are passed over without giving
    // up the rest.
    if (from < base || from >= to) continue;
    win::CHARFORMAT2A format = RichFormat(kRichRunMask);
    VUniString face;
    if (gSystem) gSystem->GetFontName(int16_t(LoadBE16(run + 8)), &face);
    face.GetCString(format.szFaceName, int32_t(sizeof format.szFaceName), kCharSetAnsi);
    // With no font name the face is taken out of the mask, so the text keeps its font while the
    // other attributes still apply.
    if (format.szFaceName[0] == 0) format.dwMask &= ~win::CFM_FACE;
    const uint8_t styleFace = run[10];
    format.dwEffects = 0;
    for (const RichFaceBit& bit : kRichFaces)
      if (styleFace & bit.face) format.dwEffects |= bit.effect;
    format.yHeight = SizeToTwips(int16_t(LoadBE16(run + 12)));
    // The high byte of each component undoes the widening in GetStyleScrap: 0xABAB gives 0xAB
    // again. Red goes into the lowest byte, as the control expects.
    format.crTextColor = uint32_t(LoadBE16(run + 14) >> 8) | (uint32_t(LoadBE16(run + 16) >> 8) << 8) |
                         (uint32_t(LoadBE16(run + 18) >> 8) << 16);
    win::SendMessageA(control, win::EM_SETSEL, win::WPARAM(from), to);
    win::SendMessageA(control, win::EM_SETCHARFORMAT, win::SCF_SELECTION, reinterpret_cast<win::LPARAM>(&format));
  }
  SetSelection(start, end);
  return true;
}
