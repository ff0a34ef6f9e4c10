#include "framework/plugin/voutput_plug_in.h"

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_processes.h"
#include "framework/core/host/varea_event.h"
#include "framework/views/plugin/vplug_in_doc_mgr.h"
#include "framework/views/plugin/vplugin.h"

namespace {

constexpr int16_t kAreaCanGrowQuery = 27;
constexpr int16_t kAreaRemainingHeight = 28;
constexpr int16_t kAreaSave = 70;
constexpr int32_t kAreaNoKeys = 256;
constexpr int32_t kAreaGrows = 104;

int32_t HostAreaOption() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  return SendHostCode(EX_HOST_VALUE_164, &block) == 0 ? int32_t(block.long1) : -2;
}

}  // namespace

VOutputPlugIn::VOutputPlugIn(const VString* kindName, AreaEventBlock* block) {
  if (kindName) kindName_.SetString(kindName);
  process_ = int16_t(HostCurrentProcess());
  if (!block || !block->record) return;
  const AreaEventRecord* record = block->record;
  // The binding flag is the first byte of the record's point.
  binding_ = uint8_t(uint16_t(record->where.v) & 0xFF);
  if (block->privateData) *block->privateData = reinterpret_cast<intptr_t>(this);
  if (record->kind == kAreaCreated) table_ = int16_t(record->when == -1 ? 0 : record->when & 0xFFFF);
  if (table_ > 0 && block->name) GetBlockText(&objectName_, block->name);
  if (block->rect) {
    const Rect& r = *block->rect;
    SetPosition(r.left, r.top, 0);
    SetSize(r.right - r.left, r.bottom - r.top, 0);
  }
}

VOutputPlugIn::~VOutputPlugIn() { delete docMgr_; }

VPlugInDocMgr* VOutputPlugIn::CreateDocMgr() { return new VPlugInDocMgr(); }

VPlugInDocMgr* VOutputPlugIn::GetDocMgr() {
  if (!docMgr_) {
    docMgr_ = CreateDocMgr();
    if (docMgr_) docMgr_->Bind(table_, &objectName_, binding_ != 0);
  }
  return docMgr_;
}

bool VOutputPlugIn::IsBound() {
  VPlugInDocMgr* manager = GetDocMgr();
  return manager && manager->IsStorageOk();
}

bool VOutputPlugIn::HandleCommonEvent(AreaEventBlock* block) {
  AreaEventRecord* record = block->record;
  switch (record->kind) {
    case kAreaCreated:
      option_ = HostAreaOption();
      AfterCreate(nullptr, 0);
      if (block->privateData) *block->privateData = reinterpret_cast<intptr_t>(this);
      if (IsBound()) docMgr_->LoadDocument();
      return true;
    case kAreaClosing:
      BeforeClose();
      Close();
      closed_ = 1;
      return true;
    case kAreaSelectionQuery:
      record->message = kAreaNoKeys;
      return true;
    case kAreaSave:
      if (IsBound()) docMgr_->SaveDocument();
      return true;
    default:
      return false;
  }
}

void VOutputPlugIn::HandleAreaEvent(AreaEventBlock* block) {
  if (!block || !block->record) return;
  if (!HandleCommonEvent(block)) block->record->modifiers = kAreaModDeclined;
}

VPrintingPlugIn::VPrintingPlugIn(const VString* kindName, AreaEventBlock* block) : VOutputPlugIn(kindName, block) {}

void VPrintingPlugIn::HandleAreaEvent(AreaEventBlock* block) {
  if (!block || !block->record) return;
  AreaEventRecord* record = block->record;
  if (record->kind == kAreaCanGrowQuery) {
    restart_ = 1;
    record->message = CanGrow() ? kAreaGrows : 0;
    return;
  }
  if (record->kind == kAreaRemainingHeight) {
    // Pixels of the screen (96 to the inch) to points (72), rounded up.
    const int32_t pixels = RemainingHeight(restart_ != 0);
    record->message = pixels > 0 ? (pixels * 3 + 3) / 4 : 0;
    restart_ = 0;
    return;
  }
  VOutputPlugIn::HandleAreaEvent(block);
}
