// A clean single-process language state for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/text/error_reporting.h"
#include "language/variables/language_state.h"
#include "language/variables/runtime_error.h"
#include "language/variables/variable_table.h"

class LanguageFixture : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ClearVariableTable(&CurrentLanguageState()->variables);
    ClearVariableTable(&InterprocessVariables);
    InitLanguageState(CurrentLanguageState());
    LastRuntimeError = 0;
    RuntimeErrorCode = 0;
  }
};

// A case of a table over variable types: how to make the variable's value
// (none: no variable) and the tag expected afterwards.
struct TypeCase {
  const char* what;
  void (*make)(TaggedValue*);
  uint8_t tag;
};

// The address of a value read for one expression.
inline const TaggedValue* Addr(const TaggedValue& v) { return &v; }

// A PString from a C string literal.
struct P {
  unsigned char s[256];
  explicit P(const char* text) {
    size_t n = std::strlen(text);
    s[0] = uint8_t(n);
    std::memcpy(s + 1, text, n);
  }
  operator ConstStringPtr() const { return s; }
};
