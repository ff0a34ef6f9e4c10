/*
 * Starts and stops the layer and holds what the program hands it in between: options, file types,
 * and the system variable block. StartToolboxEmulation has to come first, because it replaces the
 * whole start state and so forgets anything set earlier. StartLayerWindows then binds the client
 * window and window class, and RegisterSystemVariables makes CompleteEmulationStart answer true
 * until the layer is stopped or started again.
 */
#include "platform/tbx/layer_start.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_messages.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/screen_port.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/window_classes.h"

namespace {

struct StartState {
  bool heapChecking = false;
  std::vector<FileTypeEntry> fileTypes;
  uint8_t fileTypeOptions[72] = {};
  std::map<std::pair<int16_t, int16_t>, int32_t> options;
  std::map<std::pair<int16_t, int16_t>, std::vector<uint8_t>> optionRecords;
  // The program's own block, not a copy: it must stay alive while it is registered here.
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
  CloseScreenPort();
  DisposeAllWindowRecords();
  // Emptied after the windows are disposed, so that no queued event is left naming one of them.
  ResetEventManager();
  ResetMenuManager();
  SetLayerWindowClassName(nullptr);
  StartStateOf().variables = nullptr;
}

void SetHeapChecking(int16_t on) { StartStateOf().heapChecking = on != 0; }
bool HeapCheckingOn() { return StartStateOf().heapChecking; }

int32_t LayerSystemVersion() { return 0x1040; }

namespace {
// Held outside StartState, so these words outlast a stop and a new start.
std::map<std::pair<int16_t, int16_t>, int32_t>& PictureOptionWords() {
  static std::map<std::pair<int16_t, int16_t>, int32_t> words;
  return words;
}
}  // namespace

int32_t PictureDrawingOption(int16_t group, int16_t kind, int32_t mask, int32_t value) {
  int32_t& word = PictureOptionWords()[{group, kind}];
  // Bits outside the mask stay: word 5, mask 3 and value 6 give 4 | 2 = 6. A mask of 0 changes
  // nothing.
  word = (word & ~mask) | (value & mask);
  return word;
}

int32_t PictureDrawingOptions(int16_t group, int16_t kind) {
  const auto found = PictureOptionWords().find({group, kind});
  return found == PictureOptionWords().end() ? 0 : found->second;
}

OSErr QuerySystemFeature(ResType selector, int32_t* answer) {
  *answer = 0;
  if (selector == FourCC("sysv")) *answer = LayerSystemVersion();
  else if (selector == FourCC("dllv")) *answer = kLayerVersion;
  else if (selector == FourCC("qdrw")) *answer = 0x3;
  else if (selector == FourCC("vm  ")) *answer = 0x1;
  else return kFeatureUnknown;
  return 0;
}

namespace {
constexpr int32_t kColorTableHead = 8;
constexpr int32_t kColorTableEntry = 8;
}  // namespace

int32_t ColorTableCount(Handle table) {
  if (!table || HandleByteSize(table) < kColorTableHead) return 0;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(*table);
  // Stored big-endian as the count less one: bytes 00 FF mean 256 entries.
  return int32_t((b[6] << 8) | b[7]) + 1;
}

Handle LoadColorTable(int16_t id) {
  Handle r = FetchResource(FourCC("clut"), id);
  if (!r) return nullptr;
  const int32_t size = HandleByteSize(r);
  // A count of 256 needs 8 + 256 * 8 = 2056 bytes; a shorter resource is refused, so readers of
  // the copy can trust its count.
  const int32_t count = ColorTableCount(r);
  // The count is read from the bytes: the entries must all be there.
  if (count <= 0 || kColorTableHead + int64_t(count) * kColorTableEntry > size) return nullptr;
  Handle copy = AllocHandle(size);
  if (!copy) return nullptr;
  std::memcpy(*copy, *r, size_t(size));
  return copy;
}

// A null table empties the list, but null options leave the earlier options block as it was.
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

// Both checks come before any change, so a refused block leaves the layer as it was. An
// unregistered sub-window class is passed over without an error, and the class name set before
// stays.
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

int32_t EmulationOptionValue(int16_t group, int16_t option) {
  const auto& o = StartStateOf().options;
  auto it = o.find({group, option});
  return it == o.end() ? 0 : it->second;
}

OSErr EmulationOptionRecord(int16_t group, int16_t option, const void* record, int32_t size) {
  if (!record || size <= 0 || size > 1024) return qzerr::kParam;
  const auto* bytes = static_cast<const uint8_t*>(record);
  StartStateOf().optionRecords[{group, option}].assign(bytes, bytes + size);
  return qzerr::kNone;
}

// Reader and writer must agree on the size: asking for 36 bytes of a 40-byte record answers false
// and still erases it.
bool TakeEmulationOptionRecord(int16_t group, int16_t option, void* record, int32_t size) {
  auto& kept = StartStateOf().optionRecords;
  auto it = kept.find({group, option});
  if (it == kept.end()) return false;
  const bool fits = record && size > 0 && it->second.size() == size_t(size);
  if (fits) std::memcpy(record, it->second.data(), size_t(size));
  kept.erase(it);
  return fits;
}

namespace {
int16_t systemVariablesRefusal = 0;
}  // namespace

void RefuseSystemVariables(int16_t code) { systemVariablesRefusal = code; }

// A refusal comes before the block is looked at. A failed call leaves an earlier registered block
// in place.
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
