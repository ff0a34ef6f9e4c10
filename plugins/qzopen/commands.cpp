/*
 * Carries out the plug-in's commands, chosen by selector number. RunCommand serves those that need
 * no session itself; for the others it finds the slot by session number, refuses a busy one,
 * checks table and field numbers, marks the slot busy and calls SessionCommand, whose routines
 * send requests and write the answers into the Params outputs. Table counts, names and definitions
 * are kept on the ServerConnection, so sessions over one connection share them. Other processes
 * can run while a request waits, so slots are found again by number afterwards. A failing command
 * may show an alert and then has its outputs reset.
 */
#include "plugins/qzopen/commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/qzopen/qzopen_dialogs.h"
#include "plugins/qzopen/qzopen_errors.h"
#include "plugins/qzopen/qzopen_host.h"
#include "plugins/qzopen/request_builders.h"
#include "plugins/qzopen/session_table.h"
#include "plugins/qzopen/transfer_lists.h"
#include "plugins/qzopen/value_storage.h"
#include "plugins/qzopen/wire_values.h"

namespace qzopen {
namespace {

constexpr int16_t kErrUserName = 10146;
constexpr int16_t kErrTooManyNames = 10159;
constexpr int16_t kErrUserSelector = 10160;
// A name slot is a length byte and up to 31 characters.
constexpr int32_t kNameSlot = 32;
// Request codes of the builders that take one.
constexpr int16_t kCodeQuery = 35, kCodeQueryInSelection = 97;
constexpr int16_t kCodeSum = 103, kCodeAverage = 104, kCodeMin = 105, kCodeMax = 106;

// Slots count from 1, so the caller must pass a positive result of SessionTableFind; no range is
// checked here. The pointer leads into the session table itself and must not be kept across
// anything that can open or close a session.
SessionSlot* SlotOf(int32_t slot) { return &Globals()->sessions[size_t(slot - 1)]; }

// The connection a session was opened over (its structure cache).
ServerConnection* ConnectionOf(const SessionSlot& slot) { return ConnectionFind(slot.connectionReference); }

// The other server's table count, asked once per connection.
int16_t RemoteTableCount(const SessionSlot& slot, int16_t* count) {
  ServerConnection* c = ConnectionOf(slot);
  // A kept count of 0 means "not asked yet", so a server that reports no tables is asked again on
  // the next call.
  if (c != nullptr && c->tableCount > 0) {
    *count = c->tableCount;
    return 0;
  }
  const int16_t e = RequestTableCount(slot.session, count);
  if (e == 0 && c != nullptr) c->tableCount = *count;
  return e;
}

// The block belongs to the connection when there is one and to the caller when there is none. The
// two cases look alike from outside, so each caller finishes with DoneWithNames, never with
// FreeHandle.
int16_t RemoteTableNames(const SessionSlot& slot, Handle* names) {
  ServerConnection* c = ConnectionOf(slot);
  if (c != nullptr && c->tableNames != nullptr) {
    *names = c->tableNames;
    return 0;
  }
  Handle fresh = nullptr;
  const int16_t e = RequestTableNames(slot.session, &fresh);
  if (e != 0) {
    FreeHandle(fresh);
    return e;
  }
  // Success without a block is turned into an error, so callers may read through the handle
  // whenever the result is 0.
  if (fresh == nullptr) return kErrMemory;
  if (c != nullptr) c->tableNames = fresh;
  *names = fresh;
  return 0;
}
// Frees a names block that was not kept.
void DoneWithNames(const SessionSlot& slot, Handle names) {
  // Comparing the handle with the kept one tells who owns it; freeing the kept block would leave
  // the connection pointing at released memory.
  ServerConnection* c = ConnectionOf(slot);
  if (c == nullptr || c->tableNames != names) FreeHandle(names);
}

// The kept definition of the table (owned by the connection; a session
// without one gets a block it must free: `*own`).
int16_t RemoteTableDefinition(const SessionSlot& slot, int16_t table, Handle* definition, bool* own) {
  *definition = nullptr;
  *own = false;
  int16_t count = 0;
  // The count comes first because it bounds the table number, and the table number then indexes
  // the definitions list.
  if (const int16_t e = RemoteTableCount(slot, &count)) return e;
  if (table < 1 || table > count) return kErrBadTable;
  ServerConnection* c = ConnectionOf(slot);
  if (c != nullptr) {
    // The list has one entry per table, null until that table's definition has been fetched; table
    // 3 is entry 2. A list of another length is started anew.
    if (c->definitions.size() != size_t(count)) c->definitions.assign(size_t(count), nullptr);
    if (c->definitions[size_t(table - 1)] != nullptr) {
      *definition = c->definitions[size_t(table - 1)];
      return 0;
    }
  }
  Handle fresh = nullptr;
  const int16_t e = RequestTableDefinition(slot.session, table, &fresh);
  // As with the names, an empty answer becomes a memory error, so that a result of 0 guarantees a
  // definition to read.
  if (e != 0 || fresh == nullptr) {
    FreeHandle(fresh);
    return e != 0 ? e : kErrMemory;
  }
  if (c != nullptr) c->definitions[size_t(table - 1)] = fresh;
  else *own = true;
  *definition = fresh;
  return 0;
}

// What a check learned about a field. The type stays -1 when the check was skipped, which no field
// type code equals.
struct FieldFacts {
  int16_t type = -1;
  bool indexed = false;
};

// With the check flag off this passes any number, unless `force` is set. When the connection has
// no count yet, the check itself sends a request.
int16_t CheckRemoteTable(const SessionSlot& slot, int16_t table, bool force = false) {
  if (!force && Globals()->checkFlag == 0) return 0;
  int16_t count = 0;
  if (const int16_t e = RemoteTableCount(slot, &count)) return e;
  return table < 1 || table > count ? kErrBadTable : 0;
}

int16_t CheckRemoteField(const SessionSlot& slot, int16_t table, int16_t field, bool force, FieldFacts* facts) {
  *facts = FieldFacts{};
  // A skipped check succeeds but leaves the facts at their defaults, so a caller that goes on to
  // use the type has to pass `force`.
  if (!force && Globals()->checkFlag == 0) return 0;
  Handle d = nullptr;
  bool own = false;
  if (const int16_t e = RemoteTableDefinition(slot, table, &d, &own)) return e;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*d);
  const int32_t size = HandleByteSize(d);
  const int16_t fields = int16_t(LoadLE16(bytes));
  int16_t error = 0;
  // The field's whole entry must lie within the block as well, since the count in the definition's
  // first word is not enough to prove that the bytes are there.
  if (field < 1 || field > fields || kDefinitionHeadSize + int32_t(field) * kDefinitionFieldSize > size) {
    error = kErrBadField;
  } else {
    const uint8_t* entry = bytes + kDefinitionHeadSize + int32_t(field - 1) * kDefinitionFieldSize;
    // In a field entry, byte 32 is the type and the word at 48 holds flags, of which bit 15 marks
    // an index.
    facts->type = entry[32];
    facts->indexed = (LoadLE16(entry + 48) & 0x8000) != 0;
  }
  // Released after the facts have been copied out, and only when no connection keeps the block.
  if (own) FreeHandle(d);
  return error;
}

// The types a query or sort accepts: alpha, real, text, date, boolean, integer, longint and time.
bool QueryType(int16_t t) { return t == 0 || t == 1 || t == 2 || t == 4 || t == 6 || t == 8 || t == 9 || t == 11; }
bool NumberType(int16_t t) { return t == 1 || t == 8 || t == 9 || t == 11; }

// The checks a command's table and field numbers pass before anything is
// sent (only while the check flag is set).
int16_t CheckParameters(int16_t selector, const Params& p, const SessionSlot& slot) {
  // Returning here also guards the type tests further down: beyond this point CheckRemoteField
  // really looks the field up, so the facts hold the field's own type.
  if (Globals()->checkFlag == 0) return 0;
  FieldFacts facts;
  switch (selector) {
    case 13: case 14: case 15: case 16: case 18: case 25: case 26: case 31: case 35: case 38:
    case 39: case 46: case 47: case 69: case 70: case 71: case 74: case 91: case 92: case 94: case 95:
      return CheckRemoteTable(slot, p.Short(2));
    // Table 0 stands for all tables in this command and passes unchecked.
    case 17: return p.Short(2) == 0 ? 0 : CheckRemoteTable(slot, p.Short(2));
    case 34: return CheckRemoteTable(slot, p.Short(3));
    case 32:
      // Both parameters are table numbers here, so each gets its own check.
      if (const int16_t e = CheckRemoteTable(slot, p.Short(2))) return e;
      return CheckRemoteTable(slot, p.Short(3));
    case 33:
      if (const int16_t e = CheckRemoteTable(slot, p.Short(2))) return e;
      return CheckRemoteField(slot, p.Short(2), p.Short(3), false, &facts);
    case 42: case 62: case 50: case 51: case 52: case 53: {
      if (const int16_t e = CheckRemoteTable(slot, p.Short(2))) return e;
      if (const int16_t e = CheckRemoteField(slot, p.Short(2), p.Short(3), false, &facts)) return e;
      // IndexValues, which serves command 42, unpacks its reply as a run of strings, so the field
      // must be alpha as well as indexed.
      if (selector == 42) return facts.type == 0 && facts.indexed ? 0 : kErrNotIndexedAlpha;
      if (selector == 62) {
        const bool simple = facts.type == 0 || facts.type == 1 || facts.type == 4 || facts.type == 6 ||
                            facts.type == 8 || facts.type == 9 || facts.type == 11;
        return simple && facts.indexed ? 0 : int16_t(-9970);
      }
      // Commands 50 to 53 calculate over the field, so it must be a real, integer, longint or
      // time.
      return NumberType(facts.type) ? 0 : kErrBadFieldType;
    }
    default: return 0;
  }
}

// The wait-and-yield bracket around one request of a long command: with the
// session's option set, the request runs asynchronously and the process
// yields to the host's other processes until the reply is in.
template <typename Builder>
int16_t Waiting(SessionSlot* slot, Builder builder) {
  // Without the option the request runs straight through, and the builder's result is final.
  if (slot->option == 0) return builder();
  // The session pointer and number are copied now, because the slot pointer may no longer be good
  // once other processes have run.
  RemoteSession* s = slot->session;
  const int32_t number = slot->number;
  slot->busy = 1;
  (void)SessionSetAsync(s);
  // Here a 0 from the builder does not settle the matter; the outcome comes from polling. A
  // builder that fails is not polled at all, but asynchronous mode is still ended below.
  int16_t e = builder();
  if (e == 0) {
    // Other processes may open sessions meanwhile: the slot is found again
    // by its number after.
    int16_t poll;
    while ((poll = SessionPoll(s)) == 1) IdleSchedule(0);
    // "No data" and other positive poll results end as 0; negative ones are passed on as the
    // error.
    e = poll == kErrNoData ? 0 : poll;
    if (e > 0) e = 0;
  }
  (void)SessionClearAsync(s);
  // The slot is marked busy again because the command around this request is still running;
  // RunCommand clears the mark at its end. A session that has gone meanwhile is left alone.
  if (const int32_t again = SessionTableFind(number, nullptr); again > 0) SlotOf(again)->busy = 1;
  return e;
}

// A value into an output array element by element, the array first sized.
int16_t StoreText(TaggedValue* array, int32_t i, ConstStringPtr text) {
  TaggedValue v;
  SetAlphaValue(&v, text);
  return StoreArrayElement(array, i, FormatTexts{}, &v);
}
// Also used on string arrays: the value is tagged as a longint, and StoreArrayElement is given the
// target array to fit it to.
int16_t StoreLong(TaggedValue* array, int32_t i, int32_t n) {
  TaggedValue v;
  SetLongValue(&v, n);
  return StoreArrayElement(array, i, FormatTexts{}, &v);
}

// Null fails the test, so an omitted parameter is refused along with an array of the wrong kind.
bool NumbersOrStrings(const TaggedValue* a) { return a != nullptr && (IsNumberArray(a) || IsStringArray(a)); }

// Table names (12).
int16_t TableNames(const SessionSlot& slot, TaggedValue* out) {
  // The output is tested before anything is asked, so a wrong argument costs no request.
  if (out == nullptr || !IsStringArray(out)) return kErrNotAnArray;
  Handle names = nullptr;
  if (const int16_t e = RemoteTableNames(slot, &names)) return e;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*names);
  const int32_t size = HandleByteSize(names);
  // The block is a 16-bit count followed by 32-byte name slots.
  int16_t count = size >= 2 ? int16_t(LoadLE16(bytes)) : 0;
  // A count the block cannot hold is taken as 0, which empties the caller's array and still
  // succeeds. Three names need 2 + 3 * 32 = 98 bytes.
  if (count < 0 || 2 + int32_t(count) * kNameSlot > size) count = 0;
  int16_t e = ResizeArray(out, count);
  for (int16_t i = 1; e == 0 && i <= count; ++i) {
    Str255 name;
    const uint8_t* slotName = bytes + 2 + int32_t(i - 1) * kNameSlot;
    // The length byte comes from the server, so it is held to the 31 characters a slot has; a
    // larger one would copy from the next slot.
    PTextCopyMax(slotName, name, slotName[0] < kNameSlot ? slotName[0] : kNameSlot - 1);
    e = StoreText(out, i, name);
  }
  DoneWithNames(slot, names);
  return e;
}

int16_t TableName(const SessionSlot& slot, int32_t table, const Params& p) {
  Handle names = nullptr;
  if (const int16_t e = RemoteTableNames(slot, &names)) return e;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*names);
  const int32_t size = HandleByteSize(names);
  const int16_t count = size >= 2 ? int16_t(LoadLE16(bytes)) : 0;
  int16_t e = 0;
  // The table's own slot must lie within the block: table 2 takes bytes 34 to 65, so the size must
  // be at least 66.
  if (table < 1 || table > count || 2 + table * kNameSlot > size) {
    e = kErrBadTable;
  } else {
    Str255 name;
    const uint8_t* slotName = bytes + 2 + (table - 1) * kNameSlot;
    PTextCopyMax(slotName, name, slotName[0] < kNameSlot ? slotName[0] : kNameSlot - 1);
    p.SetString(3, name);
  }
  DoneWithNames(slot, names);
  return e;
}

// Property markers and type names: a string array gets the plug-in's texts
// (markers from the general texts, types from the type names), any other
// array 1 for a present property and the type code itself.
constexpr int16_t kPluginTexts = 10133, kTypeNames = 10134;
// Item numbers within the string list kPluginTexts, one for each property mark. The numbers in the
// names are bit positions in a field entry's flag word.
constexpr int16_t kMarkIndexed = 4, kMarkBit8 = 5, kMarkBit14 = 6, kMarkBit10 = 7, kMarkBit11 = 8, kMarkBit13 = 9;
// The item for state 0; states 1 to 6 follow it in the list.
constexpr int16_t kStateTexts = 10;

int16_t StoreMarker(TaggedValue* array, int32_t i, int16_t item) {
  // Called for a property that is present. Elements for absent ones are not written at all, which
  // is why the callers empty these arrays before sizing them.
  if (!IsStringArray(array)) return StoreLong(array, i, 1);
  Str255 text;
  GetIndexedString(text, kPluginTexts, item);
  return StoreText(array, i, text);
}
int16_t StoreType(TaggedValue* array, int32_t i, int16_t type) {
  if (!IsStringArray(array)) return StoreLong(array, i, type);
  Str255 text;
  // Types count from 0 and list items from 1, so type 4 reads item 5.
  GetIndexedString(text, kTypeNames, int16_t(type + 1));
  // A type without a name in the list shows as its number. The count snprintf returns becomes the
  // Pascal length byte in front of the digits.
  if (text[0] == 0) text[0] = uint8_t(std::snprintf(reinterpret_cast<char*>(text + 1), 254, "%d", type));
  return StoreText(array, i, text);
}

// The types whose index and relation details TableStructure reports. Text (2) is missing here
// although QueryType accepts it.
bool SimpleType(int16_t t) { return t == 0 || t == 1 || t == 4 || t == 6 || t == 8 || t == 9 || t == 11; }

// Field list (13): names, types, alpha lengths, indexed marks, flag bit 8.
int16_t FieldList(const SessionSlot& slot, const Params& p) {
  TaggedValue* names = p.Value(4);
  TaggedValue* types = p.Value(5);
  TaggedValue* lengths = p.Value(6);
  TaggedValue* indexed = p.Value(7);
  TaggedValue* marks = p.Value(8);
  auto flags = [](const TaggedValue* a) { return a != nullptr && (NumbersOrStrings(a) || a->tag == kTagBooleanArray); };
  // All five arrays are checked before the definition is fetched, so that no array is changed when
  // another one does not fit.
  if (names == nullptr || !IsStringArray(names) || !NumbersOrStrings(types) || !NumbersOrStrings(lengths) ||
      !flags(indexed) || !flags(marks))
    return kErrNotAnArray;
  Handle d = nullptr;
  bool own = false;
  if (const int16_t e = RemoteTableDefinition(slot, p.Short(2), &d, &own)) return e;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*d);
  const int32_t size = HandleByteSize(d);
  int16_t fields = int16_t(LoadLE16(bytes));
  p.SetLong(3, int16_t(LoadLE16(bytes + 2)));
  // A field count larger than the block can hold is taken as 0; the arrays are then left as they
  // are.
  if (kDefinitionHeadSize + int32_t(fields) * kDefinitionFieldSize > size) fields = 0;
  int16_t e = 0;
  if (fields > 0) {
    // These three get a value for some fields only, so old contents must go first; names and types
    // are written for each field and need no emptying.
    EmptyArray(lengths);
    EmptyArray(indexed);
    EmptyArray(marks);
    for (TaggedValue* a : {names, types, lengths, indexed, marks})
      if (e == 0) e = ResizeArray(a, fields);
    for (int16_t i = 1; e == 0 && i <= fields; ++i) {
      const uint8_t* entry = bytes + kDefinitionHeadSize + int32_t(i - 1) * kDefinitionFieldSize;
      Str255 name;
      PTextCopyMax(entry, name, entry[0] < kNameSlot ? entry[0] : kNameSlot - 1);
      e = StoreText(names, i, name);
      const int16_t type = entry[32];
      if (e == 0) e = StoreType(types, i, type);
      // A length is stored for alpha fields alone; other fields keep the element that ResizeArray
      // made.
      if (e == 0 && type == 0) e = StoreLong(lengths, i, int16_t(LoadLE16(entry + 34)));
      const uint16_t f = LoadLE16(entry + 48);
      const bool simple = type == 0 || type == 1 || type == 4 || type == 6 || type == 8 || type == 9 || type == 11;
      // The index bit counts for simple types only, whatever a text, picture or BLOB entry has
      // there.
      if (e == 0 && simple && (f & 0x8000) != 0) e = StoreMarker(indexed, i, kMarkIndexed);
      if (e == 0 && (f & 0x0100) != 0) e = StoreMarker(marks, i, kMarkBit8);
    }
  }
  if (own) FreeHandle(d);
  return e;
}


// The whole structure of a table (14): five table properties and seventeen
// arrays of field properties.
int16_t TableStructure(const SessionSlot& slot, const Params& p) {
  // Indexed by parameter number, so a[8] is parameter 8; entries 0 to 7 stay null.
  TaggedValue* a[25] = {};
  for (int i = 8; i <= 24; ++i) a[i] = p.Value(i);
  // Tells whether array i is given and is of one of the permitted kinds.
  auto kinds = [&](int i, bool strings, bool numbers, bool booleans) {
    const TaggedValue* v = a[i];
    if (v == nullptr) return false;
    return (strings && IsStringArray(v)) || (numbers && IsNumberArray(v)) || (booleans && v->tag == kTagBooleanArray);
  };
  // Names need strings, types and lengths strings or numbers, 11 to 16 take marks of any kind, 17
  // to 19 need numbers, and 20 to 24 numbers or booleans.
  bool fit = kinds(8, true, false, false) && kinds(9, true, true, false) && kinds(10, true, true, false);
  for (int i = 11; i <= 16; ++i) fit = fit && kinds(i, true, true, true);
  for (int i = 17; i <= 19; ++i) fit = fit && kinds(i, false, true, false);
  for (int i = 20; i <= 24; ++i) fit = fit && kinds(i, false, true, true);
  if (!fit) return kErrNotAnArray;
  Handle d = nullptr;
  bool own = false;
  if (const int16_t e = RemoteTableDefinition(slot, p.Short(2), &d, &own)) return e;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*d);
  const int32_t size = HandleByteSize(d);
  int16_t fields = int16_t(LoadLE16(bytes));
  const int16_t propertyA = int16_t(LoadLE16(bytes + 2));
  p.SetLong(3, propertyA);
  if (kDefinitionHeadSize + int32_t(fields) * kDefinitionFieldSize > size) fields = 0;
  int16_t e = 0;
  if (fields > 0) {
    // Emptied from 10 on, because from there values are stored only where a field has the
    // property; 8 and 9 are written for each field.
    for (int i = 10; i <= 24; ++i) EmptyArray(a[i]);
    for (int i = 8; i <= 24 && e == 0; ++i) e = ResizeArray(a[i], fields);
    if (e != 0) e = kErrMemory;
  }
  if (fields > 0 && e == 0) {
    // With fields present, parameter 3 becomes 1 or 0; for a table without any it keeps the word
    // stored above.
    p.SetLong(3, propertyA != 0 ? 1 : 0);
    p.SetLong(4, int16_t(LoadLE16(bytes + 16)));
    p.SetLong(5, int16_t(LoadLE16(bytes + 14)));
    p.SetLong(6, int16_t(LoadLE16(bytes + 20)));
    p.SetLong(7, int16_t(LoadLE16(bytes + 18)));
  }
  for (int16_t i = 1; fields > 0 && e == 0 && i <= fields; ++i) {
    const uint8_t* entry = bytes + kDefinitionHeadSize + int32_t(i - 1) * kDefinitionFieldSize;
    Str255 name;
    PTextCopyMax(entry, name, entry[0] < kNameSlot ? entry[0] : kNameSlot - 1);
    const int16_t type = entry[32];
    const uint16_t f = LoadLE16(entry + 48);
    e = StoreText(a[8], i, name);
    if (e == 0) e = StoreType(a[9], i, type);
    if (e == 0 && type == 0) e = StoreLong(a[10], i, int16_t(LoadLE16(entry + 34)));
    if (e == 0 && (f & 0x0100) != 0) e = StoreMarker(a[11], i, kMarkBit8);
    // Bit 14 is looked at only when the index bit is set, so array 13 never has a mark where 12
    // has none.
    if (e == 0 && SimpleType(type) && (f & 0x8000) != 0) {
      e = StoreMarker(a[12], i, kMarkIndexed);
      if (e == 0 && (f & 0x4000) != 0) e = StoreMarker(a[13], i, kMarkBit14);
    }
    if (e == 0 && (SimpleType(type) || type == 2 || type == 3)) {
      // In the same way bit 11 is reported only together with bit 10.
      if ((f & 0x0400) != 0) {
        e = StoreMarker(a[14], i, kMarkBit10);
        if (e == 0 && (f & 0x0800) != 0) e = StoreMarker(a[15], i, kMarkBit11);
      }
      if (e == 0 && (f & 0x2000) != 0) e = StoreMarker(a[16], i, kMarkBit13);
    }
    const int16_t related = int16_t(LoadLE16(entry + 40));
    // The word at 40 is the related table, and 0 means no relation. Arrays 17 to 24 are written
    // for related fields only.
    if (e == 0 && SimpleType(type) && related != 0) {
      e = StoreLong(a[17], i, related);
      if (e == 0) e = StoreLong(a[18], i, int16_t(LoadLE16(entry + 42)));
      if (e == 0) e = StoreLong(a[19], i, int16_t(LoadLE16(entry + 62)));
      // Parameters 20 to 24 take flag bits 6, 5, 2, 1 and 0 in that order: a flag word ending in
      // 0x21 has bits 5 and 0, and so sets parameters 21 and 24.
      static const uint8_t kBits[5] = {6, 5, 2, 1, 0};
      for (int k = 0; k < 5 && e == 0; ++k)
        if ((f & (1u << kBits[k])) != 0) e = StoreLong(a[20 + k], i, 1);
    }
  }
  if (own) FreeHandle(d);
  return e;
}

// Offsets in a user entry of the users-and-groups list.
constexpr int32_t kUserName = 4, kUserSecondName = 52, kUserNumber = 100, kUserDate = 102;

int16_t StoreDate(TaggedValue* array, int32_t i, const uint8_t* at) {
  DateRec d;
  // Copied byte by byte, because the date's place in an entry need not be aligned for a DateRec.
  std::memcpy(&d, at, sizeof d);
  TaggedValue v{};
  v.tag = kTagDate;
  SetValueDate(&v, d);
  return StoreArrayElement(array, i, FormatTexts{}, &v);
}
bool DatesOrStrings(const TaggedValue* a) { return a != nullptr && (a->tag == kTagDateArray || IsStringArray(a)); }

// The users of one of the two lists (58): names, numbers and dates.
int16_t UserList(SessionSlot* slot, const Params& p) {
  const int16_t which = p.Short(2);
  // The selector is checked here because it goes into the request as it stands, and just two lists
  // exist.
  if (which != 0 && which != 1) return kErrUserSelector;
  TaggedValue* names = p.Value(3);
  TaggedValue* numbers = p.Value(4);
  TaggedValue* dates = p.Value(5);
  if (names == nullptr || !IsStringArray(names) || !NumbersOrStrings(numbers) || !DatesOrStrings(dates))
    return kErrNotAnArray;
  Handle list = nullptr;
  int16_t users = 0, groups = 0;
  int16_t e = RequestUserGroupList(slot->session, which, &list, &users, &groups);
  // A failed request may still have left a block, so it is freed on this way out too.
  if (e != 0) {
    FreeHandle(list);
    return e;
  }
  for (TaggedValue* a : {names, numbers, dates}) {
    // With no users the arrays are emptied, so nothing from an earlier call remains; the loop
    // below then does not run.
    if (users <= 0) EmptyArray(a);
    else if (e == 0) e = ResizeArray(a, users);
  }
  for (int16_t i = 1; e == 0 && i <= users; ++i) {
    uint8_t entry[kUserEntrySize];
    // Each entry is copied into a local buffer, and its fields are then read at fixed offsets.
    e = UserEntry(list, users, i, entry);
    Str255 text;
    if (e == 0) {
      PTextCopyMax(entry + kUserName, text, 31);
      e = StoreText(names, i, text);
    }
    if (e == 0) e = StoreLong(numbers, i, int16_t(LoadLE16(entry + kUserNumber)));
    if (e == 0) e = StoreDate(dates, i, entry + kUserDate);
  }
  FreeHandle(list);
  return e;
}

// Both lists of one kind (78): the users' names, second names, numbers and
// dates, then the groups' names, counts, owners and member numbers (one
// row of the two-dimensional array per group).
int16_t UsersAndGroups(SessionSlot* slot, const Params& p) {
  const int16_t which = p.Short(2);
  if (which != 0 && which != 1) return kErrUserSelector;
  // Indexed by parameter number, as in TableStructure; 3 to 7 describe users and 8 to 11 groups.
  TaggedValue* a[12] = {};
  for (int i = 3; i <= 11; ++i) a[i] = p.Value(i);
  bool fit = true;
  for (int i : {3, 4, 8}) fit = fit && a[i] != nullptr && IsStringArray(a[i]);
  for (int i : {5, 7, 9, 10}) fit = fit && NumbersOrStrings(a[i]);
  fit = fit && DatesOrStrings(a[6]) && a[11] != nullptr && a[11]->tag == kTagArray2D;
  // The rows' kind is that of row 0, which every two-dimensional array has.
  uint8_t rowTag = 0;
  // Looking at row 0 is only meaningful once parameter 11 is known to be a two-dimensional array,
  // so this waits for the other tests.
  if (fit) {
    const uint8_t* zero = ElementAddress(a[11], 0);
    rowTag = zero != nullptr ? LoadRow(zero).tag : 0;
    fit = rowTag == kTagIntegerArray || rowTag == kTagLongintArray || rowTag == kTagTextArray ||
          rowTag == kTagFixedStringArray;
  }
  if (!fit) return kErrNotAnArray;
  Handle list = nullptr;
  int16_t users = 0, groups = 0;
  int16_t e = RequestUserGroupList(slot->session, which, &list, &users, &groups);
  if (e != 0) {
    FreeHandle(list);
    return e;
  }
  for (int i = 3; i <= 7; ++i) {
    if (users <= 0) EmptyArray(a[i]);
    else if (e == 0) e = ResizeArray(a[i], users);
  }
  for (int16_t u = 1; e == 0 && u <= users; ++u) {
    uint8_t entry[kUserEntrySize];
    e = UserEntry(list, users, u, entry);
    Str255 text;
    if (e == 0) {
      PTextCopyMax(entry + kUserName, text, 31);
      e = StoreText(a[3], u, text);
    }
    if (e == 0) {
      PTextCopyMax(entry + kUserSecondName, text, 15);
      e = StoreText(a[4], u, text);
    }
    if (e == 0) e = StoreLong(a[5], u, int16_t(LoadLE16(entry + kUserNumber)));
    if (e == 0) e = StoreDate(a[6], u, entry + kUserDate);
  }
  // Sized after the users have been stored, so an error in the first half leaves the group arrays
  // alone.
  for (int i = 8; i <= 11 && e == 0; ++i) {
    if (groups <= 0) EmptyArray(a[i]);
    else e = ResizeArray(a[i], groups);
  }
  for (int16_t g = 1; e == 0 && g <= groups; ++g) {
    Handle group = nullptr;
    // Each group comes in a block of its own, which the loop frees at its end whatever happened in
    // between.
    e = GroupEntry(list, users, groups, g, &group);
    if (e != 0) break;
    const auto* b = reinterpret_cast<const uint8_t*>(*group);
    const int32_t size = HandleByteSize(group);
    Str255 text;
    PTextCopyMax(b, text, 31);
    e = StoreText(a[8], g, text);
    int16_t members = int16_t(LoadLE16(b + 32));
    // A member count that does not fit the group's block is taken as no members. After the head
    // come two bytes for each member.
    if (members < 0 || kGroupHeadSize + 2 * int32_t(members) > size) members = 0;
    if (e == 0) e = StoreLong(a[9], g, members);
    if (e == 0) e = StoreLong(a[10], g, int16_t(LoadLE16(b + 34)));
    // No address is asked for after an error, and a null address skips the members but not the
    // freeing of the block.
    uint8_t* rowAt = e == 0 ? ElementAddress(a[11], g) : nullptr;
    if (rowAt != nullptr) {
      TaggedValue row = LoadRow(rowAt);
      // A row that does not have row 0's kind yet is set up as one before it is sized.
      if (row.tag != rowTag) InitValue(&row, rowTag);
      e = ResizeArray(&row, members);
      for (int16_t m = 1; e == 0 && m <= members; ++m) {
        TaggedValue v{};
        v.tag = kTagInteger;
        SetValueInteger(&v, int16_t(LoadLE16(b + kGroupHeadSize + 2 * (m - 1))));
        e = StoreArrayElement(&row, m, FormatTexts{}, &v);
      }
      // The row was worked on as a copy, and sizing it may have changed what it refers to. It is
      // written back even after an error, so the array and its row stay in step.
      StoreRow(rowAt, row);
    }
    FreeHandle(group);
  }
  FreeHandle(list);
  return e;
}

// Record numbers of the selection, whole or positions first to last (71).
int16_t RecordNumbers(SessionSlot* slot, const Params& p) {
  TaggedValue* out = p.Value(3);
  // Numbers are copied into the elements as raw 4-byte values below, so no other array kind will
  // do.
  if (out == nullptr || out->tag != kTagLongintArray) return kErrNotAnArray;
  const int16_t table = p.Short(2);
  uint8_t fields[8];
  // A field list of one item, naming field 0 of the table; the reply read below is a count and
  // 4-byte numbers.
  StoreLE16(fields, 1);
  StoreLE16(fields + 2, uint16_t(table));
  StoreLE16(fields + 4, uint16_t(table));
  StoreLE16(fields + 6, 0);
  // Positions count from 1 for the caller and from 0 in the request, so 1 to 10 goes as 0 to 9. A
  // first position of 0 or less turns negative here and asks for the whole selection.
  int32_t range[2] = {p.Long(4) - 1, p.Long(5) - 1};
  const bool whole = range[0] < 0;
  if (!whole) {
    if (range[1] < range[0]) return kErrBadRange;
    // Testing the range against the selection costs an extra request, so it is done only while
    // checks are on.
    if (Globals()->checkFlag != 0) {
      int32_t selected = 0;
      if (const int16_t e = RequestSelectionCount(slot->session, table, &selected)) return e;
      if (range[0] >= selected || range[1] >= selected) return kErrBadRange;
    }
  }
  Handle rows = nullptr;
  int16_t e = Waiting(slot, [&] { return RequestSelectionValues(slot->session, fields, whole ? nullptr : range, &rows); });
  if (e == 0 && rows != nullptr) {
    const auto* r = reinterpret_cast<const uint8_t*>(*rows);
    const int32_t size = HandleByteSize(rows);
    int32_t n = size >= 4 ? int32_t(LoadLE32(r)) : 0;
    // The count is held to what the block contains: 42 bytes have room for (42 - 4) / 4 = 9
    // numbers.
    if (n > (size - 4) / 4) n = (size - 4) / 4;
    if (n <= 0) {
      EmptyArray(out);
    } else {
      e = ResizeArray(out, n);
      // The count fills the first four bytes, so number i, counted from 1, begins at byte 4 * i.
      for (int32_t i = 1; e == 0 && i <= n; ++i) std::memcpy(ElementAddress(out, i), r + 4 * i, 4);
    }
  }
  FreeHandle(rows);
  return e;
}

// The other server's processes (79): names, users, stations, times and
// states; the slots of ended processes (state -1) are left out.
int16_t ProcessList(SessionSlot* slot, const Params& p) {
  TaggedValue* names = p.Value(3);
  TaggedValue* users = p.Value(4);
  TaggedValue* stations = p.Value(5);
  TaggedValue* times = p.Value(6);
  TaggedValue* states = p.Value(7);
  // The three text outputs must be string arrays, while times and states may be numbers or
  // strings.
  for (const TaggedValue* a : {names, users, stations})
    if (a == nullptr || !IsStringArray(a)) return kErrNotAnArray;
  if (!NumbersOrStrings(times) || !NumbersOrStrings(states)) return kErrNotAnArray;
  Handle list = nullptr;
  int16_t e = RequestProcessList(slot->session, &list);
  if (e != 0 || list == nullptr) {
    FreeHandle(list);
    return e != 0 ? e : kErrMemory;
  }
  const auto* b = reinterpret_cast<const uint8_t*>(*list);
  const int16_t count = int16_t(LoadLE16(b));
  // Sized for all slots first, since the number of live processes is known only after the loop;
  // the surplus is cut off at the end.
  for (TaggedValue* a : {names, users, stations, times, states})
    if (e == 0) e = ResizeArray(a, count);
  int32_t stored = 0;
  for (int16_t i = 0; e == 0 && i < count; ++i) {
    const uint8_t* item = b + 2 + int32_t(i) * kProcessEntrySize;
    int16_t state;
    int32_t seconds;
    std::memcpy(&seconds, item + 96, 4);
    std::memcpy(&state, item + 100, 2);
    // From the first skipped slot on, `stored` falls behind `i`; it alone numbers the output
    // elements, so no gaps appear.
    if (state == -1) continue;
    ++stored;
    Str255 text;
    PTextCopyMax(item + 64, text, 31);
    e = StoreText(names, stored, text);
    PTextCopyMax(item, text, 31);
    if (e == 0) e = StoreText(users, stored, text);
    PTextCopyMax(item + 32, text, 31);
    if (e == 0) e = StoreText(stations, stored, text);
    TaggedValue at{};
    at.tag = kTagTime;
    SetValueTime(&at, seconds);
    if (e == 0) e = StoreArrayElement(times, stored, FormatTexts{}, &at);
    // States 0 to 6 read items 10 to 16 of the texts. Another state, or an array of numbers, gets
    // the number itself.
    if (e == 0 && IsStringArray(states) && state >= 0 && state <= 6) {
      GetIndexedString(text, kPluginTexts, int16_t(kStateTexts + state));
      e = StoreText(states, stored, text);
    } else if (e == 0) {
      e = StoreLong(states, stored, state);
    }
  }
  FreeHandle(list);
  if (e != 0) return e;
  // Cuts the arrays to the processes kept: with 8 slots of which 3 have ended, 5 elements remain.
  for (TaggedValue* a : {names, users, stations, times, states})
    if (e == 0) e = ResizeArray(a, stored);
  p.SetLong(2, stored);
  return e;
}

int16_t CountFields(const SessionSlot& slot, const Params& p) {
  Handle d = nullptr;
  bool own = false;
  if (const int16_t e = RemoteTableDefinition(slot, p.Short(2), &d, &own)) return e;
  // The first word of a definition is its field count.
  p.SetLong(3, int16_t(LoadLE16(*d)));
  if (own) FreeHandle(d);
  return 0;
}

// Distinct values of an indexed field (42).
int16_t IndexValues(SessionSlot* slot, const Params& p) {
  TaggedValue* out = p.Value(4);
  // The values arrive as strings and are fitted to the array's own kind one by one; picture arrays
  // are refused.
  if (out == nullptr || !IsStorableArray(out->tag) || out->tag == kTagPictureArray) return kErrNotAnArray;
  Handle values = nullptr;
  int16_t e = Waiting(slot, [&] { return RequestIndexValues(slot->session, p.Short(2), p.Short(3), &values); });
  if (e == 0 && values != nullptr) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*values);
    const int32_t size = HandleByteSize(values);
    int32_t count = 0;
    // The count stands in the last four bytes, after the packed strings. Values "ab" and "c" take
    // 3 and 2 bytes, so with the count the block has 9.
    if (size >= 4) std::memcpy(&count, bytes + size - 4, 4);
    if (count <= 0) {
      EmptyArray(out);
    } else {
      e = ResizeArray(out, count);
      int32_t at = 0;
      for (int32_t i = 1; e == 0 && i <= count && at < size - 4; ++i) {
        Str255 text;
        const int32_t n = bytes[at];
        // A string that would run into the count ends the loop; the elements after it stay as
        // ResizeArray made them.
        if (at + 1 + n > size - 4) break;
        text[0] = uint8_t(n);
        std::memcpy(text + 1, bytes + at + 1, size_t(n));
        at += n + 1;
        TaggedValue v{};
        v.tag = kTagFixedString;
        // Declared with the greatest length a Pascal string can have, so that no value is cut at
        // this step.
        SetValueStringLength(&v, 255);
        std::memcpy(ValueString(&v), text, size_t(n) + 1);
        e = StoreArrayElement(out, i, FormatTexts{}, &v);
      }
    }
  }
  FreeHandle(values);
  return e;
}

// A query line's value from a text, in the field's type (text fields go as
// alpha).
int16_t LineValue(ConstStringPtr text, int16_t type, uint8_t* item) {
  Str255 t;
  std::memcpy(t, text, size_t(text[0]) + 1);
  char c[257];
  std::memcpy(c, t + 1, t[0]);
  // The C number routines need a closing zero; 257 bytes hold the 255 characters of the longest
  // Pascal string with room to spare.
  c[t[0]] = 0;
  // An item carries the type at byte 6 and the value from byte 8. The caller fills in the bytes
  // before these.
  StoreLE16(item + 6, uint16_t(type == 2 ? 0 : type));
  uint8_t* value = item + 8;
  switch (type) {
    // The value is cut to 80 characters.
    case 0: case 2: PTextCopyMax(t, value, 80); return 0;
    case 1: {
      // A text that does not begin with a number gives 0 and no error; the integer cases below
      // behave the same way.
      const double x = std::strtod(c, nullptr);
      std::memcpy(value, &x, 8);
      return 0;
    }
    case 4: {
      int16_t d[3];
      PTextToDate(t, d);
      std::memcpy(value, d, 6);
      return 0;
    }
    case 6: {
      // Both a word TextToBoolean accepts and a nonzero number count as true, so "5" is stored as
      // 1.
      const int16_t b = TextToBoolean(t, FormatTexts{}) || std::strtol(c, nullptr, 10) != 0 ? 1 : 0;
      std::memcpy(value, &b, 2);
      return 0;
    }
    case 8: {
      const int16_t n = int16_t(std::strtol(c, nullptr, 10));
      std::memcpy(value, &n, 2);
      return 0;
    }
    case 9: case 11: {
      const int32_t n = type == 11 ? PTextToTime(t) : int32_t(std::strtol(c, nullptr, 10));
      std::memcpy(value, &n, 4);
      return 0;
    }
    // Not reached after AcceptField, which lets through just the types listed above.
    default: return kErrBadFieldType;
  }
}

// Field acceptance for a query or a sort: table, field (always checked) and
// a comparable type.
int16_t AcceptField(const SessionSlot& slot, int16_t table, int16_t field, int16_t* type) {
  // Checked whatever the flag says, because the field's type decides how a query value is encoded.
  if (const int16_t e = CheckRemoteTable(slot, table, true)) return e;
  FieldFacts facts;
  if (const int16_t e = CheckRemoteField(slot, table, field, true, &facts)) return e;
  *type = facts.type;
  return QueryType(facts.type) ? 0 : kErrBadFieldType;
}

int16_t QueryByValue(SessionSlot* slot, int16_t selector, const Params& p) {
  // Cleared before the checks, so the count is 0 on each early return.
  p.SetLong(6, 0);
  const int16_t table = p.Short(2), field = p.Short(3);
  int16_t type = 0;
  if (const int16_t e = AcceptField(*slot, table, field, &type)) return e;
  const uint8_t* opText = p.String(4);
  const int16_t op = opText != nullptr ? ParseOperator(opText) : kErrOperatorText;
  // ParseOperator answers 1 to 6 for an operator and an error code otherwise; one comparison tells
  // them apart and hands the error on.
  if (op > 6) return op;
  // A header with the item count and the main table, then one zeroed item: field at 0, table at 2,
  // operator at 4, type at 6, value from 8 on.
  std::vector<uint8_t> block(size_t(kQueryHeaderSize + kQueryItemSize), 0);
  StoreLE16(block.data(), 1);
  StoreLE16(block.data() + 2, uint16_t(table));
  uint8_t* item = block.data() + kQueryHeaderSize;
  StoreLE16(item, uint16_t(field));
  StoreLE16(item + 2, uint16_t(table));
  item[4] = uint8_t(op);
  const uint8_t empty[1] = {0};
  // An omitted value is treated as an empty text, which makes a number 0.
  if (const int16_t e = LineValue(p.String(5) != nullptr ? p.String(5) : empty, type, item)) return e;
  int32_t found = 0;
  const int16_t code = selector == 19 ? kCodeQuery : kCodeQueryInSelection;
  const int16_t e = Waiting(slot, [&] { return RequestQueryItems(slot->session, code, block.data(), &found); });
  if (e == 0) p.SetLong(6, found);
  return e;
}

// An element of a number or text array as a number, or its text.
bool ElementNumber(const TaggedValue* a, int32_t i, int32_t* n) {
  // Tagged as a longint before reading, so that elements of integer or real arrays are asked for
  // in that form. When nothing can be read, *n keeps its value, so callers set it first.
  TaggedValue v{};
  v.tag = kTagLongint;
  if (!IsNumberArray(a)) return false;
  if (ReadArrayElement(a, i, FormatTexts{}, &v) != 0) return false;
  *n = ValueLongint(&v);
  return true;
}
void ElementText(const TaggedValue* a, int32_t i, StringPtr text) {
  TaggedValue v{};
  v.tag = kTagAlpha;
  // Emptied first: an element that cannot be read comes back as an empty text, not as an error.
  text[0] = 0;
  if (ReadArrayElement(a, i, FormatTexts{}, &v) == 0) std::memcpy(text, ValueString(&v), size_t(ValueString(&v)[0]) + 1);
}

// Makes the refused line the current element of each input array. The error code has no index in
// it, so this is how the caller can tell which line failed.
void MarkFailing(std::initializer_list<TaggedValue*> arrays, int32_t i) {
  for (TaggedValue* a : arrays) SetValueArrayCurrent(a, int16_t(i));
}

int16_t QueryByArrays(SessionSlot* slot, int16_t selector, const Params& p) {
  p.SetLong(8, 0);
  TaggedValue* tables = p.Value(3);
  TaggedValue* fields = p.Value(4);
  TaggedValue* conjunctions = p.Value(5);
  TaggedValue* operators = p.Value(6);
  TaggedValue* values = p.Value(7);
  if (tables == nullptr || !IsNumberArray(tables) || fields == nullptr || !IsNumberArray(fields) ||
      !NumbersOrStrings(conjunctions) || !NumbersOrStrings(operators) || values == nullptr || !IsStringArray(values))
    return kErrNotAnArray;
  // The shortest array decides how many lines there are: lengths 5, 5, 3, 5 and 5 give 3 lines.
  int32_t n = ValueArrayCount(tables);
  for (const TaggedValue* a : {fields, conjunctions, operators, values})
    if (ValueArrayCount(a) < n) n = ValueArrayCount(a);
  if (n < 1) return kErrEmptyArrays;
  if (const int16_t e = CheckRemoteTable(*slot, p.Short(2))) return e;
  std::vector<uint8_t> block(size_t(kQueryHeaderSize) + size_t(kQueryItemSize) * size_t(n), 0);
  StoreLE16(block.data(), uint16_t(n));
  StoreLE16(block.data() + 2, uint16_t(p.Short(2)));
  // Indexed by the numeric codes a caller may give in place of texts. Numbers are turned into
  // texts so that a single parser judges both forms.
  static const char* const kConjunctions[] = {"", "&", "|", "#"};
  static const char* const kOperators[] = {"", "=", "#", ">", ">=", "<", "<="};
  for (int32_t i = 1; i <= n; ++i) {
    int32_t table = 0, field = 0;
    (void)ElementNumber(tables, i, &table);
    (void)ElementNumber(fields, i, &field);
    int16_t type = 0;
    int16_t e = AcceptField(*slot, int16_t(table), int16_t(field), &type);
    Str255 text;
    int32_t code = 0;
    int16_t conjunction = 0, op = 0;
    if (e == 0) {
      if (IsNumberArray(conjunctions) && ElementNumber(conjunctions, i, &code)) {
        // An unknown code becomes "?", which ParseConjunction refuses like any other bad text.
        const char* c = code >= 0 && code <= 3 ? kConjunctions[code] : "?";
        text[0] = uint8_t(std::strlen(c));
        std::memcpy(text + 1, c, text[0]);
      } else {
        ElementText(conjunctions, i, text);
      }
      conjunction = ParseConjunction(text);
      if (conjunction > 3) e = conjunction;
      else if (i == 1) conjunction = 0;
      else if (conjunction == 0) e = kErrBadConjunction;
    }
    if (e == 0) {
      if (IsNumberArray(operators) && ElementNumber(operators, i, &code)) {
        // Code 0 gives an empty text, which ParseOperator refuses: unlike a conjunction, an
        // operator cannot be left out.
        const char* c = code >= 0 && code <= 6 ? kOperators[code] : "?";
        text[0] = uint8_t(std::strlen(c));
        std::memcpy(text + 1, c, text[0]);
      } else {
        ElementText(operators, i, text);
      }
      op = ParseOperator(text);
      if (op > 6) e = op;
    }
    uint8_t* item = block.data() + kQueryHeaderSize + (i - 1) * kQueryItemSize;
    // The value is encoded last, since its form depends on the type AcceptField returned for this
    // line.
    if (e == 0) {
      ElementText(values, i, text);
      e = LineValue(text, type, item);
    }
    // One bad line ends the command before anything is sent, and the found count stays 0.
    if (e != 0) {
      MarkFailing({tables, fields, conjunctions, operators, values}, i);
      return e;
    }
    StoreLE16(item, uint16_t(field));
    StoreLE16(item + 2, uint16_t(table));
    item[4] = uint8_t(op);
    // The conjunction goes in byte 92, behind the value.
    item[92] = uint8_t(conjunction);
  }
  int32_t found = 0;
  const int16_t code = selector == 22 ? kCodeQuery : kCodeQueryInSelection;
  const int16_t e = Waiting(slot, [&] { return RequestQueryItems(slot->session, code, block.data(), &found); });
  if (e == 0) p.SetLong(8, found);
  return e;
}

int16_t OrderByField(SessionSlot* slot, const Params& p) {
  const int16_t table = p.Short(2);
  if (const int16_t e = CheckRemoteTable(*slot, table)) return e;
  int16_t type = 0;
  if (const int16_t e = AcceptField(*slot, table, p.Short(3), &type)) return e;
  // ParseOrder gives 1 for ">" and 0 for "<"; the level's last member is therefore true for "<".
  uint8_t order = 1;
  const uint8_t empty[1] = {0};
  if (const int16_t e = ParseOrder(p.String(4) != nullptr ? p.String(4) : empty, &order)) return e;
  const SortLevel level{p.Short(3), table, order == 0};
  // The level is a local passed by address. That holds because Waiting comes back only after the
  // request has ended.
  return Waiting(slot, [&] { return RequestSelectionSort(slot->session, table, 1, &level); });
}

int16_t OrderByArrays(SessionSlot* slot, const Params& p) {
  TaggedValue* tables = p.Value(3);
  TaggedValue* fields = p.Value(4);
  TaggedValue* orders = p.Value(5);
  if (tables == nullptr || !IsNumberArray(tables) || fields == nullptr || !IsNumberArray(fields) ||
      orders == nullptr || !IsStringArray(orders))
    return kErrNotAnArray;
  // As with queries, the shortest array sets the number of levels.
  int32_t n = ValueArrayCount(tables);
  for (const TaggedValue* a : {fields, orders})
    if (ValueArrayCount(a) < n) n = ValueArrayCount(a);
  if (n < 1) return kErrEmptyArrays;
  if (const int16_t e = CheckRemoteTable(*slot, p.Short(2))) return e;
  std::vector<SortLevel> levels(static_cast<size_t>(n));
  for (int32_t i = 1; i <= n; ++i) {
    int32_t table = 0, field = 0;
    (void)ElementNumber(tables, i, &table);
    (void)ElementNumber(fields, i, &field);
    int16_t type = 0;
    int16_t e = AcceptField(*slot, int16_t(table), int16_t(field), &type);
    uint8_t order = 1;
    if (e == 0) {
      Str255 text;
      // An unreadable element comes back empty and is then refused by ParseOrder, so no level gets
      // an order by default.
      ElementText(orders, i, text);
      e = ParseOrder(text, &order);
    }
    // Nothing is sent unless all levels pass; the failing one becomes the arrays' current element.
    if (e != 0) {
      MarkFailing({tables, fields, orders}, i);
      return e;
    }
    levels[size_t(i - 1)] = SortLevel{int16_t(field), int16_t(table), order == 0};
  }
  return Waiting(slot, [&] { return RequestSelectionSort(slot->session, p.Short(2), int16_t(n), levels.data()); });
}

// Selectors 50 to 53 pick the codes in order: 52 takes entry 2, kCodeMin. CheckParameters has
// already refused fields that are not numbers, while checks are on.
int16_t Aggregate(SessionSlot* slot, int16_t selector, const Params& p) {
  static const int16_t kCodes[] = {kCodeSum, kCodeAverage, kCodeMin, kCodeMax};
  uint8_t value[kExtendedSize] = {};
  const int16_t e = Waiting(slot, [&] {
    return RequestAggregate(slot->session, kCodes[selector - 50], p.Short(2), p.Short(3), value);
  });
  // The output is an 8-byte real, so just the first eight bytes of the larger buffer are copied;
  // an omitted output is skipped.
  if (e == 0 && p.Has(4)) std::memcpy(p.at[3], value, 8);
  return e;
}

int16_t UserNumbers(SessionSlot* slot, const Params& p) {
  const uint8_t* text = p.String(2);
  if (text == nullptr) return kErrUserName;
  Str255 name, group;
  if (const int16_t e = SplitUserName(text, name, group)) return e;
  // A count of 1 and two 32-byte slots, user then group. SplitUserName holds both parts to 30
  // characters, so neither can overrun its slot.
  uint8_t names[2 + 2 * kNameSlot] = {};
  StoreLE16(names, 1);
  std::memcpy(names + 2, name, size_t(name[0]) + 1);
  std::memcpy(names + 2 + kNameSlot, group, size_t(group[0]) + 1);
  Handle numbers = nullptr;
  const int16_t e = RequestUserNumbers(slot->session, names, &numbers);
  // The user number stands at byte 4 and the group number at 6, so a shorter reply is not read and
  // the outputs stay as they are.
  if (e == 0 && numbers != nullptr && HandleByteSize(numbers) >= 8) {
    const auto* b = reinterpret_cast<const uint8_t*>(*numbers);
    int16_t user, grp;
    std::memcpy(&user, b + 4, 2);
    std::memcpy(&grp, b + 6, 2);
    p.SetLong(3, user);
    p.SetLong(4, grp);
  }
  FreeHandle(numbers);
  return e;
}

// A variable or field given by reference, as the host passes it.
int16_t ReferenceOf(const Params& p, int i, uint8_t reference[kVariableReferenceSize]) {
  bool local = false;
  const void* target = p.Has(i) ? p.at[i - 1] : nullptr;
  if (const TaggedValue* v = p.Value(i); v != nullptr && v->tag == kTagPointer) {
    const Handle h = ValuePointerHandle(v);
    // A pointer whose block is too small to hold a reference gives a null target, so nothing is
    // read beyond the block.
    target = h != nullptr && HandleByteSize(h) >= kVariableReferenceSize ? *h : nullptr;
  }
  return ReadVariableReference(target, reference, &local);
}

// A variable given by reference: its name and whether it is interprocess.
int16_t ReferencedName(const Params& p, int i, Str255 name, bool* force) {
  uint8_t reference[kVariableReferenceSize];
  bool local = false;
  // A pointer value (the language's ->variable) holds the target in its
  // handle; otherwise the parameter is the target itself.
  const void* target = p.Has(i) ? p.at[i - 1] : nullptr;
  if (const TaggedValue* v = p.Value(i); v != nullptr && v->tag == kTagPointer) {
    const Handle h = ValuePointerHandle(v);
    target = h != nullptr && HandleByteSize(h) >= kVariableReferenceSize ? *h : nullptr;
  }
  if (const int16_t e = ReadVariableReference(target, reference, &local)) return e;
  // Byte 0 must be 1, the mark of a variable known by name, as the name is what gets read next. A
  // 2 in byte 1 sets `force` for the calls that read or set the variable.
  if (reference[0] != 1) return kErrNotAReference;
  PTextCopyMax(reference + 2, name, 31);
  *force = reference[1] == 2;
  return 0;
}

// A host value into a process-variable entry (type at 42, value from 44);
// false for a kind that does not travel. Handles stay the value's.
bool PutEntryValue(const TaggedValue* v, uint8_t* entry) {
  uint8_t* at = entry + 44;
  switch (v->tag) {
    case kTagReal: {
      // Each case writes the wire type at 42 and then its value; memcpy is used because the places
      // in the entry are not aligned.
      entry[42] = kWireReal;
      const double x = ValueReal(v);
      std::memcpy(at, &x, 8);
      return true;
    }
    case kTagText: {
      entry[42] = kWireText;
      const uint16_t n = ValueTextLength(v);
      const Handle h = ValueTextHandle(v);
      std::memcpy(at, &n, 2);
      // The entry holds the value's own handle, not a copy of the characters, so the value must
      // outlive the request.
      std::memcpy(at + 2, &h, sizeof h);
      return true;
    }
    case kTagDate: {
      entry[42] = kWireDate;
      const DateRec d = ValueDate(v);
      std::memcpy(at, &d, sizeof d);
      return true;
    }
    case kTagBoolean: {
      entry[42] = kWireBoolean;
      const int16_t b = ValueBoolean(v);
      std::memcpy(at, &b, 2);
      return true;
    }
    case kTagInteger: case kTagLongint: case kTagTime: {
      // A 16-bit integer travels as a longint, so the other side sees one kind for both; a time
      // keeps its own.
      entry[42] = v->tag == kTagTime ? kWireTime : kWireLongint;
      const int32_t n = v->tag == kTagInteger ? ValueInteger(v) : ValueLongint(v);
      std::memcpy(at, &n, 4);
      return true;
    }
    case kTagAlpha: case kTagFixedString:
      entry[42] = kWireAlpha;
      std::memcpy(at, ValueString(v), size_t(ValueString(v)[0]) + 1);
      return true;
    case kTagPicture: case kTagBlob: {
      entry[42] = v->tag == kTagPicture ? kWirePicture : kWireBlob;
      const uint32_t n = ValueDataSize(v);
      const Handle h = ValueDataHandle(v);
      std::memcpy(at, &n, 4);
      std::memcpy(at + 4, &h, sizeof h);
      return true;
    }
    default: return false;
  }
}

// An entry's value back into a host value (new handles taken over).
void TakeEntryValue(uint8_t* entry, TaggedValue* v) {
  // Whatever v held is overwritten, not released, so it must own nothing when it comes in.
  std::memset(v, 0, sizeof *v);
  const uint8_t* at = entry + 44;
  switch (entry[42]) {
    case kWireReal: {
      double x;
      std::memcpy(&x, at, 8);
      SetRealValue(v, x);
      return;
    }
    case kWireText: {
      uint16_t n;
      Handle h;
      std::memcpy(&n, at, 2);
      std::memcpy(&h, at + 2, sizeof h);
      v->tag = kTagText;
      // Without a handle the length is set to 0, so the two can never disagree.
      SetValueTextLength(v, h != nullptr ? n : 0);
      SetValueTextHandle(v, h);
      return;
    }
    case kWireDate: {
      DateRec d;
      std::memcpy(&d, at, sizeof d);
      v->tag = kTagDate;
      SetValueDate(v, d);
      return;
    }
    case kWireBoolean:
      v->tag = kTagBoolean;
      // Either byte being nonzero means true, and the stored value is brought to exactly 1 or 0.
      SetValueBoolean(v, (at[0] | at[1]) != 0 ? 1 : 0);
      return;
    case kWireInteger: case kWireLongint: case kWireTime: {
      int32_t n;
      std::memcpy(&n, at, 4);
      v->tag = entry[42] == kWireTime ? kTagTime : kTagLongint;
      SetValueLongint(v, n);
      return;
    }
    case kWireAlpha: SetAlphaValue(v, at); return;
    case kWirePicture: case kWireBlob: {
      uint32_t n;
      Handle h;
      std::memcpy(&n, at, 4);
      std::memcpy(&h, at + 4, sizeof h);
      v->tag = entry[42] == kWireBlob ? kTagBlob : kTagPicture;
      SetValueDataSize(v, h != nullptr ? n : 0);
      SetValueDataHandle(v, h);
      return;
    }
    // An unknown wire type gives an undefined value, which ProcessVariable takes as "leave the
    // local variable alone".
    default: v->tag = kTagUndefined; return;
  }
}

// Process variables of the other server (88 set, 89 get).
int16_t ProcessVariable(SessionSlot* slot, bool get, const Params& p) {
  Str255 local;
  bool force = false;
  if (const int16_t e = ReferencedName(p, 4, local, &force)) return e;
  Handle block = NewZeroedBlock(4 + kVariableEntrySize);
  if (block == nullptr) return kErrMemory;
  auto* b = reinterpret_cast<uint8_t*>(*block);
  // The head of the block is the process number and an entry count of 1; the single entry follows.
  StoreLE16(b, uint16_t(p.Short(2)));
  StoreLE16(b + 2, 1);
  uint8_t* entry = b + 4;
  const uint8_t empty[1] = {0};
  // The entry begins with the variable's name on the other server, cut to 31 characters; `local`
  // is the name on this side.
  PTextCopyMax(p.String(3) != nullptr ? p.String(3) : empty, entry, 31);
  entry[40] = 1;
  TaggedValue value;
  std::memset(&value, 0, sizeof value);
  value.tag = kTagUndefined;
  // Read for a get as well, because the answer is later assigned onto this value before the
  // variable is set from it.
  int16_t e = VariableGet(local, &value, force);
  // When the variable's kind cannot travel, the set ends here quietly with 0 and nothing is sent.
  if (e == 0 && !get && !PutEntryValue(&value, entry)) {
    ClearValue(&value);
    FreeHandle(block);
    return 0;
  }
  if (e == 0) e = RequestProcessVariables(slot->session, get, block);
  if (e == 0 && get) {
    TaggedValue back;
    // The handle is read afresh, because the block may have moved or been resized during the
    // request; `entry` is not used after it.
    TakeEntryValue(reinterpret_cast<uint8_t*>(*block) + 4, &back);
    if (back.tag != kTagUndefined) {
      e = AssignVariableValue(&value, FormatTexts{}, &back);
      if (e == 0) e = VariableSet(local, &value, force);
    }
    ReleaseValue(&back);
  }
  // Cleared after the request and not before: for a set, the entry refers to this value's handles.
  ClearValue(&value);
  FreeHandle(block);
  return e;
}

// Names of the form [name]group in a string array into user and group
// numbers (68); an empty array leaves the outputs as they are.
int16_t UserNumbersByArrays(SessionSlot* slot, const Params& p) {
  TaggedValue* names = p.Value(2);
  TaggedValue* users = p.Value(3);
  TaggedValue* groups = p.Value(4);
  if (names == nullptr || !IsStringArray(names) || users == nullptr || !IsNumberArray(users) || groups == nullptr ||
      !IsNumberArray(groups))
    return kErrNotAnArray;
  const int32_t n = ValueArrayCount(names);
  if (n <= 0) return 0;
  // The limit keeps the count within its 16-bit field; at 10000 names the block takes 2 + 64 *
  // 10000 = 640002 bytes.
  if (n > 10000) return kErrTooManyNames;
  // Sized before the request, so a lack of memory shows up while nothing has been sent.
  if (ResizeArray(users, n) != 0 || ResizeArray(groups, n) != 0) return kErrMemory;
  std::vector<uint8_t> block;
  try {
    // A vector reports a failed allocation by throwing, which is turned into an error code here so
    // that no exception leaves the command.
    block.assign(size_t(2 + 2 * kNameSlot * n), 0);
  } catch (const std::bad_alloc&) {
    return kErrMemory;
  }
  StoreLE16(block.data(), uint16_t(n));
  for (int32_t i = 1; i <= n; ++i) {
    Str255 text, name, group;
    ElementText(names, i, text);
    // The first name not of the form [name]group ends the command, and no numbers are asked for.
    if (const int16_t e = SplitUserName(text, name, group)) return e;
    uint8_t* pair = block.data() + 2 + 2 * kNameSlot * (i - 1);
    std::memcpy(pair, name, size_t(name[0]) + 1);
    std::memcpy(pair + kNameSlot, group, size_t(group[0]) + 1);
  }
  Handle numbers = nullptr;
  int16_t e = RequestUserNumbers(slot->session, block.data(), &numbers);
  if (e == 0 && numbers != nullptr) {
    const auto* b = reinterpret_cast<const uint8_t*>(*numbers);
    const int32_t size = HandleByteSize(numbers);
    // Pair i begins at byte 4 * i, two bytes for the user and two for the group. A reply with
    // fewer pairs leaves the remaining elements as they are.
    for (int32_t i = 1; e == 0 && i <= n && 4 * i + 4 <= size; ++i) {
      int16_t user, grp;
      std::memcpy(&user, b + 4 * i, 2);
      std::memcpy(&grp, b + 4 * i + 2, 2);
      TaggedValue v{};
      v.tag = kTagInteger;
      SetValueInteger(&v, user);
      e = StoreArrayElement(users, i, FormatTexts{}, &v);
      SetValueInteger(&v, grp);
      if (e == 0) e = StoreArrayElement(groups, i, FormatTexts{}, &v);
    }
  }
  FreeHandle(numbers);
  return e;
}

// A method started in a new process of the other server (90), with the
// values of the variables given from parameter 6 on.
int16_t ExecuteOnServer(SessionSlot* slot, const Params& p) {
  p.SetLong(5, 0);
  int16_t count = 0;
  // Only given references count (an omitted parameter comes undefined).
  for (int i = 6; i <= 15; ++i) {
    const TaggedValue* v = p.Value(i);
    // The count fixes the size of the block, so it has to be known before the allocation.
    if (v != nullptr && v->tag == kTagPointer && ValuePointerHandle(v) != nullptr) ++count;
  }
  Handle call = NewZeroedBlock(376 + 300 * int32_t(count));
  if (call == nullptr) return kErrMemory;
  auto* b = reinterpret_cast<uint8_t*>(*call);
  const uint8_t empty[1] = {0};
  PTextCopyMax(p.String(2) != nullptr ? p.String(2) : empty, b, 31);
  PTextCopyMax(p.String(4) != nullptr ? p.String(4) : empty, b + 32, 31);
  StoreLE32(b + 64, uint32_t(p.Long(3)));
  // The entry count, which must match the entries written below.
  StoreLE16(b + 72, uint16_t(count));
  // The values live until the request is over, since the entries for texts, pictures and BLOBs
  // refer to their handles.
  std::vector<TaggedValue> values(static_cast<size_t>(count));
  int16_t e = 0;
  for (int16_t k = 0; k < count && e == 0; ++k) {
    uint8_t* entry = b + kCallHeadSize + 300 * k;
    // Both words at 32 and 36 get all bits set, and byte 40 a 1, before the entry's value is
    // filled in.
    StoreLE32(entry + 32, 0xFFFFFFFFu);
    StoreLE32(entry + 36, 0xFFFFFFFFu);
    entry[40] = 1;
    Str255 name;
    bool force = false;
    TaggedValue& v = values[size_t(k)];
    std::memset(&v, 0, sizeof v);
    v.tag = kTagUndefined;
    // References are taken from parameters 6, 7 and so on in order, while the loop runs to the
    // count, so the given ones must come first without a gap.
    e = ReferencedName(p, 6 + k, name, &force);
    if (e == 0) e = VariableGet(name, &v, force);
    // A kind that cannot travel does not stop the start: its entry goes along with type byte 0.
    if (e == 0) (void)PutEntryValue(&v, entry);
  }
  int32_t process = 0;
  if (e == 0) e = RequestMethodStart(slot->session, call, &process);
  if (e == 0) p.SetLong(5, process);
  // Done on failure too; values not reached are still undefined or, past the failing entry, zeroed
  // by the vector.
  for (TaggedValue& v : values) ClearValue(&v);
  FreeHandle(call);
  return e;
}

int16_t CloseSessions(const Params& p) {
  const int16_t connection = p.Short(2);
  int16_t last = 0;
  QZOpenGlobals* g = Globals();
  // Runs from the last slot down, because closing one shortens the table and would shift the slots
  // still to come on an upward run.
  for (int32_t i = int32_t(g->sessions.size()); i >= 1; --i) {
    // Closing a session may take more than one slot away; positions that no longer exist are
    // passed over.
    if (size_t(i) > g->sessions.size()) continue;
    const SessionSlot& s = g->sessions[size_t(i - 1)];
    // Connection 0 closes the sessions of all connections.
    if (connection != 0 && s.connectionReference != connection) continue;
    if (s.busy) {
      // A busy session is left open and noted, and the others are still closed.
      last = kErrBusySession;
      continue;
    }
    // One failure does not stop the loop. The result is the error met last, so earlier ones are
    // replaced.
    if (const int16_t e = SessionTableClose(i)) last = e;
  }
  return last;
}

// A copy of the cached definition of a table of one of the plug-in's
// sessions; other sessions ask the other server.
int16_t CachedDefinition(RemoteSession* s, int16_t table, Handle* definition) {
  *definition = nullptr;
  QZOpenGlobals* g = Globals();
  for (size_t i = 0; g != nullptr && i < g->sessions.size(); ++i) {
    if (g->sessions[i].session != s) continue;
    Handle d = nullptr;
    bool own = false;
    if (const int16_t e = RemoteTableDefinition(g->sessions[i], table, &d, &own)) return e;
    // A definition no connection keeps is handed straight on; it is already the caller's.
    if (own) {
      *definition = d;
      return 0;
    }
    int32_t size = 0;
    // The kept block stays with the connection and the caller gets a clone, so releasing the one
    // cannot harm the other.
    return HandleClone(d, &size, definition) == 0 ? int16_t(0) : kErrMemory;
  }
  // Reached when the session is in none of the plug-in's slots, for which nothing is kept.
  return RequestTableDefinition(s, table, definition);
}

// The commands on one session, the slot found and free.
int16_t SessionCommand(int16_t selector, const Params& p, int32_t slotIndex) {
  // RunCommand has marked this slot busy, so other commands on the same session are refused while
  // this one waits. The pointer is good until the session is closed or a wait lets other processes
  // change the table.
  SessionSlot* slot = SlotOf(slotIndex);
  RemoteSession* s = slot->session;
  const int16_t table = p.Short(2);
  switch (selector) {
    case 10: return SessionTableClose(slotIndex);
    case 11: {
      int16_t count = 0;
      const int16_t e = RemoteTableCount(*slot, &count);
      // Written on failure too; RunCommand resets the output afterwards.
      p.SetLong(2, count);
      return e;
    }
    case 12: return TableNames(*slot, p.Value(2));
    case 13: return FieldList(*slot, p);
    case 14: return TableStructure(*slot, p);
    case 58: return UserList(slot, p);
    case 78: return UsersAndGroups(slot, p);
    case 15: case 16: {
      int32_t count = 0;
      const int16_t e = selector == 15 ? RequestTableRecordCount(s, table, &count) : RequestSelectionCount(s, table, &count);
      p.SetLong(3, count);
      return e;
    }
    case 17: {
      const bool clear = p.Long(3) != 0;
      // Table 0 goes through all tables one request at a time. The first failure ends it, and the
      // tables before it keep the new state.
      if (table != 0) return RequestTableStateFlag(s, table, clear);
      int16_t count = 0;
      if (const int16_t e = RemoteTableCount(*slot, &count)) return e;
      for (int16_t t = 1; t <= count; ++t)
        if (const int16_t e = RequestTableStateFlag(s, t, clear)) return e;
      return 0;
    }
    case 18: return RequestRecordReload(s, table);
    case 19: case 20: return QueryByValue(slot, selector, p);
    case 21: return OrderByField(slot, p);
    case 22: case 23: return QueryByArrays(slot, selector, p);
    case 24: return OrderByArrays(slot, p);
    case 25: return RequestSelectionReduce(s, table, p.Long(3));
    case 26: return Waiting(slot, [&] { return RequestSelectionDelete(s, table); });
    case 32: return Waiting(slot, [&] { return RequestRelationLookup(s, table, p.Short(3)); });
    case 33: return Waiting(slot, [&] { return RequestFieldClear(s, table, p.Short(3)); });
    case 35: return RequestRecordReloadAtPosition(s, table);
    case 38: {
      int32_t next = 0;
      const int16_t e = RequestSequenceNext(s, table, &next);
      // The number handed out is one above the server's answer: 41 gives 42. After an error it is
      // 0.
      p.SetLong(3, e == 0 ? next + 1 : 0);
      return e;
    }
    case 39: return RequestRecordGoto(s, table);
    case 42: return IndexValues(slot, p);
    case 43: return RequestTransactionStart(s);
    case 44: return RequestTransactionValidate(s);
    case 45: return RequestTransactionEnd(s);
    case 46: case 47: {
      const uint8_t empty[1] = {0};
      ConstStringPtr name = p.String(3) != nullptr ? p.String(3) : empty;
      // Storing and using a named selection take the same arguments; the selector alone decides
      // the direction.
      return selector == 46 ? RequestNamedSelectionStore(s, name, table) : RequestNamedSelectionUse(s, name, table);
    }
    case 48: {
      int16_t found = 0;
      const uint8_t empty[1] = {0};
      const int16_t e = RequestNamedSelectionFind(s, p.String(3) != nullptr ? p.String(3) : empty, &found);
      p.SetLong(2, found);
      return e;
    }
    case 49: {
      const uint8_t empty[1] = {0};
      return RequestNamedSelectionDelete(s, p.String(2) != nullptr ? p.String(2) : empty);
    }
    case 50: case 51: case 52: case 53: return Aggregate(slot, selector, p);
    case 60: {
      int16_t date[3] = {};
      const int16_t e = RequestServerDate(s, date);
      // A date travels as three 16-bit numbers, 6 bytes, written straight into the caller's
      // parameter when it is given.
      if (p.Has(2)) std::memcpy(p.at[1], date, 6);
      return e;
    }
    case 61: {
      int32_t seconds = 0;
      const int16_t e = RequestServerTime(s, &seconds);
      p.SetLong(2, seconds);
      return e;
    }
    case 62: return Waiting(slot, [&] {
      const int32_t value = p.Long(4);
      // A negative value is signalled by negating the table number: table 3 with value -5 goes out
      // as table -3.
      return RequestRelationLoadOne(s, value < 0 ? int16_t(-table) : table, p.Short(3), value);
    });
    case 64: case 65: {
      int16_t count = 0;
      const int16_t e = selector == 64 ? RequestClientCount(s, &count) : RequestUserProcessCount(s, &count);
      p.SetLong(2, count);
      return e;
    }
    case 66: {
      const uint32_t v = s->serverVersion;
      // The version packs the major number, raised by 4, in the second byte and two parts in the
      // half bytes below. 0x0653 gives 6 - 4 = 2, which is reported as 6, then 5 and 3.
      int32_t major = int32_t((v >> 8) & 0xFF) - 4;
      if (major == 2) major = 6;
      p.SetLong(2, major);
      p.SetLong(3, int32_t((v >> 4) & 0xF));
      p.SetLong(4, int32_t(v & 0xF));
      return 0;
    }
    case 67: return UserNumbers(slot, p);
    case 68: return UserNumbersByArrays(slot, p);
    case 69: return TableName(*slot, p.Long(2), p);
    case 71: return RecordNumbers(slot, p);
    case 74: return CountFields(*slot, p);
    case 79: return ProcessList(slot, p);
    case 76: return 0;
    case 80: {
      // A session is registered the first time its token is asked for; later calls return the same
      // one.
      if (slot->token == 0) slot->token = Globals()->tokens.Register(s);
      p.SetLong(2, int32_t(slot->token));
      return 0;
    }
    case 81: return RequestServerWake(s);
    case 85: {
      int32_t record = 0, position = 0;
      const int16_t e = RequestSelectionPosition(s, table, &record, &position);
      p.SetLong(3, record);
      p.SetLong(4, position);
      return e;
    }
    case 31: case 70: case 34: case 36: case 37: case 40: case 41: case 63: {
      // The record routines take the tables' definitions from the
      // connection's cache while the transfer runs.
      SetDefinitionHook(CachedDefinition);
      // Clears the hook on each of the many returns below, so that it is not left set when the
      // transfer has ended.
      struct Unhook {
        ~Unhook() { SetDefinitionHook(nullptr); }
      } unhook;
      struct Context {
        SessionSlot* slot;
      } context{slot};
      auto check = [](void* c, int16_t t, int16_t f, int16_t* type) -> int16_t {
        const SessionSlot& sl = *static_cast<Context*>(c)->slot;
        // With checks off the type is not written, so the transfer routines cannot count on
        // getting one.
        if (Globals()->checkFlag == 0) return 0;
        if (const int16_t e = CheckRemoteTable(sl, t)) return e;
        // Field 0 asks about the table only.
        if (f == 0) return 0;  // the table alone
        FieldFacts facts;
        const int16_t e = CheckRemoteField(sl, t, f, false, &facts);
        *type = facts.type;
        return e;
      };
      // Lets the transfer routines wait the way the other commands do without knowing about slots.
      auto wait = [](void* c, const std::function<int16_t()>& request) -> int16_t {
        return Waiting(static_cast<Context*>(c)->slot, request);
      };
      if (selector == 40) return SelectionToArrays(s, p.Long(2), p.Short(3), nullptr, check, &context, wait);
      if (selector == 31 || selector == 70) {
        // The record first; its values then come into the list's targets.
        const int16_t moved = selector == 31 ? RequestSelectionSetPosition(s, table, p.Long(3))
                                             : RequestRecordSelectOne(s, table, p.Long(3));
        // When the move fails no values are fetched, so the targets in the list keep what they
        // had.
        if (moved != 0) return moved;
        p.SetLong(5, 0);
        // List 0 means just moving to the record; the locked output is then 0.
        if (p.Long(4) == 0) return 0;
        uint8_t locked = 0;
        // Set to 1 before the fetch and back to 0 only when it succeeded and the record is not
        // locked, so a failure never looks like an unlocked record.
        p.SetLong(5, 1);
        const int16_t e = FetchRecordValues(s, p.Long(4), table, &locked, check, &context);
        if (e == 0 && locked == 0) p.SetLong(5, 0);
        return e;
      }
      if (selector == 34) {
        uint8_t locked = 0;
        // The locked output follows the same rule as for commands 31 and 70.
        p.SetLong(4, 1);
        const int16_t e = FetchRecordValues(s, p.Long(2), p.Short(3), &locked, check, &context);
        if (e == 0 && locked == 0) p.SetLong(4, 0);
        return e;
      }
      if (selector == 41) return ArraysToRecords(s, p.Long(2), check, &context, wait);
      if (selector == 36 || selector == 37) return SaveRecordFromList(s, p.Long(2), selector == 37, check, &context);
      // Command 63 is the one left at this point: positions from 1 become positions from 0, as in
      // RecordNumbers.
      const int32_t range[2] = {p.Long(3) - 1, p.Long(4) - 1};
      return SelectionToArrays(s, p.Long(2), p.Short(5), range, check, &context, wait);
    }
    case 54: case 55: case 56: case 57: return CheckListForUse(p.Long(2));
    case 88: case 89: return ProcessVariable(slot, selector == 89, p);
    case 90: return ExecuteOnServer(slot, p);
    case 87: {
      int16_t process = 0;
      const uint8_t empty[1] = {0};
      const int16_t e = RequestProcessFind(s, p.String(2) != nullptr ? p.String(2) : empty, &process);
      p.SetLong(3, process);
      return e;
    }
    default: break;
  }
  // The set and flag commands take names.
  const uint8_t empty[1] = {0};
  // An omitted name is sent as an empty one, so a null never reaches the builders.
  auto name = [&](int i) -> ConstStringPtr { return p.String(i) != nullptr ? p.String(i) : empty; };
  switch (selector) {
    case 91: return RequestSetClear(s, name(3), table);
    case 92: return RequestSetAddRecord(s, name(3), table);
    case 93: return RequestSetCurrent(s, name(2));
    case 94: return RequestSetCreate(s, name(3), table, false);
    case 95: return RequestSetCreate(s, name(3), table, true);
    case 96: return RequestSetClearAll(s, name(2));
    case 97: {
      int16_t answer = 0;
      const int16_t e = RequestSetExists(s, name(2), p.Long(3), &answer);
      p.SetLong(4, answer);
      return e;
    }
    case 98: {
      int32_t count = 0;
      const int16_t e = RequestSetCount(s, name(2), &count);
      p.SetLong(3, count);
      return e;
    }
    case 99: return RequestSetCopy(s, name(2), name(3));
    // The three combinations share one request and differ in its last argument; the selectors are
    // not in step with it, as 105 goes with 2 and 104 with 3.
    case 100: return RequestSetCombine(s, name(2), name(3), name(4), 1);
    case 105: return RequestSetCombine(s, name(2), name(3), name(4), 2);
    case 104: return RequestSetCombine(s, name(2), name(3), name(4), 3);
    case 102: case 106: {
      uint8_t answer = 0;
      const int16_t e = RequestNamedFlag(s, name(2), selector == 102, &answer);
      // The answer byte is read as signed, so 0xFF reaches the caller as -1.
      p.SetLong(3, int8_t(answer));
      return e;
    }
    case 103: return RequestNamedFlagClear(s, name(2));
    default: return selector > 106 ? CheckListForUse(p.Long(2)) : kErrNotServedCommand;
  }
}

int16_t FindServer(const Params& p) {
  const int16_t kind = p.Short(1);
  const int16_t index = ComponentFind(kind);
  p.SetLong(3, 0);
  // A kind must have a component, and that component a context, before an address can be looked
  // up; each lack has its own error.
  if (index < 0) return kErrNoComponent;
  const int32_t context = Globals()->components[size_t(index)].context;
  if (context == 0) return kErrComponentNotReady;
  const uint8_t* text = p.String(2);
  if (text == nullptr) return kErrNoConnection;
  intptr_t address = 0;
  if (const int16_t e = FindAddress(kind, text, &address, context)) return e;
  // Only a server that answers becomes a connection (a kind-1 component
  // has no connection to try).
  if (kind != 1) {
    if (const int16_t e = ProbeAddress(kind, address, context)) {
      // The address found above is given back when the server does not answer, since no connection
      // will take it over.
      ForgetAddress(kind, address, context);
      return e;
    }
  }
  const int32_t reference = ConnectionAdd(kind, address);
  // The name is kept for the connection, cut to 80 characters; a reference that cannot be found
  // again is tolerated.
  if (ServerConnection* c = ConnectionFind(reference)) PTextCopyMax(text, c->name, 80);
  p.SetLong(3, reference);
  return 0;
}

int16_t ChooseServer(const Params& p) {
  const int16_t kind = p.Short(1);
  const int16_t index = ComponentFind(kind);
  if (index < 0) return kErrNoComponent;
  const int32_t context = Globals()->components[size_t(index)].context;
  if (context == 0) return kErrComponentNotReady;
  Str255 name{};
  intptr_t address = 0;
  // Marks the plug-in busy while the assistant is up. It is cleared right after the call, before
  // the result is looked at, so a cancelled choice cannot leave it set.
  Globals()->pluginBusy = 1;
  const int16_t e = ChooseServerWithAssistant(name, &address, kind, context);
  Globals()->pluginBusy = 0;
  p.SetString(2, name);
  if (e != 0) return e;
  // Unlike FindServer, no probe is made here; the address goes straight into a connection.
  const int32_t reference = ConnectionAdd(kind, address);
  if (ServerConnection* c = ConnectionFind(reference)) PTextCopyMax(name, c->name, 80);
  p.SetLong(3, reference);
  return 0;
}

// The login dialog (72), on the database's forms "Login" and "LoginList"
// through the host's dialog codes alone: the user types a name ("vName"),
// or picks one of the names of the first parameter when it is a text or
// alpha array with elements ("vUserList"), and a password ("vPassword").
// The password lives only in the dialog and the output: the copy read here
// is wiped, and the dialog's variable is emptied before the dialog goes.
constexpr int16_t kErrLoginDialog = 10143;
constexpr int16_t kErrLoginCancelled = 10147;
constexpr int32_t kMostListedNames = 32000;
// The room for a name picked from the list; a typed one may have 255 characters.
constexpr int32_t kListedNameRoom = 22;
constexpr intptr_t kLoginDialogTag = 0x36353635;  // '6565'

// A block aimed at a named variable of a dialog.
EntryParamBlock DialogBlock(intptr_t dialog, const char* name) {
  // Each host call gets a freshly cleared block, so that results of the call before are not passed
  // in as arguments.
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = dialog;
  if (name != nullptr) std::memcpy(b.text2, name, std::strlen(name) + 1);
  return b;
}

// The text of a dialog variable (205), cut to `room`; empty when it has none.
void DialogVariableText(intptr_t dialog, const char* name, StringPtr out, int32_t room) {
  // Emptied first, so a failing host call reads as an empty text.
  out[0] = 0;
  TaggedValue v{};
  v.tag = kTagUndefined;
  EntryParamBlock b = DialogBlock(dialog, name);
  b.handle = &v;
  if (CallHost(EX_DIALOG_OBJECT_VALUE_GET, &b) == 0 && !ValueText(&v, out, room)) out[0] = 0;
  // The copy handed over is the plug-in's: its characters go before it does.
  if (v.tag == kTagText)
    if (Handle h = ValueTextHandle(&v); h != nullptr && *h != nullptr) explicit_bzero(*h, size_t(HandleByteSize(h)));
  ClearValue(&v);
}

// The record the host made for the form, closed when the form cannot be
// shown: the command fails with 10143 either way, so a refused close (a
// record the host no longer holds) changes nothing more.
int16_t DropLoginRecord(intptr_t current) {
  if (current != 0) {
    EntryParamBlock b = DialogBlock(current, nullptr);
    (void)CallHost(EX_DIALOG_CLOSE, &b);
  }
  return kErrLoginDialog;
}

// The form's variables in the record the host made: the entry objects take
// what is typed into defined variables, so the name and the password start
// as empty texts; with names, the list "vUserList" holds them.
OSErr SetLoginVariables(intptr_t current, const TaggedValue* names, bool listed) {
  EntryParamBlock b;
  for (const char* name : {"vName", "vPassword"}) {
    b = DialogBlock(current, name);
    if (const OSErr e = CallHost(EX_DIALOG_TEXT_SET, &b)) return e;
  }
  if (!listed) return 0;
  b = DialogBlock(current, "vUserList");
  if (const OSErr e = CallHost(EX_DIALOG_STRING_ARRAY_NEW, &b)) return e;
  // Names beyond the first 32000 are left off the list.
  const int32_t n = ValueArrayCount(names) < kMostListedNames ? ValueArrayCount(names) : kMostListedNames;
  for (int32_t i = 1; i <= n; ++i) {
    b = DialogBlock(current, "vUserList");
    // The host's array elements count from 1, like those of the array read from.
    b.long2 = i;
    ElementText(names, i, b.text);
    if (const OSErr e = CallHost(EX_DIALOG_ARRAY_TEXT_SET, &b)) return e;
  }
  return 0;
}

int16_t LoginDialog(const Params& p) {
  const uint8_t empty[1] = {0};
  // Both outputs are emptied before the dialog appears, so a cancelled or failed login leaves no
  // earlier name or password in them.
  p.SetString(2, empty);
  p.SetString(3, empty);
  const TaggedValue* names = p.Value(1);
  const bool listed = names != nullptr && (names->tag == kTagTextArray || names->tag == kTagFixedStringArray) &&
                      ValueArrayCount(names) >= 1;
  // The dialog current now, passed on to the form's opening. Whatever the
  // host refuses before the form is open, the dialog cannot be shown: 10143.
  EntryParamBlock b = DialogBlock(0, nullptr);
  // The host's record comes back in long1. Until the form is open it has to be closed by
  // DropLoginRecord when a step fails.
  if (CallHost(EX_DIALOG_NEW, &b) != 0) return kErrLoginDialog;
  const intptr_t current = b.long1;
  if (SetLoginVariables(current, names, listed) != 0) return DropLoginRecord(current);
  const char* form = listed ? "LoginList" : "Login";
  const Rect own{0, 0, 0, 0};
  b = DialogBlock(0, nullptr);
  std::memcpy(b.text, form, std::strlen(form) + 1);
  b.long2 = reinterpret_cast<intptr_t>(&own);
  b.long3 = 0;
  b.long4 = current;
  b.shortValue = 1;
  b.objectValue = kLoginDialogTag;
  const intptr_t dialog = CallHost(EX_DIALOG_OPEN, &b) == 0 ? b.long1 : 0;
  if (dialog == 0) return DropLoginRecord(current);
  // The modal loop until the dialog has closed; a dialog the host no longer
  // runs counts as cancelled.
  bool cancelled = true;
  for (;;) {
    b = DialogBlock(dialog, nullptr);
    b.long2 = 0;
    // An error here leaves `cancelled` true, so a dialog that broke down never hands out a login.
    if (CallHost(EX_DIALOG_MODAL, &b) != 0) break;
    // flag2 tells that the dialog has finished, and flag whether it was cancelled; until then the
    // loop goes round again.
    if (b.flag2 != 0) {
      cancelled = b.flag != 0;
      break;
    }
  }
  Str255 user = {0}, password = {0};
  if (!cancelled) {
    bool picked = false;
    if (listed) {
      b = DialogBlock(dialog, "vUserList");
      // A name picked from the list wins. Without a pick, the name typed into "vName" is read
      // instead.
      if (CallHost(EX_DIALOG_OBJECT_HANDLE_GET, &b) == 0 && b.handle != nullptr) {
        Handle h = static_cast<Handle>(b.handle);
        HandleToPText(h, user, kListedNameRoom);
        FreeHandle(h);
        picked = true;
      }
    }
    if (!picked) DialogVariableText(dialog, "vName", user, 255);
    DialogVariableText(dialog, "vPassword", password, 255);
  }
  // The typed password leaves the dialog before it closes. A password left
  // in it, or a dialog left open, fails the command with the host's error.
  b = DialogBlock(dialog, "vPassword");
  // The block's text is still empty from DialogBlock, so this sets the variable to nothing. It
  // runs after a cancel as well.
  const OSErr wiped = CallHost(EX_DIALOG_TEXT_SET, &b);
  b = DialogBlock(dialog, nullptr);
  const OSErr closed = CallHost(EX_DIALOG_CLOSE, &b);
  if (wiped != 0 || closed != 0) cancelled = true;
  // The outputs are written only when the dialog was accepted and both the emptying and the
  // closing worked.
  if (!cancelled) {
    p.SetString(2, user);
    p.SetString(3, password);
  }
  // Before the returns below, so that each of them leaves the local copy wiped.
  explicit_bzero(password, sizeof password);
  if (wiped != 0) return wiped;
  if (closed != 0) return closed;
  return cancelled ? kErrLoginCancelled : 0;
}

int16_t OpenSessionCommand(const Params& p) {
  int32_t number = 0;
  Str255 texts[4];
  // Parameters 3 to 6 go into texts 0 to 3, each cut to 30 characters; an omitted one is empty.
  // Text 1 is the password.
  for (int i = 0; i < 4; ++i) {
    texts[i][0] = 0;
    if (const uint8_t* t = p.String(3 + i)) PTextCopyMax(t, texts[i], 30);
  }
  const SessionLogin login{texts[0], texts[1], texts[2], texts[3]};
  const int16_t e = SessionTableOpen(p.Long(1), &number, login);
  // The login was needed for the opening only, so the copy is wiped whether or not that worked.
  explicit_bzero(texts[1], sizeof texts[1]);
  if (e != 0) {
    // After a failure the caller's own password is zeroed along with its length byte; the station
    // in parameter 5 is just made empty.
    if (uint8_t* password = p.String(4)) explicit_bzero(password, size_t(password[0]) + 1);
    if (uint8_t* station = p.String(5)) station[0] = 0;
    p.SetLong(2, 0);
    return e;
  }
  p.SetLong(2, number);
  return 0;
}

// Options 1 to 6 and the component settings (above 65535).
int16_t Option(const Params& p, bool set) {
  const int32_t option = p.Long(1);
  QZOpenGlobals* g = Globals();
  // The upper 16 bits name the component kind and the lower 16 its setting: 131075 is 2 * 65536 +
  // 3, so kind 2, setting 3.
  if (option > 65535) {
    const int16_t kind = int16_t(option >> 16);
    const int16_t index = ComponentFind(kind);
    if (index < 0) return kErrNoComponent;
    int32_t value = p.Long(2);
    const int16_t e = ComponentSetting(index, int16_t(option & 0xFFFF), &value, set);
    if (!set) p.SetLong(2, value);
    return e;
  }
  switch (option) {
    // Accepted without effect, and read as 0.
    case 1: case 3:
      if (!set) p.SetLong(2, 0);
      return 0;
    case 2:
      // Only the low byte is kept, so 256 switches the alerts off.
      if (set) g->alertFlag = uint8_t(p.Long(2) & 0xFF);
      else p.SetLong(2, g->alertFlag);
      return 0;
    case 4:
      if (set) Settings().elementIndex = p.Long(2);
      else p.SetLong(2, Settings().elementIndex);
      return 0;
    case 5: case 6: {
      // Here parameter 2 brings in a session number; on reading, the answer replaces it.
      const int32_t slot = SessionTableFind(p.Long(2), nullptr);
      if (slot <= 0) return kErrNoSessionNumber;
      SessionSlot* s = SlotOf(slot);
      if (s->busy) return kErrBusySession;
      // Options 5 and 6 are two sides of one switch, the one Waiting tests: 5 turns yielding on
      // and 6 turns it off. Reading 6 gives the opposite of reading 5.
      if (set) s->option = option == 5 ? 1 : 0;
      else p.SetLong(2, option == 5 ? s->option : (s->option == 0 ? 1 : 0));
      return 0;
    }
    default: return kErrBadOption;
  }
}

int16_t TransferFormat(const Params& p) {
  const int32_t which = p.Long(1);
  const uint8_t none[1] = {0};
  // From 0 up the first parameter is a transfer list; below 0 it is a field type with its sign
  // turned, and sets a text in the shared settings.
  if (which >= 0) return SetTransferFormatText(which, p.Short(2), p.Short(3), p.String(4) != nullptr ? p.String(4) : none);
  uint8_t* target = nullptr;
  switch (which) {
    case -1: target = Settings().number; break;
    case -4: target = Settings().date; break;
    case -6: target = Settings().boolean; break;
    case -11: target = Settings().time; break;
    default: return kErrBadOption;
  }
  const uint8_t empty[1] = {0};
  // Cut to 80 characters; an omitted text empties the setting.
  PTextCopyMax(p.String(4) != nullptr ? p.String(4) : empty, target, 80);
  return 0;
}

// What a failed command leaves in its outputs.
void ResetOutputs(int16_t selector, const Params& p) {
  const uint8_t empty[1] = {0};
  auto emptyArray = [&](int i) {
    TaggedValue* a = p.Value(i);
    // Anything that is not an array is passed over, because a wrong kind of parameter may be the
    // very reason the command failed.
    if (a != nullptr && (IsStorableArray(a->tag) || a->tag == kTagArray2D)) EmptyArray(a);
  };
  switch (selector) {
    case 2: case 27: p.SetLong(1, 0); break;
    case 3: p.SetLong(2, 0); p.SetString(3, empty); break;
    case 6: p.SetString(2, empty); p.SetLong(3, 0); break;
    case 7: p.SetLong(3, 0); break;
    case 9: case 11: case 48: case 64: case 65: case 75: p.SetLong(2, 0); break;
    case 12: emptyArray(2); break;
    case 13: for (int i = 4; i <= 8; ++i) emptyArray(i); break;
    case 14:
      // Includes the five table properties, so a partly filled structure is not mistaken for a
      // whole one.
      for (int i = 3; i <= 7; ++i) p.SetLong(i, 0);
      for (int i = 8; i <= 24; ++i) emptyArray(i);
      break;
    case 15: case 16: case 38: case 74: p.SetLong(3, 0); break;
    case 19: case 20: p.SetLong(6, 0); break;
    case 22: case 23: p.SetLong(8, 0); break;
    // The locked output goes to 1 after a failure, unlike the counts, which go to 0.
    case 31: case 70: p.SetLong(5, 1); break;
    case 34: p.SetLong(4, 1); break;
    case 42: emptyArray(4); break;
    case 50: case 51: case 52: case 53:
      // Eight zero bytes are the real number 0.
      if (p.Has(4)) std::memset(p.at[3], 0, 8);
      break;
    case 58: for (int i = 3; i <= 5; ++i) emptyArray(i); break;
    case 60:
      if (p.Has(2)) std::memset(p.at[1], 0, 6);
      break;
    case 61: p.SetLong(2, 0); break;
    case 66: for (int i = 2; i <= 4; ++i) p.SetLong(i, 0); break;
    case 67: p.SetLong(3, 0); p.SetLong(4, 0); break;
    case 68: emptyArray(3); emptyArray(4); break;
    case 69: p.SetString(3, empty); break;
    case 71: emptyArray(3); break;
    // A failed or cancelled login also ends with both texts empty.
    case 72: p.SetString(2, empty); p.SetString(3, empty); break;
    case 78: for (int i = 3; i <= 11; ++i) emptyArray(i); break;
    case 79:
      p.SetLong(2, 0);
      for (int i = 3; i <= 7; ++i) emptyArray(i);
      break;
    default: break;
  }
}

// The alert of a failing command, with the error-alert option set.
void FailureAlert(int16_t selector, int16_t error);

}  // namespace

void Params::SetString(int i, ConstStringPtr text) const {
  // Copies the length byte and the characters without a limit, so the caller's string must have
  // room for them; an omitted parameter is skipped.
  if (uint8_t* out = String(i)) std::memcpy(out, text, size_t(text[0]) + 1);
}

// Gives 1 to 6 for =, #, >, >=, < and <=. The first character decides, and the forms with "=" need
// a text of exactly two characters. Callers rely on the error being above 6.
int16_t ParseOperator(ConstStringPtr text) {
  if (text[0] == 0) return kErrOperatorText;
  switch (text[1]) {
    case '=': return 1;
    case '#': return 2;
    case '>': return text[0] == 2 && text[2] == '=' ? 4 : 3;
    case '<': return text[0] == 2 && text[2] == '=' ? 6 : 5;
    default: return kErrOperatorText;
  }
}

int16_t ParseConjunction(ConstStringPtr text) {
  // An empty text is no error here but 0, "none given"; the caller decides whether the line may do
  // without.
  if (text[0] == 0) return 0;
  switch (text[1]) {
    case '&': return 1;
    case '|': return 2;
    case '#': return 3;
    default: return kErrBadConjunction;
  }
}

int16_t ParseOrder(ConstStringPtr text, uint8_t* order) {
  *order = 1;
  // The first character alone counts. The order is already 1 at this point, so it is defined even
  // when the text is refused.
  if (text[0] != 0 && text[1] == '<') {
    *order = 0;
    return 0;
  }
  if (text[0] != 0 && text[1] == '>') return 0;
  return kErrBadOrder;
}

int16_t SplitUserName(ConstStringPtr text, StringPtr name, StringPtr group) {
  name[0] = 0;
  group[0] = 0;
  const int32_t length = text[0];
  // Both outputs are empty by now, so a refused text leaves no old name in them.
  if (length < 1 || text[1] != '[') return kErrUserName;
  int32_t p = 0;
  for (int32_t i = 2; i <= length; ++i)
    if (text[i] == ']') {
      // The first "]" ends the name, so a group may contain one but a name may not.
      p = i;
      break;
    }
  // Both parts must have something in them, and the name at most 30 characters. In "[user]group"
  // the bracket is at 6 of 11: the name has 6 - 2 = 4 characters and the group 11 - 6 = 5. Without
  // a bracket p stays 0 and fails.
  if (!(p > 2 && p < length && p - 2 <= 30)) return kErrUserName;
  name[0] = uint8_t(p - 2);
  std::memcpy(name + 1, text + 2, name[0]);
  if (length - p > 30) return kErrUserName;
  group[0] = uint8_t(length - p);
  std::memcpy(group + 1, text + p + 1, group[0]);
  return 0;
}

namespace {
constexpr int16_t kCommandNames = 10128;

// The alert: ^0 the error, ^2 the command; item 1 its default button,
// framed by user item 7. Return, Enter and Escape choose it.
constexpr int16_t kAlertDialog = 10130, kAlertFrame = 7;
void ShowOnScreen(ConstStringPtr error, ConstStringPtr command) {
  const uint8_t empty[1] = {0};
  SetParamText(error, empty, command, empty);
  ModalDialog d;
  if (!d.Open(kAlertDialog)) {
    Str255 message;
    // Without the dialog the message is put together as "command: error". The literal is a Pascal
    // string, whose first byte gives its length of 2.
    PTextConcat(message, {command, reinterpret_cast<ConstStringPtr>("\x02: "), error});
    (void)AlertDialog(message);
    return;
  }
  d.SetEscapeIsOk(true);
  DialogFrameDefault(d.Window(), kDialogOk, kAlertFrame);
  // Other items are ignored; the loop ends with the default button or when the window has gone.
  while (d.Next() != kDialogOk && !d.Closed()) {
  }
}
// Called for each alert. It can be replaced, but never becomes null, so FailureAlert calls it
// without a test.
AlertShower gShower = ShowOnScreen;
}  // namespace

// Null puts the alert on the screen back.
void SetAlertShower(AlertShower shower) { gShower = shower != nullptr ? shower : ShowOnScreen; }

void CommandName(int16_t selector, StringPtr name) {
  GetIndexedString(name, kCommandNames, selector);
  // The list's item goes on after the name with parameters or a type, so it is cut before the
  // first "(" or ":"; "Name(a;b)" gives "Name".
  for (int32_t i = 1; i <= name[0]; ++i)
    if (name[i] == '(' || name[i] == ':') {
      name[0] = uint8_t(i - 1);
      break;
    }
}

namespace {
void FailureAlert(int16_t selector, int16_t error) {
  // Needs the globals and the alert option, and keeps quiet for three results, among them 10147,
  // the cancelled login.
  if (Globals() == nullptr || Globals()->alertFlag == 0 || error == 2 || error == 10147 || error == -10020) return;
  Str255 text, name;
  ErrorText(error, text);
  CommandName(selector, name);
  gShower(text, name);
}
}  // namespace

int16_t RunCommand(int16_t selector, const Params& p) {
  int16_t error = 0;
  switch (selector) {
    case 2: p.SetLong(1, ComponentCount()); break;
    case 3: {
      int16_t kind = 0;
      Str255 name{};
      error = ComponentDescribe(p.Short(1), &kind, name);
      p.SetLong(2, kind);
      p.SetString(3, name);
      break;
    }
    case 4: case 5: break;
    case 6: error = ChooseServer(p); break;
    case 7: error = FindServer(p); break;
    case 8: error = ConnectionForget(p.Short(1)); break;
    case 9: error = OpenSessionCommand(p); break;
    case 27: {
      int32_t reference = 0;
      error = NewTransferList(&reference);
      p.SetLong(1, reference);
      break;
    }
    case 28: error = DisposeTransferList(p.Long(1)); break;
    case 29: {
      const uint8_t none[1] = {0};
      error = AddTransferByName(p.Long(1), p.Short(2), p.Short(3), p.Short(4), p.Short(5),
                                p.String(6) != nullptr ? p.String(6) : none);
      break;
    }
    case 30: {
      uint8_t reference[kVariableReferenceSize];
      error = ReferenceOf(p, 4, reference);
      // The transfer is added only when parameter 4 could be read as a reference; otherwise the
      // list stays as it was.
      if (error == 0) error = AddTransferByReference(p.Long(1), p.Short(2), p.Short(3), reference);
      break;
    }
    case 72: error = LoginDialog(p); break;
    case 73: error = Option(p, true); break;
    case 75: error = Option(p, false); break;
    case 77: error = TransferFormat(p); break;
    case 101: {
      RemoteSession* s = nullptr;
      // Handled apart from the other session commands, because the default path refuses a busy
      // session, and a busy one is just what a caller would poll.
      if (SessionTableFind(p.Long(1), &s) <= 0) {
        error = kErrNoSessionNumber;
        break;
      }
      // The state of the poll goes into parameter 2; the command itself succeeds, whatever that
      // state is.
      p.SetLong(2, SessionPoll(s));
      break;
    }
    default: {
      // Session -1 is no real number, so it must be caught before the lookup, which would refuse
      // it.
      if (selector == 10 && p.Long(1) == -1) {
        error = CloseSessions(p);
        break;
      }
      const int32_t slotIndex = SessionTableFind(p.Long(1), nullptr);
      if (slotIndex <= 0) {
        error = kErrNoSessionNumber;
        break;
      }
      // A command from another process may arrive while this session's own request is waiting; it
      // is turned away so that two requests never share the session.
      if (SlotOf(slotIndex)->busy) {
        error = kErrBusySession;
        break;
      }
      // Runs before the slot is marked busy, so a failed check can leave at once with nothing to
      // undo.
      error = CheckParameters(selector, p, *SlotOf(slotIndex));
      if (error != 0) break;
      // Remembered by value: the command may close the session, after which the slot index could
      // belong to another one.
      const int32_t number = SlotOf(slotIndex)->number;
      SlotOf(slotIndex)->busy = 1;
      error = SessionCommand(selector, p, slotIndex);
      // A closed session has no slot any more.
      const int32_t after = SessionTableFind(number, nullptr);
      // Found again by number; this also undoes the mark that Waiting sets once more after a
      // yield.
      if (after > 0) SlotOf(after)->busy = 0;
      break;
    }
  }
  if (error != 0) {
    // The alert comes first; the outputs are then brought to their failure values, which also
    // removes answers written before the error.
    FailureAlert(selector, error);
    ResetOutputs(selector, p);
  }
  return error;
}

}  // namespace qzopen
