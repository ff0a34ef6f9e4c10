// Inside the framed links of the TCP/IP component (tcp_link.h): the link and
// connection records and the routines the link files share, one file per
// concern: the registry (tcp_link.cpp), sending, receiving, re-establishing
// and keep-alive. Not for callers outside the TCP/IP component.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "network/tcpclient/tcp_link.h"
#include "network/ssl/ssl_service.h"
#include "network/tcpclient/net_address_record.h"
#include "network/tcpclient/tcp_client.h"
#include "network/tcpclient/tcp_socket.h"
#include "network/tcpclient/winsock_binding.h"
#include "platform/base/endian.h"
#include "platform/base/ref_table.h"
#include "platform/time/clock.h"

namespace tcplink {

// Receive states of a link.
enum : int16_t {
  kRecvConnecting = 1,
  kRecvIdentification = 2,
  kRecvHeader = 3,
  kRecvSkip = 5,
  kRecvDead = 6,
  kRecvData = 7,
  kRecvProof = 8,
};
// Send states of a link.
enum : int16_t {
  kSendIdentification = 0,
  kSendConnecting = 1,
  kSendNothing = 2,
  kSendNext = 3,
  kSendBusy = 8,
};
// Connection states and send stages.
enum : int16_t {
  kIdle = 0,
  kReading = 1,
  kOpening = 2,
  kClosing = 3,
  kClosed = 4,
  kWriting = 6,
  kPeerClosed = 7,
  kDead = 9,
};
enum : int16_t {
  kStageNone = 0,
  kStageOpen = 2,
  kStageClose = 3,
  kStageShortWrite = 5,
  kStageData = 6,
  kStageFailed = 8,
};
// Link pump answers.
constexpr int32_t kLinkDead = 0;
constexpr int32_t kLinkQuiet = 1;
constexpr int32_t kLinkActive = 44;
constexpr int32_t kLinkAnswered = -1;
constexpr int32_t kMaxPasses = 16;
constexpr uint16_t kHostVersionReadTimeout = 1648;
constexpr uint32_t kReestablishMarker = 1111;
constexpr int32_t kReestablishTries = 400;

// One data frame for a connection. Its bytes go straight into the waiting
// reader's buffer, or into `store` as they arrive (never more than has come),
// or nowhere.
struct ReceivedChunk {
  int32_t length = 0;
  int32_t received = 0;
  uint8_t* data = nullptr;  // the reader's buffer
  std::vector<uint8_t> store;
  bool keep = false;        // the bytes go into store
  bool complete = false;
  ReceivedChunk* next = nullptr;
};


}  // namespace tcplink

struct TcpConnection {
  TcpLink* link = nullptr;
  int16_t receiving = 0;
  int16_t sendStage = tcplink::kStageNone;
  int16_t state = tcplink::kIdle;
  uint8_t sendBuffer[kConnectionBufferSize];
  int32_t sendCount = 0;
  int32_t sendPhase = 0;          // 0 the buffer, 1 the rest of the caller's data
  int32_t callerOffset = 0;       // caller's bytes already in the buffer when some are left
  const uint8_t* callerData = nullptr;
  int32_t callerLength = 0;
  tcplink::ReceivedChunk* firstChunk = nullptr;
  tcplink::ReceivedChunk* lastChunk = nullptr;
  NetComponentBlock* waiting = nullptr;
  int32_t savedPeriod = -1;       // seconds; -1 none
  uint16_t id = 0;
  TcpConnection* next = nullptr;
  uint32_t token = 0;
  bool closeAfterSend = false;    // the owner closed while its frame was going out
};

struct TcpLink {
  TcpComponentContext* context = nullptr;
  TcpSocket* socket = nullptr;
  uint8_t header[kFrameHeaderSize] = {};
  uint32_t skipRemaining = 0;
  std::deque<TcpConnection*> sendQueue;
  bool sweep = false;
  int16_t receiveState = tcplink::kRecvHeader;
  int16_t sendState = tcplink::kSendIdentification;
  int32_t result = tcplink::kLinkQuiet;
  uint16_t nextId = 1;
  uint32_t periodTicks = 0;
  uint32_t lastActivity = 0;
  bool openedHere = false;
  // An accepted link without connections since this tick is dropped after
  // tcpShared.emptyLinkTicks, or at once when dropWhenEmpty is set.
  uint32_t emptySince = 0;
  bool dropWhenEmpty = false;
  uint8_t control[kFrameHeaderSize] = {};
  int32_t controlLength = 0;
  bool controlSending = false;
  int32_t keepAliveStage = 0;     // 0 none, 1 sending, -1 one sent, -2 a further period passed
  uint32_t keepAliveSince = 0;
  TcpConnection* firstActive = nullptr;
  TcpConnection* sending = nullptr;
  TcpConnection* receivingConnection = nullptr;
  std::vector<TcpConnection*> pending;  // most recent last
  uint8_t identification[kIdentificationSize] = {};
  NetAddressRecord peerAddress = {};
  int32_t protocol = 0;           // of the socket this side opened
  TcpLink* previous = nullptr;
  TcpLink* next = nullptr;
  uint32_t peerIPv4 = 0;
  bool reestablished = false;
  bool awaitingTakeover = false;  // a proven type-66 link waits for the host's accept
  uint8_t proof[kReestablishProofSize] = {};
  int64_t buffered = 0;           // bytes held in chunks this link allocated
  uint32_t token = 0;
};

namespace tcplink {

// The registry of links and connections, and their release (tcp_link.cpp).
RefTable& Links();
RefTable& Connections();
TcpLink* LinkOf(TcpComponentContext* c, int32_t token);
TcpConnection* ConnectionOf(TcpComponentContext* c, int32_t token);
void Answer(TcpConnection* conn, int32_t result);
void Activity(TcpLink* link);
void EncodeHeader(uint8_t* out, uint8_t type, uint16_t id, uint32_t value);
bool MarkersAccepted(const uint8_t* h);
void FreeChunk(TcpLink* link, ReceivedChunk* chunk);
void FreeConnection(TcpConnection* conn);
TcpConnection* NewConnection(TcpLink* link, uint16_t id);
TcpConnection* FindActive(TcpLink* link, uint16_t id);
TcpConnection* FindKnown(TcpLink* link, uint16_t id);
int32_t ConnectionCount(TcpLink* link);
void UnlinkActive(TcpLink* link, TcpConnection* conn);
void Orphan(TcpConnection* conn);
void DetachReader(TcpConnection* conn);
void RestartReceiving(TcpLink* link);
void CloseSocket(TcpLink* link);
void DropLink(TcpLink* link);
void FreeLink(TcpLink* link);
void UnlinkLink(TcpComponentContext* c, TcpLink* link);

// Re-establishing a broken link, opening side (tcp_link_reestablish.cpp).
void PauseBriefly();
bool SendBlocking(TcpSocket* socket, const uint8_t* data, int32_t length);
bool Reestablish(TcpLink* link);
void LinkBroke(TcpLink* link);

// Sending (tcp_link_send.cpp).
void QueueCloseFrame(TcpConnection* conn);
void FinishSend(TcpLink* link, TcpConnection* conn);
int16_t SendConnection(TcpLink* link, TcpConnection* conn);
void RunSend(TcpLink* link);
void Queue(TcpLink* link, TcpConnection* conn);

// Receiving (tcp_link_receive.cpp).
void Deliver(TcpConnection* conn);
void ChunkComplete(TcpLink* link, TcpConnection* conn);
void StartChunk(TcpLink* link, TcpConnection* conn, uint32_t length);
void PeerClosed(TcpLink* link, TcpConnection* conn);
void NewPending(TcpLink* link, uint16_t id);
void SkipData(TcpLink* link, uint32_t length);
void NoteRead(TcpLink* link);
bool TakeHeader(TcpLink* link);
bool ReceiveStep(TcpLink* link);
void RunReceive(TcpLink* link);

// Keep-alive, sweeping and the pump of one link (tcp_link_keepalive.cpp).
bool SendControl(TcpLink* link);
void KeepAlive(TcpLink* link);
void Sweep(TcpLink* link);
int32_t PumpLink(TcpLink* link, NetComponentBlock* block, bool poll);

// The host's operations (tcp_link.cpp).
TcpLink* NewLink(TcpComponentContext* c);
uint16_t SmallestFreeId(TcpLink* link);
void Open(TcpComponentContext* c, NetComponentBlock* block);
void Close(TcpComponentContext* c, TcpConnection* conn, NetComponentBlock* block);
void ApplyReadTimeout(TcpConnection* conn, const NetComponentBlock* block);
void Read(TcpConnection* conn, NetComponentBlock* block);
void Write(TcpConnection* conn, NetComponentBlock* block);
void WriteBegin(TcpConnection* conn, NetComponentBlock* block);
int32_t SomethingToRead(TcpConnection* conn);

}  // namespace tcplink
