// For the word processor's language command tests: QZWrite.so loaded over a
// temporary database whose table 3 has the BLOB field "Body_", a live area
// "Body" made by the form's area event, and each command called as the
// host calls it, with its number and a block of parameter pointers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/root/swap_rsrc.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/rsrc/resources.h"
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "tests/plugins/host/callback/testpack_road_fixture.h"

class QZWriteCommandRoadTest : public PluginOverDatabaseTest {
 protected:
  static constexpr int16_t kPackage = 12100;
  static constexpr int16_t kTable = 3;

  std::vector<std::string> Plugins() const override { return {BuiltPlugin("QZWrite")}; }
  int16_t PackageId() const override { return kPackage; }
  void PrepareDatabase() override {
    Handle table = nullptr;
    ASSERT_EQ(CreateTable(&table, Rect{0, 0, 40, 80}), 0);
    AppendFieldDescriptor(table, "Body_", kFieldBlob, 0);
    ComputeFieldOffsets(table);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
  }
  void SetUp() override {
    // The suite opened the program's resources without the byte-order
    // procedure the program gives them; without it the plug-in's text
    // converter rejects its character-set tables and drops every byte above
    // 127.
    programResources_ = HomeResourceFile(FetchResource(FourCC("QZSG"), 0));
    if (programResources_ > 0) SetResourceSwapProc(programResources_, SwapRsrcProc);
    PluginOverDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(SendAreaEvent(16, 0, kTable, 1));
    ASSERT_NE(area_, 0);
  }
  void TearDown() override {
    if (area_ != 0) SendAreaEvent(17, 130, 0, 0);
    PluginOverDatabaseTest::TearDown();
    if (programResources_ > 0) SetResourceSwapProc(programResources_, nullptr);
  }

  // The package's entry with its resource file current.
  void CallPackage(int32_t selector, void* block, intptr_t* result) {
    auto* p = const_cast<PackageRecord*>(LoadedPackage(kPackage));
    ASSERT_NE(p, nullptr);
    auto entry = PackExport<QuzenPackProc>("QuzenPack");
    ASSERT_NE(entry, nullptr);
    const int16_t kept = CurrentResourceFile();
    SelectResourceFile(p->resourceFile);
    entry(int16_t(selector), block, &p->data, result);
    SelectResourceFile(kept);
  }
  void SendAreaEvent(int16_t kind, intptr_t message, uint32_t ticks, uint16_t modifiers) {
    EventRecord event{};
    event.kind = kind;
    event.message = message;
    event.ticks = ticks;
    event.modifiers = modifiers;
    Rect rect{10, 20, 410, 520};
    uint8_t name[32] = {4, 'B', 'o', 'd', 'y'};
    void* block[5] = {&event, &rect, name, &area_, nullptr};
    intptr_t result = -1;
    CallPackage(1, block, &result);
  }
  // The command's result word, which starts as given.
  intptr_t Command(int32_t number, std::vector<void*> params, intptr_t result = 0) {
    CallPackage(number, params.data(), &result);
    return result;
  }
  int32_t AreaError() { return int32_t(Command(28, {&area_})); }

  // The characters inserted at the selection (command 19) and a range
  // selected (command 3).
  void Type(const std::string& characters) {
    QZWriteTextRecord text{int16_t(characters.size()), AllocHandle(int32_t(characters.size()))};
    if (!characters.empty()) std::memcpy(*text.text, characters.data(), characters.size());
    Command(19, {&area_, &text});
    FreeHandle(text.text);
    ASSERT_EQ(AreaError(), 0);
  }
  void SelectRange(int32_t start, int32_t end) { Command(3, {&area_, &start, &end}); }
  static std::vector<uint8_t> CountedString(const std::string& characters) {
    std::vector<uint8_t> field(256, 0);
    field[0] = uint8_t(characters.size());
    std::memcpy(field.data() + 1, characters.data(), characters.size());
    return field;
  }
  static std::string StringOf(const uint8_t* field) {
    return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
  }

  int32_t area_ = 0;
  int16_t programResources_ = -1;
};
