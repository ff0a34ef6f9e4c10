/*
 * Keeps the pages of a preview run as numbered picture resources in a temporary file and moves the
 * area's view between them. Entering the preview sets the design view's editor flags aside, lays
 * the area out again and starts a run. Each finished page is drawn in the off-screen buffer and
 * filed, and navigation reads it back from there. The run record's cache file, page shown and page
 * count decide which buttons work, while the context's dirty flags ask for the redraw. Code that
 * uses the cache makes it the current resource file for a moment, then selects the earlier one
 * again.
 */
#include "plugins/vtpro/editor/vt_preview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/core/host/entry_codes.h"
#include "platform/fs/catalog.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_folders.h"
#include "platform/mem/handles.h"
#include "platform/qd/color_icons.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_packing.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/print_driver.h"
#include "platform/time/clock.h"
#include "plugins/vtpro/editor/vt_furniture.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/model/vt_storage.h"

namespace {

constexpr OSType kVTPictureType = FourCC("PICT");
constexpr OSType kVTUnknownCreator = FourCC("????");

// Null when the area has no run, so callers test the result. They also call this again after steps
// that may change the run instead of keeping the old pointer.
VTRunRecord* VTPreviewRun(Handle context) {
  Handle record = VTContext(context)->runRecord;
  return record ? VTRun(record) : nullptr;
}

// Area event method events of the preview.
constexpr int kVTSavedDesignFlags = 4;  // previewState[4..10]
// Sent before the area leaves the design view, whereas 30 to 35 follow the action they report.
constexpr int32_t kVTEventPreviewEntered = 21;
constexpr int32_t kVTEventFirst = 30, kVTEventPrevious = 31, kVTEventNext = 32, kVTEventLast = 33,
                  kVTEventPrint = 34, kVTEventClose = 35;

// The event method comes first, then the command key, which is posted only for an area without its
// own window and with a positive option.
void VTSendPreviewEvent(Handle context, int32_t event) {
  VTAreaContext* c = VTContext(context);
  if (c->eventMethodName[0] != 0) VTCallEventMethod(c->eventMethodName, c->reference, event, 0);
  // The event method can run code of its own, so the context is looked up again before its fields
  // are read.
  c = VTContext(context);
  if (c->ownWindow == 0 && c->eventMethodOption > 0) VTPostCommandKey(uint8_t(c->eventMethodOption));
}

// The picture drawn over the erased off-screen buffer.
void VTDrawPageInBuffer(Handle context, Handle picture) {
  GrafPtr world = VTContext(context)->offscreen;
  if (world == nullptr) return;
  GrafPtr keptPort = nullptr;
  void* keptDevice = nullptr;
  // The caller's port and device are put back at the end, otherwise later drawing would land in
  // the buffer.
  GetCurrentWorld(&keptPort, &keptDevice);
  SetCurrentWorld(world, nullptr);
  // The picture is scaled to the buffer's whole rectangle, whatever size it was recorded at.
  const Rect bounds = world->portRect;
  VTSetWhiteBackground();
  // A picture paints only its own marks, so without the erase the page drawn before would show
  // through.
  EraseRectArea(&bounds);
  (void)DrawPictureInRect(reinterpret_cast<PicHandle>(picture), &bounds);
  SetCurrentWorld(keptPort, keptDevice);
}

void VTMarkPageShown(Handle context) {
  VTAreaContext* c = VTContext(context);
  c->contentDirty = 1;
  c->eraseFirst = 1;
}

}  // namespace

// The temporary folder comes back with its trailing backslash, so the name follows directly. The
// path is built anew for creating and for deleting the cache, so the area's file name must not
// change in between.
void VTPreviewCachePath(Handle context, char* path, uint32_t room) {
  char folder[260] = {};
  win::GetTempPathA(sizeof folder, folder);
  char name[256];
  VTToCText(name, VTContext(context)->previewFileName);
  std::snprintf(path, room, "%s%s", folder, name);
}

OSErr VTCreatePreviewCache(Handle context) {
  VTRunRecord* run = VTPreviewRun(context);
  if (run == nullptr) return -1;
  char path[600];
  VTPreviewCachePath(context, path, sizeof path);
  FileSpec spec;
  OSErr err = PathToFileSpec(path, &spec);
  // Error -43, file not found, is the normal case for a new name, here and at the delete below.
  if (err != 0 && err != -43) return err;
  err = DeleteFileFromSpec(&spec);
  if (err != 0 && err != -43) return err;
  // Taken before the new file is opened, because opening a resource file makes it the current one.
  const int16_t kept = CurrentResourceFile();
  Str255 name;
  VTCToPText(path, name);
  CreateResourceFile(name);
  if ((err = LastResourceError()) != 0) return err;
  std::string posix;
  // Type and creator are a best effort: a failure here does not stop the cache from being used.
  if (NativePathOfSpec(&spec, &posix) == 0) (void)SetTypeAndCreator(posix, kVTPictureType, kVTUnknownCreator);
  const int16_t file = OpenResourceFileFromSpec(&spec, 3);
  err = file < 0 ? LastResourceError() : OSErr(0);
  if (file >= 0) VTPreviewRun(context)->previewCacheFile = file;
  if (kept >= 0) SelectResourceFile(kept);
  // A failed open must not look like success, so -1 stands in when the resource layer reports no
  // error.
  if (file < 0 && err == 0) err = -1;
  return err;
}

// Takes over the picture: on each path it is either freed or handed to the cache file, so the
// caller must not use it afterwards. Drawing comes first, while the header is still in the order
// the drawing code reads, and so the page appears even without a cache.
void VTStorePreviewPage(Handle context, Handle picture, int16_t page) {
  VTRunRecord* run = VTPreviewRun(context);
  VTDrawPageInBuffer(context, picture);
  VTMarkPageShown(context);
  if (run == nullptr || run->previewCacheFile < 0) {
    FreeHandle(picture);
    return;
  }
  const int16_t kept = CurrentResourceFile();
  SelectResourceFile(run->previewCacheFile);
  if (LastResourceError() != 0) {
    FreeHandle(picture);
    return;
  }
  // Kept as a version 2 picture in the stored order of pictures, as
  // picture files hold them.
  if (VTNormalisePagePicture(picture) != 0) {
    FreeHandle(picture);
    if (kept >= 0) SelectResourceFile(kept);
    return;
  }
  // VTShowCachedPage and VTPrintPreviewPage undo this with the same call on their copies. From
  // here on the handle is no longer fit for drawing.
  VTSwapPictureHeader(picture);
  // The page number is the resource id, so page 3 is later fetched as id 3. On success the handle
  // belongs to the resource file.
  AddResourceEntry(picture, kVTPictureType, page, reinterpret_cast<ConstStringPtr>("\x00"));
  if (LastResourceError() != 0) {
    // An entry that was not added leaves an ordinary handle, which is still ours to free.
    FreeHandle(picture);
  } else {
    // Written to disk before the memory is released, so that the page can be read back later.
    UpdateResFile(VTPreviewRun(context)->previewCacheFile);
    ReleaseResourceData(picture);
  }
  if (kept >= 0) SelectResourceFile(kept);
}

// A second call does nothing, since the first one leaves the file number at -1.
void VTClosePreviewCache(Handle context) {
  VTRunRecord* run = VTPreviewRun(context);
  if (run == nullptr || run->previewCacheFile < 0) return;
  // Closed before the delete, as Windows normally refuses to delete a file that is still open.
  CloseResourceFile(run->previewCacheFile);
  VTPreviewRun(context)->previewCacheFile = -1;
  if (VTContext(context)->deletePreviewCache) {
    char path[600];
    VTPreviewCachePath(context, path, sizeof path);
    FileSpec spec;
    if (PathToFileSpec(path, &spec) == 0) (void)DeleteFileFromSpec(&spec);
  }
}

// Order matters: the event goes out first, then the flags are saved before they are cleared, and
// the view is laid out before the run makes its first page.
void VTEnterPreviewMode(Handle context, int16_t zoom) {
  VTAreaContext* c = VTContext(context);
  if (c->viewMode == kVTPreviewView) return;
  if (c->eventMethodName[0] != 0) VTCallEventMethod(c->eventMethodName, c->reference, kVTEventPreviewEntered, 0);
  c = VTContext(context);
  // The design view's editor flags are kept aside (as the area's leaving
  // of the preview reads them back) and its editor parts go.
  int16_t* const flags[7] = {&c->showMenuStrip, &c->menuKeysEnabled, &c->showPalette, &c->showPreviewButton,
                             &c->showVScroll, &c->showHScroll, &c->showRulers};
  // Slot 4 takes the menu strip flag and slot 10 the rulers flag. Whatever restores them must use
  // the same order.
  for (int i = 0; i < 7; ++i) c->previewState[kVTSavedDesignFlags + i] = *flags[i];
  // The palette flag is saved but not cleared, because the preview's tool bar still depends on it.
  c->showMenuStrip = c->menuKeysEnabled = c->showPreviewButton = 0;
  c->showVScroll = c->showHScroll = c->showRulers = 0;
  for (int16_t& b : c->previewButtons) b = 0;
  c->previewZoom = zoom == 2 ? 2 : 1;
  c->viewMode = kVTPreviewView;
  VTLayoutArea(c, true);
  VTUpdateScrollRanges(c);
  VTFitPreviewPage(c);
  c->redrawAll = 1;
  const int16_t drawing = c->drawingEnabled;
  // Drawing is off only while the run begins. The old value is put back before the result is
  // tested, so a failed start restores it too.
  c->drawingEnabled = 0;
  const int16_t begun = VTBeginRun(context, kVTRunPreview, 0);
  VTContext(context)->drawingEnabled = drawing;
  // The view mode and flags have already changed by now, so failing means leaving the preview
  // properly, not just returning.
  if (!begun) {
    VTLeavePreview(context);
    return;
  }
  VTContext(context)->eraseFirst = 1;
  VTRunPage(context);
  // Comes after the first page is made, since the buttons depend on the page count.
  VTUpdatePreviewButtons(context);
}

// Any zoom other than 2 counts as 1. The scroll bar flags are set before the layout so that it can
// take them into account.
void VTSetPreviewZoom(Handle context, int16_t zoom) {
  VTAreaContext* c = VTContext(context);
  c->previewZoom = zoom == 2 ? 2 : 1;
  c->showHScroll = c->showVScroll = c->previewZoom == 2 ? 1 : 0;
  if (c->previewZoom == 2) c->hScrollDirty = c->vScrollDirty = 1;
  VTLayoutArea(c, true);
  VTUpdateScrollRanges(c);
  if (c->previewZoom == 1) VTFitPreviewPage(c);
  c->contentDirty = c->eraseFirst = 1;
}

void VTPreviewClick(Point where, Handle context) {
  VTAreaContext* c = VTContext(context);
  // The right and bottom edges lie outside, so a point on them does not count as a hit.
  auto inside = [&](const VTRect& r) {
    return where.v >= r.top && where.v < r.bottom && where.h >= r.left && where.h < r.right;
  };
  if (c->previewZoom == 2) {
    if (inside(c->contentRect)) VTSetPreviewZoom(context, 1);
    return;
  }
  // A copy, because changing the zoom lays the area out again, and the click has to be measured
  // against the page as it was shown. The size test below also keeps the later divisions from
  // dividing by zero.
  const VTRect page = c->previewPageRect;
  if (!inside(page) || page.right <= page.left || page.bottom <= page.top) return;
  // Zoomed first, so that the content rectangle and scroll limits read below are those of the
  // actual size.
  VTSetPreviewZoom(context, 2);
  c = VTContext(context);
  const double layoutWidth = c->offscreenRect.right - c->offscreenRect.left;
  const double layoutHeight = c->offscreenRect.bottom - c->offscreenRect.top;
  const int32_t contentWidth = c->contentRect.right - c->contentRect.left;
  const int32_t contentHeight = c->contentRect.bottom - c->contentRect.top;
  // The click's share of the small page is carried over to the full layout, less half the content
  // width to centre it. With a page 200 wide, a layout of 800 and a content width of 400, a click
  // 150 into the page gives 600 - 200 = 400. A click 20 in gives 80 - 200 = -120, which the clamp
  // raises to 0.
  const int32_t h = int32_t(layoutWidth * (where.h - page.left) / (page.right - page.left) - contentWidth / 2);
  const int32_t v = int32_t(layoutHeight * (where.v - page.top) / (page.bottom - page.top) - contentHeight / 2);
  // Element 1 is the position and element 2 its upper limit. The inner max keeps that limit from
  // going below 0, as std::clamp needs its low bound not to exceed the high one.
  c->hScroll[1] = std::clamp(h, 0, std::max(0, c->hScroll[2]));
  c->vScroll[1] = std::clamp(v, 0, std::max(0, c->vScroll[2]));
  VTUpdateScrollRanges(c);
  c->hScrollDirty = c->vScrollDirty = 1;
}

OSErr VTShowCachedPage(Handle context, int16_t page) {
  VTRunRecord* run = VTPreviewRun(context);
  if (run == nullptr || run->previewCacheFile < 0) return 0;
  const int16_t kept = CurrentResourceFile();
  SelectResourceFile(run->previewCacheFile);
  if (const OSErr err = LastResourceError()) return err;
  Handle stored = FetchResourceFromCurrent(kVTPictureType, page);
  if (stored != nullptr) {
    // Swapping the header changes the data in place, so it is done on a copy. The copy is also an
    // ordinary handle that can be freed, while the resource is released.
    Handle picture = VTDuplicate(stored);
    ReleaseResourceData(stored);
    if (picture != nullptr) {
      VTSwapPictureHeader(picture);
      VTDrawPageInBuffer(context, picture);
      FreeHandle(picture);
      // Set only once the page is drawn, so a missing page leaves number and picture in step.
      VTPreviewRun(context)->pageShown = page;
      VTMarkPageShown(context);
    }
  }
  if (kept >= 0) SelectResourceFile(kept);
  VTUpdatePreviewButtons(context);
  return 0;
}

// With page 3 of 5 shown, the first, previous, next, last and print buttons are all on. With page
// 5 of 5 shown, last is off and next stays on only if the run can go further.
void VTUpdatePreviewButtons(Handle context) {
  VTAreaContext* c = VTContext(context);
  const VTRunRecord* run = VTPreviewRun(context);
  int16_t* b = c->previewButtons;
  if (run == nullptr) {
    for (int i = 0; i < 5; ++i) b[i] = 0;
    // Even without a run the user can still get out of the preview.
    b[kVTBackButton] = 1;
    return;
  }
  const bool back = run->previewCacheFile >= 0 && run->pageNumber >= 2 && run->pageShown > 1;
  b[kVTFirstPageButton] = b[kVTPreviousPageButton] = back ? 1 : 0;
  // On the last page made, next still works while the report is unfinished and free of errors,
  // because VTPreviewNextPage then has the run make another page.
  b[kVTNextPageButton] = run->pageShown < run->pageNumber || (!run->reportDone && run->runError == 0) ? 1 : 0;
  b[kVTLastPageButton] = run->pageShown < run->pageNumber ? 1 : 0;
  b[kVTPrintPageButton] = run->pageNumber >= 1 ? 1 : 0;
  b[kVTBackButton] = 1;
}

// The event is sent even when the first page is already shown; the other navigation functions do
// likewise.
void VTPreviewFirstPage(Handle context) {
  const VTRunRecord* run = VTPreviewRun(context);
  if (run != nullptr && run->pageShown > 1) (void)VTShowCachedPage(context, 1);
  VTSendPreviewEvent(context, kVTEventFirst);
}

void VTPreviewPreviousPage(Handle context) {
  const VTRunRecord* run = VTPreviewRun(context);
  if (run != nullptr && run->pageShown > 1) (void)VTShowCachedPage(context, int16_t(run->pageShown - 1));
  VTSendPreviewEvent(context, kVTEventPrevious);
}

void VTPreviewLastPage(Handle context) {
  const VTRunRecord* run = VTPreviewRun(context);
  // The last page made so far, not the report's end: no further pages are run for it.
  if (run != nullptr && run->pageNumber >= 1) (void)VTShowCachedPage(context, run->pageNumber);
  VTSendPreviewEvent(context, kVTEventLast);
}

void VTPreviewNextPage(Handle context) {
  const VTRunRecord* run = VTPreviewRun(context);
  if (run != nullptr) {
    if (run->pageShown < run->pageNumber) {
      (void)VTShowCachedPage(context, int16_t(run->pageShown + 1));
    } else if (!run->reportDone && run->runError == 0) {
      // The run makes one more page; it is shown once made.
      VTMarkPageShown(context);
      VTRunPage(context);
      // The run is looked up again, as making the page may have ended it. The number shown is
      // taken from the page count, not counted up, so it follows what the run really made.
      if (VTPreviewRun(context) != nullptr) VTPreviewRun(context)->pageShown = VTPreviewRun(context)->pageNumber;
      VTUpdatePreviewButtons(context);
    }
  }
  VTSendPreviewEvent(context, kVTEventNext);
}

// Driver, document and page are opened in turn and closed in reverse, and a resource error is held
// back until all of them are closed.
OSErr VTPrintPreviewPage(Handle context) {
  GrafPtr keptPort = CurrentPort();
  const int16_t keptDrawing = VTContext(context)->drawingEnabled;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  (void)VTSendHost(EX_ZERO_RESULT, &b);
  PrintOpenDriver();
  const bool driverOpen = PrintLastError() == 0;
  Handle copy = nullptr;
  OSErr resourceError = 0;
  Handle record = VTDoc(VTContext(context)->document)->printRecord;
  // The driver works on a copy, which leaves the document's own print record alone. A record that
  // is missing or too short gives no copy, and then no document is opened.
  if (driverOpen && record != nullptr && HandleByteSize(record) >= kPrintDriverRecordBytes) {
    copy = AllocHandle(kPrintDriverRecordBytes);
    if (copy != nullptr) std::memcpy(*copy, *record, size_t(kPrintDriverRecordBytes));
  }
  GrafPtr port = copy ? PrintOpenDocument(copy) : nullptr;
  if (port != nullptr && PrintLastError() == 0) {
    PrintOpenPage(port);
    const VTRunRecord* run = VTPreviewRun(context);
    if (run != nullptr && run->previewCacheFile >= 0) {
      const int16_t page = run->pageShown;
      const int16_t kept = CurrentResourceFile();
      SelectResourceFile(run->previewCacheFile);
      resourceError = LastResourceError();
      if (resourceError == 0) {
        if (Handle stored = FetchResourceFromCurrent(kVTPictureType, page)) {
          Handle picture = VTDuplicate(stored);
          ReleaseResourceData(stored);
          if (picture != nullptr) {
            VTSwapPictureHeader(picture);
            VTRect paper;
            // The paper rectangle is read from byte 16 of the record copy, and the page is scaled
            // to fill it.
            std::memcpy(&paper, *copy + 16, sizeof paper);
            const Rect into{paper.top, paper.left, paper.bottom, paper.right};
            // Pictures are drawn in the current port, so the printing port has to be selected
            // before the draw.
            SetCurrentPort(port);
            (void)DrawPictureInRect(reinterpret_cast<PicHandle>(picture), &into);
            FreeHandle(picture);
          }
        }
        if (kept >= 0) SelectResourceFile(kept);
      }
    }
    PrintClosePage(port);
    PrintCloseDocument(port);
  } else if (port != nullptr) {
    // The document reported an error on opening, so it is closed without a page.
    PrintCloseDocument(port);
  }
  if (driverOpen) PrintCloseDriver();
  VTClearParamBlock(&b);
  (void)VTSendHost(EX_NOP_105, &b);
  if (copy) FreeHandle(copy);
  SetCurrentPort(keptPort);
  VTContext(context)->drawingEnabled = keptDrawing;
  if (resourceError != 0) return resourceError;
  VTSendPreviewEvent(context, kVTEventPrint);
  return 0;
}

void VTClosePreview(Handle context) {
  // Set before the event goes out, so the event method already finds the request in place.
  VTContext(context)->closeRequest = VTContext(context)->closeValue;
  VTSendPreviewEvent(context, kVTEventClose);
}

void VTFlashPreviewButton(Handle context, int16_t button) {
  const VTAreaContext* c = VTContext(context);
  if (!c->showPalette || c->port == nullptr || button < 0 || button > 5) return;
  const VTRect r = VTPreviewToolButtonRect(*c, button);
  const VTRect icon = VTPreviewToolButtonRect(*c, button, true);
  ColorIconRecord record{};
  // Indexed by button number, so the package's icons must be in the order of the button constants.
  const Handle data = VTPackage(c->package)->colorIcons[button];
  const bool have = data != nullptr &&
                    DecodeColorIcon(reinterpret_cast<const uint8_t*>(*data), HandleByteSize(data), &record) == 0;
  GrafPtr kept = CurrentPort();
  SetCurrentPort(c->port);
  RgnHandle clip = NewRegion();
  GetClipRegion(clip);
  // The button's inner 22 by 22 square.
  const int16_t top = int16_t(r.top + (r.bottom - r.top - 22) / 2), left = int16_t(r.left + (r.right - r.left - 22) / 2);
  // For a button 30 high at top 10, the square starts at 10 + (30 - 22) / 2 = 14 and ends at 36.
  const Rect inner{top, left, int16_t(top + 22), int16_t(left + 22)};
  ClipToRect(&inner);
  VTDrawIconButton(icon, r, 1, have ? &record : nullptr);
  // A tick is a sixtieth of a second, so the call holds everything up for about 0.13 seconds.
  DelayTicks(8);
  VTDrawIconButton(icon, r, 0, have ? &record : nullptr);
  SetClipRegion(clip);
  FreeRegion(clip);
  SetCurrentPort(kept);
}

bool VTPreviewKey(const EventRecord& event, Handle context) {
  const uint8_t key = uint8_t(event.message & 0xFF);
  const bool command = (event.modifiers & 0x100) != 0;
  const int16_t* b = VTContext(context)->previewButtons;
  // Returns true even for a disabled button, so the key counts as handled and goes no further.
  auto press = [&](int16_t button, void (*action)(Handle)) {
    if (!b[button]) return true;  // a disabled button does nothing
    VTFlashPreviewButton(context, button);
    action(context);
    return true;
  };
  switch (key) {
    case 27:
    case '.':
      if (!b[kVTBackButton]) return true;
      VTFlashPreviewButton(context, kVTBackButton);
      // An area in its own window with a close value asks for the window to be closed; any other
      // goes straight back to the design view.
      if (VTContext(context)->closeValue > 0 && VTContext(context)->ownWindow != 0) VTClosePreview(context);
      else VTLeavePreview(context);
      return true;
    // Codes 28 to 31 are the classic Mac characters for the left, right, up and down arrows.
    // Without the Command key the result is false and the key is left to the caller.
    case 28:
      return command && press(kVTPreviousPageButton, VTPreviewPreviousPage);
    case 29:
      return command && press(kVTNextPageButton, VTPreviewNextPage);
    case 30:
      return command && press(kVTFirstPageButton, VTPreviewFirstPage);
    case 31:
      return command && press(kVTLastPageButton, VTPreviewLastPage);
    case 'p':
    case 'P':
      return command && press(kVTPrintPageButton, [](Handle h) { (void)VTPrintPreviewPage(h); });
    case '+':
      if (VTContext(context)->previewZoom == 1) {
        VTSetPreviewZoom(context, 2);
        // The keyboard gives no point to centre on, so the view starts at the top left. This
        // follows the zoom change, and the ranges are then updated for the new positions.
        VTContext(context)->hScroll[1] = VTContext(context)->vScroll[1] = 0;
        VTUpdateScrollRanges(VTContext(context));
      }
      return true;
    case '-':
      VTSetPreviewZoom(context, 1);
      return true;
    default:
      return false;
  }
}
