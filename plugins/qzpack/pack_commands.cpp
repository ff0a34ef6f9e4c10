#include "plugins/qzpack/pack_commands.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/tbx/events.h"
#include "plugins/qzpack/pack_areas.h"
#include "plugins/qzpack/pack_files.h"
#include "plugins/qzpack/pack_host.h"
#include "plugins/qzpack/pack_launch.h"
#include "plugins/qzpack/pack_print.h"
#include "plugins/qzpack/pack_settings.h"
#include "plugins/qzpack/pack_windows.h"
#include "plugins/qzpack/picture_build.h"
#include "plugins/qzpack/picture_export.h"

namespace qzpack {

namespace {

template <typename T>
T& Param(void** params, int32_t i) {
  return *static_cast<T*>(params[i]);
}

int16_t I16(void** p, int32_t i) { return Param<int16_t>(p, i); }
int32_t I32(void** p, int32_t i) { return Param<int32_t>(p, i); }
StringPtr Str(void** p, int32_t i) { return static_cast<StringPtr>(p[i]); }
Handle& HandleVar(void** p, int32_t i) { return Param<Handle>(p, i); }

void StringResult(intptr_t* result, const std::string& s) {
  auto* out = reinterpret_cast<uint8_t*>(*result);
  if (!out) return;
  const size_t n = s.size() > 255 ? 255 : s.size();
  out[0] = uint8_t(n);
  std::memcpy(out + 1, s.data(), n);
}

}  // namespace

void PackInitialise(HostEntryProc host) {
  StartPackGlobals(host);
  Globals().frameWindow = FindFrameWindow();
}

void PackTeardown() {
  ReleaseAllAreas();
  FullScreenOff();
  CloseFileStreams();
  EndPackGlobals();
}

void PackCommand(int16_t selector, void** p, intptr_t* result) {
  // The commands without parameters may come without a block.
  static constexpr int16_t kWithoutParameters[] = {4, 5, 15, 16, 17, 18, 23, 30};
  if (!p && std::find(std::begin(kWithoutParameters), std::end(kWithoutParameters), selector) ==
                std::end(kWithoutParameters)) {
    return;
  }
  switch (selector) {
    case 1: *result = LaunchProgram(Str(p, 0), I16(p, 1)); return;
    case 2: case 3: case 4: case 5: return;  // no help engine here
    case 6: *result = DragOutline(I16(p, 0), I16(p, 1), I16(p, 2), I16(p, 3), &Param<int16_t>(p, 4),
                                  &Param<int16_t>(p, 5));
      return;
    case 7: DragPicture(HandleVar(p, 0), &Param<int16_t>(p, 1), &Param<int16_t>(p, 2)); return;
    case 8: {
      auto* event = static_cast<EventRecord*>(p[0]);
      if (event && event->kind != 0)
        PictureAreaEvent(event, static_cast<Rect*>(p[1]), Str(p, 2), static_cast<int32_t*>(p[3]));
      return;
    }
    case 9: SetAreaPicture(I32(p, 0), HandleVar(p, 1)); return;
    case 10: *result = ReadPictureFile(Str(p, 0), &HandleVar(p, 1)); return;
    case 11:
      ClockAreaEvent(static_cast<EventRecord*>(p[0]), static_cast<Rect*>(p[1]), Str(p, 2),
                     static_cast<int32_t*>(p[3]));
      return;
    case 12: SetClockOffset(I32(p, 0), I16(p, 1), I16(p, 2)); return;
    case 13: *result = GetPrintSettings(&Param<PackText>(p, 0)); return;
    case 14: *result = SetPrintSettings(Param<PackText>(p, 0)); return;
    case 15: *result = PageSetupDialog(); return;
    case 16: *result = DefaultPrintSettings(); return;
    case 17: FullScreenOn(); return;
    case 18: FullScreenOff(); return;
    case 19: *result = int32_t(FileStreamOpen(Str(p, 0), I16(p, 1))); return;
    case 20: FileStreamWrite(uint32_t(I32(p, 0)), Param<PackText>(p, 1)); return;
    case 21: FileStreamClose(uint32_t(I32(p, 0))); return;
    case 22: *result = WritePictureBmp(HandleVar(p, 0), Str(p, 1)); return;
    case 23: *result = ToolBarShown(); return;
    case 24: *result = TableAttributes(I16(p, 0), &Param<int16_t>(p, 1), &Param<int16_t>(p, 2)); return;
    case 25:
      *result = FieldRelation(I16(p, 0), I16(p, 1), &Param<int16_t>(p, 2), &Param<int16_t>(p, 3),
                              &Param<int32_t>(p, 4), Str(p, 5));
      return;
    case 26: {
      auto* text = reinterpret_cast<PackText*>(*result);
      if (text) FileStreamRead(uint32_t(I32(p, 0)), text);
      return;
    }
    case 27: SetWebFilters(Str(p, 0), Str(p, 1), I16(p, 2)); return;
    case 28: *result = BlobToPicture(HandleVar(p, 0), &HandleVar(p, 1)); return;
    case 29: *result = WritePictureGif(HandleVar(p, 0), Str(p, 1)); return;
    case 30: *result = GetTipsEnabled(); return;
    case 31: SetTipsEnabled(I32(p, 0)); return;
    case 32: *result = SetFrontPalette(I16(p, 0)); return;
    case 33: SetPictureMode(HandleVar(p, 0), I16(p, 1)); return;
    case 34: {
      std::string text;
      LocalToGmt(Param<PackDate>(p, 0), I32(p, 1), &Param<PackDate>(p, 2), &Param<int32_t>(p, 3), &text);
      StringResult(result, text);
      return;
    }
    case 35: *result = PictureKindOf(HandleVar(p, 0)); return;
    case 36:
      MemoryFigures(&Param<int32_t>(p, 0), &Param<int32_t>(p, 1), &Param<int32_t>(p, 2), &Param<int32_t>(p, 3));
      return;
    case 37: *result = SelectFile(&Param<PackText>(p, 0), p[1]); return;
    case 39: GetPreferenceWord(I16(p, 0), &Param<int16_t>(p, 1)); return;
    case 40: SetPreferenceWord(I16(p, 0), I16(p, 1)); return;
    case 41: *result = OpenDocument(Str(p, 0), I16(p, 1), Str(p, 2), Str(p, 3)); return;
    case 42: *result = PrintSettingsToBlob(&HandleVar(p, 0)); return;
    case 43: *result = BlobToPrintSettings(HandleVar(p, 0), I32(p, 1)); return;
    default: return;
  }
}

}  // namespace qzpack
