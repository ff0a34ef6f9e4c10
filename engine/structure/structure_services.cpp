#include "engine/structure/structure_services.h"

#include <cstring>

#include "engine/structure/structure_file.h"
#include "engine/structure/structure_header.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/structure_kind.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

Handle DatabaseLook = nullptr;
bool StructureReadOnly = false;
DatabaseMethodIds DatabaseMethodTable = {0, 0, 0, 0};
bool CompiledDatabaseFlag = false;

namespace {

constexpr ResType kWebPathType = FourCC("path");

const uint8_t* Bytes(Handle h) { return reinterpret_cast<const uint8_t*>(*h); }

class CurrentResourceFile {
 public:
  explicit CurrentResourceFile(int16_t refNum) : previous_(RFCurrentFile()) { RFUseFile(refNum); }
  ~CurrentResourceFile() {
    if (previous_ > 0) RFUseFile(previous_);
  }

 private:
  int16_t previous_;
};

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

int16_t WebPort() {
  if (!StructureHeader) return kDefaultWebPort;
  int16_t port = int16_t(LoadLE16(*StructureHeader + kHeaderWebPort));
  return port == 0 ? kDefaultWebPort : port;
}

OSErr SetWebPort(int16_t port) {
  if (!StructureHeader) return kBadTableNumber;
  StoreLE16(*StructureHeader + kHeaderWebPort, uint16_t(port));
  return RFChangedResource(StructureHeader);
}

OSErr WebPathSetting(Str255 path) {
  path[0] = 0;
  if (!StructureHeader) return kBadTableNumber;
  CurrentResourceFile current(StructureFileRefNum);
  Handle stored = RFGetResource(kWebPathType, -1, true);
  if (!stored) return 0;
  int32_t size = HandleByteSize(stored);
  if (size < 1 || uint8_t(**stored) > size - 1) return kStructureDamaged;
  std::memcpy(path, *stored, uint8_t(**stored) + 1);
  return 0;
}

bool WebAutoStart() { return StructureHeader && (*StructureHeader)[kHeaderWebAutoStart] != 0; }

OSErr LoadDatabaseLook() {
  DatabaseLook = nullptr;
  if (!StructureHeader) return kBadTableNumber;
  CurrentResourceFile current(StructureFileRefNum);
  Handle look = RFGetResource(kLookType, kLookId, true);
  if (!look) {
    OSErr err = AddLook(kLookAtOpen, &look);
    if (err) return err;
  } else if (HandleByteSize(look) < 1) {
    return kStructureDamaged;
  }
  DatabaseLook = look;
  return 0;
}

OSErr CreateDatabaseLook(int16_t refNum) {
  CurrentResourceFile current(refNum);
  Handle added = nullptr;
  return AddLook(kLookPlatform, &added);
}

int16_t LookPreference() { return DatabaseLook ? uint8_t(**DatabaseLook) : -1; }

void ReleaseDatabaseLook() { DatabaseLook = nullptr; }

bool IsCompiledDatabase() {
  return CompiledDatabaseFlag || (StructureHeader && StructureKind(StructureFileRefNum) == 2);
}

int16_t ModuleResourceId(ConstStringPtr, ResType, int16_t id) { return id; }

bool ModuleObjectVisible(ResType, int16_t) { return true; }

bool ModuleObjectSourceOpen(ResType, int16_t) { return true; }

OSErr CheckStructureForms(int16_t refNum) {
  CurrentResourceFile current(refNum);
  Handle header = RFGetResource(kStructureType, 0, true);
  if (!header) return RFError ? RFError : kStructureDamaged;
  if (CheckStructureHeader(Bytes(header), HandleByteSize(header))) return kStructureDamaged;
  int16_t count = HeaderTableCount(header);
  Handle names = RFGetResource(kTableNamesType, 0, true);
  if (!names || HandleByteSize(names) < kTableNameSize * count) return kStructureDamaged;
  for (int16_t table = 1; table <= count; ++table) {
    Handle d = RFGetResource(kDescriptorType, HeaderDescriptorId(header, table), true);
    if (!d || CheckTableDescriptor(Bytes(d), HandleByteSize(d)) || DescriptorTableNumber(d) != table)
      return kStructureDamaged;
  }
  return 0;
}

bool DataSegmentsDialog(int16_t) { return false; }
