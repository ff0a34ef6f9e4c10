#include "shell/users/password_module.h"

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/mod/modules.h"
#include "shell/processes/process_context.h"
#include "shell/system/program_folders.h"

uint8_t passwordModuleInUse = 0;

namespace {

PassMainEntry moduleEntry = nullptr;
win::HMODULE moduleLibrary = nullptr;

void ForgetPasswordModule() {
  passwordModuleInUse = 0;
  moduleEntry = nullptr;
  if (moduleLibrary) win::FreeLibrary(moduleLibrary);
  moduleLibrary = nullptr;
}

int16_t PassModuleProcessUser() { return CurrentProcessContext ? CurrentProcessContext->request.userNumber : 0; }

// The identity the structure is bound to, 0 when none.
int16_t PassModuleBoundIdentity() {
  if (!StructureHeader) return 0;
  CurrentFile use(StructureFileRefNum);
  Handle h = RFGetResource(kPasswordModuleType, 0, true);
  return h && HandleByteSize(h) >= 2 ? int16_t(LoadLE16(*h)) : 0;
}

OSErr StorePassModuleIdentity(int16_t identity) {
  if (!StructureHeader) return 0;
  CurrentFile use(StructureFileRefNum);
  Handle h = AllocHandle(2);
  if (!h) return -108;
  StoreLE16(*h, uint16_t(identity));
  OSErr err = RFAddResource(h, kPasswordModuleType, 0);
  if (err) {
    FreeHandle(h);
    return err;
  }
  return RFUpdateFile(StructureFileRefNum);
}

}  // namespace

OSErr BindPasswordModule(const char* path, uint8_t newStructure) {
  ForgetPasswordModule();
  const int16_t bound = newStructure ? 0 : PassModuleBoundIdentity();
  const OSErr missing = bound != 0 ? kPasswordModuleRefused : OSErr(0);
  if (!path) return missing;
  moduleLibrary = win::LoadLibraryA(path);
  if (moduleLibrary) moduleEntry = reinterpret_cast<PassMainEntry>(win::GetProcAddress(moduleLibrary, "PassMain"));
  if (!moduleEntry) {
    ForgetPasswordModule();
    return missing;
  }
  PassModuleBlock block = {};
  block.selector = kPassOpen;
  const int16_t result = moduleEntry(&block);
  if (result != 0) {
    ForgetPasswordModule();
    return result;
  }
  if (bound != 0 && block.identity != bound) {
    ForgetPasswordModule();
    return kPasswordModuleRefused;
  }
  passwordModuleInUse = 1;
  // The module answers for this session either way; a structure that could
  // not be bound to it is told to the caller.
  if (bound == 0 && !newStructure)
    if (OSErr err = StorePassModuleIdentity(block.identity)) return err;
  EngineError = 0;
  return 0;
}

OSErr LoadPasswordModule(uint8_t newStructure) {
  for (int16_t kind : {int16_t(kFolderProgram), int16_t(kFolderStructure)}) {
    if (kind == kFolderStructure && newStructure) break;
    const std::string folder = FolderPathByKind(kind, false);
    if (folder.empty()) continue;
    const std::string path = folder + "\\" + kPasswordModuleFile;
    win::HMODULE probe = win::LoadLibraryA(path.c_str());
    if (!probe) continue;
    win::FreeLibrary(probe);
    return BindPasswordModule(path.c_str(), newStructure);
  }
  return BindPasswordModule(nullptr, newStructure);
}

void ClosePasswordModule() {
  if (!passwordModuleInUse) return;
  PassModuleBlock block = {};
  block.selector = kPassClose;
  moduleEntry(&block);
  ForgetPasswordModule();
}

int16_t CallPassModule(PassModuleBlock* block) { return passwordModuleInUse ? moduleEntry(block) : int16_t(-5); }

int16_t PassModuleCurrentUser() {
  PassModuleBlock block = {};
  block.selector = kPassCurrentUser;
  const int16_t result = CallPassModule(&block);
  if (CurrentProcessContext) CurrentProcessContext->request.userNumber = result == 0 ? block.first : int16_t(-1);
  return result;
}

bool PassModuleUserInGroup(int16_t group) {
  PassModuleBlock block = {};
  block.selector = kPassUserInGroup;
  block.first = PassModuleProcessUser();
  block.second = group;
  return CallPassModule(&block) == 0;
}

int16_t PassModuleEntryCount() {
  PassModuleBlock block = {};
  block.selector = kPassEntryCount;
  return CallPassModule(&block) == 0 && block.first > 0 ? block.first : int16_t(0);
}

int16_t PassModuleEntry(int16_t index, StringPtr name, int16_t* number) {
  PassModuleBlock block = {};
  block.selector = kPassEntry;
  block.first = index;
  name[0] = 0;
  *number = 0;
  block.buffer = name;
  block.out = number;
  const int16_t result = CallPassModule(&block);
  if (result != 0) {
    name[0] = 0;
    *number = 0;
  }
  return result;
}

bool PassModuleIsPrivileged(int16_t user) {
  PassModuleBlock block = {};
  block.selector = kPassPrivileged;
  block.first = user;
  return CallPassModule(&block) == 0;
}
