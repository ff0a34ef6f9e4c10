/*
 * Checks the picture classes against small handmade PICT headers and against byte strings that are
 * no picture at all. The tests follow a handle through its life: made from bytes, copied,
 * converted between byte orders, detached, or borrowed from a caller who still has to dispose it.
 * Picture boxes then take the same bytes directly or through a resource file, and read their size
 * from the frame. Handles come from the global memory manager, and one test also sets a global
 * conversion hook, which it clears again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/pictures/vpicture_box.h"
#include "framework/core/values/value_kinds.h"
#include "platform/base/endian.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// PICT bytes as the framework keeps them: the size word and the frame
// (top, left, bottom, right) in machine order, then the opcodes.
std::vector<uint8_t> PictBytes(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  // Five header words fill offsets 0 to 8, bytes 10 and 11 stay zero, and the last two bytes are
  // opcode 00FF, the end of a picture, high byte first.
  std::vector<uint8_t> bytes(14, 0);
  int16_t header[5] = {14, top, left, bottom, right};
  for (int32_t i = 0; i < 5; ++i) StoreLE16(&bytes[2 * i], uint16_t(header[i]));
  bytes[12] = 0x00;
  bytes[13] = 0xFF;
  return bytes;
}

std::vector<uint8_t> BytesOf(Handle h) {
  auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + gMemoryMgr->GetHandleSize(h));
}

class PicturesTest : public ::testing::Test {
 protected:
  // GoogleTest builds a fresh fixture for each test and destroys it after the body's locals, so
  // pictures that go at the end of a body can still dispose their handles.
  FrameworkMemory memory_;
};

TEST_F(PicturesTest, FactoryMakesOnlyTheKindsWithAnEmptyPicture) {
  struct Case {
    int32_t kind;
    bool made;
  } cases[] = {{1, true}, {2, true}, {105, true}, {106, true}, {3, false}, {4, false}, {0, false}, {107, false}};
  for (const Case& c : cases) {
    std::unique_ptr<VPicture> picture(VPicture::NewOfKind(c.kind));
    ASSERT_EQ(picture != nullptr, c.made) << c.kind;
    if (!picture) continue;
    EXPECT_EQ(picture->GetKind(), c.kind);
    EXPECT_EQ(picture->GetValueKind(), kValueKindPicture);
    EXPECT_FALSE(picture->HasData());
    EXPECT_FALSE(picture->IsSingle());
    // Even a picture compared with itself cannot be ordered.
    EXPECT_EQ(picture->CompareTo(picture.get(), 0), kCannotCompare);
  }
}

TEST_F(PicturesTest, PictDataKeepsItsFrameAndCopiesAreOwned) {
  std::vector<uint8_t> bytes = PictBytes(10, 5, 30, 45);
  VPICTPicture pict(bytes.data(), int32_t(bytes.size()));
  ASSERT_TRUE(pict.HasData());
  EXPECT_TRUE(pict.IsOwned());
  // The frame is 10, 5, 30, 45, so the width is 45 - 5 = 40 and the height 30 - 10 = 20.
  EXPECT_EQ(pict.GetWidth(), 40);
  EXPECT_EQ(pict.GetHeight(), 20);
  EXPECT_EQ(pict.GetPictureSize(), 14);

  std::unique_ptr<VValue> clone(pict.Clone());
  auto* copy = static_cast<VPICTPicture*>(clone.get());
  ASSERT_TRUE(copy->HasData());
  EXPECT_NE(copy->GetData(), pict.GetData());
  EXPECT_EQ(BytesOf(copy->GetData()), bytes);

  // QuickTime keeps the whole picture big-endian.
  VQTPicture qt;
  EXPECT_EQ(qt.ConvertFrom(pict), 0);
  ASSERT_TRUE(qt.HasData());
  // Offset 8 holds the right edge, the fifth header word; read in the wrong order, 45 would come
  // out as 0x2D00.
  EXPECT_EQ(LoadBE16(*qt.GetData() + 8), 45);
  EXPECT_EQ(qt.GetWidth(), 40);
  EXPECT_EQ(qt.GetHeight(), 20);
  VQTPicture qtCopy(qt);
  EXPECT_TRUE(qtCopy.IsOwned());
  EXPECT_NE(qtCopy.GetData(), qt.GetData());

  // Detaching hands the handle to the test, which must therefore dispose it itself. The sizes
  // start at -1 to show that an empty picture writes zeros.
  Handle mine = pict.DetachData();
  EXPECT_FALSE(pict.HasData());
  int32_t width = -1, height = -1;
  pict.GetSize(&width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  gMemoryMgr->DisposeHandle(mine);
}

TEST_F(PicturesTest, HandlesThatAreNotOwnedOutliveThePicture) {
  Handle data = gMemoryMgr->NewHandleFromBytes("abcd", 4);
  { VQTPicture borrowed(data); }
  { VRawPicture raw(data, true); }  // a raw picture never disposes
  EXPECT_EQ(BytesOf(data), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
  // This owner must come after the borrowers, because the handle is gone once it is destroyed.
  VPICTPicture owner(data, true);  // disposes it at the end
  EXPECT_EQ(owner.GetData(), data);
  VRawPicture raw;
  EXPECT_FALSE(raw.SetFromBytes("x", 1));
  // Unlike the PICT class, a raw picture that holds data still clones to an empty one.
  std::unique_ptr<VValue> rawClone(VRawPicture(data, false).Clone());
  EXPECT_FALSE(static_cast<VPicture*>(rawClone.get())->HasData());
}

// Ignores its argument and answers recognisable bytes, so a test can tell that the hook ran.
Handle FakeConversion(Handle) { return gMemoryMgr->NewHandleFromBytes("WMF", 3); }

TEST_F(PicturesTest, MetafilePictureIsMadeOnlyFromPictThroughTheHost) {
  std::vector<uint8_t> bytes = PictBytes(0, 0, 10, 10);
  VPICTPicture pict(bytes.data(), int32_t(bytes.size()));
  VEMFPicture emf(gMemoryMgr->NewHandleFromBytes("EMF", 3), true);
  {
    VWMFPicture none(&pict);  // no host conversion installed
    EXPECT_EQ(none.GetMetafile(), nullptr);
    EXPECT_TRUE(none.HasData());  // the class answers true whatever it holds
    EXPECT_EQ(none.Clone(), nullptr);
  }
  SetPictureToWMFHook(FakeConversion);
  // The hook is installed now, yet an EMF source still gives no metafile: the source must be a
  // PICT.
  VWMFPicture fromEmf(&emf);
  EXPECT_EQ(fromEmf.GetMetafile(), nullptr);
  VWMFPicture fromPict(&pict);
  ASSERT_NE(fromPict.GetMetafile(), nullptr);
  EXPECT_EQ(BytesOf(fromPict.GetMetafile()), (std::vector<uint8_t>{'W', 'M', 'F'}));
  // The hook is global and would otherwise stay set for later tests.
  SetPictureToWMFHook(nullptr);

  VEMFPicture emfCopy(emf);
  EXPECT_NE(emfCopy.GetData(), emf.GetData());
  EXPECT_EQ(BytesOf(emfCopy.GetData()), BytesOf(emf.GetData()));
  VPICTPicture fromMetafile(&emf);  // no route without the drawing layer
  EXPECT_FALSE(fromMetafile.HasData());
}

TEST_F(PicturesTest, BoxesTakeThePictureAndItsSize) {
  std::vector<uint8_t> bytes = PictBytes(0, 0, 30, 40);
  VPictureBox box(bytes.data(), int32_t(bytes.size()), kPictureKindPICT);
  ASSERT_NE(box.GetPicture(), nullptr);
  EXPECT_EQ(box.GetWidth(), 40);
  EXPECT_EQ(box.GetHeight(), 30);
  EXPECT_EQ(box.GetDrawMode(), 1);
  EXPECT_EQ(box.GetSecondState(), 0);
  // Kind 3 is one of those the factory makes no picture for, so the box stays empty.
  VPictureBox unknown(bytes.data(), int32_t(bytes.size()), 3);
  EXPECT_EQ(unknown.GetPicture(), nullptr);

  // The handle must outlive the resource file built on it, hence the inner scope and the disposal
  // after it.
  Handle image = gMemoryMgr->NewHandle(0, 0);
  {
    VHandleResFile file(image, true);
    // A resource holds the picture big-endian throughout.
    std::vector<uint8_t> stored = bytes;
    // Only the five header words are swapped, so 40 changes from 28 00 to 00 28; the opcodes are
    // big-endian already.
    for (size_t i = 0; i < 10; i += 2) StoreBE16(&stored[i], LoadLE16(&bytes[i]));
    ASSERT_EQ(file.AddResource(FourCC("PICT"), 128, nullptr, stored.data(), int32_t(stored.size())), 128);
    VPictureBox fromResource(&file, 128, nullptr);
    ASSERT_NE(fromResource.GetPicture(), nullptr);
    EXPECT_EQ(fromResource.GetPicture()->GetKind(), kPictureKindPICT);
    EXPECT_EQ(fromResource.GetWidth(), 40);
    EXPECT_EQ(fromResource.GetHeight(), 30);
    EXPECT_EQ(BytesOf(fromResource.GetPicture()->GetData()), bytes) << "the header in machine order";
    VPictureBox missing(&file, 129, nullptr);
    EXPECT_EQ(missing.GetPicture(), nullptr);
  }
  gMemoryMgr->DisposeHandle(image);
}

}  // namespace
