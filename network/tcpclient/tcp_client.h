// The TCP/IP component's client side: the context every call brings back in
// +8, the values shared by the contexts of one program, and the entry that
// answers the selectors a client needs (c_Init, c_Idle, c_DeInit,
// c_FindAddr, c_Open, c_Close, c_Read, c_Write, c_WriteBegin,
// somethingToRead, c_SetOption, c_GetOption). The server's component
// (network/tcpip/tcp_component.h) answers the others and hands these here,
// so both run the same code.
//
// Contract: nothing here reaches the scheduler, the toolkit or the
// language. A caller that waits on a pending result idles the component and
// gives way itself (the server's scheduler, a plug-in's host call-back). The
// server's parts of a context (listeners, raw connections, discovery) are
// reached only through TcpServerParts, which the server installs; without
// them a context has none, c_FindAddr resolves host names and numeric
// addresses only, and every other selector answers -10001.
#pragma once

#include <cstdint>
#include <vector>

#include "network/component/net_component_block.h"

class SslServiceObject;
class TcpSocket;
struct TcpLink;
struct TcpConnection;
struct RawConnection;
struct BroadcastHandle;
struct NetAddressRecord;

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
  // Discovery (network/tcpip/discovery.h): the server's socket and its two
  // answers, built at c_Publish; the client's broadcast handles.
  TcpSocket* discovery = nullptr;
  uint8_t discoveryAnswer[96] = {};
  uint8_t discoveryRefusal[96] = {};
  std::vector<BroadcastHandle*> broadcasts;
};

// The server's share of a context, installed by the server's component.
struct TcpServerParts {
  // c_DeInit: frees the listeners, raw connections and discovery.
  void (*release)(TcpComponentContext* context);
  // c_Idle, after the links' pump: the secure raw connections.
  void (*idle)(TcpComponentContext* context, NetComponentBlock* block);
  // c_FindAddr of a name that is no host name: a server that answers a
  // broadcast, or null.
  NetAddressRecord* (*findByBroadcast)(TcpComponentContext* context, const char* name);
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
  TcpServerParts server;        // all null in a client-only program
};
extern TcpComponentShared tcpShared;

// The client selectors; any other selector below kNetSelectorCount answers
// -10001 (kTcpErrState), one above it 0.
void TcpClientEntry(NetComponentBlock* block);

// The context of a token, or null.
TcpComponentContext* TcpContextOf(int32_t token);

// "host", "host,port" or "host:port" (the context's port when none) as a
// new address record, the caller's; null when it does not resolve.
NetAddressRecord* TcpResolveAddress(const TcpComponentContext* context, ConstStringPtr name);
// Takes the SSL service object a host of a version that has one passes in
// +44 (c_Open, c_Publish, c_AltPublish).
void TcpTakeSslService(const NetComponentBlock* block);
