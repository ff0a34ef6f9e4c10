// AreaPack: the smallest package on the framework's plug-in build that has
// live and output areas. Its areas' document manager takes picture and BLOB
// fields and stored data opening with 'APKD' up to version 2; its live area
// refuses to close whenever it is asked. The areas and the manager write
// what they are asked into a log the test reads through the export
// "AreaPackLog" (lines, "\n"-separated); "AreaPackMetafileOf" converts a
// picture through the host as the plug-in's pictures do.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/core/host/varea_event.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/plugin/plugin_framework.h"
#include "framework/plugin/voutput_plug_in.h"
#include "framework/views/plugin/vpackage.h"
#include "framework/views/plugin/vplug_in_doc_mgr.h"
#include "framework/views/plugin/vplugin.h"
#include "platform/mod/plugin_export.h"

namespace {

std::string gLog;

void Note(const std::string& line) { gLog += line + "\n"; }

class ProbeDocMgr : public VPlugInDocMgr {
 public:
  bool AcceptsBlobField() override { return true; }
  bool AcceptsPictureField() override { return true; }
  uint32_t GetDocumentSignature() override { return FourCC("APKD"); }
  uint32_t GetDocumentVersion() override { return 2; }
  void LoadDocument() override {
    Note("load table " + std::to_string(table_) + " field " + std::to_string(storageField_) +
         (storageOk_ ? " bound" : " unbound"));
  }
  void SaveDocument() override { Note("save field " + std::to_string(storageField_)); }
};

class ProbeArea : public VPlugIn {
 public:
  explicit ProbeArea(AreaEventBlock* block) : VPlugIn(nullptr, nullptr, block) {}
  ~ProbeArea() override { Note("deleted"); }
  VPlugInDocMgr* CreateDocMgr() override { return new ProbeDocMgr(); }
  void AfterCreate(const void* data, int32_t size) override {
    Note(std::string("after create ") + (data ? "data " : "none ") + std::to_string(size));
  }
  // Refuses whenever it is asked.
  bool CanClose(bool mayRefuse) override {
    Note(mayRefuse ? "asked" : "told");
    return false;
  }
};

class ProbeOutput : public VOutputPlugIn {
 public:
  explicit ProbeOutput(AreaEventBlock* block) : VOutputPlugIn(nullptr, block) {}
  ~ProbeOutput() override { Note("output deleted"); }
  VPlugInDocMgr* CreateDocMgr() override { return new ProbeDocMgr(); }
  void AfterCreate(const void* data, int32_t size) override {
    Note(std::string("output after create ") + (data ? "data " : "none ") + std::to_string(size));
  }
};

class ProbePackage : public VPackage {
 public:
  using VPackage::VPackage;
  VPlugIn* NewLiveArea(int32_t selector, AreaEventBlock* block) override {
    if (selector != 1) return nullptr;
    Note("made");
    return new ProbeArea(block);
  }
  VFrame* NewOutputArea(int32_t selector, AreaEventBlock* block) override {
    return selector == 1 ? new ProbeOutput(block) : nullptr;
  }
};

ProbePackage* gPackage = nullptr;

}  // namespace

QZ_PLUGIN_EXPORT void QuzenPack(int16_t selector, void* block, Handle* data, intptr_t* result) {
  (void)data;
  if (selector == -1 || selector == -200) {
    if (gPackage) return;
    auto* init = static_cast<PlugInInitBlock*>(block);
    InitPlugInFramework(init);
    if (!init || !gPlugInResFile) {
      EndPlugInFramework();
      return;
    }
    gPackage = new ProbePackage(init->hostVersion, &init->packageVersion, gPlugInResFile);
    gPackage->PackageDispatch(selector, block, result);
    return;
  }
  if (!gPackage) return;
  gPackage->PackageDispatch(selector, block, result);
  if (selector == -2 || selector == -220) {
    delete gPackage;
    gPackage = nullptr;
    EndPlugInFramework();
  }
}

// PICT bytes (header in machine order) made an enhanced metafile by the
// plug-in's picture classes: the metafile's size (0 when it was not made,
// -1 for a picture that would not take the bytes), its first bytes copied.
QZ_PLUGIN_EXPORT int32_t AreaPackMetafileOf(const uint8_t* pict, int32_t size, uint8_t* out, int32_t capacity) {
  VPICTPicture picture;
  if (!picture.SetFromBytes(pict, size)) return -1;
  VEMFPicture metafile;
  if (metafile.ConvertFrom(picture) != 0 || !metafile.HasData()) return 0;
  const int32_t bytes = metafile.GetPictureSize();
  std::memcpy(out, *metafile.GetData(), size_t(std::min(bytes, capacity)));
  return bytes;
}

// The log so far; cleared by each read.
QZ_PLUGIN_EXPORT const char* AreaPackLog() {
  static std::string read;
  read = gLog;
  gLog.clear();
  return read.c_str();
}
