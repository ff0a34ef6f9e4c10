/*
 * Serves a connection's requests about the server as a whole: notifications, items broadcast to
 * other clients, process details, the cache flush, the log file, and limits set for a process.
 * Much of the work is passed to the routines in InstalledLoginServices, any of which may be
 * absent, so each is tested before the call. Notifications and broadcast items are not sent by
 * these handlers directly: they are stored in a ConnectionGroup and go out when a reply is made to
 * that client.
 */
#include "network/requests/server_requests.h"

#include <cstring>

#include "engine/engine.h"
#include "network/lifetime/connection_groups.h"
#include "network/requests/login_requests.h"
#include "network/requests/login_services.h"
#include "network/requests/request_body.h"
#include "network/requests/request_headers.h"
#include "network/requests/request_loop.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

namespace {

constexpr int32_t kNameSlotSize = 32;
constexpr uint32_t kSaveIntervalFactor = 3600;
constexpr int16_t kLogNotFound = -43;

void ReplyLong(int32_t value) {
  uint8_t reply[4];
  StoreLE32(reply, uint32_t(value));
  ReplyToClient(reply, 4, 0);
}

// The body when it holds at least `needed` bytes, else null.
const uint8_t* ServerBodyOf(int32_t needed, int32_t* length) {
  const uint8_t* body = CurrentRequestBody(length);
  // A body that is too short looks the same as a missing one, so callers have a single null test
  // before they read up to `needed` bytes.
  return *length >= needed ? body : nullptr;
}

// Callers test what ConnectionGroupAt gives for this number, as the process may have no group.
int16_t OwnGroup() { return FindConnectionGroup(CurrentProcessContext->processNumber); }

void RefreshAdministration() {
  const LoginServices& s = InstalledLoginServices();
  if (s.refreshAdministration) s.refreshAdministration();
}

// Appends one item to a group's item block; false when the block cannot
// grow (the group then loses the item).
bool AppendItem(ConnectionGroup* g, const uint8_t* item) {
  const int32_t size = g->itemBlock ? HandleByteSize(g->itemBlock) : 0;
  // Tested before anything is allocated, so a client that does not collect its items cannot make
  // the block grow beyond kMaxBroadcastBlock.
  if (size + kBroadcastItemSize > kMaxBroadcastBlock) return false;
  if (!g->itemBlock) {
    g->itemBlock = AllocHandle(kBroadcastItemSize);
    if (!g->itemBlock) return false;
  } else {
    ResizeHandle(g->itemBlock, size + kBroadcastItemSize);
    // ResizeHandle's outcome is read from the memory error and the new size. On failure the item
    // is not copied and the count stays as it was.
    if (LastMemoryError() != 0 || HandleByteSize(g->itemBlock) != size + kBroadcastItemSize) return false;
  }
  // The block is reached through the handle again after the resize, which may have moved it;
  // `size` is the old end, where the new item belongs.
  std::memcpy(*g->itemBlock + size, item, kBroadcastItemSize);
  ++g->itemCount;
  return true;
}

}  // namespace

void ServeNotificationsOn(int32_t) {
  int32_t length = 0;
  const uint8_t* body = ServerBodyOf(2, &length);
  if (!body) return ReplyEmpty(kStatusBadBody);
  const int16_t value = int16_t(LoadLE16(body));
  if (value == kNotificationsOnValue) {
    if (ConnectionGroup* g = ConnectionGroupAt(OwnGroup())) g->notificationsEnabled = 1;
    return ReplyEmpty();
  }
  // Values other than kNotificationsOnValue change nothing and are queries: 1 is answered with
  // kStructureFileValue, the rest with 0.
  uint8_t reply[2];
  StoreLE16(reply, uint16_t(value == 1 ? kStructureFileValue : 0));
  ReplyToClient(reply, 2, 0);
}

void ServeNotificationsPoll(int32_t) {
  int32_t length = 0;
  CurrentRequestBody(&length);
  const int16_t group = OwnGroup();
  // A body that is not empty asks for a batch even when nothing waits. If notifications are
  // already queued they will make one, so no placeholder is added.
  const ConnectionGroup* g = ConnectionGroupAt(group);
  // The placeholder makes the next reply carry a batch, and with it the
  // server's clock.
  if (length > 0 && g && g->notificationCount == 0) QueueClientNotification(group, 0, 0, 0, kNotifyPoll);
  ReplyEmpty();
}

void ServeBroadcastItems(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  // Rounds down, so an incomplete item at the end of the body is ignored.
  const int32_t count = body ? length / kBroadcastItemSize : 0;
  const int16_t sender = OwnGroup();
  for (int32_t i = 0; i < count; ++i) {
    // Going item by item, then group by group, gives each group the items in the order they were
    // sent. The sender's own group is left out.
    for (int16_t group = 2; group <= connectionGroupCount; ++group) {
      if (group == sender) continue;
      // A full or failed block loses the item for that group alone; the others still get it, and
      // the sender is answered 0 all the same.
      if (ConnectionGroup* g = ConnectionGroupAt(group)) AppendItem(g, body + i * kBroadcastItemSize);
    }
  }
  ReplyEmpty();
}

void ServeProcessInfo(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  // A body too short for a number counts as process 0.
  const int16_t number = body && length >= 2 ? int16_t(LoadLE16(body)) : 0;
  uint8_t reply[kProcessInfoSize] = {};
  // Without a live process the reply keeps its full size, with empty names and user -1.
  int16_t user = -1;
  if (const ProcessContext* other = LiveProcessContext(number)) {
    StoreReplyText(reply, kNameSlotSize, other->request.stationName);
    user = other->request.userNumber;
    // The user number takes the 2 bytes after the first 32-byte name, so the process name starts
    // at byte 34.
    StoreReplyText(reply + kNameSlotSize + 2, kNameSlotSize, other->name);
  }
  StoreLE16(reply + kNameSlotSize, uint16_t(user));
  ReplyToClient(reply, kProcessInfoSize, 0);
}

void ServePasswordVersion(int32_t) {
  const LoginServices& s = InstalledLoginServices();
  ReplyLong(s.passwordChangeCounter ? s.passwordChangeCounter() : 0);
}

void ServeCacheFlush(int32_t) {
  const LoginServices& s = InstalledLoginServices();
  // During a backup the flush is not woken, yet the client still gets status 0.
  if (!Host().BackupRunning()) {
    const int32_t interval = s.autoSaveInterval ? s.autoSaveInterval() : 0;
    // A negative or missing interval counts as 0. An interval of 5 gives 18000 plus
    // kFlushNowExtraTicks.
    const uint32_t back = kSaveIntervalFactor * uint32_t(interval > 0 ? interval : 0) + kFlushNowExtraTicks;
    if (s.wakeCacheFlush) s.wakeCacheFlush(back);
    // Gives other processes a turn before the reply goes out; it does not wait for a flush to
    // finish.
    Yield();
  }
  ReplyEmpty();
}

void ServeLogSelect(int32_t) {
  int32_t length = 0;
  const uint8_t* body = ServerBodyOf(1, &length);
  if (!body) return ReplyEmpty(kStatusBadBody);
  // The path is a length-prefixed text of up to 255 characters; a length
  // beyond the body is cut to it.
  const int32_t n = body[0] < length - 1 ? body[0] : length - 1;
  char path[kLogPathSlotSize];
  std::memcpy(path, body + 1, size_t(n));
  // The length byte limits n to 255, so the buffer needs 256 bytes with this terminator.
  path[n] = 0;
  const LoginServices& s = InstalledLoginServices();
  int16_t status = 0;
  // The service takes a C string, which ends at the first zero byte. Without this test a name of
  // "a", zero, "b" would select the file "a". An empty path is the request to stop the log.
  if (n > 0 && std::memchr(path, 0, size_t(n)) == nullptr) {
    status = s.selectLogFile ? s.selectLogFile(path) : kLogNotFound;
  } else if (n > 0) {
    status = kLogNotFound;  // a name with a zero byte in it names no file
  } else if (s.stopLog) {
    s.stopLog();
  }
  ReplyEmpty(status);
  // Comes after the reply, so the client does not wait for the window to refresh.
  RefreshAdministration();
}

void ServeTableMaskSet(int32_t) {
  int32_t length = 0;
  const uint8_t* body = ServerBodyOf(kTableMaskSize, &length);
  if (!body) return ReplyEmpty(kStatusBadBody);
  uint8_t mask[kTableMaskSize];
  std::memcpy(mask, body, kTableMaskSize);
  const LoginServices& s = InstalledLoginServices();
  // The mask is set for the process that serves this connection, as is the limit in
  // ServeQueryLimitSet. Without the service the request is still answered 0.
  if (s.setTableMask) s.setTableMask(CurrentProcessContext->processNumber, mask);
  ReplyEmpty();
}

void ServeQueryLimitSet(int32_t) {
  int32_t length = 0;
  const uint8_t* body = ServerBodyOf(4, &length);
  if (!body) return ReplyEmpty(kStatusBadBody);
  const LoginServices& s = InstalledLoginServices();
  if (s.setQueryLimit) s.setQueryLimit(CurrentProcessContext->processNumber, int32_t(LoadLE32(body)));
  ReplyEmpty();
}

void ServeStructureCodeState(int32_t) {
  const LoginServices& s = InstalledLoginServices();
  ReplyLong(s.structureCodeState ? s.structureCodeState() : 0);
}

// `mask` must hold 32 bytes, stored with the highest tables first. Table 0 is bit 0 of byte 31,
// table 10 is bit 2 of byte 30, and table 255 is bit 7 of byte 0. A null mask or a table out of
// range gives false.
bool TableMaskBit(const uint8_t* mask, int16_t table) {
  if (!mask || table < 0 || table > 255) return false;
  return (mask[31 - table / 8] & (1u << (table % 8))) != 0;
}
