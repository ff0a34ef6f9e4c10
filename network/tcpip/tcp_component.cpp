#include "network/tcpip/tcp_component.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "network/ssl/ssl_service.h"
#include "network/tcpip/discovery.h"
#include "network/tcpip/net_address_record.h"
#include "network/tcpip/raw_connections.h"
#include "network/tcpip/server_select_dialog.h"
#include "network/tcpip/tcp_link.h"
#include "network/tcpip/tcp_options_file.h"
#include "network/tcpip/winsock_binding.h"
#include "platform/base/endian.h"
#include "platform/base/ref_table.h"

TcpComponentShared tcpShared = {};

namespace {

unsigned char componentName[] = "\x0CTCP/IP v2003";
constexpr char kDefaultName[] = "QZ Server 6.5";
constexpr int32_t kNameField = 32;
constexpr uint16_t kHostVersionWithSsl = 1647;

// Contexts have their own tokens, so no other kind of token can pass for one.
RefTable& Contexts() {
  static RefTable table;
  return table;
}

void CopyCText(char* out, int32_t size, const char* in) {
  size_t n = std::min(std::strlen(in), size_t(size - 1));
  std::memcpy(out, in, n);
  out[n] = 0;
}

// A stored name field: its text up to the first NUL, cut to 31 characters.
void NameFromField(char* out, const std::vector<uint8_t>& data) {
  size_t n = 0;
  while (n < data.size() && n < size_t(kNameField - 1) && data[n]) ++n;
  std::memcpy(out, data.data(), n);
  out[n] = 0;
}

// Reads one option record of a fixed length; a missing or invalid one gets
// the default written back (when `writeDefault`). Answers the data to use.
std::vector<uint8_t> OptionOrDefault(win::HANDLE file, bool valid, FourCharCode tag,
                                     std::vector<uint8_t> fallback, bool writeDefault) {
  std::vector<uint8_t> data;
  if (valid && ReadOptionRecord(file, tag, &data) && data.size() == fallback.size()) return data;
  if (writeDefault) WriteOptionRecord(file, tag, fallback.data(), uint32_t(fallback.size()));
  return fallback;
}

std::vector<uint8_t> NameField(const char* text) {
  std::vector<uint8_t> field(kNameField, 0);
  std::memcpy(field.data(), text, std::min(std::strlen(text), size_t(kNameField - 1)));
  return field;
}

std::vector<uint8_t> BE16(uint16_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }

void ReadOptions(TcpComponentContext* c) {
  // Without a file the documented defaults hold for the run.
  c->answerDiscovery = 1;
  c->port = kDefaultFramedPort;
  CopyCText(c->publishDefault, kNameField, kDefaultName);
  CopyCText(c->selectName, kNameField, kDefaultName);
  CopyCText(c->findName, kNameField, kDefaultName);
  win::HANDLE file = OpenTcpOptionsFile();
  if (file == win::INVALID_HANDLE_VALUE) return;
  std::vector<uint8_t> version;
  bool valid = ReadOptionRecord(file, FourCC("VERS"), &version) && version.size() == 4 &&
               LoadBE32(version.data()) == uint32_t(kOptionsVersion);
  if (!valid) {
    uint8_t v[4];
    StoreBE32(v, kOptionsVersion);
    WriteOptionRecord(file, FourCC("VERS"), v, 4);
  }
  c->answerDiscovery = OptionOrDefault(file, valid, FourCC("WBRD"), {1}, true)[0];
  c->port = LoadBE16(OptionOrDefault(file, valid, FourCC("PORT"), BE16(kDefaultFramedPort), true).data());
  c->keepAliveSeconds = LoadBE16(OptionOrDefault(file, valid, FourCC("TIME"), BE16(0), true).data());
  NameFromField(c->publishDefault, OptionOrDefault(file, valid, FourCC("PUNM"), NameField(kDefaultName), true));
  NameFromField(c->selectName, OptionOrDefault(file, valid, FourCC("SENM"), NameField(c->publishDefault), true));
  NameFromField(c->findName, OptionOrDefault(file, valid, FourCC("FINM"), NameField(c->publishDefault), true));
  c->encryption = OptionOrDefault(file, valid, FourCC("WNCO"), {0}, false)[0];
  std::vector<uint8_t> ranges;
  if (valid && ReadOptionRecord(file, FourCC("ACPT"), &ranges)) {
    // Both ends are kept in address order so that they compare with the
    // peer's address as numbers.
    for (size_t at = 0; at + 8 <= ranges.size(); at += 8) {
      c->ranges.push_back({LoadBE32(&ranges[at]), LoadBE32(&ranges[at + 4])});
    }
  }
  win::CloseHandle(file);
}

void FreeContext(TcpComponentContext* c) {
  FreeAllLinks(c);
  FreeRawConnections(c);
  UnpublishDiscovery(c);
  FreeBroadcastHandles(c);
  delete c->listener;
  Contexts().Release(c->token);
  delete c;
}

void Init(NetComponentBlock* block) {
  tcpShared.hostVersion = uint16_t(block->optionValue);
  if (block->magic == kHostMagic) tcpShared.hostFlag = true;
  if (block->activity) tcpShared.sslService = reinterpret_cast<SslServiceObject*>(block->activity);
  if (SocketLayerStart() != 0) {
    block->result = -1;
    return;
  }
  auto* c = new TcpComponentContext;
  c->token = Contexts().Register(c);
  ReadOptions(c);
  block->context = int32_t(c->token);
  ++tcpShared.contextCount;
  block->name = componentName;
  block->optionValue = kProtocolTcpIp;
  block->optionCode = int32_t(FourCC("NEWC"));
  block->result = 0;
}

void DeInit(TcpComponentContext* c, NetComponentBlock* block) {
  FreeContext(c);
  SocketLayerStop();
  block->context = 0;
  --tcpShared.contextCount;
}

void TakeSslService(NetComponentBlock* block) {
  if (tcpShared.hostVersion > kHostVersionWithSsl && block->activity) {
    tcpShared.sslService = reinterpret_cast<SslServiceObject*>(block->activity);
  }
}

int32_t Publish(TcpComponentContext* c, NetComponentBlock* block) {
  TakeSslService(block);
  if (c->published) return 0;
  if (block->name && block->name[0] > 0) {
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
  if (r != 0) {
    delete listener;
    return r;
  }
  listener->reject = c->reject;
  c->listener = listener;
  c->published = true;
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
  tcpShared.emptyLinkTicks = seconds > 0 ? uint32_t(seconds) * 60 : 0;
  tcpShared.emptyLinksMax = most > 0 ? most : 0;
  tcpShared.emptyLinksPerAddress = perAddress > 0 ? perAddress : 0;
}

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
    delete c->listener;
    c->listener = nullptr;
    return error;
  }
  if (!socket) return 0;
  *taken = true;
  if (!Admitted(c, peer.sin_addr.s_addr) || TcpEmptyLinksFull(c, peer.sin_addr.s_addr)) {
    const uint8_t refusal[8] = {};
    socket->Send(refusal, 8);
    delete socket;
    return 0;
  }
  TcpLink* link = NewAcceptedLink(c, socket, peer.sin_addr.s_addr);
  AppendLink(c, link);
  block->address = intptr_t(peer.sin_addr.s_addr);
  block->optionValue = uint16_t((peer.sin_port >> 8) | (peer.sin_port << 8));
  return 0;
}

void Listen(TcpComponentContext* c, NetComponentBlock* block) {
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
  block->result = 0;
}

void Idle(TcpComponentContext* c, NetComponentBlock* block) {
  PumpLinks(c, block, false);
  RawIdleSecure(c, block);
  if (tcpShared.reconnectHappened) {
    block->length = kIdleLinkReestablished;
    tcpShared.reconnectHappened = false;
  }
}

// Parses "host", "host,port" or "host:port"; answers a record or null.
NetAddressRecord* Resolve(const TcpComponentContext* c, ConstStringPtr name) {
  if (!name) return nullptr;
  char text[256];
  const int32_t n = name[0];
  std::memcpy(text, name + 1, size_t(n));
  text[n] = 0;
  if (text[0] == 0 || text[0] == ',' || text[0] == ':') return nullptr;
  uint16_t port = c->port;
  char* cut = std::strchr(text, ',');
  if (!cut) cut = std::strchr(text, ':');
  if (cut) {
    *cut = 0;
    char* end = nullptr;
    const int32_t value = int32_t(std::strtol(cut + 1, &end, 10));
    if (end == cut + 1 || *end || value <= 0 || value > 0xFFFF) return nullptr;
    port = uint16_t(value);
  }
  uint32_t address = NumericAddress(text);
  if (address == 0 || address == ws::kInaddrNone) {
    const ws::hostent* host = HostLookup(text, ws::kAfInet);
    if (!host) return nullptr;
    std::memcpy(&address, host->h_addr_list[0], 4);
  }
  return new NetAddressRecord(MakeNetAddressRecord(address, uint16_t((port >> 8) | (port << 8))));
}

void FindAddress(TcpComponentContext* c, NetComponentBlock* block) {
  if (block->optionCode == kOptionForgetAddress) {
    delete reinterpret_cast<NetAddressRecord*>(block->address);
    block->address = 0;
    return;
  }
  auto* name = static_cast<ConstStringPtr>(block->data);
  auto* record = Resolve(c, name);
  if (!record && name && name[0] > 0 && c->answerDiscovery) {
    // Not a host name: a server that publishes it may answer a broadcast.
    const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    record = FindServerByBroadcast(c, text.c_str());
  }
  block->address = intptr_t(record);
  if (!record) block->result = kTcpErrNoAddress;
}

void SetName(char* field, const NetComponentBlock* block) {
  auto* p = reinterpret_cast<ConstStringPtr>(block->optionValue);
  const int32_t n = p ? std::min<int32_t>(p[0], kNameField - 1) : 0;
  if (n) std::memcpy(field, p + 1, size_t(n));
  field[n] = 0;
}

void GetName(const char* field, const NetComponentBlock* block) {
  auto* p = reinterpret_cast<StringPtr>(block->optionValue);
  if (!p) return;
  const size_t n = std::strlen(field);
  p[0] = uint8_t(n);
  std::memcpy(p + 1, field, n);
}

int32_t SetOption(TcpComponentContext* c, NetComponentBlock* block) {
  const intptr_t v = block->optionValue;
  switch (block->optionCode) {
    case kOptionWebAddress: c->rawAddress = c->secureRawAddress = uint32_t(v); return 0;
    case kOptionWebPort: c->rawPort = uint16_t(v); return 0;
    case kOptionSecureWebPort: c->secureRawPort = uint16_t(v); return 0;
    case kOptionEncrypt: return c->encryption == 1 ? 0 : kTcpErrOption;
    case kOptionPort: c->port = uint16_t(v); return 0;
    case kOptionReconnect: tcpShared.reconnect = v != 0; return 0;
    case kOptionFindName: SetName(c->findName, block); return 0;
    case kOptionTimeout: c->keepAliveSeconds = uint16_t(int32_t(v) / 3); return 0;
    case kOptionPublishName: SetName(c->publishDefault, block); return 0;
    case kOptionSelectName: SetName(c->selectName, block); return 0;
    default: return kTcpErrOption;
  }
}

int32_t GetOption(TcpComponentContext* c, NetComponentBlock* block) {
  switch (block->optionCode) {
    case kOptionWebPort: block->optionValue = c->rawPort; return 0;
    case kOptionSecureWebPort: block->optionValue = c->secureRawPort; return 0;
    case kOptionEncrypt: return c->encryption == 1 ? 0 : kTcpErrOption;
    case kOptionPort: block->optionValue = c->port; return 0;
    case kOptionFindName: GetName(c->findName, block); return 0;
    case kOptionTimeout: block->optionValue = int32_t(c->keepAliveSeconds) * 3; return 0;
    case kOptionPublishName: GetName(c->publishDefault, block); return 0;
    case kOptionSelectName: GetName(c->selectName, block); return 0;
    case kOptionPeerAddress: {
      const uint32_t peer = LinkPeerAddress(c, block->link);
      if (peer == 0) return kTcpErrOption;
      block->optionValue = intptr_t(peer);
      return 0;
    }
    default: return kTcpErrOption;
  }
}

void InterfaceInfo(NetComponentBlock* block) {
  auto* out = static_cast<uint32_t*>(block->buffer);
  block->magic = out && block->length > 0 ? InterfaceAddresses(out, block->length) : 0;
}

}  // namespace

bool TcpAdmitted(const TcpComponentContext* c, uint32_t peerNetworkOrder) { return Admitted(c, peerNetworkOrder); }

TcpComponentContext* TcpContextOf(int32_t token) {
  return static_cast<TcpComponentContext*>(Contexts().Lookup(uint32_t(token)));
}

uint16_t TcpListenerPort(int32_t contextToken) {
  TcpComponentContext* c = TcpContextOf(contextToken);
  return c && c->listener ? c->listener->LocalPort() : 0;
}

void TcpComponentEntry(NetComponentBlock* block) {
  block->result = 0;
  if (block->selector == c_Init) {
    Init(block);
    return;
  }
  TcpComponentContext* c = TcpContextOf(block->context);
  if (!c) return;
  switch (block->selector) {
    case c_Idle: Idle(c, block); return;
    case c_DeInit: DeInit(c, block); return;
    case c_Publish: block->result = Publish(c, block); return;
    case c_unPublish:
      // A later c_Publish makes the listener again.
      delete c->listener;
      c->listener = nullptr;
      UnpublishDiscovery(c);
      c->published = false;
      return;
    case c_Listen: Listen(c, block); return;
    case c_FindAddr: FindAddress(c, block); return;
    case c_Open:
      TakeSslService(block);
      LinkOperation(c, block);
      return;
    case c_Close:
    case c_Read:
    case c_Write:
    case c_WriteBegin:
    case somethingToRead:
      LinkOperation(c, block);
      return;
    case c_SetOption: block->result = SetOption(c, block); return;
    case c_GetOption: block->result = GetOption(c, block); return;
    case c_InetInterfaceInfo: InterfaceInfo(block); return;
    case c_ToggleReject:
      c->reject = block->optionValue != 0;
      if (c->listener) c->listener->reject = c->reject;
      if (c->discovery) c->discovery->reject = c->reject;
      return;
    case c_AltPublish:
      TakeSslService(block);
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
    case endWrite:
    case c_LoadTCPIPNetworkShortcuts:
      return;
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
        return intptr_t(Resolve(context, name));
      });
      return;
    default:
      block->result = block->selector < kNetSelectorCount ? kTcpErrState : 0;
      return;
  }
}
