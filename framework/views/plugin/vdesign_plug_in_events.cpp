// The design area made from a design event's block, and its design events.
#include <cstring>

#include "foundation/strings/pstring.h"
#include "framework/core/host/host_services.h"
#include "framework/core/object/vmemory_mgr.h"
#include "platform/base/endian.h"
#include "framework/views/plugin/area_context_drawing.h"
#include "framework/views/plugin/vdesign_plug_in.h"
#include "framework/views/plugin/vplug_in_doc_mgr.h"
#include "framework/views/plugin/vplugin.h"
#include "framework/views/port/vmetafile_port.h"
#include "framework/views/port/vport.h"
#include "platform/gdi/native_contexts.h"
#include "platform/tbx/screen_port.h"

namespace {

constexpr int32_t kDesignDrawn = 102;
constexpr int32_t kDesignHasDocument = 1536;
// The first character of a name in the Mac set that marks a shared area in
// older forms, and the prefix that does so now.
constexpr uint8_t kSharedMark = 0xD7;

}  // namespace

// Fills place, size, shared flag, table and name from the block. The three parts are independent:
// a missing rectangle, record or name just leaves its own fields as they were initialised. Shared
// flag and table are read for kinds 26 and 605 only, since each of the two keeps them in a
// different place.
VDesignPlugIn::VDesignPlugIn(const AreaEventBlock* block) : VFrame(nullptr, nullptr) {
  if (!block) return;
  if (const Rect* r = block->rect) {
    originX_ = r->left, originY_ = r->top;
    width_ = r->right - r->left, height_ = r->bottom - r->top;
  }
  if (const AreaEventRecord* record = block->record) {
    if (record->kind == kDesignDraw) {
      // Only the low byte of where.v is the shared flag: 0x0001 means shared, 0x0100 does not.
      shared_ = uint8_t(record->where.v & 0xFF);
      table_ = record->modifiers;
    } else if (record->kind == kDesignTakeDocument && record->when != 0) {
      const auto* design = reinterpret_cast<const AreaDesignRecord*>(record->when);
      shared_ = design->creation.shared;
      table_ = design->creation.table;
    }
  }
  if (const uint8_t* name = block->name) {
    // The host's buffer holds 31 characters whatever its length byte says.
    Str31 held;
    PStrCopy(name, held, sizeof held);
    int16_t skip = 0;
    if (held[0] >= 1 && held[1] == kSharedMark) skip = 1;
    else if (held[0] >= 2 && held[1] == '<' && held[2] == '>') skip = 2;
    // For "<>Map", length 5, skip is 2, so the copy starts at character 3 and takes 3, which
    // leaves "Map". With skip 0 the whole name is copied onto itself.
    PStrCopySub(held, sizeof held, held, int16_t(1 + skip), int16_t(held[0] - skip));
    name_.SetMacPString(held);
  }
}

// Answers go back through the record, in message or, for properties, in modifiers; an unknown kind
// leaves the record as it was. The current port is fetched before the switch and set again after
// it, so the host gets its own port back whichever case ran.
void VDesignPlugIn::HandleDesignEvent(AreaEventBlock* block) {
  if (!block || !block->record) return;
  AreaEventRecord* record = block->record;
  GrafPtr kept = nullptr;
  GetCurrentPort(&kept);
  switch (record->kind) {
    case kDesignDraw: {
      const auto* document = reinterpret_cast<const PlugInDocumentRecord*>(record->when);
      // The document is loaded before drawing, so what LoadDocument changes in the area can show
      // in the placeholder.
      if (DocumentsApply() && document && document->data && document->size > 0)
        LoadDocument(document->data, document->size);
      GrafPtr port = CurrentPort();
      DrawIntoContext(NativeDeviceContext(port), port && port->pictureSave);
      // Kind 26 closes the area once it is drawn, while kind 607 leaves it open.
      Close();
      record->message = kDesignDrawn;
      break;
    }
    case kDesignProperties:
    case kDesignPropertiesAgain:
      if (DocumentsApply()) {
        auto* document = reinterpret_cast<PlugInDocumentRecord*>(record->message);
        ShowProperties(document);
        // The record is looked at only after ShowProperties, which hands the document back to it
        // when its access object is deleted. Before that call the test would see the old document.
        record->modifiers = document && document->data && document->size > 0 ? kDesignHasDocument : 0;
      }
      break;
    case kDesignRelease:
    case kDesignReleaseAgain:
      if (DocumentsApply() && record->message != 0) {
        void* data = reinterpret_cast<void*>(record->message);
        uint32_t head = 0;
        std::memcpy(&head, data, 4);
        // Properties hand documents back in the order they were read in.
        const uint32_t signature = docMgr_->GetDocumentSignature();
        // The block is freed only if it starts with the area's signature in either byte order: for
        // 0x11223344 a head of 0x44332211 matches too. A block with another head is left alone.
        if (head == signature || ByteSwap32(head) == signature) gMemoryMgr->DisposeBlock(data);
      }
      break;
    case kDesignQuery:
    case kDesignQueryAgain:
      if (DocumentsApply()) record->message = kDesignQuery;
      break;
    case kDesignTakeDocument: {
      const auto* design = reinterpret_cast<const AreaDesignRecord*>(record->when);
      const PlugInDocumentRecord* document = design ? &design->document : nullptr;
      const bool apply = DocumentsApply() && document;
      // TakeDocument runs even when no document applies, then with null and size 0, so an override
      // must accept both.
      TakeDocument(apply ? document->data : nullptr, apply ? document->size : 0);
      break;
    }
    case kDesignClose:
      OnDesignClose();
      Close();
      break;
    case kDesignDrawInto: {
      if (const Rect* r = block->rect) {
        // Place and size are taken from the host before drawing, because DrawIntoContext draws at
        // the origin and in the size held by the area.
        SetPosition(r->left, r->top, kInvalNative);
        SetSize(r->right - r->left, r->bottom - r->top, kInvalNative);
      }
      const auto* request = reinterpret_cast<const AreaDrawRequest*>(record->message);
      const AreaDrawContext* context = request ? request->context : nullptr;
      if (context && context->deviceContext)
        DrawIntoContext(context->deviceContext, context->port && context->port->pictureSave);
      record->message = kDesignDrawn;
      break;
    }
    default:
      break;
  }
  SetCurrentPort(kept);
}

void VDesignPlugIn::DrawIntoContext(win::HDC dc, bool recording) {
  DrawAreaOnContext(this, dc, recording, originX_, originY_, int16_t(HostLook()));
}
