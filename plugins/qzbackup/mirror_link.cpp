#include "plugins/qzbackup/mirror_link.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/framework.h"
#include "network/tcpclient/tcp_client.h"
#include "platform/base/endian.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_request.h"

namespace qzbackup {

namespace {

// One entry of the component table (80 bytes in the table's own layout;
// here by field).
struct ComponentEntry {
  Str63 name{};
  NetComponentEntry entry = nullptr;
  int32_t context = 0;
  uint8_t flag = 0;
  int16_t kind = 0;
  int32_t reserved = 0;
};

// The process's table, shared by every run of the process; built once.
struct ComponentTable {
  std::vector<ComponentEntry> entries;
  bool built = false;
  int16_t current = -1;
  NetComponentEntry builtIn = TcpClientEntry;
  int32_t timeout = 0;
  int32_t defaultWait = kDefaultNetWaitTicks;
};

ComponentTable& Table() {
  static ComponentTable table;
  return table;
}

const char* SelectorName(int16_t selector) {
  static const char* const kNames[] = {"nc_Init",      "",         "nc_DeInit", "nc_Publish", "nc_Unpublish",
                                       "",             "nc_SelectAddr", "nc_FindAddr", "nc_Open", "nc_Close",
                                       "nc_Read",      "nc_Write", "nc_SetOption", "nc_GetOption"};
  return selector >= 0 && selector <= 13 ? kNames[selector] : "bad selector";
}

bool LinkNeeded(const BackupRun& run) { return run.mirrorMode || !(run.fullBackup || run.toDisk); }

void IdleCall(NetComponentEntry entry, int32_t context, NetComponentBlock* into) {
  NetComponentBlock idle{};
  idle.selector = c_Idle;
  idle.context = context;
  entry(&idle);
  if (into && idle.result < 0) into->result = idle.result;
}

void Yield() {
  EntryParamBlock block{};
  // A refused turn only polls the link again sooner.
  (void)CallBackupHost(EX_PROCESS_YIELD, &block);
}

uint8_t* NewTextBlock(const char* text) {
  auto* block = reinterpret_cast<uint8_t*>(AllocBlock(256));
  if (block == nullptr) return nullptr;
  std::memset(block, 0, 256);
  const size_t n = std::strlen(text);
  block[0] = uint8_t(n);
  std::memcpy(block + 1, text, n);
  return block;
}

NetComponentBlock* BlockOf(BackupRun* run) {
  if (run->ncBlock == nullptr) {
    run->ncBlock = reinterpret_cast<NetComponentBlock*>(AllocBlock(int32_t(sizeof(NetComponentBlock))));
    if (run->ncBlock) *run->ncBlock = NetComponentBlock{};
  }
  return run->ncBlock;
}

void SetOption(BackupRun* run, int32_t code, intptr_t value) {
  NetComponentBlock* b = run->ncBlock;
  b->optionCode = code;
  b->optionValue = value;
  NcCall(c_SetOption, run);
}

}  // namespace

void SetBuiltInComponent(NetComponentEntry entry) { Table().builtIn = entry; }
void SetNetworkTimeout(int32_t ticks) { Table().timeout = ticks < 0 ? 0 : ticks; }
void SetDefaultNetWait(int32_t ticks) { Table().defaultWait = ticks; }
void ForgetComponentTable() {
  ComponentTable& t = Table();
  // The components started for the table end with it: their links and
  // connections go too.
  for (const ComponentEntry& e : t.entries) {
    if (!e.entry || !e.context) continue;
    NetComponentBlock end{};
    end.selector = c_DeInit;
    end.context = e.context;
    e.entry(&end);
  }
  t.entries.clear();
  t.built = false;
  t.current = -1;
}

uint8_t PieceCheckByte(const uint8_t* bytes, int32_t count) {
  uint8_t x = 0;
  for (int32_t i = 0; i < count; ++i) x = uint8_t(x ^ bytes[i]);
  return uint8_t(x ^ 1);
}

void NcCall(int16_t selector, BackupRun* run) {
  NetComponentBlock* b = BlockOf(run);
  if (run->ncEntry == nullptr || b == nullptr || !LinkNeeded(*run)) {
    DebugTrace("should not call NC");
    return;
  }
  if (selector != c_Idle) DebugTrace(SelectorName(selector));
  b->context = run->ncContext;
  b->connection = run->ncConnection;
  if (selector == c_Idle) {
    IdleCall(run->ncEntry, run->ncContext, b);
    return;
  }
  b->result = 0;
  b->selector = selector;
  run->ncEntry(b);
  const ComponentTable& t = Table();
  // Ticks: the configured time-out and 20 more, or the default bound.
  const uint32_t wait = t.timeout > 0 ? uint32_t(t.timeout + 20) : uint32_t(t.defaultWait);
  const uint32_t start = CurrentTicks();
  if (selector == c_Init) run->ncContext = b->context;
  if (selector != c_Listen && selector != c_SelectAddr) {
    while (b->result > 0) {
      IdleCall(run->ncEntry, run->ncContext, b);
      if (b->result <= 0) break;
      Yield();
      if (CurrentTicks() - start > wait) {
        b->result = kNetTimedOut;
        break;
      }
    }
  }
  if (b->result < 0 && selector != c_SetOption) {
    char text[32];
    std::snprintf(text, sizeof text, "NC:%d", int(b->result));
    DebugTrace(text);
  }
}

void ForgetMirrorAddress(BackupRun* run) {
  NetComponentBlock* b = run->ncBlock;
  if (b == nullptr) return;
  if (b->address != 0 && run->ncEntry != nullptr) {
    NetComponentBlock forget{};
    forget.selector = c_FindAddr;
    forget.context = run->ncContext;
    forget.optionCode = kOptionForgetAddress;
    forget.address = b->address;
    run->ncEntry(&forget);
  }
  if (run->serverAddress == b->address) run->serverAddress = 0;
  b->address = 0;
}

void NcStart(BackupRun* run) {
  if (!LinkNeeded(*run)) return;
  NetComponentBlock* b = BlockOf(run);
  if (run->ncEntry == nullptr || b == nullptr) {
    run->state = kRunFailed;
    return;
  }
  run->ncContext = 0;
  b->optionValue = intptr_t(kBackupHostVersion);
  b->length = 0;  // the module handle: the plug-in has none of its own here
  b->activity = 0;
  NcCall(c_Init, run);
  if (b->result < 0) return;
  if (b->name) {
    char text[80];
    const uint8_t n = b->name[0] < 60 ? b->name[0] : 60;
    std::snprintf(text, sizeof text, "%.*s", int(n), reinterpret_cast<const char*>(b->name + 1));
    DebugTrace(text);
  }
  b->name = run->dataName;
  if (run->addressText == nullptr) run->addressText = NewTextBlock("");
  b->data = run->addressText;
  if (run->selectName == nullptr) run->selectName = NewTextBlock("QZ Backup");
  SetOption(run, kOptionSelectName, reinterpret_cast<intptr_t>(run->selectName));
  if (run->findName == nullptr) run->findName = NewTextBlock("QZ Backup");
  SetOption(run, kOptionFindName, reinterpret_cast<intptr_t>(run->findName));
  if (Table().timeout > 0) SetOption(run, kOptionTimeout, 10);
  b->result = 0;
}

int16_t ComponentCount() { return int16_t(Table().entries.size()); }

bool ComponentName(int16_t index, StringPtr name) {
  const ComponentTable& t = Table();
  name[0] = 0;
  if (index < 0 || size_t(index) >= t.entries.size()) return false;
  std::memcpy(name, t.entries[size_t(index)].name, size_t(t.entries[size_t(index)].name[0]) + 1);
  return true;
}

bool TakeComponent(BackupRun* run, int16_t index) {
  ComponentTable& t = Table();
  if (index < 0 || size_t(index) >= t.entries.size() || t.entries[size_t(index)].entry == nullptr) return false;
  const ComponentEntry& e = t.entries[size_t(index)];
  t.current = index;
  run->ncEntry = e.entry;
  run->ncContext = e.context;
  run->componentIndex = index;
  run->componentKind = e.kind;
  return true;
}

void LoadComponents(BackupRun* run) {
  ComponentTable& t = Table();
  if (t.built) {
    run->componentCount = int16_t(t.entries.size());
    run->componentIndex = t.current;
    run->ncBlock = BlockOf(run);
  } else {
    ComponentEntry e;
    static const char kName[] = "TCP/IP 6.7.1";
    e.name[0] = uint8_t(sizeof kName - 1);
    std::memcpy(e.name + 1, kName, sizeof kName - 1);
    e.entry = t.builtIn;
    e.kind = kBuiltInComponentKind;
    run->ncEntry = e.entry;
    if (e.entry) NcStart(run);
    if (e.entry && run->ncBlock && run->ncBlock->result == 0 && run->state != kRunFailed) {
      e.context = run->ncContext;
      t.current = 0;
    } else {
      DebugTrace("nc32 resource cannot be loaded");
      e = ComponentEntry{};
      t.current = -1;
    }
    t.entries.assign(1, e);
    t.built = true;
    run->componentCount = 1;
    run->componentIndex = t.current;
  }
  if (t.current >= 0) {
    run->ncEntry = t.entries[size_t(t.current)].entry;
    run->ncContext = t.entries[size_t(t.current)].context;
    run->componentKind = t.entries[size_t(t.current)].kind;
  } else {
    run->ncEntry = nullptr;
    run->componentIndex = -1;
    run->state = kRunFailed;
  }
}

bool Connect2Server(BackupRun* run) {
  run->readingInfo = 0;
  if (run->clientHost) {
    // The server opens the connection for the client's window.
    int16_t answer = kMirrorNotConnected;
    return BackupRequest(114, run->mirrorIndex, &answer, nullptr) == 0 && answer == 0;
  }
  NcCall(c_Open, run);
  NetComponentBlock* b = run->ncBlock;
  if (b && b->result == 0 && run->ncEntry) {
    run->ncConnection = b->connection;
    return true;
  }
  run->ncConnection = 0;
  ForgetMirrorAddress(run);
  CheckErr(int16_t(b ? b->result : -1), "ocRequest");
  return false;
}

void DisconnectFromServer(BackupRun* run) {
  if (run->clientHost) {
    (void)BackupRequest(115, reinterpret_cast<intptr_t>(run), nullptr, nullptr);
    return;
  }
  if (run->fullBackup || run->ncConnection == 0 || run->ncBlock == nullptr) return;
  uint8_t closing[8] = {};
  closing[0] = uint8_t(k_disconnect);  // the kind low byte first
  NetComponentBlock* b = run->ncBlock;
  b->buffer = closing;
  b->length = 8;
  b->activity = 1;
  NcCall(c_Write, run);
  NcCall(c_Close, run);
  run->ncConnection = 0;
  ForgetMirrorAddress(run);
  b->buffer = nullptr;
}

void SendMess(BackupRun* run, int16_t kind, int32_t value) {
  static const char* const kTraces[] = {"SendMess bad selector", "SendMess k_disconnect", "SendMess k_sendfiles",
                                        "SendMess k_PetitBout", "SendMess k_setInfos"};
  DebugTrace(kind >= 1 && kind <= 4 ? kTraces[kind] : kTraces[0]);
  int16_t argument = 0;
  if (kind == k_setInfos) {
    argument = run->stamp.mirrorSetsToKeep;
    value = run->logLength;
  }
  uint8_t message[8];
  StoreBE16(message, uint16_t(kind));
  StoreBE16(message + 2, uint16_t(argument));
  StoreBE32(message + 4, uint32_t(value));
  NetComponentBlock* b = BlockOf(run);
  if (b == nullptr) return;
  b->buffer = message;
  b->length = 8;
  b->activity = 1;
  NcCall(c_Write, run);
  b->buffer = nullptr;
  DebugTrace("message envoye");
}

bool ReadConfirm(BackupRun* run) {
  DebugTrace("ReadConfirm;g");
  uint8_t answer[2] = {};
  NetComponentBlock* b = BlockOf(run);
  if (b == nullptr) return false;
  b->buffer = answer;
  b->length = 2;
  b->activity = 0;
  NcCall(c_Read, run);
  b->buffer = nullptr;
  return b->result == 0 && run->ncEntry && (answer[0] || answer[1]);
}

void SendPetitBout(BackupRun* run) {
  const int32_t n = run->fileBytesLeft < kPieceSize ? int32_t(run->fileBytesLeft) : kPieceSize;
  if (n <= 0) return;
  if (run->transfer == nullptr) {
    run->transfer = reinterpret_cast<uint8_t*>(AllocBlock(kPieceSize + 1));
    if (run->transfer == nullptr) {
      run->state = kRunFailed;
      return;
    }
  }
  if (n < kPieceSize) std::memset(run->transfer, 0, kPieceSize + 1);
  OSErr err = run->readPosition > INT32_MAX ? OSErr(-40) : SetFPos(run->sourceRef, 1, int32_t(run->readPosition));
  int32_t count = n;
  if (CheckErr(err, "setFPos")) {
    err = FSRead(run->sourceRef, &count, run->transfer);
    if (!err && count != n) err = -39;
    CheckErr(err, "fsread");
  }
  if (err) {
    CheckErr(err, "SendPetitBout");
    run->state = kRunFailed;
    return;
  }
  run->readPosition += n;
  run->fileBytesLeft -= n;
  run->transfer[n] = PieceCheckByte(run->transfer, n);
  NetComponentBlock* b = BlockOf(run);
  b->buffer = run->transfer;
  b->length = n + 1;
  b->activity = 1;
  NcCall(c_Write, run);
  b->buffer = nullptr;
  run->bytesWritten += n;
  run->bytesLeft -= n;
  run->bytesDone += n;
  run->bytesToWrite -= n;
  run->spaceLeft -= n;
  run->progress += 20;
}

void IdleAllComponents() {
  for (const ComponentEntry& e : Table().entries)
    if (e.entry) IdleCall(e.entry, e.context, nullptr);
}

void ConvertMirrorAddress(StringPtr address, int16_t direction) {
  const std::string text(reinterpret_cast<const char*>(address + 1), address[0]);
  std::string out;
  if (direction == 0) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return;
    out = text.substr(colon + 1) + ":QZ Backup@" + text.substr(0, colon);
  } else {
    const size_t at = text.rfind('@');
    if (at == std::string::npos) return;
    const size_t colon = text.rfind(':', at);
    const std::string server = colon == std::string::npos ? text.substr(0, at) : text.substr(0, colon);
    out = text.substr(at + 1) + ":" + server;
  }
  if (out.size() > 255) out.resize(255);
  address[0] = uint8_t(out.size());
  std::memcpy(address + 1, out.data(), out.size());
}

}  // namespace qzbackup
