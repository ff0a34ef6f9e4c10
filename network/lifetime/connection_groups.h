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

#include "platform/base/types.h"

struct ConnectionGroup {
  int16_t processCount;
  uint8_t expanded;
  uint8_t clientGroup;
  Handle notificationQueue;
  int32_t notificationCount;
  Handle itemBlock;
  int32_t itemCount;
  uint8_t notificationsEnabled;
  int16_t processNumbers[1];  // processCount entries; the block grows with them
};

// The list of group handles (each handle holds one ConnectionGroup).
extern Handle connectionGroups;
extern int16_t connectionGroupCount;

// The group's block, null outside 1..count (valid until the next change).
ConnectionGroup* ConnectionGroupAt(int16_t group);
// Group 1: expanded 1, client group 0, the given system processes.
bool MakeServerGroup(const int16_t* processes, int16_t count);
// Joins the current process to the last group whose first process has the
// same component index and client key (a group of an API client only while it
// holds fewer than 6), or to a new client group. Answers the group index, 0
// when memory failed.
int16_t JoinConnectionGroup();
int16_t FindConnectionGroup(int16_t processNumber);
// True when the current process's departure removed its client's group.
bool LeaveConnectionGroup();
// Queues one record for a group; a group that is not a client group takes
// only kind 5; a duplicate or a failed growth adds nothing.
void QueueClientNotification(int16_t group, uint32_t value, int16_t firstKey, int16_t secondKey,
                             uint8_t kind);
int16_t CountConnectedClients();
// Every group freed (the end of the server run and tests).
void DisposeConnectionGroups();
