// QZOpen.so as the program loads it: copied into the sandbox's plug-ins'
// folder, initialised by the host (its TCP/IP component with it) and called
// with parameter blocks as the interpreter lays them out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/array_elements.h"
#include "foundation/memory/tagged_value.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/events.h"
#include "platform/time/clock.h"
#include "plugins/qzopen/value_storage.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/plugins/host/loader/plugin_load.h"

namespace {

constexpr int16_t kQZOpenPackageId = 10860;

class QZOpenPluginTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(sandbox_.Path("C/WinQZX"), {BuiltPlugin("QZOpen")}));
    ASSERT_NE(LoadedPackage(kQZOpenPackageId), nullptr);
  }
  void TearDown() override {
    UnloadPlugins();
    ExecutorTest::TearDown();
  }
  static intptr_t Call(int16_t selector, std::vector<void*> params, intptr_t preset = -1) {
    intptr_t result = preset;
    PackageRecord* p = PackageAt(PackageIndexByNumber(kQZOpenPackageId));
    SelectResourceFile(p->resourceFile);
    p->entry(selector, params.data(), &p->data, &result);
    return result;
  }
  static std::string Text(int16_t selector, std::vector<void*> params) {
    uint8_t buffer[256] = {};
    Call(selector, params, reinterpret_cast<intptr_t>(buffer));
    return std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
  }
};

TEST_F(QZOpenPluginTest, VersionComponentsAndErrorTexts) {
  EXPECT_EQ(Call(86, {}), 131268609);

  int32_t count = -1;
  EXPECT_EQ(Call(2, {&count}), 0);
  EXPECT_EQ(count, 1);

  int16_t index = 1;
  int32_t kind = 0;
  uint8_t name[256] = {};
  EXPECT_EQ(Call(3, {&index, &kind, name}), 0);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "TCP/IP v2003");
  // A failed command leaves its outputs cleared.
  index = 2;
  EXPECT_EQ(Call(3, {&index, &kind, name}), 10129);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(name[0], 0);

  struct Case {
    int32_t code;
    std::string text;
  } cases[] = {
      {10136, "No session with that reference"},
      {-9978, "Wrong password"},
      {-10052, "Remote access is not available on this system"},
      {-9800, "Error -9800."},
  };
  for (Case& c : cases) EXPECT_EQ(Text(1, {&c.code}), c.text) << c.code;
}

TEST_F(QZOpenPluginTest, SessionCommandsWithoutASessionAnswer10136) {
  int32_t session = 4;
  int32_t out = 7;
  EXPECT_EQ(Call(11, {&session, &out}), 10136);
  EXPECT_EQ(Call(4, {}), 0);
}

// With the error-alert option a failing command's alert names the error
// and the command, its name cut before its parameters; its outputs are
// reset either way. After teardown only the unguarded commands answer.
TEST_F(QZOpenPluginTest, TheFailureAlertAndTheCommandsBeforeInitialisation) {
  int32_t option = 2, value = 1;
  EXPECT_EQ(Call(73, {&option, &value}), 0);
  int32_t session = 99;
  int16_t table = 1;
  int32_t count = 5;
  EXPECT_EQ(Call(15, {&session, &table, &count}), 10136);
  EXPECT_EQ(count, 0);
  Str255 text;
  GetParamText(0, text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "No session with that reference");
  GetParamText(2, text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "QZO_RemoteCountRecords");

  Call(-2, {});
  count = 5;
  EXPECT_EQ(Call(2, {&count}), 10128);
  int32_t code = 10136;
  EXPECT_EQ(Text(1, {&code}), "No session with that reference");
  EXPECT_EQ(Call(86, {}), 131268609);
  uint8_t owner[256] = {1, 'x'};
  Call(59, {}, reinterpret_cast<intptr_t>(owner));
  EXPECT_NE(owner[0], 1);
}

void PostKey(uint8_t c) {
  EventRecord e{};
  e.kind = kKeyDown;
  e.message = KeyMessage(c, 0);
  e.ticks = CurrentTicks();
  ASSERT_EQ(PostEventRecordFull(e), 0);
}
void PostKeys(const std::string& text) {
  for (char c : text) PostKey(uint8_t(c));
}
// A click at a point of the names dialog (320 x 236, centred on the main
// screen), in the dialog's own coordinates.
void PostClick(int16_t v, int16_t h) {
  const Rect& s = MainDisplayDevice()->pixels.bounds;
  const int32_t w = s.right - s.left + 1, height = s.bottom - s.top + 1;
  EventRecord e{};
  e.kind = kMouseDown;
  e.ticks = CurrentTicks();
  e.point.h = int16_t(s.left + (w - 320) / 2 + h);
  e.point.v = int16_t(s.top + (height - 236) / 2 + v);
  ASSERT_EQ(PostEventRecordFull(e), 0);
}
std::string OpenText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The login dialog answers what was typed, or the name chosen among those
// of a text array; a cancel, or no input at all (no display here), ends it
// as cancelled with both outputs empty.
TEST_F(QZOpenPluginTest, TheLoginDialogAnswersWhatWasTypedOrIsCancelled) {
  TaggedValue names{};
  ASSERT_EQ(NewArrayStorage(&names, kTagTextArray, 3, ArrayElementSize(kTagTextArray, 0)), 0);
  SetValueArrayCount(&names, 3);
  const char* listed[] = {"Ada", "Bob", "Cy"};
  for (int32_t i = 1; i <= 3; ++i) {
    TaggedValue v;
    Str255 text;
    text[0] = uint8_t(std::strlen(listed[i - 1]));
    std::memcpy(text + 1, listed[i - 1], text[0]);
    qzopen::SetAlphaValue(&v, text);
    ASSERT_EQ(qzopen::StoreArrayElement(&names, i, qzopen::FormatTexts{}, &v), 0);
  }
  TaggedValue number{};
  number.tag = kTagLongint;
  struct Case {
    const char* name;
    TaggedValue* first;
    void (*answer)();
    int32_t result;
    const char* user;
    const char* password;
  } cases[] = {
      {"typed", &number, [] { PostKeys("ann"); PostKey(9); PostKeys("pw"); PostKey(13); }, 0, "ann", "pw"},
      {"chosen", &names, [] { PostKey(31); PostKeys("pw"); PostKey(3); }, 0, "Bob", "pw"},
      {"clicked", &names, [] { PostClick(60, 150); PostKeys("pw"); PostClick(210, 264); }, 0, "Cy", "pw"},
      {"escape", &number, [] { PostKeys("ann"); PostKey(27); }, 10147, "", ""},
      {"no input", &names, [] {}, 10147, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiscardEvents(kEveryEvent);
    c.answer();
    uint8_t user[256] = {3, 'o', 'l', 'd'}, password[256] = {3, 'o', 'l', 'd'};
    EXPECT_EQ(Call(72, {c.first, user, password}), c.result);
    EXPECT_EQ(OpenText(user), c.user);
    EXPECT_EQ(OpenText(password), c.password);
  }
  ClearValue(&names);
}

}  // namespace
