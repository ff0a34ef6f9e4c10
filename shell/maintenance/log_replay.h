// One record of a database log replayed into the open data: the one replay
// of the server's entry code 106 (a backup plug-in's own image of a log) and
// of a log server that keeps a mirror database current (tools/qzlogserver).
//
// Contract: `head` is the record's 24-byte head as the log stores it
// (foundation/resources/log_format.h); `data` the record in stored form for
// kinds 1 and 3, checked before use. New (1), saved (3) and deleted (2)
// records go through the engine with their indexes; transaction starts,
// validations and cancellations (4 to 6) and the cache flush (9) are done
// as the log says; other kinds change nothing. Answers 0, the engine's error
// (a damaged image changes nothing), or kReplayedElsewhere when a new record
// got another number than the logged one.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr OSErr kReplayedElsewhere = -9000;

OSErr ReplayLogChange(const uint8_t* head, Handle data);
