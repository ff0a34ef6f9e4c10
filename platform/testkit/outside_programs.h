// Outside programs that tests check an output with (ssconvert, chromium,
// python3 modules, ...). A test whose program is missing skips with the name
// of the Debian package that brings it; under CI (CI=true) it fails instead,
// so a machine without the package cannot report a pass that checked
// nothing. The Makefile's PACKAGES installs every such package.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testkit {

// True when the environment names a CI run: CI set, and neither empty,
// "false" nor "0".
bool UnderCi();
// Empty when `program` can be run: a path, or a name looked up on PATH as
// the shell would. Otherwise why not, naming `package`.
std::string MissingProgram(const std::string& program, const std::string& package);
// Empty when /usr/bin/python3 imports every module of `modules` (names
// separated by commas, as an import statement lists them). Otherwise why
// not, naming `package`.
std::string MissingPythonModules(const std::string& modules, const std::string& package);

}  // namespace testkit

// Ends the test (or the fixture's SetUp, which then keeps the test from
// running) when `missing`, a text such as MissingProgram's, is not empty: a
// failure under CI, a skip elsewhere, either with that text.
#define QZ_REQUIRE_FOUND(missing)                                     \
  do {                                                                \
    const std::string qz_missing_ = (missing);                        \
    if (!qz_missing_.empty()) {                                       \
      if (::testkit::UnderCi()) {                                     \
        GTEST_FAIL() << qz_missing_;                                  \
      } else {                                                        \
        GTEST_SKIP() << qz_missing_;                                  \
      }                                                               \
    }                                                                 \
  } while (0)

// QZ_REQUIRE_PROGRAM("ssconvert", "gnumeric")
#define QZ_REQUIRE_PROGRAM(program, package) QZ_REQUIRE_FOUND(::testkit::MissingProgram(program, package))
#define QZ_REQUIRE_PYTHON_MODULES(modules, package) \
  QZ_REQUIRE_FOUND(::testkit::MissingPythonModules(modules, package))
