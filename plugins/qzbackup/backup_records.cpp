/*
 * Moves the stamp and the archive header between memory values and stored bytes, one field at a
 * time at fixed offsets, so neither struct padding nor the machine's byte order reaches a file.
 * The stamp goes both ways, and its two functions must keep the same offsets; the header is only
 * written here. The header mixes plain big-endian stores with half-swapped ones, so the choice of
 * store matters for each field.
 */
#include "plugins/qzbackup/backup_records.h"

#include <cstring>

#include "platform/base/endian.h"

namespace qzbackup {

void EncodeStamp(const BackupStamp& s, uint8_t out[kStampSize]) {
  StoreBE32(out + 0, uint32_t(s.version));
  StoreBE16(out + 4, uint16_t(s.setsToKeep));
  StoreBE32(out + 6, uint32_t(s.nextFull));
  StoreBE32(out + 10, uint32_t(s.logBase));
  StoreBE32(out + 14, uint32_t(s.logCount));
  StoreBE32(out + 18, s.dataDate);
  StoreBE32(out + 22, s.logDate);
  StoreBE16(out + 26, uint16_t(s.reserved26));
  StoreBE16(out + 28, uint16_t(s.mirrorSetsToKeep));
  StoreBE32(out + 30, uint32_t(s.nextMirror));
  StoreBE32(out + 34, uint32_t(s.reserved34));
}

// A null or short block answers false before anything is written, so the caller's stamp keeps its
// values.
bool DecodeStamp(const uint8_t* b, int32_t size, BackupStamp* s) {
  if (b == nullptr || size < kStampSize) return false;
  s->version = int32_t(LoadBE32(b + 0));
  s->setsToKeep = int16_t(LoadBE16(b + 4));
  s->nextFull = int32_t(LoadBE32(b + 6));
  s->logBase = int32_t(LoadBE32(b + 10));
  s->logCount = int32_t(LoadBE32(b + 14));
  s->dataDate = LoadBE32(b + 18);
  s->logDate = LoadBE32(b + 22);
  s->reserved26 = int16_t(LoadBE16(b + 26));
  s->mirrorSetsToKeep = int16_t(LoadBE16(b + 28));
  s->nextMirror = int32_t(LoadBE32(b + 30));
  s->reserved34 = int32_t(LoadBE32(b + 34));
  return true;
}

void StoreHalfSwapped(uint8_t* at, uint32_t value) {
  StoreBE16(at, uint16_t(value & 0xFFFF));
  StoreBE16(at + 2, uint16_t(value >> 16));
}

uint32_t LoadHalfSwapped(const uint8_t* at) { return uint32_t(LoadBE16(at)) | uint32_t(LoadBE16(at + 2)) << 16; }

namespace {

// Cuts the name to `most` characters; the field takes most + 1 bytes, so 81 characters at 48 end
// just before the next name at 130.
void PutName(uint8_t* at, const uint8_t* name, uint8_t most) {
  const uint8_t n = name[0] < most ? name[0] : most;
  at[0] = n;
  std::memcpy(at + 1, name + 1, n);
}

}  // namespace

void EncodeBackInfo(const BackInfo& i, uint8_t out[kBackInfoSize]) {
  // Clears the gaps at 5 and 8, the tails of short names and everything from 270 on, so that no
  // stray memory is stored.
  std::memset(out, 0, kBackInfoSize);
  StoreBE32(out + 0, i.built);
  out[4] = i.full;
  out[6] = i.withData;
  out[7] = i.withStructure;
  out[9] = 1;
  StoreBE16(out + 10, uint16_t(i.segment));
  StoreHalfSwapped(out + 12, i.usableSize);
  StoreHalfSwapped(out + 16, i.dataLength);
  StoreHalfSwapped(out + 20, i.stampLength);
  StoreHalfSwapped(out + 24, i.structureLength);
  StoreHalfSwapped(out + 28, i.structure2Length);
  StoreHalfSwapped(out + 32, i.logLength);
  StoreBE32(out + 36, i.setTag);
  StoreHalfSwapped(out + 40, kBackInfoMagic);
  StoreHalfSwapped(out + 44, kBackInfoVersion);
  PutName(out + 48, i.structureName, 81);
  PutName(out + 130, i.dataName, 81);
  PutName(out + 212, i.logName, 41);
  StoreBE16(out + 254, i.dataFinderFlags);
  StoreBE16(out + 256, i.structureFinderFlags);
  StoreHalfSwapped(out + 258, i.dataCreator == FourCC("????") ? FourCC("QZ>6") : i.dataCreator);
  StoreHalfSwapped(out + 262, i.dataType);
  StoreHalfSwapped(out + 266, i.dataSegmentCount);
}

}  // namespace qzbackup
