// For tests that convert text: installs the framework's memory, opens the
// converter's tables carried by the test program (<folder>_converter.rsr, embedded by
// tests/framework/core/CMakeLists.txt) as the layer's resource file with the
// framework's byte-order conversion, and makes gTextConverter for a language
// (English by default). Everything is put back at the end.
#pragma once

#include "framework/root/swap_rsrc.h"
#include "framework/core/strings/vtext_converter.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "tests/framework/core/object/framework_memory.h"

class ConverterFixture {
 public:
  explicit ConverterFixture(int32_t language = 1033) : saved_(gTextConverter) {
    tables_ = OpenProgramResources();
    if (tables_ > 0) SetResourceSwapProc(tables_, SwapRsrcProc);
    gTextConverter = new VTextConverter();
    if (gTextConverter != nullptr) status_ = gTextConverter->SetLanguage(language);
  }
  ~ConverterFixture() {
    delete gTextConverter;
    gTextConverter = saved_;
    if (tables_ > 0) CloseResourceFile(tables_);
  }
  ConverterFixture(const ConverterFixture&) = delete;
  ConverterFixture& operator=(const ConverterFixture&) = delete;

  // What SetLanguage answered (0 when every table was found).
  int32_t Status() const { return status_; }
  VTextConverter* Converter() const { return gTextConverter; }

 private:
  FrameworkMemory memory_;  // first in, last out: the converter is a pooled object
  VTextConverter* saved_;
  int16_t tables_ = -1;
  int32_t status_ = -1;
};
