// VModuleResFile: the resources a program or plug-in carries (the layer's
// module resources, platform/rsrc/module_resources.h), read-only.
//
// Resources are found by type and name: the type under its module name
// (VResFileBase::GetTypeName), the name as text or as "#" and the id. Fetches
// answer a module resource record of this object's own, not a memory handle:
// give it only to this object's operations and back with
// ReleaseResourceHandle. A record this object did not make is refused. The
// data are handed out as the module stores them and must not be written;
// DetachResource gives a framework handle with a copy.
//
// Without a module every operation answers nothing. A module loaded by path
// is freed when the object is deleted; one given by handle is not.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/io/vres_file_base.h"
#include "platform/rsrc/module_resources.h"

class VModuleResFile : public VResFileBase {
 public:
  explicit VModuleResFile(win::HMODULE module);
  // A Windows path to the program or library, loaded here.
  explicit VModuleResFile(const VString* libraryPath);
  ~VModuleResFile() override;

  Handle GetResourceByCName(ResType type, const char* name, uint8_t* flag) override;
  // The name cut to 31 bytes.
  Handle GetResourceByPName(ResType type, ConstStringPtr name, uint8_t* flag) override;
  Handle GetResourceByNameOrNumber(ResType type, const VString* name, uint8_t* flag) override;
  VResTypeList* GetTypeList() override;
  // Ids as "#" and the number, other names as they are.
  VResOwnedStringList* GetNameList(ResType type) override;
  void ReleaseResourceHandle(Handle resource) override;
  int32_t Update() override;  // verr::kNotSupported
  Handle GetIndexedResource(ResType type, int16_t index, uint8_t* flag) override;
  bool IsOpen() override;
  int16_t CountResources(ResType type) override;
  void* LockResourceData(Handle resource) override;
  int32_t GetResourceSize(Handle resource) override;
  Handle DetachResource(Handle resource) override;
  int32_t GetCharSet() override;  // ANSI

  win::HMODULE GetModule() const { return module_; }

 private:
  // What a fetch answers: laid out for this object only, never stored.
  struct Record {
    win::HRSRC info;
    win::HGLOBAL loaded;  // null until LockResourceData
    const void* data;     // null until LockResourceData
    uint32_t size;
  };
  Record* RecordOf(Handle resource) const;
  Handle NewRecord(win::HRSRC info);

  win::HMODULE module_ = nullptr;
  uint8_t ownsModule_ = 0;
  std::vector<Record*> records_;  // those handed out and not yet released
};
