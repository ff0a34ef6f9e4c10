/*
 * Draws a frame on a device context, either directly through an offset port or by way of a
 * metafile embedded in the picture being recorded, and flushes the port drawing at the end of both
 * ways.
 */
#include "framework/views/plugin/area_context_drawing.h"

#include "framework/views/frames/vframe.h"
#include "framework/views/port/vmetafile_port.h"
#include "framework/views/port/vport.h"
#include "platform/tbx/screen_port.h"

void DrawAreaOnContext(VFrame* area, win::HDC dc, bool recording, int32_t left, int32_t top, int16_t look) {
  if (!area || !dc) return;
  const int32_t width = area->GetWidth(), height = area->GetHeight();
  if (recording) {
    auto* port = new VMetafilePort(dc, 0, 0, width, height, false);
    if (look != kKeepPortLook) port->SetLook(look);
    area->Draw(port);
    win::HENHMETAFILE metafile = port->EndRecording();
    delete port;
    if (metafile) {
      // The metafile is recorded from (0, 0), so the place enters only here: a 100 by 20 area at
      // left 30, top 40 gets top 40, left 30, bottom 60, right 130.
      const Rect frame{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
      DrawNativeIntoPicture(metafile, &frame);
      win::DeleteEnhMetaFile(metafile);
    }
  } else {
    auto* port = new VPort(dc, true);
    if (look != kKeepPortLook) port->SetLook(look);
    port->PushOriginOffset(left, top);
    area->Draw(port);
    delete port;
  }
  FlushPortDrawing();
}
