// The word processor's string lists as the built plug-in carries them: each
// list the model names has its last item, and nothing beyond it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/string_lists.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace {

std::string Item(int16_t list, int16_t index) {
  uint8_t text[256] = {};
  GetListString(text, list, index);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

TEST(QZWriteTextsTest, TheListsOfTheModelAreAllThere) {
  std::ifstream file(std::string(QZ_BUILT_PLUGINS) + "/QZWrite.RSR", std::ios::binary);
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(image.empty());
  const int16_t resources = OpenResourceImage(image.data(), uint32_t(image.size()), "QZWrite");
  ASSERT_GT(resources, 0);
  // List offset from the base 12100, its last item and that item's text.
  const struct {
    int16_t offset, last;
    const char* text;
  } lists[] = {
      {1, 65, "Tab stop"},
      {2, 2, "Picture"},
      {3, 9, "RTF expression"},
      {4, 17, "Format"},
      {5, 3, "Page"},
      {6, 2, "There is not enough memory to undo your changes any more."},
      {9, 5, "Dotted underline"},
      {10, 37, "Back to the Form"},
      {13, 4, "Justified"},
      {17, 18, "Pale violet"},
      {18, 12, "Dash and dot, 1 pixel"},
      {21, 8, "Other..."},
      {16, 10, "RTF"},
      {118, 7, "Saturday"},
      {119, 12, "December"},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.offset);
    EXPECT_EQ(Item(int16_t(12100 + l.offset), l.last), l.text);
    if (l.offset != 6) {
      EXPECT_EQ(Item(int16_t(12100 + l.offset), int16_t(l.last + 1)), "");
    }
  }
  // Items the descriptions pick by value.
  EXPECT_EQ(Item(12101, 36), "Left indent");  // code 35
  EXPECT_EQ(Item(12110, 21), "Left");         // tab kind 1
  EXPECT_EQ(Item(12110, 18), "Characters:");
  // The freeze command's titles with and without a selection.
  EXPECT_EQ(Item(12110, 33), "Freeze Selected References");
  EXPECT_EQ(Item(12110, 34), "Freeze All References");
  // The package's out-of-memory message, and the save-changes question.
  EXPECT_EQ(Item(12106, 1), "There is not enough memory to complete the operation.");
  EXPECT_EQ(Item(12106, 12), "Save the changes to the document first?");
  CloseResourceFile(resources);
}

// The out-of-memory alert shows the installed message in the host's alert
// once a call; without a message nothing is shown.
TEST(QZWriteTextsTest, TheOutOfMemoryAlertShowsTheInstalledMessage) {
  ConverterFixture converter;
  ::ScriptedHost host(::ScriptedHost::Unscripted::kNotServed);
  std::vector<std::string> alerts;
  host.Answer(EX_ALERT, [&alerts](EntryParamBlock* block) {
    const auto* text = reinterpret_cast<const uint8_t*>(block->long1);
    alerts.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
  });
  const HostEntryProc saved = gHostEntry;
  gHostEntry = ::ScriptedHost::Entry();
  VStr<255> message;
  message.SetUniCString(u"No memory left.");
  SetQZWriteOutOfMemoryText(&message);
  QZWriteAlertOutOfMemory();
  QZWriteAlertOutOfMemory();
  SetQZWriteOutOfMemoryText(nullptr);
  QZWriteAlertOutOfMemory();
  gHostEntry = saved;
  EXPECT_EQ(alerts, (std::vector<std::string>{"No memory left.", "No memory left."}));
}

}  // namespace
