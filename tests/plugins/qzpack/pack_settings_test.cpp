// The commands that pass through to the host, the web body filters that run
// a project method, the file dialog's filter and the document opener.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "foundation/memory/tagged_value.h"
#include "framework/core/host/entry_codes.h"
#include "plugins/qzpack/pack_launch.h"
#include "plugins/qzpack/pack_settings.h"
#include "plugins/qzpack/pack_windows.h"
#include "tests/plugins/qzpack/pack_fixture.h"

namespace pack_settings_test {

using namespace packtest;
using namespace qzpack;

// A host that keeps what it is told and answers the codes these commands
// send; its one project method, "Upper", returns its BLOB in capitals.
struct SettingsHost {
  // The last block sent under each code. Static because the host's entry is a plain function
  // without an object; it therefore outlives a test and is cleared in SetUp.
  static inline std::map<int16_t, EntryParamBlock> seen;
  // Slot 0 also holds the host switch. The entry ignores negative indexes but has no upper check,
  // so tests must stay below 50.
  static inline int16_t preference[50] = {};
  static void Entry(int16_t code, EntryParamBlock* b) {
    // Copied before the switch fills in answers, so tests see the block as the command sent it.
    seen[code] = *b;
    switch (code) {
      case EX_SERVER_WINDOW_INFO: b->long1 = 1; b->long2 = 30; break;
      case EX_TABLE_PROPERTIES:
        // The two results are filled in even with the error set. That lets a test prove that the
        // command does not hand them on after a failure.
        if (b->first != 1) b->error = 4001;
        b->long1 = 7;
        b->long2 = 9;
        break;
      case EX_FIELD_RELATION:
        if (b->second > 3) {
          b->error = 4003;
          break;
        }
        b->long1 = 2;
        b->long2 = 1;
        b->long4 = 77;
        std::memcpy(b->text, "\x05Links", 6);
        break;
      case EX_HOST_SWITCH_GET: b->long1 = preference[0]; break;
      // Keeps the low byte only: 0x101 is stored as 1.
      case EX_HOST_SWITCH_SET: preference[0] = int16_t(b->long1 & 0xFF); break;
      case EX_PREFERENCE_GET: if (b->first >= 0) b->second = preference[b->first]; break;
      case EX_PREFERENCE_SET: if (b->first >= 0) preference[b->first] = b->second; break;
      // Answers method number 3 for exactly "Upper", length byte included, and 0 for every other
      // name.
      case EX_METHOD_FIND: b->long1 = b->text[0] == 5 && std::memcmp(b->text + 1, "Upper", 5) == 0 ? 3 : 0; break;
      case EX_METHOD_EXECUTE: {
        // The block's handle leads to an array of values: slot 0 takes the method's result, slot 1
        // holds its argument.
        auto* slots = reinterpret_cast<TaggedValue*>(*static_cast<Handle>(b->handle));
        Handle data = ValueDataHandle(&slots[1]);
        SetValueDataHandle(&slots[1], nullptr);  // the method takes its argument
        for (int32_t i = 0; i < HandleByteSize(data); i++) (*data)[i] = char(std::toupper((*data)[i]));
        // The same handle moves from argument to result. Slot 1 was emptied first, so the data
        // never has two owners that would both release it.
        SetValueDataHandle(&slots[0], data);
        SetValueDataSize(&slots[0], uint32_t(HandleByteSize(data)));
        break;
      }
      default: break;
    }
  }
};

class PackSettingsTest : public PackGlobalsTest {
 protected:
  // The fixture's own start comes first, then the globals are started with this host. Clearing
  // last drops whatever was sent on the way, so a test finds only its own calls.
  void SetUp() override {
    PackGlobalsTest::SetUp();
    StartPackGlobals(&SettingsHost::Entry);
    SettingsHost::seen.clear();
  }
};

TEST_F(PackSettingsTest, ThinCommandsPassTheirFieldsThrough) {
  EXPECT_EQ(ToolBarShown(), 1);
  int16_t a = -1, b = -1;
  EXPECT_EQ(TableAttributes(1, &a, &b), 0);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 9);
  // Values that the host does not send, so an untouched variable can be told from a copied one.
  a = b = -1;
  EXPECT_EQ(TableAttributes(2, &a, &b), 4001);
  EXPECT_EQ(a, -1);
  int16_t table = 0, field = 0;
  int32_t value = 0;
  Str255 name = {0};
  EXPECT_EQ(qzpack::FieldRelation(1, 2, &table, &field, &value, name), 0);
  EXPECT_EQ(SettingsHost::seen[EX_FIELD_RELATION].second, 2);
  EXPECT_EQ(table, 2);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Links");
  // The host knows fields up to 3; its error comes back as the command's result.
  EXPECT_EQ(qzpack::FieldRelation(1, 9, &table, &field, &value, name), 4003);
  SetTipsEnabled(0x101);
  EXPECT_EQ(GetTipsEnabled(), 1);
  SetPreferenceWord(12, -5);
  int16_t word = 0;
  GetPreferenceWord(12, &word);
  EXPECT_EQ(word, -5);
}

TEST_F(PackSettingsTest, WebFiltersRunTheirMethodsOnTheBodies) {
  const uint8_t upper[] = "\x05Upper";
  // Too long for the stored name, which is cut to 31 characters. The cut name is not "Upper", so
  // the reply filter has no method to run.
  std::string longName = "UpperUpperUpperUpperUpperUpperUpperUpper";  // 40 characters
  std::vector<uint8_t> longP(1, uint8_t(longName.size()));
  longP.insert(longP.end(), longName.begin(), longName.end());
  SetWebFilters(upper, longP.data(), 3);
  // A reference into the map: the later SetWebFilters call overwrites this same block, so the
  // addresses have to be used before it.
  const EntryParamBlock& set = SettingsHost::seen[EX_HOST_PARAMS_SET4];
  EXPECT_NE(set.long1, 0);
  EXPECT_NE(set.long2, 0);
  EXPECT_NE(set.long3, 0);
  EXPECT_EQ(set.long4, 3);
  EXPECT_EQ(Globals().replyFilter[0], 31);
  // The request filter: the body in capitals, released by the host after use.
  auto filter = reinterpret_cast<void (*)(const uint8_t*, int32_t, uint8_t**, int32_t*)>(set.long1);
  auto release = reinterpret_cast<void (*)(uint8_t*, int32_t)>(set.long3);
  const std::string body = "name=value";
  uint8_t* out = nullptr;
  int32_t outLength = -1;
  filter(reinterpret_cast<const uint8_t*>(body.data()), int32_t(body.size()), &out, &outLength);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(outLength)), "NAME=VALUE");
  // The output belongs to the caller until it is given back through the routine that came with the
  // filter.
  release(out, outLength);
  // An empty body gives an empty output; a method that is not there none.
  filter(reinterpret_cast<const uint8_t*>(""), 0, &out, &outLength);
  EXPECT_EQ(outLength, 0);
  ReplyFilter(reinterpret_cast<const uint8_t*>(body.data()), int32_t(body.size()), &out, &outLength);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(outLength, 0);
  // Two empty names take both filters and the release routine away.
  SetWebFilters(reinterpret_cast<const uint8_t*>(""), reinterpret_cast<const uint8_t*>(""), 0);
  const EntryParamBlock& off = SettingsHost::seen[EX_HOST_PARAMS_SET4];
  EXPECT_EQ(off.long1, 0);
  EXPECT_EQ(off.long2, 0);
  EXPECT_EQ(off.long3, 0);
}

TEST_F(PackSettingsTest, TheFileDialogsFilterNamesTheTypes) {
  using namespace std::string_literals;
  // Description and pattern each end in a zero, and one more zero ends the list. The s suffix
  // keeps the zeros inside the literal; a plain C string would end at the first.
  EXPECT_EQ(FileFilterFor({"TEXT", "JPEG"}), "*.TEXT;*.JPEG\0*.TEXT;*.JPEG\0\0"s);
  // A type has four characters, so longer names are cut.
  EXPECT_EQ(FileFilterFor({"ABCDEF"}), "*.ABCD\0*.ABCD\0\0"s);
  EXPECT_EQ(FileFilterFor({}), "*.*\0*.*\0\0"s);
  EXPECT_EQ(FileFilterFor({"TEXT", ""}), "*.*\0*.*\0\0"s);
}

TEST_F(PackSettingsTest, DocumentsNeedTheDesktopsOpener) {
  // Without a display the opener is not started: the system's "no
  // association" answer.
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Copied, since the text that getenv points to need not survive unsetenv. The pointers serve
  // afterwards only to tell a variable that was unset from one that was set.
  const std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // The file exists, so the answer below cannot come from a missing document.
  sandbox_.WriteFile("C/letter.txt", "Dear reader");
  // The length byte is a literal of its own: the C of the path is a hex digit and would otherwise
  // be read into the escape. 0x0D is 13, the length of C:\letter.txt.
  EXPECT_EQ(OpenDocument(reinterpret_cast<const uint8_t*>("\x0D" "C:\\letter.txt"), 0,
                         reinterpret_cast<const uint8_t*>(""), reinterpret_cast<const uint8_t*>("")),
            31);
  // The environment belongs to the whole process, so later tests need it back as it was.
  if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
  if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

}  // namespace pack_settings_test
