// The test plug-in. Notices are logged; the initialisation writes version
// 0x650 and asks for memory notices; commands work on their parameters and
// one asks the host a code it does not serve.
#include <cstdio>
#include <cstring>

#include "language/interpreter/plugin_calls.h"
#include "plugins/host/loader/pack_init_block.h"
#include "tests/plugins/host/testpack/testpack_log.h"

namespace {

TestPackLog gLog;
HostEntryProc gHost = nullptr;
char gMarker;  // what the package keeps in its data slot

void Echo(void** params, intptr_t* result) {
  const int32_t number = *static_cast<int32_t*>(params[0]);
  const uint8_t* string = static_cast<uint8_t*>(params[1]);
  const PluginTextRecord* text = static_cast<PluginTextRecord*>(params[2]);
  const int16_t* date = static_cast<int16_t*>(params[3]);
  const double real = *static_cast<double*>(params[4]);
  char out[256];
  const int n = std::snprintf(out, sizeof out, "%d|%.*s|%.*s|%d/%d/%d|%g", number, string[0],
                              reinterpret_cast<const char*>(string + 1), text->length,
                              text->text ? *text->text : "", date[0], date[1], date[2], real);
  uint8_t* buffer = reinterpret_cast<uint8_t*>(*result);
  buffer[0] = uint8_t(n > 255 ? 255 : n);
  std::memcpy(buffer + 1, out, buffer[0]);
}

}  // namespace

extern "C" const TestPackLog* TestPackSeen() { return &gLog; }

extern "C" void QuzenPack(int16_t selector, void* block, Handle* data, intptr_t* result) {
  if (selector < 0) {
    if (gLog.selectorCount < 32) gLog.selectors[gLog.selectorCount++] = selector;
    if (selector == kPackInit) {
      PackInitBlock* init = static_cast<PackInitBlock*>(block);
      gLog.initWords[0] = init->hostVersion;
      gLog.initWords[1] = uint32_t(init->second);
      gLog.initWords[2] = uint32_t(init->third);
      gLog.hostEntry = reinterpret_cast<void*>(init->hostEntry);
      gHost = init->hostEntry;
      init->packageVersion = 0x650;
      *data = reinterpret_cast<Handle>(&gMarker);
      *result = kPackWantsMemoryNotices;
    } else if (selector == kPackTeardown) {
      gLog.dataSeen = *data == reinterpret_cast<Handle>(&gMarker);
      *data = nullptr;
    } else if (selector == kPackMemoryShort) {
      *result = 1;
    }
    return;
  }
  void** params = static_cast<void**>(block);
  switch (selector) {
    case 1: Echo(params, result); break;
    case 2: *result = 2 * *static_cast<int32_t*>(params[0]); break;
    case 3: {
      *static_cast<int32_t*>(params[0]) += 1;
      PluginTextRecord* text = static_cast<PluginTextRecord*>(params[1]);
      for (int16_t i = 0; i < text->length; ++i)
        if ((*text->text)[i] >= 'a' && (*text->text)[i] <= 'z') (*text->text)[i] -= 32;
      break;
    }
    case 4: {
      EntryParamBlock b{};
      b.error = 12345;
      if (gHost) gHost(9999, &b);
      *result = b.error;
      break;
    }
    case 7: *reinterpret_cast<double*>(*result) = *static_cast<double*>(params[0]) / 2; break;
    case 8: {
      int16_t* date = reinterpret_cast<int16_t*>(*result);
      date[0] = 17;
      date[1] = 12;
      date[2] = 2026;
      break;
    }
    default: break;
  }
}
