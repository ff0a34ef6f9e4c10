// The report writer's entry in the real host: its commands from methods,
// the area check of guarded selectors, the selectors that need no package
// data, and the version handshake against hosts this one never is.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "platform/tbx/layer_start.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "tests/plugins/vtpro/vtpro_fixture.h"

namespace {

using VTProEntryTest = VTProTest;

TEST_F(VTProEntryTest, AMethodMakesANewReportIntoABlobAndExchangesTwoLongs) {
  Run(Lines({"vErr:=VTP_NewReport(vReport)", "vA:=5", "vB:=9", "VTP_ExchangeLongs(vA;vB)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vErr"), 0);
  EXPECT_EQ(Variable("vA"), 9);
  EXPECT_EQ(Variable("vB"), 5);
  TaggedValue v;
  GetProcessVariable(P("vReport"), &v);
  ASSERT_EQ(v.tag, kTagBlob);
  const std::string stored = UnswappedValue(BytesOf(ValueDataHandle(&v)));
  ClearValue(&v);
  const std::vector<StoredChunk> chunks = StoredDirectory(stored);
  ASSERT_EQ(chunks.size(), 5u);
  const uint16_t types[] = {2, 5, 3, 9, 1};
  for (size_t i = 0; i < chunks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(chunks[i].type, types[i]);
    EXPECT_EQ(chunks[i].number, i + 1);
    EXPECT_LE(uint64_t(chunks[i].offset) + chunks[i].length, stored.size());
  }
  EXPECT_EQ(chunks[0].offset, 4u + 12 * 5);
  EXPECT_EQ(chunks[4].length, 126u);
  EXPECT_EQ(chunks[3].length, 120u);
}

TEST_F(VTProEntryTest, GuardedSelectorsAnswerOnlyForALiveArea) {
  const intptr_t area = Call(41, {});
  ASSERT_GT(area, 0);
  int32_t reference = int32_t(area);
  Handle blob = nullptr;
  EXPECT_EQ(Call(6, {&reference, &blob}), 0);
  ASSERT_NE(blob, nullptr);
  FreeHandle(blob);
  blob = nullptr;

  // 0, a number no area has, and the area once disposed of: refused before
  // any handler runs, the BLOB untouched; 16-bit selectors alike.
  int32_t madeUp = reference ^ 0x5A5A;
  int32_t zero = 0;
  for (int32_t* ref : {&zero, &madeUp}) {
    EXPECT_EQ(Call(6, {ref, &blob}), -8008);
    EXPECT_EQ(Call(52, {ref}), -8008);
  }
  EXPECT_EQ(blob, nullptr);
  EXPECT_EQ(Call(42, {&reference}), -1);  // disposing answers nothing
  EXPECT_EQ(Call(6, {&reference, &blob}), -8008);
  EXPECT_EQ(Call(42, {&reference}), -8008);
  EXPECT_EQ(blob, nullptr);
}

TEST_F(VTProEntryTest, AReportValueGoesThroughAnAreaByteForByte) {
  Handle made = nullptr;
  ASSERT_EQ(Call(13, {&made}), 0);
  int32_t reference = int32_t(Call(41, {}));
  ASSERT_GT(reference, 0);
  EXPECT_EQ(Call(25, {&reference, &made}), 0);
  Handle saved = AllocHandle(3);  // a BLOB the host lends is rewritten in place
  EXPECT_EQ(Call(6, {&reference, &saved}), 0);
  EXPECT_TRUE(BytesOf(saved) == BytesOf(made)) << "the saved report differs";
  // An empty BLOB gives the area a new report.
  Handle empty = nullptr;
  EXPECT_EQ(Call(25, {&reference, &empty}), 0);
  FreeHandle(saved);
  FreeHandle(made);
  // Teardown disposes of the area still alive (leak checks see it).
}

TEST_F(VTProEntryTest, DefaultSectionLabelsComeFromThePluginAndAreMeasured) {
  const VTPackageGlobals* g = VTPackage(Package()->data);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g->defaultSectionLabels[0].text + 1),
                        g->defaultSectionLabels[0].text[0]),
            "Header");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g->defaultSectionLabels[7].text + 1),
                        g->defaultSectionLabels[7].text[0]),
            "Detail");
  // Measured in the small font at 9 points, plus 8; a longer name is wider.
  EXPECT_GT(g->defaultSectionLabels[0].width, 8);
  EXPECT_GT(g->defaultSectionLabels[1].width, g->defaultSectionLabels[0].width);
  EXPECT_EQ(g->defaultSectionLabels[0].height, 12);
  EXPECT_EQ(g->defaultSectionLabels[0].offsetA, 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g->packageTexts[2].text + 1), g->packageTexts[2].text[0]),
            "VTP_Page");
}

TEST_F(VTProEntryTest, TheHostKnowsReportFilesByTheirExtension) {
  bool found = false;
  for (int32_t i = 0; i < FileTypeCount() && !found; ++i) {
    const FileTypeEntry* e = FileTypeAt(i);
    found = e->macType == FourCC("gVT2") && std::string(reinterpret_cast<const char*>(e->extension), 3) == "VTP";
  }
  EXPECT_TRUE(found);
}

TEST_F(VTProEntryTest, SelectorsOutsideTheTableLeaveThePresetResult) {
  int32_t a = 1, b = 2;
  for (int16_t selector : {0, 7, 22, 91, 200, -3}) {
    SCOPED_TRACE(selector);
    EXPECT_EQ(Call(selector, {&a, &b}), -1);
  }
  EXPECT_EQ(Call(82, {}), FreeMem());
}

// The plug-in opened on its own and handed a call-back of the test's.
struct HostScript {
  uint32_t version = 0x0706;
  uint32_t flags = 0;
  std::vector<int16_t> codes;
};
HostScript* gScript = nullptr;

void ScriptedVtHost(int16_t code, EntryParamBlock* block) {
  gScript->codes.push_back(code);
  if (code == EX_HOST_INFO) {
    block->long1 = intptr_t(gScript->flags);
    block->long2 = intptr_t(gScript->version);
  }
}

TEST(VTProHandshakeTest, TheOwnVersionIsWrittenOnlyForHostsFrom0x600) {
  void* module = dlopen((BuiltPlugin("VTPro") + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto entry = reinterpret_cast<QuzenPackProc>(dlsym(module, "QuzenPack"));
  ASSERT_NE(entry, nullptr);

  // 88 reads no package data: it works before the package exists.
  int32_t a = 3, b = 4;
  std::vector<void*> params = {&a, &b};
  intptr_t result = -1;
  entry(88, params.data(), nullptr, &result);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(result, -1);

  struct Case {
    uint32_t version, flags;
    int32_t word4;
    bool printerOpened;
  };
  const Case cases[] = {
      {0x000005FF, 0, 0x1234, true},  // 0x03FF once lowered: below 0x600
      {0x00000600, 0, 0x600, true},
      {0xF0010706, 0, 0x600, true},
      {0x00000706, 1u << 25, 0x600, false},  // bit 25: no printer at start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    HostScript script;
    script.version = c.version;
    script.flags = c.flags;
    gScript = &script;
    PackInitBlock init{};
    init.hostEntry = ScriptedVtHost;
    init.packageVersion = 0x1234;
    Handle data = nullptr;
    result = -1;
    entry(-1, &init, &data, &result);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(init.packageVersion, c.word4);
    EXPECT_EQ(result, -1);
    const bool opened = std::find(script.codes.begin(), script.codes.end(), EX_ZERO_RESULT) != script.codes.end() &&
                        std::find(script.codes.begin(), script.codes.end(), EX_NOP_105) != script.codes.end();
    EXPECT_EQ(opened, c.printerOpened);
    entry(-2, nullptr, &data, &result);
    EXPECT_EQ(data, nullptr);
    gScript = nullptr;
  }
  entry(88, params.data(), nullptr, &result);
  EXPECT_EQ(a, 3);
  dlclose(module);
}

}  // namespace
