// Raw connections of the TCP/IP component: plain byte-stream TCP connections
// without framing, for the web server (listening) and the SOAP client
// (connecting); each kind plain or secure (through the SSL service object).
//
// Contract: connections and listeners belong to their context, which keeps a
// plain and a secure list; the host holds a connection only as its token
// (+12). A read, write or connect answers 1 and keeps the block; the pump
// (c_AltIdle, c_AltListen, and c_Idle for the secure list) answers it later.
// A connection that fails (socket error, failed connect, 180 seconds without
// progress) answers -10002 and is freed at once: its token is stale from then
// on. Errors: -10001 listener failure or no memory, -10002 unknown handle or
// broken connection, -10030 read while busy, -10031 write while busy.
// Lines and reads of what is there deliver at most 6000 bytes, so a caller's
// buffer of 6000 bytes is always enough: a longer line answers -10033 and
// leaves the connection open, so that its owner can still answer the peer. A
// line that has not ended kRawLineSeconds after its read began fails the
// connection, however slowly its bytes keep coming.
#pragma once

#include <cstdint>

#include "network/component/net_component_block.h"
#include "network/tcpclient/net_address_record.h"

struct TcpComponentContext;
class TcpSocket;

constexpr int16_t kTcpErrRawReadBusy = -10030;
constexpr int16_t kTcpErrRawWriteBusy = -10031;
// A pending read or write with nothing moving this long fails (seconds).
constexpr uint32_t kRawStallSeconds = 180;
constexpr int32_t kRawLineLimit = 6000;
constexpr uint32_t kRawLineSeconds = 30;
constexpr int16_t kTcpErrRawLineTooLong = -10033;

enum RawState : int16_t {
  kRawNew = 0,
  kRawIdle = 1,
  kRawReading = 2,
  kRawWriting = 3,
  kRawFreed = 4,
  kRawConnecting = 5,
};

// The context's two lists.
enum RawFamily : int32_t { kRawPlain = 0, kRawSecure = 1 };

struct RawConnection {
  RawConnection* previous;
  RawConnection* next;
  int16_t state;
  TcpSocket* socket;            // owned; non-blocking flag set
  uint8_t secure;
  NetComponentBlock* waiting;   // the pending read, write or connect
  uint32_t progressTime;        // milliseconds of the last progress; 0 when idle
  NetAddressRecord peer;        // where an outgoing connection goes
  uint8_t outgoing;             // opened by sch_Sheduler: never reported as new
  // Kept by the component for the pending operation.
  uint32_t token;
  TcpComponentContext* owner;
  int32_t asked;                // +36 of the pending read
  int32_t done;                 // bytes read so far
  uint32_t readStart;           // milliseconds when the pending read began
};

// The selectors: c_AltPublish (the SSL service object already taken from the
// block), c_AltUnpublish, c_AltListen, c_AltIdle, c_AltRead, c_AltWrite,
// c_AltClose, c_AltOpen and sch_Sheduler.
void RawPublish(TcpComponentContext* c, NetComponentBlock* block);
void RawUnpublish(TcpComponentContext* c, NetComponentBlock* block);
void RawListen(TcpComponentContext* c, NetComponentBlock* block);
void RawIdle(TcpComponentContext* c, NetComponentBlock* block);
void RawOperation(TcpComponentContext* c, NetComponentBlock* block);
void RawConnect(TcpComponentContext* c, NetComponentBlock* block);

// c_Idle's share: the secure list's pump, when an SSL service object is known.
void RawIdleSecure(TcpComponentContext* c, NetComponentBlock* block);
// c_DeInit: closes both listeners and frees every connection; a block still
// waiting answers -10002.
void FreeRawConnections(TcpComponentContext* c);

// The bound port of the plain raw listener (host order), 0 without one.
uint16_t RawListenerPort(int32_t contextToken);
