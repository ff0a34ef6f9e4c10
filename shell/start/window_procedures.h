// The window procedures of the program's classes: the frame window (and its
// plain client window), and the sub-windows the layer makes for every toolbox
// window. Each handles a fixed set of messages itself (closing, session end,
// help commands, DDE, dropped files, size limits) and hands the rest to the
// layer's handler of that message family (layer_messages.h).
//
// DDE: the frame answers the application "QZ", topic "System" (either case).
// An execute request is taken only from a live window that has a
// conversation with the frame (an answered initiate not yet terminated):
// another window's request is logged and left unread. Its command text goes
// to StartupDocumentBuffer, cut to 255 characters.
//
// The layer has no MDI client here: the MDI flag of the sub-window
// procedure only chooses the default procedure, which is the window default
// either way. There is no input method, so nothing of it is saved or
// completed around moves.
//
// All of it runs on the main thread inside the layer's event handling; none
// of it yields.
#pragma once

#include <cstdint>

#include "platform/tbx/window_records.h"
#include "platform/ui/native_types.h"

// The frame window and its client window (null while there is none).
extern win::HWND FrameWindow;
extern win::HWND ClientWindow;
// The class names the layer fixes for its windows.
constexpr char kSubWindowClassName[] = "QZSubWindow";
constexpr char kDialogWindowClassName[] = "QZDialogWindow";
constexpr char kMdiSubWindowClassName[] = "QZMdiSubWindow";
constexpr char kGrayMdiWindowClassName[] = "GrayMDIWndClass";
constexpr char kDdeApplication[] = "QZ";
constexpr char kDdeTopic[] = "System";
constexpr char kHelpFileName[] = "QZServer.HLP";
// The quit key the menus know: 'Q' with the command key.
constexpr uint8_t kQuitKeyCharacter = 81;
constexpr int16_t kSessionEndList = 91;
constexpr int16_t kSessionEndItem = 122;
constexpr int16_t kShutdownAskPreset = -2;

// DDE state (read by WaitForShellOpen).
struct DdeFrameState {
  win::HWND executeClient = nullptr;  // the client of the last execute request
  Handle commandMemory = nullptr;     // its command memory
  int32_t initiatesAnswered = 0;
  int32_t executesAcknowledged = 0;
};
extern DdeFrameState FrameDde;

// What the procedures ask of the parts above the shell; absent entries mean
// "no such process", "nothing more to raise" and "no current form".
struct FrameServices {
  int16_t (*serverWindowProcess)();
  // The server run's application-quitting flags (the session ends).
  void (*raiseApplicationQuitting)();
  // The 16-bit state word of the current process's current form record; -1
  // when there is none.
  int16_t (*currentFormState)();
  // The minimum and maximum content sizes of the form window a window
  // entry's user value names; false when it has none.
  bool (*formSizeLimits)(int32_t userValue, int16_t* minWidth, int16_t* minHeight,
                         int16_t* maxWidth, int16_t* maxHeight);
  // Whether the language's special bottom window exists.
  bool (*bottomWindowExists)();
};
void InstallFrameServices(const FrameServices* services);  // copied; null: none

// The pop-up list or menu window the program shows (null: none), and how it
// is closed (null: hidden).
void SetOpenPopupWindow(WindowPtr popup, void (*close)(WindowPtr popup));
WindowPtr OpenPopupWindow();

// Set while the window list is being reordered: position changes of child
// windows are then left as asked.
extern bool WindowListReordering;

win::LRESULT FrameWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT SubWindowClassProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT MdiSubWindowClassProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT GrayMdiWindowClassProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT SubWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                           bool mdi);
win::LRESULT MdiClientProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// Puts MdiClientProc in front of the client's own procedure.
void SubclassMdiClient(win::HWND client);

// True when every top-level child window of the client without an owner
// answers the session-end query with yes; stops at the first no.
bool QueryCloseChildWindows();
void OpenDroppedFiles(win::HWND hwnd, uintptr_t drop, bool fromSubWindow);
void AckDdeExecute();
void AckDdeExecuteFailed();
// Leaves the clipboard viewer chain and clears the layer call-backs.
void LeaveClipboardChain();
// Joins the chain (the frame's creation); the next viewer is kept.
void JoinClipboardChain(win::HWND frame);
bool SameWindowLayer(win::HWND a, win::HWND b);
// The quit request of closing the frame; with an event value (the quit Apple
// event's 'AUTO', -2 without one) it is posted even in service mode.
void RaiseQuitRequest(bool fromEvent, int16_t preset);

// Tests and the frame's destruction: forgets the DDE conversations, the
// live-move state and the palette flag.
void ResetWindowProcedures();
