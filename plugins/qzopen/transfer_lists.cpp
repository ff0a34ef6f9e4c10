#include "plugins/qzopen/transfer_lists.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/qzopen/local_fields.h"
#include "plugins/qzopen/qzopen_host.h"
#include "plugins/qzopen/session_table.h"
#include "plugins/qzopen/request_builders.h"
#include "plugins/qzopen/value_storage.h"
#include "plugins/qzopen/wire_values.h"

namespace qzopen {
namespace {

constexpr int16_t kErrBusyList = 10154;

struct TransferEntry {
  int16_t remoteTable = 0;
  int16_t remoteField = 0;
  bool variable = false;
  bool force = false;  // a variable read and written through the tokenized calls
  int16_t localTable = 0;
  int16_t localField = 0;
  Str255 name{};
  Str255 format{};
};

struct TransferList {
  int32_t reference = 0;
  int16_t busy = 0;
  std::vector<TransferEntry> entries;
};

std::vector<TransferList> gLists;
int32_t gCounter = 0;

TransferList* Find(int32_t reference) {
  for (TransferList& l : gLists)
    if (l.reference == reference) return &l;
  return nullptr;
}

bool SameName(ConstStringPtr a, ConstStringPtr b) {
  if (a[0] != b[0]) return false;
  for (int i = 1; i <= a[0]; ++i)
    if (std::tolower(a[i]) != std::tolower(b[i])) return false;
  return true;
}

// One value of a row (machine order) into a value of the host; its bytes,
// or -1 when it does not fit.
int32_t RowValue(int16_t type, const uint8_t* at, const uint8_t* end, TaggedValue* v) {
  std::memset(v, 0, sizeof *v);
  const int32_t room = int32_t(end - at);
  switch (type) {
    case kWireAlpha: {
      if (room < 1 || room < 1 + at[0]) return -1;
      SetAlphaValue(v, at);
      return 1 + at[0];
    }
    case kWireText: {
      if (room < 2) return -1;
      const int32_t n = LoadLE16(at);
      if (2 + n > room) return -1;
      v->tag = kTagText;
      Handle h = n > 0 ? AllocHandle(n) : nullptr;
      if (h != nullptr) std::memcpy(*h, at + 2, size_t(n));
      SetValueTextHandle(v, h);
      SetValueTextLength(v, h != nullptr ? uint16_t(n) : 0);
      return 2 + n;
    }
    case kWirePicture: case kWireBlob: {
      if (room < 4) return -1;
      const uint32_t n = LoadLE32(at);
      if (n > uint32_t(room - 4)) return -1;
      v->tag = type == kWirePicture ? kTagPicture : kTagBlob;
      Handle h = n > 0 ? AllocHandle(int32_t(n)) : nullptr;
      if (h != nullptr) std::memcpy(*h, at + 4, n);
      SetValueDataHandle(v, h);
      SetValueDataSize(v, h != nullptr ? n : 0);
      return 4 + int32_t(n);
    }
    default: break;
  }
  uint8_t scratch[kExtendedSize] = {};
  const int32_t size = ConvertValue(type, false, scratch, kFromWire);
  if (size <= 0 || size > room) return -1;
  switch (type) {
    case kWireReal: {
      double x;
      std::memcpy(&x, at, 8);
      SetRealValue(v, x);
      break;
    }
    case kWireInteger: {
      int16_t n;
      std::memcpy(&n, at, 2);
      v->tag = kTagInteger;
      SetValueInteger(v, n);
      break;
    }
    case kWireBoolean: {
      v->tag = kTagBoolean;
      uint8_t any = 0;
      for (int32_t i = 0; i < size; ++i) any |= at[i];
      SetValueBoolean(v, any != 0 ? 1 : 0);
      break;
    }
    case kWireDate: {
      DateRec d;
      std::memcpy(&d, at, sizeof d);
      v->tag = kTagDate;
      SetValueDate(v, d);
      break;
    }
    case kWireLongint: case kWireTime: {
      int32_t n;
      std::memcpy(&n, at, 4);
      v->tag = type == kWireTime ? kTagTime : kTagLongint;
      SetValueLongint(v, n);
      break;
    }
    default: v->tag = kTagUndefined; break;
  }
  return size;
}

uint8_t HostTag(int16_t wire) {
  switch (wire) {
    case kWirePicture: return kTagPicture;
    default: return uint8_t(wire);
  }
}

// A received value as a value of the host (its data handle taken over).
void FromWire(WireValue* w, TaggedValue* v) {
  std::memset(v, 0, sizeof *v);
  switch (w->type) {
    case kWireAlpha: SetAlphaValue(v, w->alpha); return;
    case kWireReal: {
      double x;
      std::memcpy(&x, w->fixed, 8);
      SetRealValue(v, x);
      return;
    }
    case kWireInteger: {
      int16_t n;
      std::memcpy(&n, w->fixed, 2);
      v->tag = kTagInteger;
      SetValueInteger(v, n);
      return;
    }
    case kWireBoolean:
      v->tag = kTagBoolean;
      SetValueBoolean(v, (w->fixed[0] | w->fixed[1]) != 0 ? 1 : 0);
      return;
    case kWireLongint: case kWireTime: {
      int32_t n;
      std::memcpy(&n, w->fixed, 4);
      v->tag = w->type == kWireTime ? kTagTime : kTagLongint;
      SetValueLongint(v, n);
      return;
    }
    case kWireDate: {
      DateRec d;
      std::memcpy(&d, w->fixed, sizeof d);
      v->tag = kTagDate;
      SetValueDate(v, d);
      return;
    }
    case kWireText:
      v->tag = kTagText;
      SetValueTextHandle(v, w->data);
      SetValueTextLength(v, w->data != nullptr ? uint16_t(w->size > 65535 ? 65535 : w->size) : 0);
      w->data = nullptr;
      return;
    case kWirePicture: case kWireBlob:
      v->tag = w->type == kWirePicture ? kTagPicture : kTagBlob;
      SetValueDataHandle(v, w->data);
      SetValueDataSize(v, w->data != nullptr ? uint32_t(w->size) : 0);
      w->data = nullptr;
      return;
    default: v->tag = kTagUndefined; return;
  }
}

// A host value of the wire type's kind into a value to send (handles are
// the value's; the wire value only points at them).
void ToWire(int16_t type, const TaggedValue* v, WireValue* w) {
  *w = WireValue{};
  w->type = type;
  switch (type) {
    case kWireAlpha: std::memcpy(w->alpha, ValueString(v), size_t(ValueString(v)[0]) + 1); return;
    case kWireReal: {
      const double x = ValueReal(v);
      std::memcpy(w->fixed, &x, 8);
      return;
    }
    case kWireInteger: {
      const int16_t n = ValueInteger(v);
      std::memcpy(w->fixed, &n, 2);
      return;
    }
    case kWireBoolean: {
      const int16_t n = ValueBoolean(v) != 0 ? 1 : 0;
      std::memcpy(w->fixed, &n, 2);
      return;
    }
    case kWireLongint: case kWireTime: {
      const int32_t n = ValueLongint(v);
      std::memcpy(w->fixed, &n, 4);
      return;
    }
    case kWireDate: {
      const DateRec d = ValueDate(v);
      std::memcpy(w->fixed, &d, sizeof d);
      return;
    }
    case kWireText:
      w->data = ValueTextHandle(v);
      w->size = w->data != nullptr ? ValueTextLength(v) : 0;
      return;
    default:
      w->data = ValueDataHandle(v);
      w->size = w->data != nullptr ? int32_t(ValueDataSize(v)) : 0;
      return;
  }
}

FormatTexts EntryFormats(const TransferEntry& e) {
  FormatTexts f;
  if (e.format[0] != 0) f.number = f.date = f.time = f.boolean = e.format;
  return f;
}

bool TransferType(int16_t t) { return (t >= 0 && t <= 4) || t == 6 || t == 8 || t == 9 || t == 11 || t == 30; }

// A variable's value emptied, its kind kept.
void ResetValue(TaggedValue* v) {
  if (IsStorableArray(v->tag)) {
    EmptyArray(v);
    return;
  }
  switch (v->tag) {
    case kTagText: case kTagPicture: case kTagBlob: ReleaseValue(v); return;
    case kTagAlpha: case kTagFixedString: ValueString(v)[0] = 0; return;
    case kTagReal: SetRealValue(v, 0); return;
    case kTagDate: SetValueDate(v, DateRec{0, 0, 0}); return;
    case kTagBoolean: SetValueBoolean(v, 0); return;
    case kTagInteger: SetValueInteger(v, 0); return;
    case kTagLongint: case kTagTime: SetValueLongint(v, 0); return;
    default: return;
  }
}

// Every target of the list emptied, so that none keeps a value of an
// earlier record. Run only on a fetch that failed: its own error is what
// the command answers, and a target the host will not clear is left as it
// was.
void ClearListTargets(const TransferList& l) {
  for (const TransferEntry& e : l.entries) {
    if (!e.variable) {
      ClearLocalField(e.localTable, e.localField);
      continue;
    }
    TaggedValue v;
    std::memset(&v, 0, sizeof v);
    v.tag = kTagUndefined;
    if (VariableGet(e.name, &v, e.force) == 0) {
      ResetValue(&v);
      (void)VariableSet(e.name, &v, e.force);
    }
    ClearValue(&v);
  }
}

}  // namespace

int16_t FetchRecordValues(RemoteSession* s, int32_t list, int16_t table, uint8_t* locked, EntryCheck check,
                          void* context) {
  *locked = 0;
  if (const int16_t e = CheckListForUse(list)) return e;
  TransferList* l = Find(list);
  const int16_t c = int16_t(l->entries.size());
  for (const TransferEntry& e : l->entries) {
    int16_t type = 0;
    if (check != nullptr) {
      if (const int16_t error = check(context, e.remoteTable, e.remoteField, &type)) return error;
      if (!TransferType(type)) return -9969;
    }
  }
  bool multi = false;
  for (const TransferEntry& e : l->entries) multi = multi || e.remoteTable != table;
  std::vector<uint8_t> fields(static_cast<size_t>(4 + 4 * c), 0);
  StoreLE16(fields.data(), uint16_t(c));
  StoreLE16(fields.data() + 2, uint16_t(table));
  for (int16_t i = 0; i < c; ++i) {
    const TransferEntry& e = l->entries[size_t(i)];
    if (multi) {
      StoreLE16(fields.data() + 4 + 4 * i, uint16_t(e.remoteTable));
      StoreLE16(fields.data() + 6 + 4 * i, uint16_t(e.remoteField));
    } else {
      StoreLE16(fields.data() + 4 + 2 * i, uint16_t(e.remoteField));
    }
  }
  ++l->busy;
  const int32_t reference = l->reference;
  Handle values = nullptr;
  int16_t error = RequestRecordValues(s, multi ? 64 : 52, fields.data(), &values, locked);
  if (error == 0 && values != nullptr) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*values);
    const int32_t length = HandleByteSize(values);
    for (int16_t i = 0; error == 0 && i < c; ++i) {
      WireValue w;
      error = ValueListGet(bytes, length, c, int16_t(i + 1), &w);
      if (error != 0) break;
      TaggedValue v;
      FromWire(&w, &v);
      FreeHandle(w.data);
      const TransferEntry& e = l->entries[size_t(i)];
      if (!e.variable) {
        error = WriteLocalField(e.localTable, e.localField, EntryFormats(e), &v);
        ReleaseValue(&v);
        continue;
      }
      TaggedValue variable;
      std::memset(&variable, 0, sizeof variable);
      variable.tag = kTagUndefined;
      error = VariableGet(e.name, &variable, e.force);
      if (error == 0) error = AssignVariableValue(&variable, EntryFormats(e), &v);
      if (error == 0) error = VariableSet(e.name, &variable, e.force);
      ClearValue(&variable);
      ReleaseValue(&v);
    }
  }
  FreeHandle(values);
  if (TransferList* again = Find(reference)) {
    if (error != 0) ClearListTargets(*again);
    --again->busy;
  }
  return error;
}

int16_t SaveRecordFromList(RemoteSession* s, int32_t list, bool create, EntryCheck check, void* context) {
  if (const int16_t e = CheckListForUse(list)) return e == kErrNoEntry ? kErrEmptyList : e;
  TransferList* l = Find(list);
  const int16_t table = l->entries[0].remoteTable;
  for (const TransferEntry& e : l->entries)
    if (e.remoteTable != table) return kErrMixedTables;
  Handle batch = ValueListNew(s->swap, table);
  if (batch == nullptr) return -108;
  int16_t error = 0;
  for (const TransferEntry& e : l->entries) {
    int16_t type = 0;
    if (check != nullptr) error = check(context, e.remoteTable, e.remoteField, &type);
    if (error == 0 && !TransferType(type)) error = -9969;
    if (error != 0) break;
    TaggedValue variable;
    std::memset(&variable, 0, sizeof variable);
    variable.tag = kTagUndefined;
    TaggedValue v;
    InitValue(&v, HostTag(type));
    if (!e.variable) {
      error = ReadLocalField(e.localTable, e.localField, EntryFormats(e), &v);
    } else {
      error = VariableGet(e.name, &variable, e.force);
      if (error == 0) error = ReadVariableValue(&variable, EntryFormats(e), &v);
    }
    if (error == 0) {
      WireValue w;
      ToWire(type, &v, &w);
      error = ValueListAppend(s->swap, batch, e.remoteField, w);
    }
    ClearValue(&variable);
    ReleaseValue(&v);
    if (error != 0) break;
  }
  if (error == 0) error = RequestRecordsSaveBatch(s, create ? 55 : 54, batch);
  FreeHandle(batch);
  return error;
}

namespace {
// One value in its row form (machine order) after `body`.
void AppendRowValue(int16_t type, const TaggedValue* v, std::vector<uint8_t>* body) {
  auto put = [&](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    body->insert(body->end(), b, b + n);
  };
  switch (type) {
    case kWireAlpha: put(ValueString(v), size_t(ValueString(v)[0]) + 1); return;
    case kWireText: {
      const Handle h = ValueTextHandle(v);
      int32_t n = h != nullptr ? ValueTextLength(v) : 0;
      if (h != nullptr && n > HandleByteSize(h)) n = HandleByteSize(h);
      const uint16_t length = uint16_t(n);
      put(&length, 2);
      if (n > 0) put(*h, size_t(n));
      return;
    }
    case kWirePicture: case kWireBlob: {
      const Handle h = ValueDataHandle(v);
      const uint32_t n = h != nullptr ? uint32_t(HandleByteSize(h)) : 0;
      put(&n, 4);
      if (n > 0) put(*h, n);
      return;
    }
    case kWireReal: {
      uint8_t x[kExtendedSize] = {};
      const double d = ValueReal(v);
      std::memcpy(x, &d, 8);
      put(x, kExtendedSize);
      return;
    }
    case kWireInteger: {
      const int16_t n = ValueInteger(v);
      put(&n, 2);
      return;
    }
    case kWireBoolean: {
      const int16_t n = ValueBoolean(v) != 0 ? 1 : 0;
      put(&n, 2);
      return;
    }
    case kWireDate: {
      const DateRec d = ValueDate(v);
      put(&d, sizeof d);
      return;
    }
    default: {
      const int32_t n = ValueLongint(v);
      put(&n, 4);
      return;
    }
  }
}
}  // namespace

int16_t ArraysToRecords(RemoteSession* s, int32_t list, EntryCheck check, void* context, Waiter wait) {
  if (const int16_t e = CheckListForUse(list)) return e == kErrNoEntry ? kErrEmptyList : e;
  TransferList* l = Find(list);
  const int16_t table = l->entries[0].remoteTable;
  for (const TransferEntry& e : l->entries)
    if (e.remoteTable != table) return kErrMixedTables;
  const int16_t c = int16_t(l->entries.size());
  std::vector<TaggedValue> arrays(static_cast<size_t>(c));
  std::vector<int16_t> types(static_cast<size_t>(c), 0);
  int16_t error = 0, got = 0;
  int32_t m = -1;
  for (; got < c && error == 0; ++got) {
    const TransferEntry& e = l->entries[size_t(got)];
    TaggedValue& a = arrays[size_t(got)];
    std::memset(&a, 0, sizeof a);
    a.tag = kTagUndefined;
    if (!e.variable || VariableGet(e.name, &a, e.force) != 0 || !IsStorableArray(a.tag)) error = kErrNotAnArray;
    if (error == 0 && check != nullptr) error = check(context, e.remoteTable, e.remoteField, &types[size_t(got)]);
    if (error == 0 && !TransferType(types[size_t(got)])) error = -9969;
    if (error == 0 && (m < 0 || ValueArrayCount(&a) < m)) m = ValueArrayCount(&a);
  }
  if (error == 0 && m < 1) error = kErrNoElement;
  std::vector<uint8_t> body;
  if (error == 0) {
    try {
      body.reserve(size_t(8192));
      body.resize(size_t(4 + 6 * c + 4));
      StoreLE16(body.data(), uint16_t(c));
      StoreLE16(body.data() + 2, uint16_t(table));
      for (int16_t j = 0; j < c; ++j) {
        StoreLE16(body.data() + 4 + 6 * j, 0);
        StoreLE16(body.data() + 6 + 6 * j, uint16_t(l->entries[size_t(j)].remoteField));
        StoreLE16(body.data() + 8 + 6 * j, uint16_t(types[size_t(j)]));
      }
      StoreLE32(body.data() + 4 + 6 * c, uint32_t(m));
      for (int32_t r = 1; error == 0 && r <= m; ++r)
        for (int16_t j = 0; error == 0 && j < c; ++j) {
          TaggedValue v;
          InitValue(&v, HostTag(types[size_t(j)]));
          error = ReadArrayElement(&arrays[size_t(j)], r, EntryFormats(l->entries[size_t(j)]), &v);
          if (error == 0) AppendRowValue(types[size_t(j)], &v, &body);
          ReleaseValue(&v);
        }
    } catch (const std::bad_alloc&) {
      error = -108;
    }
  }
  for (int16_t i = 0; i < got; ++i) ClearValue(&arrays[size_t(i)]);
  if (error != 0) return error;
  Handle rows = AllocHandle(int32_t(body.size()));
  if (rows == nullptr) return -108;
  std::memcpy(*rows, body.data(), body.size());
  // The list stays in use while the process waits for the other server.
  ++l->busy;
  const int32_t reference = l->reference;
  auto request = [&] { return RequestRecordsFromRows(s, rows); };
  error = wait != nullptr ? wait(context, request) : request();
  if (TransferList* again = Find(reference)) --again->busy;
  FreeHandle(rows);
  return error;
}

int16_t NewTransferList(int32_t* reference) {
  *reference = 0;
  try {
    TransferList l;
    l.reference = ++gCounter;
    gLists.push_back(std::move(l));
  } catch (const std::bad_alloc&) {
    return -108;
  }
  *reference = gCounter;
  return 0;
}

int16_t DisposeTransferList(int32_t reference) {
  if (reference == -1) {
    int16_t last = 0;
    for (size_t i = 0; i < gLists.size();) {
      if (gLists[i].busy != 0) {
        last = kErrBusyList;
        ++i;
      } else {
        gLists.erase(gLists.begin() + std::ptrdiff_t(i));
      }
    }
    return last;
  }
  for (size_t i = 0; i < gLists.size(); ++i) {
    if (gLists[i].reference != reference) continue;
    if (gLists[i].busy != 0) return kErrBusyList;
    gLists.erase(gLists.begin() + std::ptrdiff_t(i));
    return 0;
  }
  return kErrNoList;
}

void DisposeAllTransferLists() {
  gLists.clear();
  gLists.shrink_to_fit();
}

namespace {
int16_t AddEntry(int32_t list, TransferEntry e) {
  TransferList* l = Find(list);
  if (l == nullptr) return kErrNoList;
  if (l->busy != 0) return kErrBusyList;
  if (e.remoteTable == 0) return kErrNoEntry;
  // The local field is looked up in the host, which only an initialised
  // plug-in has.
  const bool checking = Globals() == nullptr || Globals()->checkFlag != 0;
  if (!e.variable && Globals() != nullptr && checking) {
    int16_t type = 0;
    if (const int16_t error = CheckLocalField(e.localTable, e.localField, &type)) return error;
  }
  if (checking)
    for (const TransferEntry& o : l->entries) {
      const bool same = e.variable ? o.variable && SameName(o.name, e.name)
                                   : !o.variable && o.localTable == e.localTable && o.localField == e.localField;
      if (same) return kErrSameTarget;
    }
  try {
    l->entries.push_back(e);
  } catch (const std::bad_alloc&) {
    return -108;
  }
  return 0;
}
}  // namespace

int16_t AddTransferByName(int32_t list, int16_t remoteTable, int16_t remoteField, int16_t localTable,
                          int16_t localField, ConstStringPtr name) {
  TransferEntry e;
  e.remoteTable = remoteTable;
  e.remoteField = remoteField;
  e.variable = name != nullptr && name[0] != 0;
  if (e.variable) PTextCopyMax(name, e.name, 31);
  else {
    e.localTable = localTable;
    e.localField = localField;
  }
  return AddEntry(list, e);
}

int16_t AddTransferByReference(int32_t list, int16_t remoteTable, int16_t remoteField, const uint8_t* reference) {
  TransferEntry e;
  e.remoteTable = remoteTable;
  e.remoteField = remoteField;
  e.variable = reference[0] == 1;
  if (e.variable) {
    PTextCopyMax(reference + 2, e.name, 31);
    e.force = reference[1] == 2;
  } else {
    e.localField = int16_t(LoadLE16(reference + 2));
    e.localTable = int16_t(LoadLE16(reference + 4));
  }
  return AddEntry(list, e);
}

int16_t SetTransferFormatText(int32_t list, int16_t remoteTable, int16_t remoteField, ConstStringPtr text) {
  TransferList* l = Find(list);
  if (l == nullptr) return kErrNoList;
  if (l->busy != 0) return kErrBusyList;
  for (TransferEntry& e : l->entries)
    if (e.remoteTable == remoteTable && e.remoteField == remoteField) {
      PTextCopyMax(text, e.format, 255);
      return 0;
    }
  return kErrNoEntry;
}

int16_t CheckListForUse(int32_t list) {
  TransferList* l = Find(list);
  if (l == nullptr) return kErrNoList;
  if (l->busy != 0) return kErrBusyList;
  if (l->entries.empty()) return kErrNoEntry;
  return 0;
}

int16_t SelectionToArrays(RemoteSession* s, int32_t list, int16_t table, const int32_t* range, EntryCheck check,
                          void* context, Waiter wait) {
  if (const int16_t e = CheckListForUse(list)) return e;
  TransferList* l = Find(list);
  const int16_t c = int16_t(l->entries.size());
  // Every target is an array variable, read through the host.
  std::vector<TaggedValue> arrays(static_cast<size_t>(c));
  int16_t error = 0;
  int16_t got = 0;
  for (; got < c && error == 0; ++got) {
    const TransferEntry& e = l->entries[size_t(got)];
    TaggedValue& a = arrays[size_t(got)];
    std::memset(&a, 0, sizeof a);
    a.tag = kTagUndefined;
    if (!e.variable) error = kErrNotAnArray;
    else if (VariableGet(e.name, &a, e.force) != 0 || !IsStorableArray(a.tag)) error = kErrNotAnArray;
    int16_t type = 0;
    if (error == 0 && check != nullptr) error = check(context, e.remoteTable, e.remoteField, &type);
    if (error == 0 && check != nullptr && !TransferType(type)) error = -9969;
  }
  auto release = [&] {
    for (int16_t i = 0; i < got; ++i) ClearValue(&arrays[size_t(i)]);
  };
  if (error != 0) {
    release();
    return error;
  }
  ++l->busy;
  const int32_t reference = l->reference;
  auto writeBack = [&] {
    for (int16_t i = 0; i < c && error == 0; ++i) {
      const int16_t e = VariableSet(l->entries[size_t(i)].name, &arrays[size_t(i)], l->entries[size_t(i)].force);
      if (e != 0) error = e;
    }
  };
  if (range != nullptr && (range[0] > range[1] || range[0] < 0 || range[1] < 0)) {
    // Nothing to fetch: the targets are emptied.
    for (TaggedValue& a : arrays) EmptyArray(&a);
    writeBack();
    release();
    if (TransferList* again = Find(reference)) --again->busy;
    return error;
  }
  if (check != nullptr && Globals() != nullptr && Globals()->checkFlag != 0) {
    int16_t type = 0;
    int16_t refused = check(context, table, 0, &type) != 0 ? kErrBadRange : 0;
    if (refused == 0 && range != nullptr) {
      int32_t selected = 0;
      refused = RequestSelectionCount(s, table, &selected);
      if (refused == 0 && (range[0] >= selected || range[1] >= selected)) refused = kErrBadRange;
    }
    if (refused != 0) {
      // The targets were emptied first, as for any transfer into arrays.
      for (TaggedValue& a : arrays) EmptyArray(&a);
      writeBack();
      release();
      if (TransferList* again = Find(reference)) --again->busy;
      return refused;
    }
  }
  std::vector<uint8_t> fields(static_cast<size_t>(4 + 4 * c));
  StoreLE16(fields.data(), uint16_t(c));
  StoreLE16(fields.data() + 2, uint16_t(table));
  std::vector<int16_t> types;
  for (int16_t i = 0; i < c; ++i) {
    StoreLE16(fields.data() + 4 + 4 * i, uint16_t(l->entries[size_t(i)].remoteTable));
    StoreLE16(fields.data() + 6 + 4 * i, uint16_t(l->entries[size_t(i)].remoteField));
  }
  Handle rows = nullptr;
  auto request = [&] { return RequestSelectionValues(s, fields.data(), range, &rows); };
  error = wait != nullptr ? wait(context, request) : request();
  // Other processes may have made lists meanwhile: the list is found again.
  l = Find(reference);
  if (l == nullptr && error == 0) error = kErrNoList;
  // The column types, as the request found them.
  if (error == 0 && rows != nullptr) {
    for (int16_t i = 0; i < c; ++i) {
      Handle d = nullptr;
      const int16_t t = l->entries[size_t(i)].remoteTable;
      (void)TableDefinitionOf(s, t, &d);
      types.push_back(d != nullptr ? DefinitionFieldType(d, l->entries[size_t(i)].remoteField) : -1);
      FreeHandle(d);
    }
    const auto* r = reinterpret_cast<const uint8_t*>(*rows);
    const uint8_t* end = r + HandleByteSize(rows);
    const int32_t n = end - r >= 4 ? int32_t(LoadLE32(r)) : 0;
    for (TaggedValue& a : arrays)
      if (error == 0) error = ResizeArray(&a, n < 0 ? 0 : n);
    const uint8_t* at = r + 4;
    for (int32_t row = 1; error == 0 && row <= n; ++row) {
      for (int16_t i = 0; error == 0 && i < c; ++i) {
        TaggedValue v;
        const int32_t size = RowValue(types[size_t(i)], at, end, &v);
        if (size < 0) {
          error = kErrNoData;
          break;
        }
        at += size;
        FormatTexts f;
        const TransferEntry& e = l->entries[size_t(i)];
        if (e.format[0] != 0) f.number = f.date = f.time = f.boolean = e.format;
        error = StoreArrayElement(&arrays[size_t(i)], row, f, &v);
        ReleaseValue(&v);
      }
    }
  }
  FreeHandle(rows);
  if (error != 0 && l != nullptr) {
    // A failed transfer leaves the targets empty, never half filled or
    // holding an earlier selection.
    const int16_t failed = error;
    for (TaggedValue& a : arrays) EmptyArray(&a);
    error = 0;
    writeBack();
    error = failed;
  } else if (l != nullptr) {
    writeBack();
  }
  release();
  if (TransferList* again = Find(reference)) --again->busy;
  return error;
}

}  // namespace qzopen
