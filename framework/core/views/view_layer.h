// The view-layer services that the framework core calls before the framework
// views exist: for the window base, the window processes and the framework's
// start and stop, the looks and key shortcuts.
// Each answers as the views would with nothing to show: tracking gives in
// at once, and the start and stop services keep
// their place in the order. Frames are the views' own (VFrame). The looks and the graphics start and end are the views' own
// (framework/views), reached through the hooks they install; without them
// there is no look and no graphics start.
#pragma once

#include <cstdint>

#include "framework/core/views/vcursor.h"
#include "framework/core/views/vkey_event.h"
#include "framework/root/vobject.h"
#include "framework/views/frames/vframe.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

class VString;

// The window operations of the views that the window process calls.
void NoteUserActivity();
void HostMenuSelection(const EventRecord& event);

// Start and stop of the view layer, in the framework's start and stop order.
void BindTransparentBlt();
void InitCursorHolder();
void InitViewService();
void InitControlsService();
void InstallFrameworkWindowProc();
void StartPictureSupport();
void StopPictureSupport();
// Disposes the off-screen buffer below.
void DisposeSharedOffscreen();
void RemoveFrameworkWindowProc();
void ReleaseControlResources();
void ReleaseGraphicsCaches();
void DeleteViewService();
void DeleteCursorHolder();

// What the framework's controls install so that the start and stop above
// run their parts: the menu registry (with InitControlsService), the frame
// window's menu procedure, and the menus' shared resources (with
// ReleaseControlResources). Until they are installed these do nothing.
struct ControlsServiceHooks {
  void (*createMenuRegistry)();
  void (*installFrameMenuProcedure)();
  void (*removeFrameMenuProcedure)();
  void (*freeMenuResources)();
};
void InstallControlsService(const ControlsServiceHooks& hooks);

// The cursor and help-tip objects (vcursor.h, vhelp_tips.h; InitCursorHolder
// makes both) and the view service: framework objects while the framework
// runs, null otherwise.
class VViewService : public VObject {};
extern VViewService* gViewService;

// The off-screen buffer every text-edit view draws through: made at the
// first draw, made again only when a view is larger, null until then and
// after the framework's stop.
extern GrafPtr gTextEditOffscreen;

class VLongArray;
// The view layer's shared long array (empty at start).
extern VLongArray* gViewLongArray;

class VPort;
namespace win {
struct DeviceContext;
}

// The appearance object of the views (their looks): colours by index,
// system fonts by kind, item sizes, and the drawing of standard items.
// The views make the looks; the core only asks the current one.
class VLook : public VObject {
 public:
  ~VLook() override = default;
  // True when the look drew the item.
  virtual bool DrawStandardItem(VPort* port, int16_t kind, int16_t state, int32_t x, int32_t y,
                                int32_t width, int32_t height, const VString* text,
                                int32_t extra) = 0;
  // A COLORREF (red in the low byte), or -1 when the look has no colour.
  virtual int32_t GetColor(int16_t index) = 0;
  // True when the look has a font of that kind; size in points.
  virtual bool GetSystemFont(win::DeviceContext* dc, int16_t kind, VString* face, int16_t* size,
                             uint8_t* bold, uint8_t* italic) = 0;
  // Pixels; 0 for kinds the look does not know.
  virtual int32_t GetItemMetric(int16_t kind) = 0;
};

// What the views install so that the framework's start and end run their
// graphics start and end, and the core can reach the current look. Until
// they are installed the core runs without graphics and without a look.
struct ViewGraphicsHooks {
  void (*startGraphics)();
  void (*endGraphics)();
  VLook* (*currentLook)();
};
void InstallViewGraphics(const ViewGraphicsHooks& hooks);

// The look the interface uses; null without the views' graphics.
VLook* GetCurrentLook();

