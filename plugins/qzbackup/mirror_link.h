// The link to the log server (the mirror) through a network component: the
// process-wide component table, the call wrapper with its bounded wait, the
// component's start, the connection, the 8-byte control messages, the
// confirmation, the pieces of log with their check byte, and the 212-byte
// information record the server answers with (mirror_info below).
//
// Waiting: a pending call is idled and the process yields to the host's
// scheduler (entry code 122) on every pass. The wait ends with -1279 after
// the network time-out plus 20 ticks, or, without a configured time-out,
// after the default bound (kDefaultNetWaitTicks): a log server that never
// answers must not hold the backup (and the user processes it suspended)
// for ever.
//
// Wire (big-endian): control message 16-bit kind, 16-bit argument, 32-bit
// value; the closing message carries kind 1 low byte first and six zero
// bytes. A piece is up to 10240 bytes of the log and one check byte (their
// XOR, XORed with 1).
#pragma once

#include <cstdint>

#include "network/component/net_component_block.h"
#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {

constexpr int16_t kNetTimedOut = -1279;
constexpr int32_t kDefaultNetWaitTicks = 120 * 60;
constexpr int32_t kPieceSize = 10240;
constexpr uint32_t kBackupHostVersion = 0xF0010676u;
constexpr int16_t kBuiltInComponentKind = 29;

// Control message kinds.
constexpr int16_t k_disconnect = 1;
constexpr int16_t k_sendfiles = 2;
constexpr int16_t k_PetitBout = 3;
constexpr int16_t k_setInfos = 4;

// The built-in TCP/IP component's entry the table is filled with: the
// client side the plug-in carries (TcpClientEntry, network/tcpclient) by
// default; null leaves the plug-in without a component. A test seam.
void SetBuiltInComponent(NetComponentEntry entry);
// The process's network time-out in ticks (0 none; read at a run's start
// from the customisation resource) and the bound of a wait without one.
void SetNetworkTimeout(int32_t ticks);
void SetDefaultNetWait(int32_t ticks);
// Ends the components of the table (c_DeInit) and forgets it (the
// plug-in's teardown; tests).
void ForgetComponentTable();

// The component table as the chooser lists it: its size, entry i's name
// (false past the end), and entry i made the run's component (its
// function, context and index, and the run's component kind); false for an
// index past the end or an entry without a function.
int16_t ComponentCount();
bool ComponentName(int16_t index, StringPtr name);
bool TakeComponent(BackupRun* run, int16_t index);

void NcCall(int16_t selector, BackupRun* run);
// Clears the block's address, giving the record the component made back to
// it ('dele'), so that no resolved address outlives its use.
void ForgetMirrorAddress(BackupRun* run);
void NcStart(BackupRun* run);
void LoadComponents(BackupRun* run);
bool Connect2Server(BackupRun* run);
void DisconnectFromServer(BackupRun* run);
void SendMess(BackupRun* run, int16_t kind, int32_t value);
bool ReadConfirm(BackupRun* run);
// The next piece of the file being sent (the run's source at its read
// position); nothing when none is left.
void SendPetitBout(BackupRun* run);
void IdleAllComponents();
// Direction 0: "zone:server" to "server:QZ Backup@zone"; 1 back.
void ConvertMirrorAddress(StringPtr address, int16_t direction);

// The check byte of a piece.
uint8_t PieceCheckByte(const uint8_t* bytes, int32_t count);

}  // namespace qzbackup
