/*
 * Brackets each fuzz input with two measurements of memory in use and aborts when they differ. The
 * world is built on the first begin, ahead of the first measurement, so what it holds counts as
 * the baseline and not as a leak. Begin also keeps a copy of the input, which a failed check
 * writes out. End compares with what begin noted, so the two must be called in pairs.
 */
#include "toolkit_fuzz_world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "framework/core/object/vtoolbox_memory_mgr.h"
#include "framework/root/vmem_pool.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/icons/resource_cache.h"
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/widgets_static/widget_kinds.h"

namespace {

// Still empty while the world is being built, so a failed setup step writes out an empty input.
std::string& ToolkitFuzzInput() {
  static std::string input;
  return input;
}

// Set up once and kept for the whole process.
class ToolkitFuzzWorld {
 public:
  ToolkitFuzzWorld() {
    gMemPool = &pool_;
    gMemoryMgr = &manager_;
    UseVirtualClock(true);
    win::ResetNativeWindows();
    ToolkitFuzzMust(StartToolboxEmulation(512000) == 0, "the toolbox did not start");
    InitStandardColours();
    ToolkitFuzzMust(OpenProgramResources() > 0, "no program resources");
    SetIconCache(&icons_);
    ToolkitStart();
    InstallToolkitWidgetKinds();
  }
  IconCache& Icons() { return icons_; }

 private:
  // Declared first, so the sandbox exists before the pool, the manager and the icon cache are
  // constructed.
  Sandbox sandbox_;
  VMemPool pool_;
  VToolboxMemoryMgr manager_;
  IconCache icons_;
};

ToolkitFuzzWorld& World() {
  static ToolkitFuzzWorld* world = new ToolkitFuzzWorld();  // kept to the process's end
  return *world;
}

struct InUse {
  int32_t pool = 0;
  int64_t handleMemory = 0;
  int32_t handles = 0;
};
InUse gBefore;

InUse Measure() { return {gMemPool->GetUsedBytes(), HandleMemoryInUse(), LiveHandleCount()}; }

}  // namespace

void ToolkitFuzzMust(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "toolkit fuzz: %s\n", what);
  // The temporary stream closes at the end of its statement, so the bytes are written before the
  // abort, which runs no destructors.
  if (const char* out = std::getenv("QZ_TOOLKIT_FUZZ_FAILED_OUT"))
    std::ofstream(out, std::ios::binary) << ToolkitFuzzInput();
  std::abort();
}

void ToolkitFuzzBegin(const uint8_t* bytes, size_t size) {
  World();
  ToolkitFuzzInput().assign(reinterpret_cast<const char*>(bytes), size);
  if (const char* out = std::getenv("QZ_TOOLKIT_FUZZ_FAILED_OUT"))
    std::ofstream(std::string(out) + ".current", std::ios::binary) << ToolkitFuzzInput();
  gBefore = Measure();
}

void ToolkitFuzzEnd() {
  // Icons and pictures the items read stay cached between inputs otherwise.
  World().Icons().FreeAll();
  const InUse after = Measure();
  ToolkitFuzzMust(after.pool == gBefore.pool, "framework memory left in use");
  ToolkitFuzzMust(after.handleMemory == gBefore.handleMemory, "handle memory left in use");
  ToolkitFuzzMust(after.handles == gBefore.handles, "handles left behind");
}

std::vector<std::string> ToolkitFuzzParts(const uint8_t* bytes, size_t size, size_t most) {
  std::vector<std::string> parts;
  size_t at = 0;
  // The bytes 3, 0, A, B, C, 5, 0, D give "ABC" and then "D", the size 5 being cut to the one byte
  // left. A lone last byte is a size with nothing after it and gives an empty part. The position
  // never passes the end, so the subtraction below cannot wrap.
  while (at < size && parts.size() < most) {
    size_t length = bytes[at++];
    if (at < size) length |= size_t(bytes[at++]) << 8;
    parts.emplace_back(reinterpret_cast<const char*>(bytes + at), std::min(length, size - at));
    at += parts.back().size();
  }
  return parts;
}
