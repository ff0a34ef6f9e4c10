// VRichTextArea: the text area that shows its text in a native rich edit
// control ("RichEdit20A"), a child window of the view's native window laid
// over the view. Callers make one only while IsRichTextAvailable
// (rich_text_library.h); in this system the library is absent.
//
// The area keeps the control in step with the view (place, visibility,
// focus: the control is enabled only while the area has the framework's
// focus, so clicks reach the framework first), turns every text-area
// operation into rich edit messages, hands the right mouse button to the
// framework's menu (the control never sees the press) and the wheel to the
// control as line scrolls. The control's user data holds the area; its window
// procedure is the area's, which passes on to the control's own.
//
// Sizes: the framework's sizes pass to the control as size x 1440 / the
// screen's horizontal pixels per inch, and back as twips x that / 1440.
//
// Streams: the content goes to and from a framework stream as RTF (through
// the control's stream callbacks) or in the run format below, numbers in the
// stream's byte order:
//   head     byte 0, 16-bit 0x7F7E, 32-bit end position (absolute, after the
//            last entry), 32-bit font part size, 16-bit 0x7631
//   fonts    the font table's own stream form (the size counts from 0x7631)
//   entries  per character: a style change (16-bit 0, byte code, 32-bit
//            value) for each attribute that differs from the character
//            before, then byte 0 and the character byte (never 0). Codes:
//            0 bold (0/1), 1 italic (0/2), 4 underline (0/1), 7 font (index
//            in the font table, from 1), 8 size, 9 text colour.
// An empty text writes nothing. Reading stops at the end position, at the end
// of the data and at the stream's first error; it never reads past either.
#pragma once

#include <cstdint>

#include "framework/views/text/vtext_area.h"
#include "platform/ui/native_types.h"
#include "platform/ui/rich_edit.h"

class VStream;
class VStringArray;

// The run format's marks and style-change codes.
constexpr uint16_t kRunFormatTag = 0x7F7E;
constexpr uint16_t kRunFormatFontTag = 0x7631;
constexpr uint8_t kRunStyleBold = 0;
constexpr uint8_t kRunStyleItalic = 1;
constexpr uint8_t kRunStyleUnderline = 4;
constexpr uint8_t kRunStyleFont = 7;
constexpr uint8_t kRunStyleSize = 8;
constexpr uint8_t kRunStyleColor = 9;

// The control's style: child, visible, disabled, clip siblings, tab stop,
// keeps its selection, multi-line; the scroll bars are the control's own.
constexpr win::DWORD kRichEditStyle = 0x5C018004;
constexpr win::DWORD kRichEditVerticalStyle = 0x00200040;
constexpr win::DWORD kRichEditHorizontalStyle = 0x00100080;

class VRichTextArea : public VTextArea {
 public:
  VRichTextArea(VView* parent, bool verticalBar, bool horizontalBar, const VRect* bounds = nullptr);
  ~VRichTextArea() override;

  // Frames and views.
  void Draw(VPort* port) override;
  void SetShown(bool flag) override;
  void TakeFocus() override;
  void LoseFocus(VFrame* newFocus) override;
  int32_t HandleKey(VKeyEvent& event) override;
  bool RightMouseDown(VMouseEvent& event) override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  bool HandlesUndo() override;

  // Text areas.
  bool SetTextBytes(const void* bytes, int32_t length, bool all) override;
  Handle GetTextBlock(bool all) override;
  void GetText(VString* text, bool all) override;
  Handle GetTextBlockAlias(bool all) override;
  bool SetTextBytesAlias(const void* bytes, int32_t length, bool all) override;
  void Clear(bool all) override;
  int32_t GetLength(bool all) override;
  void SetAlignment(int16_t alignment) override;
  void SetFont(int16_t fontNumber) override;
  void SetSize(int16_t pointSize) override;
  using VTextArea::SetSize;
  void SetBold(bool on) override;
  void SetItalic(bool on) override;
  void SetUnderline(bool on) override;
  void SetOutline(bool on) override;
  void SetShadow(bool on) override;
  void SetCondensed(bool on) override;
  void SetExtended(bool on) override;
  void SetPlain() override;
  void SetBackground(int32_t color) override;
  void SetColor(int32_t color) override;
  bool GetFontName(VString* name) override;
  // Fills the faces but answers false: the control cannot tell a face that
  // holds throughout.
  bool GetFace(uint8_t* face) override;
  bool GetSize(int16_t* pointSize) override;
  bool GetColor(int32_t* color) override;
  void SetSelection(int32_t start, int32_t end) override;
  void GetSelection(int32_t* start, int32_t* end) override;
  void ShowSelection() override;
  int32_t Find(int32_t start, const VString* text, bool select) override;
  bool ReplaceRange(int32_t start, int32_t count, const VString* text) override;
  void EnableUndo() override;
  void DisableUndo() override;
  bool IsUndoEnabled() override;
  void ClearUndo() override;
  void Redo() override;
  void Undo() override;
  bool ApplyStyleScrap(const void* scrap, int32_t size, bool all) override;
  Handle GetStyleScrap() override;

  // Added by the rich text area. Both stream operations finish the stream
  // (reading closes it, writing ends it); the second argument is not used.
  // ReadFromStream always answers false.
  virtual bool ReadFromStream(VStream* stream, int32_t unused, bool rtf);
  virtual void SetTextFromString(const VString* text, bool all);
  virtual void WriteToStream(VStream* stream, int32_t unused, bool rtf);
  // Appends each character's face name to the table when absent; answers the
  // number of characters.
  virtual int32_t CollectFonts(VStringArray* table);
  // The name's index in the area's font table (from 1), appended when absent.
  virtual int32_t FontIndex(const VString* name);
  // Puts the area's procedure in front of the control's (once: a second
  // call changes nothing).
  virtual void Subclass();

  win::HWND GetControl() const { return control_; }
  VStringArray* GetFontTable() const { return fontTable_; }

  // Framework sizes to the control's twips and back.
  static int32_t SizeToTwips(int32_t size);
  static int32_t TwipsToSize(int32_t twips);

 private:
  static win::LRESULT WindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  win::LRESULT Send(win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0);
  win::LRESULT CallPrevious(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  // EM_SETCHARFORMAT on the selection with the mask and effects, then
  // SetModified(true).
  void SetCharFormat(win::CHARFORMAT2A* format);
  void SetEffect(win::DWORD mask, win::DWORD effect, bool on);
  void GetCharFormat(win::CHARFORMAT2A* format);
  // Replaces the selection with the text (ANSI, zero-terminated).
  void ReplaceSelection(const char* text, bool canUndo);
  void WriteRuns(VStream* stream);
  void ReadRuns(VStream* stream);
  // Puts n characters at offset h and gives them the pending format.
  void PlaceRun(const char* text, int32_t h, int32_t n, const win::CHARFORMAT2A& pending);

  win::WNDPROC previousProc_ = nullptr;
  win::HWND control_ = nullptr;
  VStringArray* fontTable_ = nullptr;
};
