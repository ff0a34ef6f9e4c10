// VResFileBase: typed resources (four-character type, 16-bit id, optional
// name) from any source behind one interface, and the framework's message-text
// conventions above it.
//
// The sources are subclasses: vres_file.h (a resource file of the layer),
// vmodule_res_file.h (the resources a program or plug-in carries), and later
// the host's resource file and the 'VRES' container. An operation a source
// cannot do answers nothing: -1, 0, null or false, with no effect; that is
// what this base answers for every source operation.
//
// Handles answered by fetches belong to the source: give them back with
// ReleaseResourceHandle, or take them over with DetachResource. Lists
// answered by GetTypeList, GetNameList, GetIdList and NewStringList are new
// and the caller's to delete (a string list owns its strings).
//
// Strings: GetIndString keeps the last 'STR#' list it read (one-list cache);
// a cached handle that is no longer the source's resource is fetched again.
// Text references are ":list,index" or ":id" (an 'STR ' resource).
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "framework/core/values/varray_list.h"
#include "platform/base/types.h"

class VString;

using VResTypeList = VArrayListOf<ResType>;
using VResIdList = VArrayListOf<int16_t>;
using VResStringList = VListOf<VString*>;
// A string list that owns (deletes on release) its strings.
using VResOwnedStringList = VArrayListPtrOf<VString*>;

class VResFileBase : public VObject {
 public:
  VResFileBase() = default;
  VResFileBase(const VResFileBase&) = delete;
  VResFileBase& operator=(const VResFileBase&) = delete;
  ~VResFileBase() override;

  // --- source operations --------------------------------------------------
  // Id -1 takes a unique id; a name may be null. Answers the id, or -1.
  virtual int16_t AddResource(ResType type, int16_t id, const VString* name, const void* data,
                              int32_t byteCount);
  // Adds the handle's bytes (a framework handle), then disposes the handle
  // and clears the variable whatever the outcome. -1 for a null handle.
  virtual int16_t AddResourceFromHandle(Handle* handleVariable, ResType type, int16_t id,
                                        const VString* name);
  // The resource leaves the source and its handle is freed.
  virtual bool RemoveResourceHandle(Handle resource);
  virtual bool RemoveResource(ResType type, int16_t id);
  // False (nothing removed) when no resource of the type has the name.
  virtual bool RemoveNamedResource(ResType type, const VString* name);
  // The flag, when given, receives 1 when the source holds the handle for the
  // caller and 0 otherwise.
  virtual Handle GetResourceByCName(ResType type, const char* name, uint8_t* flag);
  virtual Handle GetResourceByPName(ResType type, ConstStringPtr name, uint8_t* flag);
  // A name that is a plain decimal number (an optional minus sign, then
  // digits, within 16 bits) is taken as the id; the by-name fetches of a
  // source rest on its GetNamedResourceId and GetResource.
  virtual Handle GetResourceByNameOrNumber(ResType type, const VString* name, uint8_t* flag);
  virtual Handle GetResource(ResType type, int16_t id, uint8_t* flag);
  virtual int16_t GetResourceId(Handle resource);
  virtual int16_t GetIndexedResourceId(ResType type, int16_t index);
  virtual int16_t GetNamedResourceId(ResType type, ConstStringPtr name);
  virtual int16_t GetNamedResourceIdC(ResType type, const char* name);
  virtual int16_t GetNamedResourceIdV(ResType type, const VString* name);
  virtual VResTypeList* GetTypeList();
  virtual int16_t GetUniqueId(ResType type);
  virtual VResOwnedStringList* GetNameList(ResType type);
  virtual VResIdList* GetIdList(ResType type);
  virtual void ReleaseResource(ResType type, int16_t id);
  virtual void ReleaseResourceHandle(Handle resource);
  virtual int32_t Update();
  virtual Handle GetIndexedResource(ResType type, int16_t index, uint8_t* flag);
  // The name in the Mac set; emptied when there is no such resource.
  virtual void GetResourceNameById(VString* name, ResType type, int16_t id);
  virtual void GetResourceName(VString* name, Handle resource);
  virtual bool IsOpen();
  virtual int16_t CountResources(ResType type);
  virtual void* LockResourceData(Handle resource);
  virtual void UnlockResourceData(Handle resource);
  virtual int32_t GetResourceSize(Handle resource);
  virtual bool SetResourceSize(Handle resource, int32_t byteCount);
  // A framework handle the caller owns, or null.
  virtual Handle DetachResource(Handle resource);
  virtual void WriteResourceNow(Handle resource);
  virtual int32_t GetResourceSizeOnDisk(ResType type, int16_t id);
  virtual bool RemoveAllOfType(ResType type);
  virtual void SetResourceName(ResType type, int16_t id, const VString* name);
  virtual bool HasResource(ResType type, int16_t id);
  virtual void BeginUse();
  virtual void EndUse();
  // 0 Mac, 1 ANSI: the set of the source's names and texts.
  virtual int32_t GetCharSet();
  // The user value is free for the owner; pointer-wide, as an owner may keep
  // a call-back in it.
  virtual intptr_t SetUserValue(intptr_t value);

  // --- strings ------------------------------------------------------------
  // Index below 1: the 'STR ' resource of the id; else entry index of the
  // 'STR#' list. Empty when missing, out of range or cut short.
  void GetIndString(VString* out, int16_t listId, int16_t index);
  // The 'STR#' (index above 0) or 'STR ' resource of that name.
  void GetNamedString(VString* out, const VString* name, int16_t index);
  // ":list,index" or ":id" read through GetIndString; other text as it is.
  void GetStringFromSpec(VString* out, ConstStringPtr text);
  // Appends the list's strings as 255-character strings; the resource is
  // released and the cache cleared. By name, a missing name empties the list.
  void LoadStringList(int16_t listId, VResStringList* list);
  void LoadStringList(const VString* name, VResStringList* list);
  void ReplaceStringList(int16_t listId, VResStringList* list);
  void ReplaceStringList(const VString* name, VResStringList* list);
  // Null when the resource has no strings (or memory is out).
  VResOwnedStringList* NewStringList(int16_t listId);
  VResOwnedStringList* NewStringList(const VString* name);
  // A 16-bit count and each string as a Mac PString, replacing any resource
  // of that type and id. Answers what AddResource answers.
  OSErr SaveStringList(VResStringList* list, int16_t id, const VString* name, ResType type);

  // The module-resource name of a type: its four characters in reading
  // order, after a "_" when the first is a digit. name holds 6 bytes.
  static void GetTypeName(ResType type, char* name);
  // Back from such a name (an integer name is the type itself).
  static ResType TypeFromName(const char* name);

  intptr_t GetUserValue() const { return userValue_; }

 protected:
  // The next GetIndString fetches its list again.
  void ForgetCachedList();
  Handle CachedList() const { return cachedList_; }

 private:
  intptr_t userValue_ = 0;
  Handle cachedList_ = nullptr;
  int16_t cachedListId_ = -1;
};

// The source operations of a full source, one that can be read and written
// (VResFile, VHandleResFile, VHostResFile): each declares them with this
// list, so that the list is written once.
#define VRES_FILE_SOURCE_OPERATIONS \
  int16_t AddResource(ResType type, int16_t id, const VString* name, const void* data, \
                      int32_t byteCount) override; \
  bool RemoveResourceHandle(Handle resource) override; \
  bool RemoveResource(ResType type, int16_t id) override; \
  Handle GetResource(ResType type, int16_t id, uint8_t* flag) override; \
  int16_t GetResourceId(Handle resource) override; \
  int16_t GetIndexedResourceId(ResType type, int16_t index) override; \
  int16_t GetNamedResourceId(ResType type, ConstStringPtr name) override; \
  VResTypeList* GetTypeList() override; \
  int16_t GetUniqueId(ResType type) override; \
  VResOwnedStringList* GetNameList(ResType type) override; \
  VResIdList* GetIdList(ResType type) override; \
  void ReleaseResource(ResType type, int16_t id) override; \
  void ReleaseResourceHandle(Handle resource) override; \
  int32_t Update() override; \
  Handle GetIndexedResource(ResType type, int16_t index, uint8_t* flag) override; \
  void GetResourceNameById(VString* name, ResType type, int16_t id) override; \
  void GetResourceName(VString* name, Handle resource) override; \
  bool IsOpen() override; \
  int16_t CountResources(ResType type) override; \
  void* LockResourceData(Handle resource) override; \
  void UnlockResourceData(Handle resource) override; \
  int32_t GetResourceSize(Handle resource) override; \
  bool SetResourceSize(Handle resource, int32_t byteCount) override; \
  Handle DetachResource(Handle resource) override; \
  void WriteResourceNow(Handle resource) override; \
  bool RemoveAllOfType(ResType type) override; \
  void SetResourceName(ResType type, int16_t id, const VString* name) override; \
  bool HasResource(ResType type, int16_t id) override;

// The resource name as a Mac PString of at most 255 characters; empty for
// null.
void ResNameToPString(const VString* name, StringPtr buffer);
