// The preview's page cache and its navigation. A preview run records each
// page as a picture and keeps it in a resource file of the temporary
// folder (type 'PICT', creator '????', named after the area): page n is
// the 'PICT' resource n, in the stored byte order of pictures. The preview
// shows one cached page at a time; the navigation shows another one or
// has the run make the next.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"

constexpr int16_t kVTFirstPageButton = 0, kVTPreviousPageButton = 1, kVTNextPageButton = 2, kVTLastPageButton = 3,
                  kVTPrintPageButton = 4, kVTBackButton = 5;

// Creates the cache file (an old one of that name is replaced) and opens
// it as the run's cache: 0 or the layer's error. The current resource
// file stays current.
OSErr VTCreatePreviewCache(Handle context);
// The cache's full path (Windows form) for the area.
void VTPreviewCachePath(Handle context, char* path, uint32_t room);
// Keeps a page's picture in the cache as 'PICT' `page` (the picture is
// then the cache's) and draws it in the area's off-screen buffer; without
// a cache the picture is freed.
void VTStorePreviewPage(Handle context, Handle picture, int16_t page);
// Closes the cache, deleting its file when the area says so.
void VTClosePreviewCache(Handle context);

// Into the preview (a preview run begun and its first page made and
// shown, `zoom` 1 whole page or 2 actual size), or back to the design
// view. A run that cannot begin leaves the area in the design view.
void VTEnterPreviewMode(Handle context, int16_t zoom);

// Zoom 1 shows the whole page (no scroll bars), 2 the actual size.
void VTSetPreviewZoom(Handle context, int16_t zoom);
// A click (local point) in the whole page zooms to the actual size
// centred on it; in the actual size, a click in the content goes back.
void VTPreviewClick(Point where, Handle context);

// Shows cached page `page`: 0, or the resource error selecting the cache.
// A page missing from the cache changes nothing.
OSErr VTShowCachedPage(Handle context, int16_t page);
void VTUpdatePreviewButtons(Handle context);
void VTPreviewFirstPage(Handle context);
void VTPreviewPreviousPage(Handle context);
void VTPreviewNextPage(Handle context);
void VTPreviewLastPage(Handle context);
// Prints the page shown on the default printer, no dialog asked: 0, or
// the resource error selecting the cache (the page, document and driver
// are closed first; no event 34 then).
OSErr VTPrintPreviewPage(Handle context);
// Asks for the preview's window to be closed or hidden (event 35).
void VTClosePreview(Handle context);
// Press feedback of a tool bar button (only with the palette shown): its
// icon drawn pressed for 8 ticks.
void VTFlashPreviewButton(Handle context, int16_t button);
// The preview's keys; true when handled.
bool VTPreviewKey(const EventRecord& event, Handle context);
