// Print markers read and moved from methods while an output form prints as a
// list, over a form header with markers and objects in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "commands/printing/print_marker_commands.h"
#include "engine/engine.h"
#include "forms/model/form_object.h"
#include "tests/commands/records/record_method_fixture.h"

namespace {

// Markers from the top with b = 3 and h = 2: 200, 201, 202, 0, 302, 301, 300, 100.
struct PrintMarkerCase {
  int32_t marker;
  int16_t position;
};
constexpr PrintMarkerCase kPrintMarkers[] = {{200, 10}, {201, 20}, {202, 30}, {0, 40}, {302, 50}, {301, 60}, {300, 70}, {100, 80}};

class PrintMarkerTest : public RecordMethodTest {
 protected:
  void SetUp() override {
    RecordMethodTest::SetUp();
    form_ = NewFormHeader(0);
    ASSERT_NE(form_, nullptr);
    for (const PrintMarkerCase& m : kPrintMarkers) SetMarker(m.marker, m.position);
  }
  void TearDown() override {
    (void)SetOutputFormPrintRun(kPeople, 0, nullptr);  // tear-down, after the checks
    (void)DisposeObjectList(form_);
    RecordMethodTest::TearDown();
  }
  void StartPrinting(int16_t kind = 6) { ASSERT_EQ(SetOutputFormPrintRun(kPeople, kind, form_, 3, 2), 0); }
  void SetMarker(int32_t marker, int16_t position) {
    std::memcpy(FormMarkerBytes(form_) + 2 * MarkerSlot(marker, 3, 2), &position, 2);
  }
  int16_t Marker(int32_t marker) {
    int16_t v = 0;
    std::memcpy(&v, FormMarkerBytes(form_) + 2 * MarkerSlot(marker, 3, 2), 2);
    return v;
  }
  std::vector<int16_t> Markers() {
    std::vector<int16_t> out;
    for (const PrintMarkerCase& m : kPrintMarkers) out.push_back(Marker(m.marker));
    return out;
  }
  // A rectangle on page 0 with the option byte given.
  Handle AddObject(int16_t top, int16_t bottom, uint8_t option) {
    Handle object = NewShapeObject(kObjRect);
    ObjectHead(object)->rect = Rect{top, 10, bottom, 100};
    ObjectHead(object)->objectFlag = option;
    auto* f = ObjectAs<FormHeader>(form_);
    if (f->pages[0].last) ObjectHead(HandleFromBits(f->pages[0].last))->next = BitsFromHandle(object);
    else f->pages[0].first = BitsFromHandle(object);
    f->pages[0].last = BitsFromHandle(object);
    return object;
  }
  static std::pair<int16_t, int16_t> TopBottom(Handle object) {
    return {ObjectHead(object)->rect.top, ObjectHead(object)->rect.bottom};
  }
  Handle form_ = nullptr;
};

TEST_F(PrintMarkerTest, OutsideAPrintRunBothCommandsRaise71AndChangeNothing) {
  const std::vector<int16_t> before = Markers();
  EXPECT_EQ(Run({"OK:=1", "vP:=0", "vP:=GET PRINT MARKER(0)"}), kErrNotPrinting);
  EXPECT_EQ(Number("OK"), 0);
  EXPECT_EQ(Run({"OK:=1", "SET PRINT MARKER(0;55;1)"}), kErrNotPrinting);
  EXPECT_EQ(Number("OK"), 0);
  // A context kind that is not one of a form printing as a list runs no print.
  ASSERT_EQ(SetOutputFormPrintRun(kPeople, 4, form_, 3, 2), 0);
  EXPECT_EQ(Run({"SET PRINT MARKER(0;55)"}), kErrNotPrinting);
  EXPECT_EQ(Markers(), before);
}

TEST_F(PrintMarkerTest, GetAnswersEveryMarkerOfTheLevelsAndMinusOneForOthers) {
  for (int16_t kind : {5, 6, 7, 23}) {
    StartPrinting(kind);
    for (const PrintMarkerCase& m : kPrintMarkers) {
      ASSERT_EQ(Run({"vP:=GET PRINT MARKER(" + std::to_string(m.marker) + ")"}), 0);
      EXPECT_EQ(Number("vP"), m.position) << m.marker << " kind " << kind;
      EXPECT_EQ(Number("OK"), 1);
    }
  }
  // Beyond the run's break and header levels, and numbers that are no marker.
  for (int32_t marker : {303, 203, 150, -1, 299}) {
    ASSERT_EQ(Run({"OK:=1", "vP:=GET PRINT MARKER(" + std::to_string(marker) + ")"}), 0);
    EXPECT_EQ(Number("vP"), -1) << marker;
    EXPECT_EQ(Number("OK"), 0) << marker;
  }
  SetMarker(0, -7);
  ASSERT_EQ(Run({"vP:=GET PRINT MARKER(0)"}), 0);
  EXPECT_EQ(Number("vP"), -1);
  EXPECT_EQ(Number("OK"), 1);
}

TEST_F(PrintMarkerTest, SetWithTwoParametersStaysBetweenItsNeighbours) {
  StartPrinting();
  struct Case {
    int32_t marker, wanted;
    int16_t expected;
  };
  const Case cases[] = {
      {0, 5, 30},        // not above 202
      {0, 45, 45},       // free between 202 and 302
      {301, 100, 70},    // cannot pass 300
      {301, 52, 52},
      {100, 40000, 32000},  // the last marker stops at 32000
      {200, -5, 0},      // the first marker stops at 0
      {201, 35, 30},     // between 200 and 202
  };
  for (const Case& c : cases) {
    for (const PrintMarkerCase& m : kPrintMarkers) SetMarker(m.marker, m.position);
    ASSERT_EQ(Run({"OK:=0", "SET PRINT MARKER(" + std::to_string(c.marker) + ";" + std::to_string(c.wanted) + ")"}),
              0);
    EXPECT_EQ(Marker(c.marker), c.expected) << c.marker << " to " << c.wanted;
    EXPECT_EQ(Number("OK"), 1);
  }
  const std::vector<int16_t> before = Markers();
  ASSERT_EQ(Run({"OK:=1", "SET PRINT MARKER(303;10)", "SET PRINT MARKER(303;10;1)"}), 0);
  EXPECT_EQ(Number("OK"), 0);
  EXPECT_EQ(Markers(), before);
}

TEST_F(PrintMarkerTest, SetWithThreeParametersMovesTheMarkersAndObjectsBelow) {
  StartPrinting();
  Handle below = AddObject(65, 75, 0);
  Handle atMarker = AddObject(60, 66, 0);
  Handle straddles = AddObject(50, 70, 0);
  Handle moves = AddObject(50, 70, 4);
  Handle grows = AddObject(50, 70, 8);
  Handle endsAtMarker = AddObject(40, 60, 8);
  Handle above = AddObject(10, 59, 12);
  ASSERT_EQ(Run({"SET PRINT MARKER(301;70;1)"}), 0);
  EXPECT_EQ(Number("OK"), 1);
  // 301 and the markers below it (300, 100) move by 10; those above stay.
  EXPECT_EQ(Markers(), (std::vector<int16_t>{10, 20, 30, 40, 50, 70, 80, 90}));
  EXPECT_EQ(TopBottom(below), std::make_pair(int16_t(75), int16_t(85)));
  EXPECT_EQ(TopBottom(atMarker), std::make_pair(int16_t(70), int16_t(76)));
  EXPECT_EQ(TopBottom(straddles), std::make_pair(int16_t(50), int16_t(70)));
  EXPECT_EQ(TopBottom(moves), std::make_pair(int16_t(60), int16_t(80)));
  EXPECT_EQ(TopBottom(grows), std::make_pair(int16_t(50), int16_t(80)));
  EXPECT_EQ(TopBottom(endsAtMarker), std::make_pair(int16_t(40), int16_t(70)));
  EXPECT_EQ(TopBottom(above), std::make_pair(int16_t(10), int16_t(59)));

  // Up past the marker above: raised to it, and everything below follows.
  ASSERT_EQ(Run({"SET PRINT MARKER(301;0;1)"}), 0);
  EXPECT_EQ(Markers(), (std::vector<int16_t>{10, 20, 30, 40, 50, 50, 60, 70}));
  EXPECT_EQ(TopBottom(below), std::make_pair(int16_t(55), int16_t(65)));
}

TEST(PrintMarkerOrderTest, SlotsAndNeighboursFollowTheLevels) {
  // With h = 2 the marker after 201 is 202 and after 202 comes 0.
  EXPECT_EQ(NextMarkerSlot(MarkerSlot(201, 0, 2), 0, 2), MarkerSlot(202, 0, 2));
  EXPECT_EQ(NextMarkerSlot(MarkerSlot(202, 0, 2), 0, 2), MarkerSlot(0, 0, 2));
  // Without header levels 0 follows 200; without break levels 100 follows 0.
  EXPECT_EQ(NextMarkerSlot(MarkerSlot(200, 0, 0), 0, 0), MarkerSlot(0, 0, 0));
  EXPECT_EQ(NextMarkerSlot(MarkerSlot(0, 0, 0), 0, 0), MarkerSlot(100, 0, 0));
  EXPECT_EQ(PreviousMarkerSlot(MarkerSlot(100, 0, 0), 0, 0), MarkerSlot(0, 0, 0));
  // With b = 3: 302 follows 0, then 301, 300 and 100.
  EXPECT_EQ(NextMarkerSlot(MarkerSlot(0, 3, 0), 3, 0), MarkerSlot(302, 3, 0));
  EXPECT_EQ(NextMarkerSlot(MarkerSlot(300, 3, 0), 3, 0), MarkerSlot(100, 3, 0));
  EXPECT_EQ(MarkerSlot(300, 3, 0), 5);
  EXPECT_EQ(MarkerSlot(302, 3, 0), 3);
  EXPECT_EQ(MarkerSlot(201, 0, 2), 13);
  // The ends of the order, and numbers that name no marker.
  EXPECT_EQ(PreviousMarkerSlot(1, 3, 2), -1);
  EXPECT_EQ(NextMarkerSlot(0, 3, 2), -1);
  EXPECT_EQ(MarkerSlot(303, 3, 2), -1);
  EXPECT_EQ(MarkerSlot(203, 3, 2), -1);
  EXPECT_EQ(NextMarkerSlot(22, 3, 2), -1);  // a slot no marker of these levels has
  // Counts beyond the header's slots are taken as 10: no slot past 22.
  EXPECT_EQ(MarkerSlot(210, 50, 50), 22);
  EXPECT_EQ(MarkerSlot(211, 50, 50), -1);
  EXPECT_EQ(MarkerSlot(300, 50, 50), 12);
}

}  // namespace
