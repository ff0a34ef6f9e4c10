/*
 * Answers requests for the server's date, its time and the installation's registered owner. Date
 * and time come from a single clock reading in ServerClock, while the owner comes from a routine
 * installed beforehand.
 */
#include "network/requests/server_info_requests.h"
#include "platform/base/install_slots.h"

#include <cstring>

#include "network/requests/request_body.h"
#include "network/requests/request_headers.h"
#include "network/requests/request_loop.h"
#include "platform/base/endian.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"

namespace {

InstallationOwnerSource installationOwnerSource = nullptr;

// Gives the same reading in both forms: raw seconds through the pointer, and the date record as
// the result.
DateRecord ServerClock(uint32_t* seconds) {
  (void)ReadClockSeconds(seconds);  // the clock cannot fail
  DateRecord date;
  SecondsToDateRecord(*seconds, &date);
  return date;
}

}  // namespace

static InstallSlot installationOwnerSourceSlot("InstallInstallationOwnerSource", SlotNeed::kRequired);
void InstallInstallationOwnerSource(InstallationOwnerSource source) {
  installationOwnerSourceSlot.Fill(source != nullptr);
  // While this is null, ServeInstallationOwner answers kReplyNotServed.
  installationOwnerSource = source;
}

void ServeServerDate(int32_t) {
  uint32_t seconds = 0;
  const DateRecord date = ServerClock(&seconds);
  uint8_t reply[6];
  StoreLE16(reply, uint16_t(date.day));
  StoreLE16(reply + 2, uint16_t(date.month));
  StoreLE16(reply + 4, uint16_t(date.year));
  ReplyToClient(reply, 6, 0);
}

void ServeServerTime(int32_t) {
  int32_t length = 0;
  CurrentRequestBody(&length);
  uint32_t seconds = 0;
  const DateRecord date = ServerClock(&seconds);
  // The body's length alone picks the form. An empty body gets the seconds since midnight, so
  // 13:05:09 is 46800 + 300 + 9 = 47109; any other body gets the clock's full seconds.
  if (length == 0) seconds = uint32_t(date.hour * 3600 + date.minute * 60 + date.second);
  uint8_t reply[4];
  StoreLE32(reply, seconds);
  ReplyToClient(reply, 4, 0);
}

void ServeInstallationOwner(int32_t) {
  uint8_t reply[2 * kOwnerFieldSize] = {};
  // The zeroed fields are sent even without a source, so the reply's length is the same either
  // way.
  if (!installationOwnerSource) return ReplyToClient(reply, sizeof reply, kReplyNotServed);
  installationOwnerSource(reply, reply + kOwnerFieldSize);
  ReplyToClient(reply, sizeof reply, 0);
}
