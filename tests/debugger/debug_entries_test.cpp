// Breakpoints and catches as the structure keeps them, and their marks on
// the statements of loaded methods.
#include "foundation/memory/item_handle_stream.h"
#include "foundation/resources/res_access.h"
#include "platform/time/clock.h"
#include "tests/debugger/debugger_fixture.h"

namespace {

// Takes breakpoints and catches through storing, reloading, damage and marking, and checks the
// method locations and shortage counts beside them. The storage tests add entries to the fixture's
// manager, call Quit to write both lists as resources of the structure file, and call
// DatabaseOpened to read them back. Stored and Store stand between those two calls, letting a test
// inspect or alter the bytes. The marking test works on a loaded statement table instead, and the
// location test writes its own streams.
std::string Subject(DebugEntry* entry) {
  Str255 text;
  entry->SubjectText(text, 255);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string ConditionOf(DebugEntry* entry) {
  Str255 text;
  entry->ConditionText(text, 255);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Tries the id as a breakpoint first and as a catch only if that fails, so an id found in both
// lists changes the breakpoint.
void SetCondition(DebugManager* manager, int32_t id, const std::string& text) {
  uint8_t buffer[256];
  std::memcpy(buffer, text.data(), text.size());
  int16_t length = int16_t(text.size());
  if (!manager->SetBreakpointCondition(id, buffer, &length, 255)) manager->SetCatchCondition(id, buffer, &length, 255);
}

CatchEntry* CatchFrom(const char* text) {
  return NewCatchFromText(reinterpret_cast<const uint8_t*>(text), int16_t(std::strlen(text)));
}

// The resource of the user as the manager stored it (user 0 keeps id 1).
std::vector<uint8_t> Stored(ResType type) {
  CurrentFile current(StructureFileRefNum);
  Handle h = RFGetResource(type, 1, true);
  // The bytes are copied out, so they stay usable after the resource is replaced. A resource that
  // isn't there gives an empty vector, which the callers' size checks catch.
  if (h == nullptr) return {};
  return std::vector<uint8_t>(*h, *h + HandleByteSize(h));
}

void Store(ResType type, const std::vector<uint8_t>& bytes) {
  CurrentFile current(StructureFileRefNum);
  // The old resource goes first, so that id 1 of this type holds the new bytes alone.
  if (Handle old = RFGetResource(type, 1, true)) {
    ASSERT_EQ(RFRemoveResource(old), 0);
  }
  Handle h = AllocHandle(int32_t(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  ASSERT_EQ(RFAddResource(h, type, 1), 0);
}

// Copies the four bytes because a field need not be aligned; the caller makes sure that at + 4 is
// within the bytes.
int32_t Long(const std::vector<uint8_t>& bytes, size_t at) {
  int32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

TEST_F(DebuggerTest, BreakpointsAndCatchesSurviveAQuitUnderTheUsersId) {
  CallingMethods();
  int32_t set = Breakpoint("Outer", 2);
  SetCondition(manager_, set, "vX>0");
  manager_->FindBreakpoint(set)->SetSkipCount(2);
  ProjectMethodLocation callee(MethodId("Callee"), true);
  EXPECT_GT(manager_->AddBreakpoint(&callee, 1, false), 0);  // not set: not kept
  manager_->AddCatch(CatchFrom("ALERT"));
  manager_->AddCatch(CatchFrom("vA=1"));
  manager_->AddCatch(CatchFrom("Callee"));
  CatchEntry* variable = manager_->AddCatch(CatchFrom("vCount"));
  // The fourth catch is disabled here, which is why only i == 3 reads disabled after the reload.
  manager_->ToggleCatch(variable->id);

  // Writes both lists and empties them, so whatever is found after DatabaseOpened came from the
  // resources.
  manager_->Quit(true);
  EXPECT_EQ(manager_->BreakpointCount(), 0);
  EXPECT_EQ(manager_->CatchCount(), 0);
  std::vector<uint8_t> breakpoints = Stored(kBreakpointsType);
  std::vector<uint8_t> catches = Stored(kCatchesType);
  // Head, version and count take 4 bytes each, which makes 12; the catches' first kind code brings
  // theirs to 16.
  ASSERT_GE(breakpoints.size(), 12u);
  ASSERT_GE(catches.size(), 16u);
  // After the 4-byte stream head: the version and the count.
  EXPECT_EQ(Long(breakpoints, 4), -2);
  EXPECT_EQ(Long(breakpoints, 8), 1);
  EXPECT_EQ(Long(catches, 4), -3);
  EXPECT_EQ(Long(catches, 8), 4);
  EXPECT_EQ(uint32_t(Long(catches, 12)), kCatchCommand);

  manager_->DatabaseOpened();
  ASSERT_EQ(manager_->BreakpointCount(), 1);
  BreakpointEntry* b = manager_->BreakpointAt(0);
  EXPECT_EQ(b->id, 1);  // ids start over
  EXPECT_EQ(b->Statement(), 2);
  EXPECT_TRUE(b->Set());
  EXPECT_EQ(b->SkipCount(), 2);
  EXPECT_EQ(b->RemainingSkips(), 0);
  EXPECT_FALSE(ConditionOf(b).empty());
  EXPECT_EQ(Subject(b), "Outer line 2");
  ASSERT_EQ(manager_->CatchCount(), 4);
  const uint32_t kinds[] = {kCatchCommand, kCatchExpression, kCatchMethod, kCatchVariable};
  const char* subjects[] = {"ALERT", "vA=1", "Callee", "vCount"};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(manager_->CatchAt(i)->KindCode(), kinds[i]);
    EXPECT_EQ(Subject(manager_->CatchAt(i)), subjects[i]);
    EXPECT_EQ(manager_->CatchAt(i)->Disabled(), i == 3);
  }
  // The skips left are not kept: the first hit whose condition holds stops.
  manager_->RemoveAllCatches();
  Run(Lines({"Outer"}));
  EXPECT_EQ(Stops(), (std::vector<std::string>{"Outer | 2 | Breakpoint"}));
}

// Each case damages one of the two stored lists. That list must read as empty while the other
// still loads its one entry, so damage in one does not cost the user both.
TEST_F(DebuggerTest, DamagedListsReadAsEmpty) {
  CallingMethods();
  int32_t id = Breakpoint("Outer", 2);
  uint8_t condition[] = "vX>0";
  // Leaves out the terminating zero, which is the fifth byte of the array.
  int16_t length = 4;
  ASSERT_TRUE(manager_->SetBreakpointCondition(id, condition, &length, 255));
  manager_->AddCatch(CatchFrom("ALERT"));
  manager_->Quit(true);
  const std::vector<uint8_t> good = Stored(kBreakpointsType);
  const std::vector<uint8_t> goodCatches = Stored(kCatchesType);
  struct Case {
    const char* name;
    ResType type;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  std::vector<uint8_t> older = good;
  int32_t minusOne = -1;
  // Offset 4 holds the version, 8 the count and 12 the first catch's kind code; the cases below
  // overwrite these places.
  std::memcpy(older.data() + 4, &minusOne, 4);
  cases.push_back({"version -1", kBreakpointsType, older});
  std::vector<uint8_t> positive = good;
  int32_t two = 2;
  std::memcpy(positive.data() + 4, &two, 4);
  cases.push_back({"positive version", kBreakpointsType, positive});
  cases.push_back({"truncated", kBreakpointsType, std::vector<uint8_t>(good.begin(), good.end() - 3)});
  std::vector<uint8_t> huge = good;
  // The largest 32-bit count, far more entries than the remaining bytes could hold.
  int32_t many = 0x7FFFFFFF;
  std::memcpy(huge.data() + 8, &many, 4);
  cases.push_back({"count past the end", kBreakpointsType, huge});
  std::vector<uint8_t> unknownKind = goodCatches;
  std::memcpy(unknownKind.data() + 12, "Zzzz", 4);
  cases.push_back({"unknown catch kind", kCatchesType, unknownKind});
  cases.push_back({"truncated catches", kCatchesType, std::vector<uint8_t>(goodCatches.begin(), goodCatches.end() - 1)});
  // The condition's tokens (after the head, version, count, reserved,
  // disabled and skip words and the 32-bit size): a kind no token has.
  std::vector<uint8_t> badTokens = good;
  ASSERT_GT(badTokens.size(), 42u);
  // The fields before the tokens take 4 + 4 + 4 + 2 + 2 + 2 + 4 = 22 bytes; the token stream's own
  // head is then passed over to reach the first token.
  badTokens[22 + kTokenStreamHeadSize] = 99;
  cases.push_back({"damaged condition", kBreakpointsType, badTokens});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both good lists are put back first, so a case never meets the damage of the one before. The
    // count of 1 also shows that opening replaces the lists in memory, as adding to them would
    // make it grow.
    Store(kBreakpointsType, good);
    Store(kCatchesType, goodCatches);
    Store(c.type, c.bytes);
    manager_->DatabaseOpened();
    EXPECT_EQ(c.type == kBreakpointsType ? manager_->BreakpointCount() : manager_->CatchCount(), 0);
    EXPECT_EQ(c.type == kBreakpointsType ? manager_->CatchCount() : manager_->BreakpointCount(), 1);
  }
}

TEST_F(DebuggerTest, MarksFollowTheBreakpointsOfLoadedMethods) {
  CallingMethods();
  int32_t id = Breakpoint("Outer", 3);
  int16_t count = 0;
  Handle table = LoadFormCCQZ(MethodId("Outer"), &count, nullptr);
  ASSERT_NE(table, nullptr);
  // Reads the mark from the table at each call, because the steps below change it.
  auto marker = [&](int16_t statement) { return TokenStreamMarker(StatementBlock(table, statement)); };
  EXPECT_EQ(marker(3), id);
  // The mark on a statement is the breakpoint's id, and MarkerIcon turns that id into an icon: 851
  // while enabled, 878 once disabled.
  EXPECT_EQ(manager_->MarkerIcon(marker(3)), 851);
  manager_->ToggleBreakpoint(id);
  EXPECT_EQ(manager_->MarkerIcon(marker(3)), 878);
  // One the editor asked for (-4) becomes a real breakpoint; a statement
  // whose mark went loses its breakpoint.
  SetStatementMarker(table, kMarkerRequested, 1);
  SetStatementMarker(table, 0, 3);
  // The table wins over the manager's list here: the marks at statements 1 and 3 decide which
  // breakpoints exist afterwards, and the request at 1 is replaced by the new entry's id.
  manager_->RebuildBreakpointMarks(table, count, MethodId("Outer"));
  EXPECT_EQ(manager_->FindBreakpoint(id), nullptr);
  ASSERT_EQ(manager_->BreakpointCount(), 1);
  EXPECT_EQ(marker(1), manager_->BreakpointAt(0)->id);
  EXPECT_EQ(manager_->BreakpointAt(0)->Statement(), 1);
  // Without marking: icon 879; and every mark goes with remove all.
  ProjectMethodLocation outer(MethodId("Outer"), true);
  int32_t unmarked = manager_->AddBreakpoint(&outer, 2, false);
  EXPECT_EQ(manager_->MarkerIcon(int16_t(unmarked)), 879);
  EXPECT_EQ(manager_->AddBreakpoint(&outer, 2, true), 0);  // the same place twice
  manager_->RemoveAllBreakpoints();
  EXPECT_EQ(marker(1), 0);
  MemDisposeHandleList(&table, &count);
  EXPECT_FALSE(manager_->IsStatementTable(table));
}

TEST_F(DebuggerTest, ALocationNamesItsMethodOnceResolved) {
  CallingMethods();
  ProjectMethodLocation byId(MethodId("Callee"), true);
  Str255 label;
  byId.GetLabel(label, 255, true);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(label + 1), label[0]), "Callee");
  ProjectMethodLocation gone(999, true);
  EXPECT_FALSE(gone.Resolve());
  gone.GetLabel(label, 255, true);
  EXPECT_EQ(label[0], 0);
  ProjectMethodLocation none(0, false);
  none.GetLabel(label, 255, true);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(label + 1), label[0]), "??");
  // Kinds differ though the method numbers agree.
  TableMethodLocation table(byId.MethodNumber());
  EXPECT_FALSE(table.IsSame(&byId));
  // No location is made for kinds 6 and 8, and the stream test below expects them to be refused as
  // well.
  EXPECT_EQ(NewMethodLocationOfKind(6), nullptr);
  EXPECT_EQ(NewMethodLocationOfKind(8), nullptr);
}

// The first word of each row selects the kind of location. In the path rows the sixth word is the
// path's length, followed by that many numbers: 5 is accepted and 6 refused.
TEST(MethodLocationStreamTest, ReadsOnlyTheStoredKindsAndPathsUpToFive) {
  struct Case {
    const char* name;
    std::vector<int16_t> words;
    bool reads;
  } cases[] = {
      {"project method", {1, 12, 1}, true},
      {"table method", {4, 0, 4, 0}, true},
      {"database method", {5, 0, 5, 3}, true},
      {"plug-in formula", {6}, false},
      {"evaluation", {8}, false},
      {"path of five", {3, 0, 3, 2, 1, 5, 1, 2, 3, 4, 5, 7}, true},
      {"path of six", {3, 0, 3, 2, 1, 6, 1, 2, 3, 4, 5, 6, 7}, false},
      {"cut short", {2, 0, 2, 2, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemHandleStream out;
    for (int16_t w : c.words) ASSERT_EQ(out.WriteShort(&w), 0);
    Handle bytes = nullptr;
    // The written bytes move from one stream to the other through this handle, so reading starts
    // at the first word.
    out.TakeHandle(&bytes);
    ItemHandleStream in;
    in.SetHandle(bytes);
    MethodLocation* location = nullptr;
    OSErr err = ReadMethodLocation(&in, &location);
    // A refused stream must leave the pointer null. The error code is printed if this fails, but
    // only the path of six has its value checked.
    EXPECT_EQ(location != nullptr, c.reads) << err;
    if (std::string(c.name) == "path of six") {
      EXPECT_EQ(err, -1);
    }
    delete location;
  }
}

}  // namespace

namespace {

TEST_F(DebuggerTest, AStoredDisabledWordOfSevenReadsDisabled) {
  manager_->AddCatch(CatchFrom("ALERT"));
  manager_->Quit(true);
  std::vector<uint8_t> bytes = Stored(kCatchesType);
  // Head, version, count, kind code, reserved word, then the disabled word.
  ASSERT_GE(bytes.size(), 20u);
  int16_t seven = 7;
  // The disabled word follows 4 + 4 + 4 + 4 + 2 = 18 bytes. Toggling gives a plain flag; 7 checks
  // that a value other than 1 counts as disabled too.
  std::memcpy(bytes.data() + 18, &seven, 2);
  Store(kCatchesType, bytes);
  manager_->DatabaseOpened();
  ASSERT_EQ(manager_->CatchCount(), 1);
  EXPECT_TRUE(manager_->CatchAt(0)->Disabled());
  EXPECT_EQ(manager_->CatchAt(0)->GetIconId(), 878);
}

TEST_F(DebuggerTest, ShortagesOfAMinuteAreCountedWhenTheNextMinuteBegins) {
  // The virtual clock is turned on before the manager is made again, so the new manager never runs
  // on the real one.
  UseVirtualClock(true);
  DisposeDebugManager();
  manager_ = CreateDebugManager();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(manager_->CountShortage(), 0);
    AdvanceClock(1000000);  // a second
  }
  EXPECT_EQ(manager_->ShortagesLastMinute(), 0);
  // The clock counts in microseconds, so this is two minutes. Five shortages came in the first
  // five seconds; the call after the jump closes that minute and is counted in it, giving 6. The
  // next call falls in the new minute and leaves the total alone.
  AdvanceClock(120 * 1000000LL);
  manager_->CountShortage();
  EXPECT_EQ(manager_->ShortagesLastMinute(), 6);
  manager_->CountShortage();
  EXPECT_EQ(manager_->ShortagesLastMinute(), 6);
  UseVirtualClock(false);
}

}  // namespace
