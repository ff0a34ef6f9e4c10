// The built-in TCP/IP network component: its entry, its context and the
// values it shares between contexts.
//
// Contract: TcpComponentEntry answers every selector of the network-component
// interface (network/component/net_component_block.h) in the block's result
// word. c_Init makes a context and reads "tcp.opt"; the context's token goes
// to +8 and every later call brings it back. The framed client/server
// protocol lives in tcp_link.h, raw connections in raw_connections.h.
// Discovery by broadcast lives in discovery.h; the selection dialog is not
// served by this component: its selector answers an error.
// Errors: -1 c_Init could not start, -10001 wrong state or no such handle,
// -10002 broken link or bind failure, -10021 no address, -10050 unknown
// option or no encryption.
#pragma once

#include <cstdint>
#include <vector>

#include "network/component/net_component_block.h"
#include "network/tcpip/tcp_socket.h"

class SslServiceObject;
struct TcpLink;
struct TcpConnection;
struct RawConnection;
struct BroadcastHandle;

constexpr int16_t kTcpErrNoAddress = -10021;
constexpr int16_t kTcpErrOption = -10050;
constexpr uint16_t kDefaultFramedPort = 19813;
constexpr uint16_t kDefaultRawPort = 80;
constexpr uint16_t kDefaultSecureRawPort = 443;
constexpr int32_t kOptionsVersion = 0x650;

// One admitted address range, both ends in address order (the first octet
// most significant).
struct AddressRange {
  uint32_t low;
  uint32_t high;
};

struct TcpComponentContext {
  TcpSocket* listener = nullptr;           // framed listener, from c_Publish
  std::vector<AddressRange> ranges;        // 'ACPT'; none admits everyone
  TcpLink* firstLink = nullptr;
  TcpLink* lastLink = nullptr;
  uint16_t rawPort = kDefaultRawPort;
  uint16_t secureRawPort = kDefaultSecureRawPort;
  uint32_t rawAddress = 0;
  uint32_t secureRawAddress = 0;
  char publicationName[64] = {};
  char publishDefault[32] = {};            // 'PUNM'
  char selectName[32] = {};                // 'SENM'
  char findName[32] = {};                  // 'FINM'
  uint8_t answerDiscovery = 0;             // 'WBRD'
  uint16_t port = 0;                       // 'PORT'
  uint8_t encryption = 0;                  // 'WNCO'
  uint16_t keepAliveSeconds = 0;           // 'TIME'
  uint32_t token = 0;                      // what +8 holds
  bool published = false;
  bool reject = false;                     // c_ToggleReject, kept for a later listener
  // Connections whose link is gone; each waits for its owner's close.
  std::vector<TcpConnection*> orphans;
  // Raw connections: the two listeners, then the plain [0] and secure [1] lists.
  TcpSocket* rawListener = nullptr;
  TcpSocket* secureRawListener = nullptr;
  RawConnection* firstRaw[2] = {};
  RawConnection* lastRaw[2] = {};
  // Discovery (discovery.h): the server's socket and its two answers, built
  // at c_Publish; the client's broadcast handles.
  TcpSocket* discovery = nullptr;
  uint8_t discoveryAnswer[96] = {};
  uint8_t discoveryRefusal[96] = {};
  std::vector<BroadcastHandle*> broadcasts;
};

// Shared by all contexts of the program.
struct TcpComponentShared {
  uint16_t hostVersion;
  bool hostFlag;                // the host passed 'MMMM' at c_Init
  int32_t contextCount;
  SslServiceObject* sslService; // the SSL service object last received
  bool reconnect;               // 'reco'
  bool reconnectHappened;       // reported by the next c_Idle
  // Accepted links without a connection: the ticks one may stay so (0: for
  // ever), and how many may be there at once, in all and from one address
  // (0: no bound); past a bound a new link is closed at once.
  uint32_t emptyLinkTicks;
  int32_t emptyLinksMax;
  int32_t emptyLinksPerAddress;
};
extern TcpComponentShared tcpShared;

void TcpComponentEntry(NetComponentBlock* block);

// The host's bounds on links that carry no connection (see tcpShared).
void SetTcpEmptyLinkBounds(int32_t seconds, int32_t most, int32_t perAddress);
// Whether one more empty link from the address would pass a bound.
bool TcpEmptyLinksFull(const TcpComponentContext* context, uint32_t peerNetworkOrder);

// The context of a token, or null.
TcpComponentContext* TcpContextOf(int32_t token);
// True when the ranges of 'ACPT' admit the peer (address in network order).
bool TcpAdmitted(const TcpComponentContext* c, uint32_t peerNetworkOrder);
// The framed listener's bound port (host order), 0 when not publishing.
uint16_t TcpListenerPort(int32_t contextToken);
