#include "framework/core/host/vprocess_window.h"

#include "framework/core/host/host_processes.h"
#include "framework/core/host/host_services.h"
#include "framework/core/views/vhelp_tips.h"
#include "framework/core/views/view_layer.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/events.h"

VStartGate* gStartGate = nullptr;

namespace {

// The starter's current resource file, made current in the new process.
int16_t gStartResFile = 0;

// The sleep value of the window made for a frame, in ticks.
constexpr int32_t kFrameWindowSleep = 2;
constexpr int16_t kHostCloseRequest = 33;
// The layer's own wait after a wait the host refused, in ticks.
constexpr uint32_t kRefusedWaitTicks = 3;

}  // namespace

VStartGate::~VStartGate() {
  if (gStartGate == this) gStartGate = nullptr;
}

VProcessWindow::VProcessWindow(intptr_t ownerValue, const VString* name, int32_t stackSize, bool local)
    : VWindowProcess(ownerValue, stackSize != 0 ? stackSize : kWindowProcessStack, true),
      creatorProcess_(HostCurrentProcess()),
      local_(local ? 1 : 0) {
  processNumber_ = 0;
  sleepValue_ = 0;
  if (name) name_.AppendString(name);
}

VProcessWindow::~VProcessWindow() {
  if (deletedMarker_) *deletedMarker_ = 1;
  if (stopMarker_) *stopMarker_ = 1;
}

void VProcessWindow::Delay(int32_t milliseconds) {
  DelayHostProcess(int32_t(int64_t(milliseconds) * 6 / 100), processNumber_);
}

// A process the host cannot pause or resume is gone or already so.
void VProcessWindow::Resume() { (void)ResumeHostProcess(processNumber_); }
void VProcessWindow::Pause() { (void)PauseHostProcess(processNumber_); }

void VProcessWindow::Start() {
  auto* gate = new VStartGate(this);
  if (!gate) return;
  while (gStartGate) YieldToHost(-1);
  gStartGate = gate;
  // Kept once the gate is ours: a start waiting for the gate must not
  // change the file of the start in progress.
  gStartResFile = CurrentResourceFile();
  processNumber_ = NewHostProcess(&RunProcess, &name_, stackSize_, local_ != 0);
  // A refused process never sets the handshake: waiting would never end.
  if (processNumber_ != 0) {
    gate->handshake = 0;
    while (!gate->handshake) YieldToHost(-1);
    gate->handshake = 0;
  }
  delete gate;
}

void VProcessWindow::Stop() {
  state_ = kWindowClosing;
  if (processNumber_ == 0 || processNumber_ == HostCurrentProcess()) return;
  // A process the host cannot resume is already running or gone: either
  // way it sees the closing state and ends, which the wait below sees.
  (void)ResumeHostProcess(processNumber_);
  // The process may delete the window as it ends. The marker points at
  // `gone` only until the wait ends: cleared here, or gone with the window,
  // which GCC 12 cannot see.
  uint8_t gone = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
  stopMarker_ = &gone;
#pragma GCC diagnostic pop
  while (!gone && processNumber_ != 0) YieldToHost(-1);
  if (!gone) stopMarker_ = nullptr;
}

void VProcessWindow::ShowWindows(bool show) { ShowFrameWindows(this, show); }

void VProcessWindow::AddFrame(VHostFrame* frame) {
  VWindowProcess::AddFrame(frame);
  // A frame the host does not attach stays with the process that shows it.
  (void)AttachWindowToProcess(frame, processNumber_);
}

void VProcessWindow::RunProcess() {
  YieldToHost(-1);
  VStartGate* gate = gStartGate;
  if (!gate) {
    EndHostProcess();
    return;
  }
  VProcessWindow* window = gate->window;
  SelectResourceFile(gStartResFile);
  GrafPtr port = CurrentPort();
  window->Open(window->ownerValue_);
  SetCurrentPort(port);
  gate->handshake = 1;
  while (gStartGate == gate && gate->handshake) YieldToHost(-1);

  if (window->eventLoop_) window->RunEventLoop();
  else window->RunIdleLoop();

  uint8_t deleted = 0;
  window->deletedMarker_ = &deleted;
  window->CloseNotification();
  if (!deleted) {
    // With delete-on-close the window goes now, unless closing deleted it.
    window->deletedMarker_ = nullptr;
    window->processNumber_ = 0;
    if (window->deleteOnClose_) delete window;
  }
  EndHostProcess();
}

void VProcessWindow::RunEventLoop() {
  while (state_ < kWindowClosing) {
    EventRecord event{};
    bool forWindow = false;
    if (host::WaitForWindowEvent(&event, sleepValue_, &forWindow) != 0) {
      // A refused wait hands back at once and would spin the loop: the
      // layer's own wait stands in, bounded, and what it fills (a null
      // event when nothing came) goes to the window, which keeps idling.
      (void)::WaitForEvent(kEveryEvent, &event, kRefusedWaitTicks, nullptr);
      forWindow = true;
    }
    if (forWindow) HandleEvent(event);
  }
}

void VProcessWindow::RunIdleLoop() {
  while (state_ < kWindowClosing) {
    YieldToHost(1);
    bool idled = Idle();
    if (state_ < kWindowClosing && ProcessFlag() != 0) state_ = kWindowClosing;
    if (!idled) break;
  }
}

VHostFrame* VProcessWindow::WindowFrameAt(Point where) const {
  WindowPtr under = nullptr;
  FindWindowPart(where, &under);
  if (!under) return nullptr;
  for (int32_t i = 1; i <= FrameCount(); ++i) {
    if (GetFrame(i)->GetHostWindow() == under) return GetFrame(i);
  }
  return nullptr;
}

VHostFrame* VProcessWindow::FrameAt(Point where) const {
  WindowPtr under = nullptr;
  FindWindowPart(where, &under);
  if (!under) return nullptr;
  for (int32_t i = 1; i <= FrameCount(); ++i) {
    VHostFrame* frame = GetFrame(i);
    if (frame->GetHostWindow() == under && frame->ContainsGlobalPoint(where)) return frame;
  }
  return nullptr;
}

void VProcessWindow::HandleEvent(const EventRecord& event) {
  if (gHelpTips) gHelpTips->NoteEvent(event.kind);
  switch (event.kind) {
    case kNullEvent: {
      Idle();
      VHostFrame* under = FrameAt(event.point);
      if (under != lastMouseFrame_) {
        lastMouseFrame_ = under;
        if (under) under->HostMouseMoved(event);
      }
      if (VHostFrame* window = WindowFrameAt(event.point)) window->TrackMouse(event);
      for (int32_t i = 1; i <= FrameCount(); ++i) GetFrame(i)->Idle(0);
      break;
    }
    case kMouseDown:
      HandleMouseDown(event);
      break;
    case kMouseUp:
      if (VHostFrame* under = FrameAt(event.point)) under->MouseEvent(event);
      break;
    case kKeyDown:
    case kAutoKey:
      // The focus frame is the one whose host window has the second flag.
      for (int32_t i = 1; i <= FrameCount(); ++i) {
        VHostFrame* frame = GetFrame(i);
        if (GetWindowFlag2(frame) != 0) {
          frame->KeyEvent(event);
          break;
        }
      }
      break;
    case kUpdateEvent: {
      auto* hostWindow = reinterpret_cast<WindowPtr>(event.message);
      if (!hostWindow) break;
      BeginWindowUpdate(hostWindow);
      for (int32_t i = 1; i <= FrameCount(); ++i) {
        VHostFrame* frame = GetFrame(i);
        if (frame->GetHostWindow() == hostWindow) frame->UpdateWindow(HostLook());
      }
      EndWindowUpdate(hostWindow);
      break;
    }
    case kHostCloseRequest:
      state_ = kWindowClosing;
      break;
    default:
      break;
  }
}

void VProcessWindow::HandleMouseDown(const EventRecord& event) {
  NoteUserActivity();
  for (int32_t i = 1; i <= FrameCount(); ++i) GetFrame(i)->Idle(1);
  WindowPtr hostWindow = nullptr;
  int16_t part = FindWindowPart(event.point, &hostWindow);
  switch (part) {
    case kInMenuBar:
      HostMenuSelection(event);
      break;
    case kInContent:
      if (VHostFrame* under = FrameAt(event.point)) {
        if (under->TakesClicks()) under->MouseEvent(event);
        else under->BecomeActive();
      }
      break;
    case kInDrag:
    case kInGrow:
    case kInGoAway:
    case kInZoomIn:
    case kInZoomOut:
      for (int32_t i = 1; i <= FrameCount(); ++i) {
        VHostFrame* frame = GetFrame(i);
        if (frame->GetHostWindow() == hostWindow) {
          frame->WindowPartDown(part, event);
          break;
        }
      }
      break;
    default:
      break;
  }
}

VFrameProcessWindow::VFrameProcessWindow(VHostFrame* frame)
    : VProcessWindow(reinterpret_cast<intptr_t>(frame), nullptr, kWindowProcessStack, true) {
  if (frame && frame->GetName()) name_.SetString(frame->GetName());
  sleepValue_ = kFrameWindowSleep;
}

void ShowFrameWindows(VWindowProcess* window, bool show) {
  for (int32_t i = 1; i <= window->FrameCount(); ++i) {
    VHostFrame* frame = window->GetFrame(i);
    WindowPtr hostWindow = frame->IsVisible() ? frame->GetHostWindow() : nullptr;
    if (!hostWindow) continue;
    if (show) ShowWindowRecord(hostWindow);
    else HideWindowRecord(hostWindow);
  }
}
