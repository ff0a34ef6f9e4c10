// The byte layout of the database's log file (journal, file type 'QLOG'):
// its 36-byte header and the 24-byte head of each record, both big-endian,
// with their one codec. The log itself (plugins/host/backup/log_file.h)
// writes them; the backup plug-in joins logs and a log server
// (tools/qzlogserver) replays them with the same codec.
#pragma once

#include <cstdint>

#include "platform/base/endian.h"
#include "platform/base/types.h"

// The log header in memory, in the machine's order (handed to the backup
// plug-in by address). 64-bit counters are kept high word first.
struct LogFileHeader {
  uint32_t recordCount;
  uint32_t reserved;
  uint32_t lastCounterHigh;
  uint32_t lastCounterLow;
  uint32_t firstCounterHigh;
  uint32_t firstCounterLow;
  uint32_t logNumber;
  uint32_t identity;
  uint32_t lastRecordOffset;
};
static_assert(sizeof(LogFileHeader) == 36, "the log header is 36 bytes");
constexpr int32_t kLogHeaderSize = 36;
constexpr int32_t kLogRecordHeadSize = 24;
constexpr uint32_t kLogRecordMarker = 0x04049999;
constexpr OSType kLogFileType = FourCC("QLOG");

// Record kinds.
enum : uint8_t {
  kLogKindNewRecord = 1,
  kLogKindDeleted = 2,
  kLogKindSaved = 3,
  kLogKindTransactionStart = 4,
  kLogKindTransactionValidated = 5,
  kLogKindTransactionCancelled = 6,
  kLogKindTableList = 7,
  kLogKindClosed = 8,
  kLogKindFlushBegins = 9,
  kLogKindFlushEnds = 10,
  kLogKindTablesChanged = 12
};

// Reads and writes a header in the file's big-endian form.
inline void EncodeLogHeader(const LogFileHeader& h, uint8_t out[36]) {
  const uint32_t words[9] = {h.recordCount, h.reserved, h.lastCounterHigh, h.lastCounterLow, h.firstCounterHigh,
                             h.firstCounterLow, h.logNumber, h.identity, h.lastRecordOffset};
  for (int i = 0; i < 9; ++i) StoreBE32(out + 4 * i, words[i]);
}
inline void DecodeLogHeader(const uint8_t in[36], LogFileHeader* h) {
  uint32_t w[9];
  for (int i = 0; i < 9; ++i) w[i] = LoadBE32(in + 4 * i);
  *h = LogFileHeader{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]};
}

// The 24-byte head of a record, in the machine's order. `length` is the
// data that follows (0 for a table list, whose size is read from the list).
struct LogRecordHead {
  uint32_t marker = kLogRecordMarker;
  uint32_t seconds = 0;
  uint8_t kind = 0;
  uint8_t spare = 0;
  int16_t process = 0;
  int16_t user = 0;
  int32_t record = 0;
  int16_t table = 0;
  int32_t length = 0;
};
inline void EncodeLogRecordHead(const LogRecordHead& r, uint8_t out[24]) {
  StoreBE32(out, r.marker);
  StoreBE32(out + 4, r.seconds);
  out[8] = r.kind;
  out[9] = r.spare;
  StoreBE16(out + 10, uint16_t(r.process));
  StoreBE16(out + 12, uint16_t(r.user));
  StoreBE32(out + 14, uint32_t(r.record));
  StoreBE16(out + 18, uint16_t(r.table));
  StoreBE32(out + 20, uint32_t(r.length));
}
inline void DecodeLogRecordHead(const uint8_t in[24], LogRecordHead* r) {
  r->marker = LoadBE32(in);
  r->seconds = LoadBE32(in + 4);
  r->kind = in[8];
  r->spare = in[9];
  r->process = int16_t(LoadBE16(in + 10));
  r->user = int16_t(LoadBE16(in + 12));
  r->record = int32_t(LoadBE32(in + 14));
  r->table = int16_t(LoadBE16(in + 18));
  r->length = int32_t(LoadBE32(in + 20));
}

