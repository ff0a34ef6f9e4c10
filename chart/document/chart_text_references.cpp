/*
 * Turns runs of a text object into references to a field, a variable or a formula, and keeps the
 * text they show up to date. A reference is built from typed text, placed as a run, and from then
 * on shows either its name or its current value, as the document's item display mode decides.
 * Changes to existing runs go through RefreshTextObject, which walks them with an action that
 * rewrites each run's text. The list functions apply the same work to whole object lists,
 * descending into groups, and also handle pictures linked to a field.
 */
#include "chart/document/chart_text_references.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_hot_links.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_services.h"
#include "language/language.h"
#include "platform/mem/handles.h"

using namespace chart_layout;

namespace {

// Stands in the table place of a dependency pair, with field 0, for a run that is a variable or an
// expression.
constexpr int16_t kDependencyVariable = -2;

// Null means the object has no runs. Fetch it again after any call that may delete runs, because
// an emptied list is freed.
Handle RefsOfObject(Handle object) { return SlotHandle(SlotIn(object, kTextReferences)); }

// A new handle holding the bytes.
Handle RefBytesHandle(const void* bytes, int32_t length) {
  // A negative length counts as 0 and gives an empty handle, so null means only that memory ran
  // out.
  Handle h = NewChartHandle(length < 0 ? 0 : length);
  if (h != nullptr && length > 0) std::memcpy(*h, bytes, size_t(length));
  return h;
}

Handle RefOneSpace() { return RefBytesHandle(" ", 1); }

// The reference's stored text (name or tokens) as a new handle.
Handle RefStoredText(Handle reference) {
  // The length in the header is not relied on alone: the copy is cut to the bytes really held
  // after the 14-byte header. A 20-byte handle that claims 10 characters yields 6.
  const int32_t length = std::max<int32_t>(0, S16(Bytes(reference), kRunNameLength));
  const int32_t held = std::max<int32_t>(0, ChartHandleSize(reference) - kRunTexts);
  return RefBytesHandle(Bytes(reference) + kRunTexts, std::min(length, held));
}

// Types 2 and 3 own a handle, which is freed here. Resetting the type keeps a second call from
// freeing it again.
void RefFreeValue(ChartFieldValue* value) {
  if (value->type == 2 && value->value.text.handle != nullptr) FreeHandle(value->value.text.handle);
  if (value->type == 3 && value->value.picture != nullptr) FreeHandle(value->value.picture);
  value->type = kChartNoValue;
}

// A character set in gChart wins; the fallback serves when there is no gChart or its entry is
// zero.
uint8_t RefDelimiter(int32_t which, uint8_t fallback) {
  return gChart != nullptr && gChart->nameCharacters[which] != 0 ? uint8_t(gChart->nameCharacters[which]) : fallback;
}

// The expression's text as the host writes it back from the tokens.
void RefExpressionName(Handle reference, uint8_t* name) {
  // The name is a PString and stays empty on every failure, so the caller can use it without a
  // result code.
  name[0] = 0;
  Handle tokens = RefStoredText(reference);
  if (tokens == nullptr) return;
  Handle record = nullptr;
  // The handle that comes back is used as a text record: its characters are copied, cut to the 255
  // a PString can hold, and DisposeText then releases the record.
  if (ChartFormulaPicture(tokens, &record) == 0 && record != nullptr) {
    auto* te = reinterpret_cast<TextEditRecord*>(record);
    const int32_t length = std::min<int32_t>(te->teLength, 255);
    if (te->hText != nullptr && length > 0) std::memcpy(name + 1, *te->hText, size_t(length));
    name[0] = uint8_t(std::max<int32_t>(length, 0));
    DisposeText(&te);
  }
  DisposeChartHandle(tokens);
}

// Run n shows the text the maker gives for its reference.
void RefReplaceWith(Handle (*maker)(ChartDocument*, Handle), ChartDocument* d, Handle object, int32_t n) {
  // When the reference or its new text can't be had, the run keeps the characters it shows. The
  // maker's handle belongs to this function and is released once the characters are in the run.
  Handle reference = ListEntry(RefsOfObject(object), n);
  if (reference == nullptr) return;
  Handle text = maker(d, reference);
  if (text == nullptr) return;
  ReplaceRunText(d, n, *text, std::min<int32_t>(HandleByteSize(text), kTextLongest), object);
  DisposeChartHandle(text);
}

// The unused last parameter gives it the shape of a ReferenceAction, so RefreshTextObject can call
// it.
void RefReplaceWithDisplay(ChartDocument* d, Handle object, int32_t n, void*) {
  RefReplaceWith(ReferenceDisplayText, d, object, n);
}

void RefReplaceWithName(ChartDocument* d, Handle object, int32_t n, void*) {
  RefReplaceWith(ReferenceNameText, d, object, n);
}

// What SetReferenceFormat passes through the untyped context pointer. The format string is
// borrowed, so it has to outlive the walk over the runs.
struct RefFormat {
  uint8_t kind;
  uint8_t flag;
  ConstStringPtr format;
};

void RefApplyFormat(ChartDocument* d, Handle object, int32_t n, void* context) {
  Handle reference = ListEntry(RefsOfObject(object), n);
  if (reference == nullptr) return;
  const auto* f = static_cast<const RefFormat*>(context);
  Bytes(reference)[kReferenceFormatKind] = f->kind;
  Bytes(reference)[kReferenceFormatFlag] = f->flag;
  // A null format is treated as an empty PString, since the length byte is read right below.
  static const uint8_t kNoFormat[1] = {0};
  ConstStringPtr format = f->format != nullptr ? f->format : kNoFormat;
  if (SetRunFormat(format[0], format + 1, reference) != 0) return;
  // The characters on show were made with the former format, so the run is rendered again.
  RefReplaceWithDisplay(d, object, n, nullptr);
}

// Looks at the table alone; whether it is a variable or an expression is told by the field number.
bool RefIsVariableOrExpression(Handle reference) { return ReferenceTable(reference) == kReferenceOtherTable; }

// Adds one pair of 16-bit numbers, making the handle on first use. Pairs lie 4 bytes apart, so the
// third has its numbers at offsets 8 and 10. After an error the earlier pairs are still there and
// the handle remains the caller's.
int16_t RefAppendPair(Handle* out, int16_t a, int16_t b) {
  if (*out == nullptr) {
    *out = NewChartHandle(0);
    if (*out == nullptr) return ChartMemoryError();
  }
  const int32_t size = HandleByteSize(*out);
  // Resize before taking the byte pointer, as growing a handle can move its block.
  if (int16_t e = ResizeChartHandle(*out, size + 4)) return e;
  Put16(Bytes(*out), size, a);
  Put16(Bytes(*out), size + 2, b);
  return 0;
}

// A field designation is text the language reads as one field of a table
// of the open structure, and nothing else.
bool RefParsesAsField(ConstStringPtr text, int16_t* table, int16_t* field) {
  FormulaParser parser;
  if (text[0] == 0 || parser.Parse(nullptr, text + 1, text[0], false, false) != 0) return false;
  const auto& tokens = parser.Tokens();
  // Exactly one field token without an index is accepted. A field followed by "+ 1" gives more
  // tokens and so becomes an expression or variable instead.
  if (tokens.size() != 1 || tokens[0].kind != kTokenField || tokens[0].indexCount != 0) return false;
  *table = tokens[0].table;
  *field = tokens[0].field;
  // The outputs are already written when this range test fails, so they mean something only when
  // the result is true.
  return *table >= 1 && *field >= 1;
}

}  // namespace

// The run's second value doubles as the table number: 1 or more means a field of that table.
int16_t ReferenceTable(Handle reference) { return S16(Bytes(reference), kRunSecond); }
int16_t ReferenceField(Handle reference) { return S16(Bytes(reference), kRunField); }

// Allocates the header plus room for both texts and records their lengths; the caller copies the
// texts in. A 5-character name with a 3-character format takes 14 + 5 + 3 = 22 bytes. The run's
// start and length are not set here.
int16_t NewTextReference(int16_t table, int16_t field, int32_t textLength, int32_t formatLength, Handle* reference) {
  *reference = nullptr;
  // The lengths are stored in 16-bit slots, so anything above 0x7FFF is refused before memory is
  // taken.
  if (textLength < 0 || formatLength < 0 || textLength > 0x7FFF || formatLength > 0x7FFF) return -50;
  Handle h = NewChartHandle(kRunTexts + textLength + formatLength);
  if (h == nullptr) return ChartMemoryError();
  Put16(Bytes(h), kRunSecond, table);
  Put16(Bytes(h), kRunField, field);
  Put16(Bytes(h), kRunNameLength, textLength);
  Put16(Bytes(h), kRunFormatLength, formatLength);
  *reference = h;
  return 0;
}

// Tries the text as a plain field first, then falls back by host version: older hosts get a
// variable that keeps the text itself, newer ones an expression that keeps tokens. The caller owns
// the result.
int16_t NewReferenceFromText(ConstStringPtr text, Handle* reference) {
  *reference = nullptr;
  int16_t table = 0, field = 0;
  // No name is stored for a field: the two numbers identify it, and ReferenceNameText asks for its
  // name each time.
  if (RefParsesAsField(text, &table, &field)) return NewTextReference(table, field, 0, 0, reference);
  // Without gChart the version counts as 0.
  const int16_t version = gChart != nullptr ? gChart->hostVersion : 0;
  if (version < kExpressionHostVersion) {
    if (int16_t e = NewTextReference(kReferenceOtherTable, kReferenceVariable, text[0], 0, reference)) return e;
    std::memcpy(Bytes(*reference) + kRunTexts, text + 1, text[0]);
    return 0;
  }
  // The text goes to the language as a formula of its own; its tokens are
  // kept, never its characters in a method.
  Handle source = RefBytesHandle(text + 1, text[0]);
  if (source == nullptr) return ChartMemoryError();
  Handle tokens = nullptr;
  const int16_t error = ChartTokenizeFormula(source, &tokens);
  DisposeChartHandle(source);
  if (error != 0) return error;
  if (tokens == nullptr) return -50;
  const int32_t size = HandleByteSize(tokens);
  // The error is held in a variable rather than returned at once, because the tokens must be freed
  // on both outcomes.
  int16_t e = NewTextReference(kReferenceOtherTable, kReferenceExpression, size, 0, reference);
  if (e == 0 && size > 0) std::memcpy(Bytes(*reference) + kRunTexts, *tokens, size_t(size));
  FreeHandle(tokens);
  return e;
}

// Builds the form shown when values are not: delimiter, name, optional ";format", delimiter. The
// name comes from the table and field numbers, the tokens or the stored text, depending on the
// kind of reference.
Handle ReferenceNameText(ChartDocument*, Handle reference) {
  uint8_t name[256];
  name[0] = 0;
  const int16_t table = ReferenceTable(reference), field = ReferenceField(reference);
  if (table >= 1) ChartFieldReferenceText(table, field, name);
  else if (field == kReferenceExpression) RefExpressionName(reference, name);
  else GetRunName(reference, name);
  uint8_t format[256];
  GetRunFormat(reference, format);
  // Delimiters, the name and ";format" within 255 characters: the name
  // gives way first.
  const int32_t formatPart = format[0] > 0 ? 1 + format[0] : 0;
  // 253 is 255 less the two delimiters. With a 10-character format the format part is 11, so a
  // 255-character name is cut to 242 and the total is 1 + 242 + 11 + 1 = 255. A 255-character
  // format leaves no room for the name and is itself cut to 252.
  const int32_t nameRoom = std::max<int32_t>(0, 253 - formatPart);
  const int32_t nameLength = std::min<int32_t>(name[0], nameRoom);
  const int32_t formatLength = std::min<int32_t>(formatPart, 253 - nameLength);
  uint8_t out[256];
  int32_t at = 0;
  out[at++] = RefDelimiter(2, '<');
  std::memcpy(out + at, name + 1, size_t(nameLength));
  at += nameLength;
  if (formatLength > 0) {
    out[at++] = ';';
    // formatLength counts the semicolon, hence one character less is copied.
    std::memcpy(out + at, format + 1, size_t(formatLength - 1));
    at += formatLength - 1;
  }
  out[at++] = RefDelimiter(3, '>');
  return RefBytesHandle(out, at);
}

// Gets the value by the kind of reference, then formats it with the run's kind, flag and format.
// Errors are not reported: the result is then a single space. Null comes back only when memory is
// short.
Handle ReferenceValueText(ChartDocument*, Handle reference) {
  const int16_t table = ReferenceTable(reference), field = ReferenceField(reference);
  ChartFieldValue value{};
  value.type = kChartNoValue;
  int16_t error = 0;
  if (table >= 1) {
    error = ChartGetFieldValue(table, field, &value);
  } else if (field == kReferenceExpression) {
    Handle tokens = RefStoredText(reference);
    error = tokens == nullptr ? ChartMemoryError() : ChartRunFormula(&value, tokens);
    DisposeChartHandle(tokens);
  } else {
    uint8_t name[256];
    GetRunName(reference, name);
    error = ChartEvaluateText(&value, name + 1, name[0]);
  }
  Handle text = nullptr;
  if (error == 0 && value.type != kChartNoValue) {
    uint8_t format[256];
    GetRunFormat(reference, format);
    if (ChartValueToText(&value, Bytes(reference)[kReferenceFormatKind], Bytes(reference)[kReferenceFormatFlag],
                         format, &text) != 0 && text != nullptr) {
      FreeHandle(text);
      text = nullptr;
    }
  }
  // Must follow the conversion to text, which still reads the handles the value owns.
  RefFreeValue(&value);
  // An empty value also becomes one space, so that the run keeps a character in the text instead
  // of shrinking to nothing.
  if (text == nullptr || HandleByteSize(text) == 0) {
    if (text != nullptr) FreeHandle(text);
    return RefOneSpace();
  }
  // The host's handle, handed on as one of the package's own.
  Handle own = RefBytesHandle(*text, std::min<int32_t>(HandleByteSize(text), kTextLongest));
  FreeHandle(text);
  return own;
}

Handle ReferenceDisplayText(ChartDocument* document, Handle reference) {
  return ItemDisplayMode(document) != 0 ? ReferenceValueText(document, reference)
                                        : ReferenceNameText(document, reference);
}

// Calls the action for all runs, or only for those the selection touches, then refits the object
// and marks it changed. Objects that are not texts, or have no runs, are left alone, so callers
// may pass any kind.
void RefreshTextObject(ChartDocument* d, bool all, bool redraw, Handle object, ReferenceAction action,
                       void* context) {
  if (object == nullptr || ObjectKind(object) != kTextKind) return;
  TextEditRecord* te = ObjectTextEdit(object);
  Handle refs = RefsOfObject(object);
  if (te == nullptr || refs == nullptr) return;
  int32_t first = 1, last = ListCount(refs);
  if (!all) RunsInRange(te->selStart, te->selEnd, &first, &last, refs);
  // RunsInRange reports a first run of 0 when the range touches none.
  if (first < 1 || last < first) return;
  // Invalidated here for the area the old text covers and again after fitting, since new text may
  // give the object other bounds.
  if (redraw) InvalidateObject(d, object);
  DropCachedDrawing(d, object);
  {
    // Nothing is drawn while the runs change.
    TextCallScope hidden(te, false, true);
    // Run numbers stay valid while texts grow or shrink, as replacing characters only moves later
    // runs. The count is read anew each time in case an action removes runs.
    for (int32_t n = first; n <= last && n <= ListCount(RefsOfObject(object)); ++n) action(d, object, n, context);
  }
  FitTextToBounds(d, object);
  if (redraw) InvalidateObject(d, object);
  MarkChanged(d, object);
}

void RefreshTextReferences(Handle object, bool redraw, ChartDocument* document) {
  RefreshTextObject(document, true, redraw, object, RefReplaceWithDisplay, nullptr);
}

void SetReferenceFormat(ChartDocument* document, uint8_t kind, uint8_t flag, ConstStringPtr format, bool all,
                        bool redraw, Handle object) {
  // Lives on the stack, which is enough because the walk ends before this function returns.
  RefFormat f{kind, flag, format};
  RefreshTextObject(document, all, redraw, object, RefApplyFormat, &f);
}

void SetListReferenceFormat(ChartDocument* document, uint8_t kind, uint8_t flag, ConstStringPtr format, Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    if (ObjectKind(object) == kGroupKind) {
      // A group is invalidated before and after its members change, because their bounds may move
      // within it.
      InvalidateObject(document, object);
      SetListReferenceFormat(document, kind, flag, format, SlotHandle(SlotIn(object, kGroupMemberList)));
      InvalidateObject(document, object);
    } else {
      SetReferenceFormat(document, kind, flag, format, true, true, object);
    }
  }
}

void SetFormatOfSelection(ChartDocument* document, uint8_t kind, uint8_t flag, ConstStringPtr format) {
  // While a text is edited only the runs in its selection get the format; otherwise every run of
  // each selected object does.
  if (document->editingText != nullptr)
    SetReferenceFormat(document, kind, flag, format, false, true, document->editingText);
  else
    SetListReferenceFormat(document, kind, flag, format, SelectionMembers(document));
}

// Makes the text plain: the characters stay, the runs go. In value mode the values now on show are
// kept; in name mode the names are written once more first, so that what remains is current.
void FreezeReferences(Handle object, ChartDocument* document) {
  Handle refs = RefsOfObject(object);
  if (refs == nullptr) return;
  if (ItemDisplayMode(document) == 0) RefreshTextObject(document, true, false, object, RefReplaceWithName, nullptr);
  // Read again, since the refresh above may have replaced or freed the list.
  refs = RefsOfObject(object);
  if (refs == nullptr) return;
  DeleteRuns(document, 1, ListCount(refs), refs);
  // The slot has to end up empty: HasDynamicContent and RefreshDynamicObjects take any list found
  // there, even one without runs, as a sign of dynamic text.
  Handle gone = TakeSlotHandle(SlotIn(object, kTextReferences));
  DisposeHandleList(&gone);
}

bool FreezeDynamic(ChartDocument* document, Handle list) {
  bool changed = false;
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    bool frozen = false;
    if (U8(Bytes(object), 1) != 0) {
      ClearObjectName(object);
      frozen = true;
    } else if (ObjectKind(object) == kTextKind) {
      if (RefsOfObject(object) != nullptr) {
        FreezeReferences(object, document);
        frozen = true;
      }
    } else if (ObjectKind(object) == kPictureKind) {
      if (PictureHasField(document, object)) {
        // Field numbers start at 1, so 0, 0 links the picture to nothing.
        SetPictureField(0, 0, object);
        frozen = true;
      }
    } else if (ObjectKind(object) == kGroupKind) {
      // A change inside a group counts as a change of the group, so the mark climbs through each
      // level of nesting.
      if (FreezeDynamic(document, SlotHandle(SlotIn(object, kGroupMemberList)))) {
        InvalidateObject(document, object);
        frozen = true;
      }
    }
    if (frozen) {
      MarkChanged(document, object);
      changed = true;
    }
  }
  return changed;
}

// Replaces the characters from start to end with a new run showing the reference. It takes over
// the reference on every path: disposed of on failure, otherwise handed to InsertFieldRun.
void InsertReference(ChartDocument* document, bool redraw, int32_t start, int32_t end, Handle reference,
                     Handle object) {
  TextEditRecord* te = object != nullptr ? ObjectTextEdit(object) : nullptr;
  if (te == nullptr) {
    DisposeChartHandle(reference);
    return;
  }
  Handle text = ReferenceDisplayText(document, reference);
  if (text == nullptr) {
    DisposeChartHandle(reference);
    return;
  }
  // The text being edited is already on screen and draws its own changes; for another object the
  // selection is set without drawing, and its cached drawing is dropped.
  const bool edited = document->editingText == object;
  if (!edited) {
    if (redraw) InvalidateObject(document, object);
    DropCachedDrawing(document, object);
  }
  {
    TextCallScope scope(te, false, !edited);
    // InsertFieldRun works on the object's selection, so the range has to be selected before it is
    // called.
    TextEditSelect(start, end, te);
  }
  InsertFieldRun(document, reference, std::min<int32_t>(HandleByteSize(text), kTextLongest), *text, object);
  // Only the reference was handed over; the display text still belongs to this function.
  DisposeChartHandle(text);
  FitTextToBounds(document, object);
  if (redraw || !edited) InvalidateObject(document, object);
  MarkChanged(document, object);
}

// Zero covers both a reference made and nothing to do, as with no edited text, an unsuitable
// selection length or a run already in the selection. Only a failure to build the reference gives
// an error.
int16_t MakeReferenceFromSelection(ChartDocument* document) {
  Handle object = document->editingText;
  TextEditRecord* te = object != nullptr ? ObjectTextEdit(object) : nullptr;
  if (te == nullptr) return 0;
  const int32_t start = te->selStart, end = te->selEnd;
  if (end - start < 1 || end - start > kReferenceSelectionLongest) return 0;
  int32_t first = 0, last = 0;
  RunsInRange(start, end, &first, &last, RefsOfObject(object));
  if (first != 0) return 0;
  uint8_t text[256];
  // The length goes into a single byte, so kReferenceSelectionLongest must not exceed 255.
  text[0] = uint8_t(end - start);
  std::memcpy(text + 1, *te->hText + start, size_t(end - start));
  Handle reference = nullptr;
  if (int16_t e = NewReferenceFromText(text, &reference)) return e;
  InsertReference(document, true, start, end, reference, object);
  return 0;
}

// Stops at the first text with a run list or picture with a field, looking into groups. It changes
// nothing, so it serves as a cheap test before a refresh.
bool HasDynamicContent(Handle list) {
  for (int32_t n = ListCount(list); n >= 1; --n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    switch (ObjectKind(object)) {
      case kTextKind:
        if (RefsOfObject(object) != nullptr) return true;
        break;
      case kPictureKind:
        if (PictureHasField(nullptr, object)) return true;
        break;
      case kGroupKind:
        if (HasDynamicContent(SlotHandle(SlotIn(object, kGroupMemberList)))) return true;
        break;
      default: break;
    }
  }
  return false;
}

// True tells that dynamic content was found and refreshed, not that its value differs from before.
bool RefreshDynamicObjects(ChartDocument* document, bool redraw, Handle list) {
  bool changed = false;
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    switch (ObjectKind(object)) {
      case kTextKind:
        if (RefsOfObject(object) != nullptr) {
          RefreshTextReferences(object, redraw, document);
          changed = true;
        }
        break;
      case kPictureKind: {
        if (!PictureHasField(document, object)) break;
        int16_t table = 0, field = 0;
        GetPictureField(&table, &field, object);
        Handle picture = nullptr;
        // A failed fetch is treated as no picture, and the object's data is then set to null
        // instead of keeping the previous record's picture.
        if (ChartGetFieldHandle(table, field, &picture) != 0) picture = nullptr;
        // The host's block, taken over as one of the package's own.
        Handle own = nullptr;
        if (picture != nullptr) {
          own = RefBytesHandle(*picture, HandleByteSize(picture));
          // The fetched block is released even when the copy failed for lack of memory.
          FreeHandle(picture);
          if (own != nullptr) (void)RemoveEmbeddedChart(own);
        }
        SetPictureData(document, own, object);
        if (redraw) InvalidateObject(document, object);
        MarkChanged(document, object);
        changed = true;
        break;
      }
      case kGroupKind:
        if (RefreshDynamicObjects(document, redraw, SlotHandle(SlotIn(object, kGroupMemberList)))) {
          if (redraw) InvalidateObject(document, object);
          changed = true;
        }
        break;
      default: break;
    }
  }
  return changed;
}

bool RefreshIfDynamic(ChartDocument* document, bool redraw, Handle list) {
  return HasDynamicContent(list) && RefreshDynamicObjects(document, redraw, list);
}

// Appends a table and field pair for each run and linked picture, in list order and without
// removing duplicates. A text with field 3 of table 2 and one variable adds three pairs, 12 bytes
// in all. The handle stays null if nothing is found and must be null or a pair list on entry.
int16_t CollectDependencies(ChartDocument* document, Handle* out, Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    if (ObjectKind(object) == kGroupKind) {
      if (int16_t e = CollectDependencies(document, out, SlotHandle(SlotIn(object, kGroupMemberList)))) return e;
    } else if (ObjectKind(object) == kTextKind) {
      Handle refs = RefsOfObject(object);
      for (int32_t r = 1; r <= ListCount(refs); ++r) {
        Handle reference = ListEntry(refs, r);
        if (reference == nullptr) continue;
        int16_t e = 0;
        if (RefIsVariableOrExpression(reference)) {
          // A variable or expression names no field, so it is recorded as two marker pairs, both
          // with field 0.
          e = RefAppendPair(out, kReferenceOtherTable, 0);
          if (e == 0) e = RefAppendPair(out, kDependencyVariable, 0);
        } else {
          e = RefAppendPair(out, ReferenceTable(reference), ReferenceField(reference));
        }
        if (e != 0) return e;
      }
    } else if (ObjectKind(object) == kPictureKind && PictureHasField(document, object)) {
      int16_t table = 0, field = 0;
      GetPictureField(&table, &field, object);
      if (int16_t e = RefAppendPair(out, table, field)) return e;
    }
  }
  return 0;
}
