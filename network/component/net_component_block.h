// NetComponentBlock: the one parameter block of every network-component call,
// its selectors, option codes and the entry routine's shape.
//
// Contract: the block is in-process only; it keeps the interface's fifteen
// fields in their order, with the fields that carry pointers widened. The
// result word follows one rule: 0 done, above 0 pending (the component keeps
// the block's address and writes the final result later, from its idle or
// listen calls), below 0 an error. Selectors 5 (c_Listen), 19 and 24 answer
// with positive results instead.
#pragma once

#include <cstdint>

#include "network/network.h"
#include "platform/base/types.h"

struct NetComponentBlock {
  int32_t selector;       // +0
  int32_t result;         // +4
  int32_t context;        // +8  the component's own, given back on every call
  int32_t connection;     // +12
  int32_t link;           // +16 second handle; for a pending connection the client key
  intptr_t address;       // +20 address record, broadcast handle or address value
  void* data;             // +24 name to find, chosen name or data
  StringPtr name;         // +28 publication name in; component name out of c_Init
  void* buffer;           // +32
  int32_t length;         // +36 byte count or mode word
  int32_t magic;          // +40 'MMMM' at c_Init; result count of interface info
  intptr_t activity;      // +44 idle activity word, SSL service object or read time-out
  int32_t optionCode;     // +48
  intptr_t optionValue;   // +52 option value; host version in, protocol code out at c_Init
  int32_t secondResult;   // +56
};

// One entry per component; it writes its answer into block->result.
using NetComponentEntry = void (*)(NetComponentBlock* block);

enum NetSelector : int32_t {
  c_Init = 0,
  c_Idle = 1,
  c_DeInit = 2,
  c_Publish = 3,
  c_unPublish = 4,
  c_Listen = 5,
  c_SelectAddr = 6,
  c_FindAddr = 7,
  c_Open = 8,
  c_Close = 9,
  c_Read = 10,
  c_Write = 11,
  c_SetOption = 12,
  c_GetOption = 13,
  c_AltListen = 14,
  c_AltIdle = 15,
  c_AltClose = 16,
  c_AltRead = 17,
  c_AltWrite = 18,
  somethingToRead = 19,
  endWrite = 20,
  c_AltPublish = 21,
  c_AltUnpublish = 22,
  c_WriteBegin = 23,
  c_AltOpen = 24,
  c_InetInterfaceInfo = 25,
  c_LoadTCPIPNetworkShortcuts = 26,
  c_OpenBroadcast = 27,
  c_CloseBroadcast = 28,
  c_DoBroadcast = 29,
  c_ReadBroadcast = 30,
  c_ReadBroadcastZones = 31,
  c_ToggleReject = 32,
  sch_Sheduler = 33,
};
constexpr int32_t kNetSelectorCount = 34;

// Mode words of +36.
constexpr int32_t kListenPoll = 0;
constexpr int32_t kListenAccept = 667;
constexpr int32_t kOpenReestablish = 666;
// +36 of c_Close: the host refused the connection or gave up on its login;
// a link of a client that is left with no connection goes too.
constexpr int32_t kCloseDroppingLink = 668;
// +44 of the idle calls: a component that does not know the convention leaves it.
constexpr int32_t kIdleUnknown = 42;
constexpr int32_t kIdleLinkReestablished = 33;
// The host presets +4 to this before option calls.
constexpr int32_t kOptionResultPreset = -444;

constexpr int32_t kHostMagic = int32_t(FourCC("MMMM"));

constexpr int32_t kOptionWebAddress = int32_t(FourCC("alta"));
constexpr int32_t kOptionWebPort = int32_t(FourCC("altp"));
constexpr int32_t kOptionEncrypt = int32_t(FourCC("cryp"));
constexpr int32_t kOptionPort = int32_t(FourCC("port"));
constexpr int32_t kOptionReconnect = int32_t(FourCC("reco"));
constexpr int32_t kOptionFindName = int32_t(FourCC("tfin"));
constexpr int32_t kOptionTimeout = int32_t(FourCC("time"));
constexpr int32_t kOptionPublishName = int32_t(FourCC("tpub"));
constexpr int32_t kOptionSelectName = int32_t(FourCC("tsel"));
constexpr int32_t kOptionForgetAddress = int32_t(FourCC("dele"));
// Get only: the IPv4 address (network order) of the peer of the link in +16,
// so that the host can bound what one address may hold; -10050 when the
// component does not know it.
constexpr int32_t kOptionPeerAddress = int32_t(FourCC("padr"));
// The secure raw (web) listener's port, set and got like 'altp', so that it
// can be moved off 443 without the rights that port needs.
constexpr int32_t kOptionSecureWebPort = int32_t(FourCC("alsp"));

// Component errors the host itself produces or tests for.
constexpr int16_t kNetErrNoAddress = -10021;
constexpr int16_t kNetErrUnknownOption = -10050;
constexpr int16_t kNetErrProtocolTaken = -2;
// A wait abandoned because the connection was marked lost.
constexpr int16_t kNetErrAborted = -10027;
