// Finding servers by UDP broadcast on the framed port: the server side
// answers listing and finding requests inside c_Listen; the client side is
// selectors 27 to 31 (a broadcast handle that sends listing requests and
// gathers the answers) and the fallback of c_FindAddr for a name that is no
// host name.
//
// Every datagram is 96 bytes, three fields of 32 bytes, each a text of at
// most 31 characters ended by a NUL (an unterminated field counts its first
// 31 bytes): the computer name, the server kind, the published name. A
// request carries an empty field 1 (listing) or a single tab (finding), the
// kind asked for, and an empty field 3 (any server of the kind) or the
// published name asked for. An answer carries the server's computer name
// (in the Mac character set), its kind ('PUNM') and its published name, or
// kDiscoveryRefusal in field 3 for a sender outside the admitted ranges.
// Datagrams of any other size are ignored.
//
// Requests go to the broadcast address, section "QZServer" key
// "BroadcastAddress" of "QZ.INI" (255.255.255.255 by default), so that a
// test keeps them on the loopback address. The server's discovery socket is
// bound to the address the framed listener uses.
//
// Ownership: the context owns its discovery socket and its broadcast
// handles (a closed handle keeps its record until c_DeInit); a handle owns
// its socket and its result buffer. A found address is the caller's, as any
// c_FindAddr record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "network/component/net_component_block.h"

struct TcpComponentContext;
struct NetAddressRecord;
class TcpSocket;

constexpr int32_t kDiscoverySize = 96;
constexpr int32_t kDiscoveryField = 32;
constexpr uint32_t kFindServerTicks = 120;
extern const char kDiscoveryRefusal[];  // "!!! ACCES DENIED BY :"

// c_Publish with 'WBRD' on: the two answers, then the discovery socket on
// `port` (host order). A socket that cannot be made leaves discovery off.
void PublishDiscovery(TcpComponentContext* c, uint16_t port);
// c_unPublish and c_DeInit: closes the discovery socket.
void UnpublishDiscovery(TcpComponentContext* c);
// c_Listen: answers the requests waiting on the discovery socket.
void AnswerDiscovery(TcpComponentContext* c);
// Selectors 27 to 31 (their result in the block).
void BroadcastSelector(TcpComponentContext* c, NetComponentBlock* block);
// c_DeInit: frees every broadcast handle of the context.
void FreeBroadcastHandles(TcpComponentContext* c);
// "published" or "published<TAB>computer": the address of the server that
// answers, or null when none did within kFindServerTicks.
NetAddressRecord* FindServerByBroadcast(TcpComponentContext* c, const char* name);

// The server selection dialog's own discovery: a socket that may broadcast
// (any port; null when it cannot be made, the caller's to delete), listing
// requests of the context's 'SENM' to its framed port, and the answers that
// came (published and computer names in the Windows set, the sender's
// address and port in network order), at most `room` of them.
struct DiscoveryAnswer {
  std::string published;
  std::string computer;
  uint32_t address;
  uint16_t port;
};
TcpSocket* NewDiscoverySocket();
bool SendListingRequest(TcpComponentContext* c, TcpSocket* socket);
void ReadDiscoveryAnswers(TcpComponentContext* c, TcpSocket* socket, std::vector<DiscoveryAnswer>* answers,
                          size_t room);

// Between the reads of a search: yields inside a process, else waits a
// tick. A test puts its own in place (null restores the default).
// test seam; default: yield inside a process, else wait a tick.
void InstallDiscoveryGiveWay(void (*giveWay)());

// The character maps, applied in place to the first `length` bytes (only
// bytes 0x80 and above change).
void DiscoveryWindowsToMac(uint8_t* text, int32_t length);
void DiscoveryMacToWindows(uint8_t* text, int32_t length);
