#include "toolkit/pictures/picture_library.h"

#include <string>

#include "foundation/resources/resource_values.h"
#include "tests/foundation/resources/res_fixture.h"

namespace {

class PictureLibrary : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    structure_ = Create("Base.QZB");
    Add(FourCC("PICT"), 10, "ten");
    Add(FourCC("PICT"), 12, "twelve");
    // The directory: "Logo" is picture 12.
    std::string dir(2 + kPictureDirectoryEntryBytes, '\0');
    dir[0] = 1;
    dir[2] = 4;
    dir.replace(3, 4, "Logo");
    dir[2 + 32] = 12;
    Add(FourCC("PIC#"), kPictureDirectoryId, dir);
  }
  void TearDown() override {
    DisposePictureCache();
    ResFileTest::TearDown();
  }
  void Add(ResType type, int16_t id, const std::string& bytes) {
    ASSERT_EQ(RFAddResource(NewData(bytes), type, id), 0);
  }
  int16_t structure_ = 0;
};

TEST_F(PictureLibrary, FoundByNumberOrThroughTheDirectory) {
  const uint8_t logo[] = {4, 'L', 'o', 'g', 'o'};
  const uint8_t other[] = {5, 'O', 't', 'h', 'e', 'r'};
  EXPECT_EQ(Data(FetchLibraryPicture(10, other)), "ten");
  // No picture 11: the name leads to the directory's entry, picture 12.
  EXPECT_EQ(Data(FetchLibraryPicture(11, logo)), "twelve");
  EXPECT_EQ(FetchLibraryPicture(11, other), nullptr);
  EXPECT_EQ(FetchLibraryPicture(11, nullptr), nullptr);
  // Negative numbers are the application's pictures; it has none of these.
  EXPECT_EQ(FetchLibraryPicture(-31000, logo), nullptr);
}

TEST_F(PictureLibrary, SharedAndFreedWhenNobodyHoldsThem) {
  const uint8_t logo[] = {4, 'L', 'o', 'g', 'o'};
  Handle a = PictureCacheAcquire(11, logo);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(PictureCacheAcquire(11, logo), a);
  PictureCacheRelease(11, a);
  EXPECT_EQ(PictureCachePurge(0), 0);  // still held once
  PictureCacheRelease(11, a);
  // Freed at once at the last release: a purge finds nothing more.
  EXPECT_EQ(PictureCachePurge(0), 0);
  // Held again: fetched again.
  EXPECT_EQ(PictureCacheAcquire(11, logo), a);
  PictureCacheRelease(11, a);
  EXPECT_EQ(PictureCacheAcquire(404, nullptr), nullptr);
}

}  // namespace
