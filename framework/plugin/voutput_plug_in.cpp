/*
 * Turns the host's area events into drawing, saving and printing of one plug-in object. The
 * constructor takes the binding, table, name and rectangle from the event block, and GetDocMgr
 * later uses the first three to make the document manager on demand. HandleAreaEvent sends updates
 * to UpdateTurn and other kinds to HandleCommonEvent; kinds left unanswered are marked as
 * declined. The printing class answers its own three kinds first and hands the rest to the base
 * class. Both printing paths give PrintSlice a height in 96-per-inch pixels, whatever the device.
 */
#include "framework/plugin/voutput_plug_in.h"

#include <cmath>
#include <cstdio>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_processes.h"
#include "framework/core/host/varea_event.h"
#include "framework/views/plugin/area_context_drawing.h"
#include "framework/views/plugin/vplug_in_doc_mgr.h"
#include "framework/views/plugin/vplugin.h"
#include "framework/views/port/vmetafile_port.h"
#include "framework/views/port/vport.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/native_contexts.h"
#include "platform/qd/port.h"
#include "platform/tbx/screen_port.h"

namespace {

constexpr int16_t kAreaCanGrowQuery = 27;
constexpr int16_t kAreaRemainingHeight = 28;
constexpr int32_t kAreaNoKeys = 256;
constexpr int32_t kAreaGrows = 104;
constexpr int16_t kAreaPrintSlice = 29;
constexpr int32_t kScreenDpi = 96;
constexpr int32_t kPlaceholderStepH = 40;
constexpr int32_t kPlaceholderStepV = 10;

// Points to screen pixels: 4/3.
int32_t PixelsOfPoints(double points, double scale) { return int32_t(std::lround(points * 4.0 / 3.0 * scale)); }

int32_t HostAreaOption() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  // -2 marks a host that did not answer the code with success.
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
  // -1 becomes 0, so no object name is read below; otherwise the low 16 bits count, and 0x00010005
  // gives 5.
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
  // A null result is not remembered, so the next call tries again.
  if (!docMgr_) docMgr_ = VPlugInDocMgr::MadeAndBound(CreateDocMgr(), table_, &objectName_, binding_ != 0);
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
    case kAreaCreatedAdvanced: {
      option_ = HostAreaOption();
      // The host's context may carry the manager's stored document.
      const AreaContext* context = HostContextOf(*record);
      VPlugInDocMgr* manager = GetDocMgr();
      // AfterCreate receives the context's bytes only if the manager recognises them as its own;
      // otherwise it gets null and size 0.
      const bool stored = context && manager && manager->HasObjectDocument() &&
                          manager->IsOwnStoredData(context->data, context->dataSize);
      AfterCreate(stored ? context->data : nullptr, stored ? context->dataSize : 0);
      if (block->privateData) *block->privateData = reinterpret_cast<intptr_t>(this);
      // docMgr_ may be used directly because IsBound has just had GetDocMgr fill it.
      if (IsBound()) docMgr_->LoadDocument();
      if (record->kind == kAreaCreatedAdvanced) record->modifiers = kAreaModHasContext;
      return true;
    }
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
  if (block->record->kind == kAreaUpdate) {
    UpdateTurn(block);
    return;
  }
  if (!HandleCommonEvent(block)) block->record->modifiers = kAreaModDeclined;
}

// Draws a grid of running numbers, left to right and then down: an area of 100 by 30 gets columns
// at 0, 40 and 80 and rows at 10, 20 and 30, so 1 to 9.
void VOutputPlugIn::Draw(VPort* port) {
  int32_t number = 0;
  char text[16];
  for (int32_t v = kPlaceholderStepV; v <= height_; v += kPlaceholderStepV) {
    for (int32_t h = 0; h < width_; h += kPlaceholderStepH) {
      const int length = std::snprintf(text, sizeof text, "%d", ++number);
      port->MoveTextTo(h, v, true);
      port->DrawChars(text, length, 1);
    }
  }
}

void VOutputPlugIn::UpdateTurn(AreaEventBlock* block) {
  // Without a rectangle the last position and size stay in force.
  if (const Rect* r = block->rect) {
    SetPosition(r->left, r->top, 0);
    SetSize(r->right - r->left, r->bottom - r->top, 0);
  }
  GrafPtr current = CurrentPort();
  DrawAreaOnContext(this, NativeDeviceContext(current), current && current->pictureSave, x_, y_, kKeepPortLook);
}

VPrintingPlugIn::VPrintingPlugIn(const VString* kindName, AreaEventBlock* block) : VOutputPlugIn(kindName, block) {}

void VPrintingPlugIn::HandleAreaEvent(AreaEventBlock* block) {
  if (!block || !block->record) return;
  AreaEventRecord* record = block->record;
  if (record->kind == kAreaCanGrowQuery) {
    // The growth query starts a new round: the first height request after it passes true to
    // RemainingHeight, later ones false until the next query.
    restart_ = 1;
    record->message = CanGrow() ? kAreaGrows : 0;
    return;
  }
  if (record->kind == kAreaRemainingHeight) {
    // Pixels of the screen (96 to the inch) to points (72), rounded up.
    const int32_t pixels = RemainingHeight(restart_ != 0);
    // 5 pixels are 3.75 points: (5 * 3 + 3) / 4 = 4; 4 pixels give exactly 3.
    record->message = pixels > 0 ? (pixels * 3 + 3) / 4 : 0;
    restart_ = 0;
    return;
  }
  if (record->kind == kAreaPrintSlice) {
    PrintTurn(block);
    return;
  }
  VOutputPlugIn::HandleAreaEvent(block);
}

void VPrintingPlugIn::PrintTurn(AreaEventBlock* block) {
  if (!block->rect) return;
  GrafPtr current = CurrentPort();
  win::HDC dc = NativeDeviceContext(current);
  if (!dc) return;
  const Rect& r = *block->rect;  // points
  if (current && current->pictureSave) {
    // Recorded at 96 pixels to the inch: 4/3 of the size in points.
    const int32_t w = PixelsOfPoints(r.right - r.left, 1.0), h = PixelsOfPoints(r.bottom - r.top, 1.0);
    auto* port = new VMetafilePort(dc, 0, 0, w, h, false);
    PrintSlice(port, h);
    // The metafile is taken from the port before the port is deleted, and then belongs to this
    // method, which deletes it after drawing.
    win::HENHMETAFILE metafile = port->EndRecording();
    delete port;
    if (metafile) {
      DrawNativeIntoPicture(metafile, &r);
      win::DeleteEnhMetaFile(metafile);
    }
    return;
  }
  // The context belongs to the current port, so each setting changed here is kept and put back at
  // the end.
  const int32_t mapMode = win::SetMapMode(dc, win::MM_TEXT);
  const int32_t graphicsMode = win::SetGraphicsMode(dc, win::GM_ADVANCED);
  const int32_t stretchMode = win::SetStretchBltMode(dc, win::COLORONCOLOR);
  win::POINT viewport{};
  win::SetViewportOrgEx(dc, 0, 0, &viewport);
  const int32_t dpiX = win::GetDeviceCaps(dc, win::LOGPIXELSX), dpiY = win::GetDeviceCaps(dc, win::LOGPIXELSY);
  // A 300 dpi device gives 300 / 96 = 3.125; a device that reports no resolution is drawn at scale
  // 1.
  const double scaleH = dpiX > 0 ? double(dpiX) / kScreenDpi : 1.0;
  const double scaleV = dpiY > 0 ? double(dpiY) / kScreenDpi : 1.0;
  auto* port = new VPort(dc, true);
  port->SetDeviceScale(scaleH, scaleV);
  // The offset is in device pixels: 72 points at scale 3.125 are 72 * 4 / 3 * 3.125 = 300. The
  // slice height below is taken at scale 1, so 72 points are 96 there.
  port->PushOriginOffset(PixelsOfPoints(r.left, scaleH), PixelsOfPoints(r.top, scaleV));
  PrintSlice(port, PixelsOfPoints(r.bottom - r.top, 1.0));
  delete port;
  win::SetViewportOrgEx(dc, viewport.x, viewport.y, nullptr);
  // These calls return 0 on failure, so 0 is no mode to restore.
  if (stretchMode) win::SetStretchBltMode(dc, stretchMode);
  if (graphicsMode) win::SetGraphicsMode(dc, graphicsMode);
  if (mapMode) win::SetMapMode(dc, mapMode);
}
