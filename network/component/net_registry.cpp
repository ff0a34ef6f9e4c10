#include "network/component/net_registry.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "network/component/net_wrappers.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_folders.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"

namespace {

// Slot 0 stays empty so that indexes are 1-based.
std::vector<NetComponentSlot>* registry = nullptr;
int16_t componentCount = 0;
bool loadedOnce = false;
std::string extensionsFolder;
NetComponentEntry builtInEntry = nullptr;
bool snapshotTaken = false;

constexpr int32_t kSnapshotTicks = 180;
constexpr uint32_t kComponentFileType = FourCC("NCQZ");
// Appended in parentheses to the names of components loaded from files.
constexpr char kLoadedDecoration[] = "extension";

void CopyName(StringPtr out, ConstStringPtr in, int32_t max) {
  int32_t n = in ? std::min<int32_t>(in[0], max) : 0;
  out[0] = uint8_t(n);
  if (n) std::memcpy(out + 1, in + 1, size_t(n));
}

// Performance-counter units are microseconds.
uint32_t CounterNow() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

}  // namespace

int16_t ncCallNesting = 0;
bool netMonitoring = false;
NetCallStatistics netStatistics = {};

void NcCreateRegistry() {
  if (!registry) registry = new std::vector<NetComponentSlot>(1);
}

OSErr NcRegister(NetComponentEntry entry, int16_t kind, win::HMODULE library, Handle data) {
  if (!registry || !entry) return 0;
  NetComponentBlock block = {};
  block.selector = c_Init;
  block.magic = kHostMagic;
  block.optionValue = intptr_t(kHostVersion);
  block.activity = intptr_t(sslServiceObject);
  entry(&block);
  if (int16_t(block.result) != 0) return int16_t(block.result);
  int16_t code = int16_t(block.optionValue);
  if (FindNetComponent(code) != 0) {
    block.selector = c_DeInit;
    entry(&block);
    if (data) FreeHandle(data);
    return kNetErrProtocolTaken;
  }
  NetComponentSlot slot = {};
  slot.data = data;
  slot.context = block.context;
  slot.kind = kind;
  slot.library = library;
  slot.entry = entry;
  slot.protocolCode = code;
  CopyName(slot.name, block.name, kNetComponentNameMax);
  if (library) {
    std::string full(reinterpret_cast<const char*>(slot.name) + 1, slot.name[0]);
    full += " (";
    full += kLoadedDecoration;
    full += ")";
    if (full.size() > size_t(kNetComponentNameMax)) full.resize(kNetComponentNameMax);
    slot.name[0] = uint8_t(full.size());
    std::memcpy(slot.name + 1, full.data(), full.size());
  }
  registry->push_back(slot);
  ++componentCount;
  return 0;
}

void NcSetExtensionsFolder(const char* windowsPath) { extensionsFolder = windowsPath ? windowsPath : ""; }

void NcSetBuiltInComponent(NetComponentEntry entry) { builtInEntry = entry; }

bool NcLoadAll() {
  if (componentCount > 0 || registry || loadedOnce) return componentCount > 0;
  loadedOnce = true;
  NcCreateRegistry();
  if (!extensionsFolder.empty()) {
    std::string folder = extensionsFolder;
    if (folder.back() != '\\') folder += '\\';
    std::vector<std::string> files;
    win::WIN32_FIND_DATAA found;
    win::HANDLE search = win::FindFirstFileA((folder + "*.*").c_str(), &found);
    if (search != win::INVALID_HANDLE_VALUE) {
      do {
        if (found.fileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) continue;
        files.push_back(folder + found.fileName);
      } while (win::FindNextFileA(search, &found));
      win::FindClose(search);
    }
    for (const std::string& file : files) {
      std::string posix;
      if (NativeFromWindowsPath(file.c_str(), &posix) != 0) continue;
      OSType type = 0, creator = 0;
      GetTypeAndCreator(posix, &type, &creator);
      if (type != kComponentFileType) continue;
      win::HMODULE library = win::LoadLibraryA(file.c_str());
      if (!library) continue;
      auto entry = reinterpret_cast<NetComponentEntry>(win::GetProcAddress(library, "net_c32"));
      if (!entry || NcRegister(entry, 2, library, nullptr) != 0) win::FreeLibrary(library);
    }
  }
  if (builtInEntry && FindNetComponent(kProtocolTcpIp) == 0)
    (void)NcRegister(builtInEntry, 2, nullptr, nullptr);
  // The alert for "no component" (a refused built-in one too) belongs to the
  // program start, which sees the false answer.
  return componentCount > 0;
}

void NcUnloadAll() {
  if (registry) {
    for (int16_t i = 1; i <= componentCount; ++i) {
      NetComponentBlock block = {};
      block.selector = c_DeInit;
      NcCall(&block, i);
      NetComponentSlot& slot = (*registry)[size_t(i)];
      if (slot.library) win::FreeLibrary(slot.library);
      if (slot.data) FreeHandle(slot.data);
    }
  }
  delete registry;
  registry = nullptr;
  componentCount = 0;
  loadedOnce = false;
  snapshotTaken = false;
}

int16_t NcCount() { return componentCount; }

const NetComponentSlot* NcSlot(int16_t index) {
  if (!registry || index < 1 || index > componentCount) return nullptr;
  return &(*registry)[size_t(index)];
}

int16_t NcProtocolCode(int16_t index) {
  const NetComponentSlot* slot = NcSlot(index);
  return slot ? slot->protocolCode : 0;
}

void NcGetName(int16_t index, StringPtr out, int16_t size) {
  if (!out || size < 1) return;
  const NetComponentSlot* slot = NcSlot(index);
  CopyName(out, slot ? slot->name : nullptr, std::min<int32_t>(size - 1, 255));
}

int16_t FindNetComponent(int16_t protocolCode) {
  for (int16_t i = 1; i <= componentCount; ++i)
    if ((*registry)[size_t(i)].protocolCode == protocolCode) return i;
  return 0;
}

void NcCall(NetComponentBlock* block, int16_t index) {
  uint32_t start = netMonitoring ? CounterNow() : 0;
  const NetComponentSlot* slot = NcSlot(index);
  if (!slot) {
    block->result = 0;
  } else {
    block->context = slot->context;
    NetComponentEntry entry = slot->entry;
    ++ncCallNesting;
    entry(block);
    --ncCallNesting;
  }
  if (netMonitoring && block->selector >= 0 && block->selector < kNetSelectorCount) {
    uint32_t end = CounterNow();
    NetCallStatistics& s = netStatistics;
    if (!snapshotTaken) {
      std::memset(s.snapshotCalls, 0, sizeof s.snapshotCalls);
      std::memset(s.snapshotTime, 0, sizeof s.snapshotTime);
      std::memset(s.time, 0, sizeof s.time);
      s.snapshotTick = CurrentTicks();
      snapshotTaken = true;
    }
    s.time[block->selector] += end - start;
    ++s.calls[block->selector];
    uint32_t now = CurrentTicks();
    int64_t since = int64_t(now) - int64_t(s.snapshotTick);
    if (since > kSnapshotTicks || since < -kSnapshotTicks) {
      s.snapshotTick = now;
      std::memcpy(s.snapshotCalls, s.calls, sizeof s.calls);
      std::memcpy(s.snapshotTime, s.time, sizeof s.time);
      std::memset(s.calls, 0, sizeof s.calls);
      std::memset(s.time, 0, sizeof s.time);
    }
  }
}
