// For the views tests: the framework's memory, its text converter, and
// the graphics start (looks, screen, transparent copy) for the life of the
// fixture, with a check that GDI objects and handles in use return to where
// they were.
#pragma once

#include <gtest/gtest.h>

#include "framework/views/looks/vlooks.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/testkit/golden_images.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/strings/converter_fixture.h"

class ViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdiBefore_ = gdi::LiveObjectCount();
    StartGraphics();
  }
  void TearDown() override {
    EndGraphics();
    // A window or plug-in area a case opens may take another interface
    // look; the next case starts from the program's default.
    SetHostLookIndex(2);
    EXPECT_EQ(gdi::LiveObjectCount(), gdiBefore_) << "GDI objects left behind";
  }

  ConverterFixture converter_;  // the framework's memory and its text converter
  int32_t gdiBefore_ = 0;
};

// A white surface of the size a test asks for with a device context on it,
// compared with the committed reference images by name.
class SurfaceViewsTest : public ViewsTest {
 protected:
  void Draw(int32_t width, int32_t height) {
    ASSERT_EQ(surface_.Create(width, height, gfx::kWhite), 0);
    dc_ = gdi::CreateSurfaceDC(&surface_);
  }
  void TearDown() override {
    if (dc_) win::DeleteDC(dc_);
    dc_ = nullptr;
    ViewsTest::TearDown();
  }
  ::testing::AssertionResult Matches(const char* name) {
    return testkit::MatchesGolden(surface_, QZ_VIEWS_GOLDEN, QZ_VIEWS_IMAGES, name);
  }
  gfx::Surface surface_;
  win::HDC dc_ = nullptr;
};
