// The server's syntax tool: the file it writes holds the graphs and the
// grammar the build's compiler made of the same text (the program's own
// 'SYNT' 0 and 'GRAM' 1) and the command names under their debug name, as
// "SYNT.QZXR" of type 'QZRS' and creator 'QZ>6', and nothing else is left.
#include "debugger/syntax_tool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/fs/file_meta.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"

namespace syntax_tool {
namespace {

std::string Bytes(Handle h) {
  return h != nullptr && *h != nullptr ? std::string(reinterpret_cast<const char*>(*h), size_t(HandleByteSize(h)))
                                       : std::string();
}

class SyntaxTool : public SandboxTest {
 protected:
  void SetUp() override {
    program_ = OpenProgramResources();
    ASSERT_GE(program_, 0);
    std::filesystem::create_directories(sandbox_.Path("C/ext"));
    ASSERT_EQ(WindowsFromNativePath(sandbox_.Path("C/ext"), &folder_), 0);
  }
  void TearDown() override {
    if (program_ >= 0) CloseResourceFile(program_);
  }
  int16_t program_ = -1;
  std::string folder_;
};

TEST_F(SyntaxTool, WritesTheBuildsGraphsAndTheCommandNames) {
  sandbox_.WriteFile("C/ext/SYNT", "old data part");
  std::string error;
  ASSERT_EQ(CompileSyntaxFileInto(folder_, &error), 0) << error;
  const std::string made = sandbox_.Path("C/ext/SYNT.QZXR");
  EXPECT_TRUE(std::filesystem::exists(made));
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/ext/SYNT.RSR")));
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/ext/SYNT")));
  OSType type = 0, creator = 0;
  GetTypeAndCreator(made, &type, &creator);
  EXPECT_EQ(type, FourCC("QZRS"));
  EXPECT_EQ(creator, FourCC("QZ>6"));

  const std::string synt = Bytes(FetchResource(FourCC("SYNT"), 0));
  const std::string gram = Bytes(FetchResource(FourCC("GRAM"), 1));
  const std::string names = Bytes(FetchResource(FourCC("STR#"), 8));
  ASSERT_GT(synt.size(), 8u);
  ASSERT_GT(gram.size(), 4u);
  Str255 path;
  path[0] = uint8_t(folder_.size() + 10);
  std::memcpy(path + 1, (folder_ + "\\SYNT.QZXR").data(), path[0]);
  const int16_t file = OpenResourceFile(path);
  ASSERT_GE(file, 0);
  EXPECT_EQ(CountResourcesOfTypeInCurrent(FourCC("SYNT")), 1);
  EXPECT_EQ(Bytes(FetchResourceFromCurrent(FourCC("SYNT"), 0)), synt);
  EXPECT_EQ(Bytes(FetchResourceFromCurrent(FourCC("GRAM"), 1)), gram);
  Handle list = FetchResourceFromCurrent(FourCC("STR#"), 8);
  EXPECT_EQ(Bytes(list), names);
  Str255 name = {0};
  GetResourceInfo(list, nullptr, nullptr, name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Debug Command list");
  CloseResourceFile(file);

  // A second run replaces the file.
  ASSERT_EQ(CompileSyntaxFileInto(folder_, &error), 0) << error;
  EXPECT_TRUE(std::filesystem::exists(made));
}

}  // namespace
}  // namespace syntax_tool
