/*
 * Connects a plug-in area of a host form or window to the framework's frames: host events come in
 * as records, and the answers go back in the same records. HandleAreaEvent saves the drawing
 * world, reads the clip, passes the event to a turn method and restores the world afterwards. The
 * turns share the focus manager, the hovered frame, a pending update region and a tick deadline;
 * the idle turn flushes the region once the deadline has passed. Keys try the focus first and the
 * shortcuts last. The document manager is made on first use, with the table and name known by
 * then.
 */
#include "framework/views/plugin/vplugin.h"

#include "foundation/strings/pstring.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_processes.h"
#include "framework/core/host/host_services.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vclipboard.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/views/vcursor.h"
#include "framework/core/views/vhelp_tips.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework/views/frames/vfocus_manager.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/plugin/vplug_in_doc_mgr.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/port/vport.h"
#include "framework/views/windows/vwindow.h"
#include "platform/base/endian.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/native_contexts.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/tbx/screen_port.h"
#include "platform/tbx/window_records.h"
#include "platform/time/clock.h"
#include "platform/ui/message_queue.h"

namespace {

// The depth of the small port an area without window draws into.
constexpr int32_t kScreenDepth = 32;
constexpr int32_t kNoMouse = -1;

// The window record whose port is current, or null.
WindowPtr CurrentWindowRecord() {
  // The cast yields only a candidate: IsLiveWindow must confirm the address before a caller may
  // use it as a window record, since the current port need not belong to a window.
  GrafPtr port = CurrentPort();
  auto* window = reinterpret_cast<WindowPtr>(port);
  return port && IsLiveWindow(window) ? window : nullptr;
}

uint32_t Now() { return CurrentTicks(); }

}  // namespace

// Packs the record into 16 little-endian bytes without padding: kind at 0, message at 2, when at
// 6, where at 10 (v before h) and modifiers at 14. The 32-bit fields sit at offsets that are not
// multiples of four, so a plain struct copy would not give this layout.
void EncodeAreaEventRecord(const AreaEventRecord& record, uint8_t out[kAreaEventRecordBytes]) {
  StoreLE16(out, uint16_t(record.kind));
  StoreLE32(out + 2, uint32_t(record.message));
  StoreLE32(out + 6, uint32_t(record.when));
  StoreLE16(out + 10, uint16_t(record.where.v));
  StoreLE16(out + 12, uint16_t(record.where.h));
  StoreLE16(out + 14, uint16_t(record.modifiers));
}

// The offsets must stay the same as in EncodeAreaEventRecord. The casts to signed types bring
// negative values back: bytes FF FF at offset 10 become a where.v of -1.
void DecodeAreaEventRecord(const uint8_t in[kAreaEventRecordBytes], AreaEventRecord* record) {
  record->kind = int16_t(LoadLE16(in));
  record->message = int32_t(LoadLE32(in + 2));
  record->when = int32_t(LoadLE32(in + 6));
  record->where.v = int16_t(LoadLE16(in + 10));
  record->where.h = int16_t(LoadLE16(in + 12));
  record->modifiers = int16_t(LoadLE16(in + 14));
}

// ---- construction and destruction

VPlugIn::VPlugIn(VDialQZ* owner, const VString* name, AreaEventBlock* block)
    : VDockView(nullptr, nullptr), commands_(nullptr, 0) {
  ownerDialog_ = owner;
  noOwner_ = owner == nullptr ? 1 : 0;
  if (owner) owner->AddOwnedArea(this);
  id_ = 0;
  if (name) name_.SetString(name);

  focusManager_ = new VFocusManager(this);
  lookBackground_ = 1;
  process_ = int16_t(HostCurrentProcess());
  look_ = kInheritLook;

  // These defaults hold for an area made without an event block: 200 by 200 at the origin, with
  // table 0 and page -1.
  int32_t px = 0, py = 0, pw = 200, ph = 200;
  if (!block || !block->record) {
    madeWithoutBlock_ = 1;
    objectKind_ = 0;
    table_ = 0;
    page_ = -1;
  } else {
    madeWithoutBlock_ = 0;
    WindowPtr record = CurrentWindowRecord();
    if (record) {
      rootWindow_ = VWindow::FindByHandle(NativeWindowHandle(record));
      // A window the framework does not know yet gets its wrapper here. The destructor deletes the
      // root window once it has no children left.
      if (!rootWindow_) rootWindow_ = new VWindow(static_cast<VFrame*>(nullptr), record);
    }
    if (block->privateData) *block->privateData = reinterpret_cast<intptr_t>(this);
    madeByContext_ = HostContextOf(*block->record) ? 1 : 0;
    // The order matters: ReadCreationBlock sets table_, and the place read next is one unit taller
    // when table_ is 0 or less. A rect from 10 to 110 gives a height of 100 with a table and 101
    // without.
    ReadCreationBlock(block);
    ReadBlockPlace(block, table_ <= 0 ? 1 : 0, &px, &py, &pw, &ph);
  }
  // Children made later take their origin from the area's.
  originX_ = px, originY_ = py;
  // The area's place lives in originX_ and originY_ while x_ and y_ stay 0; SetPosition keeps to
  // the same split.
  x_ = 0, y_ = 0;
  width_ = pw, height_ = ph;
  if (rootWindow_) SetParentQuietly(rootWindow_);
}

// Other kinds use message differently, so it is dereferenced only for the two context kinds. The
// code field then tells a context from the AreaCreationInfo that message may point to instead;
// null means there is no context.
const AreaContext* HostContextOf(const AreaEventRecord& record) {
  if (record.kind != kAreaCreatedAdvanced && record.kind != kAreaContextAgain) return nullptr;
  const auto* context = reinterpret_cast<const AreaContext*>(record.message);
  return context && context->code == kAreaContextCode ? context : nullptr;
}

void VPlugIn::ReadCreationBlock(AreaEventBlock* block) {
  const AreaEventRecord& event = *block->record;
  // Only the low byte counts: 0x0102 gives kind 2. A kind other than 0 makes the area shared when
  // its document manager is bound.
  objectKind_ = uint8_t(event.where.v & 0xFF);
  if (event.kind == kAreaCreated) {
    // The host's -1 for no table is stored as 0, so that later tests have a single value for it.
    table_ = event.when == -1 ? 0 : int16_t(event.when);
    page_ = event.where.h;
  } else if (HostContextOf(event)) {
    // The host's context names no table: the set-up event brings it.
    table_ = 0;
  } else if (const auto* info = reinterpret_cast<const AreaCreationInfo*>(event.message)) {
    table_ = info->table;
    page_ = info->page;
  }
  // Without a table, kind and page are reset whatever the event said, while objectName_ keeps its
  // former value.
  if (table_ != 0) {
    if (const uint8_t* name = block->name) {
      // The host's buffer holds 31 characters whatever its length byte says.
      Str31 held;
      PStrCopy(name, held, sizeof held);
      objectName_.SetMacPString(held);
    }
  } else {
    objectKind_ = 0;
    page_ = -1;
  }
}

// Repeats the constructor's reading with the block of the set-up event, for an area made before
// its table was known. The move and resize ask for no repaint. If no manager exists yet there is
// nothing to rebind, because GetDocMgr binds with the values current at its first use.
void VPlugIn::CompleteFromSetUp(AreaEventBlock* block) {
  if (!block || !block->record) return;
  ReadCreationBlock(block);
  int32_t px = 0, py = 0, pw = 0, ph = 0;
  ReadBlockPlace(block, table_ <= 0 ? 1 : 0, &px, &py, &pw, &ph);
  SetPosition(px, py, kInvalNone);
  SetSize(pw, ph, kInvalNone);
  // The binding follows the table and name the set-up brought.
  if (docMgr_) docMgr_->Bind(table_, &objectName_, objectKind_ != 0);
}

VPlugInDocMgr* VPlugIn::CreateDocMgr() { return new VPlugInDocMgr(); }

// A null from CreateDocMgr is not remembered: the next call asks again, and callers have to accept
// null.
VPlugInDocMgr* VPlugIn::GetDocMgr() {
  if (!docMgr_) docMgr_ = VPlugInDocMgr::MadeAndBound(CreateDocMgr(), table_, &objectName_, objectKind_ != 0);
  return docMgr_;
}

VPlugIn::~VPlugIn() {
  delete docMgr_;
  docMgr_ = nullptr;
  if (focusManager_) {
    // The focus manager may have other users. An unanswered count stays 0 and, like 1, lets this
    // area delete the manager; with more users it is only sent the use message with 0 and left
    // alive.
    int32_t count = 0;
    focusManager_->HandleMessage(this, kMsgFocusManagerCount, reinterpret_cast<intptr_t>(&count));
    if (count <= 1) {
      delete focusManager_;
    } else {
      focusManager_->HandleMessage(this, kMsgFocusManagerUse, 0);
    }
    focusManager_ = nullptr;
  }
  spare_.RemoveAll(false);
  shortcuts_.RemoveAll(false);
  delete port_;
  port_ = nullptr;
  if (rootWindow_) {
    VWindow* root = rootWindow_;
    // Cleared before the unparenting, so that methods of this area that go through rootWindow_
    // find none if they are called meanwhile.
    rootWindow_ = nullptr;
    SetParentQuietly(nullptr);
    // A null rectangle validates the whole client area, so the area's removal leaves no repaint
    // due.
    if (win::HWND handle = root->GetNativeHandle()) win::ValidateRect(handle, nullptr);
    // Counted only after this area has left the window. Other children keep the root window alive,
    // and the last area to go deletes it.
    if (root->GetChildCount() == 0) delete root;
  }
  if (document_) gMemoryMgr->DisposeHandle(document_);
  document_ = nullptr;
  if (ownerDialog_) ownerDialog_->RemoveOwnedArea(this);
}

// A missing rect counts as an empty one at 0, 0. grow goes to the height alone; MovedTurn and
// UpdateTurn pass 0 and add their allowance to both sides themselves.
void VPlugIn::ReadBlockPlace(AreaEventBlock* block, int32_t grow, int32_t* px, int32_t* py, int32_t* pw,
                             int32_t* ph) {
  const Rect r = block->rect ? *block->rect : Rect{0, 0, 0, 0};
  *px = r.left, *py = r.top;
  *pw = r.right - r.left;
  *ph = r.bottom - r.top + grow;
}

// ---- frame operations

int32_t VPlugIn::SetPosition(int32_t newX, int32_t newY, int16_t mode) {
  if (newX == originX_ && newY == originY_) return -1;
  originX_ = newX, originY_ = newY;
  x_ = 0, y_ = 0;
  // Children take their origin from the area's, so they are brought up to date before the repaint
  // is asked for.
  UpdateOrigin(false);
  Invalidate(mode);
  return -1;
}

void VPlugIn::UpdateOrigin(bool parentScrolled) {
  (void)parentScrolled;
  // The area's own origin comes from the host and not from a parent, so only the children have
  // something to recompute.
  for (int32_t i = 1; i <= children_.GetCount(); ++i) children_.GetAt(i)->UpdateOrigin(false);
}

// Takes window coordinates and half-open ranges: an area at 100 with width 50 holds 100 to 149,
// but not 150.
bool VPlugIn::ContainsPoint(const VPoint& point) {
  return originX_ <= point.x && point.x < originX_ + width_ && originY_ <= point.y && point.y < originY_ + height_;
}

void VPlugIn::Draw(VPort* port) {
  if (BarsOff()) return;
  if (lookBackground_) {
    DrawLookPart(port, 0, 0, nullptr, 0);
  } else {
    port->SetBackColor(0);
    port->EraseRect(0, 0, width_, height_);
  }
}

// Collects the rectangle instead of invalidating it at once. Each call also moves the deadline to
// idleDelay_ ticks from now, so a quick series of calls ends in one flush, by the first idle turn
// after the series has paused that long, unless an update draws the region sooner.
void VPlugIn::InvalidateLater(const VRect& windowRect) {
  pendingUpdate_.UnionWith(windowRect);
  nextIdleTick_ = Now() + uint32_t(idleDelay_);
}

void VPlugIn::InvalidateFrameLater(VFrame* frame) {
  if (!frame) return;
  InvalidateLater(VRect(frame->GetOriginX(), frame->GetOriginY(), frame->GetWidth(), frame->GetHeight()));
}

bool VPlugIn::IsHilited() { return rootWindow_ ? rootWindow_->IsHilited() : false; }

void VPlugIn::LoseFocus(VFrame* newFocus) {
  (void)newFocus;
  if (focusManager_) focusManager_->Deactivate();
  focused_ = 0;
  ShowFloatingBars(false);
}

void VPlugIn::TakeFocus() {
  // Must be set first: without a document link, FindEditTarget asks for the real focus, and
  // UpdateEditCommands calls SetEditMenuState, only while focused_ is 1. Mode 2 sends the menu
  // state even if it has not changed, which replaces whatever the previous holder of the focus
  // left there.
  focused_ = 1;
  if (focusManager_) focusManager_->Activate();
  UpdateEditCommands(2);
  ShowFloatingBars(true);
}

bool VPlugIn::CanLoseFocus() { return focusManager_ ? focusManager_->CanLoseFocus() : true; }

// Callers pass window coordinates, but the base search works relative to the area: 130 with an
// origin of 100 is looked up as 30.
VFrame* VPlugIn::FindEventTarget(const VPoint& point, bool needEnabled) {
  return VView::FindEventTarget(VPoint(point.x - originX_, point.y - originY_), needEnabled);
}

VFrame* VPlugIn::GetWindowFrame() { return rootWindow_; }

WindowPtr VPlugIn::GetWindowRecord() { return rootWindow_ ? rootWindow_->GetWindowRecord() : nullptr; }

win::HWND VPlugIn::GetNativeHandle() { return rootWindow_ ? rootWindow_->GetNativeHandle() : nullptr; }

bool VPlugIn::DispatchMouse(VMouseEvent& event) {
  // A press that misses the focused frame goes on only if that frame can lose the focus; otherwise
  // it is swallowed by returning true. A release skips the test, so that a press already delivered
  // gets its end.
  if (!event.IsButtonUp() && focusManager_) {
    if (VFrame* focus = focusManager_->GetFocus()) {
      const bool sameWindow = focus->GetNativeHandle() == GetNativeHandle();
      // The event is relative to the area, so the focus's window origin is made relative too
      // before the two are compared. A focus with another native window counts as missed whatever
      // the numbers say.
      const int32_t fx = focus->GetOriginX() - originX_, fy = focus->GetOriginY() - originY_;
      const bool inside = event.x >= fx && event.x < fx + focus->GetWidth() && event.y >= fy &&
                          event.y < fy + focus->GetHeight();
      if (!((sameWindow && inside) || focus->CanLoseFocus())) return true;
    }
  }
  return VView::DispatchMouse(event);
}

bool VPlugIn::DispatchWheel(VMouseEvent& event) {
  // Goes from the last child to the first, and the first visible one under the pointer gives the
  // final answer, even if it is false. The offset changes the caller's event, so it could not be
  // offered to a sibling afterwards.
  for (int32_t i = children_.GetCount(); i >= 1; --i) {
    VFrame* child = children_.GetAt(i);
    if (!child->IsVisible() || !child->ContainsPoint(event)) continue;
    event.Offset(-child->GetX(), -child->GetY());
    return child->DispatchWheel(event);
  }
  return false;
}

VShortcut* VPlugIn::FindShortcut(int32_t command) {
  for (int32_t i = 1; i <= shortcuts_.GetCount(); ++i) {
    VShortcut* shortcut = shortcuts_.GetAt(i);
    if (shortcut && shortcut->GetCommand() == command) return shortcut;
  }
  return nullptr;
}

VCommand* VPlugIn::GetAttachedObject(int32_t id) { return commands_.Get(id); }

void VPlugIn::GetVisibleRegion(VRegion* region) {
  VView::GetVisibleRegion(region);
  // clipRect_ is the clip HandleAreaEvent read from the host's port at the latest event, so the
  // region never reaches beyond it.
  region->IntersectWith(clipRect_);
}

VPort* VPlugIn::AcquirePort() {
  // The port is lent to one user at a time. While it is out a second request gets null, so a
  // successful AcquirePort needs its ReleasePort before the next one.
  if (port_ && portInUse_) return nullptr;
  if (port_) {
    port_->ResetDrawingState();
  } else if (rootWindow_ && rootWindow_->GetWindowRecord()) {
    // The context is taken while the window's port is current; the caller's port is put back even
    // if there was no context.
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&rootWindow_->GetWindowRecord()->port);
    win::HDC dc = NativeDeviceContext(&rootWindow_->GetWindowRecord()->port);
    port_ = dc ? new VBufferedPort(dc) : nullptr;
    SetCurrentPort(saved);
  } else if (!rootWindow_) {
    // An area without a window still gets a small off-screen port. A root window without a record
    // gets none, and the caller receives null.
    port_ = new VOffscreenPort(16, 16, kScreenDepth);
  }
  if (!port_) return nullptr;
  portInUse_ = 1;
  port_->SetLook(look_);
  // From here on, 0, 0 in the port is the area's corner and not the window's.
  port_->PushOriginOffset(originX_, originY_);
  return port_;
}

void VPlugIn::ReleasePort() {
  if (!port_ || !portInUse_) return;
  port_->CancelBuffering();
  if (rootWindow_ && rootWindow_->GetWindowRecord()) {
    // The flush acts on the current port, so the window's port is selected for it and the caller's
    // put back.
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&rootWindow_->GetWindowRecord()->port);
    FlushPortDrawing();
    SetCurrentPort(saved);
  }
  portInUse_ = 0;
  // In a table's form the port is deleted after each use and made anew on the next request.
  // Elsewhere it is closed but kept, and AcquirePort resets its drawing state before lending it
  // again.
  if (table_ > 0) {
    delete port_;
    port_ = nullptr;
  } else {
    port_->Close();
  }
}

// ---- messages

bool VPlugIn::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  // The order of the tests decides who answers. Focus messages go to the focus manager and the
  // edit codes 1 to 7 to the focused frame, and both answer false when there is no receiver. What
  // the switch leaves over is a command if it is positive; the rest answers false.
  if (code >= kMsgGetFocusManager && code <= kMsgLostFocus) {
    return focusManager_ ? focusManager_->HandleMessage(sender, code, value) : false;
  }
  if (code >= 1 && code <= 7) {
    VFrame* focus = focusManager_ ? focusManager_->GetFocus() : nullptr;
    return focus ? focus->HandleMessage(sender, code, value) : false;
  }
  switch (code) {
    case 33:
      return ToolbarsDialog();
    case kMsgFrameLeaving:
      // The leaving frame may be about to go away. Were it kept here, the next cursor or idle turn
      // could call MouseLeft on it.
      if (hoverFrame_ == sender) hoverFrame_ = nullptr;
      return focusManager_ ? focusManager_->HandleMessage(sender, code, value) : false;
    case kMsgWindowInactive:
      LoseFocus(nullptr);
      SetWindowActive(false);
      Invalidate(kInvalDrawNow);
      return uint8_t(value) != 0;
    case kMsgWindowActive:
      // Mirrors the inactive case: there the focus goes before the window is marked inactive, here
      // the window is active before the focus is taken. Both answers only echo the low byte of
      // value.
      SetWindowActive(true);
      TakeFocus();
      Invalidate(kInvalDrawNow);
      return uint8_t(value) != 0;
    case kMsgAreaFocusQuery:
      // focused_ is read after this call, so a focus gained during it already shows in the answer.
      if (!focused_ && !madeWithoutBlock_ && table_ > 0) AreaObjectFocus(&objectName_, objectKind_ != 0);
      return focused_ != 0;
    case kMsgIsWindowActive:
      return IsHilited();
    case kMsgClose:
      return DoCommand(sender, kMsgClose, value);
    case kMsgIdleBeforeClick:
      Idle(1);
      return uint8_t(value) != 0;
    case kMsgHoveredFrame:
      // value is the address that receives the frame. The frame may be null although the answer is
      // true.
      if (value) *reinterpret_cast<VFrame**>(value) = hoverFrame_;
      return true;
    case kMsgDrawGrowBox:
      if (table_ > 0) return true;
      return rootWindow_ ? rootWindow_->HandleMessage(sender, code, value) : false;
    default:
      break;
  }
  if (code > 0) {
    // In a dialog, the dialog handles the command and its update is ended after each one.
    // kMsgClose does not come this way: it goes to DoCommand even in a dialog.
    if (ownerDialog_) {
      const bool answer = ownerDialog_->FrameCommand(sender, code, value) != 0;
      ownerDialog_->EndUpdate();
      return answer;
    }
    return DoCommand(sender, code, value);
  }
  return false;
}

// ---- the area's own operations

// The plug-in build's hook: the data and size a context event handed over.
void VPlugIn::OnAreaCreated(intptr_t a, intptr_t b) { AfterCreate(reinterpret_cast<const void*>(a), int32_t(b)); }
void VPlugIn::SpareHook() {}
void VPlugIn::OnAreaClosing() {}
bool VPlugIn::CanClose(bool mayRefuse) {
  (void)mayRefuse;
  return true;
}
void VPlugIn::OnDeactivateRequest() {}
void VPlugIn::OnBeforeDrop(AreaDragBlock* dragBlock) { (void)dragBlock; }
bool VPlugIn::DoCommand(VFrame* sender, int32_t command, intptr_t value) {
  (void)sender, (void)command, (void)value;
  return true;
}
bool VPlugIn::PassCommandToHost(int32_t command) {
  (void)command;
  return false;
}

VCommand* VPlugIn::AddCommand(int32_t number, const VString* title) { return commands_.Add(number, title); }

namespace vplugin_items {
// Compares character by character from position 1, so texts that differ only in case count as
// different.
bool SameText(const VString& a, const VString& b) {
  const int32_t length = a.GetLength();
  if (length != b.GetLength()) return false;
  for (int32_t at = 1; at <= length; ++at)
    if (a.GetUniChar(at) != b.GetUniChar(at)) return false;
  return true;
}
}  // namespace vplugin_items

void VPlugIn::SetItemEnabled(int32_t number, bool enabled, int16_t notice) {
  VCommand* command = commands_.Get(number);
  // Testing for a change first avoids a needless notice. Numbers without a command are ignored,
  // here and in the two setters below.
  if (command && command->IsEnabled() != enabled) command->SetEnabled(enabled, notice);
}

void VPlugIn::SetItemTitle(int32_t number, const VString* title) {
  VCommand* command = commands_.Get(number);
  if (command && title && !vplugin_items::SameText(*command->GetTitleString(), *title)) command->SetTitle(title);
}

void VPlugIn::SetItemText(int32_t number, const VString* text, int16_t notice) {
  VCommand* command = commands_.Get(number);
  if (!command || !text) return;
  VStr<255> old;
  command->GetValueText(&old);
  // Equal text is skipped only if the command already has a value: a command without one reads as
  // empty here, yet still gets an empty text stored.
  if (command->GetValue() && vplugin_items::SameText(old, *text)) return;
  command->SetStringValue(nullptr, text, notice);
}

int32_t VPlugIn::RefreshCommandStates() {
  int32_t enabled = 0;
  // Numbers may have gaps, so the walk runs up to the capacity and passes over empty places. The
  // result counts the enabled commands.
  for (int32_t number = 1; number <= commands_.GetCapacity(); ++number) {
    VCommand* command = commands_.Get(number);
    if (!command) continue;
    const bool on = !IsCommandDisabled(number);
    command->SetEnabled(on, 0);
    if (on) ++enabled;
  }
  return enabled;
}
void VPlugIn::RemoveCommand(int32_t number) { commands_.Remove(number); }
void VPlugIn::LoadCommands(VResFileBase* file, int16_t id) { commands_.Load(file, id); }
void VPlugIn::LoadShortcuts(VResFileBase* file, int16_t id) { LoadKeyShortcuts(&shortcuts_, file, id); }

namespace {

// The target's edit flags; 16 (paste) kept only when the clipboard holds a
// kind the target takes.
int32_t EditFlagsOf(VFrame* target) {
  if (!target) return 0;
  int32_t flags = target->GetEditFlags();
  if (!(flags & 16)) return flags;
  // Paste is removed first and returned only on a match, so a missing or empty clipboard leaves it
  // off: flags 22 without a match become 6.
  flags &= ~16;
  const int32_t present = gClipboard ? gClipboard->RefreshAvailable() : 0;
  for (int32_t i = present; i >= 1; --i) {
    if (target->CanPasteType(gClipboard->GetAvailableType(i))) return flags | 16;
  }
  return flags;
}

// Undo and redo texts of 'STR#' 9002 of the package's file by flags 1 and 2.
void EditTexts(int32_t flags, VString* undoText, VString* redoText) {
  if (!gHostResFile) return;
  // Flags 1 picks string 1 for undo and 4 for redo; flags 2 picks 3 and 2. Without a resource file
  // both texts stay as they were passed in.
  gHostResFile->GetIndString(undoText, 9002, (flags & 1) ? 1 : 3);
  gHostResFile->GetIndString(redoText, 9002, (flags & 2) ? 2 : 4);
}

}  // namespace

void VPlugIn::UpdateEditCommands(int16_t mode) {
  if (documentLink_) {
    UpdateEditMenu(mode);
    return;
  }
  VFrame* target = FindEditTarget();
  int32_t flags = EditFlagsOf(target);
  int32_t undoFlags = 0;
  // Undo can belong to another frame than the remaining edit commands: to the target if it handles
  // undo, else to the area itself. If neither does, undoFlags stays 0 and both undo bits end up
  // off.
  if (target && target->HandlesUndo()) {
    undoFlags = flags;
  } else if (target != this && HandlesUndo()) {
    undoFlags = GetEditFlags();
  }
  VStr<255> undoText, redoText;
  EditTexts(undoFlags, &undoText, &redoText);
  // Bits 1 and 2 come from the undo owner and the rest from the target: flags 22 with undoFlags 1
  // give 20 | 1 = 21.
  flags = (flags & ~3) | (undoFlags & 3);
  const bool changed = commands_.SetEditState(flags, &undoText, &redoText, mode);
  if (focused_ && (mode == 2 || changed)) SetEditMenuState(flags, &undoText, &redoText);
}

VFrame* VPlugIn::FindEditTarget() {
  VFrame* target = nullptr;
  if (documentLink_) {
    // A document link takes precedence, and the focus manager is then not asked. If nobody fills
    // in target it stays null, which EditFlagsOf turns into no flags at all.
    documentLink_->HandleMessage(this, offscreen_ ? kMsgOffscreenEditTarget : kMsgEditTarget,
                                 reinterpret_cast<intptr_t>(&target));
  } else if (focusManager_) {
    focusManager_->HandleMessage(this, focused_ ? kMsgGetFocus : kMsgGetDefaultTarget,
                                 reinterpret_cast<intptr_t>(&target));
  }
  return target;
}

void VPlugIn::UpdateEditMenu(int16_t mode) {
  const int32_t flags = EditFlagsOf(FindEditTarget());
  VStr<255> undoText, redoText;
  EditTexts(flags, &undoText, &redoText);
  const bool changed = commands_.SetEditState(flags, &undoText, &redoText, mode);
  // Only an off-screen area that is not in its own window passes its state on to the menu here;
  // mode 2 does so even without a change.
  if (offscreen_ && (mode == 2 || changed) && mode_ != kAreaModeOwnWindow)
    SetEditMenuState(flags, &undoText, &redoText);
}

// ---- events

void VPlugIn::Prepare() {
  Idle(1);
  if (gHelpTips) gHelpTips->SetDelayArmed(true);
}

// Restarts the delay. IdleTurn reads the deadline, and a value of 0 there means that none is set.
void VPlugIn::Rearm() { nextIdleTick_ = Now() + uint32_t(idleDelay_); }

void VPlugIn::AnswerUsed(AreaEventRecord* record, int32_t skipA, int32_t skipB) {
  // The two skip values are request states in which the record must stay as it is; a caller with
  // nothing to skip passes -1. After an answer the state moves on to nextHostRequestState_.
  if (hostRequestState_ == skipA || hostRequestState_ == skipB) return;
  record->message = kAreaMsgUsed;
  hostRequestState_ = nextHostRequestState_;
}

void VPlugIn::MouseEventFromRecord(const AreaEventRecord& record, VMouseEvent* event, bool moveIntoArea) {
  EventRecord toolbox{};
  // Mouse down, up and the wheel share their numbers with the toolbox
  // events; any other kind reads the live button.
  toolbox.kind = record.kind == kAreaWheel ? kMouseWheelEvent : record.kind;
  toolbox.message = record.message;
  toolbox.ticks = uint32_t(record.when);
  toolbox.point = record.where;
  toolbox.modifiers = uint16_t(record.modifiers);
  event->SetFromEventRecord(toolbox);
  // Clicks are counted before the shift, on the record's own coordinates. With an origin of 100, a
  // point at 130 then leaves here as 30.
  event->CountClicks();
  if (moveIntoArea) event->Offset(-originX_, -originY_);
}

// ---- naming

void VPlugIn::SetName(const VString* name) {
  VDockView::SetName(name);
  RenameHostWindow();
}

void VPlugIn::SetNameCString(const char* text) {
  VDockView::SetNameCString(text);
  RenameHostWindow();
}

void VPlugIn::SetNamePString(ConstStringPtr text) {
  VDockView::SetNamePString(text);
  RenameHostWindow();
}

void VPlugIn::RenameHostWindow() {
  if (ownWindow_) {
    // While the area edits in its own window, that window takes the name.
    if (VString* name = GetName()) ownWindow_->SetName(name);
    return;
  }
  // Only an area outside a form and not off-screen goes on to rename the window it stands in.
  if (table_ != 0 || offscreen_) return;
  WindowPtr window = GetWindowRecord();
  VString* name = GetName();
  if (!window || !name) return;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  // The host finds the window by its address at +304 (no key at +266).
  block.objectValue = reinterpret_cast<intptr_t>(window);
  PutBlockText(block.text, name, 80);
  // A window the host does not list keeps its title.
  (void)SendHostCode(EX_WINDOW_RENAME, &block);
}

int32_t VPlugIn::GrowAllowance() {
  // MovedTurn and UpdateTurn add the result to width and height. UpdateTurn also takes a 1 as the
  // sign to draw through the area's kept port and to send the grow box message.
  return table_ <= 0 && !ownerDialog_ && !noOwner_ && !HasStatusBar() ? 1 : 0;
}

void VPlugIn::HandleAreaEvent(AreaEventBlock* block) {
  if (!block || !block->record) return;
  AreaEventRecord* record = block->record;
  // The world saved here is restored after the switch, and UpdateTurn returns to it midway as
  // well. A case must therefore leave with break and not with return; the turn methods may return
  // early.
  GetCurrentWorld(&savedPort_, &savedDevice_);
  // If no region can be had, clipRect_ keeps the value from the previous event.
  if (RgnHandle clip = NewRegion()) {
    GetClipRegion(clip);
    Rect box{};
    RegionBounds(clip, &box);
    clipRect_ = VRect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    FreeRegion(clip);
  }
  switch (record->kind) {
    case kAreaIdle:
      IdleTurn();
      break;
    case kAreaMouseDown: {
      if (mode_ == kAreaModeTooSmall) {
        // Too small to edit here: the click asks for the area's own window.
        mode_ = kAreaModeOwnWindowAsked;
        break;
      }
      VMouseEvent event;
      MouseEventFromRecord(*record, &event, true);
      Prepare();
      mouseDown_ = 1;
      DispatchMouse(event);
      Rearm();
      AnswerUsed(record, 2, 3);
      break;
    }
    case kAreaMouseUp: {
      VMouseEvent event;
      Prepare();
      mouseDown_ = 0;
      MouseEventFromRecord(*record, &event, true);
      DispatchMouse(event);
      // The button is read again because it may have gone down anew while the release was being
      // handled.
      mouseDown_ = gSystem && gSystem->IsMouseButtonDown() ? 1 : 0;
      Rearm();
      break;
    }
    case kAreaKeyDown:
    case kAreaAutoKey:
      KeyTurn(record);
      break;
    case kAreaKeyUp:
      // The release has been seen here, so the next idle turn need not poll the keyboard for it.
      keyPending_ = 0;
      if (focusManager_) focusManager_->FocusIdle();
      break;
    case kAreaUpdate:
      UpdateTurn(block);
      break;
    case kAreaCreated:
      look_ = (ownerDialog_ || noOwner_) ? int16_t(2) : int16_t(HostLook());
      madeWithoutBlock_ = 0;
      // An area made by the context already had its data.
      if (!madeByContext_) OnAreaCreated(0, 0);
      setUp_ = 1;
      mode_ = kAreaModeInPlace;
      ApplySizeRule();
      if (block->privateData) *block->privateData = reinterpret_cast<intptr_t>(this);
      SetWindowActive(true);
      Rearm();
      // Loading comes last, when the creation hook has run and the mode, size rule and host slot
      // are in place.
      LoadDocument();
      break;
    case kAreaLoad:
      LoadDocument();
      record->modifiers = kAreaModLoaded;
      break;
    case kAreaSave:
      SaveTurn(record);
      break;
    case kAreaCreatedAdvanced:
    case kAreaContextAgain:
      ContextTurn(block);
      break;
    case kAreaClosing: {
      Prepare();
      if (focusManager_) focusManager_->Deactivate();
      const bool forced = record->message == kAreaMsgForceClose;
      // An area whose document lives in its field closes at once: the
      // save event has stored it.
      const bool bound = docMgr_ && docMgr_->IsStorageOk();
      // A forced close still calls CanClose, with false, but goes ahead whatever the answer. With
      // a bound storage field CanClose is not asked at all.
      if (bound || CanClose(!forced) || forced) {
        OnAreaClosing();
        Close();
        closed_ = 1;
      } else {
        record->message = kAreaMsgRefusesClose;
      }
      break;
    }
    case kAreaCursor:
      CursorTurn(record);
      break;
    case kAreaSelectionQuery:
      record->message = IsActive() ? kAreaMsgTakesFocus : 0;
      break;
    case kAreaActivate:
      Prepare();
      if (record->when == 1) SetWindowActive(true);
      // An area that already has the focus leaves the record untouched; only one that cannot take
      // it declines.
      if (!focused_) {
        if (IsActive()) {
          TakeFocus();
        } else {
          record->modifiers = kAreaModDeclined;
        }
      }
      break;
    case kAreaDeactivate:
      Prepare();
      if (record->when == 1) SetWindowActive(false);
      if (CanLoseFocus()) {
        // A message of 1 only calls OnDeactivateRequest, which in this class leaves the focus
        // where it is; other values drop the focus. The same field carries the refusal back, so it
        // has to be read before it is written.
        if (record->message == 1) {
          OnDeactivateRequest();
        } else {
          LoseFocus(nullptr);
        }
      } else {
        record->message = kAreaMsgKeepsFocus;
      }
      break;
    case kAreaMoved:
      MovedTurn(block);
      break;
    case kAreaUndo:
    case kAreaCut:
    case kAreaCopy:
    case kAreaPaste:
    case kAreaClear:
    case kAreaSelectAll:
      // Ties the edit commands to the numbering of the event kinds: apart from undo, a kind less
      // 28 must be its command number, so a kind of 32 would give command 4.
      EditCommandTurn(record->kind == kAreaUndo ? 1 : record->kind - 28);
      break;
    case kAreaFocusRequest:
      if (record->modifiers == 1) {
        TakeFocus();
      } else if (CanLoseFocus()) {
        LoseFocus(nullptr);
      } else {
        record->message = kAreaMsgKeepsFocus;
      }
      break;
    case kAreaWheel: {
      VMouseEvent event;
      MouseEventFromRecord(*record, &event, true);
      Idle(1);
      DispatchWheel(event);
      Rearm();
      break;
    }
    case kAreaMenuRefresh:
      UpdateEditCommands(1);
      break;
    case kAreaPageShown:
      // Pages are compared as 16-bit numbers. An area without a table or with page 0 keeps its
      // visibility when the page changes.
      if (table_ != 0 && page_ != 0) SetShown(page_ == int16_t(record->when & 0xFFFF));
      break;
    case kAreaDragOver:
    case kAreaDrop:
    case kAreaDragFeedback:
      DropTurn(record);
      break;
    // Listed although there is nothing to do, because the default case would answer that the event
    // was declined.
    case kAreaDragLeft:
      break;
    default:
      record->modifiers = kAreaModDeclined;
      break;
  }
  // Runs after the switch but before the world is restored, so port changes made while the window
  // opens do not reach the host.
  if (mode_ == kAreaModeOwnWindowAsked) EditInOwnWindow();
  SetCurrentWorld(savedPort_, savedDevice_);
}

void VPlugIn::LoadDocument() {
  if (VPlugInDocMgr* manager = GetDocMgr()) manager->LoadDocument();
}

void VPlugIn::SaveTurn(AreaEventRecord* record) {
  VPlugInDocMgr* manager = GetDocMgr();
  // The manager CreateDocMgr makes in this class accepts no field, so its storage is never OK and
  // a save ends here.
  if (!manager || !manager->IsStorageOk()) return;
  // Older hosts send a save with a time when the record is only checked.
  const int32_t version = gHostBridge ? (gHostBridge->HostVersion() & 0xFFFF) : 0;
  if (version <= kAreaSaveCheckHostVersion && record->when != 0) return;
  manager->SaveDocument();
}

// 602 binds the manager, hands the host's stored data to AfterCreate when it
// is the manager's and loads the document (a host above 1666 asks to be
// sent the context again, 607, which loads it).
void VPlugIn::ContextTurn(AreaEventBlock* block) {
  AreaEventRecord* record = block->record;
  VPlugInDocMgr* manager = GetDocMgr();
  const int32_t version = gHostBridge ? (gHostBridge->HostVersion() & 0xFFFF) : 0;
  // The second delivery only loads: creation and the data hook belong to the first one.
  if (record->kind == kAreaContextAgain) {
    LoadDocument();
    record->modifiers = kAreaModHasContext;
    return;
  }
  const AreaContext* context = HostContextOf(*record);
  const void* data = context ? context->data : nullptr;
  const int32_t size = context ? context->dataSize : 0;
  // Sizes up to 7 are ruled out because signature and version take eight bytes. Without a context,
  // data is null and size 0, which fails here too.
  const bool stored = manager && manager->HasObjectDocument() && size > 7 && manager->IsOwnStoredData(data, size);
  look_ = (ownerDialog_ || noOwner_) ? int16_t(2) : int16_t(HostLook());
  madeWithoutBlock_ = 0;
  // The hook runs in either case; data that is missing or not the manager's reaches it as null
  // with size 0.
  OnAreaCreated(stored ? reinterpret_cast<intptr_t>(data) : 0, stored ? size : 0);
  if (version <= kAreaContextLoadHostVersion) LoadDocument();
  record->modifiers = version > kAreaContextLoadHostVersion ? kAreaModAsksAgain : kAreaModHasContext;
}

void VPlugIn::IdleTurn() {
  // While a key is held, the rest of the idle turn is put off, pending updates included, and the
  // deadline keeps moving. The turn that finds the keys released runs FocusIdle once and then goes
  // on as usual.
  if (keyPending_) {
    Rearm();
    keyPending_ = gSystem && gSystem->IsAnyKeyDown(true) ? 1 : 0;
    if (keyPending_) return;
    if (focusManager_) focusManager_->FocusIdle();
  }
  if (hoverFrame_ && rootWindow_) {
    int32_t mx = 0, my = 0;
    rootWindow_->GetMousePosition(&mx, &my);
    if (mx < originX_ || mx > originX_ + width_ || my < originY_ || my > originY_ + height_) {
      // Forgetting the last position matters: CursorTurn ignores an unchanged point, so a pointer
      // coming back to the same spot would otherwise set no hover.
      lastMouseX_ = lastMouseY_ = kNoMouse;
      VFrame* left = hoverFrame_;
      // Cleared before MouseLeft, so that a kMsgHoveredFrame sent from inside that call no longer
      // gets the old frame.
      hoverFrame_ = nullptr;
      left->MouseLeft();
      if (gCursor) gCursor->Set(-1);
    }
  }
  if (IsHilited() && focused_ && focusManager_) focusManager_->EnsureFocus();
  Idle(0);
  // The signed difference survives the wrap of the 32-bit tick counter: a deadline of 0xFFFFFFF0
  // and a time of 0x10 give 32, which is due, where a plain comparison would say not yet.
  if (nextIdleTick_ != 0 && int32_t(Now() - nextIdleTick_) >= 0) {
    if (focused_) UpdateEditCommands(1);
    if (!pendingUpdate_.IsEmpty()) {
      // The 0 asks for a repaint without erasing the background. Without a window handle the
      // collected region is simply dropped.
      if (win::HWND handle = GetNativeHandle()) win::InvalidateRgn(handle, pendingUpdate_.GetHandle(false), 0);
      pendingUpdate_.SetEmpty();
    }
    nextIdleTick_ = 0;
  }
}

void VPlugIn::KeyTurn(AreaEventRecord* record) {
  EventRecord toolbox{};
  toolbox.kind = record->kind == kAreaAutoKey ? kAutoKey : kKeyDown;
  toolbox.message = record->message;
  toolbox.ticks = uint32_t(record->when);
  toolbox.point = record->where;
  toolbox.modifiers = uint16_t(record->modifiers);
  if (!keyEvent_.SetFromEventRecord(toolbox)) return;
  // Set even for a message of 0, which goes no further: the idle turn then still waits for the key
  // to be released.
  keyPending_ = 1;
  if (record->message == 0) return;
  Prepare();
  int32_t result = focusManager_ ? focusManager_->HandleKey(keyEvent_, tabMovesFocus_ != 0) : kKeyNotHandled;
  VFrame* focus = focusManager_ ? focusManager_->GetFocus() : nullptr;
  // The focus has the first try. The area's own HandleKey comes next, except when the area is
  // itself the focus and has had its turn; shortcuts are tried last.
  if (result == kKeyNotHandled && (focus == this || HandleKey(keyEvent_) == kKeyNotHandled)) {
    VShortcut* found = nullptr;
    for (int32_t i = 1; i <= shortcuts_.GetCount() && !found; ++i) {
      if (shortcuts_.GetAt(i)->Matches(keyEvent_)) found = shortcuts_.GetAt(i);
    }
    if (found) {
      // A matching shortcut uses up the key even if its command is missing or disabled. The
      // exception is a command PassCommandToHost takes: the key is then reported as not used,
      // which leaves it to the host.
      result = kKeyHandled;
      const int32_t number = found->GetCommand();
      VCommand* command = GetAttachedObject(number);
      if (command && command->IsEnabled() && !IsCommandDisabled(number)) {
        // The value flips before the command message goes out, so the handler sees the new state:
        // 0 becomes 1, and any other value becomes 0.
        if (found->IsToggle()) command->SetLongValue(nullptr, command->GetLongValue() == 0 ? 1 : 0, kInvalNative);
        HandleMessage(this, number, 0);
      } else if (IsServerNormal() && PassCommandToHost(number)) {
        result = kKeyNotHandled;
      }
    }
  }
  // message held the key on the way in and carries the answer on the way out, so nothing below may
  // read the key from it.
  switch (result) {
    case kKeyNotHandled: record->message = kAreaMsgKeyNotUsed; break;
    case kKeyTabLeftForward: record->message = kAreaMsgTabOut; break;
    case kKeyTabLeftBackward: record->message = kAreaMsgShiftTabOut; break;
    default: AnswerUsed(record, 2, 4); break;
  }
  Rearm();
}

void VPlugIn::CursorTurn(AreaEventRecord* record) {
  // Repeated cursor events at one point cost nothing, but they also give the hovered frame no
  // further MouseOver.
  if (record->where.h == lastMouseX_ && record->where.v == lastMouseY_) return;
  VMouseEvent event;
  MouseEventFromRecord(*record, &event, false);
  mouseDown_ = gSystem && gSystem->IsMouseButtonDown() ? 1 : 0;
  // While the button is down, a hovered frame that wants mouse moves gets them before the hit
  // test, even if the pointer has left it.
  if (mouseDown_ && hoverFrame_ && hoverFrame_->WantsMouseMoved()) {
    event.Set(lastMouseX_ - hoverFrame_->GetOriginX(), lastMouseY_ - hoverFrame_->GetOriginY());
    Idle(1);
    hoverFrame_->DispatchMouseMoved(event);
    // The handler may have taken a while, so position, time and button are read afresh, and the
    // hit test below works with the new point.
    int32_t mx = 0, my = 0;
    GetMousePosition(&mx, &my);
    record->where.h = int16_t(mx), record->where.v = int16_t(my);
    record->when = intptr_t(Now());
    mouseDown_ = gSystem && gSystem->IsMouseButtonDown() ? 1 : 0;
  }
  lastMouseX_ = record->where.h, lastMouseY_ = record->where.v;
  const VPoint point(lastMouseX_, lastMouseY_);
  VFrame* target = FindEventTarget(point, false);
  if (target) {
    // The target gets a point relative to itself: window point 120 and a target origin of 100 give
    // 20.
    event.Set(point.x - target->GetOriginX(), point.y - target->GetOriginY());
    if (target == hoverFrame_) {
      target->MouseOver(event, false);
    } else {
      // The old frame is told before the new one, so two frames are never hovered at once. The
      // flag passed to MouseOver is true only on entering.
      if (hoverFrame_) hoverFrame_->MouseLeft();
      hoverFrame_ = target;
      target->MouseOver(event, true);
    }
  } else if (hoverFrame_) {
    VFrame* left = hoverFrame_;
    hoverFrame_ = nullptr;
    left->MouseLeft();
  }
  // Only state 1 is answered from a cursor event, so there is nothing left to skip.
  if (hostRequestState_ == 1) AnswerUsed(record, -1, -1);
}

void VPlugIn::MovedTurn(AreaEventBlock* block) {
  const int32_t grow = GrowAllowance();
  int32_t px, py, pw, ph;
  ReadBlockPlace(block, 0, &px, &py, &pw, &ph);
  pw += grow, ph += grow;
  // Compared with the allowance already added; without it, an area with a grow of 1 would look
  // resized at each event.
  if (px == originX_ && py == originY_ && pw == width_ && ph == height_) return;
  if (rootWindow_) rootWindow_->ReadNativeBounds();
  SetPosition(px, py, kInvalNative);
  SetSize(pw, ph, kInvalNative);
  ApplySizeRule();
}

void VPlugIn::EditCommandTurn(int32_t command) {
  if (!commands_.IsEnabled(command)) return;
  VFrame* target = focusManager_ ? focusManager_->GetFocus() : nullptr;
  if (command == 1) {
    // Undo falls back to the area itself when the focus is missing or does not handle it. The
    // other edit commands need a focus and are dropped without one.
    if (!target || !target->HandlesUndo()) {
      target = this;
      if (!HandlesUndo()) return;
    }
  } else if (!target) {
    return;
  }
  Idle(1);
  target->HandleMessage(this, command, 0);
  Rearm();
}

void VPlugIn::UpdateTurn(AreaEventBlock* block) {
  AreaEventRecord* record = block->record;
  if (record->when != 0) {
    record->modifiers = kAreaModDeclined;
    return;
  }
  // look_ is still kInheritLook if neither a created nor a context event has set it; the host's
  // look then stands in for this drawing.
  const int16_t look = look_ != kInheritLook ? look_ : int16_t(HostLook());
  SetHostLookIndex(look);
  if (rootWindow_) rootWindow_->ReadNativeBounds();
  const int32_t grow = GrowAllowance();
  int32_t px, py, pw, ph;
  ReadBlockPlace(block, 0, &px, &py, &pw, &ph);
  pw += grow, ph += grow;
  if (px != originX_ || py != originY_ || pw != width_ || ph != height_) {
    SetPosition(px, py, kInvalNative);
    SetSize(pw, ph, kInvalNative);
    // The move and resize have just marked parts of the window for repaint, and this turn is about
    // to draw. The saved world is made current again because the context below is taken from the
    // current port.
    if (win::HWND handle = GetNativeHandle()) win::ValidateRect(handle, nullptr);
    SetCurrentWorld(savedPort_, savedDevice_);
    pendingUpdate_.SetEmpty();
  }
  win::HDC dc = NativeDeviceContext(CurrentPort());
  if (dc) {
    win::HRGN clip = win::CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 1 only if the context has a clip region; 0 (none) and -1 (failure) both
    // lead to the whole area.
    if (clip && win::GetClipRgn(dc, clip) == 1) {
      pendingUpdate_.UnionWith(VRegion(clip, false));
    } else {
      // A context without a clip region draws everywhere: the whole area is due.
      pendingUpdate_.UnionWith(WindowRect());
    }
    if (clip) win::DeleteObject(clip);
  }
  // Only a grow of 1 uses the area's kept port. If that port is in use or cannot be made, the
  // branch below draws through a temporary one on the current context.
  VPort* port = grow == 1 ? AcquirePort() : nullptr;
  const bool own = port != nullptr;
  if (own) {
    port->SaveClip(false);
    port->SetClipRegion(pendingUpdate_, false);
    // Emptied before drawing, so that whatever gets marked during the drawing stays in the region.
    pendingUpdate_.SetEmpty();
    port->BeginBuffering(this);
  } else if (dc) {
    port = new VBufferedPort(dc);
    port->SaveClip(false);
    port->SetClipRegion(pendingUpdate_, false);
    pendingUpdate_.SetEmpty();
    // AcquirePort has already pushed the origin for the kept port; the temporary port needs it
    // here.
    port->PushOriginOffset(originX_, originY_);
  }
  if (port) {
    port->SetLook(look);
    DrawIfVisible(port);
    if (grow == 1) HandleMessage(this, kMsgDrawGrowBox, reinterpret_cast<intptr_t>(port));
    if (own) {
      port->EndBuffering(false);
      port->RestoreClip();
      ReleasePort();
    } else {
      port->RestoreClip();
      // The temporary port goes before the saved world is restored and flushed, so the flush acts
      // on the host's port.
      delete port;
      SetCurrentWorld(savedPort_, savedDevice_);
      FlushPortDrawing();
    }
  }
  nextIdleTick_ = 0;
}

void VPlugIn::DropTurn(AreaEventRecord* record) {
  const int32_t version = gHostBridge ? (gHostBridge->HostVersion() & 0xFFFF) : 0;
  // On these early exits the record goes back unchanged.
  if (version < kAreaDropHostVersion || !GetDropSite() || record->message == 0) return;
  int32_t sx = 0, sy = 0;
  GetScreenOrigin(&sx, &sy);
  if (record->kind == kAreaDragFeedback) {
    auto* feedback = reinterpret_cast<AreaFeedbackBlock*>(record->message);
    VRect rect(feedback->rect.left, feedback->rect.top, feedback->rect.right - feedback->rect.left,
               feedback->rect.bottom - feedback->rect.top);
    VDropSite source(const_cast<uint8_t*>(feedback->dropSite), false);
    // Points arrive in screen coordinates and are made relative to the area: h 350 with sx 300
    // becomes 50.
    const VPoint point(feedback->point.h - sx, feedback->point.v - sy);
    DrawDropFeedback(&source, feedback->dragKind, &rect, point, feedback->state, nullptr);
    // Unless state is 1, the rectangle as DrawDropFeedback left it goes back to the host, moved to
    // the screen: x 10 with sx 300 returns as 310.
    if (feedback->state != 1) {
      rect.x += sx, rect.y += sy;
      feedback->rect.left = int16_t(rect.x), feedback->rect.top = int16_t(rect.y);
      feedback->rect.right = int16_t(rect.x + rect.width), feedback->rect.bottom = int16_t(rect.y + rect.height);
    }
    record->modifiers = kAreaModDropYes;
    return;
  }
  auto* drag = reinterpret_cast<AreaDragBlock*>(record->message);
  VDropSite source(const_cast<uint8_t*>(drag->dropSite), false);
  if (record->kind == kAreaDragOver) {
    const VPoint point(record->where.h - sx, record->where.v - sy);
    record->modifiers = AcceptsDrop(&source, drag->dragKind, point) ? kAreaModDropYes : kAreaModDropNo;
  } else {
    const VPoint point(drag->dropPoint.h - sx, drag->dropPoint.v - sy);
    // The host data event and the OnBeforeDrop hook both come before Drop, so a derived class can
    // look at the block before the drop is carried out.
    HostDataEvent(drag);
    OnBeforeDrop(drag);
    Drop(&source, drag->dragKind, point);
  }
}
