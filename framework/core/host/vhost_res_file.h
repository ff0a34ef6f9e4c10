// VHostResFile: a resource file whose resources the host's resource-file
// manager serves, reached through host entry codes: the host structure's own
// file, or a file the host opens for the framework.
//
// Every call carries the host file number at +0; the host makes that file
// current for the call and puts the previous one back. With file number -1
// (no file) an operation sends nothing and answers its failure value (null,
// 0, -1, false), as it does when the host answers an error at +270.
//
// The operations marked one-file keep their search in this file. A host that
// runs in the same program installs gHostOneFileCall and serves them there
// (with its one-file switch on); without it they send the entry code, and
// the three operations that have no entry code (id listing, name listing,
// time stamp) answer their failure value.
//
// Handles from the get operations are the host's; those this object got are
// kept in the held list once each, so that Release and ReleaseHandle let go
// of exactly those holds.
#pragma once

#include <cstdint>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/core/object/vptr_stack.h"
#include "framework/core/values/varray_list.h"

class VWordArray;
class VLongArray;

// Selectors of the one-file operations that have no entry code.
constexpr int16_t kOneFileIdListing = -1;
constexpr int16_t kOneFileNameListing = -2;
constexpr int16_t kOneFileStamp = -3;
// Served in the same program: the entry code (or a selector above) with the
// block; answers the block's error.
using HostOneFileProc = OSErr (*)(int16_t code, EntryParamBlock* block);
extern HostOneFileProc gHostOneFileCall;

class VHostResFile : public VResFileBase {
 public:
  // The host's structure file (entry code 347); not owned.
  VHostResFile();
  // A file the host opens over a file object (342); owned.
  explicit VHostResFile(void* fileObject);
  // A structure-related file the host opens or creates at a location (346);
  // owned.
  VHostResFile(int32_t location1, int32_t location2, int32_t location3);
  ~VHostResFile() override;

  int16_t Count(ResType type);
  int16_t NewUniqueID(ResType type);
  Handle Get(ResType type, int16_t id, uint8_t* held);
  Handle GetByName(ResType type, ConstStringPtr name, uint8_t* held);
  Handle GetByName(ResType type, const VString* name, uint8_t* held);
  Handle GetByName(ResType type, const char* name, uint8_t* held);
  Handle GetIndexed(ResType type, int16_t index, uint8_t* held);
  int16_t IdOfIndexed(ResType type, int16_t index);
  int16_t AddFromBytes(ResType type, int16_t id, const VString* name, const void* data, int32_t size);
  bool Remove(ResType type, int16_t id);
  bool RemoveByName(ResType type, const VString* name);
  bool RemoveHandle(Handle resource);
  void GetName(Handle resource, VString* name);
  void GetName(ResType type, int16_t id, VString* name);
  int16_t GetIdByName(ResType type, ConstStringPtr name);
  int16_t GetId(Handle resource);
  int32_t GetAttributes(ResType type, int16_t id);
  int16_t SetName(ResType type, int16_t id, const VString* name);
  int32_t GetStamp(Handle resource);
  int32_t GetStamp(ResType type, int16_t id);
  // New arrays the caller deletes; null on failure.
  VWordArray* IdList(ResType type);
  VLongArray* TypeList();
  void Release(ResType type, int16_t id);
  void ReleaseHandle(Handle resource);
  void* Lock(Handle resource);
  void Unlock(Handle resource);
  Handle Detach(Handle resource);
  void MarkChanged(Handle resource);
  void MakeCurrent();
  void Restore();
  int16_t FileKindCode() const;
  int32_t ByteSize(Handle resource);
  bool SetByteSize(Handle resource, int32_t size);

  int16_t HostFileNumber() const { return fileNumber_; }
  int16_t SecondFileNumber() const { return secondFile_; }
  int32_t HeldCount() const { return held_.GetCount(); }

  // The framework's resource-file interface over the same operations.
  VRES_FILE_SOURCE_OPERATIONS
  bool RemoveNamedResource(ResType type, const VString* name) override;
  Handle GetResourceByCName(ResType type, const char* name, uint8_t* flag) override;
  Handle GetResourceByPName(ResType type, ConstStringPtr name, uint8_t* flag) override;
  void BeginUse() override;
  void EndUse() override;

 private:
  // A block cleared with the file number at +0.
  void Prepare(EntryParamBlock* block) const;
  // Sent as a one-file operation: through the hook when installed; answers
  // the block's error.
  OSErr OneFile(int16_t code, EntryParamBlock* block) const;
  void OpenFrom(int16_t code, EntryParamBlock* block);
  Handle Fetch(EntryParamBlock* block, int16_t code, uint8_t* held);
  void Hold(Handle resource);
  bool LetGo(Handle resource);
  int16_t IdByName(EntryParamBlock* block);
  // The handle of 16-bit ids of the type from the host, or null.
  Handle IdListing(ResType type);

  VShortStack savedFiles_;
  int16_t fileNumber_ = -1;
  int16_t secondFile_ = -1;
  uint8_t owned_ = 0;
  VArrayListOf<Handle> held_;
};
