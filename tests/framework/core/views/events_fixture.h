// For the tests of mouse and key events, cursors and help tips: a sandbox
// with the virtual clock, the layer's windows and event manager with one
// document window that scripted input reaches, the framework's memory, text
// converter and system object, and the program's resources (the test
// program carries the framework's cursors and key names) as the framework's
// resource file. The recording host answers every call.
#pragma once

#include <gtest/gtest.h>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/native_windows.h"
#include "tests/framework/core/host/host_fixture.h"
#include "tests/framework/core/strings/converter_fixture.h"

class ViewEventsTest : public SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(converter_.Status(), 0);
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    gSystem = new VSystem();
    savedFile_ = gHostResFile;
    file_ = new VResFile(CurrentResourceFile());
    gHostResFile = file_;
    savedEntry_ = gHostEntry;
    gHostEntry = &FakeHost::Entry;
  }
  void TearDown() override {
    gHostEntry = savedEntry_;
    gHostResFile = savedFile_;
    delete file_;
    delete gSystem;
    gSystem = nullptr;
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }

  // A document window at global (100, 100)-(300, 200): its content takes
  // the scripted clicks, and keys go to it.
  static WindowPtr Document() {
    Rect bounds{100, 100, 200, 300};
    return NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x03" "Doc"), true,
                           8, reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
  }
  // The next event of the mask, skipping updates and activations.
  static bool NextOf(int16_t kind, EventRecord* event) {
    for (int32_t tries = 0; tries < 50; ++tries) {
      if (!WaitForEvent(kEveryEvent, event, 0, nullptr)) continue;
      if (event->kind == kind) return true;
      if (event->kind == kUpdateEvent) {
        BeginWindowUpdate(reinterpret_cast<WindowPtr>(event->message));
        EndWindowUpdate(reinterpret_cast<WindowPtr>(event->message));
      }
    }
    return false;
  }

  ConverterFixture converter_;  // the framework's memory, converter and resources
  FakeHost host_;
  InputScript input_;
  VResFile* file_ = nullptr;
  VResFile* savedFile_ = nullptr;
  HostEntryProc savedEntry_ = nullptr;
};
