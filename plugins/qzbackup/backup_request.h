// Requests to the backup process: the language's backup commands (and the
// backup window of a client) ask a running backup through a numbered
// request block and read its reply. From a client (or without package
// data) the block goes to the server through the host (entry code 111);
// inside the server it waits in the package data's request slot, the
// caller yielding, until the backup process has taken it and left a reply.
//
// Block: 16-bit kind, 32-bit value, data by kind; replies by kind. Both
// cross the network big-endian: each side converts before sending and
// after receiving (ConvertRequest, ConvertReply). Every count and offset of
// a reply is checked against its size before it is used; a reply too short
// for its kind's fields unpacks nothing.
//
// Status: 0, 1000 for kind 0 (nothing sent), 1302 when the user cancelled
// the wait, or the delivery's error; any failure clears `running`, so that
// later requests answer 0 unsent until the plug-in sets it again.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {

constexpr int16_t kEntrySendRequest = 111;
// A client asks its server to start a full (109) or a log (110) backup.
constexpr int16_t kEntryRemoteFullBackup = 109;
constexpr int16_t kEntryRemoteLogBackup = 110;
constexpr int16_t kRequestKindMissing = 1000;
constexpr int16_t kMirrorNotConnected = 1402;
constexpr int32_t kRunBlockBytes = 448;

// The plug-in's private data (one handle in the host's data slot).
struct BackupPackData {
  uint8_t running;
  uint8_t clientHost;
  uint8_t serverHost;
  uint8_t hostUnsupported;
  Handle requestList;   // 10 bytes, single-user and client hosts
  uint8_t* runBlock;    // 448 zero bytes, single-user and client hosts
  Handle requestSlot;   // the pending request, the caller's until cleared
  Handle replySlot;     // the backup process's reply
  int16_t runStatus;
  int16_t* hostLogRefnum;
  void* hostLogHeader;
  int16_t resFile;
  int16_t barPercent1;
  int16_t barPercent2;
};

// The request block of `kind` (null for memory), in the machine's order.
Handle BuildRequest(int16_t kind, intptr_t arg1, void* arg2, const BackupPackData* pack);
// Requests and replies in place, to and from their big-endian form (each
// conversion is its own inverse).
void ConvertRequest(int16_t kind, uint8_t* block, int32_t size);
void ConvertReply(int16_t kind, uint8_t* reply, int32_t size);
// Unpacks a converted reply into the caller's parameters (arg1, arg2 as
// BackupRequest takes them).
void UnpackReply(int16_t kind, const uint8_t* reply, int32_t size, intptr_t arg1, void* arg2,
                 BackupPackData* pack);

// arg1 by kind: a value, a text, the run, or the command's parameter
// pointers; arg2 the command's result or an extra value (may be null).
int16_t BackupRequest(int16_t kind, intptr_t arg1, void* arg2, BackupPackData* pack);

}  // namespace qzbackup
