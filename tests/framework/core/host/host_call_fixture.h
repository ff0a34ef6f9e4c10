// For tests of host bridge calls: the recording FakeHost installed as the
// program's entry function for the test, over the framework memory, the text
// converter and a resource sandbox; texts and handles for the host's answers.
#pragma once

#include <cstring>
#include <string>

#include "platform/mem/handles.h"
#include "tests/framework/core/host/host_fixture.h"
#include "tests/framework/core/io/res_file_fixture.h"

class HostCallTest : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    saved_ = gHostEntry;
    gHostEntry = &FakeHost::Entry;
  }
  void TearDown() override { gHostEntry = saved_; }

  FakeHost host_;
  HostEntryProc saved_ = nullptr;
};

// A PString into a block's text field.
inline void PutP(uint8_t* field, const char* text) {
  field[0] = uint8_t(std::strlen(text));
  std::memcpy(field + 1, text, field[0]);
}

// A new layer handle holding the bytes.
inline Handle HandleOf(const std::string& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (h && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}
