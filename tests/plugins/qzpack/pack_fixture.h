// Shared helpers of QZPack's tests: picture files made here byte by byte,
// pictures turned into picture files for ImageMagick's reader, and the
// pixels that python3-pil reads from files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_player.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzpack/pack_host.h"

namespace packtest {

using Bytes = std::vector<uint8_t>;

inline void PutLE16(Bytes* b, uint32_t v) {
  b->push_back(uint8_t(v));
  b->push_back(uint8_t(v >> 8));
}
inline void PutLE32(Bytes* b, uint32_t v) {
  PutLE16(b, v & 0xFFFF);
  PutLE16(b, v >> 16);
}

// A BMP of `bits` bits per pixel; `pixel(x, y)` gives a palette index
// (indexed) or 0xRRGGBB (direct) for the picture's row y from the top.
inline Bytes MakeBmp(int32_t bits, int32_t width, int32_t height, bool topDown,
                     const std::function<uint32_t(int32_t, int32_t)>& pixel, int32_t ppm = 2835) {
  const int32_t colours = bits <= 8 ? 1 << bits : 0;
  const int32_t rowBits = width * bits;
  const int32_t stride = ((rowBits + 7) / 8 + 3) & ~3;
  const int32_t offset = 54 + 4 * colours;
  Bytes b = {'B', 'M'};
  PutLE32(&b, uint32_t(offset + stride * height));
  PutLE32(&b, 0);
  PutLE32(&b, uint32_t(offset));
  PutLE32(&b, 40);
  PutLE32(&b, uint32_t(width));
  PutLE32(&b, uint32_t(topDown ? -height : height));
  PutLE16(&b, 1);
  PutLE16(&b, uint32_t(bits));
  PutLE32(&b, 0);
  PutLE32(&b, 0);
  PutLE32(&b, uint32_t(ppm));
  PutLE32(&b, uint32_t(ppm));
  PutLE32(&b, 0);
  PutLE32(&b, 0);
  for (int32_t i = 0; i < colours; i++) {
    // A palette whose colours all differ: blue, green, red, 0.
    b.push_back(uint8_t(i * 37 + 11));
    b.push_back(uint8_t(255 - i * 13));
    b.push_back(uint8_t(i * 71 + 5));
    b.push_back(0);
  }
  for (int32_t r = 0; r < height; r++) {
    const int32_t y = topDown ? r : height - 1 - r;
    Bytes row(size_t(stride), 0);
    for (int32_t x = 0; x < width; x++) {
      const uint32_t p = pixel(x, y);
      if (bits == 24 || bits == 32) {
        const int32_t at = x * (bits / 8);
        row[size_t(at)] = uint8_t(p);
        row[size_t(at + 1)] = uint8_t(p >> 8);
        row[size_t(at + 2)] = uint8_t(p >> 16);
        if (bits == 32) row[size_t(at + 3)] = 0xFF;
      } else {
        const int32_t bit = x * bits;
        row[size_t(bit / 8)] |= uint8_t(p << (8 - bits - bit % 8));
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

inline Handle HandleOf(const Bytes& b) {
  Handle h = AllocHandle(int32_t(b.size()));
  if (!b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}
inline Bytes BytesOf(Handle h) {
  if (!h) return {};
  return Bytes(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + HandleByteSize(h));
}

inline void WriteBytes(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The picture value as a picture file: a 512-byte header, the first 10
// bytes big-endian, without the 6 bytes after the picture.
inline Bytes PictFileOf(Handle picture) {
  Bytes p = BytesOf(picture);
  Bytes file(512, 0);
  for (size_t at = 0; at < 10; at += 2) {
    uint16_t v;
    std::memcpy(&v, p.data() + at, 2);
    file.push_back(uint8_t(v >> 8));
    file.push_back(uint8_t(v));
  }
  file.insert(file.end(), p.begin() + 10, p.end() - 6);
  return file;
}

struct Pixels {
  int32_t width = 0, height = 0;
  Bytes rgb;  // 3 bytes a pixel
};

// A P5 or P6 file of 8-bit samples as RGB.
inline Pixels ParsePnm(const Bytes& pnm) {
  Pixels px;
  std::string head(pnm.begin(), pnm.begin() + std::min<size_t>(pnm.size(), 64));
  std::istringstream in(head);
  std::string magic;
  int32_t maxval = 0;
  in >> magic >> px.width >> px.height >> maxval;
  if ((magic != "P5" && magic != "P6") || maxval != 255) return {};
  const size_t start = size_t(in.tellg()) + 1;
  const int32_t n = magic == "P6" ? 3 : 1;
  if (pnm.size() < start + size_t(px.width * px.height * n)) return {};
  for (int32_t i = 0; i < px.width * px.height; i++) {
    for (int32_t c = 0; c < 3; c++) px.rgb.push_back(pnm[start + size_t(i * n + (n == 3 ? c : 0))]);
  }
  return px;
}

// The picture file reader (ImageMagick's: Debian's netpbm leaves picttoppm
// out) and python3-pil. A macro, so that a skip ends the test.
#define QZPACK_REQUIRE_PICTURE_TOOLS()                                          \
  do {                                                                          \
    QZ_REQUIRE_FOUND(testkit::MissingProgram("convert", "imagemagick"));        \
    QZ_REQUIRE_FOUND(testkit::MissingPythonModules("PIL", "python3-pil"));      \
  } while (0)

// ImageMagick's reading of the picture as a picture file.
inline Pixels PictPixels(const Sandbox& sandbox, Handle picture, const std::string& name) {
  const std::string pict = sandbox.Path(name + ".pict");
  WriteBytes(pict, PictFileOf(picture));
  int status = 0;
  const std::string out = testkit::RunProgram("convert 'PICT:" + pict + "' -depth 8 ppm:- 2>/dev/null", &status);
  return ParsePnm(Bytes(out.begin(), out.end()));
}

// The layer's own picture player's drawing of the picture at its frame.
inline Pixels PlayerPixels(Handle picture) {
  Pixels px;
  Rect frame;
  if (!PictureFrameRect(picture, &frame)) return px;
  const Rect bounds{0, 0, int16_t(frame.bottom - frame.top), int16_t(frame.right - frame.left)};
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  GrafPtr world = nullptr;
  if (NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0) != 0) return px;
  SetCurrentWorld(world, nullptr);
  const OSErr err = DrawPictureInRect(picture, &bounds);
  SetCurrentWorld(savedPort, savedDevice);
  if (err == 0) {
    const gfx::Surface* s = PortSurface(world);
    px.width = s->Width();
    px.height = s->Height();
    for (int32_t v = 0; v < px.height; v++) {
      for (int32_t h = 0; h < px.width; h++) {
        const uint32_t c = s->Row(v)[h];
        px.rgb.push_back(uint8_t(c >> 16));
        px.rgb.push_back(uint8_t(c >> 8));
        px.rgb.push_back(uint8_t(c));
      }
    }
  }
  DisposeOffscreenWorld(world);
  return px;
}

// python3-pil's reading of a file (frame 0), as RGB.
inline Pixels PilPixels(const std::string& path) {
  int status = 0;
  const std::string out = testkit::RunProgram(
      "/usr/bin/python3 -c \"import sys; from PIL import Image; im=Image.open(sys.argv[1]).convert('RGB'); "
      "sys.stdout.buffer.write(b'P6 %d %d 255\\n' % im.size + im.tobytes())\" '" +
          path + "'",
      &status);
  return ParsePnm(Bytes(out.begin(), out.end()));
}

// Runs a python3-pil script with the sandbox's root as its argument.
inline void RunPil(const Sandbox& sandbox, const std::string& script) {
  const std::string path = sandbox.Path("make.py");
  WriteBytes(path, Bytes(script.begin(), script.end()));
  int status = 0;
  testkit::RunProgram("/usr/bin/python3 '" + path + "' '" + sandbox.Root() + "'", &status);
  ASSERT_EQ(status, 0) << script;
}

// A fresh set of plug-in globals for the test, without a host.
class PackGlobalsTest : public ::testing::Test {
 protected:
  void SetUp() override { qzpack::StartPackGlobals(nullptr); }
  void TearDown() override { qzpack::EndPackGlobals(); }
  Sandbox sandbox_;
};

}  // namespace packtest

namespace packtest {
inline uint16_t BE16At(const Bytes& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }
}  // namespace packtest
