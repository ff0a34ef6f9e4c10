/*
 * Drags an outline or a picture with the mouse, takes the host's outermost native window in and
 * out of a maximised state without a menu, and runs the native open-file dialog. FullScreenOn and
 * FullScreenOff share their state through Globals(): the style, the menu and the menu's window
 * saved by the first are what the second puts back. The two drag functions take coordinates local
 * to the port that is current on entry and leave that port current again. SelectFile gets its
 * pattern string from FileFilterFor and uses the caller's text handle both for the starting folder
 * and for the answer.
 */
#include "plugins/qzpack/pack_windows.h"

#include <algorithm>
#include <cstring>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/text/charsets.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/screen_port.h"
#include "platform/tbx/window_records.h"
#include "platform/tbx/window_tracking.h"
#include "platform/ui/native_menus.h"
#include "platform/ui/native_windows.h"

namespace qzpack {

namespace {

constexpr win::WPARAM kMaximize = 0xF030;
constexpr win::UINT kFrameChanged = 0x0020;
constexpr intptr_t kFrameStyleBits = 0x00CF0000;
constexpr int32_t kFileBuffer = 1024;
constexpr int32_t kMostTypes = 16;

// Bounding box of the desktop region, in global coordinates; all zero when no region could be had.
Rect DesktopBox() {
  Rect box{};
  RgnHandle desk = DesktopRegion();
  if (desk) {
    RegionBounds(desk, &box);
    FreeRegion(desk);
  }
  return box;
}

// A new style shows in the window's border only after its frame is recalculated. This call does
// just that and leaves position, size and stacking order alone.
void ApplyFrameChange(win::HWND frame) {
  win::SetWindowPos(frame, nullptr, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER | kFrameChanged);
}

}  // namespace

void* FindFrameWindow() {
  WindowPtr front = FrontWindow();
  win::HWND w = front ? NativeWindowHandle(front) : nullptr;
  if (!w) return nullptr;
  for (;;) {
    win::HWND parent = win::GetParent(w);
    if (!parent || parent == win::GetDesktopWindow()) return w;
    w = parent;
  }
}

// The corners are local to the current port, so they are made global before the screen port takes
// its place.
int32_t DragOutline(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t* h, int16_t* v) {
  Point topLeft{top, left}, bottomRight{bottom, right};
  LocalToGlobalPoint(&topLeft);
  LocalToGlobalPoint(&bottomRight);
  const Rect global{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  GrafPtr saved = CurrentPort();
  // Stays -1 if either region could not be made, the same answer as for a drag that was given up.
  int32_t result = -1;
  RgnHandle region = NewRegion();
  RgnHandle slop = NewRegion();
  if (region && slop) {
    SetRectRegion(region, &global);
    // With the screen port current, both mouse readings are in the same global coordinates as the
    // region being dragged.
    SetCurrentPort(GetScreenPort());
    Point mouse{};
    GetMousePoint(&mouse);
    const Rect box = DesktopBox();
    // The drag is still followed up to 32 pixels outside the desktop: a box of 0, 0, 1080, 1920
    // grows to -32, -32, 1112, 1952.
    const Rect grown{int16_t(box.top - 32), int16_t(box.left - 32), int16_t(box.bottom + 32), int16_t(box.right + 32)};
    SetRectRegion(slop, &grown);
    const int32_t moved = DragRegionOutline(region, mouse, slop);
    if (moved != kDragAbandoned && moved != 0) {
      GetMousePoint(&mouse);
      WindowPtr window = nullptr;
      FindWindowPart(mouse, &window);
      if (!window) {
        result = -2;
      } else {
        EntryParamBlock block;
        ClearBlock(&block);
        block.handle = window;
        // A window the host does not own answers no process.
        result = CallHost(EX_WINDOW_OWNER_PROCESS, &block) == 0 ? int32_t(block.long1) : 0;
        // GlobalToLocalPoint converts for the current port, so the drop window's port has to be
        // current first. The caller's port comes back at the end on every path.
        SetCurrentPort(&window->port);
        GlobalToLocalPoint(&mouse);
        *h = mouse.h;
        *v = mouse.v;
      }
    }
  }
  if (region) FreeRegion(region);
  if (slop) FreeRegion(slop);
  SetCurrentPort(saved);
  return result;
}

// Works by save-under: one offscreen world holds the picture, the other the screen pixels it
// covers at the moment. Each step puts the covered pixels back, saves those at the new place and
// draws the picture there.
void DragPicture(Handle picture, int16_t* h, int16_t* v) {
  Point mouse{};
  // These stand as the answer if the picture cannot be dragged or the button is already up.
  GetMousePoint(&mouse);
  *h = mouse.h;
  *v = mouse.v;
  Rect frame;
  if (!picture || !*picture || !PictureFrameRect(picture, &frame)) return;
  const int16_t width = int16_t(frame.right - frame.left), height = int16_t(frame.bottom - frame.top);
  const Rect bounds{0, 0, height, width};
  const int16_t halfW = int16_t(width / 2), halfH = int16_t(height / 2);
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  GrafPtr image = nullptr, background = nullptr;
  if (NewOffscreenWorld(&image, 32, &bounds, nullptr, nullptr, 0) != 0) return;
  if (NewOffscreenWorld(&background, 32, &bounds, nullptr, nullptr, 0) != 0) {
    DisposeOffscreenWorld(image);
    return;
  }
  SetCurrentWorld(image, nullptr);
  EraseRectArea(&bounds);
  (void)DrawPictureInRect(picture, &bounds);  // a picture that does not draw drags blank
  SetCurrentWorld(savedPort, savedDevice);
  const Rect box = DesktopBox();
  GrafPtr port = CurrentPort();
  Point last{};
  bool moved = false;
  HideCursor();
  while (port && MouseStillDown()) {
    Point p{};
    GetMousePoint(&p);
    p.h = int16_t(p.h - halfW);
    p.v = int16_t(p.v - halfH);
    LocalToGlobalPoint(&p);
    // Clamped in global coordinates, and only at the left and top, so the picture may still run
    // off the right and bottom edges.
    p.h = std::max(p.h, box.left);
    p.v = std::max(p.v, box.top);
    GlobalToLocalPoint(&p);
    // An unmoved mouse causes no redraw, which avoids flicker. The test on moved lets the first
    // pass draw even when its position equals the zeroes in last.
    if (moved && p.h == last.h && p.v == last.v) continue;
    const Rect at{p.v, p.h, int16_t(p.v + height), int16_t(p.h + width)};
    if (moved) {
      const Rect before{last.v, last.h, int16_t(last.v + height), int16_t(last.h + width)};
      CopyBitmapArea(OffscreenPixels(background), &port->portBits, &bounds, &before, 0, nullptr);
    }
    // Has to come after the old place is restored; otherwise, where old and new overlap, the
    // picture itself would be saved as background and leave a trail.
    CopyBitmapArea(&port->portBits, OffscreenPixels(background), &at, &bounds, 0, nullptr);
    CopyBitmapArea(OffscreenPixels(image), &port->portBits, &bounds, &at, 0, nullptr);
    last = p;
    moved = true;
  }
  ShowCursor();
  // Takes the picture off the screen, then answers its centre. For a picture held back at an edge
  // this differs from the mouse position: 100 wide and stopped at 0, it gives 50.
  if (moved) {
    const Rect before{last.v, last.h, int16_t(last.v + height), int16_t(last.h + width)};
    CopyBitmapArea(OffscreenPixels(background), &port->portBits, &bounds, &before, 0, nullptr);
    *h = int16_t(last.h + halfW);
    *v = int16_t(last.v + halfH);
  }
  DisposeOffscreenWorld(image);
  DisposeOffscreenWorld(background);
}

void FullScreenOn() {
  PackGlobals& g = Globals();
  if (!g.notFullScreen) return;
  auto* frame = static_cast<win::HWND>(FindFrameWindow());
  if (!frame) return;
  if (g.menuShown) {
    g.savedMenuWindow = g.frameWindow ? g.frameWindow : frame;
    // Read before the menu is taken off. SetMenu does not destroy the menu it replaces, so the
    // handle stays usable for FullScreenOff.
    g.savedMenu = win::GetMenu(static_cast<win::HWND>(g.savedMenuWindow));
    win::SetMenu(static_cast<win::HWND>(g.savedMenuWindow), nullptr);
    g.menuShown = 0;
  }
  g.savedStyle = int32_t(win::GetWindowLongA(frame, win::GWL_STYLE));
  // Exclusive or flips the bits: a style of 0x14CF0000 becomes 0x14000000. The unflipped value is
  // kept in savedStyle.
  win::SetWindowLongA(frame, win::GWL_STYLE, intptr_t(g.savedStyle) ^ kFrameStyleBits);
  ApplyFrameChange(frame);
  win::SendMessageA(frame, win::WM_SYSCOMMAND, kMaximize, 0);
  g.notFullScreen = 0;
}

void FullScreenOff() {
  PackGlobals& g = Globals();
  if (g.notFullScreen) return;
  auto* frame = static_cast<win::HWND>(FindFrameWindow());
  if (frame) {
    win::SendMessageA(frame, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    win::SetWindowLongA(frame, win::GWL_STYLE, intptr_t(g.savedStyle));
    ApplyFrameChange(frame);
  }
  // The menu returns to the window it was taken from, which need not be the frame found now, since
  // another window may be in front.
  if (!g.menuShown && g.savedMenuWindow) {
    win::SetMenu(static_cast<win::HWND>(g.savedMenuWindow), static_cast<win::HMENU>(g.savedMenu));
    g.menuShown = 1;
    g.savedMenuWindow = nullptr;
  }
  g.notFullScreen = 1;
}

int32_t SetFrontPalette(int16_t id) {
  // Windows here are drawn in direct colour: a palette changes nothing on
  // the screen, so a loadable one is only checked.
  Handle table = LoadColorTable(id);
  if (!table) return 0;
  FreeHandle(table);
  return 0;
}

// Types are cut to four characters, so "shtml" gives "*.shtm". An empty list gives "*.*", as an
// empty type does.
std::string FileFilterFor(const std::vector<std::string>& types) {
  std::string patterns;
  for (const std::string& t : types) {
    if (t.empty()) {
      patterns.clear();
      break;
    }
    if (!patterns.empty()) patterns += ";";
    patterns += "*." + t.substr(0, 4);
  }
  if (patterns.empty()) patterns = "*.*";
  // The dialog reads pairs of label and pattern, each ended by a NUL, with one more NUL after the
  // last pair. The pattern serves as its own label.
  std::string filter = patterns;
  filter.push_back('\0');
  filter += patterns;
  filter.push_back('\0');
  filter.push_back('\0');
  return filter;
}

int32_t SelectFile(PackText* text, void* typesValue) {
  auto* types = static_cast<TaggedValue*>(typesValue);
  if (!types || (types->tag != kTagTextArray && types->tag != kTagFixedStringArray)) return 0;
  std::vector<std::string> names;
  const int32_t count = std::min(ValueArrayCount(types), kMostTypes);
  Handle elements = ValueArrayElements(types);
  const int32_t bytes = elements ? HandleByteSize(elements) : 0;
  // Starts at 1 because element 0 is not part of the list. Offsets are checked against the
  // handle's real size, whatever count the array claims.
  for (int32_t i = 1; i <= count && elements; i++) {
    std::string name;
    if (types->tag == kTagTextArray) {
      const int32_t at = i * kTextElementSize;
      if (at + kTextElementSize > bytes) break;
      uint16_t length;
      Handle chars;
      std::memcpy(&length, *elements + at, 2);
      std::memcpy(&chars, *elements + at + 2, sizeof chars);
      if (chars && length) name.assign(*chars, std::min<int32_t>(length, HandleByteSize(chars)));
    } else {
      if (bytes < 2) break;
      int16_t size;
      std::memcpy(&size, *elements, 2);
      // The elements follow a 2-byte element size. With size 5, element 1 starts at 2 + 5 = 7: its
      // length byte, then at most 4 characters.
      const int32_t at = 2 + i * size;
      if (size < 1 || at + size > bytes) break;
      const uint8_t n = std::min<uint8_t>(uint8_t((*elements)[at]), uint8_t(size - 1));
      name.assign(*elements + at + 1, n);
    }
    names.push_back(name.substr(0, 4));
    // The empty name has already been added, so FileFilterFor sees it and drops the filter.
    if (name.empty()) break;
  }
  const std::string filter = FileFilterFor(names);
  if (!text->text) text->text = AllocHandle(kFileBuffer);
  if (!text->text) return 0;
  const uint8_t flags = GetHandleFlags(text->text);
  ResizeHandle(text->text, kFileBuffer);
  if (LastMemoryError() != 0) return 0;
  LockHandle(text->text);
  // The dialog writes its answer into the text's own block, whose first byte is cleared below, so
  // the starting folder needs a copy.
  char folder[kFileBuffer];
  std::memcpy(folder, *text->text, kFileBuffer - 1);
  folder[kFileBuffer - 1] = 0;
  char* file = *text->text;
  file[0] = 0;
  WindowPtr front = FrontWindow();
  win::OPENFILENAMEA dialog{};
  dialog.structSize = 76;
  dialog.owner = front ? NativeWindowHandle(front) : nullptr;
  dialog.filter = filter.c_str();
  dialog.filterIndex = 1;
  dialog.file = file;
  dialog.maxFile = kFileBuffer - 1;
  dialog.initialDir = folder;
  dialog.flags = 0x00081004;
  int32_t chosen = 0;
  if (win::GetOpenFileNameA(&dialog)) {
    file[kFileBuffer - 1] = 0;
    const int32_t n = int32_t(std::strlen(file));
    TextFromNative(file, file, n);
    // Puts back the caller's lock state before the resize, since a locked block cannot move. The
    // pointer in file is not to be used after this.
    SetHandleFlags(text->text, flags);
    ResizeHandle(text->text, n);
    text->length = int16_t(n);
    chosen = 1;
  } else {
    SetHandleFlags(text->text, flags);
    ResizeHandle(text->text, 0);
    text->length = 0;
  }
  return chosen;
}

}  // namespace qzpack
