// The process requests: the list of every slot (69), the count (102), a
// process by name (147), the start of a method's process (146), another
// process's variables (148, 149) and the per-process serial (194).
#include <string>

#include "database_fixture.h"
#include "network/requests/process_requests.h"
#include "shell/users/user_accounts.h"

namespace {

struct StarterCall {
  int16_t method;
  int16_t count;
  int16_t requester;
  int32_t slice;
  std::string name;
};

class ProcessRequestsTest : public DatabaseRequestsTest {
 protected:
  void SetUp() override {
    DatabaseRequestsTest::SetUp();
    calls.clear();
    InstallServerProcessStarter(CountingStarter);
  }
  void TearDown() override {
    InstallServerProcessStarter(nullptr);
    DatabaseRequestsTest::TearDown();
  }
  static inline std::vector<StarterCall> calls;
  static int16_t CountingStarter(int16_t method, Handle*, int16_t count, int16_t requester, int16_t,
                                 ConstStringPtr name, int32_t, int32_t slice) {
    calls.push_back({method, count, requester, slice, std::string(reinterpret_cast<const char*>(name + 1), name[0])});
    return 0;
  }

  static Bytes Field(const std::string& text, size_t size = 32) {
    Bytes b(size, 0);
    b[0] = uint8_t(text.size());
    std::memcpy(b.data() + 1, text.data(), text.size());
    return b;
  }
  static Bytes StartBlock(const std::string& method, const std::string& name, uint8_t onlyWhenNone) {
    Bytes b = Cat({Field(method), Field(name), Le32(-1), Le32(1), Le16(0)});
    b.push_back(onlyWhenNone);
    b.push_back(0);
    return b;
  }
  // A process variable's reference as a stream holds it (42 bytes).
  static Bytes Ref(const std::string& name, int32_t element = -1) {
    return Cat({Field(name), Le32(element), Le32(-1), Le16(1)});
  }
  static Bytes Longint(int32_t v) { return Cat({{kTagLongint}, Le32(v)}); }
  static void SetDesignGroup(int32_t group) {
    StoreLE32(reinterpret_cast<uint8_t*>(*StructureHeader) + kHeaderDesignGroup, uint32_t(group));
  }
};

TEST_F(ProcessRequestsTest, TheListHasAnEntryOfItsSizeForEverySlotFreeOnesIncluded) {
  // Slots 1 to 3 are the system processes' and listed without names.
  for (int32_t key = 7; key <= 9; ++key) Connected(key);
  int16_t first = 0, gone = 0, third = 0;
  const int32_t c = Connected(1, &first);
  const int32_t leaving = Connected(2, &gone);
  Connected(3, &third);
  LoopbackHangUp(leaving);
  Passes();
  ASSERT_EQ(LiveProcessContext(gone), nullptr);

  const Bytes reply = Exchange(c, RQ_PROCESS_LIST);
  ASSERT_EQ(StatusOf(reply), 0);
  const Bytes list = DataOf(reply);
  const int16_t slots = ProcessSlotCount();
  ASSERT_GE(slots, 3);
  ASSERT_EQ(list.size(), size_t(2 + slots * kProcessEntrySize));
  EXPECT_EQ(LoadLE16(list.data()), slots);
  const uint8_t* free = list.data() + 2 + (gone - 1) * kProcessEntrySize;
  EXPECT_EQ(Bytes(free, free + 100), Bytes(100, 0));
  EXPECT_EQ(int16_t(LoadLE16(free + 100)), -1);
  const uint8_t* own = list.data() + 2 + (first - 1) * kProcessEntrySize;
  EXPECT_EQ(Bytes(own + 32, own + 42), Field("Station 7", 10));
  const ProcessContext* self = LiveProcessContext(first);
  EXPECT_EQ(Bytes(own + 64, own + 65 + self->name[0]), Bytes(self->name, self->name + self->name[0] + 1));
  EXPECT_EQ(int16_t(LoadLE16(own + 100)), 0);  // ready: it is the one running
  const uint8_t* system = list.data() + 2;
  EXPECT_EQ(Bytes(system, system + 96), Bytes(96, 0));
}

TEST_F(ProcessRequestsTest, ASerialIsKeptPerProcessAndDiffersBetweenProcesses) {
  const int32_t a = Connected(1);
  const int32_t b = Connected(2);
  const Bytes firstA = Exchange(a, RQ_PROCESS_SERIAL);
  ASSERT_EQ(DataOf(firstA).size(), 4u);
  EXPECT_NE(LoadLE32(DataOf(firstA).data()), 0u);
  EXPECT_EQ(Exchange(a, RQ_PROCESS_SERIAL), firstA);
  EXPECT_NE(DataOf(Exchange(b, RQ_PROCESS_SERIAL)), DataOf(firstA));
}

TEST_F(ProcessRequestsTest, FindAndCountSeeTheLiveProcesses) {
  int16_t number = 0;
  const int32_t c = Connected(1, &number);
  const ProcessContext* self = LiveProcessContext(number);
  const Bytes name(self->name, self->name + self->name[0] + 1);
  EXPECT_EQ(DataOf(Exchange(c, RQ_PROCESS_FIND, name)), Le16(FindProcessByName(self->name)));
  EXPECT_EQ(DataOf(Exchange(c, RQ_PROCESS_FIND, Field("No such process", 16))), Le16(0));
  EXPECT_EQ(DataOf(Exchange(c, RQ_PROCESS_FIND, {})), Le16(0));
  const int32_t expected = std::max(0, LiveProcessCount() - 3);
  EXPECT_EQ(DataOf(Exchange(c, RQ_USER_PROCESS_COUNT)), Le16(expected));
}

TEST_F(ProcessRequestsTest, AStartThatFindsItsProcessOrCannotRunStartsNothing) {
  int16_t number = 0;
  const int32_t c = Connected(1, &number);
  const std::string running(reinterpret_cast<const char*>(LiveProcessContext(number)->name + 1),
                            LiveProcessContext(number)->name[0]);
  const int16_t live = LiveProcessCount();
  // Only when none exists, and one of that name runs: its number.
  EXPECT_EQ(Exchange(c, RQ_PROCESS_START, StartBlock("Anything", running, 1)),
            Reply(0, Le32(FindProcessByName(LiveProcessContext(number)->name))));
  // No such project method: 0 and nothing started.
  EXPECT_EQ(Exchange(c, RQ_PROCESS_START, StartBlock("Missing", "Worker", 0)), Reply(0, Le32(0)));
  // A short block is the stream's error.
  EXPECT_EQ(StatusOf(Exchange(c, RQ_PROCESS_START, Bytes(75, 0))), -1);
  host_.backup = true;
  EXPECT_EQ(StatusOf(Exchange(c, RQ_PROCESS_START, StartBlock("Anything", running, 1))), kStatusDuringBackup);
  host_.backup = false;
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(LiveProcessCount(), live);
}

TEST_F(ProcessRequestsTest, VariablesOfOwnProcessesAreSetAndReadAndOthersRefused) {
  int16_t own = 0;
  const int32_t a = Connected(1, &own);
  const int32_t b = Connected(2);
  const Bytes set = Cat({Le16(own), Le16(1), Ref("vCount"), Longint(42)});
  EXPECT_EQ(Exchange(a, RQ_PROCESS_SET_VARIABLES, set), Reply(0));
  const Bytes get = Cat({Le16(own), Le16(1), Ref("vCount")});
  const Bytes expected = Cat({Le16(1), Ref("vCount"), Longint(42)});
  EXPECT_EQ(Exchange(a, RQ_PROCESS_GET_VARIABLES, get), Reply(0, expected));

  // Another client whose user lacks design access reaches nothing of it.
  SetDesignGroup(7);
  EXPECT_EQ(Exchange(b, RQ_PROCESS_GET_VARIABLES, get), Reply(0));
  EXPECT_EQ(Exchange(b, RQ_PROCESS_SET_VARIABLES, Cat({Le16(own), Le16(1), Ref("vCount"), Longint(7)})),
            Reply(kStatusVariableRefused));
  EXPECT_EQ(Exchange(a, RQ_PROCESS_GET_VARIABLES, get), Reply(0, expected));
  // With design access it does.
  SetDesignGroup(0);
  EXPECT_EQ(Exchange(b, RQ_PROCESS_GET_VARIABLES, get), Reply(0, expected));

  // An element of what is no array stores nothing and is refused.
  EXPECT_EQ(Exchange(a, RQ_PROCESS_SET_VARIABLES, Cat({Le16(own), Le16(1), Ref("vCount", 2), Longint(5)})),
            Reply(kStatusVariableRefused));
  EXPECT_EQ(Exchange(a, RQ_PROCESS_GET_VARIABLES, get), Reply(0, expected));
  // No such process; a cut stream.
  EXPECT_EQ(Exchange(a, RQ_PROCESS_GET_VARIABLES, Cat({Le16(99), Le16(1), Ref("vCount")})), Reply(0));
  EXPECT_EQ(Exchange(a, RQ_PROCESS_SET_VARIABLES, Cat({Le16(99), Le16(1), Ref("vCount"), Longint(1)})),
            Reply(kStatusVariableRefused));
  EXPECT_EQ(StatusOf(Exchange(a, RQ_PROCESS_GET_VARIABLES, Cat({Le16(own), Le16(2), Ref("vCount")}))), -1);
  // A negative count is no count: no reply headed by it, nothing set.
  for (int16_t code : {RQ_PROCESS_GET_VARIABLES, RQ_PROCESS_SET_VARIABLES}) {
    EXPECT_EQ(Exchange(a, code, Cat({Le16(own), Le16(-1), Ref("vCount"), Longint(9)})), Reply(kStatusBadBody)) << code;
  }
  EXPECT_EQ(Exchange(a, RQ_PROCESS_GET_VARIABLES, get), Reply(0, expected));
}

}  // namespace
