#include "forms/model/library_pictures.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/forms/form_internals.h"
#include "platform/mem/handles.h"
#include "tests/foundation/resources/res_fixture.h"
#include "toolkit/pictures/picture_library.h"

namespace {

class LibraryPictures : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    Create("Base.QZB");
    ASSERT_EQ(RFAddResource(NewData("twelve"), FourCC("PICT"), 12), 0);
  }
  void TearDown() override {
    DisposePictureCache();
    ResFileTest::TearDown();
  }
  static Handle LibraryObject(int16_t number) {
    Handle h = NewPictureObject(kObjLibraryPicture);
    ObjectAs<PictureObject>(h)->pictureNumber = number;
    return h;
  }
};

TEST_F(LibraryPictures, ObjectsShareTheCachedPictureAndLetItGo) {
  Handle a = LibraryObject(12);
  Handle b = LibraryObject(12);
  LockHandle(b);
  const uint8_t lockedState = GetHandleFlags(b);
  AcquireLibraryPicture(a);
  AcquireLibraryPicture(b);
  Handle shown = HandleFromBits(ObjectAs<PictureObject>(a)->picture);
  EXPECT_EQ(Data(shown), "twelve");
  EXPECT_EQ(HandleFromBits(ObjectAs<PictureObject>(b)->picture), shown);
  // Each object's lock state is as it was.
  EXPECT_EQ(GetHandleFlags(b), lockedState);
  EXPECT_EQ(GetHandleFlags(a) & kHandleLocked, 0);

  ReleaseLibraryPicture(a);
  EXPECT_EQ(uint64_t{ObjectAs<PictureObject>(a)->picture}, 0u);
  ReleaseLibraryPicture(a);  // nothing held: nothing released twice
  // b still holds it; its last release frees it and clears b's field.
  ReleaseLibraryPicture(b);
  EXPECT_EQ(uint64_t{ObjectAs<PictureObject>(b)->picture}, 0u);
  EXPECT_EQ(PictureCachePurge(0), 0);
  // The object records own nothing of the cache's: freeing them is safe.
  EXPECT_EQ(DisposeObjectList(a), 0);
  EXPECT_EQ(DisposeObjectList(b), 0);
}

TEST_F(LibraryPictures, OnlyLibraryPictureObjectsTakePart) {
  Handle plain = NewPictureObject(kObjPicture);
  ObjectAs<PictureObject>(plain)->pictureNumber = 12;
  AcquireLibraryPicture(plain);
  EXPECT_EQ(uint64_t{ObjectAs<PictureObject>(plain)->picture}, 0u);
  AcquireLibraryPicture(nullptr);
  ReleaseLibraryPicture(nullptr);
  // A number the library lacks leaves the object without a picture.
  Handle missing = LibraryObject(404);
  AcquireLibraryPicture(missing);
  EXPECT_EQ(uint64_t{ObjectAs<PictureObject>(missing)->picture}, 0u);
  ReleaseLibraryPicture(missing);
  EXPECT_EQ(DisposeObjectList(plain), 0);
  EXPECT_EQ(DisposeObjectList(missing), 0);
}

}  // namespace
