// The gate of tests that need an outside program: what counts as found, and
// a missing program as a skip outside CI but a failure under it, both naming
// the package.
#include "platform/testkit/outside_programs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/testkit/sandbox.h"

namespace {

// Sets an environment variable for a scope (nullopt: unset) and puts it back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(OutsidePrograms, FoundAsTheShellWouldFindThem) {
  Sandbox sandbox;
  const std::string tool = sandbox.WriteFile("bin/qz-tool", "#!/bin/sh\n");
  ASSERT_EQ(chmod(tool.c_str(), 0755), 0);
  sandbox.WriteFile("bin/qz-plain", "not a program\n");
  ScopedVariable path("PATH", "/nonexistent::" + sandbox.Path("bin"));
  struct Case {
    const char* program;
    bool found;
  } cases[] = {
      {"qz-tool", true},        // in a later folder of PATH
      {"qz-plain", false},      // there, but not executable
      {"sh", false},            // not on this PATH
      {"/bin/sh", true},        // a path is taken as it is
      {"/bin/qz-none", false},
  };
  for (const Case& c : cases) {
    const std::string missing = testkit::MissingProgram(c.program, "qz-package");
    EXPECT_EQ(missing.empty(), c.found) << c.program << ": " << missing;
    if (!c.found) {
      EXPECT_NE(missing.find("qz-package"), std::string::npos) << missing;
    }
  }
  EXPECT_EQ(testkit::MissingPythonModules("sys, json", "python3"), "");
  const std::string module = testkit::MissingPythonModules("sys, qz_no_such_module", "python3-qz");
  EXPECT_NE(module.find("python3-qz"), std::string::npos) << module;
}

void RequireAMissingProgram() {
  QZ_REQUIRE_PROGRAM("qz-no-such-program", "qz-package");
  ADD_FAILURE() << "the test went on";
}

TEST(OutsidePrograms, AMissingProgramFailsUnderCiAndSkipsElsewhere) {
  struct Case {
    std::optional<std::string> ci;
    testing::TestPartResult::Type type;
  } cases[] = {
      {"true", testing::TestPartResult::kFatalFailure},
      {"1", testing::TestPartResult::kFatalFailure},
      {std::nullopt, testing::TestPartResult::kSkip},
      {"", testing::TestPartResult::kSkip},
      {"false", testing::TestPartResult::kSkip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ci.value_or("unset"));
    ScopedVariable ci("CI", c.ci);
    testing::TestPartResultArray results;
    {
      testing::ScopedFakeTestPartResultReporter reporter(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      RequireAMissingProgram();
    }
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.GetTestPartResult(0).type(), c.type);
    EXPECT_NE(std::string(results.GetTestPartResult(0).message()).find("qz-package"), std::string::npos);
  }
}

}  // namespace
