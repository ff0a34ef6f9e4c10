// The hierarchical list commands through methods: a list of three levels
// built, read, changed and sorted; references that name no list; the
// choice lists of the structure; lists in BLOBs in the forms' list stream.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/lists/language_lists.h"
#include "forms/lists/choice_list.h"
#include "forms/lists/hlist.h"
#include "foundation/memory/mem_stream.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

class HListCommandsTest : public LibraryMethodTest {
 protected:
  void SetUp() override {
    LibraryMethodTest::SetUp();
    // What the first list, the first text variable and the first run-time
    // error make once for good is made before the count.
    Run(Lines({"vL:=NEW HLIST", "HLIST APPEND ITEM(vL;\"a\";1)", "GET HLIST ITEM(vL;1;vR;vT)", "CLEAR HLIST(vL)",
               "CLEAR HLIST(vL)"}));
    Reset();
    InstallCommandDispatcher(nullptr);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    // Every list a test made is gone again, with its items.
    Run(Lines({"CLEAR HLIST(vL)"}));
    LastRuntimeError = 0;
    Reset();
    if (handles_ >= 0) {
      EXPECT_EQ(LiveHandleCount(), handles_);
    }
    LibraryMethodTest::TearDown();
  }
  void RunOk(const std::vector<std::string>& lines) {
    Run(Lines(lines));
    ASSERT_EQ(LastRuntimeError, 0) << lines.front();
  }
  // a1 (11) expanded over b1 (21, collapsed over c1 31) and b2 (22); a2 (12).
  void BuildThreeLevels() {
    RunOk({"vL:=NEW HLIST", "vS:=NEW HLIST", "vT:=NEW HLIST", "HLIST APPEND ITEM(vT;\"c1\";31)",
           "HLIST APPEND ITEM(vS;\"b1\";21;vT;0)", "HLIST APPEND ITEM(vS;\"b2\";22)",
           "HLIST APPEND ITEM(vL;\"a1\";11;vS;1)", "HLIST APPEND ITEM(vL;\"a2\";12)"});
  }
  static HList* ListOf(const char* variable) {
    TaggedValue v;
    GetProcessVariable(P(variable), &v);
    return HListFromToken(uint32_t(int32_t(ValueAsNumber(&v))));
  }
  // The tree as text: "text(ref)" with children in brackets, sub-lists too.
  static std::string Tree(Handle first) {
    std::string out;
    for (Handle h = first; h; h = reinterpret_cast<Handle>(HItem(h)->next)) {
      const HListItem* item = HItem(h);
      if (!out.empty()) out += " ";
      out += std::string(reinterpret_cast<const char*>(item->text + 1), item->text[0]) + "(" +
             std::to_string(item->reference) + ")";
      HList* sub = reinterpret_cast<HList*>(item->subList);
      Handle children = HListIsLive(sub) ? sub->firstItem : reinterpret_cast<Handle>(item->firstChild);
      if (children) out += "[" + Tree(children) + "]";
    }
    return out;
  }
  int32_t handles_ = 0;
};

TEST_F(HListCommandsTest, ThreeLevelsAreReadByVisibleRows) {
  BuildThreeLevels();
  // Rows: a1, b1, b2, a2 (c1 lies under the collapsed b1).
  RunOk({"vN:=COUNT HLIST ITEMS(vL)", "GET HLIST ITEM(vL;2;vRef;vText;vSub;vOpen)", "vP:=HLIST ITEM PARENT(vL;31)",
         "vPos:=HLIST ITEM POSITION(vL;31)", "vN2:=COUNT HLIST ITEMS(vL)", "vCur:=SELECTED HLIST ITEM(vL)"});
  EXPECT_EQ(Variable("vN"), 4);
  EXPECT_EQ(Variable("vRef"), 21);
  TaggedValue text;
  GetProcessVariable(P("vText"), &text);
  EXPECT_EQ(Text(text), "b1");
  EXPECT_EQ(uint32_t(Variable("vSub")), ListOf("vT")->token);
  EXPECT_EQ(Variable("vP"), 21);
  // c1 is reached by opening b1: row 3; nothing was current before.
  EXPECT_EQ(Variable("vPos"), 3);
  EXPECT_EQ(Variable("vN2"), 5);
  EXPECT_EQ(Variable("vCur"), 0);
  // Positions outside the rows assign nothing.
  RunOk({"vRef:=-5", "GET HLIST ITEM(vL;0;vRef)", "GET HLIST ITEM(vL;6;vRef)"});
  EXPECT_EQ(Variable("vRef"), -5);
  // Selecting by reference opens the way to the item.
  RunOk({"SELECT HLIST ITEM BY REF(vL;22)", "vCur:=SELECTED HLIST ITEM(vL)", "SELECT HLIST ITEM(vL;1)",
         "vCur1:=SELECTED HLIST ITEM(vL)"});
  EXPECT_EQ(Variable("vCur"), 4);
  EXPECT_EQ(Variable("vCur1"), 1);
}

TEST_F(HListCommandsTest, ItemsAreInsertedChangedDeletedAndSorted) {
  BuildThreeLevels();
  RunOk({"HLIST INSERT ITEM(vL;12;\"a0\";10)", "HLIST SET ITEM(vL;22;\"bb\";23)", "HLIST DELETE ITEM(vL;31)",
         "SELECT HLIST ITEM(vL;1)", "HLIST INSERT ITEM(vL;*;\"z\";99)"});
  HList* list = ListOf("vL");
  EXPECT_EQ(Tree(list->firstItem), "z(99) a1(11)[b1(21) bb(23)] a0(10) a2(12)");
  RunOk({"SORT HLIST(vL;<)"});
  EXPECT_EQ(Tree(list->firstItem), "z(99) a2(12) a1(11)[bb(23) b1(21)] a0(10)");
  RunOk({"SORT HLIST(vL)"});
  EXPECT_EQ(Tree(list->firstItem), "a0(10) a1(11)[b1(21) bb(23)] a2(12) z(99)");
  // The current item goes with "*"; an item reference that is no item
  // changes nothing.
  RunOk({"SELECT HLIST ITEM(vL;1)", "HLIST DELETE ITEM(vL;*)", "HLIST DELETE ITEM(vL;777)",
         "HLIST SET ITEM(vL;777;\"x\";1)"});
  EXPECT_EQ(Tree(list->firstItem), "a1(11)[b1(21) bb(23)] a2(12) z(99)");
  // Properties of items, and 0 takes a sub-list away from its item.
  RunOk({"SET HLIST ITEM PROPERTIES(vL;12;0;2;300)", "GET HLIST ITEM PROPERTIES(vL;12;vE;vSt;vIc)",
         "HLIST SET ITEM(vL;11;\"a1\";11;0)"});
  EXPECT_EQ(Variable("vSt"), 2);
  EXPECT_EQ(Variable("vIc"), 300);
  TaggedValue e;
  GetProcessVariable(P("vE"), &e);
  EXPECT_EQ(e.tag, kTagBoolean);
  EXPECT_EQ(Tree(list->firstItem), "a1(11) a2(12) z(99)");
  // The detached sub-list lives on under its reference.
  RunOk({"vN:=COUNT HLIST ITEMS(vS)", "CLEAR HLIST(vS)"});
  EXPECT_EQ(Variable("vN"), 2);
}

TEST_F(HListCommandsTest, ItemsDeletedThroughTheParentLeaveTheSubListWhole) {
  BuildThreeLevels();
  // b2 is the sub-list's last item: the sub-list appends after b1 again.
  RunOk({"HLIST DELETE ITEM(vL;22)", "HLIST APPEND ITEM(vS;\"b3\";23)", "HLIST DELETE ITEM(vL;21;*)",
         "HLIST APPEND ITEM(vS;\"b4\";24)"});
  EXPECT_EQ(Tree(ListOf("vL")->firstItem), "a1(11)[b3(23) b4(24)] a2(12)");
  EXPECT_EQ(ListOf("vT"), nullptr);  // went with b1
  // Sorted through the parent, the sub-list still appends at its end.
  RunOk({"SORT HLIST(vL;<)", "HLIST APPEND ITEM(vS;\"b0\";20)"});
  EXPECT_EQ(Tree(ListOf("vL")->firstItem), "a2(12) a1(11)[b4(24) b3(23) b0(20)]");
}

TEST_F(HListCommandsTest, ListPropertiesFollowTheAppearance) {
  struct Case {
    const char* set;
    double appearance, icon, height, flag;
  };
  const Case cases[] = {
      {"SET HLIST PROPERTIES(vL;2)", 2, 138, 0, 0},
      {"SET HLIST PROPERTIES(vL;1)", 1, 140, 0, 0},
      {"SET HLIST PROPERTIES(vL;2;0;18;1)", 2, 0, 18, 1},
      {"SET HLIST PROPERTIES(vL;1;500;20;0)", 1, 500, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    RunOk({"vL:=NEW HLIST", c.set, "GET HLIST PROPERTIES(vL;vA;vI;vH;vF)"});
    EXPECT_EQ(Variable("vA"), c.appearance);
    EXPECT_EQ(Variable("vI"), c.icon);
    EXPECT_EQ(Variable("vH"), c.height);
    EXPECT_EQ(Variable("vF"), c.flag);
    RunOk({"CLEAR HLIST(vL)"});
  }
}

TEST_F(HListCommandsTest, ReferencesThatNameNoListAreError68) {
  RunOk({"vL:=NEW HLIST", "vGone:=vL", "CLEAR HLIST(vL)", "vL:=NEW HLIST"});
  const char* lines[] = {"vN:=COUNT HLIST ITEMS(vGone)", "HLIST APPEND ITEM(vGone;\"x\";1)",
                         "vN:=COPY HLIST(123456)", "vN:=SELECTED HLIST ITEM(0)", "vN:=HLIST ITEM POSITION(vGone;1)"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    Run(Lines({line}));
    EXPECT_EQ(LastRuntimeError, kErrNoList);
    LastRuntimeError = 0;
  }
  // A list cannot hang below itself, nor below two items.
  RunOk({"vS:=NEW HLIST", "HLIST APPEND ITEM(vL;\"a\";1;vL)", "HLIST APPEND ITEM(vL;\"b\";2;vS)",
         "HLIST APPEND ITEM(vL;\"c\";3;vS)", "HLIST APPEND ITEM(vS;\"d\";4;vL)"});
  EXPECT_EQ(Tree(ListOf("vL")->firstItem), "a(1) b(2)[d(4)] c(3)");
  EXPECT_EQ(Tree(ListOf("vS")->firstItem), "d(4)");
}

TEST_F(HListCommandsTest, CopiesAreDeepAndOwnTheirItems) {
  BuildThreeLevels();
  RunOk({"vC:=COPY HLIST(vL)", "HLIST SET ITEM(vT;31;\"changed\";32)"});
  EXPECT_EQ(Tree(ListOf("vC")->firstItem), "a1(11)[b1(21)[c1(31)] b2(22)] a2(12)");
  RunOk({"CLEAR HLIST(vC)"});
  EXPECT_EQ(Tree(ListOf("vL")->firstItem), "a1(11)[b1(21)[changed(32)] b2(22)] a2(12)");
}

TEST_F(HListCommandsTest, ChoiceListsSaveLoadAndFillArrays) {
  // The saved lists stay in the structure's resource map.
  handles_ = -1;
  BuildThreeLevels();
  RunOk({"SAVE CHOICE LIST(vL;\"Tree\")", "vBack:=LOAD CHOICE LIST(\"Tree\")", "vNone:=LOAD CHOICE LIST(\"Nope\")"});
  EXPECT_EQ(Variable("vNone"), 0);
  HList* back = ListOf("vBack");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Tree(back->firstItem), "a1(11)[b1(21)[c1(31)] b2(22)] a2(12)");
  RunOk({"CLEAR HLIST(vBack)"});
  // Arrays: without numbers the items are numbered 1, 2, 3; a list given by
  // reference is emptied and filled.
  RunOk({"ARRAY TEXT(aT;3)", "aT{1}:=\"x\"", "aT{2}:=\"y\"", "aT{3}:=\"z\"", "ARRAY TO CHOICE LIST(aT;\"Letters\")",
         "vOk:=OK", "CHOICE LIST TO ARRAY(\"Letters\";aBack;aRefs)", "ARRAY LONGINT(aN;3)", "aN{1}:=7",
         "aN{2}:=8", "aN{3}:=9", "ARRAY TO CHOICE LIST(aT;vL;aN)", "CHOICE LIST TO ARRAY(vL;aT2;aN2)"});
  EXPECT_EQ(Variable("vOk"), 1);
  TaggedValue refs, texts, refs2;
  GetProcessVariable(P("aRefs"), &refs);
  GetProcessVariable(P("aBack"), &texts);
  GetProcessVariable(P("aN2"), &refs2);
  ASSERT_EQ(ValueArraySize(&refs), 3);
  ASSERT_EQ(ValueArraySize(&texts), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(ValueArrayGetNumber(&refs, i), i);
    EXPECT_EQ(ValueArrayGetNumber(&refs2, i), 6 + i);
  }
  Str255 t;
  ValueArrayGetText(&texts, 2, 255, t);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t + 1), t[0]), "y");
  EXPECT_EQ(Tree(ListOf("vL")->firstItem), "x(7) y(8) z(9)");
}

std::string BlobOf(const char* name) {
  TaggedValue v;
  GetProcessVariable(reinterpret_cast<ConstStringPtr>(name), &v);
  Handle h = v.tag == kTagBlob ? ValueDataHandle(&v) : nullptr;
  return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string();
}

TEST_F(HListCommandsTest, ListsRoundTripThroughBlobsInTheFormsListStream) {
  BuildThreeLevels();
  RunOk({"SET HLIST PROPERTIES(vL;1;150;17)", "LIST TO BLOB(vL;vB)", "LIST TO BLOB(vL;vB;*)", "vOk:=OK",
         "vAt:=0", "vOne:=BLOB TO LIST(vB;vAt)", "vTwo:=BLOB TO LIST(vB;vAt)", "vEnd:=vAt"});
  EXPECT_EQ(Variable("vOk"), 1);
  const std::string bytes = BlobOf("\x02vB");
  ASSERT_EQ(bytes.size() % 2, 0u);
  const std::string one = bytes.substr(0, bytes.size() / 2);
  EXPECT_EQ(Variable("vEnd"), double(bytes.size()));
  // The tag, the header (150 at 32, 255 at 36, 17 at 38), the first item:
  // marker 1, its record (icon 0, reference 11, text "a1"), its sub-list.
  EXPECT_EQ(one.substr(0, 4), "BLLS");
  const auto* b = reinterpret_cast<const uint8_t*>(one.data());
  EXPECT_EQ(LoadBE32(b + 4 + 32), 150u);
  EXPECT_EQ(b[4 + 36], 255);
  EXPECT_EQ(LoadBE16(b + 4 + 38), 17);
  const uint8_t* item = b + 48;
  EXPECT_EQ(LoadBE16(item), 1);
  EXPECT_EQ(LoadBE32(item + 2 + 4), 11u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(item + 2 + 10), 3), "\x02" "a1");
  EXPECT_EQ(item[2 + 46], 1);  // a sub-list follows
  for (const char* name : {"vOne", "vTwo"}) {
    HList* list = ListOf(name);
    ASSERT_NE(list, nullptr) << name;
    EXPECT_EQ(Tree(list->firstItem), "a1(11)[b1(21)[c1(31)] b2(22)] a2(12)");
    EXPECT_EQ(list->expandPictureBase, 150);
    EXPECT_EQ(list->minRowHeight, 17);
  }
  // The forms' stream reads the BLOB's bytes as they are: the items after
  // the tag and header are a list stream, the bytes after the tag a 'List'.
  Handle stream = AllocHandle(int32_t(one.size() - 48));
  std::memcpy(*stream, one.data() + 48, one.size() - 48);
  MemStream s;
  MemStreamOpenOnHandle(&s, 1, stream);
  HList* plain = NewLanguageList();
  Handle last = nullptr;
  OSErr err = 1;
  plain->firstItem = ReadHListItems(plain, &s, &last, &err);
  plain->lastItem = last;
  EXPECT_EQ(err, 0);
  EXPECT_EQ(MemStreamReadPos(&s), int32_t(one.size() - 48));
  EXPECT_EQ(Tree(plain->firstItem), "a1(11)[b1(21)[c1(31)] b2(22)] a2(12)");
  FreeHandle(stream);
  DisposeLanguageList(plain);
  RunOk({"CLEAR HLIST(vOne)", "CLEAR HLIST(vTwo)"});
}

TEST_F(HListCommandsTest, BlobsThatHoldNoListGiveNoList) {
  RunOk({"vL:=NEW HLIST", "HLIST APPEND ITEM(vL;\"a\";1)", "LIST TO BLOB(vL;vB)"});
  const std::string good = BlobOf("\x02vB");
  const std::string cases[] = {
      "", "BLLX" + good.substr(4), good.substr(0, 30), good.substr(0, good.size() - 2),
      // A record whose text claims more than its field.
      good.substr(0, 48 + 2 + 10) + "\x30" + good.substr(48 + 2 + 11),
  };
  for (const std::string& bytes : cases) {
    TaggedValue old;
    GetProcessVariable(P("vB"), &old);
    ClearValue(&old);
    SetVariableTo("vB", [&](TaggedValue* v) {
      Handle h = AllocHandle(int32_t(bytes.size()));
      if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
      v->tag = kTagBlob;
      SetValueDataSize(v, uint32_t(bytes.size()));
      SetValueDataHandle(v, h);
    });
    RunOk({"vAt:=0", "vR:=BLOB TO LIST(vB;vAt)", "vOk:=OK"});
    EXPECT_EQ(Variable("vR"), 0);
    EXPECT_EQ(Variable("vOk"), 0);
    EXPECT_EQ(Variable("vAt"), 0);
  }
  // The tag byte-reversed is read as well.
  TaggedValue old;
  GetProcessVariable(P("vB"), &old);
  ClearValue(&old);
  SetVariableTo("vB", [&](TaggedValue* v) {
    const std::string reversed = "SLLB" + good.substr(4);
    Handle h = AllocHandle(int32_t(reversed.size()));
    std::memcpy(*h, reversed.data(), reversed.size());
    v->tag = kTagBlob;
    SetValueDataSize(v, uint32_t(reversed.size()));
    SetValueDataHandle(v, h);
  });
  RunOk({"vR:=BLOB TO LIST(vB)"});
  ASSERT_NE(ListOf("vR"), nullptr);
  EXPECT_EQ(Tree(ListOf("vR")->firstItem), "a(1)");
  RunOk({"CLEAR HLIST(vR)"});
  // A reference that is no list writes nothing.
  RunOk({"vB2:=vB", "LIST TO BLOB(0;vB2)", "vOk:=OK"});
  EXPECT_EQ(Variable("vOk"), 0);
}

}  // namespace
