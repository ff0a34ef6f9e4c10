// Drawing the fixture document off-screen (compared with a reviewed
// image), hidden groups, and the comments a turned picture writes while a
// picture is recorded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/chart_memory.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_shapes.h"
#include "chart/engine/chart_layouts.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/document/chart_stream_builder.h"

using namespace chart_layout;

namespace {

class ChartObjectDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect bounds{0, 0, 160, 160};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    EraseRectArea(&bounds);
    d_ = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
    const std::vector<uint8_t> bytes = chart_fixture::Document(true);
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    ASSERT_EQ(ReadChartDocument(d_, h, 0), 0);
    FreeHandle(h);
    ResetChartTransform(d_);
    // Four times full size, the document's y = 38 pixels at the top.
    SetChartZoom(d_, 0x40000);
    SetDocOrigin(d_, 0, 38 * 1024);
    SetPixelOrigin(d_, 4, 4);
  }
  void TearDown() override {
    DisposeChartContents(d_);
    std::free(d_);
    DisposeOffscreenWorld(world_);
  }
  int32_t Inked() {
    const gfx::Surface& s = *PortSurface(world_);
    const uint32_t white = s.PixelAt(159, 159);
    int32_t n = 0;
    for (int16_t v = 0; v < 160; ++v)
      for (int16_t h = 0; h < 160; ++h) n += s.PixelAt(h, v) != white;
    return n;
  }
  void DrawAll() {
    const DocRect everything{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
    DrawObjectsInRect(d_, &everything, d_->objects);
  }
  GrafPtr world_ = nullptr;
  ChartDocument* d_ = nullptr;
};

}  // namespace

TEST_F(ChartObjectDrawing, FixtureDocumentMatchesItsImage) {
  SetObjectVisible(true, ListEntry(d_->objects, 5));  // stored hidden
  Put16(Bytes(ListEntry(d_->objects, 4)), kImageTransfer, 1);  // set bits in the image's colour
  DrawAll();
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_fixture_document"));
}

TEST_F(ChartObjectDrawing, HiddenObjectsAndGroupsDrawNothing) {
  for (int32_t n = 1; n <= ListCount(d_->objects); ++n) SetObjectVisible(false, ListEntry(d_->objects, n));
  Handle group = ListEntry(d_->objects, 9);
  SetObjectVisible(true, group);
  // Only the outer group's own flag hides it: its members stay visible.
  Bytes(group)[kObjectFlags] |= kObjectHidden;
  SetObjectVisible(true, FindObjectById(true, 10, d_->objects));
  MoveObject(d_, 0, -30 * 1024, group);  // the inner rectangle into view
  DrawAll();
  EXPECT_EQ(Inked(), 0);
  DrawObject(d_, group);
  EXPECT_EQ(Inked(), 0);
  Bytes(group)[kObjectFlags] &= uint8_t(~kObjectHidden);
  DrawObject(d_, group);
  EXPECT_GT(Inked(), 0);
}

TEST_F(ChartObjectDrawing, TurnedPictureWhileRecordingWritesItsComments) {
  const Rect frame{0, 0, 160, 160};
  PicHandle picture = OpenPictureRecording(&frame);
  ASSERT_NE(picture, nullptr);
  d_->view.recordingPicture = 1;
  DrawObject(d_, ListEntry(d_->objects, 2));  // turned by 30 degrees
  ClosePictureRecording();
  // The comment opcodes in order (0x00A0 short, 0x00A1 long, then the kind).
  std::vector<int32_t> kinds;
  const uint8_t* p = reinterpret_cast<uint8_t*>(*picture);
  const int32_t size = HandleByteSize(picture);
  for (int32_t at = 10; at + 4 <= size; at += 2) {
    const uint16_t op = LoadBE16(p + at), kind = LoadBE16(p + at + 2);
    if ((op == 0x00A0 || op == 0x00A1) && kind >= 190 && kind <= 202) kinds.push_back(kind);
  }
  FreeHandle(picture);
  EXPECT_EQ(kinds, (std::vector<int32_t>{202, 200, 201, 190, 191}));
  EXPECT_EQ(NormalizeAngle(30), 330);
  EXPECT_EQ(NormalizeAngle(-30), 30);
  EXPECT_EQ(NormalizeAngle(360), 0);
}

namespace {

// A picture the layer records: a painted square in a 20 x 20 frame.
PicHandle SquarePicture() {
  const Rect frame{0, 0, 20, 20};
  PicHandle picture = OpenPictureRecording(&frame);
  const Rect square{5, 5, 15, 15};
  PaintRectArea(&square);
  ClosePictureRecording();
  return picture;
}

int32_t InkedIn(GrafPtr world, const Rect& r) {
  const gfx::Surface& s = *PortSurface(world);
  int32_t n = 0;
  for (int16_t v = r.top; v < r.bottom; ++v)
    for (int16_t h = r.left; h < r.right; ++h) n += (s.PixelAt(h, v) & 0xFFFFFF) != 0xFFFFFF;
  return n;
}

}  // namespace

TEST_F(ChartObjectDrawing, PictureObjectsFitReplayAndShowTheirNames) {
  ResetChartTransform(d_);
  const Rect all{0, 0, 160, 160};
  // At 100 %: the document's (0, 0) at pixel (0, 0), y up.
  SetDocOrigin(d_, 0, 0);
  SetPixelOrigin(d_, 0, 0);
  const DocRect box{0, 0, -40 * 1024, 40 * 1024};  // 40 x 40 pixels at the top left
  Handle object = nullptr;
  ASSERT_EQ(NewPictureObject(d_, SquarePicture(), &box, &object), 0);
  EraseRectArea(&all);  // recording drew the square too
  EXPECT_EQ(Bytes(object)[52], 1);
  EXPECT_FALSE(PictureHasField(d_, object));

  // Scaled to the box: the square covers its middle half.
  DrawPictureObject(d_, object);
  EXPECT_EQ(InkedIn(world_, Rect{10, 10, 30, 30}), 400);
  EXPECT_EQ(InkedIn(world_, Rect{0, 0, 10, 40}), 0);
  // Its own size centred: 10 x 10 at (15, 15).
  EraseRectArea(&all);
  Bytes(object)[kPictureFit] = 1;
  DrawPictureObject(d_, object);
  EXPECT_EQ(InkedIn(world_, Rect{15, 15, 25, 25}), 100);
  EXPECT_EQ(InkedIn(world_, Rect{0, 0, 15, 40}), 0);

  // Replayed through the chart's pen: the same shape on the real port.
  EraseRectArea(&all);
  const Rect target{50, 50, 70, 70};
  DrawPictureReplayed(d_, SlotHandle(SlotIn(object, kPictureHandle)), &target);
  EXPECT_EQ(InkedIn(world_, Rect{55, 55, 65, 65}), 100);
  EXPECT_EQ(CurrentPort(), world_);

  // In names mode a field-linked object shows its box and a frame text.
  EraseRectArea(&all);
  d_->showNames = 1;
  SetPictureField(3, 2, object);
  EXPECT_TRUE(ShowsFrameText(d_, object));
  DrawPictureObject(d_, object);
  EXPECT_EQ(InkedIn(world_, Rect{15, 15, 25, 25}), 0);  // no picture
  EXPECT_GT(InkedIn(world_, Rect{1, 1, 39, 39}), 0);    // the reference text

  // Turned, on screen: drawn from a cached image made on the first drawing.
  EraseRectArea(&all);
  d_->showNames = 0;
  SetPictureField(0, 0, object);
  Bytes(object)[kPictureFit] = 0;
  SetObjectAngle(90, object);
  EXPECT_EQ(SlotHandle(SlotIn(object, kObjectCachedDrawing)), nullptr);
  DrawPictureObject(d_, object);
  EXPECT_NE(SlotHandle(SlotIn(object, kObjectCachedDrawing)), nullptr);
  EXPECT_GT(InkedIn(world_, Rect{10, 10, 30, 30}), 300);

  // A copy owns its picture and cache.
  Handle copy = nullptr;
  ASSERT_EQ(DuplicateChartObject(d_, object, &copy), 0);
  EXPECT_NE(SlotHandle(SlotIn(copy, kPictureHandle)), SlotHandle(SlotIn(object, kPictureHandle)));
  DisposeChartObject(d_, &copy);
  DisposeChartObject(d_, &object);
}

TEST_F(ChartObjectDrawing, PenAndFillFollowTheDocumentsDrawingFlags) {
  uint8_t spec[16] = {};
  spec[0] = 2;                                  // a colour
  StoreLE16(spec + 14, 512);                   // half a pixel wide
  for (int i = 0; i < 8; ++i) spec[6 + i] = uint8_t(0x55 << (i & 1));
  ASSERT_TRUE(SetPenFromSpec(d_, spec));
  EXPECT_EQ(d_->view.penWidth, 512);
  d_->minimumPenWidth = 1;
  ASSERT_TRUE(SetPenFromSpec(d_, spec));
  EXPECT_EQ(d_->view.penWidth, 2048);
  // Black and white: the default pen, and the fill's own pattern.
  d_->blackAndWhite = 1;
  ASSERT_TRUE(SetPenFromSpec(d_, spec));
  EXPECT_EQ(d_->view.penWidth, 0);
  ASSERT_TRUE(SetFillFromSpec(d_, spec));
  EXPECT_EQ(std::memcmp(CurrentPort()->penPattern.rows, spec + 6, 8), 0);
  spec[0] = 0;
  EXPECT_FALSE(SetFillFromSpec(d_, spec));
}
