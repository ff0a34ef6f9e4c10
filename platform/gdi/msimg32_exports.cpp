#include "platform/gdi/msimg32_exports.h"

#include "platform/gdi/gdi.h"

namespace {

// The table the module stand-in points at: its entry is nulled while a
// test has the function switched off, so binding it by name fails.
SystemExport gMsimg32[] = {
    {"TransparentBlt", reinterpret_cast<win::FARPROC>(&win::TransparentBlt)},
};

}  // namespace

const SystemExport* Msimg32Exports(int32_t* count) {
  *count = 1;
  return gMsimg32;
}

namespace gdi {

void SetTransparentBltPresent(bool on) {
  gMsimg32[0].proc = on ? reinterpret_cast<win::FARPROC>(&win::TransparentBlt) : nullptr;
}

}  // namespace gdi
