// "SwapRsrcProc", the export the host's resource manager calls for the
// plug-in's resource file: the area's commands, dock, menus and bars are the
// framework's resource types, stored big-endian.
#include "platform/base/types.h"
#include "platform/mod/plugin_export.h"

// In qzview_entry.cpp: the export's C name is the framework's C++ one.
int32_t CXSwapResource(int16_t direction, ResType type, int32_t byteSize, Ptr data);

QZ_PLUGIN_EXPORT int32_t SwapRsrcProc(int16_t direction, ResType type, int32_t byteSize, Ptr data) {
  return CXSwapResource(direction, type, byteSize, data);
}
