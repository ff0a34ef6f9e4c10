// The printing and output areas of the plug-in build as the package's
// routing makes and drives them: made by creation events, answering the
// printing questions in points, and deleted after closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/host/varea_event.h"
#include "framework/core/system/framework_start.h"
#include "framework/plugin/voutput_plug_in.h"
#include "framework/views/plugin/vpackage.h"
#include "framework/views/plugin/vplugin.h"
#include "framework/views/port/vport.h"
#include "platform/gfx/surface.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

// A printing area that logs what the package asks of it. The log belongs to the package and is
// only pointed to, so it must outlive the area.
class Slices : public VPrintingPlugIn {
 public:
  Slices(AreaEventBlock* block, std::vector<std::string>* log) : VPrintingPlugIn(nullptr, block), log_(log) {}
  ~Slices() override { log_->push_back("deleted"); }
  bool CanGrow() override { return grows; }
  int32_t RemainingHeight(bool restart) override {
    log_->push_back(restart ? "from the start" : "going on");
    // Stays as the test set it and does not shrink as slices are printed, so repeated questions
    // can be compared.
    return remaining;
  }
  void PrintSlice(VPort* port, int32_t height) override {
    log_->push_back("slice " + std::to_string(height));
    port->SetFillRGB(0x000000);
    port->SetPenRGB(0x000000);
    // A black square at the area's own origin: where it lands in the port shows how the package
    // placed the slice.
    port->FillFrameRectValues(0, 0, 10, 10);
  }
  bool grows = true;
  int32_t remaining = 101;

 private:
  std::vector<std::string>* log_;
};

class Display : public VOutputPlugIn {
 public:
  Display(AreaEventBlock* block, std::vector<std::string>* log) : VOutputPlugIn(nullptr, block), log_(log) {}
  ~Display() override { log_->push_back("display deleted"); }
  void AfterCreate(const void*, int32_t) override { log_->push_back("display made"); }

 private:
  std::vector<std::string>* log_;
};

// Hands out logging areas in place of real ones; the log shows which kind was made and when it was
// deleted.
class PrintingPackage : public VPackage {
 public:
  // Only the address of answer is passed on here. Its own initialiser runs after the base
  // constructor and sets it to 0.
  PrintingPackage() : VPackage(0xF0010706u, &answer, nullptr) {}
  // The pointer in last is not cleared when the area is deleted, so it may be followed only until
  // the closing event.
  VFrame* NewPrintingArea(int32_t, AreaEventBlock* block) override { return last = new Slices(block, &log); }
  VFrame* NewOutputArea(int32_t, AreaEventBlock* block) override { return new Display(block, &log); }
  int32_t answer = 0;
  Slices* last = nullptr;
  std::vector<std::string> log;
};

// Framework objects come from the framework's pool.
class LighterAreasTest : public testing::Test {
 protected:
  void SetUp() override { InitFramework(nullptr); }
  // Packages are local to the test bodies, so they are gone before the framework ends here.
  void TearDown() override { EndFramework(); }
};

// An event with all the storage its block points to. The block holds addresses inside this same
// object, so an Event must stay where it was built and must not be copied.
struct Event {
  Event(int16_t kind, intptr_t message = 0, int16_t modifiers = 0) {
    record.kind = kind;
    record.message = message;
    record.modifiers = modifiers;
    block.record = &record;
    block.rect = &rect;
    block.name = name;
    block.privateData = &slot;
  }
  AreaEventRecord record;
  // In the order top, left, bottom, right: an area 200 wide and 100 high at (20, 10).
  Rect rect{10, 20, 110, 220};
  // A Pascal string: the length byte 4, then the four letters.
  uint8_t name[32] = {4, 'B', 'o', 'd', 'y'};
  // Creation stores the area's address here. Each later event must carry the same value to reach
  // that area.
  intptr_t slot = 0;
  AreaEventBlock block;
};

TEST_F(LighterAreasTest, APrintingAreaAnswersInPointsAndGoesAfterClosing) {
  PrintingPackage package;
  Event create(kAreaCreated, 1);  // a message asks for a printing area
  package.HandleAreaEvent(1, &create.block);
  ASSERT_NE(package.last, nullptr);
  EXPECT_EQ(create.slot, reinterpret_cast<intptr_t>(package.last));
  EXPECT_EQ(package.AreaListOf(package.last), kAreaListPrinting);
  EXPECT_EQ(package.last->GetWidth(), 200);

  // Builds a fresh event around the created area's slot and returns the record by value, since the
  // event itself ends with the call.
  auto send = [&](int16_t kind) {
    Event e(kind);
    e.slot = create.slot;
    package.HandleAreaEvent(1, &e.block);
    return e.record;
  };
  // The answer is 104 while CanGrow is true; the same question gives 0 further down, once grows is
  // false.
  EXPECT_EQ(send(27).message, 104);
  // 101 pixels are 75.75 points: 76. The restart goes with the first slice.
  EXPECT_EQ(send(28).message, 76);
  EXPECT_EQ(send(28).message, 76);
  package.last->remaining = 0;
  EXPECT_EQ(send(28).message, 0);
  package.last->grows = false;
  EXPECT_EQ(send(27).message, 0);
  EXPECT_EQ(send(20).message, 256);
  EXPECT_EQ(send(45).modifiers, kAreaModDeclined);
  send(kAreaClosing);
  EXPECT_EQ(package.AreaCount(kAreaListPrinting), 0);
  // Three height questions give three entries, and only the first asks for a restart. The last
  // "going on" is the question answered with 0, and "deleted" comes from the closing event.
  EXPECT_EQ(package.log, (std::vector<std::string>{"from the start", "going on", "going on", "deleted"}));
}

TEST_F(LighterAreasTest, NoMessageAndNoModifiersMakeAnOutputArea) {
  PrintingPackage package;
  Event create(kAreaCreated, 0, 0);
  package.HandleAreaEvent(1, &create.block);
  EXPECT_EQ(package.AreaCount(kAreaListOutput), 1);
  EXPECT_EQ(package.log, (std::vector<std::string>{"display made"}));
  Event close(kAreaClosing);
  close.slot = create.slot;
  package.HandleAreaEvent(1, &close.block);
  EXPECT_EQ(package.AreaCount(kAreaListOutput), 0);
  // Closing also clears the slot, so the event no longer holds the address of the deleted area.
  EXPECT_EQ(close.slot, 0);
}

// A 32-bit off-screen world made current for the life of the object, as
// the host's port while it draws a form.
class CurrentWorld {
 public:
  CurrentWorld() {
    const Rect bounds{0, 0, 200, 300};
    EXPECT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    // The current world is noted before the switch, so that the destructor can put it back.
    GetCurrentWorld(&savedPort_, &savedDevice_);
    SetCurrentWorld(world_, nullptr);
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    SetForeRGB(&white);
    // A white ground lets AnyDrawnIn treat each pixel of another colour as drawn.
    PaintRectArea(&bounds);
  }
  ~CurrentWorld() {
    // The old world becomes current again before this one is disposed of, so the current port
    // never refers to a disposed world.
    SetCurrentWorld(savedPort_, savedDevice_);
    DisposeOffscreenWorld(world_);
  }
  // The pixel's colour without its alpha.
  uint32_t Pixel(int32_t h, int32_t v) const {
    return PortSurface(world_)->PixelAt(h, v) & 0xFFFFFF;
  }
  // The right and bottom edges are not included, and an empty range gives false.
  bool AnyDrawnIn(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    for (int32_t v = top; v < bottom; ++v)
      for (int32_t h = left; h < right; ++h)
        if (Pixel(h, v) != 0xFFFFFF) return true;
    return false;
  }

 private:
  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
};

// An update draws the output area's placeholder at its place in the host's
// port; a print slice goes to the printing area in the port's pixels, its
// rectangle given in points.
TEST_F(LighterAreasTest, AnUpdateDrawsThePlaceholderAndASlicePrintsInPoints) {
  PrintingPackage package;
  {
    // Each half has its own white world, so the placeholder cannot show up in the pixels checked
    // for the slice.
    CurrentWorld world;
    Event create(kAreaCreated, 0, 0);
    package.HandleAreaEvent(1, &create.block);
    Event update(kAreaUpdate);
    update.slot = create.slot;
    package.HandleAreaEvent(1, &update.block);
    EXPECT_TRUE(world.AnyDrawnIn(20, 10, 60, 22)) << "the first numbers of the grid";
    EXPECT_FALSE(world.AnyDrawnIn(0, 0, 20, 200)) << "nothing left of the area";
    EXPECT_FALSE(world.AnyDrawnIn(0, 0, 300, 9)) << "nothing above it";
  }
  {
    CurrentWorld world;
    Event create(kAreaCreated, 1);
    package.HandleAreaEvent(1, &create.block);
    Event slice(29);
    slice.slot = create.slot;
    // At 4 pixels to 3 points, left 60 becomes 80, top 30 becomes 40 and the height of 60 becomes
    // 80, the figure in the log.
    slice.rect = Rect{30, 60, 90, 120};  // points: (80, 40) pixels, 60 points high
    package.HandleAreaEvent(1, &slice.block);
    // Checked before closing, since the deletion would add an entry of its own to the end of the
    // log.
    EXPECT_EQ(package.log.back(), "slice 80");
    // The square covers 80 to 89 across and 40 to 49 down, so (85, 45) is inside it, while the
    // next two points lie two pixels left of it and two above.
    EXPECT_EQ(world.Pixel(85, 45), 0u) << "the slice's square at its place in pixels";
    EXPECT_EQ(world.Pixel(78, 45), 0xFFFFFFu);
    EXPECT_EQ(world.Pixel(85, 38), 0xFFFFFFu);
    Event close(kAreaClosing);
    close.slot = create.slot;
    package.HandleAreaEvent(1, &close.block);
  }
}

}  // namespace
