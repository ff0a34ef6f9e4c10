#include "network/tcpip/discovery.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "network/tcpclient/net_address_record.h"
#include "network/tcpip/tcp_component.h"
#include "network/tcpclient/tcp_socket.h"
#include "network/tcpclient/winsock_binding.h"
#include "platform/config/profiles.h"
#include "platform/config/shell_folders.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

const char kDiscoveryRefusal[] = "!!! ACCES DENIED BY :";

struct BroadcastHandle {
  std::vector<uint8_t> results;  // three PStrings per answer
  TcpSocket* socket = nullptr;
  const char* selectName = nullptr;  // the context's 'SENM'
  uint16_t port = 0;                 // host order
};

namespace {

// Bytes 0x80 to 0xFF.
constexpr uint8_t kWindowsToMacUpper[128] = {
    0x80, 0x81, 0xAB, 0xC4, 0xD3, 0xC9, 0xA0, 0xE0, 0xF6, 0xE4, 0xA4, 0x3C, 0xCE, 0xC4, 0xC4, 0xC4,
    0xC4, 0xE2, 0xE2, 0xD3, 0xD2, 0xA5, 0xD0, 0xD1, 0xD3, 0xAA, 0xC4, 0x3E, 0xCF, 0xC4, 0xC4, 0xD9,
    0xC4, 0xC1, 0xA2, 0xA3, 0xDB, 0xB4, 0xC4, 0xA4, 0xAC, 0xA9, 0xBB, 0xC7, 0xC2, 0xF8, 0xA8, 0xC4,
    0xA1, 0xB1, 0xC4, 0xC4, 0xAB, 0xB5, 0xA6, 0xE1, 0xFE, 0xF5, 0xA1, 0xC8, 0xC4, 0xC4, 0xC4, 0xC0,
    0xCB, 0xE7, 0xE5, 0xCC, 0x80, 0x81, 0xAE, 0x82, 0xE9, 0x83, 0xE6, 0xE8, 0x93, 0x92, 0x94, 0x95,
    0xC4, 0x84, 0xF1, 0xEE, 0xEF, 0xCD, 0x85, 0xC4, 0xAF, 0xF4, 0xF2, 0xF3, 0x86, 0xC4, 0xC4, 0xA7,
    0x88, 0x87, 0x89, 0x8B, 0x8A, 0x8C, 0xBE, 0x8D, 0x8F, 0x8E, 0x90, 0x91, 0x93, 0x92, 0x94, 0x95,
    0xB6, 0x96, 0x98, 0x97, 0x99, 0x9B, 0x9A, 0xD6, 0xBF, 0x9D, 0x9C, 0x9E, 0x9F, 0xC4, 0xC4, 0xC4,
};
// Bytes 0x80 to 0xFF.
constexpr uint8_t kMacToWindowsUpper[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0xAA, 0xB4, 0xA8, 0x23, 0xC6, 0xD8,
    0x83, 0xB1, 0x83, 0x83, 0xA5, 0xB5, 0x83, 0x83, 0x83, 0x83, 0x83, 0xAA, 0xB0, 0x83, 0xE6, 0xF8,
    0xBF, 0x83, 0xAC, 0x83, 0x83, 0x83, 0x83, 0xAB, 0xBB, 0x85, 0x83, 0xC0, 0xC3, 0xD5, 0x83, 0x83,
    0xAD, 0x83, 0x84, 0x84, 0xB4, 0x82, 0xF7, 0x83, 0xFF, 0xFF, 0x2F, 0xA4, 0x3C, 0x3E, 0x83, 0x83,
    0x87, 0xB7, 0x82, 0x84, 0xC2, 0xCA, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4, 0x83, 0xD2,
    0xDA, 0xDB, 0xD9, 0xB9, 0x83, 0x83, 0xAF, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83, 0x83,
};

constexpr int32_t kDiscoveryFieldText = kDiscoveryField - 1;
// Requests answered in one c_Listen, so a flood cannot hold the server.
constexpr int32_t kAnswersPerListen = 64;
// The receive area is larger than a datagram so that a longer one shows its
// size instead of passing for a whole one.
constexpr int32_t kReceiveArea = 512;
constexpr int32_t kResultStep = 1000;
// Datagrams read by one c_ReadBroadcast, so that a flood cannot hold the
// caller or grow its buffer without end.
constexpr int32_t kReadsPerCall = 1024;

void (*giveWay)() = nullptr;

void ConvertDiscoveryText(uint8_t* text, int32_t length, const uint8_t* upper) {
  for (int32_t i = length - 1; i >= 0; --i)
    if (text[i] >= 0x80) text[i] = upper[text[i] - 0x80];
}

// Field i (0..2) as text: up to its NUL, at most 31 characters.
std::string DiscoveryFieldOf(const uint8_t* datagram, int32_t i) {
  const uint8_t* field = datagram + i * kDiscoveryField;
  int32_t n = 0;
  while (n < kDiscoveryFieldText && field[n]) ++n;
  return std::string(reinterpret_cast<const char*>(field), size_t(n));
}

void PutDiscoveryField(uint8_t* datagram, int32_t i, const char* text) {
  uint8_t* field = datagram + i * kDiscoveryField;
  std::memset(field, 0, kDiscoveryField);
  std::memcpy(field, text, std::min(std::strlen(text), size_t(kDiscoveryFieldText)));
}

uint32_t BroadcastTarget() {
  char text[64] = {};
  win::GetPrivateProfileStringA("QZServer", "BroadcastAddress", "255.255.255.255", text, sizeof text, "QZ.INI");
  const uint32_t address = NumericAddress(text);
  // A text that is no address falls back to the broadcast address itself.
  return address == 0 ? ws::kInaddrNone : address;
}

ws::sockaddr_in TargetAddress(uint16_t port) {
  ws::sockaddr_in to = {};
  to.sin_family = ws::kAfInet;
  to.sin_port = uint16_t((port >> 8) | (port << 8));
  to.sin_addr.s_addr = BroadcastTarget();
  return to;
}

// A UDP socket that may broadcast, bound to any port; null when it cannot be made.
TcpSocket* NewDatagramSocket(uint16_t port) {
  auto* socket = new TcpSocket;
  if (socket->SetUp(ws::kAfInet, ws::kSockDgram, ws::kIpProtoUdp) != 0 || socket->BindToPort(port) != 0) {
    delete socket;
    return nullptr;
  }
  return socket;
}

void AppendDiscoveryPString(std::vector<uint8_t>* out, const std::string& text) {
  const size_t n = std::min(text.size(), size_t(255));
  out->push_back(uint8_t(n));
  out->insert(out->end(), text.begin(), text.begin() + std::ptrdiff_t(n));
}

BroadcastHandle* BroadcastHandleOf(TcpComponentContext* c, intptr_t value) {
  for (BroadcastHandle* h : c->broadcasts)
    if (intptr_t(h) == value) return h;
  return nullptr;
}

void OpenBroadcast(TcpComponentContext* c, NetComponentBlock* block) {
  TcpSocket* socket = NewDatagramSocket(0);
  if (!socket) {
    block->result = -1;
    return;
  }
  auto* h = new BroadcastHandle;
  h->socket = socket;
  h->selectName = c->selectName;
  h->port = c->port;
  c->broadcasts.push_back(h);
  block->address = intptr_t(h);
}

void CloseBroadcast(BroadcastHandle* h) {
  delete h->socket;
  h->socket = nullptr;
  std::vector<uint8_t>().swap(h->results);
}

void DoBroadcast(BroadcastHandle* h, NetComponentBlock* block) {
  if (!h->socket) {
    block->result = -1;
    return;
  }
  uint8_t request[kDiscoverySize] = {};
  PutDiscoveryField(request, 1, h->selectName);
  if (h->socket->SendDatagram(request, kDiscoverySize, TargetAddress(h->port)) < 0) block->result = -1;
}

void ReadBroadcast(BroadcastHandle* h, NetComponentBlock* block) {
  h->results.clear();
  int32_t answers = 0;
  uint8_t area[kReceiveArea];
  ws::sockaddr_in from = {};
  for (int32_t reads = 0; h->socket && reads < kReadsPerCall; ++reads) {
    const int32_t n = h->socket->ReceiveDatagram(area, kReceiveArea, &from);
    if (n == kDatagramNone || n == -1) break;
    if (n != kDiscoverySize || DiscoveryFieldOf(area, 1) != h->selectName) continue;
    ConvertDiscoveryText(area, kDiscoveryFieldText, kMacToWindowsUpper);
    if (h->results.capacity() - h->results.size() < 3 * 256) h->results.reserve(h->results.size() + kResultStep + 3 * 256);
    AppendDiscoveryPString(&h->results, DiscoveryFieldOf(area, 2));
    AppendDiscoveryPString(&h->results, DiscoveryFieldOf(area, 0));
    const auto* a = reinterpret_cast<const uint8_t*>(&from.sin_addr.s_addr);
    char dotted[20];
    std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    AppendDiscoveryPString(&h->results, dotted);
    ++answers;
  }
  block->buffer = h->results.empty() ? nullptr : h->results.data();
  block->length = answers;
}

void DefaultGiveWay() {
  if (currentProcess != 0)
    Yield();
  else
    DelayTicks(1);
}

}  // namespace

void DiscoveryWindowsToMac(uint8_t* text, int32_t length) { ConvertDiscoveryText(text, length, kWindowsToMacUpper); }
void DiscoveryMacToWindows(uint8_t* text, int32_t length) { ConvertDiscoveryText(text, length, kMacToWindowsUpper); }

static InstallSlot discoveryGiveWaySlot("InstallDiscoveryGiveWay", SlotNeed::kTestSeam);
void InstallDiscoveryGiveWay(void (*routine)()) {
  discoveryGiveWaySlot.Fill(routine != nullptr);
  giveWay = routine;
}

TcpSocket* NewDiscoverySocket() { return NewDatagramSocket(0); }

bool SendListingRequest(TcpComponentContext* c, TcpSocket* socket) {
  if (!socket) return false;
  uint8_t request[kDiscoverySize] = {};
  PutDiscoveryField(request, 1, c->selectName);
  return socket->SendDatagram(request, kDiscoverySize, TargetAddress(c->port)) >= 0;
}

void ReadDiscoveryAnswers(TcpComponentContext* c, TcpSocket* socket, std::vector<DiscoveryAnswer>* answers,
                          size_t room) {
  uint8_t area[kReceiveArea];
  for (int32_t reads = 0; socket && reads < kReadsPerCall; ++reads) {
    ws::sockaddr_in from = {};
    const int32_t n = socket->ReceiveDatagram(area, kReceiveArea, &from);
    if (n == kDatagramNone || n == -1) break;
    if (n != kDiscoverySize || DiscoveryFieldOf(area, 1) != c->selectName) continue;
    if (answers->size() >= room) continue;
    ConvertDiscoveryText(area, kDiscoveryFieldText, kMacToWindowsUpper);
    answers->push_back({DiscoveryFieldOf(area, 2), DiscoveryFieldOf(area, 0), from.sin_addr.s_addr, from.sin_port});
  }
}

void PublishDiscovery(TcpComponentContext* c, uint16_t port) {
  char computer[256] = {};
  uint32_t size = sizeof computer;
  if (!win::GetComputerNameA(computer, &size)) computer[0] = 0;
  uint8_t* answer = c->discoveryAnswer;
  std::memset(answer, 0, kDiscoverySize);
  PutDiscoveryField(answer, 0, computer);
  PutDiscoveryField(answer, 1, c->publishDefault);
  PutDiscoveryField(answer, 2, c->publicationName);
  std::replace(answer, answer + kDiscoverySize, uint8_t('\t'), uint8_t('_'));
  ConvertDiscoveryText(answer, kDiscoveryFieldText, kWindowsToMacUpper);
  std::memcpy(c->discoveryRefusal, answer, kDiscoverySize);
  PutDiscoveryField(c->discoveryRefusal, 2, kDiscoveryRefusal);
  if (!c->discovery) {
    c->discovery = NewDatagramSocket(port);
    if (c->discovery) c->discovery->reject = c->reject;
    // The server still takes connections; only finding it by name fails.
    else std::fprintf(stderr, "QZServer: UDP port %u is taken; this server cannot be found by broadcast\n", port);
  }
}

void UnpublishDiscovery(TcpComponentContext* c) {
  delete c->discovery;
  c->discovery = nullptr;
}

void AnswerDiscovery(TcpComponentContext* c) {
  if (!c->discovery) return;
  const std::string kind = DiscoveryFieldOf(c->discoveryAnswer, 1);
  const std::string published = DiscoveryFieldOf(c->discoveryAnswer, 2);
  uint8_t area[kReceiveArea];
  for (int32_t i = 0; i < kAnswersPerListen; ++i) {
    ws::sockaddr_in from = {};
    const int32_t n = c->discovery->ReceiveDatagram(area, kReceiveArea, &from);
    if (n == kDatagramNone || n == -1) return;
    if (n != kDiscoverySize || DiscoveryFieldOf(area, 1) != kind) continue;
    const std::string asked = DiscoveryFieldOf(area, 2);
    if (!asked.empty() && asked != published) continue;
    const uint8_t* answer = TcpAdmitted(c, from.sin_addr.s_addr) ? c->discoveryAnswer : c->discoveryRefusal;
    c->discovery->SendDatagram(answer, kDiscoverySize, from);
  }
}

void BroadcastSelector(TcpComponentContext* c, NetComponentBlock* block) {
  if (block->selector == c_OpenBroadcast) return OpenBroadcast(c, block);
  if (block->selector == c_ReadBroadcastZones) {
    block->result = -1;
    return;
  }
  BroadcastHandle* h = BroadcastHandleOf(c, block->address);
  if (!h) {
    block->result = -1;
    return;
  }
  switch (block->selector) {
    case c_CloseBroadcast: CloseBroadcast(h); return;
    case c_DoBroadcast: DoBroadcast(h, block); return;
    case c_ReadBroadcast: ReadBroadcast(h, block); return;
    default: block->result = -1; return;
  }
}

void FreeBroadcastHandles(TcpComponentContext* c) {
  for (BroadcastHandle* h : c->broadcasts) {
    CloseBroadcast(h);
    delete h;
  }
  c->broadcasts.clear();
}

NetAddressRecord* FindServerByBroadcast(TcpComponentContext* c, const char* name) {
  std::string published = name;
  std::string computer;
  const size_t tab = published.find('\t');
  const bool withComputer = tab != std::string::npos;
  if (withComputer) {
    computer = published.substr(tab + 1);
    published.resize(tab);
  }
  TcpSocket* socket = NewDatagramSocket(0);
  if (!socket) return nullptr;
  uint8_t request[kDiscoverySize] = {};
  PutDiscoveryField(request, 0, "\t");
  PutDiscoveryField(request, 1, c->findName);
  PutDiscoveryField(request, 2, published.c_str());
  ConvertDiscoveryText(request + 2 * kDiscoveryField, kDiscoveryFieldText, kWindowsToMacUpper);
  socket->SendDatagram(request, kDiscoverySize, TargetAddress(c->port));

  bool found = false, settled = false;
  ws::sockaddr_in best = {};
  uint8_t area[kReceiveArea];
  const uint32_t start = CurrentTicks();
  // Within the limit the search gives way between reads, so the server's
  // other processes go on meanwhile.
  while (!settled && CurrentTicks() - start < kFindServerTicks) {
    ws::sockaddr_in from = {};
    const int32_t n = socket->ReceiveDatagram(area, kReceiveArea, &from);
    if (n == kDatagramNone || n == -1) {
      if (n == -1) break;
      (giveWay ? giveWay : DefaultGiveWay)();
      continue;
    }
    if (n != kDiscoverySize) continue;
    ConvertDiscoveryText(area, kDiscoveryFieldText, kMacToWindowsUpper);
    if (DiscoveryFieldOf(area, 1) != c->findName) continue;
    const std::string answerer = DiscoveryFieldOf(area, 0);
    if (withComputer && answerer == computer) {
      best = from;
      found = settled = true;
    } else if (!found && answerer != "\t") {
      // Another client's request carries a tab; the first answer serves
      // unless the computer asked for answers too. Without a computer asked
      // for no later answer is better, so the search ends here.
      best = from;
      found = true;
      settled = !withComputer;
    }
  }
  delete socket;
  if (!found) return nullptr;
  return new NetAddressRecord(MakeNetAddressRecord(best.sin_addr.s_addr, best.sin_port));
}
