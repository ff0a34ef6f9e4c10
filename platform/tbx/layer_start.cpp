#include "platform/tbx/layer_start.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/base/errors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_messages.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/window_classes.h"

namespace {

struct StartState {
  bool heapChecking = false;
  std::vector<FileTypeEntry> fileTypes;
  uint8_t fileTypeOptions[72] = {};
  std::map<std::pair<int16_t, int16_t>, int32_t> options;
  SystemVariableBlock* variables = nullptr;
};

StartState& StartStateOf() {
  static StartState s;
  return s;
}

}  // namespace

OSErr StartToolboxEmulation(int32_t) {
  StartStateOf() = StartState{};
  ResetEventManager();
  return qzerr::kNone;
}

void StopToolboxEmulation() {
  DisposeAllWindowRecords();
  ResetEventManager();
  ResetMenuManager();
  SetLayerWindowClassName(nullptr);
  StartStateOf().variables = nullptr;
}

void SetHeapChecking(int16_t on) { StartStateOf().heapChecking = on != 0; }
bool HeapCheckingOn() { return StartStateOf().heapChecking; }

void SetFileTypeTable(const FileTypeEntry* table, const void* options) {
  StartState& s = StartStateOf();
  s.fileTypes.clear();
  for (const FileTypeEntry* e = table; e && e->macType != 0; ++e) s.fileTypes.push_back(*e);
  if (options) std::memcpy(s.fileTypeOptions, options, sizeof(s.fileTypeOptions));
}

int32_t FileTypeCount() { return int32_t(StartStateOf().fileTypes.size()); }

const FileTypeEntry* FileTypeAt(int32_t index) {
  const auto& t = StartStateOf().fileTypes;
  return index >= 0 && size_t(index) < t.size() ? &t[size_t(index)] : nullptr;
}

OSErr StartLayerWindows(LayerStartBlock* block) {
  if (!block || block->size != kLayerStartBlockSize || block->version != kLayerStartBlockVersion) {
    return qzerr::kParam;
  }
  if (block->client && !win::IsWindow(block->client)) return qzerr::kParam;
  SetLayerDeskWindow(block->client);
  if (block->subWindowClass && win::FindWindowClass(block->subWindowClass)) {
    SetLayerWindowClassName(block->subWindowClass);
  }
  return qzerr::kNone;
}

int32_t EmulationOption(int16_t group, int16_t option, int32_t value) {
  int32_t& slot = StartStateOf().options[{group, option}];
  return std::exchange(slot, value);
}

namespace {
int16_t systemVariablesRefusal = 0;
}  // namespace

void RefuseSystemVariables(int16_t code) { systemVariablesRefusal = code; }

int16_t RegisterSystemVariables(SystemVariableBlock* block) {
  if (systemVariablesRefusal != 0) return systemVariablesRefusal;
  if (!block || block->size != kSystemVariableBlockSize ||
      block->version != kSystemVariableBlockVersion) {
    return 1;
  }
  StartStateOf().variables = block;
  return 0;
}

bool CompleteEmulationStart() { return StartStateOf().variables != nullptr; }
