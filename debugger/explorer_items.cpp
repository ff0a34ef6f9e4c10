/*
 * Turns variables, parameters, tables, fields, expressions and other debugged things into list
 * items that can label themselves, show and change their value, open into child rows, and travel
 * through a stream or a drag key. Items are built through the factory functions near the end, from
 * a kind, a token stream, a pointer's target or a key; reading then fills in what the factory left
 * as placeholders. Value items keep two element indexes beside their name or number, and a child
 * row is a clone of its parent with other indexes. Most values are looked up again at each
 * request, in the frame passed in or the top running one. Drag keys share one table of tokens, so
 * a key made here has to be given back through ReleaseDragKey.
 */
#include "debugger/explorer_items.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "debugger/call_chain.h"
#include "debugger/debug_state.h"
#include "debugger/explorer_categories.h"
#include "debugger/memory_items.h"
#include "debugger/statistics_items.h"
#include "debugger/process_evaluation.h"
#include "debugger/structure_lists.h"
#include "debugger/token_streams.h"
#include "debugger/value_text.h"
#include "debugger/watch_rows.h"
#include "engine/engine.h"
#include "foundation/text/semaphores.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/name_compare.h"
#include "language/language.h"
#include "foundation/memory/mem_wrappers.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "debugger/list_calls.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"

namespace {

// The explorer's own key table: keys carry a token shifted by two, so a
// token must stay below 2^30.
RefTable& KeyTable() {
  // One table serves all keys for the life of the program. MakeDragKey, NewItemFromDragKey and
  // ReleaseDragKey have to go through it alike, since a token means nothing in another table.
  static RefTable table;
  return table;
}
// The low two bits of a 32-bit key tell its form, which leaves 30 bits for the token; a larger one
// would lose its top bits in the shift and look up something else.
constexpr uint32_t kTokenLimit = 1u << 30;

// Registers a pointer and returns a token that survives the shift by two. A result of 0 means no
// key could be made, and callers then fall back or report no key.
uint32_t KeyToken(void* p) {
  uint32_t token = KeyTable().Register(p);
  // A slot's generation climbs into the top two bits only after 1024 reuses;
  // registering again moves the generation on until it wraps.
  for (int32_t turn = 0; token >= kTokenLimit && turn < 4096; ++turn) {
    KeyTable().Release(token);
    token = KeyTable().Register(p);
  }
  // After the last turn the token may still be too large. It is released before giving up, so that
  // the table keeps no entry that no key refers to.
  if (token >= kTokenLimit) {
    KeyTable().Release(token);
    return 0;
  }
  return token;
}

// Makes a length-prefixed string in a buffer of size bytes, one of which is the length byte. A
// longer text keeps its start: 40 bytes into a size of 32 store 31. A negative length gives an
// empty string, and a size below 1 leaves the buffer untouched.
void PCopy(StringPtr out, int16_t size, const uint8_t* bytes, int32_t length) {
  if (size < 1) return;
  const int32_t n = std::clamp<int32_t>(length, 0, size - 1);
  // The source may overlap the output, as when a string is shortened in place, hence memmove.
  if (n > 0) std::memmove(out + 1, bytes, size_t(n));
  out[0] = uint8_t(n);
}
void PSet(StringPtr out, int16_t size, ConstStringPtr text) { PCopy(out, size, text + 1, text[0]); }
// Adds to what is already in the buffer, so out has to hold a valid string that fits in size
// before the call. What does not fit is dropped: with size 32 and 30 characters present, room is 1
// and one byte is added.
void PAppend(StringPtr out, int16_t size, const uint8_t* bytes, int32_t length) {
  const int32_t room = size - 1 - out[0];
  const int32_t n = std::clamp<int32_t>(length, 0, room);
  if (n > 0) std::memcpy(out + 1 + out[0], bytes, size_t(n));
  out[0] = uint8_t(out[0] + n);
}
void PAppend(StringPtr out, int16_t size, ConstStringPtr text) { PAppend(out, size, text + 1, text[0]); }
void PAppend(StringPtr out, int16_t size, const char* text) {
  PAppend(out, size, reinterpret_cast<const uint8_t*>(text), int32_t(std::strlen(text)));
}
void PAppendNumber(StringPtr out, int16_t size, int32_t n) {
  const std::string text = std::to_string(n);
  PAppend(out, size, text.c_str());
}
void PAppendString(StringPtr out, int16_t size, int16_t list, int16_t item) {
  Str255 text = {0};
  GetIndexedString(text, list, item);
  PAppend(out, size, text);
}
// Compares byte for byte, so upper and lower case differ here. VariableItem and the lookup of sets
// and selections use NameCompare instead.
bool PEqual(ConstStringPtr a, ConstStringPtr b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// A PString field read with its maximum: longer texts keep their start.
OSErr ReadName(ItemStream* stream, StringPtr name, int16_t maximum) { return stream->ReadPString(name, maximum); }

// The display flags as the value texts take them.
int16_t ValueFlags(uint8_t flags) {
  // The two flag sets have different bits and are translated one by one. kShowNumbers has no
  // counterpart because it changes labels and not value texts.
  int16_t out = 0;
  if (flags & kShowNoQuotes) out |= kValueTextNoQuotes;
  if (flags & kShowTypes) out |= kValueTextWithType;
  if (flags & kShowHex) out |= kValueTextHex;
  if (flags & kShowCurrent) out |= kValueTextWithCurrent;
  return out;
}

// The element kind of an array kind.
uint8_t ElementKind(uint8_t arrayKind) {
  // Integer and longint arrays both answer longint for their elements. A kind without a case gives
  // undefined, a two-dimensional array included, so RowKind first finds the kind of the array's
  // row.
  switch (arrayKind) {
    case kTagRealArray: return kTagReal;
    case kTagIntegerArray:
    case kTagLongintArray: return kTagLongint;
    case kTagDateArray: return kTagDate;
    case kTagTextArray: return kTagText;
    case kTagPictureArray: return kTagPicture;
    case kTagPointerArray: return kTagPointer;
    case kTagFixedStringArray: return kTagAlpha;
    case kTagBooleanArray: return kTagBoolean;
    default: return kTagUndefined;
  }
}

MethodContext* FrameOr(MethodContext* frame) {
  // A null frame stands for the top running method. LocalItem still tests the result for null
  // before it uses it.
  return frame != nullptr ? frame : CurrentCallChain().TopRunning();
}

// Field references: table, field, path length and path (a table of 0 ends
// the reference).
OSErr WriteFieldRef(ItemStream* stream, int16_t table, int16_t field) {
  // A table of 0 is the whole reference, so the field and the path are left out; ReadFieldRef
  // stops at the same place. The path length written here is always 0.
  OSErr error = stream->WriteShort(&table);
  if (error != 0 || table == 0) return error;
  const int16_t pathLength = 0;
  if ((error = stream->WriteShort(&field)) != 0) return error;
  return stream->WriteShort(&pathLength);
}
OSErr ReadFieldRef(ItemStream* stream, int16_t* table, int16_t* field) {
  *field = 0;
  OSErr error = stream->ReadShort(table);
  if (error != 0 || *table == 0) return error;
  int16_t pathLength = 0;
  if ((error = stream->ReadShort(field)) != 0 || (error = stream->ReadShort(&pathLength)) != 0) return error;
  // A path longer than 5 entries is taken as a damaged stream. The entries of a valid path are
  // read and dropped, so that the stream stands right after the reference for whatever is read
  // next.
  if (pathLength < 0 || pathLength > 5) return -1;
  for (int16_t i = 0; i < pathLength; ++i) {
    int16_t entry = 0;
    if ((error = stream->ReadShort(&entry)) != 0) return error;
  }
  return 0;
}

}  // namespace

// --- ExplorerItem ----------------------------------------------------------

OSErr ExplorerItem::ReadFields(ItemStream*) { return 0; }
// A kind that stores nothing beyond the kind number written by WriteItem keeps these defaults. An
// override pair has to read exactly what it writes, in the same order, because nothing in the
// stream marks where an item ends.
OSErr ExplorerItem::WriteFields(ItemStream*) { return 0; }
bool ExplorerItem::IsValueEditable(MethodContext*) { return false; }
bool ExplorerItem::HasElements(MethodContext*) { return false; }
void ExplorerItem::GetLabel(StringPtr out, int16_t, MethodContext*, uint8_t) { out[0] = 0; }
void ExplorerItem::GetValueText(StringPtr out, int16_t, MethodContext*, uint8_t) { out[0] = 0; }
void ExplorerItem::GetValue(TaggedValue* value, MethodContext*) { MakeUndefinedValue(value); }
bool ExplorerItem::SetValue(TaggedValue*, MethodContext*) { return false; }
uint8_t ExplorerItem::GetValueKind(MethodContext*, int16_t* length) {
  if (length) *length = 0;
  return kTagUndefined;
}

// The general form of a key: a clone of the item is kept under a token, and the low bits 00 mark
// it. The clone freezes the name and indexes as they are now, whatever becomes of the dragged row.
// ReleaseDragKey looks it up and drops the reference taken here; without that call the clone
// stays.
uint32_t ExplorerItem::MakeDragKey() {
  ExplorerItem* copy = Clone();
  if (copy == nullptr) return 0;
  copy->Retain();
  const uint32_t token = KeyToken(copy);
  if (token == 0) {
    copy->Release();
    return 0;
  }
  return token << 2;
}

// Clears the texts but leaves the flags as the caller set them. Overrides call this and then add
// their own flags with OR.
void ExplorerItem::InitRow(ListRowInfo* row, MethodContext*) {
  row->text = nullptr;
  row->textLength = 0;
  row->secondText = nullptr;
  row->secondTextLength = 0;
}

void ExplorerItem::CollapseRow(WatchRows*, int32_t) {}

// An item whose count is 0 or 1 is deleted here, so the caller must not touch it after giving up
// its last reference.
void ExplorerItem::Release() {
  if (references <= 1) {
    delete this;
    return;
  }
  --references;
}

void ExplorerItemRef::Set(ExplorerItem* item) {
  // The new item is retained before the old one is released. In the other order, setting the item
  // already held could delete it in between.
  if (item != nullptr) item->Retain();
  if (item_ != nullptr) item_->Release();
  item_ = item;
}

// --- Value items -------------------------------------------------------------

OSErr ExplorerValueItem::ReadFields(ItemStream* stream) {
  OSErr error = stream->ReadLong(&element);
  if (error == 0) error = stream->ReadLong(&element2);
  if (error == 0) error = ReadOwnFields(stream);
  return error;
}

// The indexes come before the fields of the derived class, as in ReadFields. An element of -1 is
// the whole value, -2 the row for the current element of an array, and 0 or more an element;
// element2 is the second index of a two-dimensional array.
OSErr ExplorerValueItem::WriteFields(ItemStream* stream) {
  OSErr error = stream->WriteLong(&element);
  if (error == 0) error = stream->WriteLong(&element2);
  if (error == 0) error = WriteOwnFields(stream);
  return error;
}

// Passes a null copy through, so that a Clone can return the result directly.
ExplorerValueItem* ExplorerValueItem::CopyIndexes(ExplorerValueItem* copy) const {
  if (copy != nullptr) {
    copy->element = element;
    copy->element2 = element2;
  }
  return copy;
}

void ExplorerValueItem::GetTaggedValue(TaggedValue* value, MethodContext*) { MakeUndefinedValue(value); }
void ExplorerValueItem::GetBaseName(StringPtr out, int16_t) { out[0] = 0; }

// The value from GetTaggedValue is borrowed and is not cleared by its callers here: a parameter's
// is a bitwise copy of its slot, and a pointer figure's belongs to the item. Values taken out with
// GetArrayElement are the caller's own and are cleared. Code added to this class has to keep the
// two apart.
uint8_t ExplorerValueItem::GetValueKind(MethodContext* frame, int16_t* length) {
  TaggedValue value;
  GetTaggedValue(&value, frame);
  int16_t declared = 0;
  const uint8_t tag = DeclaredLength(&value, &declared);
  if (length) *length = declared;
  return tag;
}

// The kind the row itself shows: the -2 row an integer, an element row the
// element's kind.
uint8_t ExplorerValueItem::RowKind(MethodContext* frame, int16_t* length) {
  // Starts from the kind of the whole value and narrows it by the indexes. For a two-dimensional
  // array, {2} gives the kind of row 2, itself an array, and {2}{5} the kind of that array's
  // elements. A row index past the end, or a row that can't be read, answers the two-dimensional
  // kind. The length still describes the whole value.
  uint8_t t = GetValueKind(frame, length);
  if (element == -2) return kTagInteger;
  if (element < 0) return t;
  if (t == kTagBlob) return kTagLongint;
  if (t == kTagArray2D) {
    TaggedValue value;
    GetTaggedValue(&value, frame);
    if (element > ValueArrayCount(&value)) return kTagArray2D;
    TaggedValue row;
    const bool read = GetArrayElement(&value, element, -1, &row) == 0;
    const uint8_t rowKind = read ? row.tag : uint8_t(kTagArray2D);
    if (read) ClearValue(&row);
    if (element2 < 0) return rowKind;
    return ElementKind(rowKind);
  }
  return ElementKind(t);
}

bool ExplorerValueItem::IsValueEditable(MethodContext* frame) {
  uint8_t t = GetValueKind(frame, nullptr);
  int32_t index = element;
  // For a row of a two-dimensional array the question moves one level down: the kind becomes that
  // of the row's array and the second index takes the place of the first. So {2}{5} is judged like
  // element 5 of a plain array, and {2} alone like a whole array.
  if (t == kTagArray2D && element >= 0) {
    TaggedValue value;
    GetTaggedValue(&value, frame);
    TaggedValue row;
    if (element > ValueArrayCount(&value) || GetArrayElement(&value, element, -1, &row) != 0) return false;
    t = row.tag;
    ClearValue(&row);
    index = element2;
  }
  // The kinds fall into groups: editable whatever the index; editable as an element or as the -2
  // row but not as a whole; editable only as the -2 row; and editable only as an element. With
  // kind 14, for example, index -1 gives false while 0 and -2 give true. Kinds not named are not
  // editable.
  switch (t) {
    case 0: case 1: case 2: case 4: case 6: case 8: case 9: case 11: case 24: return true;
    case 14: case 15: case 16: case 17: case 18: case 21: case 22: case 26: return index >= 0 || index == -2;
    case 13: case 19: case 20: case 29: case 31: return index == -2;
    case 3: case 10: case 30: return index >= 0;
    default: return false;
  }
}

bool ExplorerValueItem::HasElements(MethodContext* frame) {
  // Decides whether a row can be opened, and has to agree with what AddElementRows inserts. A
  // pointer opens to its target, and so does each element of a pointer array, but not its -2 row.
  // Kind 13 has two levels: the whole value opens, and each of its rows opens until a second index
  // is set.
  const uint8_t t = GetValueKind(frame, nullptr);
  switch (t) {
    case kTagPointer: return true;
    case kTagPointerArray: return element != -2;
    case 13: return element == -1 || (element >= 0 && element2 == -1);
    case 14: case 15: case 16: case 17: case 18: case 19: case 21: case 22: case 26: case 31:
      return element == -1;
    case kTagBlob: return element == -1;
    default: return false;
  }
}

// Element 3, then 2, of aList is labelled "aList{3}{2}". The -2 row adds no index and shows the
// base name alone, since only an element of 0 or more is put in braces.
void ExplorerValueItem::GetLabel(StringPtr out, int16_t size, MethodContext* frame, uint8_t flags) {
  GetBaseName(out, size);
  if (element >= 0) {
    PAppend(out, size, "{");
    PAppendNumber(out, size, element);
    PAppend(out, size, "}");
    if (element2 != -1) {
      PAppend(out, size, "{");
      PAppendNumber(out, size, element2);
      PAppend(out, size, "}");
    }
  }
  if (flags & kShowTypes) {
    int16_t length = 0;
    // The type shown is that of the row and not of the whole array, so the element rows of a text
    // array are labelled as text.
    const uint8_t kind = RowKind(frame, &length);
    PAppendString(out, size, kExplorerTexts, 10);
    Str255 type = {0};
    ValueTypeName(kind, length, type, 255);
    PAppend(out, size, type);
  }
}

void ExplorerValueItem::GetValueText(StringPtr out, int16_t size, MethodContext* frame, uint8_t flags) {
  out[0] = 0;
  TaggedValue value;
  GetTaggedValue(&value, frame);
  Str255 text = {0};
  // The text is built in a 256-byte local string, so it is limited both by that and by the
  // caller's size, less the length byte.
  const int16_t max = int16_t(std::min<int16_t>(255, int16_t(size - 1)));
  // Three ways to the text: with both indexes the single element is taken out first, with one
  // index into a two-dimensional array its row is, and otherwise the value is passed on together
  // with its index, be it -1, -2 or an element. If an element can't be read, the text stays empty.
  if (element >= 0 && element2 != -1) {
    TaggedValue item;
    if (GetArrayElement(&value, element, element2, &item) == 0) TaggedValueToText(&item, -1, text, max, ValueFlags(flags));
    ClearValue(&item);
  } else if (value.tag == kTagArray2D && element >= 0) {
    TaggedValue row;
    if (GetArrayElement(&value, element, -1, &row) == 0) TaggedValueToText(&row, -1, text, max, ValueFlags(flags));
    ClearValue(&row);
  } else {
    TaggedValueToText(&value, element, text, max, ValueFlags(flags));
  }
  PSet(out, size, text);
}

void ExplorerValueItem::InitRow(ListRowInfo* row, MethodContext* frame) {
  ExplorerItem::InitRow(row, frame);
  if (HasElements(frame)) row->flags |= kRowChildren;
}

// The children are deleted and not hidden, so opening the row again builds them from the value as
// it is then.
void ExplorerValueItem::CollapseRow(WatchRows* tree, int32_t row) { ListDeleteChildren(tree->List(), row); }

// Inserts one level of child rows below the given row. Deeper levels are made when a child is
// itself opened, so a pointer that leads back to itself does not recurse here.
void ExplorerValueItem::AddElementRows(WatchRows* tree, int32_t row) {
  MethodContext* frame = tree->Frame();
  TaggedValue value;
  GetTaggedValue(&value, frame);
  // Makes a child from a clone of this item with other indexes and returns its row number, to be
  // used as the next position. When the clone or the insertion fails, the earlier position is
  // returned, so the rows that follow still land in order.
  auto insertCopy = [&](int32_t after, int32_t first, int32_t second) {
    ExplorerItem* copy = Clone();
    if (copy == nullptr) return after;
    copy->SetElementIndex(first);
    copy->SetElementIndex2(second);
    const int32_t inserted = tree->InsertItemRow(row, after, copy);
    copy->Release();
    return inserted >= 0 ? inserted : after;
  };
  const uint8_t t = value.tag;
  if (t == kTagPointer || (t == kTagPointerArray && element >= 0)) {
    // The object pointed to: a variable, a field or a table.
    TaggedValue target;
    MakeUndefinedValue(&target);
    if (t == kTagPointerArray) {
      if (GetArrayElement(&value, element, -1, &target) != 0) return;
    } else {
      // The pointer is copied and not used in place, so that the ClearValue below is right for
      // both branches: in either case target is this method's own value.
      CopyValue(&value, &target);
    }
    // The target's description is written into local bytes, which stay usable after target has
    // been cleared. A nil pointer, or one whose target can't be found, leaves the open row without
    // children.
    uint8_t place[kPointerTargetSize] = {};
    ExplorerItem* pointed = nullptr;
    if (target.tag == kTagPointer && !IsNilPointer(&target) && GetPointerTarget(&target, place))
      pointed = NewItemFromPointerTarget(place);
    ClearValue(&target);
    if (pointed != nullptr) {
      tree->InsertItemRow(row, -1, pointed);
      pointed->Release();
    }
    return;
  }
  int32_t after = -1;
  if (IsArrayTag(t) && t != kTagArray2D && element == -1) {
    after = insertCopy(after, -2, -1);
    // Element 0 is shown as well, and the last index is at most 100. An array of 3 elements gives
    // the -2 row and elements 0 to 3, five rows; one of 5000 gives the -2 row and elements 0 to
    // 100, 102 rows.
    const int32_t last = std::min<int32_t>(ValueArrayCount(&value), 100);
    for (int32_t i = 0; i <= last; ++i) after = insertCopy(after, i, -1);
    return;
  }
  if (t == kTagArray2D && element == -1) {
    after = insertCopy(after, -2, -1);
    const int32_t last = std::min<int32_t>(ValueArrayCount(&value), 100);
    for (int32_t i = 0; i <= last; ++i) after = insertCopy(after, i, -1);
    return;
  }
  // A row of a two-dimensional array keeps its first index and counts through the second, from 0
  // to at most 100. There is no -2 row at this level.
  if (t == kTagArray2D && element >= 0 && element2 == -1 && element <= ValueArrayCount(&value)) {
    TaggedValue rowValue;
    if (GetArrayElement(&value, element, -1, &rowValue) != 0) return;
    // The count is taken before the row's value is cleared, since only the number is needed below.
    // A value that is not an array gives -1, and the loop inserts nothing.
    const int32_t last = IsArrayTag(rowValue.tag) ? std::min<int32_t>(ValueArrayCount(&rowValue), 100) : -1;
    ClearValue(&rowValue);
    for (int32_t i = 0; i <= last; ++i) after = insertCopy(after, element, i);
    return;
  }
  if (t == kTagBlob && element == -1) {
    // Blob bytes are counted from 0, so the end is exclusive, unlike the array loops above: a blob
    // of 3 bytes shows 0, 1 and 2, and a large one stops at 99.
    const int32_t end = std::min<int32_t>(int32_t(ValueDataSize(&value)), 100);
    for (int32_t i = 0; i < end; ++i) after = insertCopy(after, i, -1);
  }
}

bool ExplorerValueItem::UpdateRow(WatchRows* tree, int32_t row, uint8_t, ListRowInfo* info) {
  MethodContext* frame = tree->Frame();
  // The children of an open row are thrown away and built anew, because an array may have grown or
  // shrunk or a pointer may lead elsewhere since they were made. A value that has lost its
  // elements simply gets no new rows.
  if (info->flags & kRowOpen) {
    ListDeleteChildren(tree->List(), row);
    AddElementRows(tree, row);
  }
  const bool had = (info->flags & kRowChildren) != 0;
  const bool has = HasElements(frame);
  // A variable can change its kind while its row stays, say from a number to an array. The row
  // info is written back only when the answer to HasElements differs from the flag the row has.
  if (had != has) {
    ListRowInfo changed = *info;
    changed.text = nullptr;
    changed.secondText = nullptr;
    changed.flags = has ? (changed.flags | kRowChildren) : (changed.flags & ~kRowChildren);
    ListSetRowInfo(tree->List(), row, &changed);
  }
  return false;
}

namespace {

// Kinds 2 and 3: a variable by name, resolved to its handle when found.
class VariableItem : public ExplorerValueItem {
 public:
  explicit VariableItem(int32_t kind) : ExplorerValueItem(kind) {}
  VariableTable* Table() const {
    // The process table is asked for at each call and not kept in the item. It can be null, which
    // Variable and AssignFromText test for.
    return kind == kItemInterprocessVariable ? &InterprocessVariables : ProcessVariableTable();
  }
  // The variable's handle while it is in its table.
  Handle Variable() {
    // The kept handle is compared with every entry of the table before it is used, since the
    // variable may have been removed since. The scan compares handles and does not look inside
    // them. Only when the handle is not found is the variable searched by name.
    VariableTable* table = Table();
    if (resolved && table != nullptr)
      for (int32_t n = 1; n <= table->count; ++n)
        if (VariableEntry(table, n) == variable) return variable;
    // The old handle is forgotten before the search by name, so that a failed search leaves the
    // item unresolved and not with a handle that is no longer in the table.
    resolved = 0;
    variable = nullptr;
    const int32_t n = table != nullptr && name[0] > 0 ? FindInVariableTable(table, name) : 0;
    if (n <= 0) return nullptr;
    variable = VariableEntry(table, n);
    resolved = variable != nullptr ? 1 : 0;
    return variable;
  }
  ExplorerItem* Clone() const override {
    auto* copy = new VariableItem(kind);
    if (copy == nullptr) return nullptr;
    std::memcpy(copy->name, name, sizeof(name));
    copy->variable = variable;
    copy->resolved = resolved;
    return CopyIndexes(copy);
  }
  bool IsSameItem(const ExplorerItem& other) const override {
    if (other.kind != kind) return false;
    const auto& o = static_cast<const VariableItem&>(other);
    // When both items have found their variables, the handle is the identity and the names are not
    // compared.
    if (resolved && o.resolved) return variable == o.variable && element == o.element && element2 == o.element2;
    if (resolved != o.resolved) {
      // One of the two found its variable: compare by name.
      return NameCompare(name, o.name) == 0 && element == o.element && element2 == o.element2;
    }
    return NameCompare(name, o.name) == 0 && element == o.element;
  }
  void GetBaseName(StringPtr out, int16_t size) override {
    out[0] = 0;
    if (kind == kItemInterprocessVariable) PAppend(out, size, "<>");
    PAppend(out, size, name);
  }
  void GetTaggedValue(TaggedValue* value, MethodContext*) override {
    Handle v = Variable();
    if (v == nullptr) {
      MakeUndefinedValue(value);
      return;
    }
    ReadVariableValue(v, value);
  }
  // Reads the whole value, lets the text change either all of it or the element the indexes name,
  // and stores the whole value back. The table entry is found again by handle because storing
  // needs its number. Returns false if the variable no longer exists.
  bool AssignFromText(ConstStringPtr text, MethodContext*) override {
    Handle v = Variable();
    VariableTable* table = Table();
    if (v == nullptr || table == nullptr) return false;
    TaggedValue value;
    ReadVariableValue(v, &value);
    SetValueFromText(text, &value, element, element2);
    for (int32_t n = 1; n <= table->count; ++n)
      if (VariableEntry(table, n) == v) StoreVariableValue(table, n, &value);
    return true;
  }
  // A whole variable is keyed by its handle, with low bits 3 for interprocess and 2 for process
  // variables. An element's row takes the general form instead, as a handle has no place for the
  // indexes. Nothing is retained, so NewItemFromDragKey checks that the handle is still in its
  // table.
  uint32_t MakeDragKey() override {
    if (element != -1 || Variable() == nullptr) return ExplorerItem::MakeDragKey();
    const uint32_t token = KeyToken(variable);
    if (token == 0) return ExplorerItem::MakeDragKey();
    return token << 2 | (kind == kItemInterprocessVariable ? 3u : 2u);
  }

  Str31 name = {0};
  Handle variable = nullptr;
  uint8_t resolved = 0;

 protected:
  OSErr ReadOwnFields(ItemStream* stream) override { return ReadName(stream, name, 31); }
  OSErr WriteOwnFields(ItemStream* stream) override {
    // The name is refreshed from the variable itself before it is written. The handle is not
    // stored, so an item read back finds its variable by name at first use.
    if (Variable() != nullptr) VariableName(variable, name);
    return stream->WritePString(name);
  }
};

// Kind 4: a local of the frame.
class LocalItem : public ExplorerValueItem {
 public:
  LocalItem() : ExplorerValueItem(kItemLocal) {}
  ExplorerItem* Clone() const override {
    auto* copy = new LocalItem;
    if (copy == nullptr) return nullptr;
    std::memcpy(copy->name, name, sizeof(name));
    return CopyIndexes(copy);
  }
  bool IsSameItem(const ExplorerItem& other) const override {
    if (other.kind != kind) return false;
    const auto& o = static_cast<const LocalItem&>(other);
    // Locals are compared by name and indexes and not by frame: the same item shows a different
    // variable when it is asked with another frame.
    return PEqual(name, o.name) && element == o.element && element2 == o.element2;
  }
  void GetBaseName(StringPtr out, int16_t size) override {
    out[0] = 0;
    PAppend(out, size, "$");
    PAppend(out, size, name);
  }
  // Finds the local in the given frame at every call and keeps nothing, because the table belongs
  // to the frame and the item may outlive it. The entry number is set only when the local is
  // found.
  Handle Variable(MethodContext* frame, int32_t* entry) {
    frame = FrameOr(frame);
    if (frame == nullptr || name[0] == 0) return nullptr;
    const int32_t n = FindInVariableTable(&frame->locals, name);
    if (n <= 0) return nullptr;
    *entry = n;
    return VariableEntry(&frame->locals, n);
  }
  void GetTaggedValue(TaggedValue* value, MethodContext* frame) override {
    int32_t entry = 0;
    Handle v = Variable(frame, &entry);
    if (v == nullptr) {
      MakeUndefinedValue(value);
      return;
    }
    ReadVariableValue(v, value);
  }
  bool AssignFromText(ConstStringPtr text, MethodContext* frame) override {
    int32_t entry = 0;
    Handle v = Variable(frame, &entry);
    if (v == nullptr) return false;
    TaggedValue value;
    ReadVariableValue(v, &value);
    SetValueFromText(text, &value, element, element2);
    // FrameOr has to give the same frame that Variable searched above, since the entry number has
    // meaning only in that frame's table.
    StoreVariableValue(&FrameOr(frame)->locals, entry, &value);
    return true;
  }

  Str31 name = {0};

 protected:
  OSErr ReadOwnFields(ItemStream* stream) override { return ReadName(stream, name, 31); }
  OSErr WriteOwnFields(ItemStream* stream) override { return stream->WritePString(name); }
};

// Kind 5: parameter n of the frame ($0 its result).
class ParameterItem : public ExplorerValueItem {
 public:
  explicit ParameterItem(int16_t number) : ExplorerValueItem(kItemParameter), number(number) {}
  ExplorerItem* Clone() const override { return CopyIndexes(new ParameterItem(number)); }
  bool IsSameItem(const ExplorerItem& other) const override {
    if (other.kind != kind) return false;
    const auto& o = static_cast<const ParameterItem&>(other);
    return number == o.number && element == o.element && element2 == o.element2;
  }
  void GetBaseName(StringPtr out, int16_t size) override {
    out[0] = 0;
    PAppend(out, size, "$");
    PAppendNumber(out, size, number);
  }
  void GetTaggedValue(TaggedValue* value, MethodContext* frame) override {
    TaggedValue* slot = ContextParameter(FrameOr(frame), number);
    if (slot == nullptr) {
      MakeUndefinedValue(value);
      return;
    }
    // A bitwise copy: strings or arrays in it are still those of the slot, so the receiver must
    // not clear it.
    std::memcpy(value, slot, sizeof(TaggedValue));
  }
  bool AssignFromText(ConstStringPtr text, MethodContext* frame) override {
    TaggedValue* slot = ContextParameter(FrameOr(frame), number);
    if (slot == nullptr) return false;
    // The slot is changed in place, so nothing has to be stored back as there is for variables and
    // locals.
    SetValueFromText(text, slot, element, element2);
    return true;
  }
  // A whole parameter needs no token: its key is the number plus 32, so $1 is 33 and the highest,
  // $223, is 255. NewItemFromDragKey takes every key from 32 to 255 for a parameter. Other
  // numbers, and element rows, use the general form.
  uint32_t MakeDragKey() override {
    if (element != -1 || number < 0 || number > 255 - 32) return ExplorerItem::MakeDragKey();
    return uint32_t(number) + 32;
  }

  int16_t number;

 protected:
  OSErr ReadOwnFields(ItemStream* stream) override { return stream->ReadShort(&number); }
  OSErr WriteOwnFields(ItemStream* stream) override { return stream->WriteShort(&number); }
};

// Kind 19: a named constant (shown by its name, not editable).
class ConstantItem : public ExplorerValueItem {
 public:
  ConstantItem() : ExplorerValueItem(kItemConstant) {}
  ExplorerItem* Clone() const override {
    auto* copy = new ConstantItem;
    if (copy == nullptr) return nullptr;
    std::memcpy(copy->name, name, sizeof(name));
    return CopyIndexes(copy);
  }
  bool IsSameItem(const ExplorerItem& other) const override {
    return other.kind == kind && PEqual(name, static_cast<const ConstantItem&>(other).name);
  }
  bool IsValueEditable(MethodContext*) override { return false; }
  void GetBaseName(StringPtr out, int16_t size) override { PSet(out, size, name); }
  void GetTaggedValue(TaggedValue* value, MethodContext*) override {
    // The constant's value is read from the interprocess variables under the constant's name.
    // While no such entry exists the value is undefined and just the name shows.
    const int32_t n = name[0] > 0 ? FindInVariableTable(&InterprocessVariables, name) : 0;
    Handle v = n > 0 ? VariableEntry(&InterprocessVariables, n) : nullptr;
    if (v == nullptr) {
      MakeUndefinedValue(value);
      return;
    }
    ReadVariableValue(v, value);
  }
  int16_t GetIconId() const override { return 664; }

  Str31 name = {0};

 protected:
  OSErr ReadOwnFields(ItemStream* stream) override { return ReadName(stream, name, 31); }
  OSErr WriteOwnFields(ItemStream* stream) override { return stream->WritePString(name); }
};

// Kinds 18 and 21: a pointer figure of the debugged context (one 32-bit
// value). 21 points at the frame's default table; 18 at the frame's own
// pointer, which this system's frames do not carry, so it is undefined.
class PointerFigureItem : public ExplorerValueItem {
 public:
  explicit PointerFigureItem(int32_t kind) : ExplorerValueItem(kind) { MakeUndefinedValue(&pointer_); }
  ~PointerFigureItem() override { ClearValue(&pointer_); }
  ExplorerItem* Clone() const override {
    auto* copy = new PointerFigureItem(kind);
    // The pointer itself is not copied: it belongs to one item, and GetTaggedValue builds a new
    // one whenever it is asked.
    if (copy != nullptr) copy->value = value;
    return CopyIndexes(copy);
  }
  bool IsSameItem(const ExplorerItem& other) const override { return other.kind == kind; }
  bool IsValueEditable(MethodContext*) override { return false; }
  void GetBaseName(StringPtr out, int16_t size) override {
    out[0] = 0;
    PAppendString(out, size, 856, kind == 18 ? 5 : 6);
  }
  // The pointer is built inside the item: the caller shares it.
  void GetTaggedValue(TaggedValue* out, MethodContext* frame) override {
    // Each call replaces the pointer, so a value handed out earlier must not be used after the
    // next one. Here a null frame is not replaced by the top running one; it gives an undefined
    // value.
    ClearValue(&pointer_);
    MakeUndefinedValue(&pointer_);
    const int16_t table = frame != nullptr ? frame->tableNumber : 0;
    if (kind == 21 && table > 0) MakeFieldPointer(&pointer_, table, 0);
    *out = pointer_;
  }
  int16_t GetIconId() const override { return kind == 18 ? 866 : 877; }

  int32_t value = 0;

 protected:
  OSErr ReadOwnFields(ItemStream* stream) override { return stream->ReadLong(&value); }
  OSErr WriteOwnFields(ItemStream* stream) override { return stream->WriteLong(&value); }

 private:
  TaggedValue pointer_;
};

// --- Object items ------------------------------------------------------------

// Kinds 6, 7 and 12: a set, a semaphore or a named selection by name.
class NamedObjectItem : public ExplorerItem {
 public:
  // The maximum is the longest name the kind allows, 31 for a semaphore and 79 for the others. It
  // limits both reading from a stream and NewNamedItem, though the buffer itself is larger.
  NamedObjectItem(int32_t kind, int16_t maximum) : ExplorerItem(kind), maximum(maximum) {}
  ExplorerItem* Clone() const override {
    auto* copy = new NamedObjectItem(kind, maximum);
    if (copy != nullptr) std::memcpy(copy->name, name, sizeof(name));
    return copy;
  }
  bool IsSameItem(const ExplorerItem& other) const override {
    return other.kind == kind && PEqual(name, static_cast<const NamedObjectItem&>(other).name);
  }
  void GetLabel(StringPtr out, int16_t size, MethodContext*, uint8_t) override { PSet(out, size, name); }
  // A set's or a named selection's records and table: "n records of [T]"
  // (empty brackets when it is not found). A semaphore: "owned by" and its
  // owner's name while it exists and its owner is a live process.
  void GetValueText(StringPtr out, int16_t size, MethodContext*, uint8_t) override {
    out[0] = 0;
    if (kind == kItemSemaphore) {
      const int16_t owner = name[0] != 0 ? SemaphoreOwnerRaw(name) : 0;
      // An owner of 0 or less stands for no owner, and a process that has ended gives no context;
      // in both cases the text stays empty.
      ProcessContext* context = owner > 0 ? LiveProcessContext(owner) : nullptr;
      if (context == nullptr) return;
      PAppendString(out, size, kExplorerTexts, 7);
      PAppend(out, size, context->name);
      return;
    }
    std::vector<NamedRecordsEntry> own, shared;
    if (kind == kItemSet)
      NamedSetEntries(&own, &shared);
    else
      NamedSelectionEntries(&own, &shared);
    const NamedRecordsEntry* found = nullptr;
    // The process's own entries are searched before the shared ones and the first match is kept,
    // so an own set hides a shared one of the same name. The pointer found leads into the two
    // vectors, which therefore have to live until the text is complete.
    for (const std::vector<NamedRecordsEntry>* list : {&own, &shared})
      for (const NamedRecordsEntry& e : *list)
        if (found == nullptr && NameCompare(e.name, name) == 0) found = &e;
    PAppendNumber(out, size, found != nullptr ? found->count : 0);
    PAppendString(out, size, kExplorerTexts, 8);
    Str255 table = {0};
    if (found != nullptr) TableName(found->table, table);
    PAppend(out, size, "[");
    PAppend(out, size, table);
    PAppend(out, size, "]");
  }
  OSErr ReadFields(ItemStream* stream) override { return ReadName(stream, name, maximum); }
  OSErr WriteFields(ItemStream* stream) override { return stream->WritePString(name); }
  int16_t GetIconId() const override {
    return kind == kItemSet ? 867 : kind == kItemSemaphore ? 868 : 872;
  }

  int16_t maximum;
  Str255 name = {0};
};

// Declared ahead because TableItem opens with such a row, while the definition needs the class and
// the factory that follow.
ExplorerItem* NewLockedRecordsItem(int16_t table);

// Kind 8: a table.
class TableItem : public ExplorerItem {
 public:
  explicit TableItem(int16_t table) : ExplorerItem(kItemTable), table(table) {}
  ExplorerItem* Clone() const override { return new TableItem(table); }
  bool IsSameItem(const ExplorerItem& other) const override {
    return other.kind == kind && static_cast<const TableItem&>(other).table == table;
  }
  bool IsCategory() const override { return true; }
  bool CanEditInPlace() const override { return true; }
  void GetLabel(StringPtr out, int16_t size, MethodContext*, uint8_t flags) override {
    Str255 name = {0};
    TableName(table, name);
    out[0] = 0;
    PAppend(out, size, "[");
    PAppend(out, size, name);
    PAppend(out, size, "]");
    // With numbers shown, table 3 named People reads "[People]", the separator text, then "[3]".
    if (flags & kShowNumbers) {
      PAppendString(out, size, kExplorerTexts, 10);
      PAppend(out, size, "[");
      PAppendNumber(out, size, table);
      PAppend(out, size, "]");
    }
  }
  void GetValueText(StringPtr out, int16_t size, MethodContext*, uint8_t) override {
    out[0] = 0;
    // The table number may come from a stream or a key, so it is checked against the table count
    // before the state is asked for.
    TableState* state = table >= 1 && table <= TableCount() ? CurrentTableState(table) : nullptr;
    if (state == nullptr) return;
    PAppendNumber(out, size, state->recordCount);
    PAppendString(out, size, kExplorerTexts, 6);
  }
  void InitRow(ListRowInfo* row, MethodContext* frame) override {
    ExplorerItem::InitRow(row, frame);
    row->flags |= kRowChildren;
  }
  void CollapseRow(WatchRows* tree, int32_t row) override { ListDeleteChildren(tree->List(), row); }
  void ExpandRow(WatchRows* tree, int32_t row) override {
    Handle descriptor = TableDescriptorOf(table);
    if (descriptor == nullptr) return;
    ExplorerItem* locked = NewLockedRecordsItem(table);
    // The locked records row comes first and the fields follow it. The position moves on only
    // after a successful insertion, so a row that fails leaves no gap and the rest keep their
    // order.
    int32_t after = -1;
    if (locked != nullptr) {
      after = tree->InsertItemRow(row, -1, locked);
      locked->Release();
    }
    for (int16_t f : NumberOrder(DescriptorFieldCount(descriptor), (tree->displayFlags & kSortedOrder) != 0, table)) {
      ExplorerItem* field = NewFieldItem(table, f);
      if (field == nullptr) continue;
      const int32_t inserted = tree->InsertItemRow(row, after, field);
      if (inserted >= 0) after = inserted;
      field->Release();
    }
  }
  uint32_t MakeDragKey() override {
    // The key has 14 bits for the table, from bit 18 up, hence the limit of 0x3FFF. The field bits
    // stay 0, which is how the key of a table differs from that of a field: table 3 gives 786433.
    if (table <= 0 || table > 0x3FFF) return ExplorerItem::MakeDragKey();
    return uint32_t(table) << 18 | 1;
  }
  OSErr ReadFields(ItemStream* stream) override { return stream->ReadShort(&table); }
  OSErr WriteFields(ItemStream* stream) override { return stream->WriteShort(&table); }
  int16_t GetIconId() const override { return 864; }

  int16_t table;
};

// Kind 29: the locked records of a table.
class LockedRecordsItem : public ExplorerItem {
 public:
  LockedRecordsItem() : ExplorerItem(kItemLockedRecords) {}
  ExplorerItem* Clone() const override {
    auto* copy = new LockedRecordsItem;
    if (copy != nullptr) copy->table = table;
    return copy;
  }
  bool IsSameItem(const ExplorerItem& other) const override {
    return other.kind == kind && static_cast<const LockedRecordsItem&>(other).table == table;
  }
  void GetLabel(StringPtr out, int16_t size, MethodContext*, uint8_t) override {
    out[0] = 0;
    PAppendString(out, size, kMemoryTexts, 55);
    Str255 name = {0};
    TableName(table, name);
    PAppend(out, size, "[");
    PAppend(out, size, name);
    PAppend(out, size, "]");
  }
  OSErr ReadFields(ItemStream* stream) override { return stream->ReadShort(&table); }
  OSErr WriteFields(ItemStream* stream) override { return stream->WriteShort(&table); }

  // A placeholder until NewLockedRecordsItem or ReadFields sets the table.
  int16_t table = 1;
};

// Kind 9: a field of the current record.
class FieldItem : public ExplorerItem {
 public:
  FieldItem(int16_t table, int16_t field) : ExplorerItem(kItemField), table(table), field(field) {}
  ExplorerItem* Clone() const override { return new FieldItem(table, field); }
  bool IsSameItem(const ExplorerItem& other) const override {
    const auto& o = static_cast<const FieldItem&>(other);
    return other.kind == kind && o.table == table && o.field == field;
  }
  bool CanEditInPlace() const override { return true; }
  // The type comes from the table's descriptor at each call. A missing table or a field number
  // outside 1 to the field count gives undefined, which also makes the field uneditable.
  uint8_t FieldType() const {
    Handle d = TableDescriptorOf(table);
    return d != nullptr && field >= 1 && field <= DescriptorFieldCount(d) ? FieldTypeOf(d, field)
                                                                          : uint8_t(kTagUndefined);
  }
  bool IsValueEditable(MethodContext*) override {
    const uint8_t type = FieldType();
    return type != kTagUndefined && type != kFieldPicture && type != kFieldSubtable && type != kFieldBlob;
  }
  void GetLabel(StringPtr out, int16_t size, MethodContext*, uint8_t flags) override {
    out[0] = 0;
    Handle d = TableDescriptorOf(table);
    if (d != nullptr && field >= 1 && field <= DescriptorFieldCount(d)) {
      // The name is a pointer into the descriptor's block, so it is copied out at once and not
      // kept. Its length byte is held to 31, the room the name has.
      const uint8_t* name = reinterpret_cast<const uint8_t*>(*d + FieldOffset(field) + kFieldName);
      PCopy(out, size, name + 1, std::min<int32_t>(name[0], 31));
    }
    // The numbers are added even when the field is not found, so field 5 of table 3 can still be
    // told by its "[3]5".
    if (flags & kShowNumbers) {
      PAppendString(out, size, kExplorerTexts, 10);
      PAppend(out, size, "[");
      PAppendNumber(out, size, table);
      PAppend(out, size, "]");
      PAppendNumber(out, size, field);
    }
    if (flags & kShowTypes) {
      PAppendString(out, size, kExplorerTexts, 10);
      Str255 type = {0};
      ValueTypeName(FieldType(), d != nullptr ? FieldGet16(d, field, kFieldAlphaLength) : 0, type, 255);
      PAppend(out, size, type);
    }
  }
  // The field read through a field reference in the frame's process.
  void GetValue(TaggedValue* value, MethodContext* frame) override {
    // Evaluates a stream holding a single field token, so that the field is read as that process
    // sees it. Every failure leaves an undefined value. Unlike a value from GetTaggedValue, the
    // result belongs to the caller, who clears it, as GetValueText does.
    MakeUndefinedValue(value);
    TokenStream tokens = NewTokenStream(64);
    if (tokens == nullptr) return;
    Token token;
    InitToken(&token, kTokenField);
    SetTokenFieldRef(&token, uint16_t(field), uint16_t(table), 0, nullptr);
    if (AppendToken(tokens, &token) == 0) {
      if (EvaluateInProcess(FrameOr(frame), tokens, value) != 0) {
        ClearValue(value);
        MakeUndefinedValue(value);
      }
    }
    DisposeTokenStream(tokens);
  }
  void GetValueText(StringPtr out, int16_t size, MethodContext* frame, uint8_t flags) override {
    out[0] = 0;
    // A subtable has no text of its own, and leaving early avoids the evaluation.
    if (FieldType() == kFieldSubtable) return;
    TaggedValue value;
    GetValue(&value, frame);
    Str255 text = {0};
    TaggedValueToText(&value, -1, text, int16_t(std::min<int16_t>(255, int16_t(size - 1))), ValueFlags(flags));
    ClearValue(&value);
    PSet(out, size, text);
  }
  // The text converted into an empty value of the field's type, written
  // into the current record (marked changed); false without a field or a
  // current record.
  bool AssignFromText(ConstStringPtr text, MethodContext*) override {
    Handle d = TableDescriptorOf(table);
    Token token;
    if (d == nullptr || field < 1 || field > DescriptorFieldCount(d) || !MakeFieldRef(d, field, &token)) return false;
    Handle resolvedTable = nullptr;
    RecordBuffer* record = nullptr;
    int16_t resolvedField = 0;
    // Resolving the reference shows whether there is a current record to write to; without a
    // record buffer nothing is converted.
    if (ResolveFieldRef(&token, &resolvedTable, &record, &resolvedField) == 0 || record == nullptr) return false;
    const uint8_t type = FieldTypeOf(d, field);
    TaggedValue value;
    std::memset(&value, 0, sizeof(value));
    // Alpha and integer fields are held in memory under other kinds, a fixed string and a longint;
    // other field types use the same code for both. The kind has to be set before the text is
    // converted, since it decides how the text is read.
    value.tag = type == kFieldAlpha ? kTagFixedString : type == kFieldInteger ? kTagLongint : type;
    if (value.tag == kTagFixedString)
      SetValueStringLength(&value, uint16_t(std::min<int16_t>(FieldGet16(d, field, kFieldAlphaLength), 80)));
    SetValueFromText(text, &value, -1, -1);
    const int16_t error = SetFieldRefValue(&token, &value);
    ClearValue(&value);
    return error == 0;
  }
  // From bit 31 down: 14 bits of table, 16 of field, then the low bits 01. Table 3, field 5 gives
  // 786453; shifted right by 18 that is 3 again, and shifted by 2 and masked it is 5. No token is
  // used, so there is nothing to release.
  uint32_t MakeDragKey() override {
    if (table <= 0 || table > 0x3FFF || field <= 0) return ExplorerItem::MakeDragKey();
    return ((uint32_t(table) << 16) | uint32_t(field)) << 2 | 1;
  }
  OSErr ReadFields(ItemStream* stream) override { return ReadFieldRef(stream, &table, &field); }
  OSErr WriteFields(ItemStream* stream) override { return WriteFieldRef(stream, table, field); }
  int16_t GetIconId() const override { return 865; }

  int16_t table;
  int16_t field;
};

// Kind 10: an expression, evaluated in the frame's process.
class ExpressionItem : public ExplorerItem {
 public:
  ExpressionItem() : ExplorerItem(kItemExpression) {}
  ~ExpressionItem() override { DisposeTokenStream(tokens); }
  // Takes the tokens over.
  void TakeTokens(TokenStream stream) {
    // The item owns its tokens: the old stream is disposed of here and the new one by the
    // destructor, so the caller must not dispose of it. The text is made once from the tokens, cut
    // to 255 bytes, and serves both as the label and for comparing items.
    DisposeTokenStream(tokens);
    tokens = stream;
    text[0] = 0;
    if (tokens == nullptr) return;
    Handle source = nullptr;
    int32_t size = 0;
    TokensToText(nullptr, tokens, &source, &size);
    if (source == nullptr) return;
    PCopy(text, 256, reinterpret_cast<const uint8_t*>(*source), size);
    FreeHandle(source);
  }
  ExplorerItem* Clone() const override {
    auto* copy = new ExpressionItem;
    if (copy == nullptr) return nullptr;
    copy->table = table;
    // Each item disposes of its own stream, so a clone needs a duplicate. If that fails the
    // half-made copy is deleted and no clone is returned.
    if (tokens != nullptr && !MemDupHandleToHandle(tokens, &copy->tokens)) {
      delete copy;
      return nullptr;
    }
    std::memcpy(copy->text, text, sizeof(text));
    return copy;
  }
  bool IsSameItem(const ExplorerItem& other) const override {
    return other.kind == kind && PEqual(text, static_cast<const ExpressionItem&>(other).text);
  }
  bool CanEditInPlace() const override { return true; }
  void GetLabel(StringPtr out, int16_t size, MethodContext*, uint8_t) override { PSet(out, size, text); }
  // Runs the expression anew at every call, so one with side effects has them each time its value
  // or text is asked for. Without tokens the value is undefined and no error is reported.
  int16_t Evaluate(TaggedValue* value, MethodContext* frame) {
    MakeUndefinedValue(value);
    if (tokens == nullptr) return 0;
    DebugProcessState* state = CurrentDebugState();
    // The flag is noted before the evaluation because the expression may change it, and only a
    // change from on to off matters afterwards.
    const uint8_t active = state != nullptr ? state->debuggerActive : 0;
    const int16_t error = EvaluateInProcess(FrameOr(frame), tokens, value);
    // The evaluation switched the debugger of the process off: the window
    // waiting to be shown goes.
    if (state != nullptr && active != 0 && state->debuggerActive == 0) FlushPendingWindow();
    return error;
  }
  void GetValue(TaggedValue* value, MethodContext* frame) override {
    if (Evaluate(value, frame) != 0) {
      ClearValue(value);
      MakeUndefinedValue(value);
    }
  }
  void GetValueText(StringPtr out, int16_t size, MethodContext* frame, uint8_t flags) override {
    out[0] = 0;
    TaggedValue value;
    const int16_t error = Evaluate(&value, frame);
    // A failed evaluation shows the error text and its number in place of a value. The value is
    // cleared after both branches, since an evaluation that failed may have left something in it.
    if (error != 0) {
      PAppendString(out, size, kExplorerTexts, 2);
      PAppendNumber(out, size, error);
    } else {
      Str255 result = {0};
      TaggedValueToText(&value, -1, result, int16_t(std::min<int16_t>(255, int16_t(size - 1))), ValueFlags(flags));
      PSet(out, size, result);
    }
    ClearValue(&value);
  }
  OSErr ReadFields(ItemStream* stream) override {
    // Only the table of the reference is kept; the field is read to get past it. The tokens are
    // taken over only once everything has been read without error.
    int16_t field = 0;
    OSErr error = ReadFieldRef(stream, &table, &field);
    Handle read = nullptr;
    if (error == 0) error = ReadTokensFromStream(stream, &read);
    if (error != 0) return error;
    TakeTokens(read);
    return 0;
  }
  OSErr WriteFields(ItemStream* stream) override {
    // The expression's table is written as a reference with field 0, the form ReadFields expects
    // in front of the tokens.
    OSErr error = WriteFieldRef(stream, table, 0);
    if (error == 0) error = WriteTokensToStream(stream, tokens);
    return error;
  }
  int16_t GetIconId() const override { return 875; }

  int16_t table = 0;
  TokenStream tokens = nullptr;
  Str255 text = {0};
};

// Kind 11: a process of the table.
class ProcessItem : public ExplorerItem {
 public:
  explicit ProcessItem(int16_t process) : ExplorerItem(kItemProcess), process(process) {}
  ExplorerItem* Clone() const override { return new ProcessItem(process); }
  bool IsSameItem(const ExplorerItem& other) const override {
    return other.kind == kind && static_cast<const ProcessItem&>(other).process == process;
  }
  void GetLabel(StringPtr out, int16_t size, MethodContext*, uint8_t) override {
    out[0] = 0;
    PAppend(out, size, "(");
    PAppendNumber(out, size, process);
    PAppend(out, size, ") ");
    ProcessContext* context = LiveProcessContext(process);
    if (context == nullptr)
      PAppendString(out, size, kProcessNameTexts, 3);
    else
      PAppend(out, size, context->name);
  }
  void GetValueText(StringPtr out, int16_t size, MethodContext*, uint8_t) override {
    out[0] = 0;
    // A negative state means there is nothing to show for the process, and the text stays empty.
    const int16_t state = GetProcessState(process);
    if (state < 0) return;
    int32_t counter = -1;
    // The time is divided by 60 to show whole seconds, rounded down: 150 gives "2s ". The state
    // counts from 0 and the texts from 1, hence the added 1 below.
    PAppendNumber(out, size, GetProcessTime(process, &counter) / 60);
    PAppend(out, size, "s ");
    PAppendString(out, size, kProcessStateTexts, int16_t(state + 1));
  }
  OSErr ReadFields(ItemStream* stream) override { return stream->ReadShort(&process); }
  OSErr WriteFields(ItemStream* stream) override { return stream->WriteShort(&process); }
  int16_t GetIconId() const override { return 874; }

  int16_t process;
};

// Kind 20: a group of named constants ('QZK#' id and name).
class ConstantGroupItem : public ExplorerItem {
 public:
  ConstantGroupItem() : ExplorerItem(kItemConstantGroup) {}
  ExplorerItem* Clone() const override {
    auto* copy = new ConstantGroupItem;
    if (copy != nullptr) {
      copy->id = id;
      std::memcpy(copy->name, name, sizeof(name));
    }
    return copy;
  }
  bool IsSameItem(const ExplorerItem& other) const override {
    return other.kind == kind && static_cast<const ConstantGroupItem&>(other).id == id;
  }
  void GetLabel(StringPtr out, int16_t size, MethodContext*, uint8_t) override { PSet(out, size, name); }
  void InitRow(ListRowInfo* row, MethodContext* frame) override {
    ExplorerItem::InitRow(row, frame);
    row->flags |= kRowChildren | kRowNoEdit;
  }
  void CollapseRow(WatchRows* tree, int32_t row) override { ListDeleteChildren(tree->List(), row); }
  // The rows come from a resource and not from a changing value, so an open group is not rebuilt
  // at a refresh as value items are.
  bool UpdateRow(WatchRows*, int32_t, uint8_t, ListRowInfo*) override { return false; }
  // One constant row per text of the group's list, named by the text's
  // part before its first colon.
  void ExpandRow(WatchRows* tree, int32_t row) override {
    Handle list = FetchResource(kConstantListType, id);
    if (list == nullptr) return;
    std::vector<ConstantLabel> names;
    // The names are copied out of the resource before the first row is inserted, so no pointer
    // into its block is held during the insertions.
    ConstantNamesOfList(reinterpret_cast<const uint8_t*>(*list), HandleByteSize(list), &names);
    int32_t after = -1;
    for (const ConstantLabel& each : names) {
      auto* item = static_cast<ConstantItem*>(NewItemOfKind(kItemConstant, 0));
      if (item == nullptr) continue;
      // Copies the whole fixed-size label, length byte included, so a label and the item's name
      // have to be of the same size.
      std::memcpy(item->name, each.data(), each.size());
      const int32_t made = tree->InsertItemRow(row, after, item);
      if (made >= 0) after = made;
      item->Release();
    }
  }
  OSErr ReadFields(ItemStream* stream) override {
    OSErr error = stream->ReadShort(&id);
    return error == 0 ? ReadName(stream, name, 31) : error;
  }
  OSErr WriteFields(ItemStream* stream) override {
    OSErr error = stream->WriteShort(&id);
    return error == 0 ? stream->WritePString(name) : error;
  }
  int16_t GetIconId() const override { return 664; }

  int16_t id = 0;
  Str31 name = {0};
};

}  // namespace

// A pointer's target: a variable (by name, in its scope) with its element,
// a field or a table; none for anything else.
ExplorerItem* NewItemFromPointerTarget(const uint8_t* target) {
  // A first byte of 1 means a variable: its scope is in byte 1 (0 local, 2 interprocess, others
  // process), its name starts at 2 and its element index is at 34, right after a 32-byte name.
  // Otherwise the field number is at 2 and the table number at 4. The numbers are copied with
  // memcpy because the bytes need not be aligned.
  if (target[0] == 1) {
    const uint8_t* name = target + 2;
    // A name that is empty or longer than 31 can't be that of a variable here and gives no item.
    if (name[0] == 0 || name[0] > 31) return nullptr;
    int32_t element = -1;
    std::memcpy(&element, target + 34, 4);
    ExplorerItem* item = target[1] == 0   ? NewLocalItem(name)
                         : target[1] == 2 ? NewVariableItem(kItemInterprocessVariable, name)
                                          : NewVariableItem(kItemProcessVariable, name);
    if (item != nullptr) item->SetElementIndex(element);
    return item;
  }
  uint16_t field = 0, table = 0;
  std::memcpy(&field, target + 2, 2);
  std::memcpy(&table, target + 4, 2);
  if (table == 0) return nullptr;
  return field == 0 ? NewTableItem(int16_t(table)) : NewFieldItem(int16_t(table), int16_t(field));
}

// --- The factory ---------------------------------------------------------------

ExplorerItem* NewItemOfKind(int32_t kind, int32_t category) {
  // The numbers passed to the constructors are placeholders for ReadFields or the caller to
  // overwrite. Callers cast the result to the class made for the kind, so a case must not be
  // changed to another class without changing them.
  switch (kind) {
    case kItemCategory: return NewCategory(category);
    case kItemInterprocessVariable:
    case kItemProcessVariable: return new VariableItem(kind);
    case kItemLocal: return new LocalItem;
    case kItemParameter: return new ParameterItem(0);
    case kItemSet: return new NamedObjectItem(kItemSet, 79);
    case kItemSemaphore: return new NamedObjectItem(kItemSemaphore, 31);
    case kItemTable: return new TableItem(1);
    case kItemField: return new FieldItem(1, 1);
    case kItemExpression: return new ExpressionItem;
    case kItemProcess: return new ProcessItem(1);
    case kItemNamedSelection: return new NamedObjectItem(kItemNamedSelection, 79);
    case 18:
    case 21: return new PointerFigureItem(kind);
    case kItemConstant: return new ConstantItem;
    case kItemConstantGroup: return new ConstantGroupItem;
    case kItemLockedRecords: return new LockedRecordsItem;
    default: break;
  }
  // Among the memory figures 30, 31, 33 and 35 get 1 as second argument, and 32, 34 and 36 to 41
  // get 0. Kinds that match nothing here are left to NewStatisticsItem.
  if (kind >= 30 && kind <= 41) return NewMemoryItem(kind, (kind == 32 || kind == 34 || kind >= 36) ? 0 : 1);
  return NewStatisticsItem(kind, 0);
}

// The kind goes first because ReadItem needs it to create the object that reads the rest. A
// category is followed by its code for the same reason, before its own fields.
OSErr WriteItem(ItemStream* stream, ExplorerItem* item) {
  int32_t kind = item->kind;
  OSErr error = stream->WriteLong(&kind);
  if (error == 0 && kind == kItemCategory) {
    int32_t code = static_cast<ExplorerCategory*>(item)->code;
    error = stream->WriteLong(&code);
  }
  if (error == 0) error = item->WriteFields(stream);
  return error;
}

// Returns null for a read error as well as for a kind the factory does not make. The stream is not
// set back in either case, so the items after a failed one can't be relied on to start at the
// right place.
ExplorerItem* ReadItem(ItemStream* stream) {
  int32_t kind = 0;
  int32_t category = 0;
  if (stream->ReadLong(&kind) != 0) return nullptr;
  if (kind == kItemCategory && stream->ReadLong(&category) != 0) return nullptr;
  ExplorerItem* item = NewItemOfKind(kind, category);
  if (item == nullptr) return nullptr;
  if (item->ReadFields(stream) != 0) {
    delete item;
    return nullptr;
  }
  return item;
}

ExplorerItem* NewItemFromToken(MethodContext* frame, const Token& token) {
  switch (token.kind) {
    case kTokenField: {
      int16_t table = int16_t(TokenTable(token));
      // A field token with table 0 refers to the frame's default table. A field number of 0 stands
      // for the table itself. Token kinds that are not a single object give null, and
      // NewExpressionFromTokens then makes an expression.
      if (table == 0 && frame != nullptr) table = frame->tableNumber;
      const int16_t field = int16_t(TokenField(token));
      return field > 0 ? NewFieldItem(table, field) : NewTableItem(table);
    }
    case kTokenVariable: return NewVariableItem(kItemProcessVariable, TokenName(token));
    case kTokenInterprocess: return NewVariableItem(kItemInterprocessVariable, TokenName(token));
    case kTokenParameter: {
      const int16_t number = TokenNumber(token);
      return number >= 0 ? NewParameterItem(number) : nullptr;
    }
    case kTokenLocal: return NewLocalItem(TokenName(token));
    case kTokenNamedConstant: {
      auto* item = new ConstantItem;
      if (item != nullptr) PSet(item->name, 32, TokenName(token));
      return item;
    }
    default: return nullptr;
  }
}

// Takes the tokens over on every path: they are either disposed of or handed to the expression, so
// the caller must not use them again. A stream that is just one object, with or without constant
// indexes, becomes that object's item, which can be opened and edited like any other.
ExplorerItem* NewExpressionFromTokens(MethodContext* frame, Handle tokens) {
  if (tokens == nullptr) return nullptr;
  int32_t at = 0;
  Token first;
  ReadToken(tokens, &first, &at);
  ExplorerItem* item = first.kind == kTokenEnd ? nullptr : NewItemFromToken(frame, first);
  if (item != nullptr) {
    Token next;
    ReadToken(tokens, &next, &at);
    // The item counts only if the stream ends right after it. "a{3}{2}" passes the loop twice and
    // meets the end, so it becomes a variable with both indexes. In "a{3}+1" the token after the
    // brace is neither the end nor another brace, so the item is dropped and the whole text
    // becomes an expression.
    bool whole = next.kind == kTokenEnd;
    // One or two element indexes in braces, each a number constant.
    for (int32_t index = 0; !whole && index < 2 && next.kind == kTokenOpenBrace; ++index) {
      Token number, close;
      ReadToken(tokens, &number, &at);
      ReadToken(tokens, &close, &at);
      if (number.kind != kTokenConstant || close.kind != kTokenCloseBrace) break;
      TaggedValue constant;
      TokenConstant(number, &constant);
      const bool real = constant.tag == kTagReal;
      // Only a real constant is accepted as an index, and its fraction is cut off, so 2.7 gives 2.
      // An index that is a variable, as in "a{i}", already left the loop above and makes an
      // expression.
      const int32_t n = real ? int32_t(ValueReal(&constant)) : 0;
      ClearValue(&constant);
      if (!real) break;
      if (index == 0) item->SetElementIndex(n);
      else item->SetElementIndex2(n);
      ReadToken(tokens, &next, &at);
      whole = next.kind == kTokenEnd;
    }
    if (whole) {
      DisposeTokenStream(tokens);
      return item;
    }
    // Nobody else holds the item yet, so it is deleted directly.
    delete item;
  }
  auto* expression = new ExpressionItem;
  if (expression == nullptr) {
    DisposeTokenStream(tokens);
    return nullptr;
  }
  expression->table = frame != nullptr ? frame->tableNumber : 0;
  expression->TakeTokens(tokens);
  return expression;
}

ExplorerItem* NewExpressionFromText(MethodContext* frame, const uint8_t* text, int32_t length) {
  TokenStream tokens = ParseTextToTokens(nullptr, text, length);
  if (tokens == nullptr) return nullptr;
  // The tokens made here pass to NewExpressionFromTokens, so they are not disposed of afterwards.
  // A text that can't be parsed gives no item.
  return NewExpressionFromTokens(frame, tokens);
}

// The reverse of the MakeDragKey methods. The holder is emptied first, so a key that is too small,
// or whose object is gone, leaves it empty. The key stays valid and has to be released separately.
void NewItemFromDragKey(uint32_t key, ExplorerItemRef* holder) {
  holder->Reset();
  if (key < 32) return;
  if (key <= 255) {
    ExplorerItem* item = NewParameterItem(int16_t(key - 32));
    holder->Set(item);
    return;
  }
  switch (key & 3) {
    case 1: {
      const int16_t table = int16_t(key >> 18);
      const int16_t field = int16_t((key >> 2) & 0xFFFF);
      holder->Set(field == 0 ? NewTableItem(table) : NewFieldItem(table, field));
      return;
    }
    case 2:
    case 3: {
      Handle variable = static_cast<Handle>(KeyTable().Lookup(key >> 2));
      if (variable == nullptr) return;
      auto* item = new VariableItem((key & 3) == 3 ? kItemInterprocessVariable : kItemProcessVariable);
      if (item == nullptr) return;
      item->variable = variable;
      item->resolved = 1;
      // Only a variable still in its table is read.
      if (item->Variable() != variable) {
        delete item;
        return;
      }
      VariableName(variable, item->name);
      holder->Set(item);
      return;
    }
    // The holder gets the very clone the key keeps, with a reference of its own, so it stays alive
    // after ReleaseDragKey.
    default: holder->Set(static_cast<ExplorerItem*>(KeyTable().Lookup(key >> 2))); return;
  }
}

void ReleaseDragKey(uint32_t key) {
  // Keys up to 255 are parameters and hold no token; the same goes for table and field keys, with
  // low bits 01.
  if (key <= 255) return;
  switch (key & 3) {
    case 0: {
      // The clone is looked up before its token is released, since the token is the only way to
      // it. It is let go last, so that the table does not keep a pointer to a deleted item.
      auto* item = static_cast<ExplorerItem*>(KeyTable().Lookup(key >> 2));
      KeyTable().Release(key >> 2);
      if (item != nullptr) item->Release();
      return;
    }
    case 2:
    // The handle belongs to its variable table, so only the token is given up.
    case 3: KeyTable().Release(key >> 2); return;
    default: return;
  }
}

ExplorerItem* NewParameterItem(int16_t number) { return new ParameterItem(number); }
ExplorerItem* NewLocalItem(ConstStringPtr name) {
  auto* item = new LocalItem;
  // A name over 31 characters leaves the item without a name, and it then reads as undefined.
  // NewVariableItem cuts such a name to its first 31 characters instead.
  if (item != nullptr && name[0] <= 31) PSet(item->name, 32, name);
  return item;
}
ExplorerItem* NewVariableItem(int32_t kind, ConstStringPtr name) {
  auto* item = new VariableItem(kind);
  if (item != nullptr) PSet(item->name, 32, name);
  return item;
}
ExplorerItem* NewTableItem(int16_t table) { return new TableItem(table); }
ExplorerItem* NewFieldItem(int16_t table, int16_t field) { return new FieldItem(table, field); }
ExplorerItem* NewProcessItem(int16_t process) { return new ProcessItem(process); }
namespace {

ExplorerItem* NewLockedRecordsItem(int16_t table) {
  auto* item = static_cast<LockedRecordsItem*>(NewItemOfKind(kItemLockedRecords, 0));
  if (item != nullptr) item->table = table;
  return item;
}

}  // namespace

// Gives the numbers 1 to count, in the order the rows should take. With sorting on, a table above
// 0 asks for the order of its fields and 0 for that of the tables.
std::vector<int16_t> NumberOrder(int16_t count, bool sorted, int16_t table) {
  std::vector<int16_t> numbers;
  if (sorted) {
    HandleArray* order = table > 0 ? FieldOrderList(table) : TableOrderList();
    if (order != nullptr) {
      for (int32_t i = 0; i < order->GetCount(); ++i) {
        int16_t n = 0;
        order->GetAt(i, &n);
        numbers.push_back(n);
      }
      delete order;
      // The sorted list is accepted only if it has exactly one entry for each number; otherwise
      // rows would be missing. It belongs to this function and is deleted in both cases.
      if (int32_t(numbers.size()) == count) return numbers;
      numbers.clear();  // short of memory: number order
    }
  }
  for (int16_t n = 1; n <= count; ++n) numbers.push_back(n);
  return numbers;
}

ExplorerItem* NewConstantGroupItem(int16_t id, ConstStringPtr name) {
  auto* item = static_cast<ConstantGroupItem*>(NewItemOfKind(kItemConstantGroup, 0));
  if (item == nullptr) return nullptr;
  item->id = id;
  PSet(item->name, int16_t(sizeof(item->name)), name);
  return item;
}

// The list is a 16-bit count followed by texts, each with a length byte in front. "Red:1" has
// length 5; the colon is at 3, so the name is "Red", and the next text starts 6 bytes on. A text
// without a colon is taken whole, and names are cut to 31 characters.
void ConstantNamesOfList(const uint8_t* bytes, int32_t size, std::vector<ConstantLabel>* names) {
  if (bytes == nullptr || size < 2) return;
  int16_t count = 0;
  std::memcpy(&count, bytes, 2);  // machine order, as the lists are kept
  int32_t at = 2;
  // Both the count and the size end the loop, so a count larger than the data does not read past
  // the end.
  for (int16_t i = 0; i < count && at < size; ++i) {
    const int32_t length = bytes[at];
    if (at + 1 + length > size) return;  // cut short: what was whole stays
    const uint8_t* text = bytes + at + 1;
    const uint8_t* colon = std::find(text, text + length, ':');
    const int32_t n = std::min<int32_t>(int32_t(colon - text), 31);
    ConstantLabel name{};
    name[0] = uint8_t(n);
    std::memcpy(name.data() + 1, text, size_t(n));
    names->push_back(name);
    at += 1 + length;
  }
}

ExplorerItem* NewNamedItem(int32_t kind, ConstStringPtr name) {
  // Only these three kinds are made as NamedObjectItem, so the cast below holds for them alone.
  if (kind != kItemSet && kind != kItemSemaphore && kind != kItemNamedSelection) return nullptr;
  auto* item = static_cast<NamedObjectItem*>(NewItemOfKind(kind, 0));
  if (item != nullptr) PSet(item->name, int16_t(item->maximum + 1), name);
  return item;
}
