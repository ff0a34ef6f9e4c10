// The fixture of the structure and record request tests: the login fixture's
// loopback connections over an open database (a structure of two tables and
// its data file), with an engine host that knows the running process.
#pragma once

#include <string>

#include "engine/engine.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_neighbours.h"
#include "login_fixture.h"
#include "network/requests/client_messages.h"
#include "network/requests/engine_service_requests.h"
#include "network/requests/query_requests.h"
#include "network/requests/server_requests.h"
#include "network/requests/structure_requests.h"
#include "platform/base/endian.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/table_state_array.h"
#include "shell/progress/progress.h"

class DatabaseRequestsTest : public LoginRequestsTest {
 protected:
  static constexpr int16_t kPeople = 1;
  static constexpr int16_t kNotes = 2;

  // Process numbers are the running connection's, so locks and holds tell
  // the connections apart; structure changes reach the client groups.
  struct Host : EngineHost {
    bool backup = false;
    int16_t CurrentProcess() override { return CurrentProcessContext ? CurrentProcessContext->processNumber : 0; }
    void Yield() override { ::Yield(); }
    bool BackupRunning() override { return backup; }
    void NotifyStructureChange(ResType type, int16_t id, int16_t kind) override {
      NotifyClientGroups(type, id, StructureFileRefNum, uint8_t(kind), true);
    }
  };

  void SetUp() override {
    LoginRequestsTest::SetUp();
    RFInit();
    InstallEngineHost(&host_);
    InstallRequestProgress();
    InstallRunningProcess([]() -> int16_t { return CurrentProcessContext ? CurrentProcessContext->processNumber : 0; });
    FileSpec structure = Spec("Base.QZB");
    ASSERT_EQ(CreateStructureFile(&structure), 0);
    Handle people = nullptr;
    ASSERT_EQ(CreateTable(&people, Rect{0, 0, 0, 0}), 0);
    AppendFieldDescriptor(people, "Name", kFieldAlpha, 40);
    AppendFieldDescriptor(people, "Salary", kFieldReal, 0);
    AppendFieldDescriptor(people, "Notes", kFieldText, 0);
    AppendFieldDescriptor(people, "Age", kFieldLongint, 0);
    ComputeFieldOffsets(people);
    Handle notes = nullptr;
    ASSERT_EQ(CreateTable(&notes, Rect{10, 10, 60, 120}), 0);
    AppendFieldDescriptor(notes, "Id", kFieldLongint, 0);
    AppendFieldDescriptor(notes, "Title", kFieldAlpha, 80);
    ComputeFieldOffsets(notes);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    FileSpec data = Spec("Base.QZD");
    ASSERT_EQ(storage::CreateDataStorage(&data, storage::StorageOptions{}), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
  }
  void TearDown() override {
    // Connection processes never reach their end here: their table states
    // go before the process table does.
    for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
      if (ProcessContext* context = ProcessContextAt(slot); context && context->inUse) {
        ProcessContext* saved = SwitchProcessContext(context);
        DisposeTableStates();
        SwitchProcessContext(saved);
      }
    }
    LoginRequestsTest::TearDown();
    CloseDataDirectory();
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    ASSERT_EQ(0, CloseStructureFile());
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
    ResetRecordLocks();
    InstallRunningProcess(nullptr);
    InstallProgressClientPort(nullptr);
    InstallEngineHost(nullptr);
    serverStructureChanged = 0;
  }

  // What a fuzz of the requests may leave behind: index jobs, a shortened
  // transaction gate, named records and client messages.
  static void ReleaseWhatRequestsLeft() {
    ClearIndexJobs();
    transactionGateTicks = kDefaultTransactionGateTicks;
    for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) ReleaseProcessNamedRecords(slot);
    ReleaseSharedNamedRecords();
    DeleteAllClientMessages();
  }

  static FileSpec Spec(const std::string& name) {
    FileSpec spec;
    (void)SpecFromNativePath(("C:\\" + name).c_str(), &spec);  // -43 for a file still to be made
    return spec;
  }
  // A logged-in connection of a database without passwords (user 0).
  static int32_t Connected(int32_t key, int16_t* process = nullptr) {
    int16_t number = 0;
    const int32_t c = Client(key, &number);
    LogIn(c, LoginBody("anyone", ""));
    if (process) *process = number;
    return c;
  }
  static void EnableNotifications(int32_t c) {
    Exchange(c, RQ_NOTIFICATIONS_ON, Le16(kNotificationsOnValue));
  }

  static Bytes Le16(int32_t v) {
    Bytes b(2);
    StoreLE16(b.data(), uint16_t(v));
    return b;
  }
  static Bytes Le32(int32_t v) {
    Bytes b(4);
    StoreLE32(b.data(), uint32_t(v));
    return b;
  }
  static Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  // The reply's status and data, after any pushed messages.
  static int16_t StatusOf(const Bytes& reply) {
    return reply.size() >= size_t(kReplyHeaderSize) ? int16_t(LoadLE16(reply.data())) : int16_t(0x7FFF);
  }
  static Bytes DataOf(const Bytes& reply) {
    return reply.size() > size_t(kReplyHeaderSize) ? Bytes(reply.begin() + kReplyHeaderSize, reply.end()) : Bytes{};
  }

  Host host_;
};
