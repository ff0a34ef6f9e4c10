#include "framework/core/host/vhost_bridge.h"

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/host_services.h"
#include "framework/core/host/vhost_res_file.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/io/vres_file.h"

VHostBridge* gHostBridge = nullptr;
VOpenDialogList* gOpenDialogs = nullptr;
VResFile* gHostResFile = nullptr;

namespace {

uint8_t Bit(uint32_t word, int bit) { return uint8_t((word >> bit) & 1u); }

}  // namespace

VHostBridge::VHostBridge(HostEntryProc entry) {
  gHostEntry = entry;
  gHostBridge = this;
  gOpenDialogs = new VOpenDialogList();
  // Windows metafiles are made from pictures by the host.
  SetPictureToWMFHook(&PictureToWMF);
  RefreshHostInfo();
}

VHostBridge::~VHostBridge() {
  delete gOpenDialogs;
  gOpenDialogs = nullptr;
  DeleteResFiles();
  delete auxResFile_;
  auxResFile_ = nullptr;
  if (gHostBridge == this) {
    gHostBridge = nullptr;
    SetPictureToWMFHook(nullptr);
  }
}

void VHostBridge::DeleteResFiles() {
  if (gHostResFile == hostResFile_) gHostResFile = nullptr;
  delete hostResFile_;
  hostResFile_ = nullptr;
  delete vHostResFile_;
  vHostResFile_ = nullptr;
}

void VHostBridge::RefreshHostInfo() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  // A host that does not answer reads as one with no flags, version 0 and
  // no names (the block was cleared).
  (void)SendHostCode(EX_HOST_INFO, &block);
  // The host puts its flag words in machine order; +266 carries a long here.
  uint32_t word266 = uint32_t(reinterpret_cast<uintptr_t>(block.handle));
  uint32_t word272 = uint32_t(block.long1);
  flagA_ = Bit(word266, 30);
  flagB_ = Bit(word266, 29);
  flagC_ = Bit(word272, 27);
  flagD_ = Bit(word272, 26);
  flagE_ = Bit(word272, 25);
  hostVersion_ = block.long2;
  GetBlockText(&userName_, block.text);
  GetBlockText(&secondName_, block.text2);

  DeleteResFiles();
  hostResFile_ = new VResFile(int16_t(block.objectValue));
  gHostResFile = hostResFile_;
  vHostResFile_ = new VHostResFile();

  delete gOpenDialogs;
  gOpenDialogs = new VOpenDialogList();
}

VResFile* VHostBridge::CreateHostResFile() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.flag = 1;
  if (SendHostCode(EX_STRUCTURE_RESFILE_ACQUIRE, &block) != 0 || block.long1 == 0) return nullptr;
  delete auxResFile_;
  auxResFile_ = new VResFile(int16_t(block.long1));
  return auxResFile_;
}

void VHostBridge::DeleteHostResFile() {
  delete auxResFile_;
  auxResFile_ = nullptr;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.flag = 0;
  // Letting go of a file the host no longer lends changes nothing.
  (void)SendHostCode(EX_STRUCTURE_RESFILE_ACQUIRE, &block);
}
