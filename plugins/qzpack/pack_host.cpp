#include "plugins/qzpack/pack_host.h"

#include <cstring>
#include <string>

#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"

namespace qzpack {

namespace {

constexpr int32_t kLzwBlockBytes = 16384;
constexpr int32_t kFolderPathRoom = 1024;

// Internal to this file: the tests link this code beside a loaded copy of
// the plug-in, and each keeps its own.
PackGlobals globals;
RefTable streams;
RefTable areas;

Ptr ZeroedBlock(int32_t bytes) {
  Ptr p = AllocBlock(bytes);
  if (p) std::memset(p, 0, size_t(bytes));
  return p;
}

}  // namespace

PackGlobals& Globals() { return globals; }
RefTable& StreamRefs() { return streams; }
RefTable& AreaRefs() { return areas; }

void StartPackGlobals(HostEntryProc host) {
  EndPackGlobals();
  globals.host = host;
  globals.pictureAreas = AllocEmptyHandle();
  globals.clockAreas = AllocEmptyHandle();
  globals.lzwStack = ZeroedBlock(kLzwBlockBytes);
  globals.lzwTables = ZeroedBlock(kLzwBlockBytes);
}

void EndPackGlobals() {
  if (globals.pictureAreas) FreeHandle(globals.pictureAreas);
  if (globals.clockAreas) FreeHandle(globals.clockAreas);
  if (globals.lzwStack) FreeBlock(globals.lzwStack);
  if (globals.lzwTables) FreeBlock(globals.lzwTables);
  globals = PackGlobals{};
}

OSErr CallHost(int16_t code, EntryParamBlock* block) {
  if (globals.host == nullptr) {
    block->error = kHostCodeNotServed;
    return block->error;
  }
  globals.host(code, block);
  return block->error;
}

void ClearBlock(EntryParamBlock* block) { std::memset(block, 0, sizeof *block); }

void PStringToC(ConstStringPtr text, char out[256]) {
  const uint8_t n = text ? text[0] : 0;
  if (n) std::memcpy(out, text + 1, n);
  out[n] = 0;
}

void StructureFolder(Str255 folder) {
  EntryParamBlock block;
  ClearBlock(&block);
  folder[0] = 0;
  if (CallHost(EX_HOST_FILE_PATH, &block) == 0 && block.text[0] != 0) {
    std::memcpy(folder, block.text, size_t(block.text[0]) + 1);
    return;
  }
  // A host that keeps no such path still tells where the structure file
  // is: its folder's full path, in the Windows set.
  char path[kFolderPathRoom] = {};
  ClearBlock(&block);
  block.long2 = int32_t(FourCC("PATH"));
  block.long3 = reinterpret_cast<intptr_t>(path);
  block.long4 = kFolderPathRoom;
  if (CallHost(EX_STRUCTURE_FILE_LOCATION, &block) != 0) return;
  path[kFolderPathRoom - 1] = 0;
  std::string text = path;
  if (text.empty()) return;
  if (text.back() != '\\') text.push_back('\\');
  if (text.size() > 255) return;
  folder[0] = uint8_t(text.size());
  TextFromNative(text.data(), folder + 1, int32_t(text.size()));
}

bool ListAppend(Handle list, uint32_t value) {
  if (!list) return false;
  const int32_t size = HandleByteSize(list);
  ResizeHandle(list, size + 4);
  if (LastMemoryError() != 0 || HandleByteSize(list) != size + 4) return false;
  std::memcpy(*list + size, &value, 4);
  return true;
}

void ListRemove(Handle list, uint32_t value) {
  if (!list) return;
  const int32_t size = HandleByteSize(list);
  for (int32_t at = 0; at + 4 <= size; at += 4) {
    uint32_t v;
    std::memcpy(&v, *list + at, 4);
    if (v != value) continue;
    CopyMemoryBlock(*list + at + 4, *list + at, size - at - 4);
    ResizeHandle(list, size - 4);
    return;
  }
}

bool ListContains(Handle list, uint32_t value) {
  if (!list || value == 0) return false;
  const int32_t size = HandleByteSize(list);
  for (int32_t at = 0; at + 4 <= size; at += 4) {
    uint32_t v;
    std::memcpy(&v, *list + at, 4);
    if (v == value) return true;
  }
  return false;
}

}  // namespace qzpack
