// The attribute, style, list, border and colour commands, and the clipboard
// commands that paste and cut: attributes by property number on cells,
// ranges and named styles; the four numbered lists (styles, fonts, display
// formats, input filters); the current border set; colour values and the
// plug-in's colour table.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/core/host/host_arrays.h"
#include "framework/framework.h"
#include "foundation/memory/tagged_value.h"
#include "platform/mem/handles.h"
#include "platform/tbx/layer_start.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_undo.h"
#include "plugins/qzview/package/cx_commands.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

// As the last column or row of a range, this stands for everything up to the sheet's end.
constexpr int32_t kAttrOpenEnd = 2147483647;
constexpr int16_t kAttrColourTable = 9000;

// The codes of refused property values and missing list entries.
enum : int16_t {
  // Serves for the font size and also for column widths and row heights out of range.
  kAttrBadSize = 5,
  kAttrBadSides = 36,
  kAttrBadLineType = 37,
  kAttrBadAlignment = 40,
  kAttrBadRotation = 41,
  kAttrBadDateFormat = 44,
  kAttrBadPictureFormat = 45,
  kAttrBadPosition = 46,
  kAttrBadFlag = 47,
  kAttrNoStyle = 49,
  kAttrNoFormat = 50,
  kAttrNoFilter = 51,
  kAttrNoFont = 52,
  kAttrNameTaken = 85,
};

// The shift of style element k (0 bold .. 6 second width option) in the
// style word.
int32_t AttrElementShift(int32_t element) { return 14 - 2 * element; }

uint8_t AttrFlag(CXDocument* document, int32_t value) {
  // A flag has three states: 0, 1 and 255 for undefined. AttrFlagRead turns the stored form back
  // into the same three numbers.
  if (value != 0 && value != 1 && value != 255) document->RaiseError(kAttrBadFlag);
  return value == 255 ? kCXFlagUndefined : uint8_t(value);
}

int32_t AttrFlagRead(uint8_t flag) { return flag == kCXFlagUndefined ? 255 : flag; }

bool AttrFormatExists(CXDocument* document, int32_t value) {
  // The range test comes before the cast, which would otherwise turn 65537 into 1 and find an
  // unrelated format.
  return value >= INT16_MIN && value <= INT16_MAX && document->Formats()->Find(int16_t(value)) != nullptr;
}

// A display-format field: 0, -1, the standard numbers given, or one of the
// document's formats.
int16_t AttrFormat(CXDocument* document, int32_t value, int32_t standard, bool listed, int16_t error) {
  // For the numeric field the standard numbers are 1 to 18, so 18 passes at once and 19 must be in
  // the document's list. Where standard is 0, the second test never holds and the list alone
  // decides.
  if (value == 0 || value == -1) return int16_t(value);
  if (value >= 1 && value <= standard) return int16_t(value);
  if (listed && AttrFormatExists(document, value)) return int16_t(value);
  document->RaiseError(error);
  return 0;
}

// Sets property 0 to 32 into the record, with the property's check.
void AttrSetProperty(CXDocument* document, CXCellAttributes* a, int32_t property, int32_t value) {
  switch (property) {
    case 0: a->locked = AttrFlag(document, value); break;
    case 1: a->hidden = AttrFlag(document, value); break;
    case 2: a->spellCheck = AttrFlag(document, value); break;
    case 3: a->flagB = AttrFlag(document, value); break;
    case 32: a->formats.asText = AttrFlag(document, value); break;
    case 4:
      // 255 means undefined and is tested first; 0 is taken without a lookup, and other ids must
      // exist. The id is kept in a signed 16-bit field, so one above 32767 is stored as a negative
      // number and AttrGetProperty turns it back.
      if (value == 255) a->styleId = kCXIdUndefined;
      else if (value == 0 || (value > 0 && value < 65535 && document->Styles()->Find(uint16_t(value))))
        a->styleId = int16_t(value);
      else document->RaiseError(kAttrNoStyle);
      break;
    case 5:
      if (value == 255) a->filterId = kCXIdUndefined;
      else if (value == 0 || (value > 0 && value < 65535 && document->InputFilters().FindByNumber(uint16_t(value))))
        a->filterId = int16_t(value);
      else document->RaiseError(kAttrNoFilter);
      break;
    case 6: a->formats.string = AttrFormat(document, value, 0, true, kAttrNoFormat); break;
    case 7: a->formats.numeric = AttrFormat(document, value, 18, true, kAttrNoFormat); break;
    case 8: a->formats.boolean = AttrFormat(document, value, 0, true, kAttrNoFormat); break;
    case 9: a->formats.dateTime = AttrFormat(document, value, 21, false, kAttrBadDateFormat); break;
    case 10: a->formats.picture = AttrFormat(document, value, 6, false, kAttrBadPictureFormat); break;
    // Colours are stored as given. Each pair has two members, and a pair is resolved by parity
    // when text is drawn, so the two have property numbers of their own.
    case 11: a->background.first = value; break;
    case 12: a->background.second = value; break;
    case 13: a->text.textColour.first = value; break;
    case 14: a->text.textColour.second = value; break;
    case 15: a->text.zeroColour.first = value; break;
    case 16: a->text.zeroColour.second = value; break;
    case 17: a->text.minusColour.first = value; break;
    case 18: a->text.minusColour.second = value; break;
    case 19:
      if (value == 255) a->text.fontId = kCXIdUndefined;
      else if (value == 0 || (value > 0 && value <= INT16_MAX && document->Fonts()->Find(int16_t(value))))
        a->text.fontId = int16_t(value);
      else document->RaiseError(kAttrNoFont);
      break;
    case 20:
      if (value < 1 || value > 253) document->RaiseError(kAttrBadSize);
      a->text.size = uint16_t(value);
      break;
    case 21: a->text.styleWord = CXMacStyleToStyleWord(uint8_t(value)); break;
    case 22: case 23: case 24: case 25: case 26: case 27: case 28: {
      // Properties 22 to 28 are the elements 0 to 6, at shifts 14 down to 2.
      const int32_t shift = AttrElementShift(property - 22);
      uint16_t word = a->text.styleWord;
      // Clears the element's two bits, then sets 01 for on or 00 for off. Property 23 with value 5
      // has shift 12, so bits 12 and 13 become 01 and the other elements keep theirs.
      word = uint16_t((word & ~(3u << shift)) | (uint32_t(value != 0 ? 1 : 0) << shift));
      a->text.styleWord = word;
      break;
    }
    case 29:
      if (!((value >= 0 && value <= 3) || value == 255)) document->RaiseError(kAttrBadAlignment);
      a->horizontal = uint8_t(value);
      break;
    case 30:
      // Unlike the horizontal alignment, 0 is refused here. A record may still hold 0, and
      // AttrGetProperty then answers 3, which is also what the drawing of cell text makes of it.
      if (!((value >= 1 && value <= 3) || value == 255)) document->RaiseError(kAttrBadAlignment);
      a->vertical = uint8_t(value);
      break;
    case 31:
      if (!((value >= 0 && value <= 3) || value == 255)) document->RaiseError(kAttrBadRotation);
      a->rotation = uint8_t(value);
      break;
    default: document->RaiseError(kCXErrorBadSetting);
  }
}

int32_t AttrGetProperty(CXDocument* document, const CXCellAttributes& a, int32_t property) {
  // Undoes the signed storage of ids: 40000 is kept as -25536 and is read back as 40000.
  auto id = [](int16_t n) { return int32_t(uint16_t(n)); };
  switch (property) {
    case 0: return AttrFlagRead(a.locked);
    case 1: return AttrFlagRead(a.hidden);
    case 2: return AttrFlagRead(a.spellCheck);
    case 3: return AttrFlagRead(a.flagB);
    case 32: return AttrFlagRead(a.formats.asText);
    case 4: return id(a.styleId);
    case 5: return id(a.filterId);
    case 6: return a.formats.string;
    case 7: return a.formats.numeric;
    case 8: return a.formats.boolean;
    case 9: return a.formats.dateTime;
    case 10: return a.formats.picture;
    case 11: return a.background.first;
    case 12: return a.background.second;
    case 13: return a.text.textColour.first;
    case 14: return a.text.textColour.second;
    case 15: return a.text.zeroColour.first;
    case 16: return a.text.zeroColour.second;
    case 17: return a.text.minusColour.first;
    case 18: return a.text.minusColour.second;
    case 19: return id(a.text.fontId);
    case 20: return a.text.size;
    case 21: {
      // The byte of the elements that are on.
      int32_t byte = 0;
      // Element k gives bit k when its two bits are 01; other patterns count as off. A style word
      // of 0x4000 has just element 0 on and gives 1.
      for (int32_t k = 0; k < 7; ++k)
        if (((a.text.styleWord >> AttrElementShift(k)) & 3) == 1) byte |= 1 << k;
      return byte;
    }
    case 22: case 23: case 24: case 25: case 26: case 27: case 28:
      // Answers the two raw bits, so a state other than on or off can be seen here, though not in
      // property 21.
      return (a.text.styleWord >> AttrElementShift(property - 22)) & 3;
    case 29: return a.horizontal;
    case 30: return a.vertical == 0 ? 3 : a.vertical;
    case 31: return a.rotation;
    default: document->RaiseError(kCXErrorBadSetting);
  }
  return 0;
}

void AttrRefresh(CXDocument* document) {
  document->SetChanged();
  // A document may have no area, and then it is just marked as changed.
  if (CXPlugIn* area = document->Area()) (void)area->RefreshControls(false);
}

// Property 100 (widths of columns) or 101 (heights of rows) over a span.
void AttrSetSizes(CXDocument* document, bool columns, int32_t first, int32_t last, int32_t value) {
  // The upper limit also makes sure that the cast to 16 bits below keeps the value.
  if (value < 0 || value > 32000) document->RaiseError(kAttrBadSize);
  const auto size = int16_t(value);
  // Line number 0 addresses the default size. This needs both ends open: a range from 3 to the
  // open end goes through the loop instead.
  if (first <= 1 && last == kAttrOpenEnd) {
    // The whole sheet: the default size.
    if (columns) document->SetColumnWidth(size, 0, false);
    else document->SetRowHeight(size, 0, false);
  } else {
    // Cuts the open end down to the lines that exist: 3 to the open end in a sheet of 10 columns
    // sets columns 3 to 10.
    const int32_t end = std::min(last, columns ? document->GetColumnCount() : document->GetRowCount());
    for (int32_t line = first; line <= end; ++line) {
      if (columns) document->SetColumnWidth(size, line, false);
      else document->SetRowHeight(size, line, false);
    }
  }
  // Told once after the loop, not for each line.
  if (columns) document->ColumnsChanged(true);
  else document->RowsChanged(true);
  document->SetModified();
}

int32_t AttrSetRange(CXPackage* package, uint32_t token, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     int32_t property, int32_t value) {
  CommandScope scope(package, token);
  CXDocument* document = scope.Document();
  document->CheckRange(left, top, right, bottom);
  if (property == 100 || property == 101) {
    // A width uses just the range's columns and a height just its rows; the other two bounds have
    // been checked but have no effect.
    AttrSetSizes(document, property == 100, property == 100 ? left : top, property == 100 ? right : bottom, value);
  } else {
    // The record is fresh and receives the one property. A refused value raises before the range
    // is handed on, so no cell has been changed by then.
    CXCellAttributes record;
    AttrSetProperty(document, &record, property, value);
    document->ApplyRangeAttributesUndoably(CXRange{left, top, right, bottom}, record);
  }
  AttrRefresh(document);
  return 0;
}

int32_t AttrGetRange(CXPackage* package, uint32_t token, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     int32_t property) {
  CommandScope scope(package, token);
  CXDocument* document = scope.Document();
  document->CheckRange(left, top, right, bottom);
  // For a size the first column or row of the range answers for all of it.
  if (property == 100) return document->GetColumnWidth(left, false);
  if (property == 101) return document->GetRowHeight(top, false);
  // Refuses a bad property number before the attributes of the whole range are gathered.
  if (property < 0 || property > 32) document->RaiseError(kCXErrorBadSetting);
  CXCellAttributes gathered;
  document->GatherRangeAttributes(CXRange{left, top, right, bottom}, &gathered, true);
  return AttrGetProperty(document, gathered, property);
}

// The styles as they are, as one undo step, before a command changes them.
void AttrRecordStyles(CXDocument* document) {
  // Must be called before the change, as the action is built from the document as it stands. When
  // nothing is being recorded, no action is made.
  if (document->IsRecording()) document->RecordAction(new CXStylesAction(document));
}

uint16_t AttrExistingStyle(CXDocument* document, int32_t style) {
  // The bounds come before the cast, without which 65537 would pass as style 1. They also keep out
  // 65535, the number that stands for no style.
  if (style <= 0 || style >= 65535 || !document->Styles()->Find(uint16_t(style))) document->RaiseError(kAttrNoStyle);
  return uint16_t(style);
}

// The numbers and the texts of a list into the host's two arrays.
template <typename F>
void AttrFillArrays(CXDocument* document, const CXCommandArgs& args, int32_t count, F entry) {
  auto* numbers = static_cast<TaggedValue*>(args.slots[1]);
  auto* texts = static_cast<TaggedValue*>(args.slots[2]);
  // Both arrays are checked before either is resized, so an argument of the wrong kind leaves the
  // two as they were.
  if (!IsNumericArrayTag(numbers)) document->RaiseError(kCXErrorNotAnArray);
  if (!IsTextArrayTag(texts)) document->RaiseError(kCXErrorNotATextArray);
  if (!ArrayResize(numbers, count) || !ArrayResize(texts, count)) document->RaiseError(kCXErrorHostFailed);
  for (int32_t i = 1; i <= count; ++i) {
    VStr<255> text;
    // The callback gets positions from 1, writes the text and returns the number; one call fills
    // the same position in both arrays.
    const int32_t number = entry(i, &text);
    ArraySetLong(numbers, i, number);
    ArraySetText(texts, i, &text);
  }
}

}  // namespace

// --- attributes by property ------------------------------------------------------------

int32_t CXSetCellAttribute(CXPackage* package, const CXCommandArgs& args) {
  // A single cell is a range whose two corners are the same, so properties 100 and 101 work here
  // too and set the width or height of the cell's column or row.
  return AttrSetRange(package, uint32_t(args.Long(0)), args.Long(1), args.Long(2), args.Long(1), args.Long(2),
                      args.Long(3), args.Long(4));
}

int32_t CXGetCellAttribute(CXPackage* package, const CXCommandArgs& args) {
  return AttrGetRange(package, uint32_t(args.Long(0)), args.Long(1), args.Long(2), args.Long(1), args.Long(2),
                      args.Long(3));
}

int32_t CXSetRangeAttribute(CXPackage* package, const CXCommandArgs& args) {
  return AttrSetRange(package, uint32_t(args.Long(0)), args.Long(1), args.Long(2), args.Long(3), args.Long(4),
                      args.Long(5), args.Long(6));
}

int32_t CXGetRangeAttribute(CXPackage* package, const CXCommandArgs& args) {
  return AttrGetRange(package, uint32_t(args.Long(0)), args.Long(1), args.Long(2), args.Long(3), args.Long(4),
                      args.Long(5));
}

// --- named styles ---------------------------------------------------------------------------

int32_t CXAddStyle(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  VStr<255> name;
  args.Text(1, &name);
  // CXStyleList::Add would quietly return the id of a style that has the name already; this check
  // turns that case into an error.
  if (document->Styles()->FindByName(&name) != kCXNoStyle) document->RaiseError(kAttrNameTaken);
  AttrRecordStyles(document);
  const uint16_t id = document->StyleList().Add(&name);
  document->StylesChanged();
  return id;
}

int32_t CXDeleteStyle(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  // An unknown style raises here, before an undo step is recorded.
  const uint16_t id = AttrExistingStyle(document, args.Long(1));
  AttrRecordStyles(document);
  document->StyleList().Remove(id);
  document->StylesChanged();
  return 0;
}

int32_t CXFindStyle(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  VStr<255> name;
  args.Text(1, &name);
  // When no style has the name the answer is 65535, not 0 or a negative number.
  return scope.Document()->Styles()->FindByName(&name);
}

int32_t CXStyleAtPosition(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  // Positions count from 1, and one outside the list answers 0 without an error.
  return scope.Document()->Styles()->IdAt(args.Word(1));
}

int32_t CXRenameStyle(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const uint16_t id = AttrExistingStyle(document, args.Long(1));
  VStr<255> name;
  args.Text(2, &name);
  // A name any style holds is refused: two styles of one name would make
  // the lookup by name answer either.
  if (document->Styles()->FindByName(&name) != kCXNoStyle) document->RaiseError(kAttrNameTaken);
  // The check above looks through every style, the one being renamed included, so giving a style
  // the name it already has is refused as well.
  AttrRecordStyles(document);
  document->StyleList().Rename(id, &name);
  document->StylesChanged();
  return 0;
}

int32_t CXGetStyleName(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  // The inner call raises for an unknown id, so Find is asked for an id known to exist and the
  // entry can be used without a null test.
  const CXStyleEntry* entry = document->Styles()->Find(AttrExistingStyle(document, args.Long(1)));
  args.ResultText(&entry->name, 79);
  return 0;
}

int32_t CXGetStyles(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const CXStyleList* styles = document->Styles();
  AttrFillArrays(document, args, styles->Count(), [&](int32_t i, VString* text) {
    // A copy of the entry, whose name is then copied into the caller's text.
    const CXStyleEntry entry = styles->EntryAt(i);
    text->SetString(&entry.name);
    return int32_t(entry.id);
  });
  return 0;
}

int32_t CXSetStyleAttribute(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const uint16_t id = AttrExistingStyle(document, args.Long(1));
  // The style's whole set is read, one property in it is changed and the whole set is written
  // back, so the other properties keep their values.
  CXCellAttributes set;
  (void)document->GetAttributeSet(id, &set);
  AttrSetProperty(document, &set, args.Long(2), args.Long(3));
  // Recorded after the property was accepted and before the set is stored: a refused value leaves
  // no undo step, and the step holds the old styles.
  AttrRecordStyles(document);
  (void)document->SetAttributeSet(id, set);
  document->SetModified();
  AttrRefresh(document);
  return 0;
}

int32_t CXGetStyleAttribute(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const uint16_t id = AttrExistingStyle(document, args.Long(1));
  const int32_t property = args.Long(2);
  // Sizes, the properties 100 and 101, belong to columns and rows and not to a style, so they are
  // refused here.
  if (property < 0 || property > 32) document->RaiseError(kCXErrorBadSetting);
  CXCellAttributes set;
  (void)document->GetAttributeSet(id, &set);
  return AttrGetProperty(document, set, property);
}

// --- fonts and display formats -----------------------------------------------------------

int32_t CXAddFont(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  VStr<255> name;
  args.Text(1, &name);
  scope.Document()->SetModified();
  return scope.Document()->Fonts()->Add(&name);
}

int32_t CXDeleteFont(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t font = args.Long(1);
  // The bounds are tested first, so the cast cannot turn a large number into some other font's id.
  // The same pattern guards the format and filter commands, each with the range of its own
  // numbers.
  if (font < 1 || font > INT16_MAX || !scope.Document()->Fonts()->Remove(int16_t(font)))
    scope.Document()->RaiseError(kAttrNoFont);
  scope.Document()->SetModified();
  return 0;
}

int32_t CXFindFont(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  VStr<255> name;
  args.Text(1, &name);
  return scope.Document()->Fonts()->IdOf(&name);
}

// Answers 0 without reading an argument or opening a scope, so even a bad area reference raises
// nothing.
int32_t CXAnswerNothing(CXPackage*, const CXCommandArgs&) { return 0; }

int32_t CXGetFontName(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t font = args.Long(1);
  VStr<255> name;
  // The lookup is part of the test: when it succeeds it has already filled the name.
  if (font < 1 || font > INT16_MAX || !scope.Document()->Fonts()->TextOf(int16_t(font), &name))
    scope.Document()->RaiseError(kAttrNoFont);
  args.ResultText(&name, 79);
  return 0;
}

int32_t CXGetFonts(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  FontList* fonts = document->Fonts();
  AttrFillArrays(document, args, fonts->Count(), [&](int32_t i, VString* text) {
    // This list counts its positions from 0 while AttrFillArrays counts from 1, hence i - 1. The
    // style and filter lists count from 1 and take i as it is.
    const int16_t id = fonts->IdAt(i - 1);
    (void)fonts->TextOf(id, text);
    return int32_t(id);
  });
  return 0;
}

int32_t CXAddFormat(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  VStr<255> text;
  args.Text(1, &text);
  scope.Document()->SetModified();
  return scope.Document()->Formats()->Add(&text);
}

int32_t CXDeleteFormat(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t format = args.Long(1);
  // Format numbers may be negative, so the whole signed 16-bit range is let through to the list,
  // unlike fonts, which start at 1.
  if (format < INT16_MIN || format > INT16_MAX || !scope.Document()->Formats()->Remove(int16_t(format)))
    scope.Document()->RaiseError(kAttrNoFormat);
  scope.Document()->SetModified();
  return 0;
}

int32_t CXFindFormat(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  VStr<255> text;
  args.Text(1, &text);
  return scope.Document()->Formats()->IdOf(&text);
}

int32_t CXSetFormatText(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t format = args.Long(1);
  VStr<255> text;
  args.Text(2, &text);
  if (format < INT16_MIN || format > INT16_MAX || !scope.Document()->Formats()->SetText(int16_t(format), &text))
    scope.Document()->RaiseError(kAttrNoFormat);
  scope.Document()->SetModified();
  // The text of a format decides how cells look, so the area is refreshed as well as the document
  // marked modified. CXSetFilterText does just the latter.
  AttrRefresh(scope.Document());
  return 0;
}

int32_t CXGetFormatText(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t format = args.Long(1);
  VStr<255> text;
  if (format < INT16_MIN || format > INT16_MAX || !scope.Document()->Formats()->TextOf(int16_t(format), &text))
    scope.Document()->RaiseError(kAttrNoFormat);
  args.ResultText(&text, 79);
  return 0;
}

int32_t CXGetFormats(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  FormatList* formats = document->Formats();
  AttrFillArrays(document, args, formats->Count(), [&](int32_t i, VString* text) {
    const int16_t id = formats->IdAt(i - 1);
    (void)formats->TextOf(id, text);
    return int32_t(id);
  });
  return 0;
}

// --- input filters ---------------------------------------------------------------------------

int32_t CXAddFilter(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  VStr<255> text;
  args.Text(1, &text);
  scope.Document()->SetModified();
  return scope.Document()->InputFilters().NumberFor(&text);
}

int32_t CXDeleteFilter(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t filter = args.Long(1);
  // Filter numbers are unsigned, so the upper bound is 65535 and not the 32767 of the fonts.
  if (filter < 1 || filter > 65535 || !scope.Document()->InputFilters().Remove(uint16_t(filter)))
    scope.Document()->RaiseError(kAttrNoFilter);
  scope.Document()->SetModified();
  return 0;
}

int32_t CXFindFilter(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  VStr<255> text;
  args.Text(1, &text);
  return scope.Document()->InputFilters().FindByText(&text);
}

int32_t CXSetFilterText(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t filter = args.Long(1);
  VStr<255> text;
  args.Text(2, &text);
  if (filter < 1 || filter > 65535 || !scope.Document()->InputFilters().SetText(uint16_t(filter), &text))
    scope.Document()->RaiseError(kAttrNoFilter);
  scope.Document()->SetModified();
  return 0;
}

int32_t CXGetFilterText(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  const int32_t filter = args.Long(1);
  VStr<255> text;
  if (filter < 1 || filter > 65535 || !scope.Document()->InputFilters().GetText(uint16_t(filter), &text))
    scope.Document()->RaiseError(kAttrNoFilter);
  args.ResultText(&text, 79);
  return 0;
}

int32_t CXGetFilters(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  CXNumberedTextList& filters = document->InputFilters();
  AttrFillArrays(document, args, filters.Count(), [&](int32_t i, VString* text) {
    // The position runs from 1 to the list's count, so it names an existing entry and the pointer
    // is used without a test.
    const CXNumberedTextList::Entry* entry = filters.EntryAt(i);
    text->SetString(&entry->text);
    return int32_t(entry->number);
  });
  return 0;
}

// --- borders -------------------------------------------------------------------------------------

int32_t CXApplyBorders(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t left = args.Long(1), top = args.Long(2), right = args.Long(3), bottom = args.Long(4);
  document->CheckRange(left, top, right, bottom);
  // No line type or colour is passed here: what is drawn is the document's current border set. A
  // caller sets that first with CXSetBorderSides, in one or more calls, and then applies it to a
  // range.
  document->ApplyBorderSetToRange(CXRange{left, top, right, bottom});
  AttrRefresh(document);
  return 0;
}

int32_t CXSetBorderSides(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t sides = args.Long(1), type = args.Long(2), colour = args.Long(3);
  if (type < 0 || type > 14) document->RaiseError(kAttrBadLineType);
  // Six side bits give sums from 1 to 63; 0 would name no side.
  if (sides < 1 || sides > 63) document->RaiseError(kAttrBadSides);
  // Bits: 1 left, 2 top, 4 right, 8 bottom, 16 inner horizontal, 32 inner
  // vertical.
  static constexpr int32_t kSideOfBit[6] = {CXBorderSet::kLeft,   CXBorderSet::kTop,
                                            CXBorderSet::kRight,  CXBorderSet::kBottom,
                                            CXBorderSet::kInnerHorizontal, CXBorderSet::kInnerVertical};
  // Works on a copy of the current set, so sides not named keep the lines they had. Sides 5, which
  // is 1 + 4, changes left and right and leaves the other four alone.
  CXBorderSet set = document->CurrentBorderSet();
  for (int32_t bit = 0; bit < 6; ++bit)
    if (sides & (1 << bit)) set.lines[kSideOfBit[bit]] = CXBorderLine::FromColour(uint8_t(type), colour);
  document->SetCurrentBorderSet(set);
  AttrRefresh(document);
  return 0;
}

int32_t CXGetBorderSide(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t side = args.Long(1);
  static constexpr int32_t kSideOfBit[6] = {CXBorderSet::kLeft,   CXBorderSet::kTop,
                                            CXBorderSet::kRight,  CXBorderSet::kBottom,
                                            CXBorderSet::kInnerHorizontal, CXBorderSet::kInnerVertical};
  int32_t bit = -1;
  // The side must be exactly one bit. 4 gives bit 2, the right side, while 5 matches none, leaves
  // -1 and raises the error.
  for (int32_t k = 0; k < 6; ++k)
    if (side == (1 << k)) bit = k;
  if (bit < 0) document->RaiseError(kAttrBadSides);
  const CXBorderLine& line = document->CurrentBorderSet().lines[kSideOfBit[bit]];
  args.SetLong(2, line.type);
  args.SetLong(3, line.GetColour());
  return 0;
}

// --- colours ------------------------------------------------------------------------------------------

int32_t CXColourOfComponents(CXPackage*, const CXCommandArgs& args) {
  // Red is the lowest byte. 255, 128 and 0 give 255 + 32768 = 33023. The masks keep the low 8 bits
  // of each component, so 256 counts as 0.
  return (args.Long(0) & 0xFF) + (args.Long(1) & 0xFF) * 256 + (args.Long(2) & 0xFF) * 65536;
}

int32_t CXComponentsOfColour(CXPackage*, const CXCommandArgs& args) {
  const int32_t colour = args.Long(0);
  // The reverse of CXColourOfComponents: 33023 gives 255, 128 and 0.
  args.SetWord(1, int16_t(colour & 0xFF));
  args.SetWord(2, int16_t((colour >> 8) & 0xFF));
  args.SetWord(3, int16_t((colour >> 16) & 0xFF));
  return 0;
}

namespace {

// The 16-bit component c (0 red, 1 green, 2 blue) of entry i (from 0).
int32_t AttrTableComponent(Handle table, int32_t i, int32_t c) {
  // An 8-byte header is followed by entries of 8 bytes, each with 2 bytes before its three
  // components. Green of entry 2 is at 8 + 16 + 2 + 2 = 28. The high byte comes first, so the
  // value is put together byte by byte, whatever the processor's byte order.
  const auto* b = reinterpret_cast<const uint8_t*>(*table) + 8 + 8 * i + 2 + 2 * c;
  return (b[0] << 8) | b[1];
}

}  // namespace

int32_t CXNearestColour(CXPackage* package, const CXCommandArgs& args) {
  Handle table = package->PluginColourTable(kAttrColourTable);
  // Without a table the answer is position 1, whereas CXColourAtPosition raises an error in that
  // case.
  if (!table) return 1;
  const int32_t colour = args.Long(0);
  // The factor 257 spreads 8 bits over the full 16 of the table: 0xFF becomes 0xFFFF and 0x80
  // becomes 0x8080.
  const int32_t wanted[3] = {(colour & 0xFF) * 257, ((colour >> 8) & 0xFF) * 257, ((colour >> 16) & 0xFF) * 257};
  const int32_t count = ColorTableCount(table);
  int32_t best = 0;
  // -1 marks that no entry has been measured yet, so the first one is taken whatever its distance.
  int64_t bestDistance = -1;
  for (int32_t i = 0; i < count; ++i) {
    int64_t distance = 0;
    for (int32_t c = 0; c < 3; ++c) distance += std::abs(AttrTableComponent(table, i, c) - wanted[c]);
    // The distance is the sum of the three absolute differences. The comparison is strict, so of
    // two equally near entries the earlier one stays.
    if (bestDistance < 0 || distance < bestDistance) best = i, bestDistance = distance;
    if (distance == 0) break;
  }
  FreeHandle(table);
  // Positions count from 1, and the result can be passed to CXColourAtPosition as it is.
  return best + 1;
}

int32_t CXColourAtPosition(CXPackage* package, const CXCommandArgs& args) {
  const int32_t position = args.Word(0);
  // Checked before the table is fetched, so there is no handle to free on this path.
  if (position < 1 || position > 256) CXRaise(kAttrBadPosition);
  Handle table = package->PluginColourTable(kAttrColourTable);
  if (!table) CXRaise(kCXErrorHostFailed);
  if (position > ColorTableCount(table)) {
    // CXRaise does not return here, so the table has to be freed before it.
    FreeHandle(table);
    CXRaise(kAttrBadPosition);
  }
  int32_t colour = 0;
  // Takes the high byte of each component and puts red lowest, the layout of CXColourOfComponents.
  for (int32_t c = 0; c < 3; ++c) colour |= (AttrTableComponent(table, position - 1, c) >> 8) << (8 * c);
  FreeHandle(table);
  return colour;
}

// --- paste and cut ---------------------------------------------------------------------------------

int32_t CXPasteCells(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  // Words 1 to 4 are independent switches, on for any value but 0. The last argument is not open
  // to the caller and is false here as well as in CXCutCells.
  scope.Document()->Paste(args.Word(1) != 0, args.Word(2) != 0, args.Word(3) != 0, args.Word(4) != 0, false);
  return 0;
}

int32_t CXCutCells(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  scope.Document()->Cut(args.Word(1) != 0, args.Word(2) != 0, args.Word(3) != 0, args.Word(4) != 0, false);
  return 0;
}
