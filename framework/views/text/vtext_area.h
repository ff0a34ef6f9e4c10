// VTextArea: the abstract view of every styled text area. It fixes the
// interface callers use without knowing how the text is kept (the text-edit
// area keeps it in the layer's styled TextEdit record, the rich text area in
// a native control), implements what can be built from the rest, and leaves
// the rest abstract.
//
// Offsets are 32-bit character positions from 0; a selection (start, end)
// has start <= end, and an end of kTextEnd stands for the end of the text.
// Colours are 0x00BBGGRR; faces are the style bits of all text (1 bold,
// 2 italic, 4 underline, 8 outline, 16 shadow, 32 condensed, 64 extended).
//
// The operations that answer false or null here mean "not supported" and
// change nothing. Memory blocks answered (GetTextBlock, GetStyleScrap)
// belong to the caller, who disposes them.
//
// Styles pass between texts, resources and the clipboard as a style scrap:
// a 16-bit count, then that many 20-byte entries (start 32-bit, line height,
// ascent, font number, face byte, pad byte, size, red, green, blue), all
// big-endian, in increasing order of start.
#pragma once

#include <cstdint>

#include "framework/core/object/vcall_watch.h"
#include "framework/core/object/vptr_stack.h"
#include "framework/views/frames/vscroller.h"
#include "platform/base/types.h"

class VResFile;
class VString;
class VMouseEvent;

// The edit commands: the message numbers that the text areas answer in
// HandleMessage and that the items of the right-click menu send.
constexpr int32_t kEditUndo = 1;
constexpr int32_t kEditRedo = 2;
constexpr int32_t kEditCut = 3;
constexpr int32_t kEditCopy = 4;
constexpr int32_t kEditPaste = 5;
constexpr int32_t kEditClear = 6;
constexpr int32_t kEditSelectAll = 7;

// GetEditFlags: bit n-1 tells that command n is available.
constexpr int32_t kEditFlagUndo = 1 << (kEditUndo - 1);
constexpr int32_t kEditFlagRedo = 1 << (kEditRedo - 1);
constexpr int32_t kEditFlagCut = 1 << (kEditCut - 1);
constexpr int32_t kEditFlagCopy = 1 << (kEditCopy - 1);
constexpr int32_t kEditFlagPaste = 1 << (kEditPaste - 1);
constexpr int32_t kEditFlagClear = 1 << (kEditClear - 1);
constexpr int32_t kEditFlagSelectAll = 1 << (kEditSelectAll - 1);

// The one type a text area pastes ('TEXT').
constexpr uint32_t kTextPasteType = 0x54455854;

// The end of the text wherever a selection is set.
constexpr int32_t kTextEnd = 0x7FFFFFFF;

// The right-click menu: 'XMNU' 540 of the framework's resource file.
constexpr int16_t kTextAreaMenuId = 540;

// The attached objects into which ReportStyle publishes the selection's
// style; the menu's items are tied to them. 543 is never reported.
constexpr int32_t kStyleReportFontName = 541;
constexpr int32_t kStyleReportSize = 542;  // 600 + the point size
constexpr int32_t kStyleReportColor = 544;
constexpr int32_t kStyleReportBold = 545;
constexpr int32_t kStyleReportItalic = 546;
constexpr int32_t kStyleReportUnderline = 547;
constexpr int32_t kStyleReportSizeBase = 600;

// The look font kind a text-edit area takes when its text is emptied.
constexpr int16_t kEmptiedTextFontKind = 6;

// Alignments of SetAlignment.
constexpr int16_t kTextAlignLeft = 0;
constexpr int16_t kTextAlignCenter = 1;
constexpr int16_t kTextAlignRight = 2;
constexpr int16_t kTextAlignJustify = 3;

class VTextArea : public VScroller {
 public:
  VTextArea(VView* parent, bool verticalBar, bool horizontalBar, const VRect* bounds = nullptr);
  ~VTextArea() override;

  // The frame's SetSize (width, height, mode) stays reachable beside the
  // point-size setter below.
  using VScroller::SetSize;

  // The parent hears of a change only through SetModified(true): it gets
  // HandleMessage(this, notification, 0) each time, when a notification
  // message is set.
  virtual bool IsModified();
  virtual void SetModified(bool flag);
  // SetModified(true) in the middle of a change: false when the parent,
  // hearing of it, deleted the area (and its view); nothing of either may
  // be touched then.
  bool MarkModified();
  // Kept for callers; no text area gives them a use.
  virtual bool GetOptionFlag1();
  virtual void SetOptionFlag1(bool flag);
  virtual bool GetOptionFlag2();
  virtual void SetOptionFlag2(bool flag);
  // Replaces the whole text (all) or the selection with the bytes (Mac set).
  virtual bool SetTextBytes(const void* bytes, int32_t length, bool all);
  // A text from 'TEXT' (with the optional 'styl' of the same id) or from a
  // help text (a type with "HE" in its upper or lower half). Any failure
  // empties the text (all) and answers false.
  virtual bool LoadFromResource(VResFile* resFile, ResType type, int16_t id, bool all);
  virtual bool ReservedQuery1(intptr_t first, intptr_t second);
  // Through SetTextBytes, converted to the Mac set first when needed.
  virtual bool SetText(const VString* text, bool all);
  virtual bool SetTextAlias(const VString* text, bool all);
  virtual Handle GetTextBlock(bool all);
  virtual void ReservedHook(intptr_t first, intptr_t second);
  // The bytes of GetTextBlock (empty when none).
  virtual void GetText(VString* text, bool all);
  virtual bool ReservedQuery2(intptr_t first, intptr_t second, intptr_t third);
  virtual Handle GetTextBlockAlias(bool all);
  virtual bool SetTextBytesAlias(const void* bytes, int32_t length, bool all);
  virtual void Clear(bool all) = 0;
  virtual int32_t GetLength(bool all) = 0;
  virtual void SetAlignment(int16_t alignment) = 0;
  // The style setters apply to the selection.
  virtual void SetFont(int16_t fontNumber) = 0;
  virtual void SetSize(int16_t pointSize) = 0;
  virtual void SetBold(bool on) = 0;
  virtual void SetItalic(bool on) = 0;
  virtual void SetUnderline(bool on) = 0;
  virtual void SetOutline(bool on) = 0;
  virtual void SetShadow(bool on) = 0;
  virtual void SetCondensed(bool on) = 0;
  virtual void SetExtended(bool on) = 0;
  virtual void SetPlain() = 0;
  virtual void SetBackgroundRGB(uint8_t red, uint8_t green, uint8_t blue);
  virtual void SetBackground(int32_t color) = 0;
  virtual void SetColorRGB(uint8_t red, uint8_t green, uint8_t blue);
  virtual void SetColor(int32_t color) = 0;
  // The look's system font of the kind ("MS Sans Serif" 8 without one).
  virtual void UseLookFont(int16_t kind);
  virtual void SetFontByName(const VString* name);
  virtual void SetBackgroundByIndex(int16_t index);
  virtual void SetColorByIndex(int16_t index);
  // Publishes the selection's style into the attached objects 541-547.
  virtual void ReportStyle();
  virtual bool GetFontName(VString* name) = 0;
  virtual bool GetFace(uint8_t* face) = 0;
  virtual bool GetSize(int16_t* pointSize) = 0;
  virtual bool GetColor(int32_t* color) = 0;
  virtual void SetSelection(int32_t start, int32_t end) = 0;
  virtual void GetSelection(int32_t* start, int32_t* end) = 0;
  virtual void ShowSelection() = 0;
  virtual void SelectAll();
  virtual void MoveCaret(bool toEnd);
  // Paired by the caller; popping an empty stack gives 0.
  virtual void PushSelection();
  virtual void PopSelection();
  virtual int32_t Find(int32_t start, const VString* text, bool select) = 0;
  virtual bool ReplaceRange(int32_t start, int32_t count, const VString* text) = 0;
  virtual void EnableUndo() = 0;
  virtual void DisableUndo() = 0;
  virtual bool IsUndoEnabled() = 0;
  virtual void ClearUndo() = 0;
  virtual void Redo() = 0;
  virtual void Undo() = 0;
  virtual void SetNotification(int32_t message);
  virtual bool ApplyStyleScrap(const void* scrap, int32_t size, bool all);
  virtual Handle GetStyleScrap();

  // VFrame: the one type a text area pastes.
  bool CanPasteType(uint32_t type) override;

  int32_t GetNotification() const { return notification_; }

  // Watches the area across a call that may notify its parent: the parent
  // may delete the area when it hears of a change. Gone answers whether it
  // did. Watches nest; each lives on the stack of one call.
  class DeletionWatch : public VCallWatch {
   public:
    explicit DeletionWatch(VTextArea* area) : VCallWatch(&area->watch_) {}
    bool Gone() const { return Stale(); }
  };

 protected:
  // ReportStyle, then the framework's menu 540 in its small size at the
  // point; answers the chosen item (0: none).
  int32_t ShowTextMenu(int32_t px, int32_t py);

  VLongStack selectionStarts_;
  VLongStack selectionEnds_;
  int32_t notification_ = 0;
  uint8_t modified_ = 0;
  uint8_t optionFlag1_ = 1;
  uint8_t optionFlag2_ = 1;

 private:
  bool LoadStyled(VResFile* resFile, int16_t id, bool withStyles, bool all);
  bool LoadHelpText(VResFile* resFile, ResType type, int16_t id, bool all);
  bool LoadInlineHelp(const uint8_t* data, int32_t size, bool all);
  bool LoadStreamHelp(Handle resource, bool all);

  // The innermost watch of a call in progress (each links the one outside).
  VCallWatch* watch_ = nullptr;
};
