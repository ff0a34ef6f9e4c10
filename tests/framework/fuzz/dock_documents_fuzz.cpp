// Fuzz target: the dock's and the plug-in area's documents of any bytes.
// The input is cut into parts (FrameworkFuzzParts):
//   0  'XDOK' 128 loaded by a dock (bars made by a maker of plain bars),
//   1  an area document carried by a properties accessor (GetData),
//   2  an area event record (16 bytes, zero-filled when short),
//   3  a stored 'DOCK' layout document (resource file bytes with 'XDVE'),
//   4  the framework file's 'XPRF' 500 it is checked against,
//   5  the framework file's 'XDOK' 500 a rebuilt document copies,
//   6  its 'XCOM' 500 (the area's commands, copied when the profile lists them).
// The area loads its layout (kept or rebuilt), saves it and loads it again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/plugin/vplug_in_doc_access.h"
#include "framework/views/plugin/vplugin.h"
#include "framework_fuzz_world.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "tests/framework/core/host/host_fixture.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

namespace {

constexpr uint32_t kFuzzSignature = 0x515A4450;  // "QZDP"
constexpr uint32_t kFuzzVersion = 3;
constexpr int16_t kAreaId = 500;

// The top of the dock's tree.
class FuzzDockRoot : public VView {
 public:
  FuzzDockRoot() : VView(nullptr, nullptr) { width_ = 400, height_ = 300; }
  ~FuzzDockRoot() override { Close(); }
};

VView* MakePlainBar(VDockView* dock, VPort*, VResFileBase*, VDockBarKind kind, int16_t id) {
  switch (kind) {
    case VDockBarKind::kStatusBar: {
      auto* status = new VStatusBar(dock, 16);
      dock->SetStatusBar(status);
      return status;
    }
    case VDockBarKind::kMenuBar: return new VToolbar(dock, id);
    default: {
      auto* bar = new VToolbar(dock, id);
      dock->InsertBar(bar, kDockTop, kAppendBarPlace, kAppendBarPlace, false);
      return bar;
    }
  }
}

void LoadDock(const std::string& bytes) {
  const int16_t number = FrameworkFuzzOpenResources({{"XDOK", 128, bytes}});
  FrameworkFuzzMust(number > 0, "the resource image did not open");
  {
    VResFile file(number);
    FuzzDockRoot root;
    const VRect bounds(0, 0, 400, 300);
    auto* dock = new VDockView(&root, &bounds);
    dock->SetInnerView(new VView(dock, nullptr));
    InstallDockBarMaker(&MakePlainBar);
    dock->Load(nullptr, &file, 128);
    InstallDockBarMaker(nullptr);
    FrameworkFuzzMust(dock->GetId() == 128, "the dock did not take its id");
    // Stored big-endian: the count at 4, then the ids.
    const auto* stored = reinterpret_cast<const uint8_t*>(bytes.data());
    const int32_t count = bytes.size() >= 6 ? int16_t(LoadBE16(stored + 4)) : 0;
    const int32_t listed = std::max(0, std::min(count, (int32_t(bytes.size()) - 6) / 2));
    FrameworkFuzzMust(dock->CountBars() <= listed + 1, "more bars than the description lists");
    dock->Layout();
  }
  CloseResourceFile(number);
}

void CarryDocument(const std::string& bytes) {
  PlugInDocumentRecord record{};
  void* block = bytes.empty() ? nullptr : gMemoryMgr->NewBlock(int32_t(bytes.size()));
  if (block) std::memcpy(block, bytes.data(), bytes.size());
  record.data = block;
  record.size = int32_t(bytes.size());
  {
    VPlugInDocAccess access(nullptr, &record, kFuzzSignature, kFuzzVersion);
    Handle data = access.GetData();
    if (data) {
      FrameworkFuzzMust(gMemoryMgr->GetHandleSize(data) == int32_t(bytes.size()) &&
                            std::memcmp(*data, bytes.data(), bytes.size()) == 0,
                        "an accepted document is not the record's bytes");
      FrameworkFuzzMust(access.GetData() == data, "the held document was not answered again");
    } else {
      const auto* head = reinterpret_cast<const uint8_t*>(bytes.data());
      const bool acceptable =
          bytes.size() >= 8 && ((LoadLE32(head) == kFuzzSignature && LoadLE32(head + 4) <= kFuzzVersion) ||
                                (LoadBE32(head) == kFuzzSignature && LoadBE32(head + 4) <= kFuzzVersion));
      FrameworkFuzzMust(!acceptable, "a document of the accessor's signature and version was refused");
    }
  }
  // The record now holds the accessor's copy (or nothing): the host frees it.
  FrameworkFuzzMust((record.data == nullptr) == (record.size == 0), "the record's size and data disagree");
  if (block) gMemoryMgr->DisposeBlock(block);
  if (record.data) gMemoryMgr->DisposeBlock(record.data);
}

void DecodeEvent(const std::string& bytes) {
  uint8_t in[kAreaEventRecordBytes] = {};
  std::memcpy(in, bytes.data(), std::min(bytes.size(), sizeof in));
  AreaEventRecord record;
  DecodeAreaEventRecord(in, &record);
  uint8_t out[kAreaEventRecordBytes];
  EncodeAreaEventRecord(record, out);
  FrameworkFuzzMust(std::memcmp(in, out, sizeof in) == 0, "an event record does not encode back to its bytes");
}

// The host's resource file, kept for the process: the stored layouts.
VResFile* HostFile() {
  static VResFile* file = [] {
    VStr<255> path;
    path.SetAnsiCString("C:\\fuzz-host.rsrc");
    return new VResFile(&path, true);
  }();
  return file;
}

void RemoveLayouts() {
  VResFile* host = HostFile();
  while (host->CountResources(FourCC("DOCK")) > 0)
    host->RemoveResource(FourCC("DOCK"), host->GetIndexedResourceId(FourCC("DOCK"), 1));
  host->Update();
}

// With QZ_FRAMEWORK_FUZZ_SEEDS_OUT set: the input again with the layout the
// host now keeps in place of part 3, as <folder>/dock_documents/kept-<n>.
void WriteKeptLayoutSeed(std::vector<std::string> parts, const VString* name) {
  const char* folder = std::getenv("QZ_FRAMEWORK_FUZZ_SEEDS_OUT");
  if (!folder || parts.size() < 6) return;
  Handle stored = HostFile()->GetResourceByNameOrNumber(FourCC("DOCK"), name, nullptr);
  if (!stored) return;
  parts[3].assign(*stored, size_t(HostFile()->GetResourceSize(stored)));
  HostFile()->ReleaseResourceHandle(stored);
  std::string seed;
  for (const std::string& p : parts) {
    seed += char(p.size() & 0xFF);
    seed += char(p.size() >> 8);
    seed += p;
  }
  static int32_t written = 0;
  std::ofstream(std::string(folder) + "/dock_documents/kept-" + std::to_string(++written), std::ios::binary) << seed;
}

void LoadAndSaveLayout(const std::vector<std::string>& parts) {
  auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
  std::vector<Res> framework;
  if (parts.size() > 4) framework.push_back({"XPRF", kAreaId, part(4)});
  if (parts.size() > 5) framework.push_back({"XDOK", kAreaId, part(5)});
  if (parts.size() > 6) framework.push_back({"XCOM", kAreaId, part(6)});
  const int16_t number = FrameworkFuzzOpenResources(framework);
  FrameworkFuzzMust(number > 0, "the resource image did not open");
  VStr<255> name;
  name.SetAnsiCString("Layout");
  if (parts.size() > 3) {
    const std::string& stored = parts[3];
    HostFile()->AddResource(FourCC("DOCK"), 128, &name, stored.data(), int32_t(stored.size()));
  }
  {
    VResFile framework_file(number);
    VResFile* kept = gHostResFile;
    gHostResFile = &framework_file;
    AreaEventRecord event;
    event.kind = kAreaCreated;
    event.when = -1;
    Rect place{0, 0, 300, 400};
    AreaEventBlock block;
    block.record = &event;
    block.rect = &place;
    {
      VPlugIn area(nullptr, nullptr, &block);
      area.SetId(kAreaId);
      if (area.LoadAreaDocument(&name)) {
        FrameworkFuzzMust(area.GetDocumentHandle() != nullptr, "a loaded area holds no document");
        area.SaveAreaDocument(&name);
        FrameworkFuzzMust(area.LoadAreaDocument(&name) == 1, "a saved layout does not load again");
        WriteKeptLayoutSeed(parts, &name);
      }
    }
    gHostResFile = kept;
  }
  CloseResourceFile(number);
  RemoveLayouts();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 16) return 0;
  FrameworkFuzzUseGraphics();
  static VHostBridge* bridge = new VHostBridge(&FakeHost::Entry);  // kept to the process's end
  (void)bridge;
  FrameworkFuzzHost().answers[334] = [](EntryParamBlock* b) {
    b->long1 = b->flag ? HostFile()->GetFileNumber() : 0;
  };
  RemoveLayouts();
  FrameworkFuzzBegin(bytes, size);
  const std::vector<std::string> parts = FrameworkFuzzParts(bytes, size, 7);
  if (!parts.empty()) LoadDock(parts[0]);
  if (parts.size() > 1) CarryDocument(parts[1]);
  if (parts.size() > 2) DecodeEvent(parts[2]);
  LoadAndSaveLayout(parts);
  FrameworkFuzzEnd();
  return 0;
}
