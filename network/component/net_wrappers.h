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

int16_t NcIdleAll();
int16_t NcPublish(ConstStringPtr name, int16_t index);
int16_t NcUnpublish(ConstStringPtr name, int16_t index);
int16_t NcPollPending(int32_t* connection, int32_t* link, int16_t index);
bool NcAccept(int32_t connection, int32_t link, int16_t index);
int16_t NcClose(int32_t connection, int16_t index);
int16_t NcRead(int32_t connection, void* buffer, int32_t length, int16_t index);
int16_t NcWrite(int32_t connection, const void* data, int32_t length, int16_t index);
int16_t NcWriteBegin(int32_t connection, const void* data, int32_t length, int16_t index);
bool NcCanEncrypt(int16_t index);
void NcSetTimeoutAll(int32_t seconds);
void NcToggleReject(int16_t index, int16_t flag);

// Fills the scheduler's network routines (poll from the last component to the
// first, idle calls) into its neighbour table.
struct SchedulerNeighbours;
void FillNetworkNeighbours(SchedulerNeighbours* neighbours);
