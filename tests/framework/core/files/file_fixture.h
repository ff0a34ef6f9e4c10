// Files under test: a sandbox whose drive "C:" is a fresh folder, framework
// memory and the text converter, and a system object whose type map knows a
// report type shown as ".TXT" with the Mac type 'TEXT'.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/testkit/sandbox.h"
#include "tests/framework/core/strings/ascii_text.h"
#include "tests/framework/core/strings/converter_fixture.h"

constexpr OSType kReportType = FourCC("RPRT");
constexpr OSType kCreator = FourCC("QZSV");

class FileTest : public SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(converter_.Status(), 0);
    saved_ = gSystem;
    gSystem = new VSystem();
    ASSERT_NE(gSystem, nullptr);
    gSystem->AddTypeMapRow(kReportType, FourCC("TXT "), FourCC("TEXT"));
  }
  void TearDown() override {
    delete gSystem;
    gSystem = saved_;
  }

  // The POSIX path of a name under "C:\" ("dir/a.txt").
  std::string Disk(const std::string& relative) const { return sandbox_.Path("C/" + relative); }
  std::string Put(const std::string& relative, const std::string& bytes) const {
    return sandbox_.WriteFile("C/" + relative, bytes);
  }
  std::string Get(const std::string& relative) const { return Sandbox::ReadFile(Disk(relative)); }
  bool OnDisk(const std::string& relative) const {
    struct stat st;
    return stat(Disk(relative).c_str(), &st) == 0;
  }

  ConverterFixture converter_;
  VSystem* saved_ = nullptr;
};
