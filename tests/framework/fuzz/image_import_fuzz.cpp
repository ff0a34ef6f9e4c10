// Fuzz target: bytes of any kind through the pictures' graphics importers:
// by their contents (as a BLOB or a file is), then through each format's
// importer by name (as a typed document is). What is made must be a picture
// of a sound frame; one made from an image must draw and export (a PICT
// file's opcodes are judged only when drawn); everything handed out is
// freed, which the world's check of handles sees.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/core/pictures/quicktime.h"
#include "framework_fuzz_world.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"

namespace {

void CheckPicture(Handle picture, bool fromImage) {
  Rect frame;
  FrameworkFuzzMust(PictureFrameRect(picture, &frame), "an imported picture without a sound frame");
  FrameworkFuzzMust(frame.right > frame.left && frame.bottom > frame.top, "an empty imported frame");
  // Small pictures only: the export draws the whole frame.
  if (int32_t(frame.right - frame.left) * (frame.bottom - frame.top) <= 1 << 16) {
    Handle png = ExportPictureHandle(picture, FourCC("PNGf"));
    FrameworkFuzzMust(png != nullptr || !fromImage, "a picture made from an image does not export");
    if (png) FreeHandle(png);
  }
}

// The importers take a version opcode after 512 bytes and a frame for a PICT file.
bool LooksLikePictFile(const uint8_t* bytes, size_t size) {
  return size >= 524 && ((bytes[522] == 0x11 && bytes[523] == 0x01) || (bytes[522] == 0 && bytes[523] == 0x11));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FrameworkFuzzBegin(bytes, size);
  Handle data = AllocHandle(int32_t(size));
  FrameworkFuzzMust(data != nullptr, "no memory for the input");
  if (size > 0) std::memcpy(*data, bytes, size);
  if (Handle picture = PictureFromImageData(data)) {
    CheckPicture(picture, !LooksLikePictFile(bytes, size));
    FreeHandle(picture);
  }
  for (OSType type : {FourCC("BMPf"), FourCC("GIFf"), FourCC("JPEG"), FourCC("PNGf"), FourCC("TIFF"),
                      FourCC("PICT")}) {
    Handle picture = nullptr;
    if (ConvertPictureData(data, type, 0, &picture) == 0) {
      FrameworkFuzzMust(picture != nullptr, "a conversion that made nothing");
      CheckPicture(picture, type != FourCC("PICT"));
      FreeHandle(picture);
    } else {
      FrameworkFuzzMust(picture == nullptr, "a failed conversion handed out a picture");
    }
  }
  FreeHandle(data);
  FrameworkFuzzEnd();
  return 0;
}
