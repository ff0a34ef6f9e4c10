// The host bridge's process, event and window-process calls: the current
// process, yields, pauses, delays and new processes of the host's scheduler,
// its event waits, and the host's bookkeeping of windows (owning process,
// flag bytes, user value) and of the links of plug-in objects.
//
// Each is one host call (entry_param_block.h) or a fixed number of them; a
// host error at +270 gives the failure value (0, false) and nothing raises.
// Process numbers are 1-based; 0 names the current process where a call takes
// one. Event records are the layer's 16-byte records, filled by the host.
//
// A yield, an event wait or a new process's start runs other host processes
// before the call returns; nothing here is kept between calls.
#pragma once

#include <cstdint>

#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

class VHostFrame;
class VString;

// A routine that runs as a host process of its own; it must end with
// EndHostProcess.
using HostProcessRoutine = void (*)();

int32_t HostCurrentProcess();
// Code 122 once when count < 1, else code 93 count times.
void YieldToHost(int32_t count);
// The calling process ends.
void EndHostProcess();
OSErr PauseHostProcess(int32_t process);
OSErr ResumeHostProcess(int32_t process);
OSErr BringProcessForward(int32_t process);
void DelayHostProcess(int32_t ticks, int32_t process);
void RestoreTrapPatches();
void RestoreAllTrapPatches();
// test seam; default: the framework's host leaves the traps alone.
void InstallAllTrapPatches();
// With which (code 556): *isMain is whether the current process is the one
// the host names, and the answer its opposite. Without (code 558): no process
// named gives *isMain false and true; otherwise *isMain as above and false.
bool IsMainProcess(bool* isMain, bool which);
void MainProcessCall();
// Free stack bytes of the current process; 0 when the host does not say.
int32_t StackCheck(int32_t minimum);
// The new process's number, 0 when the host refuses. The name is sent with
// the prefix "$" when local is set.
int32_t NewHostProcess(HostProcessRoutine routine, const VString* name, int32_t stackSize, bool local);

// The process that owns the host window; with no window, the owner of the
// front visible window (frontVisible) or of the front window.
int32_t WindowProcess(WindowPtr window, bool frontVisible = true);
OSErr AttachWindowToProcess(VHostFrame* frame, int32_t process);
OSErr SetWindowFlag(VHostFrame* frame, uint8_t value);
uint8_t GetWindowFlag(VHostFrame* frame);
OSErr ActivateHostWindow(VHostFrame* frame);
uint8_t GetWindowFlag2(VHostFrame* frame);
// Whether the current process has been asked to end (its flag byte).
uint8_t ProcessFlag();

// The links the host keeps between a plug-in object and a variable, a field
// or a table; the name follows the variable-name rules (VariableNameKind).
void AttachVariableLink(void* window, intptr_t object, intptr_t data, intptr_t extra, const VString* name,
                        int32_t kind);
void AttachFieldLink(void* window, intptr_t object, intptr_t data, intptr_t extra, int16_t table,
                     int16_t field);
void AttachTableLink(void* window, intptr_t object, intptr_t data, intptr_t extra, int16_t table);
void DetachLink(void* window, intptr_t object);

// The event calls of the host share their names with the layer's event
// manager, whose calls they wrap, and these window and trap calls theirs with
// the server's own window table; hence their own namespace.
namespace host {

void InstallTrapPatches();
void SetWindowUserValue(WindowPtr window, int32_t value);
int32_t GetWindowUserValue(WindowPtr window);

// The host's answer at +284.
int16_t WaitForEvent(int16_t mask, EventRecord* record, int32_t sleepTicks);
bool EventAvailable(int16_t mask, EventRecord* record);
void PostEvent(EventRecord* record, int16_t process);
// A window process's wait: WaitForEvent with every kind, then entry code 360
// with the same block and +272 = 0, through which the host sees the event
// first. Answers the wait's error; `*forWindow` is true when the event is
// left to the window (+276 back as 0), false after a refused wait.
OSErr WaitForWindowEvent(EventRecord* record, int32_t sleepTicks, bool* forWindow);

}  // namespace host
