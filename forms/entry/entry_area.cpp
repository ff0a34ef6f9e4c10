// Entry areas and typing through entry filters.
#include "forms/entry/entry_area.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/entry/entry_filter.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_values.h"
#include "foundation/strings/char_forms.h"
#include "foundation/text/date_text.h"
#include "foundation/text/eight_byte_number.h"
#include "foundation/text/message_texts.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/text_edit_objects.h"
#include "platform/text/script_system.h"

namespace {

bool gKeepSelection = false;

// Past any text: selecting from here selects nothing but the end.
constexpr int32_t kPastText = 30000;
constexpr int16_t kFontWithClickFlag = 102;

bool IsArrow(int16_t c) { return c >= kTextEditLeft && c <= kTextEditDown; }

// The placeholder runs only, in text order.
std::vector<const EntryFilterRun*> PlaceholderRuns(Handle filter) {
  std::vector<const EntryFilterRun*> out;
  for (int16_t i = 0; i < EntryFilterRunCount(filter); ++i) {
    const EntryFilterRun* run = EntryFilterRunAt(filter, i);
    if (!run->literal && run->first >= 0 && run->last >= run->first) out.push_back(run);
  }
  return out;
}

void StorePosition(Handle filter, int32_t position) {
  if (filter && *filter && HandleByteSize(filter) >= int32_t(sizeof(EntryFilterHead)))
    reinterpret_cast<EntryFilterHead*>(*filter)->position = int16_t(std::clamp<int32_t>(position, 0, kPastText));
}

void SelectOne(TextEditRecord* area, Handle filter, int32_t position) {
  StorePosition(filter, position);
  TextEditSelect(position, position + 1, area);
}

// Redraws the area within its view rectangle inside the process's drawing
// bracket, with the process's clip rectangle set to the view meanwhile.
void RedrawEntryArea(TextEditRecord* area) {
  const Rect view = area->viewRect;
  const Rect savedClip = FormClipRect();
  SetFormClipRect(view);
  if (FormShell().beginOffscreenDrawing) FormShell().beginOffscreenDrawing(&view);
  GrafPtr saved = CurrentPort();
  if (area->inPort) SetCurrentPort(area->inPort);
  RgnHandle clip = NewRegion();
  if (clip) GetClipRegion(clip);
  ClipToRect(&view);
  EraseRectArea(&view);
  TextEditUpdate(&view, area);
  if (clip) {
    SetClipRegion(clip);
    FreeRegion(clip);
  }
  SetCurrentPort(saved);
  if (FormShell().endOffscreenDrawing) FormShell().endOffscreenDrawing();
  SetFormClipRect(savedClip);
}

// Replaces the character at a position inside the text; nothing past its end.
void WriteAt(TextEditRecord* area, int32_t position, uint8_t character) {
  if (position < 0 || position >= area->teLength) return;
  TextEditSelect(position, position + 1, area);
  TextEditInsert(&character, 1, area);
  RedrawEntryArea(area);
}

// The text a value shows in an entry area (filter: for the date format).
}  // namespace

void EntryValueText(const TaggedValue* value, Handle filter, std::vector<uint8_t>* out) {
  out->clear();
  Str255 text;
  uint8_t number[kRealTextBytes];
  text[0] = 0;
  auto put = [&](ConstStringPtr s) { out->assign(s + 1, s + 1 + s[0]); };
  switch (value->tag) {
    case kTagReal: {
      const double r = ValueReal(value);
      RealToText(&r, number, 0);
      put(number);
      return;
    }
    case kTagText: {
      Handle h = ValueTextHandle(value);
      const int32_t length = h && *h ? std::min<int32_t>(ValueTextLength(value), HandleByteSize(h)) : 0;
      if (length > 0) out->assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + length);
      return;
    }
    case kTagDate: {
      const DateRec date = ValueDate(value);
      DateToText(&date, text, PlaceholderCount(filter) == 8 ? 7 : 4);
      put(text);
      return;
    }
    case kTagBoolean:
      BooleanToText(ValueBoolean(value), text);
      put(text);
      return;
    case kTagInteger:
    case kTagLongint:
      LongToPStr(value->tag == kTagInteger ? ValueInteger(value) : ValueLongint(value), text);
      put(text);
      return;
    case kTagTime:
      TimeToText(ValueTime(value), text, 1);
      put(text);
      return;
    case kTagAlpha:
    case kTagFixedString: {
      ConstStringPtr s = ValueString(value);
      out->assign(s + 1, s + 1 + s[0]);
      return;
    }
    case kTagEightByte: {
      EightByteNumber n{ValueEightByteHigh(value), ValueEightByteLow(value)};
      EightByteToText(&n, text);
      put(text);
      return;
    }
    case kTagRealArray:
    case kTagIntegerArray:
    case kTagLongintArray:
    case kTagDateArray:
    case kTagTextArray:
    case kTagFixedStringArray:
    case kTagEightByteArray: {
      // The current element, when it lies within 0 to the count.
      const int16_t current = ValueArrayCurrent(value);
      if (current < 0 || current > ValueArrayCount(value)) return;
      TaggedValue element;
      element.tag = kTagUndefined;
      GetArrayElement(value, current, -1, &element);
      if (!IsArrayTag(element.tag)) EntryValueText(&element, filter, out);
      ClearValue(&element);
      return;
    }
    default:
      return;
  }
}

namespace {

// The caret after a fill without a mask, unless the run time keeps it.
void PlaceCaretAfterFill(TextEditRecord* area) {
  if (gKeepSelection) return;
  const int32_t lineHeight = TextEditLineHeight(0, 0, area);
  const int32_t viewHeight = area->viewRect.bottom - area->viewRect.top;
  if (viewHeight < 2 * lineHeight) {
    TextEditSelect(0, kPastText, area);
  } else if (int32_t(std::max<int16_t>(area->nLines, 1)) * lineHeight <= viewHeight) {
    TextEditSelect(area->teLength, area->teLength, area);
  } else {
    TextEditSelect(0, 0, area);
  }
}

// Where the caret goes when it is not on a placeholder position: the first
// position of the next placeholder run, else the last of the last one, else
// the text's end.
int32_t NearestPlaceholder(const std::vector<const EntryFilterRun*>& runs, int32_t position, int32_t textEnd) {
  for (const EntryFilterRun* run : runs)
    if (run->first > position) return run->first;
  return runs.empty() ? textEnd : runs.back()->last;
}

}  // namespace

void SetEntryKeepSelection(bool on) { gKeepSelection = on; }
bool EntryKeepSelection() { return gKeepSelection; }

TextEditRecord* NewEntryArea(const Rect* rect, int16_t font, int16_t size, uint8_t style, int16_t textOffset,
                             int16_t option1, int16_t option2) {
  if (!rect) return nullptr;
  const Point shift = FormDrawOffset();
  const Rect view{int16_t(rect->top + shift.v), int16_t(rect->left + shift.h), int16_t(rect->bottom + shift.v),
                  int16_t(rect->right + shift.h)};
  const Rect destination{int16_t(view.top - textOffset), view.left, int16_t(view.bottom - textOffset), view.right};
  // The new record takes its style from the port; the port gets its own back.
  GrafPtr port = CurrentPort();
  const int16_t savedFont = port ? port->textFont : 0;
  const int16_t savedSize = port ? port->textSize : 0;
  const uint8_t savedFace = port ? uint8_t(port->textFace) : 0;
  SetTextFont(font);
  SetTextSize(size);
  SetTextStyle(style);
  FontInfo metrics{};
  GetFontMetrics(&metrics);
  TextEditRecord* area = TextEditNewForObject(&destination, &view, option1, option2);
  if (port) {
    SetTextFont(savedFont);
    SetTextSize(savedSize);
    SetTextStyle(savedFace);
  }
  if (!area) return nullptr;
  const int16_t just = SystemTextDirection() == -1 ? kTextEditAlignRight : kTextEditAlignLeft;
  TextEditSetFontAscent(metrics.ascent, area);
  TextEditSetClickStateBits(kTextEditClickFont102, font == kFontWithClickFlag, area);
  TextEditRelayout(area);
  TextEditAutoScroll(true, area);
  TextEditDeactivate(area);
  TextEditSetJustification(just, area);
  return area;
}

void FillEntryArea(const uint8_t* characters, int32_t length, TextEditRecord* area, Handle filter) {
  if (!area) return;
  if (!characters) length = 0;
  if (!EntryFilterHasMask(filter)) {
    if (length <= 0) {
      TextEditSelect(0, kPastText, area);
      TextEditDelete(area);
    } else {
      TextEditSetText(characters, length, area);
    }
    PlaceCaretAfterFill(area);
    return;
  }
  const std::vector<const EntryFilterRun*> runs = PlaceholderRuns(filter);
  size_t r = 0;
  int32_t position = runs.empty() ? area->teLength : runs[0]->first;
  uint8_t* text = area->hText && *area->hText ? reinterpret_cast<uint8_t*>(*area->hText) : nullptr;
  for (int32_t i = 0; i < length && r < runs.size() && text; ++i) {
    uint8_t c = characters[i];
    if (runs[r]->upperCase) c = CharToUpper(c);
    if (!EntryRunAllows(*runs[r], c)) continue;
    if (position >= area->teLength) break;
    text[position++] = c;
    if (position > runs[r]->last && ++r < runs.size()) position = runs[r]->first;
  }
  area->widthsMeasured = false;  // the characters changed in place
  TextEditRelayout(area);
  SelectOne(area, filter, runs.empty() ? kPastText : runs[0]->first);
}

void SetEntryAreaText(const TaggedValue* value, Handle options, TextEditRecord* area) {
  if (!area || !value) return;
  char mask[kEntryMaskBytes];
  Handle filter = BuildEntryFilter(options, mask);
  std::vector<uint8_t> text;
  EntryValueText(value, filter, &text);
  const int32_t length = std::min<int32_t>(int32_t(text.size()), kTextEditMaxLength);
  if (mask[0] == 0) {
    const int16_t oldLength = area->teLength;
    const int16_t oldStart = area->selStart, oldEnd = area->selEnd;
    TextEditSetText(text.data(), length, area);  // the caret at the end
    if (area->teLength == oldLength) TextEditSelect(oldStart, oldEnd, area);
    else if (oldStart != oldEnd) TextEditSelect(0, kPastText, area);
  } else {
    TextEditSetText(mask, int32_t(std::strlen(mask)), area);
    FillEntryArea(text.data(), length, area, filter);
  }
  DisposeEntryFilter(&filter);
}

void SetEntryAreaTextFromVariable(Handle activeObject, TextEditRecord* area) {
  if (!activeObject || !*activeObject || ObjectHead(activeObject)->kind != kObjVariable ||
      HandleByteSize(activeObject) < int32_t(sizeof(VariableObject)))
    return;
  TaggedValue value;
  GetObjectValue(activeObject, &value, nullptr, nullptr, nullptr, false);  // shares the variable's handles
  Handle options = HandleFromBits(ObjectAs<VariableObject>(activeObject)->options);
  SetEntryAreaText(&value, options, area);
}

void SetEntryAreaTextFromField(Handle table, const RecordBuffer* record, Handle fieldObject, TextEditRecord* area) {
  if (!area || !fieldObject || !*fieldObject || ObjectHead(fieldObject)->kind != kObjField ||
      HandleByteSize(fieldObject) < int32_t(sizeof(FieldObject)))
    return;
  if (!record) {
    TextEditSetText(nullptr, 0, area);
    TextEditSelect(0, 0, area);
    return;
  }
  const int16_t field = ObjectAs<FieldObject>(fieldObject)->fieldNumber;
  const Handle options = HandleFromBits(ObjectAs<FieldObject>(fieldObject)->options);
  TaggedValue value;
  value.tag = kTagUndefined;
  value.flag = 0;
  if (table && *table && field >= 1 && field <= DescriptorFieldCount(table)) {
    const uint8_t type = FieldTypeOf(table, field);
    if (type == kTagPicture || type == kTagBoolean) return;
    // The buffer's own handles: read, never freed here.
    if (GetFieldValue(table, record, field, &value) != 0) value.tag = kTagUndefined;
    switch (type) {
      case 0: value.tag = kTagFixedString; break;
      case kTagReal: case kTagText: case kTagDate: case kTagInteger: case kTagLongint: case kTagTime:
      case kTagEightByte:
        break;
      default: value.tag = kTagUndefined; break;
    }
  }
  SetEntryAreaText(&value, options, area);
}

void ClickInEntryArea(Point point, bool extend, TextEditRecord* area, Handle filter) {
  if (!area) return;
  TextEditClick(point, extend, area);
  if (!EntryFilterHasMask(filter)) return;
  const std::vector<const EntryFilterRun*> runs = PlaceholderRuns(filter);
  const int32_t start = area->selStart;
  const EntryFilterRun* within = nullptr;
  for (int16_t i = 0; i < EntryFilterRunCount(filter); ++i) {
    const EntryFilterRun* run = EntryFilterRunAt(filter, i);
    if (start >= run->first && start <= run->last) within = run;
  }
  int32_t position = start;
  if (!within || within->literal) {
    if (within) position = NearestPlaceholder(runs, start, area->teLength);
    else position = runs.empty() ? area->teLength : runs.back()->last;
  }
  SelectOne(area, filter, position);
}

uint8_t FilterEntryKey(int16_t character, TextEditRecord* area, int16_t modifiers, Handle filter) {
  (void)modifiers;
  if (!area) return 1;
  if (character < 0 && character >= -128) character = int16_t(character & 0xFF);
  if (!filter) {
    TextEditKey(character, area);
    return 0;
  }
  if (EntryFilterRunCount(filter) == 0) {
    if (area->teLength >= kEntryAreaMaxText && area->selStart == area->selEnd &&
        character != kTextEditBackspace && !IsArrow(character)) {
      SysBeep(kEntryRefusalBeep);
      // A refused key must not leave half of a two-byte character.
      const int32_t before = area->selStart - 1;
      if (before >= 0 && area->hText && *area->hText &&
          ByteKindInScript(*area->hText, before, kSystemScript) == kByteFirst)
        TextEditKey(kTextEditBackspace, area);
      return 1;
    }
    TextEditKey(character, area);
    return 0;
  }
  if (!EntryFilterHasMask(filter)) {
    const EntryFilterRun& run = *EntryFilterRunAt(filter, 0);
    if (run.upperCase && character >= 0 && character <= 255) character = CharToUpper(uint8_t(character));
    const bool allowed = character >= 0 && character <= 255 && EntryRunAllows(run, uint8_t(character));
    if (allowed || character == kTextEditBackspace || character == kEntryKeyDelete || IsArrow(character))
      TextEditKey(character, area);
    return 0;
  }

  const std::vector<const EntryFilterRun*> runs = PlaceholderRuns(filter);
  int32_t position = area->selStart;
  // A caret on a literal types into the next placeholder position.
  for (int16_t i = 0; i < EntryFilterRunCount(filter); ++i) {
    const EntryFilterRun* run = EntryFilterRunAt(filter, i);
    if (run->literal && position >= run->first && position <= run->last)
      position = NearestPlaceholder(runs, position, area->teLength);
  }
  size_t r = 0;
  while (r < runs.size() && !(position >= runs[r]->first && position <= runs[r]->last)) ++r;
  if (r == runs.size()) {
    if (character != kTextEditBackspace) return 1;
    SelectOne(area, filter, runs.empty() ? 0 : runs.back()->last);
    return 0;
  }
  const EntryFilterRun& run = *runs[r];
  if (run.upperCase && character >= 0 && character <= 255) character = CharToUpper(uint8_t(character));
  int32_t next = position;
  bool wrote = false;
  switch (character) {
    case kTextEditLeft: next = position - 1; break;
    case kTextEditRight: next = position + 1; break;
    case kTextEditBackspace:
      WriteAt(area, position, run.placeholder);
      next = position - 1;
      break;
    case kEntryKeyDelete:
      WriteAt(area, position, run.placeholder);
      next = position + 1;
      break;
    default:
      if (character == kTextEditUp || character == kTextEditDown || character < 0 || character > 255 ||
          !EntryRunAllows(run, uint8_t(character)))
        return 0;
      WriteAt(area, position, uint8_t(character));
      next = position + 1;
      wrote = true;
      break;
  }
  uint8_t answer = 0;
  if (next < run.first) {
    next = r > 0 ? runs[r - 1]->last : position;
  } else if (next > run.last) {
    if (r + 1 < runs.size()) {
      next = runs[r + 1]->first;
    } else if (wrote) {
      answer = 1;
      next = area->teLength;
    } else {
      next = position;
    }
  }
  SelectOne(area, filter, next);
  return answer;
}
