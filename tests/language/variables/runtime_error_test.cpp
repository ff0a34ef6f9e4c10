/*
 * Checks the code that ReportRuntimeError returns and the one it keeps in LastRuntimeError, that a
 * second report changes nothing, and that the dialog is not called while the process shows no
 * errors.
 */
#include "language/variables/runtime_error.h"

#include "tests/language/variables/language_fixture.h"

namespace {

class RuntimeError : public LanguageFixture {
 protected:
  // Removes the dialog a test installed, which Reset does not touch; the base call must stay,
  // because it does the reset.
  void TearDown() override {
    InstallLanguageErrorDialog(nullptr);
    LanguageFixture::TearDown();
  }
};

TEST_F(RuntimeError, KeptCodes) {
  // A negative code is kept as 1000 minus the code, so -43 gives 1043. For -32768 that would be
  // 33768, beyond int16_t, and 32767 is kept.
  struct Case { int16_t code, stored; } cases[] = {
      {52, 52}, {-43, 1043}, {-1, 1001}, {-9996, 10996}, {-32768, 32767}, {32767, 32767}};
  for (const Case& c : cases) {
    LastRuntimeError = 0;
    EXPECT_EQ(ReportRuntimeError(c.code, 0, nullptr, -1, nullptr, 0), c.code);
    EXPECT_EQ(LastRuntimeError, c.stored) << c.code;
  }
}

TEST_F(RuntimeError, TheFirstReportWins) {
  ReportRuntimeError(-43, 0, nullptr, -1, nullptr, 0);
  EXPECT_EQ(ReportRuntimeError(7, 3, nullptr, -1, nullptr, 0), 0);
  EXPECT_EQ(LastRuntimeError, 1043);
}

TEST_F(RuntimeError, NoDialogWithoutAScreenOrWithAnErrorMethod) {
  // Static, because a lambda passed as a plain function pointer cannot capture a local.
  static int calls = 0;
  InstallLanguageErrorDialog([](int16_t, int16_t, Handle, int32_t, const uint8_t*, int32_t) {
    ++calls;
    return int16_t(0);
  });
  // The test process has no screen.
  ASSERT_FALSE(ProcessShowsRuntimeErrors());
  ReportRuntimeError(20, 0, nullptr, -1, nullptr, 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(LastRuntimeError, 20);
  CurrentLanguageState()->quietErrorCount = 1;
  EXPECT_FALSE(ProcessShowsRuntimeErrors());
}

}  // namespace
