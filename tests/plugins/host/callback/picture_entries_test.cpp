// Entry code 254 through the call-back: a recorded picture comes back as the
// bytes of an enhanced metafile or a Windows metafile, any other kind as the
// installed GIF encoder's bytes; the kinds that have no converter here
// answer -1 with nothing made.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/core/host/entry_param_block.h"
#include "platform/base/endian.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "commands/pictures/picture_commands.h"
#include "plugins/host/callback/entry_dispatch.h"

namespace {

// White 40 x 20 with a red left half.
Handle RecordPicture() {
  GrafPort port{};
  OpenColorPortRecord(&port);
  const Rect frame{10, 20, 30, 60};
  auto picture = reinterpret_cast<Handle>(OpenPictureRecording(&frame));
  EraseRectArea(&frame);
  SetClassicForeColor(205);
  const Rect left{10, 20, 30, 40};
  PaintRectArea(&left);
  ClosePictureRecording();
  ClosePortRecord(&port);
  return picture;
}

Handle Convert(Handle picture, const char* kind, bool atLong1, int16_t* error) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  if (atLong1) {
    block.long1 = reinterpret_cast<intptr_t>(picture);
  } else {
    block.handle = picture;
  }
  block.long2 = intptr_t(LoadBE32(kind));
  HostEntryDispatch(EX_PICTURE_CONVERT, &block);
  *error = block.error;
  return reinterpret_cast<Handle>(block.long1);
}

TEST(PictureEntriesTest, PicturesBecomeMetafileBytesInANewHandle) {
  Handle picture = RecordPicture();
  ASSERT_NE(picture, nullptr);
  const int32_t handles = LiveHandleCount();
  const int32_t objects = gdi::LiveObjectCount();
  struct Case {
    const char* kind;
    bool atLong1;  // the framework's bridge hands the picture at +272
    bool enhanced;
  } cases[] = {{" EMF", false, true}, {"EMF ", true, true}, {" WMF", false, false}, {"WMF ", true, false}};
  for (const Case& c : cases) {
    int16_t error = 1;
    Handle out = Convert(picture, c.kind, c.atLong1, &error);
    ASSERT_NE(out, nullptr) << c.kind;
    EXPECT_EQ(error, 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(*out);
    const uint32_t size = uint32_t(HandleByteSize(out));
    if (c.enhanced) {
      EXPECT_EQ(LoadLE32(bytes), 1u) << "the header record first";
      EXPECT_EQ(std::memcmp(bytes + 40, " EMF", 4), 0);
      EXPECT_EQ(LoadLE32(bytes + 48), size) << "the header gives the whole size";
    } else {
      EXPECT_EQ(LoadLE32(bytes + 6) * 2, size) << "the header gives the whole size in words";
    }
    FreeHandle(out);
  }
  EXPECT_EQ(LiveHandleCount(), handles);
  EXPECT_EQ(gdi::LiveObjectCount(), objects) << "each metafile made is deleted";

  // No converter for moving pictures, no GIF encoder installed in this
  // program; no picture, no metafile.
  for (const char* kind : {"QTIM", "GIFf"}) {
    int16_t error = 0;
    EXPECT_EQ(Convert(picture, kind, false, &error), nullptr) << kind;
    EXPECT_EQ(error, -1) << kind;
  }
  Handle empty = AllocHandle(4);
  int16_t error = 0;
  EXPECT_EQ(Convert(empty, " EMF", false, &error), nullptr);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(Convert(nullptr, " WMF", false, &error), nullptr);
  FreeHandle(empty);
  // A damaged picture: the version opcode, then a region whose size runs far
  // past the data. Nothing is made and nothing is read outside.
  const uint8_t damaged[] = {0, 40, 0, 0, 0, 0, 0, 10, 0, 10, 0x00, 0x11, 0x02, 0xFF, 0x00, 0x01, 0x7F, 0xF0, 0, 0};
  Handle broken = AllocHandle(int32_t(sizeof damaged));
  std::memcpy(*broken, damaged, sizeof damaged);
  for (const char* kind : {" EMF", " WMF"}) {
    error = 0;
    EXPECT_EQ(Convert(broken, kind, false, &error), nullptr) << kind;
    EXPECT_EQ(error, -1) << kind;
  }
  FreeHandle(broken);
  FreeHandle(picture);
  EXPECT_EQ(LiveHandleCount(), handles - 1);
  EXPECT_EQ(gdi::LiveObjectCount(), objects);
}

// The encoder the program installs stands in here: what it answers goes
// back in the block, and null from it is a failed conversion.
Handle gGifEncoderAnswer = nullptr;
Handle gGifEncoderPicture = nullptr;

Handle RecordingGifEncoder(Handle picture) {
  gGifEncoderPicture = picture;
  Handle answer = gGifEncoderAnswer;
  gGifEncoderAnswer = nullptr;
  return answer;
}

TEST(PictureEntriesTest, AnyOtherKindIsEncodedAsGifByTheInstalledEncoder) {
  Handle picture = RecordPicture();
  ASSERT_NE(picture, nullptr);
  PictureEncoders encoders{};
  encoders.pictureToGif = RecordingGifEncoder;
  InstallPictureEncoders(&encoders);
  // "GIFf", no special kind (0) and a kind nobody names all take the default.
  for (const char* kind : {"GIFf", "\0\0\0\0", "ABCD"}) {
    SCOPED_TRACE(kind);
    Handle gif = AllocHandle(6);
    ASSERT_NE(gif, nullptr);
    std::memcpy(*gif, "GIF89a", 6);
    gGifEncoderAnswer = gif;
    gGifEncoderPicture = nullptr;
    int16_t error = 1;
    Handle out = Convert(picture, kind, kind[0] == 'A', &error);
    EXPECT_EQ(gGifEncoderPicture, picture);
    EXPECT_EQ(out, gif);
    EXPECT_EQ(error, 0);
    FreeHandle(out);
  }
  // A failed encoding, and moving pictures, which never reach the encoder.
  const struct {
    const char* kind;
    bool reaches;
  } failures[] = {{"GIFf", true}, {"QTIM", false}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.kind);
    gGifEncoderPicture = nullptr;
    int16_t error = 0;
    EXPECT_EQ(Convert(picture, f.kind, false, &error), nullptr);
    EXPECT_EQ(error, -1);
    EXPECT_EQ(gGifEncoderPicture != nullptr, f.reaches);
  }
  InstallPictureEncoders(nullptr);
  FreeHandle(picture);
}

}  // namespace
