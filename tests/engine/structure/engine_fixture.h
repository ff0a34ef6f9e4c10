// Engine tests' fixture: a sandbox, a fresh resource-file manager and a fake
// host that records what the engine tells it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/structure/engine_host.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/resources/res_files.h"
#include "platform/testkit/sandbox.h"

class FakeEngineHost : public EngineHost {
 public:
  struct Notice {
    ResType type;
    int16_t id;
    int16_t kind;
  };
  bool backup = false;
  std::vector<Notice> notices;
  std::vector<std::string> events;  // the event log
  bool BackupRunning() override { return backup; }
  void LogEvent(int16_t, const char* text) override { events.emplace_back(text); }
  void NotifyStructureChange(ResType type, int16_t id, int16_t kind) override {
    notices.push_back({type, id, kind});
  }
  bool ProgramFolder(int16_t* volume, int32_t* folderId) override {
    FileSpec spec;
    EXPECT_EQ(0, SpecFromNativePath("C:\\", &spec));
    *volume = spec.volume;
    *folderId = kRootFolderId;
    return true;
  }
};

class EngineTest : public SandboxTest {
 protected:
  void SetUp() override {
    RFInit();
    InstallEngineHost(&host_);
  }
  void TearDown() override {
    ASSERT_EQ(0, CloseStructureFile());
    StructureFileSpec = {};  // a later suite finds no database folder
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
    InstallEngineHost(nullptr);
  }
  static FileSpec Spec(const std::string& name) {
    FileSpec spec;
    (void)SpecFromNativePath(("C:\\" + name).c_str(), &spec);  // -43 for a file still to be made
    return spec;
  }
  std::string Bytes(const std::string& name) { return Sandbox::ReadFile(sandbox_.Path("C/" + name)); }

  // The two tables of the tests: People (alpha, real, date, text, BLOB, a
  // subtable of alpha and longint) and Notes (longint, alpha).
  static void AddTwoTables() {
    Handle people = nullptr;
    ASSERT_EQ(CreateTable(&people, Rect{0, 0, 0, 0}), 0);
    AppendFieldDescriptor(people, "Name", kFieldAlpha, 40);
    AppendFieldDescriptor(people, "Salary", kFieldReal, 0);
    AppendFieldDescriptor(people, "Born", kFieldDate, 0);
    AppendFieldDescriptor(people, "Notes", kFieldText, 0);
    AppendFieldDescriptor(people, "Photo", kFieldBlob, 0);
    Handle sub = nullptr;
    int16_t subId = 0;
    ASSERT_EQ(CreateSubtableDescriptor(&sub, &subId), 0);
    AppendFieldDescriptor(sub, "Child", kFieldAlpha, 20);
    AppendFieldDescriptor(sub, "Age", kFieldLongint, 0);
    int16_t kids = AppendFieldDescriptor(people, "Kids", kFieldSubtable, 0);
    FieldSet16(people, kids, kFieldSubtableId, subId);
    ComputeFieldOffsets(people);
    Handle notes = nullptr;
    ASSERT_EQ(CreateTable(&notes, Rect{10, 10, 60, 120}), 0);
    AppendFieldDescriptor(notes, "Id", kFieldLongint, 0);
    AppendFieldDescriptor(notes, "Title", kFieldAlpha, 80);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
  }

  FakeEngineHost host_;
};
