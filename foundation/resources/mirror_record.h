// The 212-byte information record a log server answers a backup with before
// any log is sent, and its one codec: big-endian, fields at fixed offsets;
// the texts at 4 and 84 are length-prefixed and left as they are. The backup
// plug-in reads it (plugins/qzbackup/mirror_info.h); the log server
// (tools/qzlogserver) writes it.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/endian.h"

constexpr int32_t kMirrorInfoSize = 212;
constexpr int32_t kMirrorInfoVersion = 18;

struct MirrorInfo {
  int32_t version = kMirrorInfoVersion;
  uint8_t name[80] = {};       // length-prefixed texts, left as they are
  uint8_t database[80] = {};
  uint32_t integratedAt = 0;   // 164: toolbox seconds of the last integration
  uint32_t volumeKB = 0;       // 168: 0 when unknown
  uint32_t freeBytes = 0;      // 172
  uint32_t heldLogBytes = 0;   // 176: log bytes the server already holds
  uint32_t logsIntegrated = 0; // 180
  uint32_t identity = 0;       // 184: the mirrored database's (a log header's identity)
  uint32_t integratedHigh = 0; // 188, 192: the position integrated up to
  uint32_t integratedLow = 0;
  uint32_t dataStamp = 0;      // 196
  int16_t state = 0;           // 200
  int32_t value202 = 0;        // 202
  uint32_t stampValue = 0;     // 206: goes into the stamp's field at 30
  int16_t value210 = 0;        // 210
};

void EncodeMirrorInfo(const MirrorInfo& info, uint8_t out[kMirrorInfoSize]);
void DecodeMirrorInfo(const uint8_t in[kMirrorInfoSize], MirrorInfo* info);

inline void EncodeMirrorInfo(const MirrorInfo& m, uint8_t* out) {
  std::memset(out, 0, kMirrorInfoSize);
  StoreBE32(out, uint32_t(m.version));
  std::memcpy(out + 4, m.name, 80);
  std::memcpy(out + 84, m.database, 80);
  const uint32_t words[] = {m.integratedAt, m.volumeKB, m.freeBytes, m.heldLogBytes, m.logsIntegrated,
                            m.identity,     m.integratedHigh, m.integratedLow, m.dataStamp};
  for (int i = 0; i < 9; ++i) StoreBE32(out + 164 + 4 * i, words[i]);
  StoreBE16(out + 200, uint16_t(m.state));
  StoreBE32(out + 202, uint32_t(m.value202));
  StoreBE32(out + 206, m.stampValue);
  StoreBE16(out + 210, uint16_t(m.value210));
}

inline void DecodeMirrorInfo(const uint8_t* in, MirrorInfo* m) {
  m->version = int32_t(LoadBE32(in));
  std::memcpy(m->name, in + 4, 80);
  std::memcpy(m->database, in + 84, 80);
  uint32_t* words[] = {&m->integratedAt, &m->volumeKB, &m->freeBytes, &m->heldLogBytes, &m->logsIntegrated,
                       &m->identity,     &m->integratedHigh, &m->integratedLow, &m->dataStamp};
  for (int i = 0; i < 9; ++i) *words[i] = LoadBE32(in + 164 + 4 * i);
  m->state = int16_t(LoadBE16(in + 200));
  m->value202 = int32_t(LoadBE32(in + 202));
  m->stampValue = LoadBE32(in + 206);
  m->value210 = int16_t(LoadBE16(in + 210));
}
