/*
 * Keeps the connection groups as a handle to an array of group handles, where group n sits in slot
 * n - 1. A connecting process joins its client's group or starts one; when a group's last process
 * leaves, the group is freed and the later ones move down a number. Group numbers are therefore
 * valid only until the next removal, and pointers into a group only until its block is resized or
 * freed. Notifications for a client wait in a queue owned by its group.
 */
#include "network/lifetime/connection_groups.h"

#include <cstddef>
#include <cstring>

#include "network/requests/request_headers.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

Handle connectionGroups = nullptr;
int16_t connectionGroupCount = 0;

namespace {

constexpr int16_t kApiGroupLimit = 6;
constexpr size_t kGroupFixedSize = offsetof(ConnectionGroup, processNumbers);

// The process numbers are the record's variable tail at two bytes each, so three processes need
// kGroupFixedSize + 6 bytes.
int32_t GroupBytes(int16_t processes) { return int32_t(kGroupFixedSize + sizeof(int16_t) * size_t(processes)); }

Handle GroupHandle(int16_t group) {
  if (!connectionGroups || group < 1 || group > connectionGroupCount) return nullptr;
  return reinterpret_cast<Handle*>(*connectionGroups)[group - 1];
}

Handle NewGroup(int16_t processes) {
  Handle h = AllocZeroedHandle(GroupBytes(processes));
  return h;
}

// The count rises only once the list has room, so a failure leaves the list as it was and the
// group still the caller's to free. On success the new group's number is connectionGroupCount.
bool AppendGroup(Handle group) {
  int32_t bytes = int32_t(sizeof(Handle)) * (connectionGroupCount + 1);
  if (!connectionGroups) {
    connectionGroups = AllocHandle(bytes);
    if (!connectionGroups) return false;
  } else {
    ResizeHandle(connectionGroups, bytes);
    if (LastMemoryError() != 0) return false;
  }
  reinterpret_cast<Handle*>(*connectionGroups)[connectionGroupCount++] = group;
  return true;
}

// Only closes the gap: removing group 2 of 4 moves two handles, and groups 3 and 4 become 2 and 3.
// The group itself must be freed before, while its handle can still be reached by number.
void RemoveGroupAt(int16_t group) {
  Handle* list = reinterpret_cast<Handle*>(*connectionGroups);
  std::memmove(list + group - 1, list + group, sizeof(Handle) * size_t(connectionGroupCount - group));
  --connectionGroupCount;
}

// The queue and the item block belong to the group and go first, because their handles are stored
// in the block freed last.
void FreeGroup(Handle h) {
  auto* g = reinterpret_cast<ConnectionGroup*>(*h);
  if (g->notificationQueue) FreeHandle(g->notificationQueue);
  if (g->itemBlock) FreeHandle(g->itemBlock);
  FreeHandle(h);
}

}  // namespace

// Null for a number outside 1 to connectionGroupCount. Take the pointer again after anything that
// may resize or remove the group.
ConnectionGroup* ConnectionGroupAt(int16_t group) {
  Handle h = GroupHandle(group);
  return h ? reinterpret_cast<ConnectionGroup*>(*h) : nullptr;
}

// Appends like any other group, so it must run before a client connects: JoinServerGroup and
// LeaveServerGroup reach this group by the number 1.
bool MakeServerGroup(const int16_t* processes, int16_t count) {
  Handle h = NewGroup(count);
  if (!h) return false;
  auto* g = reinterpret_cast<ConnectionGroup*>(*h);
  g->processCount = count;
  g->expanded = 1;
  g->clientGroup = 0;
  for (int16_t i = 0; i < count; ++i) g->processNumbers[i] = processes[i];
  if (!AppendGroup(h)) {
    FreeHandle(h);
    return false;
  }
  return true;
}

bool JoinServerGroup(int16_t process) {
  Handle h = GroupHandle(1);
  if (!h) return false;
  const int16_t count = reinterpret_cast<ConnectionGroup*>(*h)->processCount;
  const int32_t needed = GroupBytes(int16_t(count + 1));
  // LeaveServerGroup lowers the count without shrinking the block, so there may already be room.
  // The size test after the resize decides whether it worked.
  if (HandleByteSize(h) < needed) ResizeHandle(h, needed);
  if (HandleByteSize(h) < needed) return false;
  auto* g = reinterpret_cast<ConnectionGroup*>(*h);
  g->processNumbers[count] = process;
  g->processCount = int16_t(count + 1);
  return true;
}

// Removes the first match and keeps the others in order. An emptied group stays in the list here,
// so no other group changes its number.
void LeaveServerGroup(int16_t process) {
  ConnectionGroup* g = ConnectionGroupAt(1);
  if (!g) return;
  for (int16_t i = 0; i < g->processCount; ++i) {
    if (g->processNumbers[i] != process) continue;
    for (int16_t k = i; k + 1 < g->processCount; ++k) g->processNumbers[k] = g->processNumbers[k + 1];
    --g->processCount;
    return;
  }
}

// Answers the number of the group joined or made, or 0 when memory runs out. A group is recognised
// by its first process, which must be in use and have the same component and client key.
int16_t JoinConnectionGroup() {
  ProcessContext* self = CurrentProcessContext;
  int16_t match = 0;
  for (int16_t i = 1; i <= connectionGroupCount; ++i) {
    ConnectionGroup* g = ConnectionGroupAt(i);
    if (g->processCount < 1) continue;
    ProcessContext* first = ProcessContextAt(g->processNumbers[0]);
    if (!first || !first->inUse) continue;
    if (first->componentIndex != self->componentIndex || first->clientKey != self->clientKey) continue;
    // A full group of an API client is passed over, so a seventh connection starts another group
    // for the same client.
    if (first->request.apiClient && g->processCount >= kApiGroupLimit) continue;
    // The search goes on after a match, so the last fitting group is the one joined.
    match = i;
  }
  if (match) {
    Handle h = GroupHandle(match);
    int16_t n = reinterpret_cast<ConnectionGroup*>(*h)->processCount;
    // The resize may move the block, which is why `g` is taken only after it.
    ResizeHandle(h, GroupBytes(int16_t(n + 1)));
    if (LastMemoryError() != 0) return 0;
    auto* g = reinterpret_cast<ConnectionGroup*>(*h);
    g->processNumbers[n] = self->processNumber;
    g->processCount = int16_t(n + 1);
    return match;
  }
  Handle h = NewGroup(1);
  if (!h) return 0;
  auto* g = reinterpret_cast<ConnectionGroup*>(*h);
  g->processCount = 1;
  // Only method-runner processes (negative component) make groups that take
  // method-end notices alone.
  g->clientGroup = self->componentIndex > 0 ? 1 : 0;
  g->processNumbers[0] = self->processNumber;
  if (!AppendGroup(h)) {
    FreeHandle(h);
    return 0;
  }
  return connectionGroupCount;
}

int16_t FindConnectionGroup(int16_t processNumber) {
  for (int16_t i = 1; i <= connectionGroupCount; ++i) {
    ConnectionGroup* g = ConnectionGroupAt(i);
    for (int16_t k = 0; k < g->processCount; ++k)
      if (g->processNumbers[k] == processNumber) return i;
  }
  return 0;
}

// True means that a group was emptied and freed, not merely that the process left one: a client
// with other connections gives false.
bool LeaveConnectionGroup() {
  int16_t me = CurrentProcessContext ? CurrentProcessContext->processNumber : 0;
  bool removed = false;
  for (int16_t i = 1; i <= connectionGroupCount;) {
    ConnectionGroup* g = ConnectionGroupAt(i);
    for (int16_t k = 0; k < g->processCount;) {
      if (g->processNumbers[k] == me) {
        std::memmove(g->processNumbers + k, g->processNumbers + k + 1,
                     sizeof(int16_t) * size_t(g->processCount - k - 1));
        --g->processCount;
      } else {
        ++k;
      }
    }
    if (g->processCount == 0) {
      FreeGroup(GroupHandle(i));
      // `i` stays as it is, since the next group has just moved into this number; advancing would
      // skip it.
      RemoveGroupAt(i);
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}

// Adds one notification for a group. An unknown group, a kind the group does not take, a duplicate
// or a lack of memory drops it without notice to the caller.
void QueueClientNotification(int16_t group, uint32_t value, int16_t firstKey, int16_t secondKey,
                             uint8_t kind) {
  Handle h = GroupHandle(group);
  if (!h) return;
  uint8_t state = GetHandleFlags(h);
  // `g` is used across the allocations below, which could move an unlocked block. Each way out
  // must restore the flags saved before.
  LockHandle(h);
  auto* g = reinterpret_cast<ConnectionGroup*>(*h);
  if (!g->clientGroup && kind != kNotifyMethodEnded) {
    SetHandleFlags(h, state);
    return;
  }
  ClientNotification record = {value, firstKey, secondKey, kind, 0};
  uint8_t wire[kClientNotificationSize];
  EncodeClientNotification(record, wire);
  if (g->notificationQueue) {
    const uint8_t* queued = reinterpret_cast<const uint8_t*>(*g->notificationQueue);
    // The reserved byte is not part of the comparison.
    for (int32_t i = 0; i < g->notificationCount; ++i)
      if (std::memcmp(queued + i * kClientNotificationSize, wire, 9) == 0) {
        SetHandleFlags(h, state);
        return;
      }
  }
  // Room for one record more than the count, so the trailer fits.
  int32_t bytes = (g->notificationCount + 2) * kClientNotificationSize;
  // With three records queued, `bytes` is 5 * 10 = 50: those three, the new one and the spare.
  if (!g->notificationQueue) {
    g->notificationQueue = AllocHandle(bytes);
    if (!g->notificationQueue) g->notificationCount = 0;
  } else {
    ResizeHandle(g->notificationQueue, bytes);
    if (LastMemoryError() != 0) {
      SetHandleFlags(h, state);
      return;
    }
  }
  if (g->notificationQueue) {
    std::memcpy(*g->notificationQueue + g->notificationCount * kClientNotificationSize, wire,
                kClientNotificationSize);
    ++g->notificationCount;
  }
  SetHandleFlags(h, state);
}

// Counts groups, not processes: three connections in one group count once, while an API client
// with seven connections has two groups and counts twice.
int16_t CountConnectedClients() {
  int16_t n = 0;
  for (int16_t i = 1; i <= connectionGroupCount; ++i) {
    ConnectionGroup* g = ConnectionGroupAt(i);
    if (g->processCount < 1) continue;
    ProcessContext* first = ProcessContextAt(g->processNumbers[0]);
    if (!first || !first->inUse) continue;
    if (first->componentIndex == -5) continue;
    ++n;
  }
  return n;
}

// The groups go before the list that holds their handles. Resetting pointer and count makes a
// second call harmless and lets groups be made anew.
void DisposeConnectionGroups() {
  for (int16_t i = 1; i <= connectionGroupCount; ++i) FreeGroup(GroupHandle(i));
  if (connectionGroups) FreeHandle(connectionGroups);
  connectionGroups = nullptr;
  connectionGroupCount = 0;
}
