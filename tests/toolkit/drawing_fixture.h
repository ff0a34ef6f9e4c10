// For the toolkit's drawing tests: an off-screen world of a given size made
// current (white, black on white, the standard colours set), its pixels, and
// the ink box of a band of it.
#pragma once

#include <gtest/gtest.h>

#include "platform/gfx/surface.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/icons/resource_cache.h"

class DrawingTest : public ::testing::Test {
 protected:
  void MakeWorld(int16_t width, int16_t height) {
    Rect bounds{0, 0, height, width};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    GetCurrentWorld(&savedPort_, &savedDevice_);
    SetCurrentWorld(world_, nullptr);
    InitStandardColours();
  }
  // The program's resources open and an icon cache of the test's own, for
  // drawing that plots the looks' icons.
  void UseProgramIcons() {
    program_ = OpenProgramResources();
    ASSERT_GT(program_, 0);
    SetIconCache(&icons_);
  }
  void TearDown() override {
    if (program_ > 0) {
      SetIconCache(nullptr);
      icons_.FreeAll();
      CloseResourceFile(program_);
      program_ = -1;
    }
    if (!world_) return;
    SetCurrentWorld(savedPort_, savedDevice_);
    DisposeOffscreenWorld(world_);
  }
  gfx::Surface& Pixels() { return *PortSurface(world_); }
  // The smallest rectangle holding every non-white pixel of the area; empty
  // (all zero) when there is none.
  Rect InkBox(const Rect& area) {
    Rect box{0, 0, 0, 0};
    bool any = false;
    for (int16_t v = area.top; v < area.bottom; ++v)
      for (int16_t h = area.left; h < area.right; ++h) {
        if ((Pixels().PixelAt(h, v) & 0xFFFFFF) == 0xFFFFFF) continue;
        if (!any) box = Rect{v, h, int16_t(v + 1), int16_t(h + 1)};
        box.top = std::min(box.top, v);
        box.left = std::min(box.left, h);
        box.bottom = std::max(box.bottom, int16_t(v + 1));
        box.right = std::max(box.right, int16_t(h + 1));
        any = true;
      }
    return box;
  }

  IconCache icons_;
  int16_t program_ = -1;
  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
};
