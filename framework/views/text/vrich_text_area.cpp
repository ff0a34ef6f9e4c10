/*
 * Runs a native rich edit control inside a framework text area: nearly every operation becomes a
 * message to control_, which holds the text, formats, selection and undo. Send goes through the
 * window's installed procedure, while CallPrevious goes directly to the one that stood there
 * before Subclass. WindowProc finds its area through the window's user data, which must therefore
 * be set before subclassing and cleared before the area goes away. Many operations work by
 * changing the selection and leave it changed. Without a control, Send answers 0 and the getters
 * read zeroed structures.
 */
#include "framework/views/text/vrich_text_area.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/views/rich_text_library.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/looks/vlooks.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"

namespace {

constexpr uint16_t kKeyReturn = 13;
// HandleKey turns this code into kKeyReturn before the control gets it.
constexpr uint16_t kKeyEnter = 152;
constexpr win::UINT kSetWindowPosNoRedraw = 0x0008;
// A twip is a twentieth of a point, and an inch has 72 points: 20 * 72 = 1440.
constexpr int32_t kTwipsPerInch = 1440;
// Until the graphics start has read the screen.
constexpr int32_t kDefaultPixelsPerInch = 96;

int32_t PixelsPerInch() {
  const int32_t resolution = ScreenPixelsPerInchX();
  // A resolution of 0 would make SizeToTwips divide by zero.
  return resolution > 0 ? resolution : kDefaultPixelsPerInch;
}

int32_t ClampToInt32(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

void NewCharFormat(win::CHARFORMAT2A* format, win::DWORD mask) {
  std::memset(format, 0, sizeof *format);
  // The control tells the structure's version by cbSize and regards only the fields named in
  // dwMask, so a setter must name what it fills in.
  format->cbSize = sizeof *format;
  format->dwMask = mask;
}

// Mac bytes as zero-terminated ANSI text.
std::vector<char> AnsiFromMac(const void* bytes, int32_t length) {
  // The extra byte is the terminator, so null or empty input gives an empty string, not an empty
  // vector.
  std::vector<char> text(size_t(length > 0 ? length : 0) + 1, 0);
  if (bytes && length > 0) {
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    uint8_t* destination = reinterpret_cast<uint8_t*>(text.data());
    VTextConverter::ToAnsiFromMac(source, destination, destination + length, length);
  }
  return text;
}

// A string's text as zero-terminated ANSI text.
std::vector<char> AnsiOf(const VString* text) {
  if (!text) return std::vector<char>(1, 0);
  // ANSI takes at most one byte per character.
  std::vector<char> bytes(size_t(text->GetLength()) + 1, 0);
  text->GetCString(bytes.data(), int32_t(bytes.size()), kCharSetAnsi);
  return bytes;
}

}  // namespace

// Sizes come from streams and controls too: worked in 64 bits, kept in range.
int32_t VRichTextArea::SizeToTwips(int32_t size) {
  // At 96 pixels per inch a size of 12 becomes 12 * 1440 / 96 = 180 twips.
  return ClampToInt32(int64_t(size) * kTwipsPerInch / PixelsPerInch());
}
int32_t VRichTextArea::TwipsToSize(int32_t twips) {
  // The division drops the fraction: at 96 pixels per inch 180 twips give 12, and 200 twips give
  // 13.
  return ClampToInt32(int64_t(twips) * PixelsPerInch() / kTwipsPerInch);
}

// ---- construction

VRichTextArea::VRichTextArea(VView* parent, bool verticalBar, bool horizontalBar, const VRect* bounds)
    : VTextArea(parent, false, false, bounds) {
  // The base is told to make no scroll bars; the control brings its own through these styles.
  win::DWORD style = kRichEditStyle;
  if (verticalBar) style |= kRichEditVerticalStyle;
  if (horizontalBar) style |= kRichEditHorizontalStyle;
  control_ = win::CreateWindowExA(0, win::kRichEditClassName, "", style, originX_, originY_, width_, height_,
                                  GetNativeHandle(), nullptr, RichTextInstance(), nullptr);
  if (control_) {
    // Set before Subclass, because WindowProc hands messages of a window without an area to the
    // default procedure, past the control's own.
    win::SetWindowLongA(control_, win::GWL_USERDATA, reinterpret_cast<intptr_t>(this));
    Subclass();
  }
  fontTable_ = new VStringArray();
}

VRichTextArea::~VRichTextArea() {
  if (control_) {
    // The control's last messages go to its own procedure, not to an area
    // that is going away.
    if (previousProc_ && win::GetWindowLongA(control_, win::GWL_WNDPROC) == reinterpret_cast<intptr_t>(&WindowProc))
      win::SetWindowLongA(control_, win::GWL_WNDPROC, reinterpret_cast<intptr_t>(previousProc_));
    // If another procedure was installed over WindowProc, the chain is left as it is. Messages
    // that still reach WindowProc then find no area and go to the default procedure, so the
    // destroy cannot touch this object.
    win::SetWindowLongA(control_, win::GWL_USERDATA, 0);
    win::DestroyWindow(control_);
    control_ = nullptr;
  }
  delete fontTable_;
  fontTable_ = nullptr;
}

void VRichTextArea::Subclass() {
  if (!control_) return;
  const auto current = reinterpret_cast<win::WNDPROC>(win::GetWindowLongA(control_, win::GWL_WNDPROC));
  // Installed twice, the procedure would call itself as the previous one.
  if (current == &WindowProc) return;
  previousProc_ = current;
  win::SetWindowLongA(control_, win::GWL_WNDPROC, reinterpret_cast<intptr_t>(&WindowProc));
}

win::LRESULT VRichTextArea::Send(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return control_ ? win::SendMessageA(control_, message, wParam, lParam) : 0;
}

// Goes past WindowProc, so that its own cases can pass a message on without entering themselves
// again.
win::LRESULT VRichTextArea::CallPrevious(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (!control_) return 0;
  return previousProc_ ? win::CallWindowProcA(previousProc_, control_, message, wParam, lParam)
                       : win::DefWindowProcA(control_, message, wParam, lParam);
}

// ---- the control's window procedure

win::LRESULT VRichTextArea::WindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  auto* area = reinterpret_cast<VRichTextArea*>(win::GetWindowLongA(hwnd, win::GWL_USERDATA));
  // The second test turns away a window that is not, or no longer, this area's control.
  if (!area || area->control_ != hwnd) return win::DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case win::WM_ERASEBKGND: {
      win::RECT client{};
      win::GetClientRect(hwnd, &client);
      win::HBRUSH white = win::CreateSolidBrush(0xFFFFFF);
      win::FillRect(reinterpret_cast<win::HDC>(wParam), &client, white);
      win::DeleteObject(white);
      // A nonzero answer tells the system that the background is already erased.
      return 1;
    }
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
      area->SetModified(true);
      break;
    case win::WM_RBUTTONDOWN: {
      // The framework's menu takes the press; the control never sees it.
      VMouseEvent event;
      int32_t sx = 0, sy = 0;
      area->GetScreenOrigin(&sx, &sy);
      // Turns the global position into one relative to the area, as RightMouseDown expects.
      event.Set(event.GetGlobalX() - sx, event.GetGlobalY() - sy);
      area->RightMouseDown(event);
      return 0;
    }
    case win::WM_MOUSEWHEEL: {
      // One line per notch; the control gets no wheel delta of its own.
      const win::WPARAM code = int16_t(win::HIWORD(wParam)) < 0 ? win::SB_LINEDOWN : win::SB_LINEUP;
      area->CallPrevious(win::WM_VSCROLL, code, 0);
      return area->CallPrevious(win::WM_MOUSEWHEEL, code, 0);
    }
    case win::WM_DESTROY: {
      // Taken down from outside (the area clears the user data before its
      // own destroy): the handle must not be used again.
      const win::LRESULT answer = area->CallPrevious(message, wParam, lParam);
      // Cleared only after the call, since CallPrevious does nothing once control_ is null and the
      // control would miss its own destroy message.
      area->control_ = nullptr;
      return answer;
    }
    default:
      break;
  }
  return area->CallPrevious(message, wParam, lParam);
}

// ---- frames and views

void VRichTextArea::Draw(VPort*) {
  if (!control_ || !IsShown()) return;
  // Brings the native window to the frame's present place and size without a repaint. Only the
  // formatting rectangle is then invalidated, without erasing, and the control paints it when its
  // paint message comes.
  win::SetWindowPos(control_, nullptr, originX_, originY_, width_, height_,
                    win::SWP_NOZORDER | kSetWindowPosNoRedraw);
  win::RECT format{};
  Send(win::EM_GETRECT, 0, reinterpret_cast<win::LPARAM>(&format));
  win::InvalidateRect(control_, &format, 0);
}

void VRichTextArea::SetShown(bool flag) {
  if (control_) win::ShowWindow(control_, flag ? win::SW_SHOW : win::SW_HIDE);
}

void VRichTextArea::TakeFocus() {
  VTextArea::TakeFocus();
  focused_ = 1;
  // The control is enabled only between TakeFocus and LoseFocus; a disabled window gets no mouse
  // or keyboard input from the system.
  if (control_) win::EnableWindow(control_, 1);
}

void VRichTextArea::LoseFocus(VFrame* newFocus) {
  VTextArea::LoseFocus(newFocus);
  focused_ = 0;
  if (control_) win::EnableWindow(control_, 0);
}

int32_t VRichTextArea::HandleKey(VKeyEvent& event) {
  if (event.IsCommandKey()) return 1;
  const uint16_t key = event.GetKeyCode();
  if (key == kKeyReturn || key == kKeyEnter) {
    // Return and Enter both reach the control as Return, directly at its previous procedure, so
    // WindowProc's key case does not run for them.
    CallPrevious(win::WM_KEYDOWN, kKeyReturn, kKeyReturn);
    return 0;
  }
  // The control types everything else from its own key messages.
  return 0;
}

bool VRichTextArea::RightMouseDown(VMouseEvent& event) {
  ShowTextMenu(event.x, event.y);
  return true;
}

bool VRichTextArea::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  // Cutting, copying and pasting are the control's own.
  return parent_ ? parent_->HandleMessage(sender, code, value) : false;
}

bool VRichTextArea::HandlesUndo() { return Send(win::EM_CANUNDO) != 0 || Send(win::EM_CANREDO) != 0; }

// ---- text

void VRichTextArea::ReplaceSelection(const char* text, bool canUndo) {
  // Empty text deletes the selection. With canUndo false the change cannot be undone.
  Send(win::EM_REPLACESEL, canUndo ? 1 : 0, reinterpret_cast<win::LPARAM>(text));
}

bool VRichTextArea::SetTextBytes(const void* bytes, int32_t length, bool all) {
  std::vector<char> text = AnsiFromMac(bytes, length);
  if (all) {
    // The range 0 to -1 means the whole text.
    Send(win::EM_SETSEL, 0, -1);
  } else {
    win::CHARRANGE range{0, 0};
    Send(win::EM_EXGETSEL, 0, reinterpret_cast<win::LPARAM>(&range));
    Send(win::EM_EXSETSEL, 0, reinterpret_cast<win::LPARAM>(&range));
  }
  // The text is passed as a zero-terminated string, so a zero byte within the input ends it early.
  // The replacement can be undone.
  ReplaceSelection(text.data(), true);
  return true;
}

Handle VRichTextArea::GetTextBlock(bool all) {
  if (!gMemoryMgr) return nullptr;
  const int32_t n = GetLength(all);
  // Line ends come as CR LF: twice the characters at most.
  const int32_t size = 2 * n;
  // The block goes to the caller. An empty text still gives a block, of size 0.
  Handle block = gMemoryMgr->NewHandle(size, 0);
  if (!block) return nullptr;
  if (size > 0) {
    auto* bytes = static_cast<uint8_t*>(gMemoryMgr->LockHandle(block));
    std::memset(bytes, 0, size_t(size));
    if (all) {
      win::GETTEXTEX request{uint32_t(size), win::GT_USECRLF, win::CP_ACP, nullptr, nullptr};
      Send(win::EM_GETTEXTEX, reinterpret_cast<win::WPARAM>(&request), reinterpret_cast<win::LPARAM>(bytes));
    } else {
      // The selection and its terminator fit: n + 1 <= 2n for n >= 1.
      Send(win::EM_GETSELTEXT, 0, reinterpret_cast<win::LPARAM>(bytes));
    }
    bytes[size - 1] = 0;
    const uint8_t* source = bytes;
    uint8_t* destination = bytes;
    VTextConverter::ToMacFromAnsi(source, destination, bytes + n, n);
    gMemoryMgr->UnlockHandle(block);
  }
  // The content goes out as RTF and comes back in, as the control keeps it.
  VHandleStream rtf(nullptr);
  if (rtf.OpenForWrite() == 0) {
    WriteToStream(&rtf, 0, true);
    // The RTF must be written before this point, as the next two calls empty the control and the
    // stream then holds the only copy. The deletion is kept out of undo.
    Send(win::EM_SETSEL, 0, -1);
    ReplaceSelection("", false);
    if (rtf.OpenForRead() == 0) ReadFromStream(&rtf, 0, true);
  }
  return block;
}

void VRichTextArea::GetText(VString* text, bool all) {
  if (!text) return;
  if (all) {
    const int32_t n = GetLength(true);
    // CR LF line ends and the terminator.
    std::vector<char16_t> units(size_t(2 * n + 1), 0);
    win::GETTEXTEX request{uint32_t(units.size() * sizeof(char16_t)), win::GT_USECRLF, win::CP_UTF16, nullptr,
                           nullptr};
    int32_t count = int32_t(Send(win::EM_GETTEXTEX, reinterpret_cast<win::WPARAM>(&request),
                                 reinterpret_cast<win::LPARAM>(units.data())));
    // An answer outside the buffer counts as no text, so SetUniAt never reads past the units.
    if (count < 0 || count >= int32_t(units.size())) count = 0;
    text->SetUniAt(units.data(), 0, count);
    return;
  }
  int32_t start = 0, end = 0;
  GetSelection(&start, &end);
  const int32_t n = end > start ? end - start : 0;
  // Room for the terminator also when the selection is empty.
  std::vector<char> bytes(size_t(2 * n + 2), 0);
  int32_t count = int32_t(Send(win::EM_GETSELTEXT, 0, reinterpret_cast<win::LPARAM>(bytes.data())));
  if (count < 0 || count >= int32_t(bytes.size())) count = 0;
  text->SetFromBytes(bytes.data(), 0, count, kCharSetAnsi);
}

Handle VRichTextArea::GetTextBlockAlias(bool) { return nullptr; }
bool VRichTextArea::SetTextBytesAlias(const void*, int32_t, bool) { return true; }

void VRichTextArea::Clear(bool all) {
  if (all) Send(win::EM_SETSEL, 0, -1);
  // Unlike the emptying in GetTextBlock, this can be undone.
  ReplaceSelection("", true);
}

int32_t VRichTextArea::GetLength(bool all) {
  if (all) {
    win::GETTEXTLENGTHEX request{win::GTL_NUMCHARS, win::CP_UTF16};
    // Without GTL_USECRLF a line end counts once, which is why callers that ask for CR LF text
    // double this length.
    return int32_t(Send(win::EM_GETTEXTLENGTHEX, reinterpret_cast<win::WPARAM>(&request), 0));
  }
  int32_t start = 0, end = 0;
  GetSelection(&start, &end);
  return end - start;
}

void VRichTextArea::SetAlignment(int16_t alignment) {
  static constexpr uint16_t kAlignments[] = {win::PFA_LEFT, win::PFA_CENTER, win::PFA_RIGHT, win::PFA_JUSTIFY};
  // The value indexes the table, so the kTextAlign constants must run from 0 in the table's order:
  // left, centre, right, justified. Other values change nothing.
  if (alignment < kTextAlignLeft || alignment > kTextAlignJustify) return;
  win::PARAFORMAT2 format{};
  format.cbSize = sizeof format;
  format.dwMask = win::PFM_ALIGNMENT;
  format.wAlignment = kAlignments[alignment];
  Send(win::EM_SETPARAFORMAT, 0, reinterpret_cast<win::LPARAM>(&format));
}

// ---- styles

void VRichTextArea::SetCharFormat(win::CHARFORMAT2A* format) {
  Send(win::EM_SETCHARFORMAT, win::SCF_SELECTION, reinterpret_cast<win::LPARAM>(format));
  // The public setters of character attributes that change something come through here, so that
  // the area is marked modified. With nothing selected the format holds for text typed next.
  SetModified(true);
}

void VRichTextArea::SetEffect(win::DWORD mask, win::DWORD effect, bool on) {
  win::CHARFORMAT2A format;
  NewCharFormat(&format, mask);
  // A bit in the mask but not in the effects switches the attribute off: SetBold(false) sends
  // CFM_BOLD with effects 0.
  format.dwEffects = on ? effect : 0;
  SetCharFormat(&format);
}

void VRichTextArea::GetCharFormat(win::CHARFORMAT2A* format) {
  NewCharFormat(format, 0);
  // The control fills dwMask with the attributes that are the same over the whole selection;
  // GetFace depends on this.
  Send(win::EM_GETCHARFORMAT, win::SCF_SELECTION, reinterpret_cast<win::LPARAM>(format));
  format->szFaceName[win::LF_FACESIZE - 1] = 0;
}

void VRichTextArea::SetFont(int16_t fontNumber) {
  VStr<255> name;
  if (gSystem) gSystem->GetFontName(fontNumber, &name);
  win::CHARFORMAT2A format;
  NewCharFormat(&format, win::CFM_FACE);
  // Writes at most LF_FACESIZE bytes, terminator included, so a longer name is cut to fit the
  // structure.
  name.GetCString(format.szFaceName, win::LF_FACESIZE, kCharSetAnsi);
  SetCharFormat(&format);
}

void VRichTextArea::SetSize(int16_t pointSize) {
  win::CHARFORMAT2A format;
  NewCharFormat(&format, win::CFM_SIZE);
  format.yHeight = SizeToTwips(pointSize);
  SetCharFormat(&format);
}

void VRichTextArea::SetBold(bool on) { SetEffect(win::CFM_BOLD, win::CFE_BOLD, on); }
void VRichTextArea::SetItalic(bool on) { SetEffect(win::CFM_ITALIC, win::CFE_ITALIC, on); }

void VRichTextArea::SetUnderline(bool on) {
  win::CHARFORMAT2A format;
  NewCharFormat(&format, win::CFM_UNDERLINETYPE);
  format.dwEffects = win::CFE_UNDERLINE;
  // The underline type alone switches the line on and off; the effect bit is the same both ways.
  format.bUnderlineType = on ? win::CFU_UNDERLINE : win::CFU_UNDERLINENONE;
  SetCharFormat(&format);
}

void VRichTextArea::SetOutline(bool on) { SetEffect(win::CFM_OUTLINE, win::CFE_OUTLINE, on); }
void VRichTextArea::SetShadow(bool on) { SetEffect(win::CFM_SHADOW, win::CFE_SHADOW, on); }
// The control has no condensed or extended face, and the area no background.
void VRichTextArea::SetCondensed(bool) {}
void VRichTextArea::SetExtended(bool) {}
void VRichTextArea::SetBackground(int32_t) {}

void VRichTextArea::SetPlain() {
  // An empty mask changes no attribute: the faces stay.
  win::CHARFORMAT2A format;
  NewCharFormat(&format, 0);
  SetCharFormat(&format);
}

void VRichTextArea::SetColor(int32_t color) {
  win::CHARFORMAT2A format;
  NewCharFormat(&format, win::CFM_COLOR);
  // Passed on unconverted, so the number is in the system's order with red in the lowest byte: 255
  // is pure red.
  format.crTextColor = uint32_t(color);
  SetCharFormat(&format);
}

bool VRichTextArea::GetFontName(VString* name) {
  win::CHARFORMAT2A format;
  GetCharFormat(&format);
  if (name) name->SetCString(format.szFaceName, kCharSetAnsi);
  return true;
}

bool VRichTextArea::GetFace(uint8_t* face) {
  struct FaceBit {
    win::DWORD bit;
    uint8_t face;
  };
  static constexpr FaceBit kFaces[] = {{win::CFM_BOLD, 1}, {win::CFM_ITALIC, 2}, {win::CFM_UNDERLINE, 4},
                                       {win::CFM_OUTLINE, 8}, {win::CFM_SHADOW, 16}};
  win::CHARFORMAT2A format;
  GetCharFormat(&format);
  // Bold and underlined text gives 1 + 4 = 5. A face that covers only part of the selection has
  // its mask bit clear and is left out.
  uint8_t bits = 0;
  // The mask and effect bits of these faces are the same numbers.
  for (const FaceBit& f : kFaces)
    if ((format.dwMask & f.bit) && (format.dwEffects & f.bit)) bits |= f.face;
  if (face) *face = bits;
  return false;
}

bool VRichTextArea::GetSize(int16_t* pointSize) {
  win::CHARFORMAT2A format;
  GetCharFormat(&format);
  // The control keeps heights in twips; this undoes the conversion made by SetSize.
  if (pointSize) *pointSize = int16_t(TwipsToSize(format.yHeight));
  return true;
}

bool VRichTextArea::GetColor(int32_t* color) {
  win::CHARFORMAT2A format;
  GetCharFormat(&format);
  // The text colour, which SetColor sets.
  if (color) *color = int32_t(format.crTextColor);
  return true;
}

// ---- selection, search, undo

void VRichTextArea::SetSelection(int32_t start, int32_t end) { Send(win::EM_SETSEL, win::WPARAM(start), end); }

void VRichTextArea::GetSelection(int32_t* start, int32_t* end) {
  win::CHARRANGE range{0, 0};
  Send(win::EM_EXGETSEL, 0, reinterpret_cast<win::LPARAM>(&range));
  if (start) *start = range.cpMin;
  if (end) *end = range.cpMax;
}

// A wParam of 0 turns hiding off.
void VRichTextArea::ShowSelection() { Send(win::EM_HIDESELECTION, 0, 0); }

int32_t VRichTextArea::Find(int32_t start, const VString* text, bool select) {
  if (!text || text->GetLength() == 0) return -1;
  std::vector<char16_t> units(size_t(text->GetLength()) + 1, 0);
  text->GetUniCString(units.data(), int32_t(units.size()));
  // The range runs from start, at least 0, to the end of the text, which -1 stands for. The second
  // range receives the place of the match.
  win::FINDTEXTEXW find{{start > 0 ? start : 0, -1}, units.data(), {-1, -1}};
  // FR_DOWN searches towards the end; without FR_MATCHCASE upper and lower case count as equal.
  const int32_t found = int32_t(Send(win::EM_FINDTEXTEXW, win::FR_DOWN, reinterpret_cast<win::LPARAM>(&find)));
  // Without a control Send answers 0, which would otherwise pass for a match at the start of the
  // text.
  if (found < 0 || !control_) return -1;
  if (select) SetSelection(find.chrgText.cpMin, find.chrgText.cpMax);
  return found;
}

bool VRichTextArea::ReplaceRange(int32_t start, int32_t count, const VString* text) {
  std::vector<char> bytes = AnsiOf(text);
  // Start 5 and count 3 select 5 to 8. A count of 0 or less selects nothing, so the text is
  // inserted at start; a null text arrives as an empty string and deletes the range.
  SetSelection(start, start + (count > 0 ? count : 0));
  ReplaceSelection(bytes.data(), true);
  return true;
}

// The control keeps its own undo, always on.
void VRichTextArea::EnableUndo() {}
void VRichTextArea::DisableUndo() {}
bool VRichTextArea::IsUndoEnabled() { return false; }
void VRichTextArea::ClearUndo() { Send(win::EM_EMPTYUNDOBUFFER); }
void VRichTextArea::Redo() { Send(win::EM_REDO); }
void VRichTextArea::Undo() { Send(win::EM_UNDO); }

bool VRichTextArea::ApplyStyleScrap(const void*, int32_t, bool) {
  // The control does not read style scraps: the whole text takes one face.
  SelectAll();
  win::CHARFORMAT2A format;
  NewCharFormat(&format, win::CFM_FACE);
  std::strcpy(format.szFaceName, "Modern");
  // Sent directly, not through SetCharFormat, so this change does not mark the area as modified.
  Send(win::EM_SETCHARFORMAT, win::SCF_SELECTION, reinterpret_cast<win::LPARAM>(&format));
  return true;
}

Handle VRichTextArea::GetStyleScrap() {
  SelectAll();
  int16_t size = 0;
  GetSize(&size);
  return nullptr;
}

// ---- fonts

int32_t VRichTextArea::CollectFonts(VStringArray* table) {
  const int32_t n = GetLength(true);
  for (int32_t i = 0; i < n; ++i) {
    // One character at a time, because a wider selection may mix fonts and would not give a single
    // name. The caller's selection is lost: the last character stays selected.
    Send(win::EM_SETSEL, win::WPARAM(i), i + 1);
    win::CHARFORMAT2A format;
    GetCharFormat(&format);
    VStr<31> face;
    face.SetCString(format.szFaceName, kCharSetAnsi);
    // Find keeps a face used by many characters from being added twice.
    if (table && table->Find(&face, 1, true, 0) < 0) table->AppendString(&face, false);
  }
  // This is the number of characters walked, not of fonts found.
  return n;
}

int32_t VRichTextArea::FontIndex(const VString* name) {
  if (!fontTable_ || !name) return -1;
  const int32_t at = fontTable_->Find(name, 1, true, 0);
  return at > 0 ? at : fontTable_->AppendString(name, false);
}

// The qualified name calls the base's SetText directly, whatever override the object has.
void VRichTextArea::SetTextFromString(const VString* text, bool all) { VTextArea::SetText(text, all); }
