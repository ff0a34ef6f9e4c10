// VFontMenu: the names of one of the system's two font lists (the 'FONT'
// list of every family, or the 'FNTT' list of the scalable ones), the
// current font (the command's text value) checked. Natively a plain list
// with column breaks; self-drawn, each name is drawn in its own font and the
// list scrolls as an item menu does.
#pragma once

#include <cstdint>

#include "framework/controls/menus/vmenu_base.h"

class VStringArray;

class VFontMenu : public VMenuBase {
 public:
  // allFonts: the 'FONT' list, else the 'FNTT' list.
  VFontMenu(VMenuBase* owner, int32_t commandNumber, bool allFonts);
  VFontMenu(VFrame* owner, int32_t commandNumber, bool allFonts);

  void BuildNative(VPort* port, bool popup, bool nested) override;
  void UpdateNative() override;
  void Choose(int16_t index) override;
  void Measure(VPort* port, int32_t* width, int32_t* height) override;
  void DrawContent(VPort* port, int32_t width, int32_t height) override;
  int16_t Track(VPort* port, int32_t width, int32_t height, int32_t x, int32_t y,
                int16_t previous) override;
  void GetItemRect(int16_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height) override;
  int16_t GetItemCount() override;

  VStringArray* GetFontList() const;
  // 1-based place of the command's value in the list; 0 when absent.
  int16_t CurrentIndex() const;
  // Gives the command the list's first name when its value is no text.
  void EnsureTextValue();
  int16_t GetFirstVisible() const { return firstVisible_; }
  int16_t GetLastVisible() const { return lastVisible_; }

 private:
  void DrawRow(VPort* port, int16_t index, int32_t width, bool hot);
  void DrawStrip(VPort* port, int32_t y, int32_t width, bool top, bool hot);
  int32_t VisibleTop() const { return firstVisible_ > 1 ? rowHeight_ : 0; }
  void Relayout(int32_t height);

  uint8_t allFonts_;
  int16_t totalHeight_ = 0;
  int16_t firstVisible_ = 1;
  int16_t lastVisible_ = 0;
  int16_t arrowState_ = 0;
  int16_t nameIndent_ = 0;
  int16_t rowHeight_ = 0;
  int16_t currentItem_ = 0;
};
