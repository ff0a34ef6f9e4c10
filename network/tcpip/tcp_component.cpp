/*
 * Gives the server its end of the TCP/IP component: one entry that routes a block by selector to
 * the framed listener, raw connections, broadcasts, the selection dialog or, by default, the
 * client side. Publish makes the listener, then each c_Listen takes waiting sockets from it, turns
 * the admitted ones into links, answers discovery and pumps the links until one has a connection
 * for the host. State is kept in the context found from the block's token, apart from the bounds
 * and server hooks in tcpShared. c_Init comes first, since it installs those hooks, and c_Publish
 * must precede a useful c_Listen.
 */
#include "network/tcpip/tcp_component.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "network/ssl/ssl_service.h"
#include "network/tcpclient/net_address_record.h"
#include "network/tcpclient/tcp_link.h"
#include "network/tcpclient/winsock_binding.h"
#include "network/tcpip/discovery.h"
#include "network/tcpip/raw_connections.h"
#include "network/tcpip/server_select_dialog.h"
#include "platform/base/endian.h"
#include "shell/shell.h"

namespace {

void ReleaseServerParts(TcpComponentContext* c) {
  FreeRawConnections(c);
  UnpublishDiscovery(c);
  FreeBroadcastHandles(c);
  delete c->listener;
  c->listener = nullptr;
}

// While the context is published, a further call returns 0 and leaves name, port and listener as
// they are.
int32_t Publish(TcpComponentContext* c, NetComponentBlock* block) {
  TcpTakeSslService(block);
  if (c->published) return 0;
  if (block->name && block->name[0] > 0) {
    // The host's name is a PString, so its first byte is the length. One byte of the buffer is
    // kept for the closing zero, which NewAcceptedLink relies on for strlen.
    const int32_t n = std::min<int32_t>(block->name[0], int32_t(sizeof c->publicationName) - 1);
    std::memcpy(c->publicationName, block->name + 1, size_t(n));
    c->publicationName[n] = 0;
  } else {
    // No name from the host: the greeting carries the one "tcp.opt" gives
    // ('PUNM'), never an empty name.
    const size_t n = std::min(std::strlen(c->publishDefault), sizeof c->publicationName - 1);
    std::memcpy(c->publicationName, c->publishDefault, n);
    c->publicationName[n] = 0;
  }
  auto* listener = new TcpSocket;
  SslServiceObject* ssl = tcpShared.sslService;
  const bool secure = ssl && ssl->SslEnabled();
  int16_t r = listener->SetUp(ws::kAfInet, kSockListener, secure ? kIpProtoSecureFramed : ws::kIpProtoTcp, ssl);
  if (r == 0) r = listener->BindAndListen(5, c->port, ws::kAfInet, 0);
  // The listener enters the context after the bind has succeeded, so a failed call leaves
  // published false and can simply be repeated.
  if (r != 0) {
    delete listener;
    return r;
  }
  listener->reject = c->reject;
  c->listener = listener;
  c->published = true;
  // The announced port is asked of the bound listener, not taken from c->port, so this has to
  // follow BindAndListen.
  if (c->answerDiscovery) PublishDiscovery(c, listener->LocalPort());
  return 0;
}

bool Admitted(const TcpComponentContext* c, uint32_t peerNetworkOrder) {
  if (c->ranges.empty()) return true;
  const uint32_t peer = LoadBE32(&peerNetworkOrder);
  return std::any_of(c->ranges.begin(), c->ranges.end(),
                     [peer](const AddressRange& r) { return r.low <= peer && peer <= r.high; });
}

}  // namespace

void SetTcpEmptyLinkBounds(int32_t seconds, int32_t most, int32_t perAddress) {
  // Seconds become ticks at 60 a second, so 30 gives 1800. Zero or a negative value switches the
  // bound off.
  tcpShared.emptyLinkTicks = seconds > 0 ? uint32_t(seconds) * 60 : 0;
  tcpShared.emptyLinksMax = most > 0 ? most : 0;
  tcpShared.emptyLinksPerAddress = perAddress > 0 ? perAddress : 0;
}

// Asked before the new link is in the list, hence the >= tests: with a bound of 100, the 100th
// empty link is still taken at 99 and the next one refused.
bool TcpEmptyLinksFull(const TcpComponentContext* c, uint32_t peer) {
  int32_t all = 0, fromPeer = 0;
  for (const TcpLink* link = c->firstLink; link; link = TcpNextLink(link)) {
    if (!TcpLinkWithoutConnection(link)) continue;
    ++all;
    if (TcpLinkPeer(link) == peer) ++fromPeer;
  }
  return (tcpShared.emptyLinksMax > 0 && all >= tcpShared.emptyLinksMax) ||
         (tcpShared.emptyLinksPerAddress > 0 && fromPeer >= tcpShared.emptyLinksPerAddress);
}

namespace {

constexpr int32_t kAcceptsPerListen = 64;

// Takes at most one new TCP connection from the framed listener; *taken
// tells whether one came.
int32_t AcceptStep(TcpComponentContext* c, NetComponentBlock* block, bool* taken) {
  *taken = false;
  if (!c->listener) return 0;
  ws::sockaddr_in peer = {};
  int16_t error = 0;
  TcpSocket* socket = c->listener->Accept(&peer, &error);
  if (error != 0) {
    // The pointer is cleared with the failed listener, so later c_Listen calls pass the null test
    // above and go on serving the links already accepted.
    delete c->listener;
    c->listener = nullptr;
    return error;
  }
  if (!socket) return 0;
  *taken = true;
  // A refused peer gets eight zero bytes in place of the identification record and no link is
  // made. It still counts as taken, so Listen's loop goes on to the next one.
  if (!Admitted(c, peer.sin_addr.s_addr) || TcpEmptyLinksFull(c, peer.sin_addr.s_addr)) {
    const uint8_t refusal[8] = {};
    socket->Send(refusal, 8);
    delete socket;
    return 0;
  }
  TcpLink* link = NewAcceptedLink(c, socket, peer.sin_addr.s_addr);
  AppendLink(c, link);
  block->address = intptr_t(peer.sin_addr.s_addr);
  // Swaps the port to host order: 5000 is 0x1388, read from network order as 0x8813, and the cast
  // cuts 0x881388 back to 0x1388.
  block->optionValue = uint16_t((peer.sin_port >> 8) | (peer.sin_port << 8));
  return 0;
}

void Listen(TcpComponentContext* c, NetComponentBlock* block) {
  // Must come before the two fields below are cleared, because LinkTakeover finds the new link by
  // block->link.
  if (block->length == kListenAccept) {
    block->result = LinkTakeover(c, block);
    return;
  }
  block->connection = 0;
  block->link = 0;
  // A burst of connections is taken in one call, up to a bound, so that each
  // gets its greeting in this pass instead of one per scheduler pass.
  bool taken = true;
  for (int32_t n = 0; taken && n < kAcceptsPerListen; ++n) {
    const int32_t r = AcceptStep(c, block, &taken);
    if (r != 0) {
      block->result = r;
      return;
    }
  }
  AnswerDiscovery(c);
  PumpLinks(c, block, true);
  // The result stays 0 with or without news. The host learns of a connection from
  // block->connection, cleared above and filled in by PumpLinks.
  block->result = 0;
}

void InterfaceInfo(NetComponentBlock* block) {
  auto* out = static_cast<uint32_t*>(block->buffer);
  block->magic = out && block->length > 0 ? InterfaceAddresses(out, block->length) : 0;
}

}  // namespace

bool TcpAdmitted(const TcpComponentContext* c, uint32_t peerNetworkOrder) { return Admitted(c, peerNetworkOrder); }

uint16_t TcpListenerPort(int32_t contextToken) {
  TcpComponentContext* c = TcpContextOf(contextToken);
  return c && c->listener ? c->listener->LocalPort() : 0;
}

namespace {

void InstallServerParts() {
  tcpShared.server.release = ReleaseServerParts;
  tcpShared.server.idle = RawIdleSecure;
  tcpShared.server.findByBroadcast = FindServerByBroadcast;
  // Work on the server's sockets ends the scheduler's idle sleep at once.
  SetTcpSocketWatch(WatchSchedulerSocket, UnwatchSchedulerSocket);
}

}  // namespace

void TcpComponentEntry(NetComponentBlock* block) {
  if (block->selector == c_Init) {
    InstallServerParts();
    TcpClientEntry(block);
    return;
  }
  block->result = 0;
  TcpComponentContext* c = TcpContextOf(block->context);
  if (!c) return;
  switch (block->selector) {
    case c_Publish: block->result = Publish(c, block); return;
    // Links already accepted stay and can still be used; just the listener and discovery end here.
    case c_unPublish:
      // A later c_Publish makes the listener again.
      delete c->listener;
      c->listener = nullptr;
      UnpublishDiscovery(c);
      c->published = false;
      return;
    case c_Listen: Listen(c, block); return;
    case c_InetInterfaceInfo: InterfaceInfo(block); return;
    case c_ToggleReject:
      // Kept in the context as well, so that a listener published later starts with the same
      // setting.
      c->reject = block->optionValue != 0;
      if (c->listener) c->listener->reject = c->reject;
      if (c->discovery) c->discovery->reject = c->reject;
      return;
    case c_AltPublish:
      TcpTakeSslService(block);
      RawPublish(c, block);
      return;
    case c_AltUnpublish: RawUnpublish(c, block); return;
    case c_AltListen: RawListen(c, block); return;
    case c_AltIdle: RawIdle(c, block); return;
    case c_AltRead:
    case c_AltWrite:
    case c_AltClose:
    case c_AltOpen:
      RawOperation(c, block);
      return;
    case sch_Sheduler: RawConnect(c, block); return;
    case c_OpenBroadcast:
    case c_CloseBroadcast:
    case c_DoBroadcast:
    case c_ReadBroadcast:
    case c_ReadBroadcastZones:
      BroadcastSelector(c, block);
      return;
    case c_SelectAddr:
      // A favourite is resolved as c_FindAddr resolves, without the broadcast.
      SelectServerAddress(c, block, [](TcpComponentContext* context, ConstStringPtr name) {
        return intptr_t(TcpResolveAddress(context, name));
      });
      return;
    default:
      TcpClientEntry(block);
      return;
  }
}
