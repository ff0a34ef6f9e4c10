// VTextEditArea: the text area whose text lives in a styled text-edit
// record of the layer. The area is the scroll-bar host; its content is a
// VTextEditView, which owns the record and keeps the undo state. Undo and
// redo are one toggle.
//
// The view is the area's child as well as the field below: the area deletes
// it unless the view tree already did (while closing).
#pragma once

#include <cstdint>

#include "framework/views/text/vtext_area.h"
#include "framework/views/text/vtext_edit_view.h"

class VTextEditArea : public VTextArea {
 public:
  VTextEditArea(VView* parent, bool verticalBar, bool horizontalBar);
  ~VTextEditArea() override;

  using VTextArea::SetSize;

  // The factory: null when no memory could be had.
  static VTextEditArea* Make(VView* parent, bool verticalBar, bool horizontalBar);

  bool HandlesUndo() override;
  bool SetTextBytes(const void* bytes, int32_t length, bool all) override;
  Handle GetTextBlock(bool all) override;
  Handle GetTextBlockAlias(bool all) override;
  bool SetTextBytesAlias(const void* bytes, int32_t length, bool all) override;
  void Clear(bool all) override;
  int32_t GetLength(bool all) override;
  void SetAlignment(int16_t alignment) override;
  void SetFont(int16_t font) override;
  void SetSize(int16_t size) override;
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
  void UseLookFont(int16_t kind) override;
  bool GetFontName(VString* name) override;
  bool GetFace(uint8_t* face) override;
  bool GetSize(int16_t* size) override;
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

  virtual bool SetTextAliasString(const VString* text, bool replaceAll);
  // True when the selection has one font throughout.
  virtual bool GetContinuousFont(int16_t* font);
  // Toggles the face bit over the selection.
  virtual void ToggleFace(uint8_t bit);

  VTextEditView* GetView() const { return view_; }

 private:
  // Font, size or colour over the selection (modes 1, 4, 8), undoable.
  void ApplyStyle(int16_t mode, const TextEditStyle& style);
  // False unless the selection has one value of the mode throughout.
  bool ContinuousStyle(int16_t mode, TextEditStyle* style);
  void SetFaceBit(uint8_t bit);
  TextEditRecord* Record() const;

  VTextEditView* view_ = nullptr;
};
