// Fuzz target: pictures drawn into a 160 x 120 colour port. An input that
// starts with the PNG signature is a PNG image, one that starts with a JPEG
// start-of-image marker a JPEG stream; anything else is a picture (read as
// a file holds it, big-endian), played into the whole port whatever its
// frame, so a damaged frame scales every shape. A decoded image is copied
// into the port at the port's size. Each input must draw within a time
// limit (QZ_PICTURE_FUZZ_LIMIT_MS, else 100 ms in an optimised build and
// 2 s under the sanitizers) and leave the layer's handles as it found them;
// a broken check leaves the input in the file QZ_PICTURE_FUZZ_FAILED_OUT
// names and aborts.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/gfx/png_io.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/jpeg_pictures.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr int64_t kDefaultLimitMs = 2000;
#else
constexpr int64_t kDefaultLimitMs = 100;
#endif

int64_t LimitMs() {
  const char* text = std::getenv("QZ_PICTURE_FUZZ_LIMIT_MS");
  return text ? std::atoll(text) : kDefaultLimitMs;
}

void Must(bool ok, const char* what, const uint8_t* bytes, size_t size) {
  if (ok) return;
  std::fprintf(stderr, "picture fuzz: %s (input of %zu bytes)\n", what, size);
  if (const char* out = std::getenv("QZ_PICTURE_FUZZ_FAILED_OUT"))
    std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
  std::abort();
}

constexpr Rect kPortRect{0, 0, 120, 160};

// The image drawn through a port over its pixels, as any copy from a port is.
void CopyImage(gfx::Surface* image, GrafPtr into) {
  GrafPort source;
  OpenColorPortRecord(&source);
  AttachPortSurface(&source, image, Point{0, 0});
  const Rect from{0, 0, int16_t(image->Height()), int16_t(image->Width())};
  SetCurrentPort(into);
  CopyBitmapArea(&source.portBits, &into->portBits, &from, &kPortRect, 0, nullptr);
  ClosePortRecord(&source);
}

void Draw(const uint8_t* bytes, size_t size, GrafPtr port) {
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  gfx::Surface image;
  if (size >= 4 && std::memcmp(bytes, kPng, 4) == 0) {
    if (gfx::DecodePng(bytes, size, &image) == 0) CopyImage(&image, port);
    return;
  }
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
    if (DecodeJpegImage(bytes, size, &image)) CopyImage(&image, port);
    return;
  }
  Handle picture = AllocHandle(int32_t(size));
  if (!picture) return;
  if (size) std::memcpy(*picture, bytes, size);
  SetCurrentPort(port);
  (void)DrawPictureInRect(reinterpret_cast<PicHandle>(picture), &kPortRect);  // the input decides; only a crash counts
  FreeHandle(picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 14) return 0;
  const int64_t memory = HandleMemoryInUse();
  const int32_t handles = LiveHandleCount();
  {
    gfx::Surface pixels;
    Must(pixels.Create(kPortRect.right, kPortRect.bottom, gfx::kWhite) == 0, "no port pixels", bytes, size);
    GrafPort port;
    OpenColorPortRecord(&port);
    AttachPortSurface(&port, &pixels, Point{0, 0});
    const auto start = std::chrono::steady_clock::now();
    Draw(bytes, size, &port);
    const auto spent = std::chrono::steady_clock::now() - start;
    SetCurrentPort(nullptr);
    ClosePortRecord(&port);
    Must(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count() <= LimitMs(),
         "drawing took longer than the limit", bytes, size);
  }
  Must(HandleMemoryInUse() == memory && LiveHandleCount() == handles, "handles left behind", bytes, size);
  return 0;
}
