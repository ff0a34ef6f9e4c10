// The self-drawn grid menus: a colour palette menu (16 x 16 cells of 'pltt'
// 9000 with a preview strip and the command's named colours below) and a
// pattern menu (6 x 6 cells of 'PAT#' 9000, cell 1 an icon). Natively each
// is one owner-drawn item whose surface is the grid; the mouse is tracked
// through the idle messages of the menu loop.
//
// The menus choose a value: the command's value is a 32-bit number (a
// colour 0x00BBGGRR, 0xFF000000 + n for the n-th named colour, or a pattern
// index). The resources are held only while the native menu exists
// (LoadResource at BuildNative, ReleaseResource at DestroyNative); without
// them the grid draws nothing and tracks nothing.
#pragma once

#include <cstdint>

#include "framework/controls/menus/vmenu_base.h"
#include "platform/base/types.h"

class VIcon;
class VMenuItemData;
class VValueMultiple;

// The top byte of a named colour's value.
constexpr uint32_t kNamedColourFlag = 0xFF000000u;

class VGridMenu : public VMenuBase {
 public:
  using VMenuBase::VMenuBase;
  ~VGridMenu() override;

  void BuildNative(VPort* port, bool popup, bool nested) override;
  void DestroyNative(bool flag) override;
  bool TracksMouse() override { return true; }
  virtual void LoadResource() {}
  virtual void ReleaseResource() {}

  // The item-data holder of the single native item, while it exists.
  VMenuItemData* GetItemData() const { return itemData_; }
  // The command's value becomes the number (a new 32-bit value when it has
  // none of that kind); the owner hears of a change.
  void SetValue(int32_t value);

 protected:
  VMenuItemData* itemData_ = nullptr;
};

class VColorMenu : public VGridMenu {
 public:
  VColorMenu(VMenuBase* owner, int32_t commandNumber);
  VColorMenu(VFrame* owner, int32_t commandNumber);
  ~VColorMenu() override;

  void Choose(int16_t index) override;
  void Measure(VPort* port, int32_t* width, int32_t* height) override;
  void DrawContent(VPort* port, int32_t width, int32_t height) override;
  int16_t Track(VPort* port, int32_t width, int32_t height, int32_t x, int32_t y,
                int16_t previous) override;
  void GetItemRect(int16_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height) override;
  void LoadResource() override;
  void ReleaseResource() override;

  // The colour of palette entry 1..256 (0x00BBGGRR); false without palette.
  bool GetEntryColour(int16_t index, uint32_t* colour) const;
  Handle GetPalette() const { return palette_; }

 private:
  VValueMultiple* NamedColours() const;
  int32_t NamedCount() const;
  void Geometry(int32_t* cell, int32_t* gap, int32_t* preview) const;
  int32_t NamedTop() const;
  void DrawCell(VPort* port, int16_t index, bool framed, int16_t frameColour);
  void DrawNamedRow(VPort* port, int16_t index, bool hot);
  void FillStrip(VPort* port, int32_t x, uint32_t colour);

  Handle palette_ = nullptr;
  int16_t namedRowHeight_ = 0;
  int16_t namedRows_ = 0;
};

class VPatternMenu : public VGridMenu {
 public:
  VPatternMenu(VMenuBase* owner, int32_t commandNumber);
  VPatternMenu(VFrame* owner, int32_t commandNumber);
  ~VPatternMenu() override;

  void Choose(int16_t index) override { SetValue(index); }
  void Measure(VPort* port, int32_t* width, int32_t* height) override;
  void DrawContent(VPort* port, int32_t width, int32_t height) override;
  int16_t Track(VPort* port, int32_t width, int32_t height, int32_t x, int32_t y,
                int16_t previous) override;
  void GetItemRect(int16_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height) override;
  void LoadResource() override;
  void ReleaseResource() override;

  // Pattern n (1-based) of the list; false when the list lacks it.
  bool GetPattern(int16_t index, uint8_t rows[8]) const;
  Handle GetPatterns() const { return patterns_; }
  VIcon* GetCellIcon() const { return cellIcon_; }

 private:
  void Geometry(int32_t* cellWidth, int32_t* cellHeight, int32_t* gap) const;
  void DrawCell(VPort* port, int16_t index, int16_t frameColour);

  Handle patterns_ = nullptr;
  VIcon* cellIcon_ = nullptr;
};
