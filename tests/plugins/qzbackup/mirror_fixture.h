// The log server's record that fits the log backups of the mirror tests: a
// log of database 0xD0 from counter 1000, 50000 bytes, with a data file of
// 100000 bytes and data stamp 42; one byte more room than the backup needs.
#pragma once

#include "foundation/resources/mirror_record.h"

inline MirrorInfo FittingMirror() {
  MirrorInfo m;
  m.identity = 0xD0;
  m.integratedLow = 1000;
  m.dataStamp = 42;
  m.volumeKB = 1000000;
  m.heldLogBytes = 200;
  m.freeBytes = 50000 - 200 + 100000 + 307200 + 1;
  m.stampValue = 9;
  return m;
}
