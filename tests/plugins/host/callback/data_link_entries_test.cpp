// Data links through the call-back: a package attaches named objects,
// fields and tables to a plug-in area of the running form (here on its
// second page) and detaches them; the link lives with the area and goes
// with it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/object_defaults.h"
#include "foundation/resources/res_neighbours.h"
#include "framework/root/vmem_pool.h"
#include "language/interpreter/execution_context.h"
#include "language/variables/data_link_list.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "shell/processes/process_context.h"
#include "tests/engine/records/process_tables_fixture.h"

namespace {

constexpr int32_t kLinkAreaKey = 4711;
int16_t gLinkEntriesProcess = 0;
int16_t LinkEntriesProcess() { return gLinkEntriesProcess; }
FormWindow* gLinkEntriesForm = nullptr;

}  // namespace

class DataLinkEntriesTest : public ProcessTablesTest {
 protected:
  // The current user may read every table, or none.
  struct LinkRefusingHost : SwitchingHost {
    bool allowed = true;
    bool UserInGroup(int16_t) override { return allowed; }
  };

  void SetUp() override {
    ProcessTablesTest::SetUp();
    refusing_.process = kFirst;
    InstallEngineHost(&refusing_);
    gLinkEntriesProcess = kFirst;
    InstallRunningProcess(LinkEntriesProcess);
    savedPool_ = gMemPool;
    gMemPool = &pool_;
    RecordBuffer* buffer = nullptr;
    ASSERT_EQ(NewRecordBuffer(TableDescriptorOf(kPeople), &buffer), 0);
    InstallCurrentRecord(kPeople, kNoRecord, buffer, false);
    handles_ = LiveHandleCount();
    used_ = pool_.GetUsedBytes();
    // A two-page form: a variable on page 0, the plug-in area on page 2.
    form_ = NewFormHeader(2);
    other_ = NewVariableObject(reinterpret_cast<ConstStringPtr>("\x00"));
    area_ = NewPackageWindowArea(reinterpret_cast<ConstStringPtr>("\x05" "Chart"), 1);
    ASSERT_TRUE(form_ && other_ && area_);
    SetPluginAreaPrivateData(area_, kLinkAreaKey);
    ObjectAs<FormHeader>(form_)->pages[0] = FormPageEntry{BitsFromHandle(other_), BitsFromHandle(other_)};
    ObjectAs<FormHeader>(form_)->pages[2] = FormPageEntry{BitsFromHandle(area_), BitsFromHandle(area_)};
    context_ = MethodContext{};
    context_.form = form_;
    savedContext_ = ExecutionContext;
    ExecutionContext = &context_;
  }
  void TearDown() override {
    ExecutionContext = savedContext_;
    if (form_) {
      ReleaseFormObjects(nullptr, form_);
      (void)DisposeObjectList(form_);  // tear-down, after the checks
    }
    EXPECT_EQ(LiveHandleCount(), handles_);  // the form and every id handle went back
    EXPECT_EQ(pool_.GetUsedBytes(), used_);  // and the link with its items
    gMemPool = savedPool_;
    InstallRunningProcess(nullptr);
    InstallEngineHost(&host);
    ProcessTablesTest::TearDown();
  }

  // Sends a code for the key with id and process; +0, +2, +8 and +10 as given.
  int16_t Send(int16_t code, int32_t id, int16_t table = 0, int16_t field = 0, int32_t key = kLinkAreaKey) {
    EntryParamBlock block{};
    block.handle = reinterpret_cast<void*>(intptr_t(key));
    block.long1 = code == EX_LIST_DETACH ? id : 99;
    block.long2 = id;
    block.long3 = kFirst;
    block.first = table;
    block.second = field;
    block.flag = flag_;
    std::memcpy(block.text, name_, sizeof name_);
    HostEntryDispatch(code, &block);
    return block.error;
  }
  DataLinkList* Link() { return PluginAreaDataLink(area_); }
  std::vector<int32_t> ItemIds() {
    std::vector<int32_t> ids;
    if (DataLinkList* link = Link())
      for (int32_t i = 0; i < link->GetCount(); ++i) ids.push_back(link->ItemAt(i)->id);
    return ids;
  }
  std::vector<int32_t> Checked() {
    Handle ids = AllocHandle(0);
    EXPECT_EQ(Link()->Check(ids), 0);
    std::vector<int32_t> out(size_t(HandleByteSize(ids) / 4));
    if (!out.empty()) std::memcpy(out.data(), *ids, out.size() * 4);
    FreeHandle(ids);
    return out;
  }

  LinkRefusingHost refusing_;
  VMemPool pool_;
  VMemPool* savedPool_ = nullptr;
  MethodContext context_{};
  MethodContext* savedContext_ = nullptr;
  Handle form_ = nullptr;
  Handle other_ = nullptr;
  Handle area_ = nullptr;
  uint8_t flag_ = 0;
  uint8_t name_[32] = "\x06vWatch";
  int32_t handles_ = 0;
  int32_t used_ = 0;
};

TEST_F(DataLinkEntriesTest, AttachedSourcesReportTheirChangesAndDetachDeletesTheEmptyLink) {
  EXPECT_EQ(Send(EX_LIST_ATTACH, 1), 0);
  EXPECT_EQ(Send(EX_LIST_ATTACH_FIELD, 2, kPeople, 2), 0);
  EXPECT_EQ(Send(EX_LIST_ATTACH_TABLE, 3, kPeople), 0);
  EXPECT_EQ(Send(EX_LIST_ATTACH_TABLE, 4, kNotes), 0);
  ASSERT_NE(Link(), nullptr);
  EXPECT_EQ(Link()->value, 99);
  EXPECT_EQ(Link()->process, kFirst);
  EXPECT_EQ(ItemIds(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Checked(), std::vector<int32_t>{});  // the variable does not exist yet

  TaggedValue salary{};
  salary.tag = kTagReal;
  SetValueReal(&salary, 2400.0);
  ASSERT_EQ(SetFieldValue(TableDescriptorOf(kPeople), State(kPeople)->recordBuffer, 2, &salary), 0);
  ASSERT_EQ(SetSelectionSize(kPeople, 0), 0);
  EXPECT_EQ(Checked(), (std::vector<int32_t>{2, 3}));

  // 503 with an id no item has leaves the link as it was; the last item's
  // removal deletes the link.
  Send(EX_LIST_DETACH, 42);
  EXPECT_EQ(ItemIds(), (std::vector<int32_t>{1, 2, 3, 4}));
  for (int32_t id : {1, 2, 3}) Send(EX_LIST_DETACH, id);
  EXPECT_EQ(ItemIds(), std::vector<int32_t>{4});
  Send(EX_LIST_DETACH, 4);
  EXPECT_EQ(Link(), nullptr);
}

TEST_F(DataLinkEntriesTest, RefusedTablesAndFieldsAddNothing) {
  struct Case {
    int16_t code, table, field;
    bool allowed;
    int16_t error;
  };
  const int16_t tables = TableCount();
  const int16_t fields = DescriptorFieldCount(TableDescriptorOf(kPeople));
  const Case cases[] = {
      {EX_LIST_ATTACH_FIELD, 0, 1, true, 4001}, {EX_LIST_ATTACH_FIELD, int16_t(tables + 1), 1, true, 4001},
      {EX_LIST_ATTACH_FIELD, kPeople, 0, true, 4003},
      {EX_LIST_ATTACH_FIELD, kPeople, int16_t(fields + 1), true, 4003},
      {EX_LIST_ATTACH_FIELD, kPeople, 1, false, -9991},  {EX_LIST_ATTACH_TABLE, 0, 0, true, 4001},
      {EX_LIST_ATTACH_TABLE, int16_t(tables + 1), 0, true, 4001},
      {EX_LIST_ATTACH_TABLE, kPeople, 0, false, -9991},
  };
  for (const Case& c : cases) {
    refusing_.allowed = c.allowed;
    EXPECT_EQ(Send(c.code, 5, c.table, c.field), c.error) << c.code << " " << c.table << " " << c.field;
    EXPECT_EQ(Link(), nullptr) << c.code;
  }
}

TEST_F(DataLinkEntriesTest, AKeyWithoutATargetMakesNoLink) {
  for (int16_t code : {EX_LIST_ATTACH, EX_LIST_ATTACH_FIELD, EX_LIST_ATTACH_TABLE, EX_LIST_DETACH}) {
    EXPECT_EQ(Send(code, 6, kPeople, 1, kLinkAreaKey + 1), 0) << code;
    EXPECT_EQ(Send(code, 6, kPeople, 1, 0), 0) << code;  // an area without private data is no target
  }
  SetPluginAreaPrivateData(area_, 0);
  EXPECT_EQ(Send(EX_LIST_ATTACH, 6, 0, 0, 0), 0);
  EXPECT_EQ(Link(), nullptr);
}

TEST_F(DataLinkEntriesTest, ReleasingTheAreaFreesItsLink) {
  ASSERT_EQ(Send(EX_LIST_ATTACH_TABLE, 7, kPeople), 0);
  ASSERT_EQ(Send(EX_LIST_ATTACH, 8), 0);
  ASSERT_NE(Link(), nullptr);
  // The release frees the link with its items (the pool is back where it
  // was before anything was attached).
  ReleaseFormObjects(nullptr, form_);
  EXPECT_EQ(Link(), nullptr);
  EXPECT_EQ(pool_.GetUsedBytes(), used_);
}

TEST_F(DataLinkEntriesTest, DisposingAnAreaNeverReleasedFreesItsLink) {
  // A list form closes without releasing its areas.
  ASSERT_EQ(Send(EX_LIST_ATTACH_TABLE, 9, kPeople), 0);
  ASSERT_NE(Link(), nullptr);
  ASSERT_EQ(0, DisposeObjectList(form_));
  form_ = nullptr;
}

TEST_F(DataLinkEntriesTest, OutsideMethodsTheCurrentWindowsFormIsSearched) {
  ExecutionContext = nullptr;
  ASSERT_EQ(Send(EX_LIST_ATTACH, 10), 0);
  EXPECT_EQ(Link(), nullptr);  // no method, no current window: no form

  WindowRecord window{};
  FormWindow shown{};
  shown.window = &window;
  shown.formHeader = form_;
  gLinkEntriesForm = &shown;
  FormShellHooks hooks{};
  hooks.formWindowOfWindow = [](WindowPtr w) { return w == gLinkEntriesForm->window ? gLinkEntriesForm : nullptr; };
  InstallFormShellHooks(&hooks);
  ProcessContext* context = AllocProcessContext();
  ASSERT_NE(context, nullptr);
  ProcessContext* saved = CurrentProcessContext;
  CurrentProcessContext = context;
  context->forms.currentForm = &window;
  EXPECT_EQ(Send(EX_LIST_ATTACH, 10), 0);
  EXPECT_EQ(ItemIds(), std::vector<int32_t>{10});
  context->forms.currentForm = nullptr;
  CurrentProcessContext = saved;
  FreeProcessContext(context);
  InstallFormShellHooks(nullptr);
  gLinkEntriesForm = nullptr;
}
