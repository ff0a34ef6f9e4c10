// The report model: a new report's defaults, page metrics from the print
// record, the object list's slots, and copy and dispose (leak-checked).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/config/profiles.h"
#include "platform/config/registry.h"
#include "platform/config/virtual_printers.h"
#include "platform/mem/handles.h"
#include "plugins/vtpro/model/vt_report.h"

namespace {

void PutRect(Handle printRecord, int32_t offset, VTRect r) { std::memcpy(*printRecord + offset, &r, sizeof r); }

struct MarkerAt {
  int16_t section, x, y;
};

void ExpectActiveSections(Handle document, const MarkerAt (&markers)[4]) {
  const VTSectionTable* t = VTSections(VTDoc(document)->sectionTable);
  int active = 0;
  for (int16_t s = 0; s < kVTSectionCount; ++s) {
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
    const uint32_t quarterInch = 635;  // 0.01 mm
    win::RegSetValueExA(key, names[i], 0, win::REG_DWORD, reinterpret_cast<const uint8_t*>(&quarterInch), 4);
  }
  char device[256] = {};
  win::GetProfileStringA("windows", "device", "", device, sizeof device);
  win::WriteProfileStringA("windows", "device", "QZ PDF,winspool,QZPDF:");

  Handle report = VTNewReport(true, nullptr);
  ASSERT_NE(report, nullptr);
  const VTReportDocument* d = VTDoc(report);
  VTRect page, paper;
  std::memcpy(&page, *d->printRecord + 8, 8);
  std::memcpy(&paper, *d->printRecord + 16, 8);
  EXPECT_EQ(paper.top, -18);
  EXPECT_EQ(paper.bottom, 774);
  EXPECT_EQ(page.right, 576);
  EXPECT_EQ(d->layoutHeight, 792);
  EXPECT_EQ(d->layoutWidth, 612);
  for (int16_t m : {d->marginLeft, d->marginTop, d->marginRight, d->marginBottom}) EXPECT_EQ(m, 18);
  ExpectActiveSections(report, {{0, 20, 48}, {7, 40, 78}, {14, 60, 108}, {15, 80, 138}});
  VTDisposeReport(report);

  for (int i = 0; i < 4; ++i)
    win::RegSetValueExA(key, names[i], 0, win::REG_DWORD, reinterpret_cast<const uint8_t*>(&saved[i]), 4);
  win::RegCloseKey(key);
  win::WriteProfileStringA("windows", "device", device);
}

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
    EXPECT_EQ(d->unitStep, u.step) << u.kind;
  }
  VTDisposeReport(report);
}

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
    r.contentHandle = TextHandle(text);
    ASSERT_GE(VTAddObject(list, r), 0);
  }
  VTDeleteObject(list, 1);
  EXPECT_EQ(VTObjects(list)->firstFree, 1);
  r.contentHandle = TextHandle("d");
  EXPECT_EQ(VTAddObject(list, r), 1);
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
  EXPECT_EQ(std::string(*VTObjectAt(copied, 2)->contentHandle, 1), "c");
  EXPECT_NE(VTDoc(copy)->sectionTable, VTDoc(report)->sectionTable);
  VTDisposeReport(report);
  VTDisposeReport(copy);
}

}  // namespace
