// The report model: a new report's defaults, page metrics from the print
// record, the object list's slots, and copy and dispose (leak-checked).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/config/profiles.h"
#include "platform/config/registry.h"
#include "platform/config/virtual_printers.h"
#include "platform/mem/handles.h"
#include "plugins/vtpro/model/vt_report.h"

namespace {

// Writes a rectangle straight into the bytes of a print record. The tests use offset 8 for the
// page rectangle and 16 for the paper rectangle.
void PutRect(Handle printRecord, int32_t offset, VTRect r) { std::memcpy(*printRecord + offset, &r, sizeof r); }

struct MarkerAt {
  int16_t section, x, y;
};

// Checks that exactly four sections are active and that their markers stand at the given places.
// The marker's width is compared with the table's own label, so the check also works for a report
// made without labels.
void ExpectActiveSections(Handle document, const MarkerAt (&markers)[4]) {
  const VTSectionTable* t = VTSections(VTDoc(document)->sectionTable);
  int active = 0;
  for (int16_t s = 0; s < kVTSectionCount; ++s) {
    // Adding up the flags counts the active sections, so one switched on besides the four in
    // `markers` is noticed too.
    active += t->records[s].sectionActive;
    EXPECT_EQ(t->records[s].sectionIndex, s);
    EXPECT_EQ(t->records[s].printSection, t->records[s].sectionActive);
  }
  EXPECT_EQ(active, 4);
  for (const MarkerAt& m : markers) {
    SCOPED_TRACE(m.section);
    const VTSectionRecord& r = t->records[m.section];
    EXPECT_EQ(r.sectionActive, 1);
    EXPECT_EQ(r.markerRect.left, m.x);
    EXPECT_EQ(r.markerRect.top, m.y);
    EXPECT_EQ(r.markerRect.right - r.markerRect.left, t->labels[m.section].width);
  }
}


TEST(VTReportTest, ANewReportHasItsDefaults) {
  VTSectionLabel labels[kVTSectionCount] = {};
  for (VTSectionLabel& l : labels) l.width = 50, l.height = 12;
  Handle report = VTNewReport(false, labels);
  ASSERT_NE(report, nullptr);
  const VTReportDocument* d = VTDoc(report);
  ExpectActiveSections(report, {{0, 20, 30}, {7, 40, 60}, {14, 60, 90}, {15, 80, 120}});
  const VTObjectList* list = VTObjects(d->objectList);
  EXPECT_EQ(list->capacity, 0);
  EXPECT_EQ(list->firstObject, -1);
  EXPECT_EQ(list->lastObject, -1);
  EXPECT_EQ(list->firstFree, -1);
  EXPECT_EQ(HandleByteSize(d->guideList), 4);
  EXPECT_EQ(d->startScript, nullptr);
  EXPECT_EQ(d->unitStep, 25.0);
  EXPECT_EQ(d->reserved76, -1);
  EXPECT_EQ(d->usePaperRect, 1);
  EXPECT_EQ(d->layoutHeight, 100);
  EXPECT_EQ(d->marginTop, 0);
  VTDisposeReport(report);
}

TEST(VTReportTest, PrinterDefaultsSetTheLayoutAndMoveTheMarkers) {
  // The default printer with a quarter inch (18 points) left all round.
  print::InstallVirtualPrinters();
  win::HKEY key = 0;
  const char* path = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\QZ PDF";
  ASSERT_EQ(win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, path, 0, win::KEY_ALL_ACCESS, &key), 0);
  uint32_t saved[4] = {};
  const char* names[4] = {"BorderLeft", "BorderTop", "BorderRight", "BorderBottom"};
  for (int i = 0; i < 4; ++i) {
    uint32_t type = 0, size = 4;
    win::RegQueryValueExA(key, names[i], nullptr, &type, reinterpret_cast<uint8_t*>(&saved[i]), &size);
    // 635 hundredths of a millimetre are 6.35 mm, a quarter inch, or 18 points at 72 to the inch.
    const uint32_t quarterInch = 635;  // 0.01 mm
    win::RegSetValueExA(key, names[i], 0, win::REG_DWORD, reinterpret_cast<const uint8_t*>(&quarterInch), 4);
  }
  // The default printer is kept here and written back at the end, as are the four borders, because
  // these settings outlive the report and other tests could read them.
  char device[256] = {};
  win::GetProfileStringA("windows", "device", "", device, sizeof device);
  win::WriteProfileStringA("windows", "device", "QZ PDF,winspool,QZPDF:");

  Handle report = VTNewReport(true, nullptr);
  ASSERT_NE(report, nullptr);
  const VTReportDocument* d = VTDoc(report);
  // Coordinates start at the corner of the printable page, so the paper begins at -18. Its height
  // is 774 + 18 = 792, and the page's right edge is 612 - 2 * 18 = 576.
  VTRect page, paper;
  std::memcpy(&page, *d->printRecord + 8, 8);
  std::memcpy(&paper, *d->printRecord + 16, 8);
  EXPECT_EQ(paper.top, -18);
  EXPECT_EQ(paper.bottom, 774);
  EXPECT_EQ(page.right, 576);
  EXPECT_EQ(d->layoutHeight, 792);
  EXPECT_EQ(d->layoutWidth, 612);
  for (int16_t m : {d->marginLeft, d->marginTop, d->marginRight, d->marginBottom}) EXPECT_EQ(m, 18);
  // Compared with a report without printer defaults, the markers are 18 lower (30 becomes 48, 60
  // becomes 78), while their x positions stay the same.
  ExpectActiveSections(report, {{0, 20, 48}, {7, 40, 78}, {14, 60, 108}, {15, 80, 138}});
  VTDisposeReport(report);

  for (int i = 0; i < 4; ++i)
    win::RegSetValueExA(key, names[i], 0, win::REG_DWORD, reinterpret_cast<const uint8_t*>(&saved[i]), 4);
  win::RegCloseKey(key);
  win::WriteProfileStringA("windows", "device", device);
}

// With the paper rectangle chosen, as it is by default, the layout is the whole sheet: 774 + 18 =
// 792 high and 594 + 18 = 612 wide. The margins are the gaps between the two rectangles, for
// example 774 - 756 = 18 at the bottom.
TEST(VTReportTest, PageMetricsFollowTheChosenRectangle) {
  Handle report = VTNewReport(false, nullptr);
  VTReportDocument* d = VTDoc(report);
  PutRect(d->printRecord, 16, {-18, -18, 774, 594});
  PutRect(d->printRecord, 8, {0, 0, 756, 576});
  VTComputePageMetrics(d);
  EXPECT_EQ(d->layoutHeight, 792);
  EXPECT_EQ(d->layoutWidth, 612);
  EXPECT_EQ(d->marginLeft, 18);
  EXPECT_EQ(d->marginBottom, 18);
  EXPECT_EQ(d->layoutBounds.bottom, 792);
  // Now the page rectangle is the layout, so its own 756 x 576 is the size and no margin remains.
  d->usePaperRect = 0;
  VTComputePageMetrics(d);
  EXPECT_EQ(d->layoutHeight, 756);
  EXPECT_EQ(d->layoutWidth, 576);
  EXPECT_EQ(d->marginTop, 0);
  EXPECT_EQ(d->marginRight, 0);

  const struct {
    int16_t kind;
    double step;
  } units[] = {{2, 28.346456692913385}, {3, 36.0}, {1, 25.0}};
  for (const auto& u : units) {
    VTSetUnitKind(d, u.kind);
    // This compares doubles exactly, so the expected step must be written to full precision. The
    // step for kind 2 equals 72 / 2.54.
    EXPECT_EQ(d->unitStep, u.step) << u.kind;
  }
  VTDisposeReport(report);
}

// The block holds just the characters, with no length byte and no terminating zero, so a reader
// must take the length from the handle or know it.
Handle TextHandle(const std::string& text) {
  Handle h = AllocHandle(int32_t(text.size()));
  std::memcpy(*h, text.data(), text.size());
  return h;
}

TEST(VTReportTest, FreedSlotsAreReusedBeforeTheListGrowsAndCopiesAreDeep) {
  Handle report = VTNewReport(false, nullptr);
  Handle list = VTDoc(report)->objectList;
  VTAttributeBlock defaults{};
  defaults.fontSize = 9;
  VTObjectRecord r;
  VTInitObjectRecord(&r, defaults);
  EXPECT_EQ(r.sourceIndex, -1);
  EXPECT_EQ(r.rowCount, 1);
  EXPECT_EQ(r.fontSize, 9);
  for (const char* text : {"a", "b", "c"}) {
    r.kind = kVTText;
    // Each record gets a block of its own. Disposing the report frees the contents, so two slots
    // must not refer to the same one.
    r.contentHandle = TextHandle(text);
    ASSERT_GE(VTAppendObject(list, r), 0);
  }
  // Slot 1 (b) goes to the head of the free chain, and the next append takes it, leaving the
  // capacity at 3. The slot number says nothing about the position: d sits in slot 1 but is linked
  // last, so the chain runs 0, 2, 1.
  VTDeleteObject(list, 1);
  EXPECT_EQ(VTObjects(list)->firstFree, 1);
  r.contentHandle = TextHandle("d");
  EXPECT_EQ(VTAppendObject(list, r), 1);
  EXPECT_EQ(VTObjects(list)->capacity, 3);
  // Along the used list: a, c, d numbered 1, 2, 3.
  EXPECT_EQ(VTObjects(list)->firstObject, 0);
  EXPECT_EQ(VTObjectAt(list, 0)->next, 2);
  EXPECT_EQ(VTObjectAt(list, 2)->next, 1);
  EXPECT_EQ(VTObjectAt(list, 1)->order, 3);
  EXPECT_EQ(VTObjects(list)->lastObject, 1);

  Handle copy = VTCopyReport(report);
  ASSERT_NE(copy, nullptr);
  Handle copied = VTDoc(copy)->objectList;
  EXPECT_NE(copied, list);
  EXPECT_NE(VTObjectAt(copied, 2)->contentHandle, VTObjectAt(list, 2)->contentHandle);
  // Copying a whole report keeps the slot numbers: c is still in slot 2 although it is second in
  // order. VTCopyObjectList, tested further down, packs the slots instead.
  EXPECT_EQ(std::string(*VTObjectAt(copied, 2)->contentHandle, 1), "c");
  EXPECT_NE(VTDoc(copy)->sectionTable, VTDoc(report)->sectionTable);
  // Both reports are disposed separately, which only works because the copy shares no handle with
  // the source.
  VTDisposeReport(report);
  VTDisposeReport(copy);
}

// The used list front to back as names (the first byte of each record's
// object name), with `order` checked against the position.
std::string ListOrderNames(Handle list) {
  std::string out;
  int32_t position = 0;
  // A negative index ends the chain, so an empty list, whose firstObject is -1, gives an empty
  // string.
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    ++position;
    EXPECT_EQ(VTObjectAt(list, at)->order, position);
    // The name starts with its length byte, so its first character is at index 1.
    out += char(VTObjectAt(list, at)->objectName[1]);
  }
  return out;
}

// Adds named records at the front in the given order.
std::vector<int32_t> AddNamedRecords(Handle list, const char* names, int16_t select = 0) {
  // Returns the slots in the order of adding. As each record goes to the front, the list reads
  // backwards: adding "DCBA" to an empty list gives A B C D, with D in slot 0, C in 1, B in 2 and
  // A in 3.
  std::vector<int32_t> indices;
  for (const char* n = names; *n; ++n) {
    VTObjectRecord r;
    VTInitObjectRecord(&r, VTAttributeBlock{});
    r.objectName[0] = 1;
    r.objectName[1] = uint8_t(*n);
    indices.push_back(VTAddObject(list, &r, select));
  }
  return indices;
}

TEST(VTReportTest, AddedRecordsGoToTheFrontAndReuseTheLastFreedSlot) {
  // A list made with slots chains them free in index order; one made empty
  // grows by a slot per record.
  Handle made = VTNewObjectList(3);
  ASSERT_NE(made, nullptr);
  // The free chain uses the same next and prev fields as the used list, so a slot can be in only
  // one of the two at a time.
  EXPECT_EQ(VTObjects(made)->firstFree, 0);
  EXPECT_EQ(VTObjectAt(made, 0)->prev, -1);
  EXPECT_EQ(VTObjectAt(made, 1)->prev, 0);
  EXPECT_EQ(VTObjectAt(made, 2)->next, -1);
  EXPECT_EQ(VTObjectListCapacity(made), 3);
  VTDisposeObjectList(made);

  Handle list = VTNewObjectList(0);
  EXPECT_EQ(VTObjects(list)->firstFree, -1);
  VTObjectRecord first;
  VTInitObjectRecord(&first, VTAttributeBlock{});
  first.objectName[0] = 1;
  first.objectName[1] = 'A';
  EXPECT_EQ(VTAddObject(list, &first, 1), 0);
  EXPECT_EQ(VTObjectListCapacity(list), 1);
  // The caller's record took the links and the selection it was given.
  EXPECT_EQ(first.selected, 1);
  EXPECT_EQ(first.next, -1);
  AddNamedRecords(list, "BCD");
  EXPECT_EQ(ListOrderNames(list), "DCBA");
  EXPECT_EQ(VTCountObjects(list), 4);
  EXPECT_EQ(VTCountSelected(list), 1);
  // C (slot 2) then B (slot 1) freed: B's slot, the chain's head, comes back first.
  for (int32_t slot : {2, 1}) {
    // Unlinking must come first: freeing the slot reuses its links for the free chain, and the
    // used list would then run into the free slots.
    VTUnlinkObject(list, slot);
    VTFreeObjectSlot(list, slot);
  }
  // ListOrderNames also checks `order`, so the records left over are numbered again before it is
  // called.
  VTRenumberObjects(list);
  EXPECT_EQ(ListOrderNames(list), "DA");
  // E takes slot 1 and F slot 2, so the four slots are enough and the list doesn't grow.
  EXPECT_EQ(AddNamedRecords(list, "EF"), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(VTObjectListCapacity(list), 4);
  EXPECT_EQ(ListOrderNames(list), "FEDA");
  EXPECT_EQ(VTObjects(list)->lastObject, 0);
  VTDisposeObjectList(list);
  // A null list counts as an empty one for both functions.
  EXPECT_EQ(VTCountObjects(nullptr), 0);
  EXPECT_EQ(VTObjectListCapacity(nullptr), 0);
}

TEST(VTReportTest, LinkingPlacesAnUnlinkedRecordByItsPosition) {
  struct Case {
    const char* name;
    int16_t where;
    int32_t anchor;  // slot of "ABCD" as added (A 3, B 2, C 1, D 0 from the front)
    const char* after;
  };
  // The list reads A B C D front to back; B (slot 2) is moved.
  const Case cases[] = {
      {"front", kVTLinkFront, -1, "BACD"},
      {"back", kVTLinkBack, -1, "ACDB"},
      {"before D", kVTLinkBefore, 0, "ACBD"},
      {"after D", kVTLinkAfter, 0, "ACDB"},
      {"before A", kVTLinkBefore, 3, "BACD"},
      {"an unknown position links nothing", -7, -1, "ACD"},
  };
  for (const Case& k : cases) {
    Handle list = VTNewObjectList(0);
    AddNamedRecords(list, "DCBA");
    // B is unlinked but not freed, so slot 2 keeps its record and can be linked again. The anchors
    // still hold, since unlinking moves no slot.
    VTUnlinkObject(list, 2);
    VTLinkObject(list, 2, k.where, k.anchor);
    VTRenumberObjects(list);
    EXPECT_EQ(ListOrderNames(list), k.after) << k.name;
    VTDisposeObjectList(list);
  }
  // Into an empty list: first and last at once.
  Handle list = VTNewObjectList(1);
  // The only slot is taken off the free chain by hand, because VTLinkObject expects a slot that is
  // in neither chain.
  VTObjects(list)->firstFree = -1;
  VTLinkObject(list, 0, kVTLinkBack, -1);
  EXPECT_EQ(VTObjects(list)->firstObject, 0);
  EXPECT_EQ(VTObjects(list)->lastObject, 0);
  VTDisposeObjectList(list);
}

TEST(VTReportTest, CopiesAreCompactInOrderAndOwnTheirHandlesWhenAsked) {
  Handle list = VTNewObjectList(0);
  AddNamedRecords(list, "DCBA");
  // A hole in the slots: the copies are compact anyway.
  VTUnlinkObject(list, 1);
  VTFreeObjectSlot(list, 1);  // C
  VTObjectAt(list, 3)->selected = 1;  // A
  VTObjectAt(list, 0)->selected = 1;  // D
  // The block now belongs to the list, which frees it when it is disposed at the end.
  VTObjectAt(list, 0)->contentHandle = TextHandle("d");

  // True asks for copied handles, so this result owns its text and is released with
  // VTDisposeObjectList without touching D's block in the source.
  Handle selected = VTCopySelectedObjects(list, true);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(VTObjectListCapacity(selected), 2);
  EXPECT_EQ(ListOrderNames(selected), "AD");
  EXPECT_EQ(VTCountSelected(selected), 2);
  const Handle copiedText = VTObjectAt(selected, VTObjects(selected)->lastObject)->contentHandle;
  ASSERT_NE(copiedText, nullptr);
  EXPECT_NE(copiedText, VTObjectAt(list, 0)->contentHandle);
  EXPECT_EQ(std::string(*copiedText, 1), "d");
  VTDisposeObjectList(selected);

  int16_t nonEmpty = 0;
  // False shares the handles. The source has four slots, one of them free, and the copy has only
  // the three used ones.
  Handle all = VTCopyObjectList(list, false, &nonEmpty);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(nonEmpty, 1);
  EXPECT_EQ(VTObjectListCapacity(all), 3);
  EXPECT_EQ(ListOrderNames(all), "ABD");
  EXPECT_EQ(VTCountSelected(all), 2);  // selections kept
  // Shared handles: the copy's block is the source's.
  EXPECT_EQ(VTObjectAt(all, VTObjects(all)->lastObject)->contentHandle, VTObjectAt(list, 0)->contentHandle);
  // Only the list's own block is freed. VTDisposeObjectList would also free D's text, which the
  // source still owns and frees later.
  FreeHandle(all);

  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next)
    VTObjectAt(list, at)->selected = 0;
  // With nothing selected the result is null and not an empty list, so a caller must check it
  // before use.
  EXPECT_EQ(VTCopySelectedObjects(list, true), nullptr);
  EXPECT_EQ(VTCopySelectedObjects(nullptr, true), nullptr);
  VTDisposeObjectList(list);

  Handle empty = VTNewObjectList(0);
  // Copying an empty list does give a list, with no slots. `nonEmpty` was still 1 from the copy
  // above, so the 0 checked below was written by this call.
  Handle copy = VTCopyObjectList(empty, true, &nonEmpty);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(VTObjectListCapacity(copy), 0);
  EXPECT_EQ(nonEmpty, 0);
  VTDisposeObjectList(copy);
  VTDisposeObjectList(empty);
}

}  // namespace
