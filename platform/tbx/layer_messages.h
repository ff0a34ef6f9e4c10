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
