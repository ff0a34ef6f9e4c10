// The layer's handlers for the native messages of its windows. A window
// procedure of the program hands each message family to its handler; the
// handlers turn input into toolbox events (events.h) and paints into update
// regions. Points become global coordinates; the Control key reads as the
// command key and Alt as the option key; a right-button click is a mouse-down
// with the control modifier.
//
// When no window class was given at start, the layer's windows use its own
// class, whose procedure hands every message to these handlers.
#pragma once

#include "platform/ui/native_types.h"

// Mouse and hit-test messages: button down and up become mouse-down and
// mouse-up events (the window keeps the mouse captured in between); the hit
// test is answered from the window's frame.
win::LRESULT LayerMouseMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                               win::LPARAM lParam);
// Key messages: key down (auto-key when repeated) with the character and the
// key code, key up.
win::LRESULT LayerKeyMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                             win::LPARAM lParam);
// Application activation (28) becomes a suspend or resume event.
win::LRESULT LayerActivateMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam);
// Whether the layer takes a paint of this window: for a toolbox window it
// moves the native update region into the window's update region, erased.
bool LayerPaintMessage(win::HWND hwnd);
// Any other message; `runDefault` tells whether the default procedure must
// still run. A toolbox window ignores close requests: it closes through its
// close box.
win::LRESULT LayerGeneralMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                 win::LPARAM lParam, bool* runDefault);

// The class the layer's windows are made of.
const char* LayerWindowClassName();
void SetLayerWindowClassName(const char* name);

// --- The other message families of the program's window procedures ----------
// Each answers what the native side expects of the message unless a comment
// says more. Without a screen there are no menus drawn natively, no palettes
// and no input method, so most of them have nothing to do.

// Window activation (6), mouse activation (33: activate), child activation
// (34) and non-client activation (134: proceed); 28 as above.
win::LRESULT LayerActivationMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                    win::LPARAM lParam);
// Non-client size, paint and activation (131, 133, 134): the default's.
win::LRESULT LayerNonClientMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                   win::LPARAM lParam);
// Move, size, erase, size limits and scrolling (3, 5, 20, 36, 276, 277).
// `taken` false leaves the message to the default procedure: the size limits
// are the default's. Erasing a toolbox window is taken (the layer erases
// when it draws the update).
win::LRESULT LayerSizingMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                win::LPARAM lParam, bool* taken);
// Owner-drawn menu items and menu characters (43, 44, 288).
win::LRESULT LayerMenuDrawMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam);
win::LRESULT LayerMenuSelectMessage(win::HWND hwnd, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT LayerMenuIdleMessage(win::HWND hwnd, win::WPARAM wParam, win::LPARAM lParam);
// A command of the toolbox menus (menu number in the high byte of the low
// word, item in its low byte) is kept for the menu selection to hand out;
// `flag` 0 asks only whether it is one. Answers 1 when taken. Each command
// kept posts a mouse-down in the menu bar at kKeptMenuCommandH, so that the
// event loops read it where they read a choice in the bar (MenuSelection,
// menus.h).
win::LRESULT LayerMenuCommand(win::HWND hwnd, win::WPARAM wParam, int32_t flag);
// The horizontal position, left of the desk, of the mouse-down posted for a
// kept command: no click on the screen lies there.
constexpr int16_t kKeptMenuCommandH = -2;
// The oldest command kept (menu << 16 | item); false when none.
bool TakeLayerMenuCommand(int32_t* command);
// System commands: none is the layer's own here; answers 0 (not taken).
win::LRESULT LayerSystemCommand(win::HWND hwnd, win::WPARAM wParam, win::LPARAM lParam,
                                int32_t flag);
// A window's own system-command routine; false: it did not take it.
bool LayerWindowSystemCommandHook(win::HWND hwnd, win::WPARAM wParam, win::LPARAM lParam);
// A pop-up menu is about to open; *focus names a window to give the focus
// back to afterwards (null: none).
win::LRESULT LayerMenuSetup(win::HWND hwnd, win::WPARAM wParam, win::LPARAM lParam,
                            win::HWND* focus);
win::LRESULT LayerControlColourMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                       win::LPARAM lParam);
win::LRESULT LayerOwnerDrawMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                   win::LPARAM lParam);
win::LRESULT LayerCommandMessage(win::HWND hwnd, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT LayerSystemColourChange();
win::LRESULT LayerSettingsChange(const char* section);
// Palette messages (783, 785).
win::LRESULT LayerPaletteMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                 win::LPARAM lParam);
// The system's clipboard changed: the scrap's hook hears it (operation 2)
// for each format now on the clipboard; answers how many it took.
win::LRESULT LayerClipboardChanged();
win::LRESULT LayerFrameMoved(win::HWND hwnd, int32_t flag);
// The layer re-activates its front window (after a menu loop, a click).
void LayerReactivateFrontWindow();
// Whether the layer draws through a native window system of a display; never
// without a screen.
bool LayerRunsNatively();

// Documents to open that arrive while the program runs (dropped files): a
// request begins, then one path per document, in order. Read by whoever
// opens them; tests read them too.
void LayerBeginOpenDocuments();
void LayerOpenDocument(const char* path);
int32_t LayerOpenDocumentBegins();
int32_t LayerOpenDocumentCount();
const char* LayerOpenDocumentAt(int32_t index);  // from 0; null outside
void ClearLayerOpenDocuments();

// The system's session is ending: while set, the layer's windows agree to
// close without asking. LayerUpdateWindows brings the toolbox windows' update
// regions up to date with the native ones afterwards.
void SetLayerSessionEnding(bool on);
bool LayerSessionEnding();
void LayerUpdateWindows();

// The window that covers the whole frame (a toolbox global): its size.
void SetLayerFullFrameSize(int32_t width, int32_t height);
void GetLayerFullFrameSize(int32_t* width, int32_t* height);
