// The network as the layers above it use it: the web server's and the SOAP
// client's raw connections over the TCP/IP component, the connection groups
// of the clients, the server's quit and shutdown, the seams of the client
// requests that the layers above fill, and the connection assistant. Code
// above the network includes only this header (the program's composition,
// which installs the network's parts, and the tests reach further).
//
// Contract: every wrapper reaches a component through the host's one door
// (NcCall); a component index is 1-based, as FindNetComponent answers it
// (0: none of that protocol). Waiting wrappers yield to the other processes
// while the component works, and stop early when the current connection is
// marked lost.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

// ---- Components and raw (web) connections.

// The TCP/IP component's protocol code, and the host version the components
// are told (also the web server's "Server" header).
constexpr int16_t kProtocolTcpIp = 2;
constexpr uint32_t kHostVersion = 0xF0010706u;
// The index of the component of a protocol, 0 when none is registered.
int16_t FindNetComponent(int16_t protocolCode);
// The server's built-in TCP/IP component (network/tcpip/tcp_component.h),
// also for a program that serves the framed protocol with its own loop
// (tools/qzlogserver), and the bound port (host order) of a context's
// framed listener, 0 when it does not publish.
struct NetComponentBlock;
void TcpComponentEntry(NetComponentBlock* block);
uint16_t TcpListenerPort(int32_t contextToken);
// How many sockets the TCP/IP component can hold at once.
constexpr int32_t kSocketTableMax = 511;

// Raw connections; the TCP/IP-only ones answer -1 without a component of
// protocol 2. Addresses come back in host order.
int16_t NcAltListen(int32_t* connection, intptr_t* record, int16_t index, uint32_t* peer, uint32_t* local);
int16_t NcAltIdle();
int16_t NcAltConnect(intptr_t addressRecord, int32_t* connection, intptr_t* record, int16_t index, bool secure);
int16_t NcAltClose(int32_t connection, int16_t index);
int16_t NcAltIsSecure(int32_t connection, int16_t index, uint8_t* secure);
int16_t NcAltRead(int32_t connection, void* buffer, int32_t* length, int16_t index);
int16_t NcAltWrite(int32_t connection, const void* data, int32_t length, int16_t index);
int16_t NcAltPublish(ConstStringPtr name, int16_t index);
int16_t NcAltUnpublish(ConstStringPtr name, int16_t index);
// Low 16 bits of the secure listener's result from the last NcAltPublish.
extern int16_t webPublishResult;
int16_t NcSetWebPort(int32_t port);  // 0 sends 80
int16_t NcSetWebAddress(uint32_t address);
// The machine's IPv4 interface addresses (network order), at most
// `capacity`; answers how many.
int32_t NcInterfaceAddresses(int32_t* addresses, int32_t capacity);

// SOAP client and address look-up: an empty name or no address gives -10021;
// a leading '^' is dropped.
int16_t NcFindAddress(ConstStringPtr name, intptr_t* addressRecord, int16_t index);
int16_t NcForgetAddress(intptr_t addressRecord, int16_t index);

// ---- Connection groups: the connection processes of one client and what
// waits to be pushed to it. Groups are numbered from 1; group 1 is the
// server's own. A group is never changed half-way across a yield.

struct ConnectionGroup {
  int16_t processCount;
  uint8_t expanded;
  uint8_t clientGroup;
  Handle notificationQueue;
  int32_t notificationCount;
  Handle itemBlock;
  int32_t itemCount;
  uint8_t notificationsEnabled;
  int16_t processNumbers[1];  // processCount entries; the block grows with them
};

// The group's block, null outside 1..count (valid until the next change).
ConnectionGroup* ConnectionGroupAt(int16_t group);
// Joins the current process to the last group whose first process has the
// same component index and client key (a group of an API client only while it
// holds fewer than 6), or to a new client group. Answers the group index, 0
// when memory failed.
int16_t JoinConnectionGroup();
int16_t FindConnectionGroup(int16_t processNumber);
// True when the current process's departure removed its client's group.
bool LeaveConnectionGroup();
// A process of the server's own (the web server's) listed in group 1 while
// it runs, and taken out when it ends; false when memory failed or there is
// no group 1.
bool JoinServerGroup(int16_t process);
void LeaveServerGroup(int16_t process);
// Queues one 10-byte notification record for a group; a group that is not a
// client group takes only kind 5; a duplicate or a failed growth adds
// nothing.
void QueueClientNotification(int16_t group, uint32_t value, int16_t firstKey, int16_t secondKey,
                             uint8_t kind);

// ---- The server's quit and shutdown.

// Withdraws the publication, raises the quit flag and (when asked) waits up to
// kQuitGraceTicks for the other processes to end, then ends the rest and lets
// the cache flush process finish.
void QuitApplication(bool waitForProcesses);
// A quit from outside (the service stop, tests): the server window process
// runs the quit sequence at its next turn.
void RequestServerQuit();
// Whether the administrator confirmed a shutdown (backups are refused
// meanwhile).
bool ShutdownConfirmed();

// ---- Seams of the client requests, filled by the layers above.

// 146: starts project method `method` in a new method-runner process with the
// parameter block (count + 1 slots, slot 0 undefined), the requester and user
// as its parent, the slice (16 ms units, negative: the starter does not
// wait) and the stack size. Answers the process number, or 0 with the
// parameters left to the caller. Installed by the process-entry layer.
using ServerProcessStarter = int16_t (*)(int16_t method, Handle* parameters, int16_t count, int16_t requester,
                                         int16_t user, ConstStringPtr name, int32_t stackSize, int32_t slice);
void InstallServerProcessStarter(ServerProcessStarter starter);  // null: 146 starts nothing

// 187: fills the registered owner and organisation (empty when none);
// installed by the plug-in host, which answers them through its call-back.
using InstallationOwnerSource = void (*)(Str255 owner, Str255 organisation);
void InstallInstallationOwnerSource(InstallationOwnerSource source);  // null: none

// The packages' and the client-fed backup's requests (60, 61, 109, 110, 112,
// 113, 116, 132), answered through the plug-in host, which stands above the
// network. Without it there is no package and no backup plug-in.
struct PluginRequestServices {
  // 112 (type 1) and 113 (type 2): the status of the start.
  int32_t (*startClientBackup)(int32_t type);
  // 116: takes the block whatever it answers; the answer handle is the
  // caller's to free.
  int16_t (*feedClientBackup)(Handle block, Handle* answer, int16_t* answerStatus);
  void (*clientPackageTable)(std::vector<uint8_t>* reply);
  void (*commandTable)(std::vector<uint8_t>* reply);
  // False when no package has the id.
  bool (*packagePiece)(int16_t packageId, int16_t selector, uint8_t* block, intptr_t* result);
  void (*reloadPackageGroup)(int16_t packageId);
  // Whether a backup run exists (started, not yet ended), whoever started it.
  bool (*backupRunExists)();
};
void InstallPluginRequestServices(const PluginRequestServices* services);  // null: none

// The structure-change lock, set and cleared by packages: while it is set the
// requests that change structure resources (25, 26, 29, 75, 77, 82) answer
// 55560 and change nothing.
void SetStructureChangeLock(bool locked);

// ---- The connection assistant.

// Shows the dialog until it is cancelled or its choice resolves on the
// chosen protocol's component. True with the name and the address of the
// choice (length-prefixed, at most 255 characters); false after a cancel,
// both emptied.
bool RunConnectionAssistant(uint8_t* name, uint8_t* address);
