// CXPictureEditor: the editor the sheet opens over a cell that holds a
// picture. It shows the picture stretched over the cell, answers the
// clipboard commands on it, leaves the keys that end or move the edit to
// the sheet, and marks its four corners with blinking strokes drawn in
// not-xor mode (drawing them again takes them away).
#pragma once

#include <cstdint>

#include "framework/views/frames/vview.h"
#include "plugins/qzview/view/cx_editor_data.h"

class VPicture;

// The one type the editor accepts from drags and the clipboard ('PICT').
constexpr uint32_t kCXPictureType = 0x50494354;

class CXPictureEditor : public VView, public CXEditorData {
 public:
  CXPictureEditor(VView* parent, CXDocument* sheet);
  ~CXPictureEditor() override;
  CXPictureEditor(const CXPictureEditor&) = delete;
  CXPictureEditor& operator=(const CXPictureEditor&) = delete;

  // One pixel smaller than asked in both directions.
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void Draw(VPort* port) override;
  bool CanPasteType(uint32_t type) override { return type == kCXPictureType; }
  int32_t GetEditFlags() override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  // 1 when the sheet takes the key, 0 when the editor keeps it.
  int32_t HandleKey(VKeyEvent& event) override;
  // Blinks the corner marks when the caret time has passed.
  void Idle(int16_t flag) override;

  // The corner marks toggled on the port (the view's coordinates) when
  // forced or when the caret time has passed since the last blink.
  void Blink(VPort* port, bool forced);

  // The picture (the caller's) when it was changed, else null.
  VValue* Take() override;
  // A copy of the value when it is a picture.
  void Put(CXDocument* sheet, const CXCellAttributes& attributes, const VValue* value) override;

  const VPicture* Picture() const { return picture_; }
  bool IsChanged() const { return changed_ != 0; }
  bool IsEmpty() const { return empty_ != 0; }
  bool MarksShown() const { return blink_ != 0; }

 private:
  bool HasPicture() const;
  // The picture replaced by a new empty one.
  void MakeEmpty();

  CXDocument* sheet_;
  VPicture* picture_ = nullptr;
  uint8_t changed_ = 0;
  uint8_t empty_ = 0;
  uint8_t optionA_ = 1;
  uint8_t optionB_ = 0;
  uint8_t optionC_ = 0;
  uint8_t blink_ = 0;
  uint32_t lastBlink_ = 0;
};
