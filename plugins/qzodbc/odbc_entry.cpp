// QZODBC's two exports: `QuzenPack`, the entry point of every selector, and
// "SwapRsrcProc", which the layer calls for each resource read from the
// plug-in's file. The only file that is not in the static library the tests
// link.
#include "platform/mod/plugin_export.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/qzodbc/odbc_dispatch.h"
#include "plugins/qzodbc/odbc_swap.h"

QZ_PLUGIN_EXPORT void QuzenPack(int16_t selector, void* block, Handle* data, intptr_t* result) {
  (void)data;  // the plug-in keeps no data handle
  qzodbc::OdbcDispatch(selector, block, result);
}

QZ_PLUGIN_EXPORT int32_t SwapRsrcProc(int16_t direction, ResType type, int32_t byteSize, Ptr data) {
  return qzodbc::SwapOdbcResource(direction, type, byteSize, data);
}
