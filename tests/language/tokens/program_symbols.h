// The program's resources and the language's symbols for a suite that parses
// or runs methods: opened when the suite starts, closed when it ends. Closing
// frees every resource handle the suite's tests loaded from the file, so a
// later suite neither finds program resources it did not open nor counts
// handles it did not make.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "language/tokens/symbols.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"

class ProgramSymbols {
 public:
  void Open() {
    file_ = OpenProgramResources();
    ASSERT_GE(file_, 0);
    ASSERT_EQ(LoadLanguageSymbols(), 0);
  }
  void Close() {
    if (file_ >= 0) CloseResourceFile(file_);
    file_ = -1;
  }

 private:
  int16_t file_ = -1;
};
