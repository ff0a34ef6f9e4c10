/*
 * Picks one of two resource types that differ in letter case.
 */
#include "foundation/text/plugin_resources.h"

#include "platform/rsrc/resources.h"

Handle FetchPluginResource(int16_t flag, int16_t id) {
  return FetchResource(flag != 0 ? FourCC("QZpx") : FourCC("QZPX"), id);
}
