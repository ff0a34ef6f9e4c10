/*
 * Events reported through a registered source end up as text lines in a log file inside the
 * sandbox, which the tests read back whole. The fixture names that file before each test runs. A
 * source handle has to be registered before it can report, and it is refused once it has been
 * deregistered.
 */
#include "platform/svc/event_log.h"

#include "platform/testkit/sandbox.h"

namespace {

class EventLogTest : public SandboxTest {
 protected:
  void SetUp() override { SetEventLogFile(sandbox_.Path("events.log")); }
  void TearDown() override { SetEventLogFile(""); }
  std::string Log() { return Sandbox::ReadFile(sandbox_.Path("events.log")); }
};

TEST_F(EventLogTest, ReportsOneLinePerEventWithTypeIdAndTexts) {
  win::HANDLE source = win::RegisterEventSourceA(nullptr, "QZ Server");
  ASSERT_NE(source, nullptr);
  const char* texts[] = {"Base", "line\nbreak"};
  ASSERT_TRUE(win::ReportEventA(source, win::EVENTLOG_ERROR_TYPE, 0, 0xC0000009u, nullptr, 2, 0, texts, nullptr));
  ASSERT_TRUE(win::ReportEventA(source, win::EVENTLOG_SUCCESS, 0, 2, nullptr, 0, 0, nullptr, nullptr));
  // The newline inside the second text is written as "?", so one event stays on one line. An event
  // without texts ends after its id.
  EXPECT_EQ(Log(), "QZ Server error 0xC0000009 Base | line?break\nQZ Server success 0x00000002\n");
  ASSERT_TRUE(win::DeregisterEventSource(source));
  EXPECT_FALSE(win::ReportEventA(source, 4, 0, 8, nullptr, 0, 0, nullptr, nullptr));
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
}

TEST_F(EventLogTest, RefusesBadArguments) {
  EXPECT_EQ(win::RegisterEventSourceA(nullptr, ""), nullptr);
  EXPECT_EQ(win::RegisterEventSourceA("\\\\other", "QZ"), nullptr);
  win::HANDLE source = win::RegisterEventSourceA(nullptr, "QZ");
  // One text is announced but the array is null, so the call fails and the log stays empty.
  EXPECT_FALSE(win::ReportEventA(source, 4, 0, 8, nullptr, 1, 0, nullptr, nullptr));
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
  win::DeregisterEventSource(source);
  EXPECT_EQ(Log(), "");
}

}  // namespace
