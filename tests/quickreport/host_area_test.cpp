// The quick-report package as the plug-in host loads it: registered as
// package 14900 with its area command, started by the host's initialisation
// call, and a form object that names the command becomes an editor area
// through the host's area events (set-up, a click on a toolbar, closing).
#include <cstring>

#include "forms/runtime/form_values.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/views/controls/vcontrol_view.h"
#include "framework/views/docks/vtoolbar.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/looks/vlooks.h"
#include "language/interpreter/plugin_calls.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/input_script.h"
#include "plugins/host/loader/area_events.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/package_tables.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "quickreport/area/quick_report_area.h"
#include "quickreport/editor/qr_editor_view.h"
#include "quickreport/editor/qr_painters.h"
#include "quickreport/package/quick_report_package.h"
#include "shell/start/application_main.h"
#include "tests/quickreport/report_fixture.h"

namespace {

// One form object of display type 11 whose format names the area command.
int32_t gObjectData = 0;
// The access table's lambdas reach this array through an index masked with & 1, so a number past
// the end wraps round: 2 lands on entry 0.
uint8_t gObjectStates[2] = {0, 0};

// Answers the host's questions about the form object from constants and the two globals. The
// Handle is ignored, so whatever object the host passes has this one state, and two objects in one
// test would share it.
PluginAreaAccess ObjectAccess() {
  PluginAreaAccess access{};
  access.kind = [](Handle) -> uint8_t { return 11; };
  // The names are Pascal strings, a length byte and then the characters: 7 plus "vReport" makes
  // the 8 bytes copied. A changed name needs both its length byte and the copied size changed.
  access.name = [](Handle, StringPtr name) { std::memcpy(name, "\x07vReport", 8); };
  access.command = [](Handle, StringPtr name, int16_t* compact) {
    std::memcpy(name, "\x0FQuickReportArea", 16);
    if (compact) *compact = 0;
  };
  // Rect lists top, left, bottom, right, so this is 600 wide and 400 high, the size SetSize(600,
  // 400, 0) gives the area later.
  access.rect = [](Handle) { return Rect{0, 0, 400, 600}; };
  access.privateData = [](Handle) { return gObjectData; };
  access.setPrivateData = [](Handle, int32_t data) { gObjectData = data; };
  access.stateByte = [](Handle, int16_t which) { return gObjectStates[which & 1]; };
  access.setStateByte = [](Handle, int16_t which, uint8_t value) { gObjectStates[which & 1] = value; };
  return access;
}

class HostAreaTest : public ReportTest {
 protected:
  // The resource files are set and the package is installed before LoadAllPackages; the
  // initialisation call comes after loading, and the object's access table goes in last, before
  // the first area event is sent.
  void SetUp() override {
    ReportTest::SetUp();
    StartGraphics();
    kept_ = gHostResFile;
    gHostResFile = new VResFile(HomeResourceFile(FetchResource(FourCC("TEXT"), 14900)));
    ApplicationResourceFile = HomeResourceFile(FetchResource(FourCC("QZSG"), 0));
    InstallPluginHost();
    InstallQuickReportPackage();
    ASSERT_TRUE(LoadAllPackages());
    PackCall(kPackInit, 0);
    // The host is given the table's address, so the table is static and outlives this function.
    static const PluginAreaAccess access = ObjectAccess();
    InstallPluginAreaAccess(&access);
    // The globals outlive a test; a reference left over from an earlier one would look like an
    // area already made.
    gObjectData = 0;
    gObjectStates[0] = gObjectStates[1] = 0;
    object_ = AllocHandle(8);
  }
  // The host loses the object's access table first, and the package gets its teardown call while
  // it is still loaded.
  void TearDown() override {
    FreeHandle(object_);
    InstallPluginAreaAccess(nullptr);
    PackCall(kPackTeardown, 0);
    UnloadAllPackages();
    RemovePluginHost();
    delete gHostResFile;
    gHostResFile = kept_;
    ReleaseEditorMeasuringPort();
    EndGraphics();
    SetHostLookIndex(2);
    ReportTest::TearDown();
  }

  VResFile* kept_ = nullptr;
  Handle object_ = nullptr;
};

TEST_F(HostAreaTest, AFormObjectNamingTheCommandBecomesAnEditorArea) {
  ASSERT_NE(gQuickReportPackage, nullptr) << "started by the host's initialisation";
  EXPECT_EQ(gQuickReportPackage->InitCount(), 2);
  EXPECT_NE(FindPluginCommand(reinterpret_cast<ConstStringPtr>("\x0FQuickReportArea"), false), 0);

  // The set-up event carries the form's table.
  const AreaValueEvent setUp{0, 0, kSales, 1};
  (void)SendFormAreaValues(object_, 16, &setUp);
  QuickReportArea* area = gQuickReportPackage->AreaForReference(uint32_t(gObjectData));
  ASSERT_NE(area, nullptr) << "the object's private data names the area";
  EXPECT_EQ(area->Report()->table, kSales);
  EXPECT_EQ(area->GetPage(), 1);
  EXPECT_FALSE(area->IsOffscreen());
  ASSERT_NE(area->FindBar(14902), nullptr) << "the bars of the editor window";

  // A click on the style toolbar's Bold button, as the host sends it.
  area->SetSize(600, 400, 0);
  area->Report()->InsertFormulaColumn(0, "[Sales]City");
  ASSERT_TRUE(area->ListView()->SetSelection(1, 1, 1, 1));
  VControlView* bold = nullptr;
  VToolbar* style = area->FindBar(14902);
  // Child numbers start at 1, so the loop includes GetChildCount() itself.
  for (int32_t i = 1; i <= style->GetChildCount(); ++i) {
    auto* control = dynamic_cast<VControlView*>(style->GetChild(i));
    if (control != nullptr && control->GetCommand() != nullptr && control->GetCommand()->GetNumber() == 500)
      bold = control;
  }
  ASSERT_NE(bold, nullptr);
  const int32_t x = bold->GetOriginX() + bold->GetWidth() / 2, y = bold->GetOriginY() + bold->GetHeight() / 2;
  {
    // The release is scripted before the press is sent, since SendAreaEvent handles the whole
    // click and the style is checked right after it returns.
    InputScript input;
    input.Release(x, y);
    PluginAreaEvent = EventRecord{};
    PluginAreaEvent.kind = kAreaMouseDown;
    PluginAreaEvent.point = Point{int16_t(y), int16_t(x)};
    (void)SendAreaEvent(object_, 1);
  }
  EXPECT_EQ(area->Report()->Column(0)->titleStyle.face, kFaceBold) << "the button's command ran";

  (void)SendAreaEvent(object_, 2);
  // The area is gone here, so its pointer may no longer be used; the package's count and the
  // object's data are read instead.
  EXPECT_EQ(gQuickReportPackage->AreaCount(), 0) << "closed and deleted";
  EXPECT_EQ(gObjectData, 0);
}

}  // namespace
