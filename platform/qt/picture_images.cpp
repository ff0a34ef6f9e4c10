#include "platform/qt/picture_images.h"

#include <algorithm>
#include <cstring>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qt/image_formats.h"

namespace qt {
namespace {

constexpr size_t kPictFileHeader = 512;
constexpr int32_t kPictHeaderBytes = 10;  // size and frame
constexpr int16_t kCopyMode = 0;
// Direct pixel copies of a picture hold rows of at most 0x3FFF bytes; wider
// images are recorded in bands of columns.
constexpr int16_t kBandPixels = 2048;

const ImageExporter kExporters[] = {
    {kImageBMP, FourCC("BMPf"), "bmp", "BMP"},   {kImageGIF, FourCC("GIFf"), "gif", "GIF"},
    {kImageJPEG, FourCC("JPEG"), "jpg", "JPEG"}, {kImagePNG, FourCC("PNGf"), "png", "PNG"},
    {kImageTIFF, FourCC("TIFF"), "tif", "TIFF"}, {kImagePICT, FourCC("PICT"), "pct", "Picture"},
};

// The current world made the given one for the scope.
class WorldInUse {
 public:
  explicit WorldInUse(GrafPtr world) {
    GetCurrentWorld(&savedPort_, &savedDevice_);
    SetCurrentWorld(world, nullptr);
  }
  ~WorldInUse() { SetCurrentWorld(savedPort_, savedDevice_); }
  WorldInUse(const WorldInUse&) = delete;
  WorldInUse& operator=(const WorldInUse&) = delete;

 private:
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
};

// The five header words between the two orders.
void SwapHeader(Handle picture) { Swap16Run(*picture, kPictHeaderBytes); }

// The frame of QuickTime-form picture data: sound when it is not empty.
bool BigEndianFrame(const uint8_t* data, size_t size, Rect* frame) {
  if (size < size_t(kPictHeaderBytes)) return false;
  *frame = Rect{int16_t(LoadBE16(data + 2)), int16_t(LoadBE16(data + 4)), int16_t(LoadBE16(data + 6)),
                int16_t(LoadBE16(data + 8))};
  return frame->top < frame->bottom && frame->left < frame->right;
}

bool LooksLikePictFile(const uint8_t* data, size_t size) {
  if (size < kPictFileHeader + kPictHeaderBytes + 2) return false;
  const uint8_t* op = data + kPictFileHeader + kPictHeaderBytes;
  return (op[0] == 0x11 && op[1] == 0x01) || (op[0] == 0x00 && op[1] == 0x11);
}

// A PICT file's picture as a new handle: the bytes after the header, whose
// frame must read soundly in the file's order, starting with a version
// opcode. Its other opcodes are the player's to judge when it is drawn.
OSErr ImportPictFile(const uint8_t* data, size_t size, Handle* picture) {
  if (size < kPictFileHeader + kPictHeaderBytes + 2 || size - kPictFileHeader > size_t(INT32_MAX)) {
    return qzerr::kParam;
  }
  Rect frame;
  if (!LooksLikePictFile(data, size) || !BigEndianFrame(data + kPictFileHeader, size - kPictFileHeader, &frame)) {
    return qzerr::kParam;
  }
  const int32_t count = int32_t(size - kPictFileHeader);
  Handle h = AllocHandle(count);
  if (!h) return qzerr::kMemFull;
  std::memcpy(*h, data + kPictFileHeader, size_t(count));
  *picture = h;
  return qzerr::kNone;
}


}  // namespace

const ImageExporter* ImageExporters(int32_t* count) {
  if (count) *count = int32_t(sizeof kExporters / sizeof kExporters[0]);
  return kExporters;
}

const ImageExporter* FindImageExporter(OSType subtype) {
  for (const ImageExporter& e : kExporters)
    if (e.subtype == subtype) return &e;
  return nullptr;
}

OSErr PictureOfImage(const gfx::Surface& image, Handle* picture) {
  if (!picture || !ImageSizeAllowed(image.Width(), image.Height())) return qzerr::kParam;
  const Rect frame = {0, 0, int16_t(image.Height()), int16_t(image.Width())};
  GrafPtr world = nullptr;
  // A world of one pixel is enough: the recording is the point, not its drawing.
  const Rect dot = {0, 0, 1, 1};
  OSErr err = NewOffscreenWorld(&world, 32, &dot, nullptr, nullptr, 0);
  if (err != qzerr::kNone) return err;
  Handle recorded = nullptr;
  {
    WorldInUse use(world);
    recorded = Handle(OpenPictureRecording(&frame));
    if (recorded) {
      ClipToRect(&frame);
      for (int16_t left = 0; left < frame.right; left = int16_t(left + std::min<int32_t>(kBandPixels, frame.right - left))) {
        const int16_t right = int16_t(std::min<int32_t>(left + kBandPixels, frame.right));
        const Rect band = {0, left, frame.bottom, right};
        RecordPixels(world, image, band, band, kCopyMode, nullptr);
      }
      ClosePictureRecording();
    }
  }
  DisposeOffscreenWorld(world);
  if (!recorded) return qzerr::kMemFull;
  if (HandleByteSize(recorded) < kPictHeaderBytes) {
    FreeHandle(recorded);
    return qzerr::kMemFull;
  }
  SwapHeader(recorded);
  *picture = recorded;
  return qzerr::kNone;
}

OSErr ImageOfPicture(PicHandle picture, gfx::Surface* out) {
  Rect frame;
  if (!picture || !*picture || !out ||
      !BigEndianFrame(reinterpret_cast<const uint8_t*>(*picture), size_t(HandleByteSize(Handle(picture))), &frame) ||
      !ImageSizeAllowed(frame.right - frame.left, frame.bottom - frame.top)) {
    return qzerr::kParam;
  }
  GrafPtr world = nullptr;
  OSErr err = NewOffscreenWorld(&world, 32, &frame, nullptr, nullptr, 0);
  if (err != qzerr::kNone) return err;
  {
    // The player reads the header words in machine order, as the layer's
    // handles hold them; the caller's data is as it was afterwards.
    WorldInUse use(world);
    SwapHeader(Handle(picture));
    err = DrawPictureInRect(picture, &frame);
    SwapHeader(Handle(picture));
  }
  if (err == qzerr::kNone) {
    const gfx::Surface& drawn = *PortSurface(world);
    if (out->Create(drawn.Width(), drawn.Height()) != qzerr::kNone) {
      err = qzerr::kMemFull;
    } else {
      for (int32_t v = 0; v < drawn.Height(); ++v)
        for (int32_t h = 0; h < drawn.Width(); ++h) out->Row(v)[h] = drawn.Row(v)[h] & gfx::kColorMask;
    }
  }
  DisposeOffscreenWorld(world);
  return err;
}

OSErr ImportImage(const uint8_t* data, size_t size, OSType subtype, Handle* picture) {
  if (!data || !picture) return qzerr::kParam;
  if (subtype == 0) subtype = LooksLikePictFile(data, size) ? kImagePICT : ImageSubtypeOfBytes(data, size);
  if (subtype == 0) return kUnknownImageFormat;
  if (subtype == kImagePICT) return ImportPictFile(data, size, picture);
  gfx::Surface image;
  const OSErr err = DecodeImage(subtype, data, size, &image);
  return err != qzerr::kNone ? err : PictureOfImage(image, picture);
}

OSErr ExportImage(PicHandle picture, OSType subtype, int32_t quality, std::vector<uint8_t>* out) {
  if (!picture || !*picture || !out) return qzerr::kParam;
  if (!FindImageExporter(subtype)) return kUnknownImageFormat;
  if (subtype == kImagePICT) {
    Rect frame;
    const int32_t size = HandleByteSize(Handle(picture));
    const auto* bytes = reinterpret_cast<const uint8_t*>(*picture);
    if (!BigEndianFrame(bytes, size_t(size), &frame)) return qzerr::kParam;
    std::vector<uint8_t> file(kPictFileHeader, 0);
    file.insert(file.end(), bytes, bytes + size);
    *out = std::move(file);
    return qzerr::kNone;
  }
  gfx::Surface image;
  const OSErr err = ImageOfPicture(picture, &image);
  return err != qzerr::kNone ? err : EncodeImage(image, subtype, quality, out);
}

}  // namespace qt
