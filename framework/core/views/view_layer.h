// The view-layer services that the framework core calls before the framework
// views exist: for the window base, the window processes and the framework's
// start and stop, the looks, key shortcuts and the file and folder choosers.
// Each answers as the views would with nothing to show: frames do nothing
// unless a subclass says otherwise, tracking gives in at once, no look is
// chosen, every chooser is cancelled, and the start and stop services keep
// their place in the order. The views replace this file when they arrive.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

class VString;
class VWindow;

// A frame shown in a host window. Only what the window base and the window
// process ask of a frame.
class VFrame : public VObject {
 public:
  VFrame() = default;
  ~VFrame() override = default;

  virtual bool IsVisible() { return false; }
  // flag 0: periodic idling; 1: a click somewhere in the window.
  virtual void Idle(int16_t flag) { (void)flag; }
  // The host window the frame is shown in, or null.
  virtual WindowPtr GetHostWindow() { return nullptr; }
  virtual void GetName(VString* name) { (void)name; }
  // Whether the global point lies in the frame.
  virtual bool ContainsPoint(Point where) {
    (void)where;
    return false;
  }
  virtual bool TakesClicks() { return true; }
  virtual void BecomeActive() {}
  virtual void MouseEvent(const EventRecord& event) { (void)event; }
  virtual void MouseMoved(const EventRecord& event) { (void)event; }
  virtual void KeyEvent(const EventRecord& event) { (void)event; }
};

// The window operations of the views that the window process calls.
void NoteUserActivity();
void HostMenuSelection(const EventRecord& event);
void DragFrameWindow(VWindow* window, WindowPtr hostWindow, Point start);
void GrowFrameWindow(VWindow* window, WindowPtr hostWindow, Point start);
// True when the mouse is released inside the box.
bool TrackCloseBox(WindowPtr hostWindow, Point start);
bool TrackZoom(WindowPtr hostWindow, Point start, int16_t part);
void ZoomFrameWindow(VWindow* window, int16_t part);
// The window's mouse-moved operation, for a point over none of its frames.
void WindowMouseMoved(VWindow* window, const EventRecord& event);
// Draws the window's frames with the look (entry code 164) between the
// layer's begin and end of the update.
void DrawFrameWindow(VWindow* window, int32_t look);
// The window's message operation (code -994: the close box was clicked).
void WindowMessage(VWindow* window, int32_t code);

// Start and stop of the view layer, in the framework's start and stop order.
void BindTransparentBlt();
void InitCursorHolder();
void InitViewService();
void InitControlsService();
void InstallFrameworkWindowProc();
void InitOleAndRichEdit();
void StartPictureSupport();
void StopPictureSupport();
void DisposeSharedOffscreen();
void FreeRichEdit();
void RemoveFrameworkWindowProc();
void ReleaseControlResources();
void ReleaseGraphicsCaches();
void DeleteViewService();
void DeleteCursorHolder();

// The cursor holder (cursor number -2 at start) and the view service:
// framework objects while the framework runs, null otherwise.
class VCursor : public VObject {
 public:
  int16_t number = -2;
};
class VViewService : public VObject {};
extern VCursor* gCursor;
extern VViewService* gViewService;

class VLongArray;
// The view layer's shared long array (empty at start).
extern VLongArray* gViewLongArray;

class VFileDialogDesc;
class VFileSystemItem;
class VFolder;

// The appearance object: its standard colours and its element drawing.
class VLook {
 public:
  virtual ~VLook() = default;
  virtual int32_t GetStandardColor(int16_t index) = 0;
  virtual int32_t DrawElement(void* deviceContext, int16_t element, const char* text,
                              const void* rect, uint8_t* flagA, uint8_t* flagB) = 0;
};

// A key shortcut: a command and the key (character and flag byte) that
// gives it. The four flags of the constructor are bits 7, 6, 5 and 4 of the
// flag byte; bits 0-2 hold the modifier bits.
class VKeyShortcut {
 public:
  VKeyShortcut(int32_t command, uint8_t character, bool flag7, bool flag6, bool flag5, bool flag4);
  virtual ~VKeyShortcut() = default;

  int32_t GetCommand() const { return command_; }
  uint8_t GetCharacter() const { return character_; }
  uint8_t GetFlags() const { return flags_; }
  void SetFlags(uint8_t flags) { flags_ = flags; }

 private:
  int32_t command_;
  uint8_t character_;
  uint8_t flags_;
};

// Null: no look is ever chosen without the views.
VLook* GetCurrentLook();

// The open dialog built from a description; the chosen item (the caller's)
// or null when cancelled.
VFileSystemItem* ChooseFileDialog(VFileDialogDesc* description);
// The hook procedure of the system's file dialogs (the type menu and the
// custom part); it reports nothing without the views.
intptr_t FileDialogHook(void* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The folder picker with a prompt; null when cancelled.
VFolder* ChooseFolderDialog(const VString* prompt);
