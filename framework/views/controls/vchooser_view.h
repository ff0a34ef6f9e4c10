// The chooser buttons of the toolbars: a button frame with the current
// choice of the command as a swatch, opening a palette menu on a click.
// VColorChooserView ('XCCH') shows a colour or a named choice,
// VPatternChooserView ('XPCH') a pattern, VLineChooserView ('XLCH') a line
// width. All three are built from an 'XCCH' resource (machine order once
// loaded):
//   0: command number (bound only when the constructor got no command)
//   4, 8: x, y
//   12: width (0: twice the icon width + 6)
//   16: height (ignored with an icon: icon height + 4)
//   22: icon id (0 none)
//   24: menu id (the line chooser's 'XMNU')
// A missing resource gives a 20 x 20 chooser at (0, 0).
//
// Ownership: the icon (and the line chooser's menu) belongs to the chooser
// that made it; a copy shares it. The pattern chooser holds the pattern
// list ('PAT#' 9000 of the framework's resource file) while it lives.
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/controls/vcontrol_view.h"

class VControlMenu;
class VIcon;

constexpr uint32_t kColorChooserKind = FourCC("XCCH");
constexpr uint32_t kPatternChooserKind = FourCC("XPCH");
constexpr uint32_t kLineChooserKind = FourCC("XLCH");
// The pattern list and the none text of the framework's resource file.
constexpr int16_t kChooserPatternList = 9000;
constexpr int16_t kChooserNoneText = 9016;
// Above this a colour value names a choice (the low 24 bits, 1-based).
constexpr int32_t kColourChoiceBase = 0xFFFFFF;

class VChooserView : public VControlView {
 public:
  explicit VChooserView(VView* parent) : VControlView(parent, 0) {}
  VChooserView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command);
  ~VChooserView() override;

  void Draw(VPort* port) override;
  bool IsActive() override { return false; }
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  // Paints the current choice in the rectangle (the control's coordinates).
  virtual void DrawSwatch(VPort* port, const VRect& rect) = 0;

  VIcon* GetIcon() const { return icon_; }
  int16_t GetMenuId() const { return menuId_; }
  // Where Draw puts the swatch.
  void SwatchRect(VRect* rect) const;

 protected:
  // The empty swatch: a checked pattern in fill colour 2 on back colour 0.
  static void DrawEmptySwatch(VPort* port, const VRect& rect);
  // The screen point below the control where its menu opens.
  void MenuPoint(int32_t* screenX, int32_t* screenY);
  // Text centred in the rectangle in system font 5, text colour 10.
  static void DrawCentredText(VPort* port, VString* text, const VRect& rect);
  // Shows a palette menu of the kind made for the command, then deletes it.
  void PopUpPalette(ResType kind);

  VIcon* icon_ = nullptr;
  uint8_t ownsIcon_ = 0;
  int16_t menuId_ = 0;
};

class VColorChooserView : public VChooserView {
 public:
  explicit VColorChooserView(VView* parent) : VChooserView(parent) {}
  VColorChooserView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command);

  uint32_t GetKind() override { return kColorChooserKind; }
  bool MouseDown(VMouseEvent& event) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void DrawSwatch(VPort* port, const VRect& rect) override;
};

class VPatternChooserView : public VChooserView {
 public:
  explicit VPatternChooserView(VView* parent);
  VPatternChooserView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command);
  ~VPatternChooserView() override;

  uint32_t GetKind() override { return kPatternChooserKind; }
  bool MouseDown(VMouseEvent& event) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void DrawSwatch(VPort* port, const VRect& rect) override;

 private:
  void TakePatternList();

  Handle patterns_ = nullptr;
};

class VLineChooserView : public VChooserView {
 public:
  explicit VLineChooserView(VView* parent) : VChooserView(parent) {}
  // Gives a command without value the value 1.
  VLineChooserView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command);
  ~VLineChooserView() override;

  uint32_t GetKind() override { return kLineChooserKind; }
  bool MouseDown(VMouseEvent& event) override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  void DrawSwatch(VPort* port, const VRect& rect) override;

  VControlMenu* GetMenu() const { return menu_; }
  const VString* GetNoneText() const { return &noneText_; }

 private:
  VControlMenu* menu_ = nullptr;
  uint8_t ownsMenu_ = 0;
  // Set while the menu is up: its messages come without a sender.
  uint8_t menuUp_ = 0;
  VStr<40> noneText_;
};
