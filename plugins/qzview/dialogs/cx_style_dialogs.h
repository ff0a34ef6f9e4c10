// The sheet's two style dialogs, host forms of the plug-in's resources:
// "CXDefaultStyles" edits the document's default attribute sets and its
// named styles and writes them back on OK in one undoable step; "CXStyles"
// shows what the selected cells share and applies the attributes whose
// apply boxes are ticked, in one undoable step that becomes the document's
// repeatable action 187. Nothing reaches the document before OK.
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzview/document/cx_numbered_list.h"
#include "plugins/qzview/model/cx_attributes.h"
#include "plugins/qzview/model/cx_lists.h"
#include "plugins/qzview/model/cx_styles.h"

class CXDocument;
class VPort;

// Texts of the messages list 12260 and the lists the menus show.
constexpr int16_t kCXStyleSampleText = 15;
constexpr int16_t kCXStyleSizePrompt = 16;
constexpr int16_t kCXStyleNoneItem = 17;
constexpr int16_t kCXStyleNamePrompt = 25;
constexpr int16_t kCXStyleNewName = 26;
constexpr int16_t kCXStyleNameTaken = 27;
constexpr int16_t kCXStyleDeleteQuestion = 28;
constexpr int16_t kCXStyleInheritItem = 45;
constexpr int16_t kCXDateTimeFormatNames = 12262;
constexpr int16_t kCXColourNames = 12265;
constexpr int16_t kCXFontSizeNames = 12266;
constexpr int16_t kCXDefaultSetNames = 12267;
constexpr int16_t kCXPictureFormatNames = 12271;
constexpr int16_t kCXStyleTabNames = 12272;

// The name the new and rename buttons ask for: the prompt and the default
// in, the typed name out; false when cancelled. The default asks the host.
using CXStyleNameRequest = bool (*)(const VString* prompt, VString* name);
void CXSetStyleNameRequest(CXStyleNameRequest request);
// The alert and the yes-or-no question of the default styles dialog; the
// defaults ask the host. Null puts the default back.
using CXStyleAlert = void (*)(const VString* text);
using CXStyleQuestion = bool (*)(const VString* text);
void CXSetStyleAlerts(CXStyleAlert alert, CXStyleQuestion question);

// The sample cell of the style dialogs on a port of width x height: the
// attributes (resolved, no field left undefined) give the font, the colours
// of the set (parity true: the first), the alignments and the rotation;
// a transparent background is drawn white.
void CXDrawStyleSample(VPort* port, int32_t width, int32_t height, CXDocument* document,
                       const CXCellAttributes& resolved, bool parity, const VString* sample);

// What the two dialogs share: the colour-set choice, the menus of colours,
// sizes, fonts and formats with their conversions, and the preview.
class CXStyleDialogBase : public VDialQZ {
 protected:
  CXStyleDialogBase(const char* form, CXDocument* owner);

  // The first menu item is "inherit" while `inherit_` is on: menu items
  // below are counted after it.
  int32_t Offset() const { return inherit_ ? 1 : 0; }
  // The chosen item of the menu counted after the inherit item (0 for the
  // inherit item itself, -1 for none).
  int32_t ChosenItem(const char* menu);
  void ChooseItem(const char* menu, int32_t item);

  void FillMenus();
  void FillFormatMenus();
  void FillFilterMenu();
  void Message(int16_t list, int16_t item, VString* text) const;

  // Colour-set choice: "e1", "e2", "e3".
  bool ColourSetHit(const char* name);
  void ShowColours(const CXCellAttributes& set);
  // A colour menu's hit into the set; false when nothing was taken.
  bool ColourHit(const char* name, CXCellAttributes* set);
  bool SizeHit(CXCellAttributes* set, uint16_t startSize);
  // The font of the menu's chosen name from the dialog's font table (a
  // name not in it yet is added).
  int16_t FontOfChosenName();
  void ShowFont(const CXCellAttributes& set);
  void ShowSize(const CXCellAttributes& set);
  // The format menus and the filter menu.
  void ShowFormats(const CXCellAttributes& set, bool shown);
  bool FormatHit(const char* name, CXCellAttributes* set);
  void ShowFilter(const CXCellAttributes& set);
  int16_t FilterOfChosenItem();
  void ShowFaceBoxes(uint16_t word, bool threeState);
  void ShowPreview(const CXCellAttributes& set);
  // The input filters or display formats dialog; true when accepted.
  bool RunListDialog(const char* form);

  CXDocument* owner_;
  FontList fonts_;
  FormatList formats_;
  CXNumberedTextList filters_;
  int32_t standardFormats_ = 0;
  bool inherit_ = false;
  bool secondSet_ = false;
  bool bothSets_ = true;
  // The styles dialog: no inherit items, "none" heads the picture menu.
  bool stylesForm_;
};

// "CXDefaultStyles": the cells', headers' and print default sets and the
// named styles, chosen in "arStyles".
class CXDefaultStyles : public CXStyleDialogBase {
 public:
  explicit CXDefaultStyles(CXDocument* owner);

  // What the dialog is showing: 1 to 3 a default set, else the named style.
  const CXCellAttributes& Shown() const;
  uint16_t ShownStyle() const { return style_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  CXCellAttributes* ShownSet();
  int32_t ShownItem() const { return shownItem_; }
  void FillStyles(const VString* choose);
  void ShowAll();
  void StoreStyle();
  void ChooseStyle();
  bool AskName(const VString* start, VString* name);
  bool NameTaken(const VString* name) const;
  void Apply();

  CXCellAttributes sets_[3];
  CXCellAttributes working_;
  CXStyleList styles_;
  uint16_t style_ = 0;
  int32_t shownItem_ = 1;
};

// "CXStyles": the attributes the selection shares, applied by apply box.
class CXStyles : public CXStyleDialogBase {
 public:
  explicit CXStyles(CXDocument* owner);

  const CXCellAttributes& Working() const { return working_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  void ShowAll();
  void ResolveFace();
  void TickStandard();
  void Apply();

  CXCellAttributes loaded_;
  CXCellAttributes working_;
};
