#include "plugins/qzopen/transfer_lists.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/qzopen/qzopen_host.h"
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

bool TransferType(int16_t t) { return (t >= 0 && t <= 4) || t == 6 || t == 8 || t == 9 || t == 11 || t == 30; }

}  // namespace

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

int16_t AddTransferByName(int32_t list, int16_t remoteTable, int16_t remoteField, int16_t localTable,
                          int16_t localField, ConstStringPtr name) {
  TransferList* l = Find(list);
  if (l == nullptr) return kErrNoList;
  if (l->busy != 0) return kErrBusyList;
  if (remoteTable == 0) return kErrNoEntry;
  TransferEntry e;
  e.remoteTable = remoteTable;
  e.remoteField = remoteField;
  e.variable = name != nullptr && name[0] != 0;
  if (e.variable) PTextCopyMax(name, e.name, 31);
  e.localTable = localTable;
  e.localField = localField;
  for (const TransferEntry& o : l->entries) {
    const bool same = e.variable ? o.variable && SameName(o.name, e.name)
                                 : !o.variable && o.localTable == localTable && o.localField == localField;
    if (same) return kErrSameTarget;
  }
  try {
    l->entries.push_back(e);
  } catch (const std::bad_alloc&) {
    return -108;
  }
  return 0;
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
                          void* context) {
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
    else if (VariableGet(e.name, &a, false) != 0 || !IsStorableArray(a.tag)) error = kErrNotAnArray;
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
      const int16_t e = VariableSet(l->entries[size_t(i)].name, &arrays[size_t(i)], false);
      if (e != 0) error = e;
    }
  };
  if (range != nullptr && range[0] > range[1]) {
    // Nothing to fetch: the targets are emptied.
    for (TaggedValue& a : arrays) EmptyArray(&a);
    writeBack();
    release();
    if (TransferList* again = Find(reference)) --again->busy;
    return error;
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
  error = RequestSelectionValues(s, fields.data(), range, &rows);
  // The column types, as the request found them.
  if (error == 0 && rows != nullptr) {
    for (int16_t i = 0; i < c; ++i) {
      Handle d = nullptr;
      const int16_t t = l->entries[size_t(i)].remoteTable;
      (void)RequestTableDefinition(s, t, &d);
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
  if (error == 0) writeBack();
  release();
  if (TransferList* again = Find(reference)) --again->busy;
  return error;
}

}  // namespace qzopen
