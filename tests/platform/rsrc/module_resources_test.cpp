#include "platform/rsrc/module_resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "platform/fs/volumes.h"
#include "platform/fs/win_files.h"
#include "platform/rsrc/string_lists.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

namespace {
const char* IntegerName(uint16_t id) { return reinterpret_cast<const char*>(uintptr_t(id)); }

std::string Data(win::HMODULE m, const char* name, const char* type) {
  win::HRSRC r = win::FindResourceA(m, name, type);
  if (!r) return "!" + std::to_string(win::GetLastError());
  const void* p = win::LockResource(win::LoadResource(m, r));
  return std::string(static_cast<const char*>(p), win::SizeofResource(m, r));
}

int32_t CollectType(win::HMODULE, char* type, intptr_t param) {
  reinterpret_cast<std::vector<std::string>*>(param)->push_back(type);
  return 1;
}
int32_t CollectName(win::HMODULE, const char*, char* name, intptr_t param) {
  auto* out = reinterpret_cast<std::vector<std::string>*>(param);
  out->push_back(win::IsIntegerResourceName(name)
                     ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name))
                     : std::string(name));
  return 1;
}
}  // namespace

class ModuleResourceTest : public RsrcTest {
 protected:
  void SetUp() override {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string exe(path, n > 0 ? size_t(n) : 0);
    ASSERT_EQ(SetDriveRoot('R', exe.substr(0, exe.find_last_of('/'))), 0);
    plugin_ = win::LoadLibraryA("R:\\rsrc_test_plugin.so");
    ASSERT_NE(plugin_, nullptr);
  }
  void TearDown() override { win::FreeLibrary(plugin_); }
  win::HMODULE plugin_ = nullptr;
};

TEST_F(ModuleResourceTest, ResourcesAreFoundByTypeNameAndIdOrName) {
  struct Case {
    const char* name;
    const char* type;
    std::string expected;
  } cases[] = {
      {IntegerName(5), "_8BPS", "8BPS"},  // a leading digit is written after "_"
      {"layers", "_8BPS", "8BPS"},        // names ignore case
      {"#5", "8BPS", "8BPS"},
      {IntegerName(uint16_t(-3)), "DATA", std::string("\0\7", 2)},  // as stored
      {"#-3", "DATA", std::string("\0\7", 2)},
      {IntegerName(6), "DATA", "!1814"},
      {IntegerName(1), "TEXT", "!1813"},
      {IntegerName(1), IntegerName(6), "!1813"},  // numeric types are not ours
  };
  for (const Case& c : cases) EXPECT_EQ(Data(plugin_, c.name, c.type), c.expected);

  std::vector<std::string> types, names;
  EXPECT_EQ(win::EnumResourceTypesA(plugin_, CollectType, intptr_t(&types)), 1);
  EXPECT_EQ(types, (std::vector<std::string>{"STR#", "_8BPS", "DATA"}));
  EXPECT_EQ(win::EnumResourceNamesA(plugin_, "_8BPS", CollectName, intptr_t(&names)), 1);
  EXPECT_EQ(win::EnumResourceNamesA(plugin_, "DATA", CollectName, intptr_t(&names)), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"Layers", "#65533"}));
  EXPECT_EQ(win::EnumResourceNamesA(plugin_, "TEXT", CollectName, intptr_t(&names)), 0);
  EXPECT_EQ(win::GetLastError(), win::ERROR_RESOURCE_TYPE_NOT_FOUND);

  EXPECT_EQ(win::SizeofResource(plugin_, reinterpret_cast<win::HRSRC>(&names)), 0u);
  EXPECT_EQ(win::GetLastError(), 6u);  // not one of ours
}

TEST_F(ModuleResourceTest, TheProgramsOwnResourcesJoinTheBottomOfTheChain) {
  EXPECT_EQ(Data(nullptr, IntegerName(80), "STR#"), std::string("\0\1\4only", 7));
  Write("top.rsr", {{"STR#", 80, std::string("\0\1\3top", 6)}});
  int16_t top = Open("top.rsr");
  int16_t program = OpenProgramResources();
  ASSERT_GT(program, 0);
  EXPECT_EQ(CurrentResourceFile(), top);  // still the current file
  Str255 s;
  GetListString(s, 80, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "top");
  GetListString(s, 2176, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "QZ Server");
}
