// The host's wrappers over NcCall: the only way the server reaches the
// network.
//
// Contract: a waiting wrapper records the block's result as the current
// process's network wait and yields (or, outside a process, gives the
// components their idle calls) at least once, while the result stays above 0.
// "With abort" wrappers also stop when the current connection is marked lost
// (closeRequested). NcRead and NcWrite only wait when the first result is not
// 0, and a failure marks the current process's connection as lost.
#pragma once

#include <cstdint>

#include "network/component/net_component_block.h"
#include "network/network.h"
#include "platform/base/types.h"

// A routine a waiting wrapper calls after each turn it gave away while it
// waits in a process (null: none): the process's own work that must not wait
// for the network, such as ending a transaction that holds the others up.
void InstallNetWaitDuty(void (*duty)());
// A process ended by force never comes back to the wait whose result word
// its record names: the operation is closed, as a lost connection's wait
// is, so that no component answers into the stack that goes with it.
void NcAbandonWait(int32_t* result);

int16_t NcIdleAll();
int16_t NcPublish(ConstStringPtr name, int16_t index);
int16_t NcUnpublish(ConstStringPtr name, int16_t index);
int16_t NcPollPending(int32_t* connection, int32_t* link, int16_t index);
bool NcAccept(int32_t connection, int32_t link, int16_t index);
int16_t NcClose(int32_t connection, int16_t index);
// A close after a refusal or a late login: the client's link goes too when
// no other connection is left on it.
int16_t NcCloseDroppingLink(int32_t connection, int16_t index);
int16_t NcRead(int32_t connection, void* buffer, int32_t length, int16_t index);
int16_t NcWrite(int32_t connection, const void* data, int32_t length, int16_t index);
int16_t NcWriteBegin(int32_t connection, const void* data, int32_t length, int16_t index);
bool NcCanEncrypt(int16_t index);
void NcSetTimeoutAll(int32_t seconds);
void NcToggleReject(int16_t index, int16_t flag);
// The IPv4 address (network order) of the peer of a client's link (the
// client key of its pending connections), or 0 when the component cannot say.
uint32_t NcPeerAddress(int32_t link, int16_t index);

// The raw (web) connections and the address look-up: network/network.h.
// The framed listener's and the secure web listener's ports of the TCP/IP
// component (before publication).
int16_t NcSetClientPort(int32_t port);
int16_t NcSetSecureWebPort(int32_t port);
void NcSetReconnect(int32_t flag);

// Server discovery.
int16_t NcOpenBroadcast(int16_t index, intptr_t* handle);
int16_t NcCloseBroadcast(int16_t index, intptr_t handle);
int16_t NcDoBroadcast(int16_t index, intptr_t handle, void* data, intptr_t value);
int16_t NcReadBroadcast(int16_t index, intptr_t handle, void** list, int32_t* count);
int16_t NcReadBroadcastZones(int16_t index, intptr_t handle, void** list, int32_t* count, StringPtr name);

// The SSL library's service object (null when it did not load) and the
// switch that asks for secure publication.
extern void* sslServiceObject;
extern bool sslSwitchedOn;

// Fills the scheduler's network routines (poll from the last component to the
// first, idle calls) into its neighbour table.
struct SchedulerNeighbours;
void FillNetworkNeighbours(SchedulerNeighbours* neighbours);
