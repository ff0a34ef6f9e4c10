// VHostBridge: the one bridge object of the program, between the framework
// and the database host. It keeps the entry function, what the host says of
// itself (entry code 56: flags, version, the two names, its resource file),
// the framework's view of the host's resource file, and the list of open
// host dialogs.
//
// Program-wide pointers (written only at start, at a refresh and at end):
// gHostEntry (entry_param_block.h), gHostBridge, gOpenDialogs and
// gHostResFile. The host resource file object is made over the file the host
// already has open, so deleting it never closes the host's file.
#pragma once

#include <cstdint>

#include "framework/core/host/entry_param_block.h"
#include "framework/root/vobject.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vchain_list.h"

class VDialQZ;
class VResFile;
class VHostResFile;
class VHostExpression;
class VValue;
struct TaggedValue;

using VOpenDialogList = VChainListOf<VDialQZ*>;

class VHostBridge : public VObject {
 public:
  // Installs `entry` as the program's entry function and reads the host's
  // information.
  explicit VHostBridge(HostEntryProc entry);
  ~VHostBridge() override;
  VHostBridge(const VHostBridge&) = delete;
  VHostBridge& operator=(const VHostBridge&) = delete;

  // Entry code 56: flags, version and names; the resource-file objects and
  // the open-dialog list are made anew. The host calls it again after it has
  // created a structure or opened a database.
  void RefreshHostInfo();
  VHostResFile* GetHostResFile() const { return vHostResFile_; }
  // The host's application resource file as the last refresh found it;
  // null before the first.
  VResFile* GetApplicationResFile() const { return hostResFile_; }
  // Entry code 334 (+8 = 1): an auxiliary resource file of the host, kept
  // until DeleteHostResFile; null when the host gives none.
  VResFile* CreateHostResFile();
  void DeleteHostResFile();

  // Flag C: the open database runs compiled. Flag D: kept for the host
  // services.
  bool CompiledFlag() const { return flagC_ != 0; }
  bool FlagD() const { return flagD_ != 0; }
  uint8_t FlagA() const { return flagA_; }
  uint8_t FlagB() const { return flagB_; }
  uint8_t FlagE() const { return flagE_; }

  // Runs the engine-object dialog (vengine_object_dialog.h) modally on the
  // record; true when accepted.
  static bool EditEngineObject(VHostExpression* record);
  int32_t HostVersion() const { return hostVersion_; }

  // Variables and fields by the names plug-in code knows them by: each is
  // the host wrapper of host_language.h or host_structure.h (see there).
  // A name's scope: 0 local ("$"), 2 interprocess ("<>" or U+25CA), else 1;
  // the prefix is taken off the name.
  static int32_t ClassifyVariableName(VString* name);
  static bool GetVariableRecord(const VString* name, int32_t scope, TaggedValue* record);
  static bool SetVariableRecord(TaggedValue* record, const VString* name, int32_t scope);
  static VValue* GetVariableValue(const VString* name, int32_t scope);
  static bool SetVariableValue(const VValue* value, const VString* name, int32_t scope, uint8_t flag);
  static VValue* GetFieldValue(int16_t table, int16_t field);
  static bool SetFieldValue(const VValue* value, int16_t table, int16_t field);
  // The field's host type, -1 when there is no such field.
  static int16_t GetFieldProperties(int16_t table, int16_t field);
  // Watches for a link client (its 32-bit token) of the area the host
  // knows by `areaReference`: a variable (entry code 500) or a field of the
  // current record (501); Unwatch (503) drops the client's watch. False when
  // the host refused.
  static bool WatchVariable(int32_t areaReference, uint32_t client, int32_t process, const VString* name,
                            int32_t scope);
  static bool WatchField(int32_t areaReference, uint32_t client, int32_t process, int16_t table, int16_t field);
  static void Unwatch(int32_t areaReference, uint32_t client);
  const VString* UserName() const { return &userName_; }
  const VString* SecondHostName() const { return &secondName_; }

 private:
  void DeleteResFiles();

  uint8_t flagA_ = 0, flagB_ = 0, flagC_ = 0, flagD_ = 0, flagE_ = 0;
  int32_t hostVersion_ = 0;
  VStr<255> userName_;
  VStr<255> secondName_;
  VResFile* hostResFile_ = nullptr;
  VResFile* auxResFile_ = nullptr;
  VHostResFile* vHostResFile_ = nullptr;
};

extern VHostBridge* gHostBridge;
extern VOpenDialogList* gOpenDialogs;
// The framework's host resource file (framework texts are read from it).
extern VResFile* gHostResFile;
