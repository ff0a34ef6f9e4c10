// Framed links of the TCP/IP component: one TCP link between a client
// machine and the server carries several connections, each with a 16-bit
// identifier; everything on it travels in frames with a 12-byte big-endian
// header after the accepting side's 72-byte identification record.
//
// Contract: links and connections belong to their context; the host holds
// them only as tokens (+16 and +12). A block handed to an operation that
// answers 1 is kept and answered later from the pump (c_Idle, c_Listen).
// Bytes from the wire are never trusted: a frame longer than kMaxFrameLength,
// more unread data than kMaxLinkBuffered, or a bad identification record
// drops the link, and its waiting operations answer -10002.
//
// Re-establishing a broken link: the opening side sends a type-66 frame
// followed by its proof, the kReestablishProofSize bytes of the session token
// the server gave it at login. The server lets the older link of the same
// peer address take the new socket only when that token is the one issued to
// the older link (the client key the host knows it by, +16); otherwise the
// new link is served as a new client.
#pragma once

#include <cstdint>

#include "network/component/net_component_block.h"

struct TcpComponentContext;
class TcpSocket;
struct TcpLink;

constexpr int32_t kMaxFrameLength = 64 * 1024 * 1024 + 64;
constexpr int32_t kMaxLinkBuffered = 2 * kMaxFrameLength;
// The proof is the session token the server issued at login (16 bytes).
constexpr int32_t kReestablishProofSize = 16;
constexpr int32_t kMaxLinkConnections = 1024;
constexpr int32_t kConnectionBufferSize = 3000;
constexpr int32_t kShortWriteLimit = 128;
constexpr int32_t kIdentificationSize = 72;
constexpr int32_t kFrameHeaderSize = 12;
constexpr int32_t kFramedProtocolVersion = 2;

constexpr int16_t kTcpErrReadBusy = -10030;
constexpr int16_t kTcpErrLengthMismatch = -10033;
constexpr int16_t kTcpErrReestablished = -10066;

enum FrameType : uint8_t {
  kFrameOpen = 1,
  kFrameClose = 2,
  kFrameData = 3,
  kFrameKeepAliveReceived = 7,
  kFrameReestablish = 66,
  kFrameKeepAlive = 249,
};

// What a client link shows (16 bytes) when it re-establishes.
void SetLinkReestablishProof(int32_t link, const uint8_t* proof);

// Accepting side: a link over an accepted socket (the link owns it), ready to
// send the identification record with the publication name.
TcpLink* NewAcceptedLink(TcpComponentContext* context, TcpSocket* socket, uint32_t peerAddress);
void AppendLink(TcpComponentContext* context, TcpLink* link);
// Unlinks and frees every link with its connections.
void FreeAllLinks(TcpComponentContext* context);

// An accepted link that is still open and carries no connection, and the
// peer's IPv4 address of a link (network order).
bool TcpLinkWithoutConnection(const TcpLink* link);
uint32_t TcpLinkPeer(const TcpLink* link);
const TcpLink* TcpNextLink(const TcpLink* link);

// The peer's IPv4 address (network order) of a link of the context, or 0.
uint32_t LinkPeerAddress(TcpComponentContext* context, int32_t link);

// c_Open (and 666), c_Close, c_Read, c_Write, c_WriteBegin, somethingToRead.
void LinkOperation(TcpComponentContext* context, NetComponentBlock* block);
// The pump over all links (c_Idle; c_Listen in poll mode reports a pending
// connection in +12 and +16). Answers 1 when a pass saw nothing happen.
int32_t PumpLinks(TcpComponentContext* context, NetComponentBlock* block, bool poll);
