// Throughput of the GIF encoder on a 640 x 480 image of palette indices:
// noise (a new code for almost every pixel, the table cleared again and
// again) and bands of colour (long runs), in pixels per second; and a drawn
// picture through the whole conversion, palette lookup included.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/memory/mem_stream.h"
#include "impexp/formats/gif_encoder.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/palette_colors.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"

namespace {

// Each benchmark prepares its input once, outside the timed loop, and then encodes it afresh in
// each iteration. Pixels and EncodePixels serve the two raw-index cases, while the picture case
// records its drawing in an offscreen world first. All three count 307200 pixels per iteration, so
// their rates compare directly.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

std::vector<uint8_t> Pixels(bool noise) {
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight);
  // The fixed start value repeats the same noise in every run. Bands ignore it: row 100, column
  // 200 gives 6 + 3 = 9.
  uint32_t x = 11;
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h)
      pixels[size_t(v * kWidth + h)] = noise ? uint8_t((x = x * 1103515245u + 12345u) >> 24) : uint8_t(v / 16 + h / 64);
  return pixels;
}

void EncodePixels(benchmark::State& state, bool noise) {
  const std::vector<uint8_t> pixels = Pixels(noise);
  Handle table = NewDefaultGifColorTable();
  for (auto _ : state) {
    MemStream stream;
    MemStreamOpen(&stream, 0, 1);
    // GifEncode takes no pixel pointer, so the buffer has to be set before it.
    GifSetPixels(pixels.data(), kWidth, kWidth, kHeight);
    // The result is kept here because the stream is disposed before it is tested.
    const bool encoded = GifEncode(&stream, kWidth, kHeight, 0, -1, table) == 0 && stream.firstError == 0;
    benchmark::DoNotOptimize(MemStreamLength(&stream));
    MemStreamDispose(&stream);
    if (!encoded) {
      state.SkipWithError("the picture could not be encoded");
      // SkipWithError does not leave the loop by itself; breaking still reaches the release of the
      // table.
      break;
    }
  }
  FreeHandle(table);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_GifEncodeNoise(benchmark::State& state) { EncodePixels(state, true); }
void BM_GifEncodeBands(benchmark::State& state) { EncodePixels(state, false); }

void BM_PictureToGif(benchmark::State& state) {
  const Rect frame{0, 0, int16_t(kHeight), int16_t(kWidth)};
  GrafPtr world = nullptr;
  if (NewOffscreenWorld(&world, 32, &frame, nullptr, nullptr, 0) != 0) {
    state.SkipWithError("no offscreen world");
    return;
  }
  // The world must be current before recording starts, and is deselected again before its
  // disposal.
  SetCurrentWorld(world, nullptr);
  PicHandle picture = OpenPictureRecording(&frame);
  // Colours run from 0 to 234. The last oval spans 585 to 675 across and 429 to 489 down, so it
  // passes the frame's right and bottom edges.
  for (int16_t i = 0; i < 40; ++i) {
    SetForePaletteIndex(int16_t(i * 6));
    const Rect r{int16_t(i * 11), int16_t(i * 15), int16_t(i * 11 + 60), int16_t(i * 15 + 90)};
    PaintOvalArea(&r);
  }
  ClosePictureRecording();
  for (auto _ : state) {
    Handle gif = PictureToGif(picture);
    benchmark::DoNotOptimize(gif);
    FreeHandle(gif);
  }
  FreeHandle(picture);
  SetCurrentWorld(nullptr, nullptr);
  DisposeOffscreenWorld(world);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_GifEncodeNoise);
BENCHMARK(BM_GifEncodeBands);
BENCHMARK(BM_PictureToGif);

}  // namespace
