// "SwapRsrcProc", the export the host's resource manager calls for the
// plug-in's resource file.
#include "platform/mod/plugin_export.h"
#include "plugins/qzwrite/area/qzwrite_main.h"

QZ_PLUGIN_EXPORT int32_t SwapRsrcProc(int16_t direction, ResType type, int32_t byteSize, Ptr data) {
  return QZWriteSwapRsrc(direction, type, byteSize, data);
}
