#include "engine/structure/structure_services.h"

#include <cstring>

#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/structure_header.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/structure_kind.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

Handle DatabaseLook = nullptr;
bool StructureReadOnly = false;
DatabaseMethodIds DatabaseMethodTable = {0, 0, 0, 0, 0, 0};
bool CompiledDatabaseFlag = false;

namespace {

constexpr ResType kWebPathType = FourCC("path");
constexpr OSErr kResourceNotFound = -5;

OSErr AddLook(uint8_t code, Handle* added) {
  Handle h = AllocHandle(1);
  if (!h) return -108;
  **h = char(code);
  OSErr err = RFAddResource(h, kLookType, kLookId);
  if (err) {
    FreeHandle(h);
    return err;
  }
  *added = h;
  return 0;
}

}  // namespace

uint16_t WebPort() {
  if (!StructureHeader) return kDefaultWebPort;
  uint16_t port = LoadLE16(*StructureHeader + kHeaderWebPort);
  return port == 0 ? kDefaultWebPort : port;
}

OSErr SetWebPort(uint16_t port) {
  if (!StructureHeader) return kBadTableNumber;
  StoreLE16(*StructureHeader + kHeaderWebPort, port);
  return RFChangedResource(StructureHeader);
}

OSErr WebPathSetting(Str255 path) {
  path[0] = 0;
  if (!StructureHeader) return kBadTableNumber;
  CurrentFile current(StructureFileRefNum);
  Handle stored = RFGetResource(kWebPathType, -1, true);
  if (!stored) return RFError == kResourceNotFound ? OSErr(0) : RFError ? RFError : kStructureDamaged;
  int32_t size = HandleByteSize(stored);
  if (size < 1 || uint8_t(**stored) > size - 1) return kStructureDamaged;
  std::memcpy(path, *stored, uint8_t(**stored) + 1);
  return 0;
}

bool WebAutoStart() { return StructureHeader && (*StructureHeader)[kHeaderWebAutoStart] != 0; }
bool PlatformLookFlag() {
  return StructureHeader && HandleByteSize(StructureHeader) > kHeaderPlatformLook &&
         (*StructureHeader)[kHeaderPlatformLook] != 0;
}

OSErr LoadDatabaseLook() {
  DatabaseLook = nullptr;
  if (!StructureHeader) return kBadTableNumber;
  CurrentFile current(StructureFileRefNum);
  Handle look = RFGetResource(kLookType, kLookId, true);
  if (!look) {
    if (RFError != kResourceNotFound) return RFError ? RFError : kStructureDamaged;
    OSErr err = AddLook(kLookAtOpen, &look);
    if (err) return err;
  } else if (HandleByteSize(look) < 1) {
    return kStructureDamaged;
  }
  DatabaseLook = look;
  return 0;
}

OSErr CreateDatabaseLook(int16_t refNum) {
  CurrentFile current(refNum);
  Handle added = nullptr;
  return AddLook(kLookPlatform, &added);
}

int16_t LookPreference() { return DatabaseLook ? uint8_t(**DatabaseLook) : -1; }

void ReleaseDatabaseLook() { DatabaseLook = nullptr; }

OSErr LoadDatabaseMethodTable() {
  DatabaseMethodTable = {0, 0, 0, 0, 0, 0};
  if (!StructureHeader) return kBadTableNumber;
  CurrentFile current(StructureFileRefNum);
  Handle stored = RFGetResource(kMethodTableType, 0, true);
  if (!stored) return RFError == kResourceNotFound ? OSErr(0) : RFError ? RFError : kStructureDamaged;
  if (HandleByteSize(stored) < 8) return kStructureDamaged;
  const auto* ids = reinterpret_cast<const uint8_t*>(*stored);
  const bool withWeb = HandleByteSize(stored) >= 12;
  DatabaseMethodTable = {int16_t(LoadLE16(ids)), int16_t(LoadLE16(ids + 2)), int16_t(LoadLE16(ids + 4)),
                         int16_t(LoadLE16(ids + 6)), withWeb ? int16_t(LoadLE16(ids + 8)) : int16_t(0),
                         withWeb ? int16_t(LoadLE16(ids + 10)) : int16_t(0)};
  return 0;
}

uint8_t CompiledModeFlag() {
  constexpr ResType kDefaultModeType = FourCC("QZQZ");
  constexpr int16_t kDefaultModeId = 4;
  uint8_t compiled = 0;
  if (StructureHeader) {
    switch (StructureKind(StructureFileRefNum)) {
      case 1:
        compiled = 1;
        break;
      case 2: {
        int16_t choice = Host().OpenModeSetting();
        if (choice == 1 || choice == 2) {
          compiled = choice == 2;
        } else {
          CurrentFile current(StructureFileRefNum);
          Handle mode = RFGetResource(kDefaultModeType, kDefaultModeId, true);
          compiled = mode && HandleByteSize(mode) >= 4 && LoadLE32(*mode) == 1;
        }
        break;
      }
      default:
        break;
    }
  }
  CompiledDatabaseFlag = compiled != 0;
  return compiled;
}

bool IsCompiledDatabase() {
  return CompiledDatabaseFlag || (StructureHeader && StructureKind(StructureFileRefNum) == 2);
}

int16_t ModuleResourceId(ConstStringPtr, ResType, int16_t id) { return id; }

bool ModuleObjectVisible(ResType, int16_t) { return true; }

bool ModuleObjectSourceOpen(ResType, int16_t) { return true; }

bool DataSegmentsDialog(int16_t) { return false; }
