// For tests of the framework's resource files: a sandbox with the layer's
// resource chain put back afterwards (tests/platform/rsrc/rsrc_fixture.h),
// the text converter, and short ways to name files and read texts.
#pragma once

#include <string>

#include "framework/core/io/vres_file.h"
#include "framework/core/strings/vuni_string.h"
#include "tests/framework/core/strings/ascii_text.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

class ResFileTest : public RsrcTest {
 protected:
  void SetUp() override { ASSERT_EQ(converter_.Status(), 0); }

  // A new VResFile for C:\<name>, created when missing.
  VResFile* OpenFile(const std::string& name, bool create = true) {
    // Named as a struct: a test program may also hold a function Text.
    struct Text path(("C:\\" + name).c_str());
    return new VResFile(&path, create);
  }

  ConverterFixture converter_;
};
