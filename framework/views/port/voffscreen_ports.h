// Ports that draw somewhere other than straight onto a window:
//   VBufferedPort   a window's port that can compose one frame in a memory
//                   bitmap and copy it to the window in one step
//   VOffscreenPort  a DIB section of a chosen size and depth, which can be
//                   turned into a PICT picture
//   VMeasuringPort  a port on a 1 x 1 bitmap, for measuring text without a
//                   window
// All drawing and text operations of VPort work on them unchanged.
#pragma once

#include <cstdint>

#include <vector>

#include "platform/base/types.h"
#include "framework/views/port/vport.h"

class VPICTPicture;

// What buffering asks of the frame it composes: its place and size in the
// window's coordinates and, for a scrolled view, its scroll position. A
// frame that does not offer it is not buffered.
class VBufferGeometry {
 public:
  virtual ~VBufferGeometry() = default;
  virtual void GetBufferBounds(int32_t* x, int32_t* y, int32_t* width, int32_t* height) = 0;
  // False when the frame does not scroll.
  virtual bool GetScrollPosition(int32_t* dx, int32_t* dy) {
    (void)dx, (void)dy;
    return false;
  }
};

// While buffering, the object stack holds from the bottom: the memory
// context's old palette, its old bitmap, the frame, width, height, x and y;
// every other use of the stack lies above these and is balanced.
class VBufferedPort : public VPort {
 public:
  explicit VBufferedPort(win::HDC dc);
  ~VBufferedPort() override;

  // Nothing when already buffering, when the frame offers no geometry, or
  // when the memory context or bitmap cannot be made (drawing then goes
  // straight to the window).
  void BeginBuffering(VObject* frame) override;
  // Copy the buffer (all of it, a rectangle or a region, in the frame's
  // coordinates) to the window; with keep the port goes on drawing into the
  // same buffer, else buffering ends.
  void EndBuffering(bool keep) override;
  void EndBufferingInRect(const VRect* rect, bool keep) override;
  void EndBufferingInRegion(VRegion* region, bool keep) override;
  // Ends buffering without copying anything.
  void CancelBuffering() override;
  void GetBufferOffset(int32_t* x, int32_t* y) override;
  void Close() override;

 private:
  void EndBufferingIn(const VRect* rect, VRegion* region, bool keep);
};

class VOffscreenPort : public VPort {
 public:
  // Bits 0 take the screen's depth; 1, 2, 4, 8, 16, 24 and 32 are made. The
  // bitmap is at least 8 wide and 1 high; GetWidth and GetHeight answer the
  // size asked for. Without a bitmap the port has no context.
  VOffscreenPort(int32_t width, int32_t height, int32_t bitsPerPixel);
  ~VOffscreenPort() override;

  int32_t GetWidth() override { return width_; }
  int32_t GetHeight() override { return height_; }
  win::HBITMAP GetBitmap() const { return bitmap_; }
  const void* GetPixels() const { return pixels_; }

  // A PICT (version 2) of the bitmap, or null (no bitmap, a stream error).
  // Depths 2 to 8 are written as packed indexed rows with the port's colour
  // table, 16 to 32 as direct rows; a 1-bit picture holds no pixels.
  VPICTPicture* MakePicture();
  // The icon drawn at (0, 0) in its own size over white, as the data of a
  // PICT the caller owns; null when the icon cannot be drawn.
  Handle PictureFromIcon(win::HICON icon);

 private:
  void* pixels_ = nullptr;
  win::HBITMAP bitmap_ = nullptr;
  win::HPALETTE palette_ = nullptr;
  win::HGDIOBJ oldBitmap_ = nullptr;
  win::HPALETTE oldPalette_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

class VMeasuringPort : public VPort {
 public:
  VMeasuringPort();
  ~VMeasuringPort() override;

 private:
  win::HBITMAP bitmap_ = nullptr;
  win::HGDIOBJ oldBitmap_ = nullptr;
  win::HPALETTE oldPalette_ = nullptr;
};

// The PICT writer's parts, for tests: one row packed as the picture keeps
// it, its byte count first (2 bytes when the row exceeds 250 bytes).
void AppendPackedPictRow(const uint8_t* row, int32_t rowBytes, std::vector<uint8_t>* out);

// Enhanced-metafile bits drawn into a 32-bit off-screen port of the
// metafile's size and made a PICT: new PICT data (header in machine order)
// or null. The framework's conversion of metafiles into PICT pictures.
Handle DrawMetafileAsPict(Handle metafileBits);
