// The default styles and styles dialogs (see cx_style_dialogs.h).
#include "plugins/qzview/dialogs/cx_style_dialogs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/core/host/host_services.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/values/vstring_array.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/core/pictures/picture_kinds.h"
#include "platform/tbx/cursors.h"
#include "plugins/qzview/area/cx_area_seams.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_undo.h"
#include "plugins/qzview/document/cx_view_routines.h"
#include "plugins/qzview/model/cx_text_layout.h"

namespace cx_style_dialogs {

// A numbered object's name: the prefix, then the number ("x2").
std::string NumberedName(char prefix, int32_t n) {
  std::string name(1, prefix);
  name += std::to_string(n);
  return name;
}

constexpr int16_t kMessages = 12260;
constexpr int32_t kColourItems = 9;
constexpr int32_t kSizeItems = 8;
constexpr int32_t kDateTimeItems = 21;
constexpr int32_t kPictureItems = 6;
constexpr int32_t kDefaultSets = 3;

bool HostNameRequest(const VString* prompt, VString* name) { return RequestText(prompt, name, nullptr, nullptr, true); }
void HostStyleAlert(const VString* text) { HostAlert(text); }
bool HostStyleQuestion(const VString* text) { return HostConfirm(text); }

CXStyleNameRequest gNameRequest = HostNameRequest;
CXStyleAlert gAlert = HostStyleAlert;
CXStyleQuestion gQuestion = HostStyleQuestion;

// The face boxes with the shift of their 2-bit field in the style word.
struct FaceBox {
  const char* name;
  int32_t shift;
};
constexpr FaceBox kFaceBoxes[5] = {{"chkBold", 14}, {"chkItalic", 12}, {"chkUnderline", 10}, {"chkOutline", 8},
                                   {"chkShadow", 6}};
constexpr int32_t kFirstWidthShift = 4;
constexpr int32_t kSecondWidthShift = 2;

uint16_t Field(uint16_t word, int32_t shift) { return uint16_t((word >> shift) & 3); }
uint16_t WithField(uint16_t word, int32_t shift, int32_t value) {
  return uint16_t((word & ~(3 << shift)) | ((std::min(value, 2) & 3) << shift));
}

// The system's font names, loaded on first use.
VStringArray* SystemFonts() {
  if (!gSystem) return nullptr;
  if (!gSystem->GetFontList(true)) gSystem->LoadFontLists();
  return gSystem->GetFontList(true);
}

void Append(VStringArray* items, const VString* text) { items->AppendString(text, false); }

// The colour picker of the framework from the current colour.
bool PickColour(int32_t current, int32_t* chosen) {
  if (!gSystem) return false;
  uint32_t colour = current == kCXColourUndefined || current == kCXNoBackground ? 0 : uint32_t(current);
  if (!gSystem->ChooseColor(&colour)) return false;
  *chosen = int32_t(colour & 0xFFFFFF);
  return true;
}

bool Is(const char* name, const char* other) { return std::strcmp(name, other) == 0; }

// The digit after a one-letter prefix ("h0" to "h4"); -1 for other names.
int32_t DigitOf(const char* name, char prefix, int32_t last) {
  if (name[0] != prefix || name[1] < '0' || name[1] > char('0' + last) || name[2] != 0) return -1;
  return name[1] - '0';
}

}  // namespace cx_style_dialogs

using namespace cx_style_dialogs;

void CXSetStyleNameRequest(CXStyleNameRequest request) { gNameRequest = request ? request : HostNameRequest; }

void CXSetStyleAlerts(CXStyleAlert alert, CXStyleQuestion question) {
  gAlert = alert ? alert : HostStyleAlert;
  gQuestion = question ? question : HostStyleQuestion;
}

void CXDrawStyleSample(VPort* port, int32_t width, int32_t height, CXDocument* document,
                       const CXCellAttributes& resolved, bool parity, const VString* sample) {
  port->SetBackRGB(0xFFFFFF);
  port->EraseRect(0, 0, width, height);
  CXApplyTextStyle(resolved.text, document, port, parity, 1, false);
  VStr<255> text;
  text.SetString(sample);
  const int32_t t = int32_t(port->GetTextWidth(text));
  const int32_t l = port->GetLineHeight();
  const bool turned = resolved.rotation == 1 || resolved.rotation == 3;
  const int32_t cellW = turned ? 2 * l : t + 40;
  const int32_t cellH = turned ? t + 40 : 2 * l;
  const int32_t left = (width - cellW) / 2, top = (height - cellH) / 2;
  const int32_t back = resolved.background.Pick(parity);
  port->SetBackRGB(back == kCXNoBackground || back == kCXColourUndefined ? 0xFFFFFF : uint32_t(back));
  port->EraseRect(left, top, cellW, cellH);
  // The grid lines along the cell's edges, across the whole port.
  port->SetPenRGB(0x808080);
  port->SetPenWidth(1);
  port->DrawLine(0, top, width, top);
  port->DrawLine(0, top + cellH, width, top + cellH);
  port->DrawLine(left, 0, left, height);
  port->DrawLine(left + cellW, 0, left + cellW, height);
  const uint8_t h = resolved.horizontal == 0 || resolved.horizontal > 3 ? 1 : resolved.horizontal;
  (void)CXDrawCellText(h, resolved.vertical, resolved.rotation, nullptr, 0, 0, port, &text, 8,
                       CXPixelRect{left, top, cellW, cellH});
  port->SetTextAngle(0);
}

// --- what the two dialogs share -------------------------------------------------------------

CXStyleDialogBase::CXStyleDialogBase(const char* form, CXDocument* owner)
    : VDialQZ(nullptr, form),
      owner_(owner),
      formats_(*owner->Formats()),
      filters_(owner->InputFilters()),
      stylesForm_(std::strcmp(form, "CXStyles") == 0) {
  fonts_ = *owner->Fonts();
}

void CXStyleDialogBase::Message(int16_t list, int16_t item, VString* text) const {
  owner_->PluginString(list, item, text);
}

int32_t CXStyleDialogBase::ChosenItem(const char* menu) {
  const int32_t raw = GetObjectLong(menu);
  return raw <= 0 ? -1 : raw - Offset();
}

void CXStyleDialogBase::ChooseItem(const char* menu, int32_t item) {
  (void)SetObjectLong(menu, item < 0 || (item == 0 && !inherit_) ? 0 : item + Offset());
}

void CXStyleDialogBase::FillMenus() {
  VStr<255> inherit, none, text;
  Message(kMessages, kCXStyleInheritItem, &inherit);
  Message(kMessages, kCXStyleNoneItem, &none);
  auto start = [this, &inherit](VStringArray* items) {
    if (inherit_) Append(items, &inherit);
  };
  auto fromList = [this, &text](VStringArray* items, int16_t list, int32_t count) {
    for (int32_t i = 1; i <= count; ++i) {
      Message(list, int16_t(i), &text);
      Append(items, &text);
    }
  };
  {
    VStringArray items;
    start(&items);
    if (VStringArray* fonts = SystemFonts()) {
      for (int32_t i = 1; i <= fonts->GetCount(); ++i) {
        fonts->GetString(&text, nullptr, i);
        Append(&items, &text);
      }
    }
    (void)SetTextArray("arFontNames", &items);
  }
  {
    VStringArray items;
    start(&items);
    fromList(&items, kCXFontSizeNames, kSizeItems);
    (void)SetTextArray("arFontSizes", &items);
  }
  for (const char* menu : {"arTextColors", "arZeroColors", "arMinusColors", "arBackColors"}) {
    VStringArray items;
    start(&items);
    if (Is(menu, "arBackColors")) Append(&items, &none);
    fromList(&items, kCXColourNames, kColourItems);
    (void)SetTextArray(menu, &items);
  }
  FillFormatMenus();
  FillFilterMenu();
}

void CXStyleDialogBase::FillFormatMenus() {
  VStr<255> inherit, none, text;
  Message(kMessages, kCXStyleInheritItem, &inherit);
  Message(kMessages, kCXStyleNoneItem, &none);
  // N: the standard numeric formats, up to the list's first empty item.
  standardFormats_ = 0;
  for (int16_t i = 1; i < 100; ++i) {
    Message(kCXBuiltInFormats, i, &text);
    if (text.GetLength() == 0) break;
    standardFormats_ = i;
  }
  auto head = [this, &inherit, &none](VStringArray* items, bool withNone) {
    if (inherit_) Append(items, &inherit);
    if (withNone) Append(items, &none);
  };
  auto documentFormats = [this, &text](VStringArray* items) {
    for (int32_t i = 0; i < formats_.Count(); ++i) {
      (void)formats_.TextOf(formats_.IdAt(i), &text);
      Append(items, &text);
    }
  };
  {
    VStringArray items;
    head(&items, true);
    for (int32_t i = 1; i <= standardFormats_; ++i) {
      Message(kCXBuiltInFormats, int16_t(i), &text);
      Append(&items, &text);
    }
    documentFormats(&items);
    (void)SetTextArray("arNumericFormats", &items);
  }
  for (const char* menu : {"arStringFormats", "arBooleanFormats"}) {
    VStringArray items;
    head(&items, true);
    documentFormats(&items);
    (void)SetTextArray(menu, &items);
  }
  {
    VStringArray items;
    head(&items, true);
    for (int32_t i = 1; i <= kDateTimeItems; ++i) {
      Message(kCXDateTimeFormatNames, int16_t(i), &text);
      Append(&items, &text);
    }
    (void)SetTextArray("arDateTimeFormats", &items);
  }
  {
    // Only the styles dialog offers "none" for pictures.
    VStringArray items;
    head(&items, !inherit_ && stylesForm_);
    for (int32_t i = 1; i <= kPictureItems; ++i) {
      Message(kCXPictureFormatNames, int16_t(i), &text);
      Append(&items, &text);
    }
    (void)SetTextArray("arPictureFormats", &items);
  }
}

void CXStyleDialogBase::FillFilterMenu() {
  VStr<255> inherit, none;
  Message(kMessages, kCXStyleInheritItem, &inherit);
  Message(kMessages, kCXStyleNoneItem, &none);
  VStringArray items;
  if (inherit_) Append(&items, &inherit);
  Append(&items, &none);
  for (int32_t i = 1; i <= filters_.Count(); ++i) Append(&items, &filters_.EntryAt(i)->text);
  (void)SetTextArray("arInputFilters", &items);
}

bool CXStyleDialogBase::ColourSetHit(const char* name) {
  if (Is(name, "e1")) secondSet_ = false, bothSets_ = false;
  else if (Is(name, "e2")) secondSet_ = true, bothSets_ = false;
  else if (Is(name, "e3")) bothSets_ = true;
  else return false;
  (void)SetObjectLong("e1", !bothSets_ && !secondSet_ ? 1 : 0);
  (void)SetObjectLong("e2", !bothSets_ && secondSet_ ? 1 : 0);
  (void)SetObjectLong("e3", bothSets_ ? 1 : 0);
  return true;
}

namespace cx_style_dialogs {

struct ColourMenu {
  const char* name;
  CXColourPair CXCellAttributes::*pair;  // null: a pair of the text style
  CXColourPair CXTextStyle::*textPair;
};
constexpr ColourMenu kColourMenus[4] = {{"arTextColors", nullptr, &CXTextStyle::textColour},
                                        {"arZeroColors", nullptr, &CXTextStyle::zeroColour},
                                        {"arMinusColors", nullptr, &CXTextStyle::minusColour},
                                        {"arBackColors", &CXCellAttributes::background, nullptr}};

CXColourPair& PairOf(const ColourMenu& menu, CXCellAttributes* set) {
  return menu.pair ? set->*menu.pair : set->text.*menu.textPair;
}

int16_t ItemOfColour(const ColourMenu& menu, int32_t colour) {
  return menu.pair ? MenuItemFromColorWithNone(colour) : MenuItemFromColor(colour);
}

}  // namespace cx_style_dialogs

void CXStyleDialogBase::ShowColours(const CXCellAttributes& set) {
  CXCellAttributes copy = set;
  for (const ColourMenu& menu : kColourMenus) {
    const CXColourPair& pair = PairOf(menu, &copy);
    const int16_t item = ItemOfColour(menu, secondSet_ ? pair.second : pair.first);
    const bool differ = bothSets_ && ItemOfColour(menu, pair.first) != ItemOfColour(menu, pair.second);
    ChooseItem(menu.name, differ ? -1 : item);
  }
}

bool CXStyleDialogBase::ColourHit(const char* name, CXCellAttributes* set) {
  for (const ColourMenu& menu : kColourMenus) {
    if (!Is(name, menu.name)) continue;
    CXColourPair& pair = PairOf(menu, set);
    const int32_t item = ChosenItem(name);
    const int32_t pickerItem = menu.pair ? kColourItems + 1 : kColourItems;
    int32_t colour = secondSet_ ? pair.second : pair.first;
    bool taken = false;
    if (item == 0) colour = kCXColourUndefined, taken = true;
    else if (item == pickerItem) taken = PickColour(colour, &colour);
    else if (item > 0) taken = menu.pair ? ColorFromMenuItemWithNone(int16_t(item), &colour)
                                         : ColorFromMenuItem(int16_t(item), &colour);
    if (taken) {
      if (bothSets_ || !secondSet_) pair.first = colour;
      if (bothSets_ || secondSet_) pair.second = colour;
    }
    ShowColours(*set);
    return taken;
  }
  return false;
}

bool CXStyleDialogBase::SizeHit(CXCellAttributes* set, uint16_t startSize) {
  const int32_t item = ChosenItem("arFontSizes");
  int16_t size = 0;
  if (item == 0) {
    set->text.size = kCXSizeUndefined;
  } else if (item > 0 && FontSizeFromMenuItem(int16_t(item), int16_t(startSize), &size)) {
    set->text.size = uint16_t(size);
  } else {
    ShowSize(*set);
    return false;
  }
  ShowSize(*set);
  return true;
}

int16_t CXStyleDialogBase::FontOfChosenName() {
  const int32_t item = ChosenItem("arFontNames");
  VStringArray* fonts = SystemFonts();
  if (item == 0) return kCXIdUndefined;
  if (item < 0 || !fonts || item > fonts->GetCount()) return kCXIdUndefined;
  VStr<255> name;
  fonts->GetString(&name, nullptr, item);
  const int16_t id = fonts_.IdOf(&name);
  return id > 0 ? id : fonts_.Add(&name);
}

void CXStyleDialogBase::ShowFont(const CXCellAttributes& set) {
  int32_t item = -1;
  VStr<255> name;
  VStringArray* fonts = SystemFonts();
  if (set.text.fontId == kCXIdUndefined) {
    item = 0;
  } else if (fonts && fonts_.TextOf(set.text.fontId, &name)) {
    for (int32_t i = 1; i <= fonts->GetCount() && item < 0; ++i) {
      VStr<255> shown;
      fonts->GetString(&shown, nullptr, i);
      if (shown.CompareTo(&name, 0) == 0) item = i;
    }
  }
  ChooseItem("arFontNames", item);
}

void CXStyleDialogBase::ShowSize(const CXCellAttributes& set) {
  ChooseItem("arFontSizes", MenuItemFromFontSize(int16_t(set.text.size)));
}

void CXStyleDialogBase::ShowFormats(const CXCellAttributes& set, bool shown) {
  if (!shown) {
    for (const char* menu :
         {"arNumericFormats", "arStringFormats", "arBooleanFormats", "arDateTimeFormats", "arPictureFormats"})
      ChooseItem(menu, -1);
    return;
  }
  // A number the menus do not know: no item in the default styles, "none"
  // in the styles dialog.
  const int32_t unknown = inherit_ || !stylesForm_ ? -1 : 1;
  auto documentItem = [this, unknown](int16_t id, int32_t first) {
    for (int32_t i = 0; i < formats_.Count(); ++i)
      if (formats_.IdAt(i) == id) return first + i;
    return unknown;
  };
  const int16_t numeric = set.formats.numeric;
  int32_t item = numeric == kCXIdUndefined ? 0 : numeric == 0 ? 1 : numeric > 0 && numeric <= standardFormats_
                                                                         ? numeric + 1
                                                                         : documentItem(numeric, standardFormats_ + 2);
  ChooseItem("arNumericFormats", item);
  for (const auto& [menu, id] : {std::pair{"arStringFormats", set.formats.string},
                                 std::pair{"arBooleanFormats", set.formats.boolean}}) {
    ChooseItem(menu, id == kCXIdUndefined ? 0 : id == 0 ? 1 : documentItem(id, 2));
  }
  const int16_t date = set.formats.dateTime;
  ChooseItem("arDateTimeFormats", date == kCXIdUndefined ? 0 : date >= 0 && date <= kDateTimeItems ? date + 1 : -1);
  const int16_t picture = set.formats.picture;
  const bool pictureNone = !inherit_ && stylesForm_;
  item = picture == kCXIdUndefined ? 0 : picture < 0 || picture > kPictureItems ? -1 : pictureNone ? picture + 1
                                                                                                    : picture;
  ChooseItem("arPictureFormats", item == 0 && picture != kCXIdUndefined ? -1 : item);
}

bool CXStyleDialogBase::FormatHit(const char* name, CXCellAttributes* set) {
  const int32_t item = ChosenItem(name);
  if (item < 0) return false;
  auto documentId = [this](int32_t at) { return at >= 0 && at < formats_.Count() ? formats_.IdAt(at) : int16_t(0); };
  CXFormatIds& f = set->formats;
  if (Is(name, "arNumericFormats"))
    f.numeric = item == 0 ? kCXIdUndefined : item <= standardFormats_ + 1 ? int16_t(item - 1)
                                                                          : documentId(item - standardFormats_ - 2);
  else if (Is(name, "arStringFormats"))
    f.string = item == 0 ? kCXIdUndefined : item == 1 ? 0 : documentId(item - 2);
  else if (Is(name, "arBooleanFormats"))
    f.boolean = item == 0 ? kCXIdUndefined : item == 1 ? 0 : documentId(item - 2);
  else if (Is(name, "arDateTimeFormats"))
    f.dateTime = item == 0 ? kCXIdUndefined : int16_t(item - 1);
  else if (Is(name, "arPictureFormats"))
    f.picture = item == 0 && inherit_ ? kCXIdUndefined
                : !inherit_ && stylesForm_ ? int16_t(item - 1)
                                                                        : int16_t(item);
  else
    return false;
  return true;
}

void CXStyleDialogBase::ShowFilter(const CXCellAttributes& set) {
  const int16_t id = set.filterId;
  int32_t item = -1;
  if (id == kCXIdUndefined) item = 0;
  else if (id == 0) item = 1;
  else if (const int32_t at = filters_.FindByNumber(uint16_t(id)); at > 0) item = at + 1;
  else if (!inherit_ && stylesForm_) item = 1;
  ChooseItem("arInputFilters", item);
}

int16_t CXStyleDialogBase::FilterOfChosenItem() {
  const int32_t item = ChosenItem("arInputFilters");
  if (item == 0) return kCXIdUndefined;
  if (item <= 1) return 0;
  const CXNumberedTextList::Entry* entry = filters_.EntryAt(item - 1);
  return entry ? int16_t(entry->number) : int16_t(0);
}

void CXStyleDialogBase::ShowFaceBoxes(uint16_t word, bool threeState) {
  for (const FaceBox& box : kFaceBoxes) {
    const uint16_t value = Field(word, box.shift);
    if (value > 2) continue;
    (void)SetObjectState260(box.name, threeState || value == 2 ? 1 : 0);
    (void)SetObjectLong(box.name, value);
  }
  (void)SetObjectLong("chkStandard", word < 4 ? 1 : 0);
}

void CXStyleDialogBase::ShowPreview(const CXCellAttributes& set) {
  Rect frame{};
  GetObjectRect("vPreview", &frame);
  const int32_t width = std::max(frame.right - frame.left - 10, 8);
  const int32_t height = std::max(frame.bottom - frame.top - 10, 8);
  CXCellAttributes resolved;
  set.Resolve(owner_, &resolved, true, 0);
  // The dialog's own font table names the font.
  VStr<255> fontName;
  if (fonts_.TextOf(set.text.fontId, &fontName)) {
    const int16_t id = owner_->Fonts()->IdOf(&fontName);
    if (id > 0) resolved.text.fontId = id;
  }
  VStr<255> sample;
  Message(kMessages, kCXStyleSampleText, &sample);
  if (sample.GetLength() == 0) sample.SetCString("AaBbCc 123", 1);
  VOffscreenPort port(width, height, 32);
  CXDrawStyleSample(&port, width, height, owner_, resolved, !secondSet_, &sample);
  std::unique_ptr<VPICTPicture> picture(port.MakePicture());
  if (picture) (void)SetObjectPicture("vPreview", picture.get());
}

bool CXStyleDialogBase::RunListDialog(const char* form) {
  CXAreaDialogCall call;
  call.name = form;
  call.document = owner_;
  if (!CXRunAreaDialog(nullptr, &call)) return false;
  // The lists as the dialog left them in the document; OK writes them back.
  formats_ = *owner_->Formats();
  filters_ = owner_->InputFilters();
  return true;
}

// --- the default styles dialog -------------------------------------------------------------

CXDefaultStyles::CXDefaultStyles(CXDocument* owner)
    : CXStyleDialogBase("CXDefaultStyles", owner), styles_(*owner->Styles()) {
  for (int32_t i = 0; i < kDefaultSets; ++i) sets_[i] = owner->DefaultsAt(i);
}

const CXCellAttributes& CXDefaultStyles::Shown() const {
  return style_ != 0 ? working_ : sets_[std::clamp(shownItem_, 1, kDefaultSets) - 1];
}

CXCellAttributes* CXDefaultStyles::ShownSet() { return const_cast<CXCellAttributes*>(&Shown()); }

void CXDefaultStyles::FillStyles(const VString* choose) {
  VStringArray items;
  VStr<255> text;
  for (int16_t i = 1; i <= kDefaultSets; ++i) {
    Message(kCXDefaultSetNames, i, &text);
    Append(&items, &text);
  }
  // The named styles by name.
  std::vector<std::u16string> names;
  for (int32_t i = 1; i <= styles_.Count(); ++i) {
    const CXStyleEntry entry = styles_.EntryAt(i);
    std::u16string name;
    for (int32_t c = 1; c <= entry.name.GetLength(); ++c) name.push_back(entry.name.GetUniChar(c));
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  int32_t chosen = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    VUniString name;
    for (char16_t c : names[i]) name.AppendUniChar(c);
    Append(&items, &name);
    if (choose && name.CompareTo(choose, 0) == 0) chosen = kDefaultSets + 1 + int32_t(i);
  }
  (void)SetTextArray("arStyles", &items);
  shownItem_ = chosen > 0 ? chosen : 1;
  (void)SetObjectLong("arStyles", shownItem_);
}

bool CXDefaultStyles::PrepareDialog() {
  (void)FillObjectFromResource("vTab", FourCC("STR#"), kCXStyleTabNames);
  FillStyles(nullptr);
  (void)ClearObjectContent("vPreview");
  FillMenus();
  return true;
}

bool CXDefaultStyles::LoadValues() {
  shownItem_ = 1;
  (void)SetObjectLong("arStyles", 1);
  style_ = 0;
  inherit_ = false;
  secondSet_ = false;
  (void)ColourSetHit("e3");
  ShowAll();
  return true;
}

void CXDefaultStyles::ShowAll() {
  const CXCellAttributes& set = Shown();
  const bool named = style_ != 0;
  const bool cells = named || shownItem_ == 1;
  ShowFont(set);
  ShowSize(set);
  ShowFaceBoxes(set.text.styleWord, named);
  const uint16_t word = set.text.styleWord;
  const uint16_t first = Field(word, kFirstWidthShift), second = Field(word, kSecondWidthShift);
  const int32_t width = first == 2 ? 3 : first != 0 ? 1 : second != 0 ? 2 : 0;
  for (int32_t i = 0; i <= 3; ++i) (void)SetObjectLong(cx_style_dialogs::NumberedName('x', i).c_str(), i == width ? 1 : 0);
  // The headers and print sets take no alignment, format, filter or flag.
  for (const auto& [prefix, last, value] :
       {std::tuple{'h', 4, set.horizontal}, std::tuple{'v', 4, set.vertical}, std::tuple{'r', 4, set.rotation}}) {
    for (int32_t d = 0; d <= last; ++d) {
      const std::string name = cx_style_dialogs::NumberedName(prefix, d);
      const bool kept = d == 0 || (prefix == 'v' && d == 4);
      (void)EnableObject(name.c_str(), cells || kept);
      const int32_t digit = value == kCXByteUndefined ? 4 : value;
      (void)SetObjectLong(name.c_str(), (cells || kept) && digit == d ? 1 : 0);
    }
  }
  for (const char* object : {"arNumericFormats", "arStringFormats", "arBooleanFormats", "arDateTimeFormats",
                             "arPictureFormats", "bEditFormats", "chkHidden", "chkLocked", "chkSpellCheck",
                             "arInputFilters"})
    (void)EnableObject(object, cells);
  if (cells) {
    ShowFilter(set);
    for (const auto& [box, value] : {std::pair{"chkHidden", set.hidden}, std::pair{"chkLocked", set.locked},
                                     std::pair{"chkSpellCheck", set.spellCheck}}) {
      (void)SetObjectState260(box, named ? 1 : 0);
      (void)SetObjectLong(box, value);
    }
  } else {
    ChooseItem("arInputFilters", -1);
    for (const char* box : {"chkHidden", "chkLocked", "chkSpellCheck"}) (void)SetObjectLong(box, 0);
  }
  (void)EnableObject("bRenameStyle", named);
  (void)EnableObject("bDelStyle", named);
  ShowFormats(set, cells);
  ShowColours(set);
  ShowPreview(set);
}

void CXDefaultStyles::StoreStyle() {
  if (style_ != 0) styles_.SetAttributes(style_, working_);
}

void CXDefaultStyles::ChooseStyle() {
  const bool wasNamed = style_ != 0;
  StoreStyle();
  style_ = 0;
  shownItem_ = std::max(GetObjectLong("arStyles"), int32_t(1));
  if (shownItem_ > kDefaultSets) {
    VStr<255> name;
    GetTextArrayElement("arStyles", shownItem_, &name);
    const uint16_t id = styles_.FindByName(&name);
    if (id != kCXNoStyle && styles_.GetAttributes(id, &working_)) style_ = id;
    else shownItem_ = 1;
  }
  inherit_ = style_ != 0;
  if (wasNamed != inherit_) FillMenus();
}

bool CXDefaultStyles::AskName(const VString* start, VString* name) {
  VStr<255> prompt;
  Message(kMessages, kCXStyleNamePrompt, &prompt);
  name->SetString(start);
  return gNameRequest(&prompt, name) && name->GetLength() > 0;
}

bool CXDefaultStyles::NameTaken(const VString* name) const {
  if (styles_.FindByName(name) != kCXNoStyle) return true;
  VStr<255> text;
  for (int16_t i = 1; i <= kDefaultSets; ++i) {
    Message(kCXDefaultSetNames, i, &text);
    if (text.GetLength() > 0 && text.CompareTo(name, 0) == 0) return true;
  }
  return false;
}

void CXDefaultStyles::ObjectHit(const char* name, int16_t) {
  CXCellAttributes* set = ShownSet();
  const bool named = style_ != 0;
  VStr<255> text;
  if (Is(name, "arStyles")) {
    ChooseStyle();
    ShowAll();
  } else if (Is(name, "bNewStyle") || Is(name, "bRenameStyle")) {
    const bool renaming = Is(name, "bRenameStyle");
    if (renaming && !named) return;
    VStr<255> start, answer;
    if (renaming) GetTextArrayElement("arStyles", shownItem_, &start);
    else Message(kMessages, kCXStyleNewName, &start);
    if (!AskName(&start, &answer)) return;
    if (NameTaken(&answer) && !(renaming && answer.CompareTo(&start, 0) == 0)) {
      Message(kMessages, kCXStyleNameTaken, &text);
      gAlert(&text);
      return;
    }
    StoreStyle();
    if (renaming) {
      styles_.Rename(style_, &answer);
    } else {
      style_ = styles_.Add(&answer);
      (void)styles_.GetAttributes(style_, &working_);
    }
    FillStyles(&answer);
    inherit_ = true;
    if (!named) FillMenus();
    ShowAll();
  } else if (Is(name, "bDelStyle")) {
    if (!named) return;
    Message(kMessages, kCXStyleDeleteQuestion, &text);
    if (!gQuestion(&text)) return;
    styles_.Remove(style_);
    style_ = 0;
    inherit_ = false;
    FillStyles(nullptr);
    FillMenus();
    ShowAll();
  } else if (ColourSetHit(name)) {
    ShowColours(*set);
    ShowPreview(*set);
  } else if (Is(name, "arFontNames")) {
    set->text.fontId = FontOfChosenName();
    ShowPreview(*set);
  } else if (Is(name, "arFontSizes")) {
    if (SizeHit(set, set->text.size == kCXSizeUndefined ? owner_->DefaultsAt(0).text.size : set->text.size))
      ShowPreview(*set);
  } else if (ColourHit(name, set)) {
    ShowPreview(*set);
  } else if (Is(name, "chkStandard")) {
    set->text.styleWord = 0;
    ShowAll();
  } else if (std::any_of(std::begin(kFaceBoxes), std::end(kFaceBoxes),
                         [name](const FaceBox& box) { return Is(name, box.name); })) {
    for (const FaceBox& box : kFaceBoxes)
      if (Is(name, box.name)) set->text.styleWord = WithField(set->text.styleWord, box.shift, GetObjectLong(name));
    ShowAll();
  } else if (const int32_t x = DigitOf(name, 'x', 3); x >= 0) {
    static constexpr int32_t kWidths[4][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 2}};
    uint16_t word = WithField(set->text.styleWord, kFirstWidthShift, kWidths[x][0]);
    set->text.styleWord = WithField(word, kSecondWidthShift, kWidths[x][1]);
    ShowAll();
  } else if (FormatHit(name, set)) {
    ShowPreview(*set);
  } else if (Is(name, "arInputFilters")) {
    set->filterId = FilterOfChosenItem();
  } else if (DigitOf(name, 'h', 4) >= 0 || DigitOf(name, 'v', 4) >= 0 || DigitOf(name, 'r', 4) >= 0) {
    const int32_t digit = name[1] - '0';
    const uint8_t value = digit == 4 ? kCXByteUndefined : uint8_t(digit);
    (name[0] == 'h' ? set->horizontal : name[0] == 'v' ? set->vertical : set->rotation) = value;
    ShowPreview(*set);
  } else if (Is(name, "chkHidden") || Is(name, "chkLocked") || Is(name, "chkSpellCheck")) {
    const uint8_t value = uint8_t(std::clamp(GetObjectLong(name), int32_t(0), int32_t(2)));
    (Is(name, "chkHidden") ? set->hidden : Is(name, "chkLocked") ? set->locked : set->spellCheck) = value;
  } else if (Is(name, "bRestore")) {
    if (named) (void)styles_.GetAttributes(style_, &working_);
    else if (shownItem_ == 2) (void)owner_->ResolveAttributes(set, 1, -1, true);
    else *set = owner_->DefaultsAt(shownItem_ - 1);
    ShowAll();
  } else if (Is(name, "bEditFilters")) {
    if (RunListDialog("CXFilters")) {
      FillFilterMenu();
      ShowFilter(*set);
    }
  } else if (Is(name, "bEditFormats")) {
    if (RunListDialog("CXFormats")) {
      FillFormatMenus();
      ShowFormats(*set, true);
    }
  } else if (Is(name, "bOK")) {
    Apply();
  }
}

void CXDefaultStyles::Apply() {
  StoreStyle();
  CXDocument* const d = owner_;
  {
    CXUndoGroup group(&d->UndoList(), d, kCXActionNone);
    if (d->IsRecording()) d->RecordAction(new CXStylesAction(d));
    *d->Fonts() = fonts_;
    d->InputFilters() = filters_;
    d->SetFormatList(formats_);
    d->SetStyleList(styles_);
    d->DefaultsAt(0) = sets_[0];
    VMeasuringPort port;
    CXApplyTextStyle(sets_[0].text, d, &port, true, 1, false);
    d->SetRowHeight(int16_t(port.GetLineHeight() + 3), 0, false);
    d->DefaultsAt(1) = sets_[1];
    CXApplyTextStyle(sets_[1].text, d, &port, true, 1, false);
    d->SetColumnHeaderHeight(int16_t(port.GetLineHeight() + 6));
    VUniString widest;
    widest.SetCString("99999999", 1);
    d->SetRowHeaderWidth(int16_t(int32_t(port.GetTextWidth(widest)) + 4));
    d->DefaultsAt(2) = sets_[2];
    if (d->GetRowsResizable()) d->GrowRowHeightsToContent();
    d->ColumnsChanged(true);
    d->RowsChanged(true);
  }
  d->SetModified();
  d->SetChanged();
}

// --- the styles dialog ----------------------------------------------------------------------

CXStyles::CXStyles(CXDocument* owner) : CXStyleDialogBase("CXStyles", owner) {
  loaded_.Clear();
  working_.Clear();
}

bool CXStyles::PrepareDialog() {
  (void)FillObjectFromResource("vTab", FourCC("STR#"), kCXStyleTabNames);
  VStringArray styles;
  VStr<255> text;
  Message(kMessages, kCXStyleNoneItem, &text);
  Append(&styles, &text);
  for (int32_t i = 1; i <= owner_->Styles()->Count(); ++i) {
    const CXStyleEntry entry = owner_->Styles()->EntryAt(i);
    Append(&styles, &entry.name);
  }
  (void)SetTextArray("arBaseStyles", &styles);
  FillMenus();
  (void)ClearObjectContent("vPreview");
  return true;
}

bool CXStyles::LoadValues() {
  loaded_.Clear();
  (void)owner_->GatherSelectionAttributes(&loaded_, true);
  secondSet_ = false;
  (void)ColourSetHit("e3");
  working_ = loaded_;
  ShowAll();
  return true;
}

void CXStyles::ShowAll() {
  const CXCellAttributes& w = working_;
  int32_t styleItem = 1;
  for (int32_t i = 1; i <= owner_->Styles()->Count(); ++i)
    if (w.styleId != kCXIdUndefined && owner_->Styles()->IdAt(i) == uint16_t(w.styleId)) styleItem = i + 1;
  (void)SetObjectLong("arBaseStyles", styleItem);
  ShowFont(w);
  ShowSize(w);
  ShowFaceBoxes(w.text.styleWord, false);
  const uint16_t first = Field(w.text.styleWord, kFirstWidthShift), second = Field(w.text.styleWord, kSecondWidthShift);
  (void)SetObjectLong("x0", first == 0 && second == 0 ? 1 : 0);
  (void)SetObjectLong("x1", first == 1 && second == 0 ? 1 : 0);
  (void)SetObjectLong("x2", first == 0 && second == 1 ? 1 : 0);
  ShowColours(w);
  for (int32_t d = 1; d <= 4; ++d)
    (void)SetObjectLong(cx_style_dialogs::NumberedName('h', d).c_str(), w.horizontal == d - 1 ? 1 : 0);
  for (int32_t d = 1; d <= 3; ++d)
    (void)SetObjectLong(cx_style_dialogs::NumberedName('v', d).c_str(), w.vertical == d || (d == 3 && w.vertical == 0) ? 1 : 0);
  for (int32_t d = 1; d <= 4; ++d)
    (void)SetObjectLong(cx_style_dialogs::NumberedName('r', d).c_str(), w.rotation == d - 1 ? 1 : 0);
  ShowFormats(w, true);
  ShowFilter(w);
  for (const auto& [box, value] : {std::pair{"chkHidden", w.hidden}, std::pair{"chkLocked", w.locked},
                                   std::pair{"chkSpellCheck", w.spellCheck}}) {
    (void)SetObjectState260(box, value == 2 ? 1 : 0);
    if (value <= 2) (void)SetObjectLong(box, value);
  }
  ShowPreview(w);
}

void CXStyles::TickStandard() { (void)SetObjectLong("chkStandard", working_.text.styleWord < 4 ? 1 : 0); }

void CXStyles::ResolveFace() {
  const uint16_t reference = owner_->DefaultsAt(0).text.styleWord;
  uint16_t word = working_.text.styleWord;
  for (const FaceBox& box : kFaceBoxes) {
    int32_t value = GetObjectLong(box.name);
    if (value == 2) {
      value = Field(reference, box.shift) == 1 ? 1 : 0;
      (void)SetObjectState260(box.name, 0);
      (void)SetObjectLong(box.name, value);
    }
    word = WithField(word, box.shift, value != 0 ? 1 : 0);
  }
  if (GetObjectLong("x0") == 0 && GetObjectLong("x1") == 0 && GetObjectLong("x2") == 0) {
    const uint16_t first = Field(reference, kFirstWidthShift), second = Field(reference, kSecondWidthShift);
    const int32_t x = first == 1 && second == 0 ? 1 : first == 0 && second == 1 ? 2 : 0;
    word = WithField(WithField(word, kFirstWidthShift, x == 1 ? 1 : 0), kSecondWidthShift, x == 2 ? 1 : 0);
    for (int32_t i = 0; i <= 2; ++i) (void)SetObjectLong(cx_style_dialogs::NumberedName('x', i).c_str(), i == x ? 1 : 0);
  }
  working_.text.styleWord = word;
  TickStandard();
}

void CXStyles::ObjectHit(const char* name, int16_t) {
  CXCellAttributes* w = &working_;
  if (ColourSetHit(name)) {
    ShowColours(*w);
  } else if (Is(name, "arBaseStyles")) {
    (void)SetObjectLong("chkStyle", 1);
    const int32_t item = GetObjectLong("arBaseStyles");
    w->styleId = item <= 1 ? 0 : int16_t(owner_->Styles()->IdAt(item - 1));
  } else if (Is(name, "arFontNames")) {
    (void)SetObjectLong("chkName", 1);
    w->text.fontId = FontOfChosenName();
  } else if (Is(name, "arFontSizes")) {
    const uint16_t start = w->text.size == kCXSizeUndefined ? owner_->DefaultsAt(0).text.size : w->text.size;
    if (!SizeHit(w, start)) return;
    (void)SetObjectLong("chkSize", 1);
  } else if (Is(name, "arBackColors") || Is(name, "arTextColors") || Is(name, "arZeroColors") ||
             Is(name, "arMinusColors")) {
    if (!ColourHit(name, w)) return;
    static constexpr std::pair<const char*, const char*> kBoxes[] = {{"arBackColors", "chkBackColor"},
                                                                     {"arTextColors", "chkTextColor"},
                                                                     {"arZeroColors", "chkZeroColor"},
                                                                     {"arMinusColors", "chkMinusColor"}};
    for (const auto& [menu, box] : kBoxes)
      if (Is(name, menu)) (void)SetObjectLong(box, 1);
  } else if (Is(name, "chkFace")) {
    ResolveFace();
  } else if (Is(name, "chkStandard")) {
    (void)SetObjectLong("chkFace", 1);
    (void)SetObjectLong("chkStandard", 1);
    w->text.styleWord = 0;
    for (const FaceBox& box : kFaceBoxes) {
      (void)SetObjectState260(box.name, 0);
      (void)SetObjectLong(box.name, 0);
    }
    (void)SetObjectLong("x0", 1);
    (void)SetObjectLong("x1", 0);
    (void)SetObjectLong("x2", 0);
  } else if (std::any_of(std::begin(kFaceBoxes), std::end(kFaceBoxes),
                         [name](const FaceBox& box) { return Is(name, box.name); })) {
    (void)SetObjectLong("chkFace", 1);
    const int32_t value = std::clamp(GetObjectLong(name), int32_t(0), int32_t(2));
    for (const FaceBox& box : kFaceBoxes)
      if (Is(name, box.name)) w->text.styleWord = WithField(w->text.styleWord, box.shift, value);
    if (value != 0) (void)SetObjectLong("chkStandard", 0);
    else TickStandard();
  } else if (const int32_t x = DigitOf(name, 'x', 2); x >= 0) {
    (void)SetObjectLong("chkFace", 1);
    w->text.styleWord = WithField(WithField(w->text.styleWord, kFirstWidthShift, x == 1 ? 1 : 0), kSecondWidthShift,
                                  x == 2 ? 1 : 0);
    if (x == 0) TickStandard();
    else (void)SetObjectLong("chkStandard", 0);
  } else if (const int32_t h = DigitOf(name, 'h', 4); h >= 0) {
    w->horizontal = h == 0 ? kCXByteUndefined : uint8_t(h - 1);
    (void)SetObjectLong("chkHAlign", 1);
  } else if (const int32_t v = DigitOf(name, 'v', 3); v >= 0) {
    w->vertical = v == 0 ? kCXByteUndefined : uint8_t(v);
    (void)SetObjectLong("chkVAlign", 1);
  } else if (const int32_t r = DigitOf(name, 'r', 4); r >= 0) {
    w->rotation = r == 0 ? kCXByteUndefined : uint8_t(r - 1);
    (void)SetObjectLong("chkRotation", 1);
  } else if (FormatHit(name, w)) {
    static constexpr std::pair<const char*, const char*> kBoxes[] = {
        {"arNumericFormats", "chkNumericFormat"}, {"arStringFormats", "chkStringFormat"},
        {"arBooleanFormats", "chkBooleanFormat"}, {"arDateTimeFormats", "chkDateTimeFormat"},
        {"arPictureFormats", "chkPictureFormat"}};
    for (const auto& [menu, box] : kBoxes)
      if (Is(name, menu)) (void)SetObjectLong(box, 1);
  } else if (Is(name, "chkBooleanFormat") || Is(name, "chkDateTimeFormat") || Is(name, "chkPictureFormat") ||
             Is(name, "chkInputFilter")) {
    if (GetObjectLong(name) == 0) return;
    const char* menu = Is(name, "chkBooleanFormat")    ? "arBooleanFormats"
                       : Is(name, "chkDateTimeFormat") ? "arDateTimeFormats"
                       : Is(name, "chkPictureFormat")  ? "arPictureFormats"
                                                       : "arInputFilters";
    if (GetObjectLong(menu) > 0) return;
    if (Is(name, "chkBooleanFormat")) w->formats.boolean = 0;
    else if (Is(name, "chkDateTimeFormat")) w->formats.dateTime = 0;
    else if (Is(name, "chkPictureFormat")) w->formats.picture = 0;
    else w->filterId = 0;
    (void)SetObjectLong(menu, 1);
  } else if (Is(name, "arInputFilters")) {
    (void)SetObjectLong("chkInputFilter", 1);
    w->filterId = FilterOfChosenItem();
  } else if (Is(name, "chkHidden") || Is(name, "chkLocked") || Is(name, "chkSpellCheck")) {
    (void)SetObjectLong("chkAttributes", 1);
    const uint8_t value = uint8_t(std::clamp(GetObjectLong(name), int32_t(0), int32_t(2)));
    (Is(name, "chkHidden") ? w->hidden : Is(name, "chkLocked") ? w->locked : w->spellCheck) = value;
  } else if (Is(name, "bRestore") || Is(name, "bStandard")) {
    working_ = Is(name, "bRestore") ? loaded_ : owner_->DefaultsAt(0);
    ShowAll();
    return;
  } else if (Is(name, "bEditFilters")) {
    if (RunListDialog("CXFilters")) {
      FillFilterMenu();
      ShowFilter(*w);
    }
    return;
  } else if (Is(name, "bEditFormats")) {
    if (RunListDialog("CXFormats")) {
      FillFormatMenus();
      ShowFormats(*w, true);
    }
    return;
  } else if (Is(name, "bOK")) {
    Apply();
    return;
  } else {
    return;
  }
  ShowPreview(*w);
}

void CXStyles::Apply() {
  CXDocument* const d = owner_;
  CXCellAttributes record;
  record.Clear();
  int32_t parts = 0;
  auto ticked = [this, &parts](const char* box) {
    const bool on = GetObjectLong(box) != 0;
    parts += on ? 1 : 0;
    return on;
  };
  {
    CXUndoGroup group(&d->UndoList(), d, kCXActionNone);
    if (d->IsRecording()) d->RecordAction(new CXAttributesAction(d));
    const CXCellAttributes& w = working_;
    if (ticked("chkStyle")) record.styleId = w.styleId;
    if (ticked("chkName")) {
      // The font by its name in the document's table, added when missing;
      // a font the cells do not share is left out.
      VStr<255> fontName;
      if (fonts_.TextOf(w.text.fontId, &fontName)) {
        if (d->IsRecording()) d->RecordAction(new CXListAction(d));
        const int16_t id = d->Fonts()->IdOf(&fontName);
        record.text.fontId = id > 0 ? id : d->Fonts()->Add(&fontName);
      }
    }
    if (ticked("chkSize")) record.text.size = w.text.size;
    if (ticked("chkTextColor")) record.text.textColour = w.text.textColour;
    if (ticked("chkZeroColor")) record.text.zeroColour = w.text.zeroColour;
    if (ticked("chkMinusColor")) record.text.minusColour = w.text.minusColour;
    if (ticked("chkFace")) record.text.styleWord = w.text.styleWord;
    if (ticked("chkHAlign")) record.horizontal = w.horizontal;
    if (ticked("chkVAlign")) record.vertical = w.vertical;
    if (ticked("chkRotation")) record.rotation = w.rotation;
    if (ticked("chkNumericFormat")) record.formats.numeric = w.formats.numeric;
    if (ticked("chkStringFormat")) record.formats.string = w.formats.string;
    if (ticked("chkDateTimeFormat")) record.formats.dateTime = w.formats.dateTime;
    if (ticked("chkBooleanFormat")) record.formats.boolean = w.formats.boolean;
    if (ticked("chkPictureFormat")) record.formats.picture = w.formats.picture;
    if (ticked("chkBackColor")) record.background = w.background;
    if (ticked("chkInputFilter")) record.filterId = w.filterId;
    if (ticked("chkAttributes")) {
      record.locked = w.locked;
      record.hidden = w.hidden;
      record.spellCheck = w.spellCheck;
    }
    if (parts > 0) {
      d->ApplyAttributesToSelection(record);
      if (d->GetRowsResizable()) d->GrowRowHeightsToContent();
      d->SetModified();
      d->SetChanged();
    }
  }
  d->RememberAttributeAction(187, record);
}
