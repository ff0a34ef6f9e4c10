// The accepting side's take-over of a re-established link: a type-66 link
// whose proof is the session token issued to an older link of the same peer
// gives that link its socket.
#include <cstring>

#include "network/requests/session_tokens.h"
#include "network/tcpclient/tcp_link_parts.h"
#include "network/tcpip/tcp_component.h"

static_assert(kReestablishProofSize == kSessionTokenSize, "the proof is the session token");

int32_t LinkTakeover(TcpComponentContext* c, NetComponentBlock* block) {
  TcpLink* fresh = tcplink::LinkOf(c, block->link);
  if (!fresh || !fresh->awaitingTakeover) return 0;
  fresh->awaitingTakeover = false;
  if (!fresh->socket || fresh->sendState != tcplink::kSendNext) return 0;
  SessionToken shown;
  std::memcpy(shown.bytes, fresh->proof, kReestablishProofSize);
  const int16_t component = FindNetComponent(kProtocolTcpIp);
  for (TcpLink* older = c->firstLink; older; older = older->next) {
    if (older == fresh || older->peerIPv4 != fresh->peerIPv4 || older->openedHere) continue;
    if (!CheckSessionToken(component, int32_t(older->token), shown)) continue;
    tcplink::CloseSocket(older);
    older->socket = fresh->socket;
    fresh->socket = nullptr;
    // A frame half sent on the old socket goes again whole on the new one.
    if (older->sending) {
      older->sending->sendPhase = 0;
      older->sendQueue.push_front(older->sending);
      older->sending = nullptr;
    }
    older->sendState = tcplink::kSendNext;
    older->controlSending = false;
    tcplink::RestartReceiving(older);
    older->lastActivity = CurrentTicks();
    older->keepAliveStage = 0;
    tcplink::UnlinkLink(c, fresh);
    tcplink::FreeLink(fresh);
    return 1;
  }
  return 0;
}
