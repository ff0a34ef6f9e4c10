// The web tests' picture: a recorded frame 5,10 - 25,40 (30 x 20), white
// with a red block at the left; and the served GIF bytes read back with
// giflib.
#pragma once

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/palette_colors.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"

inline PicHandle RedBlockTestPicture() {
  const Rect world{0, 0, 40, 50};
  GrafPtr port = nullptr, savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  EXPECT_EQ(NewOffscreenWorld(&port, 32, &world, nullptr, nullptr, 0), 0);
  GetCurrentWorld(&savedPort, &savedDevice);
  SetCurrentWorld(port, nullptr);
  const Rect frame{5, 10, 25, 40};
  PicHandle picture = OpenPictureRecording(&frame);
  EraseRectArea(&frame);
  SetForePaletteIndex(35);  // red
  const Rect block{5, 10, 25, 20};
  PaintRectArea(&block);
  ClosePictureRecording();
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(port);
  return picture;
}

struct TestGifCursor {
  const std::string* bytes;
  size_t at;
};
inline int ReadTestGif(GifFileType* gif, GifByteType* into, int count) {
  auto* cursor = static_cast<TestGifCursor*>(gif->UserData);
  const size_t n = std::min(size_t(count), cursor->bytes->size() - cursor->at);
  std::memcpy(into, cursor->bytes->data() + cursor->at, n);
  cursor->at += n;
  return int(n);
}

// Decodes the GIF bytes whole; false when giflib refuses them.
inline bool DecodeTestGif(const std::string& bytes, int* width, int* height) {
  TestGifCursor cursor{&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&cursor, ReadTestGif, &error);
  if (!gif) return false;
  const bool read = DGifSlurp(gif) == GIF_OK;
  *width = gif->SWidth;
  *height = gif->SHeight;
  DGifCloseFile(gif, &error);
  return read;
}
