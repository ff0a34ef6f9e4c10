/*
 * Keeps the two bounds in one file-level value and tests them by walking the process slots on each
 * request for a count, so no running total has to follow sessions as they end. The values read
 * from the settings pass through the same setter as other callers use, and so get the same clamp.
 * The count for one address relies on the peer word that SetWebSessionPeer writes into the
 * session's context.
 */
#include "web/sessions/web_session_limits.h"

#include "shell/shell.h"
#include "web/server/web_connection.h"
#include "web/server/web_server.h"

namespace {

WebSessionLimits sessionLimits = kDefaultWebSessionLimits;

// The peer word of a session process's web block: a session holds no
// connection, so the word keeps the address it was started for.
constexpr int kSessionPeerWord = kPendingWordPeer;

}  // namespace

void ReadWebSessionLimits() {
  const WebSessionLimits& d = kDefaultWebSessionLimits;
  WebSessionLimits read;
  read.sessions = ReadServerIniPositive("WEBSESSIONS", d.sessions);
  read.sessionsPerAddress = ReadServerIniPositive("WEBSESSIONSPERADDRESS", d.sessionsPerAddress);
  SetWebSessionLimits(read);
}

void SetWebSessionLimits(const WebSessionLimits& set) {
  sessionLimits = set;
  // With sessions at 50 and sessionsPerAddress at 100, both end up at 50.
  if (sessionLimits.sessionsPerAddress > sessionLimits.sessions) sessionLimits.sessionsPerAddress = sessionLimits.sessions;
}

const WebSessionLimits& CurrentWebSessionLimits() { return sessionLimits; }

void CountWebSessions(uint32_t peer, int32_t* all, int32_t* fromPeer) {
  *all = *fromPeer = 0;
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    const ProcessContext* context = LiveProcessContext(slot);
    if (!context || !context->webFlag || context->abortRequested) continue;
    const WebConnectionFields* fields = WebFieldsOf(slot);
    if (!fields || fields->OwnSessionNumber == 0) continue;
    ++*all;
    if (peer != 0 && uint32_t(context->web.peer[kSessionPeerWord]) == peer) ++*fromPeer;
  }
}

bool WebSessionOverLimits(uint32_t peer) {
  int32_t all = 0, fromPeer = 0;
  CountWebSessions(peer, &all, &fromPeer);
  // The session about to start is not yet counted, hence >=: with a bound of 100 it passes at 99
  // and is refused at 100.
  return all >= sessionLimits.sessions || fromPeer >= sessionLimits.sessionsPerAddress;
}

void SetWebSessionPeer(int32_t sessionIndex, uint32_t peer) {
  if (sessionIndex < 1 || sessionIndex > 32767) return;
  if (ProcessContext* context = LiveProcessContext(int16_t(sessionIndex))) {
    context->web.peer[kSessionPeerWord] = int32_t(peer);
  }
}
