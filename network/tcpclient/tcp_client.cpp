/*
 * Serves the host's calls to the TCP/IP network component, all of which arrive in one block at
 * TcpClientEntry. Init starts the socket layer, makes a context with the stored options and
 * returns its token; later calls find the context by that token, until DeInit frees it. Opening,
 * reading, writing and closing are passed on to the link code, while addresses, names and options
 * are handled here. Settings such as ports and names belong to a context, but the SSL service, the
 * host version and the reconnect flags are shared by all contexts.
 */
#include "network/tcpclient/tcp_client.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "network/tcpclient/net_address_record.h"
#include "network/tcpclient/tcp_link.h"
#include "network/tcpclient/tcp_options_file.h"
#include "network/tcpclient/tcp_socket.h"
#include "network/tcpclient/winsock_binding.h"
#include "platform/base/endian.h"
#include "platform/base/ref_table.h"

TcpComponentShared tcpShared = {};

namespace {

// A Pascal string: the first byte, 0x0C, is the length of the 12 characters after it and must
// change with the text.
unsigned char componentName[] = "\x0CTCP/IP v2003";
constexpr char kDefaultName[] = "QZ Server 6.5";
constexpr int32_t kNameField = 32;
// The last version without the service: a host has to report 1648 or more before TcpTakeSslService
// looks at the field.
constexpr uint16_t kHostVersionWithSsl = 1647;

// Contexts have their own tokens, so no other kind of token can pass for one.
RefTable& Contexts() {
  static RefTable table;
  return table;
}

// Cuts the text to size - 1 characters and always closes it with a zero, so size must be at least
// 1.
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
  // A record of another length counts as invalid. The answer is therefore always as long as the
  // fallback, which lets the callers take element 0 or load two bytes without checking.
  if (valid && ReadOptionRecord(file, tag, &data) && data.size() == fallback.size()) return data;
  if (writeDefault) WriteOptionRecord(file, tag, fallback.data(), uint32_t(fallback.size()));
  return fallback;
}

// The field starts as 32 zeros and at most 31 are overwritten, so a stored name always ends in a
// zero.
std::vector<uint8_t> NameField(const char* text) {
  std::vector<uint8_t> field(kNameField, 0);
  std::memcpy(field.data(), text, std::min(std::strlen(text), size_t(kNameField - 1)));
  return field;
}

// High byte first, whatever the machine's own order: 0x1234 becomes 0x12, 0x34.
std::vector<uint8_t> BE16(uint16_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }

// Fills the context with defaults first, then replaces them from the options file. A missing or
// different version makes the whole file invalid: its old values are ignored and the defaults are
// written over them.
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
  // This name and the next fall back on the publish name just read, not on the built-in one, so
  // PUNM has to be read before them.
  NameFromField(c->selectName, OptionOrDefault(file, valid, FourCC("SENM"), NameField(c->publishDefault), true));
  NameFromField(c->findName, OptionOrDefault(file, valid, FourCC("FINM"), NameField(c->publishDefault), true));
  // The one option whose default isn't written back, so a file without this record stays without
  // it.
  c->encryption = OptionOrDefault(file, valid, FourCC("WNCO"), {0}, false)[0];
  std::vector<uint8_t> ranges;
  if (valid && ReadOptionRecord(file, FourCC("ACPT"), &ranges)) {
    // Both ends are kept in address order so that they compare with the
    // peer's address as numbers.
    for (size_t at = 0; at + 8 <= ranges.size(); at += 8) {
      // Each range takes 8 bytes, first address then last. A record of 20 bytes gives two ranges,
      // and its last 4 bytes are ignored.
      c->ranges.push_back({LoadBE32(&ranges[at]), LoadBE32(&ranges[at + 4])});
    }
  }
  win::CloseHandle(file);
}

// Links and the server part are released while the context and its token still exist; the token
// goes before the memory, so it can't lead to a deleted context.
void FreeContext(TcpComponentContext* c) {
  FreeAllLinks(c);
  if (tcpShared.server.release) tcpShared.server.release(c);
  Contexts().Release(c->token);
  delete c;
}

void Init(NetComponentBlock* block) {
  // On entry this field carries the host's version; on success it is overwritten below with the
  // protocol, so it must be read first.
  tcpShared.hostVersion = uint16_t(block->optionValue);
  if (block->magic == kHostMagic) tcpShared.hostFlag = true;
  if (block->activity) tcpShared.sslService = reinterpret_cast<SslServiceObject*>(block->activity);
  // If the socket layer doesn't start, no context is made and the block gets no token.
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
  // Balances the start made in Init, and comes after FreeContext because closing links may still
  // need sockets.
  SocketLayerStop();
  block->context = 0;
  --tcpShared.contextCount;
}

void Idle(TcpComponentContext* c, NetComponentBlock* block) {
  PumpLinks(c, block, false);
  if (tcpShared.server.idle) tcpShared.server.idle(c, block);
  // Looked at after the pumping, so a reconnection made in this very call is reported at once. The
  // flag is shared and cleared here, so just one context's idle call reports it.
  if (tcpShared.reconnectHappened) {
    block->length = kIdleLinkReestablished;
    tcpShared.reconnectHappened = false;
  }
}

void FindAddress(TcpComponentContext* c, NetComponentBlock* block) {
  if (block->optionCode == kOptionForgetAddress) {
    // Takes back a record that an earlier search handed out; the host owns it until then. A null
    // address is harmless.
    delete reinterpret_cast<NetAddressRecord*>(block->address);
    block->address = 0;
    return;
  }
  auto* name = static_cast<ConstStringPtr>(block->data);
  // Broadcasting comes second, and it is tried for any non-empty name that didn't resolve, even a
  // malformed one such as ",80".
  auto* record = TcpResolveAddress(c, name);
  if (!record && name && name[0] > 0 && c->answerDiscovery && tcpShared.server.findByBroadcast) {
    // Not a host name: a server that publishes it may answer a broadcast.
    const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    record = tcpShared.server.findByBroadcast(c, text.c_str());
  }
  block->address = intptr_t(record);
  if (!record) block->result = kTcpErrNoAddress;
}

// The option value is a pointer to a Pascal string. Null or an empty string clears the name, and
// one of 40 characters is cut to 31.
void SetName(char* field, const NetComponentBlock* block) {
  auto* p = reinterpret_cast<ConstStringPtr>(block->optionValue);
  const int32_t n = p ? std::min<int32_t>(p[0], kNameField - 1) : 0;
  if (n) std::memcpy(field, p + 1, size_t(n));
  field[n] = 0;
}

// Writes a Pascal string into the host's buffer, which needs room for the length byte and up to 31
// characters. With a null pointer nothing is written, though the option still reports success.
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
    // One address serves both the plain and the secure web listener; just their ports are set
    // apart.
    case kOptionWebAddress: c->rawAddress = c->secureRawAddress = uint32_t(v); return 0;
    case kOptionWebPort: c->rawPort = uint16_t(v); return 0;
    case kOptionSecureWebPort: c->secureRawPort = uint16_t(v); return 0;
    // The value passed is ignored: the call only tells whether the options file turned encryption
    // on.
    case kOptionEncrypt: return c->encryption == 1 ? 0 : kTcpErrOption;
    case kOptionPort: c->port = uint16_t(v); return 0;
    case kOptionReconnect: tcpShared.reconnect = v != 0; return 0;
    case kOptionFindName: SetName(c->findName, block); return 0;
    // A third of the timeout is kept, and GetOption multiplies it back: 60 is kept as 20 and read
    // as 60, but 50 is kept as 16 and read as 48.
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
      // Zero stands for no known peer, so it is turned into an error instead of being returned as
      // an address.
      const uint32_t peer = LinkPeerAddress(c, block->link);
      if (peer == 0) return kTcpErrOption;
      block->optionValue = intptr_t(peer);
      return 0;
    }
    default: return kTcpErrOption;
  }
}

}  // namespace

// A null field keeps the service taken earlier, so an open without one doesn't switch SSL off.
void TcpTakeSslService(const NetComponentBlock* block) {
  if (tcpShared.hostVersion > kHostVersionWithSsl && block->activity) {
    tcpShared.sslService = reinterpret_cast<SslServiceObject*>(block->activity);
  }
}

NetAddressRecord* TcpResolveAddress(const TcpComponentContext* c, ConstStringPtr name) {
  if (!name) return nullptr;
  char text[256];
  const int32_t n = name[0];
  // The length byte is at most 255, so the text and its closing zero fit the 256 bytes.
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
    // The port must be digits to the end and lie in 1 to 65535: "host,", "host,80x", "host,0" and
    // "host,65536" are all refused.
    if (end == cut + 1 || *end || value <= 0 || value > 0xFFFF) return nullptr;
    port = uint16_t(value);
  }
  uint32_t address = NumericAddress(text);
  // Either value means that the text isn't a usable numeric address, so it is looked up as a host
  // name.
  if (address == 0 || address == ws::kInaddrNone) {
    const ws::hostent* host = HostLookup(text, ws::kAfInet);
    if (!host) return nullptr;
    std::memcpy(&address, host->h_addr_list[0], 4);
  }
  // The record wants network order, so the bytes are swapped: 8080 is 0x1F90 and becomes 0x901F.
  // The address already has that order from both sources.
  return new NetAddressRecord(MakeNetAddressRecord(address, uint16_t((port >> 8) | (port << 8))));
}

TcpComponentContext* TcpContextOf(int32_t token) {
  return static_cast<TcpComponentContext*>(Contexts().Lookup(uint32_t(token)));
}

void TcpClientEntry(NetComponentBlock* block) {
  block->result = 0;
  // Handled before the token lookup, because no context exists yet.
  if (block->selector == c_Init) {
    Init(block);
    return;
  }
  TcpComponentContext* c = TcpContextOf(block->context);
  // An unknown token leaves the block untouched except for its result, which stays 0.
  if (!c) return;
  switch (block->selector) {
    case c_Idle: Idle(c, block); return;
    case c_DeInit: DeInit(c, block); return;
    case c_FindAddr: FindAddress(c, block); return;
    case c_Open:
      // The service is taken before the link is opened, so that the opening can already use it.
      TcpTakeSslService(block);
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
    case endWrite:
    case c_LoadTCPIPNetworkShortcuts:
      return;
    default:
      // A known selector that this component doesn't handle is an error; a number beyond the known
      // ones is let through with 0.
      block->result = block->selector < kNetSelectorCount ? kTcpErrState : 0;
      return;
  }
}
