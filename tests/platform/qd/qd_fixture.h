// A small white surface with an open colour port on it, and a text picture
// of its pixels ('#' black, '.' white, '?' anything else) for expectations.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/surface.h"
#include "platform/qd/port.h"

class PortFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(surface_.Create(16, 12, gfx::kWhite), 0);
    OpenColorPortRecord(&port_);
    AttachPortSurface(&port_, &surface_, Point{0, 0});
  }
  void TearDown() override { ClosePortRecord(&port_); }

  std::string Pixels(const Rect& r) const { return PixelsOf(surface_, r); }
  static std::string PixelsOf(const gfx::Surface& s, const Rect& r) {
    std::string out;
    for (int v = r.top; v < r.bottom; v++) {
      for (int h = r.left; h < r.right; h++) {
        gfx::Color c = s.PixelAt(h, v) & gfx::kColorMask;
        out += c == gfx::kBlack ? '#' : c == gfx::kWhite ? '.' : '?';
      }
      out += '\n';
    }
    return out;
  }

  gfx::Surface surface_;
  GrafPort port_;
};
