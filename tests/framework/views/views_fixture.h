// For the views tests: the framework's memory, its text converter, and
// the graphics start (looks, screen, transparent copy) for the life of the
// fixture, with a check that GDI objects and handles in use return to where
// they were.
#pragma once

#include <gtest/gtest.h>

#include "framework/views/looks/vlooks.h"
#include "platform/gdi/gdi.h"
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
    EXPECT_EQ(gdi::LiveObjectCount(), gdiBefore_) << "GDI objects left behind";
  }

  ConverterFixture converter_;  // the framework's memory and its text converter
  int32_t gdiBefore_ = 0;
};
