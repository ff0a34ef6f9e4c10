// ConnectionGroup: the connection processes of one client and what waits to
// be pushed to that client (notifications, broadcast items).
//
// Contract: groups are numbered from 1; group 1 is the server's own
// (MakeServerGroup). A group lives from its client's first connection to the
// end of its last one and is never changed half-way across a yield. Queued
// notifications are kept as 10-byte wire records with one spare record for
// the trailer; an identical record is never queued twice.
#pragma once

#include <cstdint>

#include "network/network.h"
#include "platform/base/types.h"

// The list of group handles (each handle holds one ConnectionGroup).
extern Handle connectionGroups;
extern int16_t connectionGroupCount;

// Group 1: expanded 1, client group 0, the given system processes.
bool MakeServerGroup(const int16_t* processes, int16_t count);
// ConnectionGroup and the calls of the layers above: network/network.h.
int16_t CountConnectedClients();
// Every group freed (the end of the server run and tests).
void DisposeConnectionGroups();
