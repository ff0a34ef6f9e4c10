// The area's format bar: its tool items and some menu commands brought into
// line with the attributes of the current selection and the document's
// display settings.
#include <string>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/docks/vtoolbar.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"

namespace qzwrite_format_bar {

// Internal colours (0xBBGGRR) of the two colour pop-ups, by item offset 1
// to 11; any other colour is offset 12.
constexpr int32_t kPaletteA[11] = {0x000000, 0x0000FF, 0x0099FF, 0x00E6FF, 0x19CC00, 0xFF9933,
                                   0xFF00CC, 0xFFFFFF, 0xCCCCCC, 0x999999, 0x666666};
constexpr int32_t kPaletteB[11] = {0xFFFFFF, 0xB3B3FF, 0xA6D9FF, 0xCCFFFF, 0xB3FFB3, 0xFFE6B3,
                                   0xFFC0FF, 0xCCCCCC, 0x999999, 0x666666, 0x000000};

int32_t PaletteOffset(const int32_t (&palette)[11], int32_t colour) {
  for (int32_t i = 0; i < 11; ++i)
    if (palette[i] == colour) return i + 1;
  return 12;
}

// A colour pop-up: its item, palette, first colour item and the item of
// "none" (0: none is shown as any other colour).
struct ColourPopup {
  int16_t code;
  int32_t item;
  bool paletteB;
  int32_t first;
  int32_t none;
};
constexpr ColourPopup kColourPopups[] = {
    {qzattr::kColor, 601, false, 602, 0},          {qzattr::kBackColor, 615, true, 616, 628},
    {qzattr::kStrikeColor, 631, false, 633, 632},  {qzattr::kUnderlineColor, 645, false, 647, 646},
    {qzattr::kParaBackColor, 671, true, 672, 684}, {qzattr::kBorderColor, 685, false, 686, 0},
};

// Items that show an attribute's value as it is.
struct ValueItem {
  int32_t item;
  int16_t code;
};
constexpr ValueItem kValueItems[] = {{502, qzattr::kBold},        {503, qzattr::kItalic},
                                     {505, qzattr::kStrike},      {504, qzattr::kShadow},
                                     {1005, qzattr::kLeftBorder}, {1007, qzattr::kRightBorder},
                                     {1006, qzattr::kTopBorder},  {1008, qzattr::kBottomBorder}};

// The bullet pop-up's item by bullet character; 1028 for any other.
int32_t BulletItem(int32_t bullet) {
  switch (bullet) {
    case 0: return 1021;
    case 110: return 1022;
    case 111: return 1023;
    case 108: return 1024;
    case 109: return 1025;
    case 117: return 1026;
    case 118: return 1027;
    default: return 1028;
  }
}

int32_t InterlineItem(int32_t interline) {
  switch (interline) {
    case 10: return 721;
    case 15: return 722;
    case 20: return 723;
    default: return 724;
  }
}

// The shadow colour pop-up knows three greys.
int32_t ShadowColourItem(int32_t colour) {
  switch (colour) {
    case 0x666666: return 664;
    case 0x999999: return 663;
    case 0xCCCCCC: return 662;
    default: return 665;
  }
}

// No chosen item in a paragraph pop-up.
constexpr int32_t kNoChoice = -97;
constexpr int32_t kMixed = 2;

void SetText(VString* out, const std::u16string& text) { out->SetUniCString(text.c_str()); }

}  // namespace qzwrite_format_bar

void QZWritePlugIn::ShowFormatText(int32_t item, const std::u16string& text) {
  VStr<255> value;
  qzwrite_format_bar::SetText(&value, text);
  SetItemText(item, &value, 1);
}

bool QZWritePlugIn::UpdateFormatBar(bool now) {
  using namespace qzwrite_format_bar;
  if (!now) {
    formatBarPending_ = 1;
    return false;
  }
  formatBarPending_ = 0;
  formatBarDeadline_ = 0;
  if (!document_) return false;
  const QZWriteEngine* engine = document_->GetCurrent();
  auto uniform = [engine](int16_t code) { return engine->IsUniform(code); };
  auto value = [engine](int16_t code) { return engine->GetProperty(code); };
  auto show = [this](int32_t item, int32_t shown) { SetControlValue(item, shown); };

  // Plain text, the style buttons and the borders.
  show(501, engine->PlainState());
  for (const ValueItem& entry : kValueItems) show(entry.item, uniform(entry.code) ? value(entry.code) : kMixed);
  // Underline: the pop-up's kind and the single underline's button.
  if (uniform(qzattr::kUnderline)) {
    const int32_t kind = value(qzattr::kUnderline);
    show(520, 521 + kind);
    show(530, kind == 0 || kind == 1 ? kind : kMixed);
  } else {
    show(520, kMixed);
    show(530, kMixed);
  }
  // Capitals (508, 509) and super- and subscript (506, 507) share their
  // attribute by pairs.
  for (auto [code, first] : {std::pair<int16_t, int32_t>{qzattr::kCapitals, 508}, {qzattr::kVertical, 506}}) {
    if (uniform(code)) {
      show(first, value(code) == 1 ? 1 : 0);
      show(first + 1, value(code) == 2 ? 1 : 0);
    } else {
      show(first, kMixed);
      show(first + 1, kMixed);
    }
  }
  // Colours.
  for (const ColourPopup& popup : kColourPopups) {
    if (!uniform(popup.code)) {
      show(popup.item, kMixed);
      continue;
    }
    const int32_t colour = value(popup.code);
    if (colour == -1 && popup.none != 0) {
      show(popup.item, popup.none);
      continue;
    }
    const int32_t offset = PaletteOffset(popup.paletteB ? kPaletteB : kPaletteA, colour);
    show(popup.item, popup.first + offset - 1);
  }
  show(661, uniform(qzattr::kShadowColor) ? ShadowColourItem(value(qzattr::kShadowColor)) : kMixed);

  // Size, font and style sheet: their texts change only when what they show
  // changes; a mixed selection empties them once.
  const std::u16string nothing;
  if (uniform(qzattr::kSize)) {
    if (value(qzattr::kSize) != lastSize_) {
      lastSize_ = value(qzattr::kSize);
      show(1001, lastSize_);
    }
  } else if (!sizeMixed_) {
    ShowFormatText(1001, nothing);
    lastSize_ = -1;
  }
  sizeMixed_ = !uniform(qzattr::kSize);
  if (uniform(qzattr::kFont)) {
    if (value(qzattr::kFont) != lastFont_) {
      lastFont_ = value(qzattr::kFont);
      std::u16string name;
      bool installed = false;
      if (QZWriteFontTable* fonts = document_->GetFontTable()) (void)fonts->GetFontName(lastFont_, &name, &installed);
      ShowFormatText(1002, name);
    }
  } else if (!fontMixed_) {
    ShowFormatText(1002, nothing);
    lastFont_ = -1;
  }
  fontMixed_ = !uniform(qzattr::kFont);
  if (uniform(qzattr::kStyleSheet)) {
    if (value(qzattr::kStyleSheet) != lastStyle_) {
      lastStyle_ = value(qzattr::kStyleSheet);
      ShowFormatText(1000, document_->GetStyleSheetName(int16_t(lastStyle_)));
    }
  } else if (!styleMixed_) {
    ShowFormatText(1000, nothing);
    lastStyle_ = -1;
  }
  styleMixed_ = !uniform(qzattr::kStyleSheet);

  // Paragraph pop-ups.
  show(710, uniform(qzattr::kAlignment) ? 711 + value(qzattr::kAlignment) : kNoChoice);
  show(720, uniform(qzattr::kInterline) ? InterlineItem(value(qzattr::kInterline)) : kNoChoice);
  if (uniform(qzattr::kBullet)) {
    show(1012, value(qzattr::kBullet) != 0 ? 1 : 0);
    show(1020, BulletItem(value(qzattr::kBullet)));
  } else {
    show(1012, kNoChoice);
    show(1020, kNoChoice);
  }

  // The document's display.
  const QZWriteDocParams& params = document_->Params();
  const int32_t viewMode = int32_t(document_->GetParameter(1));
  if (viewMode == 0) show(301, 303);
  if (viewMode == 1) show(301, 302);
  show(304, params.printerMetrics_ != 0 ? 0 : 1);
  show(315, params.picturesAsFrames_);
  show(314, params.showReferences_);
  show(316, params.showInvisibles_);
  show(311, params.showRulers_);
  show(317, params.showGuides_);
  show(318, params.optionA_);
  show(319, params.optionB_);
  show(320, IsBarShown(9) ? 1 : 0);
  show(310, IsBarShown(10) ? 1 : 0);
  for (int16_t palette = 0; palette < 4; ++palette)
    show(331 + palette, IsBarShown(int16_t(11 + palette)) ? 1 : 0);
  if (viewMode == 1) {
    for (int32_t item : {312, 313, 317}) {
      show(item, 0);
      SetMenuItemEnabled(item, 0);
    }
  } else {
    const int32_t page = document_->GetSelectionPage();
    SetMenuItemEnabled(312, 1);
    SetMenuItemEnabled(313, 1);
    show(312, params.IsHeaderShown(page) ? 1 : 0);
    show(313, params.IsFooterShown(page) ? 1 : 0);
    SetMenuItemEnabled(317, 1);
    show(317, params.showGuides_);
  }
  // Page and column breaks.
  const bool changes = !document_->IsReadOnly() && !IsReadOnlyMenus();
  SetMenuItemEnabled(406, changes ? 1 : 0);
  SetMenuItemEnabled(410, changes && document_->GetParameter(24) > 1 ? 1 : 0);

  RefreshToolBar(true);
  // The status texts are rebuilt with the bar.
  UpdateStatus(true);
  ClearStatusDeadline();
  document_->Refresh(false);
  return true;
}

void QZWritePlugIn::RefreshToolBar(bool now) {
  if (!now) {
    toolBarPending_ = 1;
    return;
  }
  toolBarPending_ = 0;
  // The bars are drawn again with their items' values.
  for (int16_t selector = 9; selector <= 14; ++selector) {
    const int16_t id = BarId(selector);
    VToolbar* bar = id != 0 ? FindBar(id) : nullptr;
    if (bar != nullptr && bar->IsShown()) InvalidateFrameLater(bar);
  }
}
