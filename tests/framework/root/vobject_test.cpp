/*
 * Exercises the root object class against a private memory pool and scripted streams: pool
 * allocation, the deleting destructor, the root's default answers, and reading and writing through
 * handles and blocks. Traced objects and LogStream append a word per call to one shared string,
 * and tests compare that whole string, so the order of calls counts as much as the calls. The pool
 * and the stream makers are globals reset around each test, so a test that needs streams installs
 * its own makers first.
 */
#include "framework/root/vobject.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/root/verrors.h"
#include "framework/root/vmem_pool.h"
#include "framework/core/object/vstream.h"
#include "platform/mem/handles.h"

namespace {

std::string gLog;

// Each test gets its own pool behind VObject allocation and no stream makers.
class VObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMemPool = &pool_;
    gLog.clear();
    SetObjectStreamMakers(nullptr, nullptr);
  }
  void TearDown() override {
    SetObjectStreamMakers(nullptr, nullptr);
    // The pool is a member of the fixture and dies with it, so the global must stop pointing at it
    // here.
    gMemPool = nullptr;
  }
  VMemPool pool_;
};

class Traced : public VObject {
 public:
  Traced() { gLog += "+"; }
  ~Traced() override { gLog += "-"; }
  // Only this one tag is spelled out in the log, which shows whether the caller's tag reached the
  // object unchanged.
  int32_t ReadFromStream(VStream*, FourCharCode tag) override {
    gLog += tag == FourCC("VVAL") ? "read(VVAL) " : "read ";
    return result;
  }
  int32_t WriteToStream(VStream*, FourCharCode tag) override {
    gLog += tag == FourCC("VVAL") ? "write(VVAL) " : "write ";
    return result;
  }
  // Answered by both operations, so a test can make the object itself fail.
  int32_t result = 0;
  // Makes the object larger than its root, so the block size check shows that the derived size was
  // requested.
  char padding[40] = {};
};

TEST_F(VObjectTest, NewTakesPoolBlocksAndDeleteGivesThemBack) {
  Traced* t = new Traced;
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsPoolObject());
  EXPECT_EQ(pool_.GetBlockSize(t), int32_t(sizeof(Traced)));
  const void* start = nullptr;
  // An address 4 bytes into the object must still be traced back to the start of its block.
  EXPECT_EQ(pool_.Classify(reinterpret_cast<char*>(t) + 4, &start), kPoolInUsedPayload);
  EXPECT_EQ(start, t);
  delete t;
  EXPECT_EQ(gLog, "+-");
  EXPECT_EQ(pool_.GetUsedBytes(), 0);

  Traced onStack;
  EXPECT_FALSE(onStack.IsPoolObject());
}

TEST_F(VObjectTest, NewAnswersNullWithoutRunningTheConstructor) {
  gMemPool = nullptr;  // before the framework starts
  EXPECT_EQ(new Traced, nullptr);
  gMemPool = &pool_;
  // With growth off, the large block below leaves no room and the next allocation has to fail.
  pool_.SetGrowable(0);
  EXPECT_NE(pool_.Allocate(65536), nullptr);  // the pool is full
  EXPECT_EQ(new Traced, nullptr);
  EXPECT_EQ(gLog, "");
  delete static_cast<Traced*>(nullptr);  // ignored
}

TEST_F(VObjectTest, DeletingDestructorFreesOnlyWithBitZero) {
  Traced* t = new Traced;
  // Taken while the object lives; after the call with 0 the destructor has run but this figure
  // must not have changed.
  int32_t used = pool_.GetUsedBytes();
  t->DeletingDestructor(0);
  EXPECT_EQ(gLog, "+-");
  EXPECT_EQ(pool_.GetUsedBytes(), used);
  ::new (t) Traced;  // the memory is still ours to reuse
  t->DeletingDestructor(1);
  EXPECT_EQ(gLog, "+-+-");
  EXPECT_EQ(pool_.GetUsedBytes(), 0);
}

TEST_F(VObjectTest, RootAnswersNotSupportedAndClassKindZero) {
  VObject o;
  EXPECT_EQ(o.ReadFromStream(nullptr, 0), verr::kNotSupported);
  EXPECT_EQ(o.WriteToStream(nullptr, FourCC("VVAL")), verr::kNotSupported);
  // Starts at a value other than 0, so the check proves that the call wrote the answer.
  int32_t kind = 7;
  EXPECT_TRUE(o.GetClassKind(nullptr, &kind));
  EXPECT_EQ(kind, 0);
}

// A stream that logs what the persistence operations do with it.
int16_t gOpenError = 0;
int16_t gCloseResult = 0;

class LogStream : public VStream {
 public:
  ~LogStream() override { gLog += "delete"; }
  int16_t OpenForRead() override {
    gLog += "openR ";
    return gOpenError;
  }
  int16_t OpenForWrite() override {
    gLog += "openW ";
    return gOpenError;
  }
  int16_t CloseRead() override {
    gLog += "closeR ";
    return gCloseResult;
  }
  int16_t CloseWrite(bool trim) override {
    gLog += trim ? "closeW(trim) " : "closeW ";
    return gCloseResult;
  }
};

Handle gSeenHandle = nullptr;

// Makes a handle only when the variable is empty and stores it there; gSeenHandle keeps it for
// comparison with what the caller receives.
VByteChannel* MakeHandleStream(Handle* var) {
  if (!*var) *var = AllocHandle(0);
  gSeenHandle = *var;
  return new LogStream;
}
VByteChannel* MakeBlockStream(const void*, int32_t) { return new LogStream; }
VByteChannel* MakeNothing(Handle*) { return nullptr; }

// A failed open skips both the object and the close, yet the stream is still deleted. After a good
// open the close happens even if the object failed, and the object's error 5 outranks the close
// error 200.
TEST_F(VObjectTest, PersistenceOpensCallsClosesAndDeletesTheStream) {
  struct Case {
    const char* name;
    int16_t openError, objectResult, closeResult;
    int32_t answer;
    const char* readLog;
  } cases[] = {
      {"clean", 0, 0, 0, 0, "openR read closeR delete"},
      {"close error", 0, 0, 200, 200, "openR read closeR delete"},
      {"object error wins", 0, 5, 200, 5, "openR read closeR delete"},
      {"open fails", 202, 0, 0, 202, "openR delete"},
  };
  for (const Case& c : cases) {
    SetObjectStreamMakers(MakeHandleStream, MakeBlockStream);
    gOpenError = c.openError;
    gCloseResult = c.closeResult;
    Traced t;
    t.result = c.objectResult;
    Handle h = AllocHandle(4);

    gLog.clear();
    EXPECT_EQ(t.ReadFromHandle(h, FourCC("VVAL")), c.answer) << c.name;
    std::string expected = c.readLog;
    // Turns "openR read closeR delete" into "openR read(VVAL) closeR delete". The row whose open
    // fails has no "read" to find, and replace would throw on the missing position.
    if (c.openError == 0) expected.replace(expected.find("read"), 4, "read(VVAL)");
    EXPECT_EQ(gLog, expected) << c.name;

    gLog.clear();
    EXPECT_EQ(t.ReadFromBlock("abc", 3, 0), c.answer) << c.name;
    EXPECT_EQ(gLog, c.readLog) << c.name;

    gLog.clear();
    EXPECT_EQ(t.WriteToHandle(&h, 0), c.answer) << c.name;
    std::string write = c.openError ? "openW delete" : "openW write closeW(trim) delete";
    EXPECT_EQ(gLog, write) << c.name;
    FreeHandle(h);
  }
  // The fixture does not reset these two, and the next tests expect streams that succeed.
  gOpenError = gCloseResult = 0;
}

TEST_F(VObjectTest, HandlesMadeForNullArgumentsGoToTheirOwner) {
  SetObjectStreamMakers(MakeHandleStream, MakeBlockStream);
  Traced t;
  int64_t before = MemoryInUse();
  EXPECT_EQ(t.ReadFromHandle(nullptr, 0), 0);  // reads an empty handle, then frees it
  EXPECT_EQ(MemoryInUse(), before);
  EXPECT_EQ(t.WriteToHandle(nullptr, 0), 0);  // no owner: the handle is freed too
  EXPECT_EQ(MemoryInUse(), before);

  Handle h = nullptr;
  EXPECT_EQ(t.WriteToHandle(&h, 0), 0);  // the caller's variable receives it
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h, gSeenHandle);
  FreeHandle(h);
}

TEST_F(VObjectTest, PersistenceWithoutStreamsOrMemory) {
  Traced t;
  Handle h = nullptr;
  EXPECT_EQ(t.ReadFromHandle(nullptr, 0), verr::kNotSupported);
  EXPECT_EQ(t.WriteToHandle(&h, 0), verr::kNotSupported);
  EXPECT_EQ(t.ReadFromBlock("x", 1, 0), verr::kNotSupported);
  SetObjectStreamMakers(MakeNothing, MakeBlockStream);
  EXPECT_EQ(t.WriteToHandle(&h, 0), verr::kNoMemory);
  gMemPool = nullptr;  // the block stream cannot be made either
  EXPECT_EQ(t.ReadFromBlock("x", 1, 0), verr::kNoMemory);
  // SetUp cleared the log before the one Traced was made, so a single "+" is its constructor
  // alone.
  EXPECT_EQ(gLog, "+");  // the object was made; no stream was touched
}

}  // namespace
