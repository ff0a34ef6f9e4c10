/*
 * Turns a query description into a byte document and back, in a file or in a handle. A document
 * has a head of eight bytes, the magic and the body's length, and then the body: a tag and the
 * table name, followed by chunks of tag, length and payload for the flags, the columns and the
 * clauses. Encoding writes little-endian; decoding is told the byte order by ReadQueryDocument,
 * which learns it from the magic. A decoded description belongs to the caller and is not
 * registered.
 */
#include "plugins/qzodbc/odbc_query_document.h"

#include <cstring>
#include <string>

#include "platform/base/endian.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/string_lists.h"
#include "platform/text/charsets.h"
#include "plugins/qzodbc/byte_stream.h"
#include "plugins/qzodbc/odbc_binding.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_text.h"
#include "plugins/qzodbc/odbc_types.h"

namespace qzodbc {

namespace {

constexpr uint32_t kMagic = 0x464F524D;  // 'FORM'
constexpr uint32_t kTableTag = 0x44465442;  // 'DFTB'
constexpr uint32_t kFlagsTag = 0x474C4F42;  // 'GLOB'
constexpr uint32_t kColumnTag = 0x42494E44;  // 'BIND'
// Position n - 1 holds the tag of clause n, so the order must follow the clause numbers of the
// query description; the writer and the reader both rely on it.
constexpr uint32_t kClauseTags[kClauseCount] = {
    0x46524F4D,  // 'FROM'
    0x57484552,  // 'WHER'
    0x47524F55,  // 'GROU'
    0x48415649,  // 'HAVI'
    0x434F4E4E,  // 'CONN'
    0x53544152,  // 'STAR'
    0x4F524445,  // 'ORDE'
};
constexpr char kQueryFilter[] = "Query descriptions\0*.*\0";
constexpr int16_t kSavePromptItem = 12;
constexpr int16_t kDefaultNameItem = 24;

// ---- Writing: this machine's byte order (little-endian) -------------------

struct Writer {
  std::vector<uint8_t>* out;
  void U16(uint16_t v) {
    uint8_t b[2];
    StoreLE16(b, v);
    out->insert(out->end(), b, b + 2);
  }
  void U32(uint32_t v) {
    uint8_t b[4];
    StoreLE32(b, v);
    out->insert(out->end(), b, b + 4);
  }
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out->insert(out->end(), b, b + n);
  }
  void PString(ConstStringPtr s, uint8_t max) {
    // A longer string is cut to max, and the length byte tells the cut length, so length and
    // characters agree for the reader.
    const uint8_t n = s[0] > max ? max : s[0];
    out->push_back(n);
    Bytes(s + 1, n);
  }
  // A chunk: its tag, the payload's length, the payload.
  void Chunk(uint32_t tag, const std::vector<uint8_t>& payload) {
    U32(tag);
    U32(uint32_t(payload.size()));
    Bytes(payload.data(), payload.size());
  }
};

void ColumnPayload(const BoundItem& item, std::vector<uint8_t>* payload) {
  // ReadColumn takes these values in exactly this order, so a change here needs the same change
  // there. The fixed values and the three length bytes take 33 bytes; with names of 0, 3 and 5
  // characters the payload is 41.
  Writer w{payload};
  w.U16(uint16_t(item.table));
  w.U16(uint16_t(item.field));
  w.U16(uint16_t(item.valueType));
  w.PString(item.variableName, 31);
  w.PString(item.columnTable, 63);
  w.PString(item.columnName, 63);
  for (int16_t v : {item.sqlType, item.kind, item.number, item.columnCType, item.inputCType,
                    int16_t(item.bufferSize & 0xFFFF)})
    w.U16(uint16_t(v));
  w.U32(0);  // the item's word after the buffer size: nothing of ours is kept there
  w.U32(uint32_t(item.precision));
  w.U16(uint16_t(item.scale));
  w.U16(uint16_t(item.nullable));
}

// ---- Reading: either byte order, every length against the body -------------

struct Reader {
  const uint8_t* at;
  const uint8_t* end;
  bool swapped;
  // The count is 64 bits wide, so a 32-bit length from the document cannot turn negative. The
  // distance to the end is compared, which avoids forming a pointer past it.
  bool Has(int64_t n) const { return n >= 0 && end - at >= n; }
  bool U16(uint16_t* v) {
    if (!Has(2)) return false;
    *v = swapped ? LoadBE16(at) : LoadLE16(at);
    at += 2;
    return true;
  }
  bool U32(uint32_t* v) {
    if (!Has(4)) return false;
    *v = swapped ? LoadBE32(at) : LoadLE32(at);
    at += 4;
    return true;
  }
  bool PString(uint8_t* out, uint8_t max) {
    if (!Has(1) || !Has(1 + int64_t(at[0]))) return false;
    const uint8_t n = at[0];
    const uint8_t kept = n > max ? max : n;
    out[0] = kept;
    std::memcpy(out + 1, at + 1, kept);
    // The step is the stored length, not the kept one: a name of 70 characters read with max 63
    // keeps 63 but passes 71 bytes, so the next value is found where it starts.
    at += 1 + n;
    return true;
  }
};

bool ReadColumn(Reader r, BoundItem* item) {
  uint16_t v[9];
  uint32_t word = 0, precision = 0;
  if (!r.U16(&v[0]) || !r.U16(&v[1]) || !r.U16(&v[2])) return false;
  if (!r.PString(item->variableName, 31) || !r.PString(item->columnTable, 63) || !r.PString(item->columnName, 63))
    return false;
  for (int i = 3; i < 9; ++i)
    if (!r.U16(&v[i])) return false;
  // The first word is read only to step over it.
  if (!r.U32(&word) || !r.U32(&precision)) return false;
  uint16_t scale = 0, nullable = 0;
  if (!r.U16(&scale) || !r.U16(&nullable)) return false;
  item->table = int16_t(v[0]);
  item->field = int16_t(v[1]);
  item->valueType = int16_t(v[2]);
  item->sqlType = int16_t(v[3]);
  item->kind = int16_t(v[4]);
  item->number = int16_t(v[5]);
  item->columnCType = int16_t(v[6]);
  item->inputCType = int16_t(v[7]);
  item->bufferSize = v[8];
  item->precision = int32_t(precision);
  item->scale = int16_t(scale);
  item->nullable = int16_t(nullable);
  return true;
}

bool AppendColumn(QueryDescription* q, const BoundItem& item) {
  BoundItem* added = AppendBoundItem(&q->columns);
  if (added == nullptr) return false;
  std::memcpy(added, &item, sizeof item);
  return true;
}

}  // namespace

bool EncodeQueryDocument(const QueryDescription* q, std::vector<uint8_t>* out) {
  std::vector<uint8_t> body;
  Writer w{&body};
  // The table name follows its tag as a Pascal string, without a chunk length. For table EMP with
  // no columns and no clause texts the body is 8 bytes of name, 11 of flags and 7 empty clause
  // chunks of 8 each, 75 in all, and the document 83.
  w.U32(kTableTag);
  w.PString(q->tableName, 255);
  w.Chunk(kFlagsTag, {q->forUpdate ? uint8_t(1) : uint8_t(0), q->nowait ? uint8_t(1) : uint8_t(0),
                      q->distinct ? uint8_t(1) : uint8_t(0)});
  for (int16_t i = 0; i < ItemCount(q->columns); ++i) {
    std::vector<uint8_t> payload;
    ColumnPayload(Items(q->columns)[i], &payload);
    w.Chunk(kColumnTag, payload);
  }
  for (int16_t n = 1; n <= kClauseCount; ++n) {
    Handle c = q->clauses[n - 1];
    const int32_t length = c ? HandleByteSize(c) : 0;
    w.U32(kClauseTags[n - 1]);
    w.U32(uint32_t(length));
    if (length > 0) w.Bytes(*c, size_t(length));
  }
  out->clear();
  Writer head{out};
  head.U32(kMagic);
  head.U32(uint32_t(body.size()));
  out->insert(out->end(), body.begin(), body.end());
  return true;
}

QueryDescription* DecodeQueryBody(const uint8_t* body, int32_t length, bool swapped, int16_t errorCode) {
  Reader r{body, body + (length > 0 ? length : 0), swapped};
  uint32_t tag = 0;
  Str255 name = {0};
  // The table name's tag is read, not compared.
  if (!r.U32(&tag) || !r.PString(name, 255)) {
    ReportPluginError(errorCode);
    return nullptr;
  }
  // The flags start false and stay so when the document has no flags chunk.
  QueryDescription* q = NewQueryDescription(name, false, false, false);
  if (q == nullptr) {
    ReportPluginError(kErrMemory);
    return nullptr;
  }
  bool sound = true;
  while (sound && r.at < r.end) {
    uint32_t size = 0;
    if (!r.U32(&tag) || !r.U32(&size) || !r.Has(size)) {
      sound = false;
      break;
    }
    // The payload gets a reader of its own that ends with the chunk, so it cannot run into the
    // next one. r moves on before the payload is looked at, so each branch leaves it at the next
    // tag.
    Reader payload{r.at, r.at + size, swapped};
    r.at += size;
    if (tag == kFlagsTag) {
      if (size < 3) {
        sound = false;
        break;
      }
      q->forUpdate = payload.at[0] ? 1 : 0;
      q->nowait = payload.at[1] ? 1 : 0;
      q->distinct = payload.at[2] ? 1 : 0;
      continue;
    }
    if (tag == kColumnTag) {
      BoundItem item;
      std::memset(&item, 0, sizeof item);
      ClearBoundItem(&item);
      if (!ReadColumn(payload, &item)) {
        sound = false;
        break;
      }
      // AppendColumn copies the item byte for byte, pointers included, so both are null before it
      // goes into the table.
      item.buffer = nullptr;
      item.indicator = nullptr;
      if (!AppendColumn(q, item)) {
        DisposeQuery(q);
        ReportPluginError(kErrMemory);
        return nullptr;
      }
      continue;
    }
    int16_t clause = 0;
    for (int16_t n = 1; n <= kClauseCount; ++n)
      if (kClauseTags[n - 1] == tag) clause = n;
    // An unknown tag makes the whole document unsound; it is not skipped. When a clause comes
    // twice, the later text replaces the earlier.
    if (clause == 0 || !ReplaceClause(q, clause, payload.at, int32_t(size))) sound = false;
  }
  if (!sound) {
    DisposeQuery(q);
    ReportPluginError(errorCode);
    return nullptr;
  }
  return q;
}

Handle WriteQueryDocument(const QueryDescription* q, ConstStringPtr fileName, int16_t where) {
  std::vector<uint8_t> bytes;
  EncodeQueryDocument(q, &bytes);
  if (where == 2) {
    // The handle passes to the caller. In file mode the result is null on success too, so there it
    // tells nothing about the writing.
    Handle h = AllocHandle(int32_t(bytes.size()));
    if (h == nullptr) {
      ReportPluginError(kErrMemory);
      return nullptr;
    }
    std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  }
  Str255 name = {0};
  CopyPString(fileName, name);
  if (name[0] == 0 && !ChooseFile(true, kQueryFilter, kSavePromptItem, kDefaultNameItem, name)) return nullptr;
  FileSpec spec{};
  const OSErr made = MakeFileSpec(0, 0, name, &spec);
  // -43 is the file system's "file not found", which is normal for a new document, so the spec is
  // used all the same.
  if (made != 0 && made != -43) {
    ReportPluginError(kErrDocumentWrite);
    return nullptr;
  }
  const OSErr created = CreateFileReplacing(&spec, kQueryCreator, kQueryFileType);
  if (created == -1) return nullptr;  // the user kept the other file
  int16_t file = 0;
  if (created != 0 || OpenDataForkFromSpec(&spec, kReadWritePermission, &file) != 0) {
    ReportPluginError(kErrDocumentWrite);
    return nullptr;
  }
  ByteStream* stream = NewStream(file);
  if (stream == nullptr) {
    (void)FSClose(file);  // nothing was written; the memory error is what is reported
    ReportPluginError(kErrMemory);
    return nullptr;
  }
  // The file is first cut to length 0, so a shorter document leaves no tail of the old one. The
  // stream is closed in either case, and a failed close is reported like a failed write.
  const int32_t written =
      SetFileLength(file, 0) != 0 ? -1 : StreamWrite(stream, bytes.data(), int32_t(bytes.size()));
  const OSErr closed = CloseStream(stream);
  if (written < 0 || closed != 0) ReportPluginError(kErrDocumentWrite);
  return nullptr;
}

QueryDescription* ReadQueryDocument(ConstStringPtr fileName, Handle blob, int16_t where) {
  if (where == 2) {
    // The tests run left to right: the handle must exist and hold 8 bytes before the magic is
    // read. A handle is accepted in little-endian order only, while a file may have either.
    if (blob == nullptr || *blob == nullptr || HandleByteSize(blob) < 8 || LoadLE32(*blob) != kMagic) {
      ReportPluginError(kErrDocumentBlob);
      return nullptr;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(*blob);
    const uint32_t length = LoadLE32(bytes + 4);
    if (int64_t(length) > int64_t(HandleByteSize(blob)) - 8) {
      ReportPluginError(kErrDocumentBlob);
      return nullptr;
    }
    // The handle may move while the description is made: read a copy.
    std::vector<uint8_t> body(bytes + 8, bytes + 8 + length);
    return DecodeQueryBody(body.data(), int32_t(body.size()), false, kErrDocumentBlob);
  }
  Str255 name = {0};
  CopyPString(fileName, name);
  if (name[0] == 0 && !ChooseFile(false, kQueryFilter, 0, 0, name)) return nullptr;
  int16_t file = 0;
  FileSpec spec{};
  if (MakeFileSpec(0, 0, name, &spec) != 0 || OpenDataForkFromSpec(&spec, kReadPermission, &file) != 0) {
    ReportPluginError(kErrDocumentFile);
    return nullptr;
  }
  ByteStream* stream = NewStream(file);
  if (stream == nullptr) {
    (void)FSClose(file);  // opened for reading only: closing loses nothing
    ReportPluginError(kErrMemory);
    return nullptr;
  }
  uint8_t head[8];
  QueryDescription* q = nullptr;
  if (StreamRead(stream, head, 8) != 8) {
    ReportPluginError(kErrDocumentFile);
  } else {
    const uint32_t magic = LoadLE32(head);
    // Read little-endian, the magic gives 0x464F524D for this byte order and 0x4D524F46 for the
    // other; in the second case the length and the body's numbers are read big-endian.
    const bool swapped = magic == ByteSwap32(kMagic);
    if (magic == kMagic || swapped) {
      const uint32_t length = swapped ? LoadBE32(head + 4) : LoadLE32(head + 4);
      int32_t size = 0;
      // The length is checked against the file's size before the body is allocated, so a wrong
      // length does not ask for more memory than the file holds. It also keeps the casts to
      // int32_t below in range.
      if (GetEOF(file, &size) != 0 || int64_t(length) > int64_t(size) - 8) {
        ReportPluginError(kErrDocumentFile);
      } else {
        std::vector<uint8_t> body(length);
        if (length > 0 && StreamRead(stream, body.data(), int32_t(length)) != int32_t(length))
          ReportPluginError(kErrDocumentFile);
        else
          q = DecodeQueryBody(body.data(), int32_t(length), swapped, kErrDocumentFile);
      }
    }  // an unknown magic: no description, no error
  }
  (void)CloseStream(stream);  // opened for reading only: closing loses nothing
  return q;
}

}  // namespace qzodbc
