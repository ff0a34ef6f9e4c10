// The search settings and the search and replace dialogs (see
// cx_search_dialogs.h).
#include "plugins/qzview/dialogs/cx_search_dialogs.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/core/values/vstring_array.h"
#include "platform/tbx/cursors.h"
#include "plugins/qzview/dialogs/cx_small_dialogs.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_view_routines.h"
#include "plugins/qzview/model/cx_lists.h"

namespace {

// The current cell, (1, 1) when there is none.
void CXSearchStart(const CXDocument* document, int32_t* column, int32_t* row) {
  document->GetCurrentCell(column, row);
  // One coordinate below 1 resets both, so (0, 5) becomes (1, 1) and not (1, 5).
  if (*column < 1 || *row < 1) *column = *row = 1;
}

// Shared by the two "again" commands, which run without a dialog. The 0 replaces the selection, as
// SelectFound does when it is not adding.
void CXSelectFoundCell(CXDocument* document, int32_t column, int32_t row) {
  document->SelectCell(column, row, 0, column, row, true);
  document->SetChanged();
}

}  // namespace

// Spreads the flat record the dialogs edit over the structured attributes. The array positions are
// fixed by the member column of kCXSearchLists: colours run even text, odd text, even background,
// odd background, and formats run numeric, string, date and time, boolean, picture. A change of
// order in one place needs the same change in the other.
void CXSearchValues::Fill(CXCellAttributes* attributes) const {
  attributes->text.fontId = font;
  attributes->text.size = size;
  attributes->text.styleWord = CXMacStyleToStyleWord(style);
  attributes->text.textColour.first = colours[0];
  attributes->text.textColour.second = colours[1];
  attributes->background.first = colours[2];
  attributes->background.second = colours[3];
  attributes->formats.numeric = formats[0];
  attributes->formats.string = formats[1];
  attributes->formats.dateTime = formats[2];
  attributes->formats.boolean = formats[3];
  attributes->formats.picture = formats[4];
}

// False means the text takes no part in the search, either because it is switched off or because
// there is nothing to look for; the criteria are then left untouched. An empty replacement text is
// accepted and copied like any other.
bool CXSearchSettings::MakeTextCriteria(CXTextCriteria* criteria, bool replacing) const {
  if (textSearchOn == 0 || textToFind.GetLength() == 0) return false;
  criteria->text.SetString(&textToFind);
  criteria->searchFormulas = searchFormulas;
  criteria->partialMatch = partialMatch;
  if (replacing) criteria->replacement.SetString(&replacementText);
  return true;
}

// False when attributes are switched off or no box is checked. The values are filled in only on
// success, so a caller must not use the criteria after a false result.
bool CXSearchSettings::MakeAttributeCriteria(CXAttributeCriteria* criteria) const {
  if (attributeSearchOn == 0) return false;
  // The dialogs' order of the boxes into the searches' order of the fields.
  static constexpr CXSearchedAttribute kFields[kCXSelectionCount] = {
      kCXSearchFont,          kCXSearchSize,          kCXSearchFace,           kCXSearchEvenText,
      kCXSearchEvenBackground, kCXSearchOddText,      kCXSearchOddBackground,  kCXSearchNumericFormat,
      kCXSearchStringFormat,  kCXSearchDateTimeFormat, kCXSearchBooleanFormat, kCXSearchPictureFormat};
  bool any = false;
  for (int32_t i = 0; i < kCXSelectionCount; ++i) {
    // The two orders differ: selection[4] is the even background and selection[5] the odd text, so
    // copying index to index would search for the wrong attributes.
    criteria->selected[kFields[i]] = selection[i];
    any = any || selection[i] != 0;
  }
  if (!any) return false;
  searched.Fill(&criteria->values);
  return true;
}

// The searched side and the selected fields come from MakeAttributeCriteria, and only the
// replacement values are added here. One set of selection boxes therefore covers both sides.
bool CXSearchSettings::MakeAttributeReplacement(CXAttributeReplacement* out) const {
  if (!MakeAttributeCriteria(out)) return false;
  replacement.Fill(&out->replacement);
  return true;
}

// Repeats a search from the stored settings, starting at the current cell. A criterion that is not
// in use is passed as null, and column and row go in as the start and come back as the cell found.
void CXSearchSettings::FindAgain(CXDocument* document) const {
  CXTextCriteria text;
  CXAttributeCriteria attributes;
  const bool byText = MakeTextCriteria(&text, false);
  const bool byAttributes = MakeAttributeCriteria(&attributes);
  // With nothing to search for this returns silently; the beep is kept for a search that ran and
  // found nothing.
  if (!byText && !byAttributes) return;
  int32_t column = 0, row = 0;
  CXSearchStart(document, &column, &row);
  if (!document->FindNext(byText ? &text : nullptr, byAttributes ? &attributes : nullptr, &column, &row, true)) {
    SysBeep(1);
    return;
  }
  CXSelectFoundCell(document, column, row);
}

// Same course as FindAgain, but through ReplaceNext and with the replacing forms of the criteria.
// The sheet is evaluated only after a replacement was made, since a miss returns earlier.
void CXSearchSettings::ReplaceAgain(CXDocument* document) const {
  CXTextCriteria text;
  CXAttributeReplacement attributes;
  const bool byText = MakeTextCriteria(&text, true);
  const bool byAttributes = MakeAttributeReplacement(&attributes);
  if (!byText && !byAttributes) return;
  int32_t column = 0, row = 0;
  CXSearchStart(document, &column, &row);
  if (!document->ReplaceNext(byText ? &text : nullptr, byAttributes ? &attributes : nullptr, &column, &row)) {
    SysBeep(1);
    return;
  }
  CXSelectFoundCell(document, column, row);
  document->EvaluateAll(false);
}

// --- the dialogs -----------------------------------------------------------------------

namespace {

// The selection boxes in the order of the record's bytes.
constexpr const char* kCXSelectionBoxes[kCXSelectionCount] = {
    "chkName",          "chkSize",          "chkFace",         "chkEvenTextColor",
    "chkEvenBackColor", "chkOddTextColor",  "chkOddBackColor", "chkNumericFormat",
    "chkStringFormat",  "chkDateTimeFormat", "chkBooleanFormat", "chkPictureFormat"};
// The style boxes after their side's prefix, with their bits.
struct CXStyleBox {
  const char* name;
  uint8_t bit;
};
// The faces use the bits 1 to 16, which leaves 32 and 64 of the same style byte for the width.
// Bold and underline with the first width give 1 + 4 + 32 = 37.
constexpr CXStyleBox kCXStyleBoxes[] = {{"Bold", 1}, {"Italic", 2}, {"Underline", 4}, {"Outline", 8}, {"Shadow", 16}};
constexpr uint8_t kCXFirstWidth = 32;
constexpr uint8_t kCXSecondWidth = 64;

// The prefix tells the sides apart: "Search" and "Bold" give "chkSearchBold", while the search
// dialog's empty prefix gives "chkBold".
std::string CXBoxName(const char* prefix, const char* name) { return std::string("chk") + prefix + name; }

// The lists of a side, after its prefix, with what each one sets.
enum CXSearchListKind { kCXListFont, kCXListSize, kCXListTextColour, kCXListBackColour, kCXListNumeric,
                        // A list of own formats starts with the "any format" item and goes on with
                        // the document's formats, so its items are translated through formatIds_.
                        // A numbered list stores the item number itself as the format.
                        kCXListOwnFormat, kCXListNumbered };
struct CXSearchList {
  const char* name;
  CXSearchListKind kind;
  // An index into kCXSelectionBoxes and CXSearchSettings::selection.
  int32_t box;     // the selection box it checks
  int32_t member;  // the colour or format it sets
  // The plug-in list that supplies the items, or 0 where they come from the document's fonts or
  // formats.
  int16_t resource;
};
// FillLists, ShowLists and SideListHit all walk this table, so a list is filled, shown and read
// back by one row. ShowLists reads formats[member] for every row before it looks at the kind, so
// even a font or colour row needs a member that is a valid index there.
constexpr CXSearchList kCXSearchLists[] = {
    {"FontNames", kCXListFont, kCXSelectFont, 0, 0},
    {"FontSizes", kCXListSize, kCXSelectSize, 0, 12266},
    {"EvenTextColors", kCXListTextColour, kCXSelectEvenText, 0, 12265},
    {"OddTextColors", kCXListTextColour, kCXSelectOddText, 1, 12265},
    {"EvenBackColors", kCXListBackColour, kCXSelectEvenBackground, 2, 12265},
    {"OddBackColors", kCXListBackColour, kCXSelectOddBackground, 3, 12265},
    {"NumericFormats", kCXListNumeric, kCXSelectNumeric, 0, 12261},
    {"StringFormats", kCXListOwnFormat, kCXSelectString, 1, 0},
    {"DateTimeFormats", kCXListNumbered, kCXSelectDateTime, 2, 12262},
    {"BooleanFormats", kCXListOwnFormat, kCXSelectBoolean, 3, 0},
    {"PictureFormats", kCXListNumbered, kCXSelectPicture, 4, 12271},
};
constexpr int16_t kCXPageList = 12270;
// An item of kCXDialogMessages, placed first in the numeric, string and boolean format lists;
// choosing it stores format 0.
constexpr int16_t kCXAnyFormatItem = 11;
constexpr int16_t kCXNoBackgroundItem = 17;
// The longest list of the plug-in's the dialogs read.
constexpr int16_t kCXLongestList = 255;

// The items of one of the plug-in's lists, up to its first empty one.
void CXAppendPluginList(const CXDocument* document, int16_t list, VStringArray* items) {
  for (int16_t i = 1; i <= kCXLongestList; ++i) {
    VStr<255> text;
    document->PluginString(list, i, &text);
    // A list has no stored length here, so an empty text marks its end and anything after a gap is
    // not read.
    if (text.GetLength() == 0) break;
    items->AppendString(&text, false);
  }
}

// Unlike CXAppendPluginList this appends an empty text too, so the items that follow keep their
// positions.
void CXAppendPluginItem(const CXDocument* document, int16_t list, int16_t item, VStringArray* items) {
  VStr<255> text;
  document->PluginString(list, item, &text);
  items->AppendString(&text, false);
}

// The system's colour chooser from the current colour; cancelled, the
// colour stays.
void CXSearchChooseColour(int32_t* colour) {
  // The two special values are not colours, so the chooser then opens on 0, black. Other values
  // are cut to their low 24 bits.
  uint32_t chosen = *colour == -1 || *colour == kCXNoBackground ? 0u : uint32_t(*colour) & 0xFFFFFFu;
  if (gSystem && gSystem->ChooseColor(&chosen)) *colour = int32_t(chosen);
}

// The first position of the id, or -1 when it is absent. Callers showing a list turn the -1 into
// item 0, meaning no item.
int32_t CXIndexOf(const std::vector<int16_t>& ids, int16_t id) {
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id) return int32_t(i);
  return -1;
}

}  // namespace

CXSearchDialogBase::CXSearchDialogBase(const char* form, CXDocument* owner, CXSearchSettings* settings,
                                       bool replacing)
    : VDialQZ(nullptr, form), owner_(owner), settings_(settings), replacing_(replacing) {}

CXSearch::CXSearch(CXDocument* owner, CXSearchSettings* settings)
    : CXSearchDialogBase("CXSearch", owner, settings, false) {}

CXReplace::CXReplace(CXDocument* owner, CXSearchSettings* settings)
    : CXSearchDialogBase("CXReplace", owner, settings, true) {}

// Collects the font and format ids before the lists are filled, because FillLists names the
// formats in the order of formatIds_, and ShowLists and SideListHit turn item numbers back into
// ids by the same order. Without a document the lists stay empty and the dialog still opens.
bool CXSearchDialogBase::PrepareDialog() {
  if (!owner_) return true;
  VStringArray pages;
  CXAppendPluginList(owner_, kCXPageList, &pages);
  (void)SetTextArray("vTab", &pages);
  fontIds_.clear();
  // Item n of a font list is taken to be fontIds_[n - 1], so this order has to agree with the one
  // in which FillArray lists the names.
  for (int32_t i = 0; i < owner_->Fonts()->Count(); ++i) fontIds_.push_back(owner_->Fonts()->IdAt(i));
  // The document's own formats by name.
  const FormatList& formats = *owner_->Formats();
  formatIds_.clear();
  for (int32_t i = 0; i < formats.Count(); ++i) formatIds_.push_back(formats.IdAt(i));
  // The ids are sorted by the names they stand for, not by number. Formats of equal name keep the
  // document's order.
  std::stable_sort(formatIds_.begin(), formatIds_.end(), [&formats](int16_t a, int16_t b) {
    VStr<63> first, second;
    formats.TextOf(a, &first);
    formats.TextOf(b, &second);
    return first.CompareTo(&second, 0) < 0;
  });
  if (replacing_) {
    FillLists("arSearch");
    FillLists("arReplace");
  } else {
    FillLists("ar");
  }
  return true;
}

// Fills each list of one side. The leading items added here shift the numbering that ShowLists and
// SideListHit rely on, so the three must change together.
void CXSearchDialogBase::FillLists(const char* prefix) {
  for (const CXSearchList& list : kCXSearchLists) {
    VStringArray items;
    switch (list.kind) {
      case kCXListFont:
        owner_->Fonts()->FillArray(&items);
        break;
      case kCXListBackColour:
        // This extra first item makes the background lists one longer than the text colour lists,
        // which is why their chooser item is 10 instead of 9.
        CXAppendPluginItem(owner_, kCXDialogMessages, kCXNoBackgroundItem, &items);
        CXAppendPluginList(owner_, list.resource, &items);
        break;
      case kCXListNumeric:
      case kCXListOwnFormat: {
        CXAppendPluginItem(owner_, kCXDialogMessages, kCXAnyFormatItem, &items);
        if (list.kind == kCXListNumeric) {
          CXAppendPluginList(owner_, list.resource, &items);
          // Counted before the document's formats are appended, and without the "any format" item.
          // With 10 built-in formats the count is 11, builtInNumeric_ becomes 10, and the first
          // own format is item 12.
          builtInNumeric_ = uint16_t(items.GetCount() - 1);
        }
        for (int16_t id : formatIds_) {
          VStr<63> name;
          owner_->Formats()->TextOf(id, &name);
          items.AppendString(&name, false);
        }
        break;
      }
      default:
        CXAppendPluginList(owner_, list.resource, &items);
        break;
    }
    (void)SetTextArray((std::string(prefix) + list.name).c_str(), &items);
  }
}

// Turns the stored values into item numbers, the reverse of SideListHit. A value that no item
// stands for, such as a font the document lacks, is shown as item 0.
void CXSearchDialogBase::ShowLists(const char* prefix, const CXSearchValues& values) {
  for (const CXSearchList& list : kCXSearchLists) {
    int32_t item = 0;
    const int16_t format = values.formats[list.member];
    switch (list.kind) {
      case kCXListFont:
        item = CXIndexOf(fontIds_, values.font) + 1;
        break;
      case kCXListSize:
        item = MenuItemFromFontSize(values.size);
        break;
      case kCXListTextColour:
        item = MenuItemFromColor(values.colours[list.member]);
        break;
      case kCXListBackColour:
        item = MenuItemFromColorWithNone(values.colours[list.member]);
        break;
      case kCXListNumeric:
        // With 10 built-in formats, format 0 is item 1, format 10 is item 11, and the own format
        // at index 0 is item 0 + 10 + 2 = 12. The built-in range is tested first, so an id within
        // it is never looked up among the own formats.
        if (format >= 0 && format <= builtInNumeric_) item = format + 1;
        else if (const int32_t at = CXIndexOf(formatIds_, format); at >= 0) item = at + builtInNumeric_ + 2;
        break;
      case kCXListOwnFormat:
        // Only the "any format" item comes before the own formats here, so index 0 is item 2.
        if (format == 0) item = 1;
        else if (const int32_t at = CXIndexOf(formatIds_, format); at >= 0) item = at + 2;
        break;
      case kCXListNumbered:
        item = format > 0 ? format : 0;
        break;
    }
    (void)SetObjectLong((std::string(prefix) + list.name).c_str(), item);
  }
}

// The result tells whether the name is a list of this side, not whether a value was stored. An
// item out of range changes nothing but still counts as handled, so the callers look no further.
bool CXSearchDialogBase::SideListHit(const char* name, const char* prefix, CXSearchValues* values) {
  const std::string hit(name);
  for (const CXSearchList& list : kCXSearchLists) {
    if (hit != std::string(prefix) + list.name) continue;
    const int32_t item = GetObjectLong(name);
    bool taken = false;
    switch (list.kind) {
      case kCXListFont:
        if (item >= 1 && size_t(item) <= fontIds_.size()) {
          values->font = fontIds_[size_t(item - 1)];
          taken = true;
        }
        break;
      case kCXListSize: {
        int16_t size = values->size;
        // The current size goes in as well as the item, and the record is written only when the
        // call reports success.
        taken = FontSizeFromMenuItem(int16_t(item), values->size, &size);
        if (taken) values->size = uint8_t(size);
        break;
      }
      case kCXListTextColour:
      case kCXListBackColour: {
        // The last item asks the system's chooser; the box is checked
        // whatever the answer.
        const int32_t chooser = list.kind == kCXListTextColour ? 9 : 10;
        // A reference into the record, so the chooser and the menu translation both write the new
        // colour straight into the settings.
        int32_t& colour = values->colours[list.member];
        if (item == chooser) {
          CXSearchChooseColour(&colour);
          taken = true;
        } else if (item >= 1 && item < chooser) {
          taken = list.kind == kCXListTextColour ? ColorFromMenuItem(int16_t(item), &colour)
                                                 : ColorFromMenuItemWithNone(int16_t(item), &colour);
        }
        break;
      }
      case kCXListNumeric:
        // The first test keeps the subtraction from going below zero before the cast to size_t.
        // With 10 built-in formats, item 12 takes formatIds_[0] and item 11 stores format 10.
        if (item > builtInNumeric_ + 1 && size_t(item - builtInNumeric_ - 2) < formatIds_.size())
          values->formats[list.member] = formatIds_[size_t(item - builtInNumeric_ - 2)];
        else if (item >= 1 && item <= builtInNumeric_ + 1)
          values->formats[list.member] = int16_t(item - 1);
        // Repeats the bounds of the two branches above as one range: 10 built-in and 3 own formats
        // accept the items 1 to 14.
        taken = item >= 1 && size_t(item) <= builtInNumeric_ + 1 + formatIds_.size();
        break;
      case kCXListOwnFormat:
        if (item == 1) values->formats[list.member] = 0;
        else if (item >= 2 && size_t(item - 2) < formatIds_.size())
          values->formats[list.member] = formatIds_[size_t(item - 2)];
        taken = item >= 1 && size_t(item) <= 1 + formatIds_.size();
        break;
      case kCXListNumbered:
        if (item >= 1) values->formats[list.member] = int16_t(item);
        taken = item >= 1;
        break;
    }
    // Choosing a value also checks the attribute's box, without which MakeTextCriteria's
    // counterpart for attributes would ignore it. In the replace dialog both sides check the same
    // box.
    if (taken) (void)SetObjectLong(kCXSelectionBoxes[list.box], 1);
    return true;
  }
  return false;
}

// The settings change at the moment of the hit, not when the dialog closes. When replacing, the
// searched side is tried first and the replacement side only if the name was not one of its lists.
bool CXSearchDialogBase::ListHit(const char* name) {
  if (!owner_ || !NameMatches(name, "ar@")) return false;
  if (!replacing_) return SideListHit(name, "ar", &settings_->searched);
  return SideListHit(name, "arSearch", &settings_->searched) ||
         SideListHit(name, "arReplace", &settings_->replacement);
}

// The standard box is on only when the whole byte is 0, so a width alone already turns it off. The
// three width buttons exclude one another; a byte with both width bits set would leave all three
// off.
void CXSearchDialogBase::ShowStyle(const char* prefix, const char* widths, uint8_t style) {
  for (const CXStyleBox& box : kCXStyleBoxes)
    (void)SetObjectLong(CXBoxName(prefix, box.name).c_str(), (style & box.bit) != 0 ? 1 : 0);
  (void)SetObjectLong(CXBoxName(prefix, "Standard").c_str(), style == 0 ? 1 : 0);
  const uint8_t width = style & (kCXFirstWidth | kCXSecondWidth);
  const std::string base(widths);
  (void)SetObjectLong((base + "0").c_str(), width == 0 ? 1 : 0);
  (void)SetObjectLong((base + "1").c_str(), width == kCXFirstWidth ? 1 : 0);
  (void)SetObjectLong((base + "2").c_str(), width == kCXSecondWidth ? 1 : 0);
}

// Shows the settings record in the form. The lists need the ids and the built-in count gathered by
// PrepareDialog, so that has to run first; without a document they are passed over.
bool CXSearchDialogBase::LoadValues() {
  const CXSearchSettings& s = *settings_;
  (void)SetObjectLong("chkText", s.textSearchOn);
  for (int32_t i = 0; i < kCXSelectionCount; ++i) (void)SetObjectLong(kCXSelectionBoxes[i], s.selection[i]);
  // An empty text is sent as such, so that the field can still be typed in.
  const auto showText = [this](const char* name, const VString& text) {
    (void)(text.GetLength() == 0 ? SetObjectEmptyText(name) : SetObjectText(name, &text));
  };
  showText("vToFind", s.textToFind);
  if (replacing_) showText("vReplaceBy", s.replacementText);
  (void)SetObjectLong("s1", s.searchFormulas == 0 ? 1 : 0);
  (void)SetObjectLong("s2", s.searchFormulas != 0 ? 1 : 0);
  (void)SetObjectLong("r1", s.partialMatch == 0 ? 1 : 0);
  (void)SetObjectLong("r2", s.partialMatch != 0 ? 1 : 0);
  if (replacing_) {
    ShowStyle("Search", "x", s.searched.style);
    ShowStyle("Replace", "y", s.replacement.style);
  } else {
    ShowStyle("", "x", s.searched.style);
  }
  if (owner_ && replacing_) {
    ShowLists("arSearch", s.searched);
    ShowLists("arReplace", s.replacement);
  } else if (owner_) {
    ShowLists("ar", s.searched);
  }
  return true;
}

// Applies a hit on one side's style controls to its style byte, then brings the standard box into
// line and checks the face attribute. False means that the name belongs to no control of this
// side, which lets StyleHit try the other one.
bool CXSearchDialogBase::SideStyleHit(const char* name, const char* prefix, const char* widths, uint8_t* style) {
  const std::string hit(name), standard = CXBoxName(prefix, "Standard");
  bool taken = false;
  if (hit == standard) {
    // The standard box clears every face and width; each face box shows
    // the opposite of the standard box.
    *style = 0;
    const int32_t plain = GetObjectLong(standard.c_str());
    for (const CXStyleBox& box : kCXStyleBoxes) (void)SetObjectLong(CXBoxName(prefix, box.name).c_str(), plain ? 0 : 1);
    (void)SetObjectLong((std::string(widths) + "0").c_str(), 1);
    (void)SetObjectLong((std::string(widths) + "1").c_str(), 0);
    (void)SetObjectLong((std::string(widths) + "2").c_str(), 0);
    (void)SetObjectLong("chkFace", 1);
    return true;
  }
  for (const CXStyleBox& box : kCXStyleBoxes) {
    if (hit != CXBoxName(prefix, box.name)) continue;
    if (GetObjectLong(name) != 0) *style = uint8_t(*style | box.bit);
    else *style = uint8_t(*style & ~box.bit);
    taken = true;
  }
  // The width buttons have two-character names, the side's letter and a digit from 0 to 2. Both
  // width bits are cleared before one is set: with style 37, a hit on "x2" gives 37 - 32 = 5, then
  // 5 + 64 = 69.
  if (!taken && hit.size() == 2 && hit[0] == widths[0] && hit[1] >= '0' && hit[1] <= '2') {
    *style = uint8_t(*style & ~(kCXFirstWidth | kCXSecondWidth));
    if (hit[1] == '1') *style = uint8_t(*style | kCXFirstWidth);
    if (hit[1] == '2') *style = uint8_t(*style | kCXSecondWidth);
    taken = true;
  }
  if (!taken) return false;
  (void)SetObjectLong(standard.c_str(), *style == 0 ? 1 : 0);
  (void)SetObjectLong("chkFace", 1);
  return true;
}

bool CXSearchDialogBase::StyleHit(const char* name) {
  if (!replacing_) return SideStyleHit(name, "", "x", &settings_->searched.style);
  return SideStyleHit(name, "Search", "x", &settings_->searched.style) ||
         SideStyleHit(name, "Replace", "y", &settings_->replacement.style);
}

// Reads only the texts, options and selection boxes, since the styles and lists were stored as
// they were hit.
void CXSearchDialogBase::StoreForm() {
  CXSearchSettings& s = *settings_;
  GetObjectText("vToFind", &s.textToFind);
  if (replacing_) GetObjectText("vReplaceBy", &s.replacementText);
  s.searchFormulas = GetObjectLong("s2") != 0 ? 1 : 0;
  s.partialMatch = GetObjectLong("r2") != 0 ? 1 : 0;
  for (int32_t i = 0; i < kCXSelectionCount; ++i) s.selection[i] = GetObjectLong(kCXSelectionBoxes[i]) != 0 ? 1 : 0;
  // Both searches are switched on without a condition. From here an empty text or a form with no
  // attribute box checked is what keeps one of them out, as the Make functions test for that.
  s.textSearchOn = 1;
  s.attributeSearchOn = 1;
}

void CXSearchDialogBase::SelectFound(int32_t column, int32_t row, bool add) {
  owner_->SelectCell(column, row, add ? 1 : 0, column, row, true);
  owner_->SetChanged();
}

// Style and list hits are dealt with first and end there; of the rest only the three buttons act.
void CXSearch::ObjectHit(const char* name, int16_t) {
  if (StyleHit(name) || ListHit(name)) return;
  const std::string hit(name);
  if (hit != "bReplace" && hit != "bSelect" && hit != "bCancel") return;
  // Stored before the cancel test, so the form's entries stay in the settings even when the dialog
  // is cancelled.
  StoreForm();
  if (hit == "bCancel") {
    CancelDialog();
    return;
  }
  CXTextCriteria text;
  CXAttributeCriteria attributes;
  const bool byText = settings_->MakeTextCriteria(&text, false);
  const bool byAttributes = settings_->MakeAttributeCriteria(&attributes);
  // With nothing to search for, the dialog stays open without a beep.
  if ((!byText && !byAttributes) || !owner_) return;
  CXTextCriteria* textArg = byText ? &text : nullptr;
  const CXAttributeCriteria* attributeArg = byAttributes ? &attributes : nullptr;
  // In this dialog "bReplace" finds the next match and replaces nothing. A match closes the
  // dialog; a miss beeps and leaves it open for another try.
  if (hit == "bReplace") {
    int32_t column = 0, row = 0;
    CXSearchStart(owner_, &column, &row);
    if (!owner_->FindNext(textArg, attributeArg, &column, &row, true)) {
      SysBeep(1);
      return;
    }
    SelectFound(column, row, false);
    AcceptDialog();
    return;
  }
  // What remains is "bSelect", which gathers all matches, single cells and whole ranges, into one
  // selection and keeps the dialog open.
  std::vector<std::pair<int32_t, int32_t>> cells;
  std::vector<CXRange> ranges;
  owner_->FindAll(textArg, attributeArg, &cells, &ranges);
  if (cells.empty() && ranges.empty()) {
    SysBeep(1);
    return;
  }
  // The first cell starts a new selection and the others are added to it. The first cell is passed
  // as the current one each time, so it stays current while the selection grows.
  for (size_t i = 0; i < cells.size(); ++i) {
    owner_->SelectCell(cells[i].first, cells[i].second, i == 0 ? 0 : 1, cells.front().first, cells.front().second,
                       true);
  }
  for (size_t i = 0; i < ranges.size(); ++i) {
    const VGridRange range(ranges[i].left, ranges[i].top, ranges[i].right, ranges[i].bottom);
    // A range starts the selection only when no cell was found; otherwise it would throw away the
    // cells just selected. Later ranges pass the present current cell back, so that it does not
    // move.
    const bool first = cells.empty() && i == 0;
    owner_->Select(&range, first ? 0 : 1, first ? ranges[i].left : owner_->GetCurrentColumn(),
                   first ? ranges[i].top : owner_->GetCurrentRow(), true);
  }
  owner_->SetChanged();
}

void CXReplace::ObjectHit(const char* name, int16_t) {
  if (StyleHit(name) || ListHit(name)) return;
  const std::string hit(name);
  if (hit != "bReplace" && hit != "bReplaceAll" && hit != "bCancel") return;
  StoreForm();
  if (hit == "bCancel") {
    CancelDialog();
    return;
  }
  CXTextCriteria text;
  CXAttributeReplacement attributes;
  const bool byText = settings_->MakeTextCriteria(&text, true);
  const bool byAttributes = settings_->MakeAttributeReplacement(&attributes);
  // Unlike the search dialog, this one closes as cancelled when there is nothing to search for or
  // no document.
  if ((!byText && !byAttributes) || !owner_) {
    CancelDialog();
    return;
  }
  CXTextCriteria* textArg = byText ? &text : nullptr;
  const CXAttributeReplacement* attributeArg = byAttributes ? &attributes : nullptr;
  // A single replacement starts at the current cell and closes the dialog on success, while
  // "bReplaceAll" further down leaves it open.
  if (hit == "bReplace") {
    int32_t column = 0, row = 0;
    CXSearchStart(owner_, &column, &row);
    if (!owner_->ReplaceNext(textArg, attributeArg, &column, &row)) {
      SysBeep(1);
      return;
    }
    SelectFound(column, row, false);
    AcceptDialog();
    return;
  }
  // Every match from (1, 1) on, each replaced cell selected in turn; the
  // walk goes on after the cell just replaced.
  int32_t column = 1, row = 1;
  bool any = false;
  while (owner_->ReplaceNext(textArg, attributeArg, &column, &row)) {
    any = true;
    SelectFound(column, row, false);
    // The walk goes down a column and then to the top of the next. In a sheet of 3 columns and 10
    // rows, (2, 10) is followed by (3, 1), and a match at (3, 10) ends the loop because no cell is
    // left to start from.
    if (row < owner_->GetRowCount()) ++row;
    else if (column < owner_->GetColumnCount()) ++column, row = 1;
    else break;
  }
  // Running out of matches is the normal end of the walk, so the beep sounds only when not even
  // one cell was replaced.
  if (!any) SysBeep(1);
}
