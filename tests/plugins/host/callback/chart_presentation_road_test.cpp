// The chart's legend and depth forms run as the program runs them: compiled
// into the program's resources, opened, driven and closed through the
// host's dialog codes and the forms' run time, with clicks and typing fed
// to the screen, on a chart object of the package's hidden area.
#include <gtest/gtest.h>

#include "chart/chart_document.h"
#include "chart/chart_globals.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_create_commands.h"
#include "chart/forms/chart_preferences.h"
#include "forms/dialogs/dialog_variables.h"
#include "chart/forms/chart_presentation_forms.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "tests/plugins/host/callback/chart_options_road.h"

namespace {
using namespace chart_options_road;

class PresentationRoadTest : public ChartOptionsRoadTest {
 protected:
  void SetUp() override {
    ChartOptionsRoadTest::SetUp();
    SendTheFormsCodesToTheHost();
    // The forms' events reach the package's filter as in the program.
    FormShellHooks shell = FormShell();
    shell.inDialogContext = [] { return CurrentFormRunState()->dialogFormMode != 0; };
    InstallFormShellHooks(&shell);
    gChart = package_->globals();
    document_ = DocumentRecord(DefaultChartDocument());
    ASSERT_NE(document_, nullptr);
    object_ = MakeChart(1);
    ASSERT_NE(object_, nullptr);
  }
  // A chart of the type over two series, made by the language's command.
  Handle MakeChart(int16_t type) {
    TaggedValue categories{}, names{}, values{};
    NewArrayValue(&categories, kTagTextArray, 0);
    NewArrayValue(&names, kTagTextArray, 0);
    NewArrayValue(&values, kTagRealArray, 0);
    for (const char* t : {"a", "b"}) {
      Str255 s;
      PString(t, s);
      ValueArrayAppendText(&categories, s);
    }
    for (const char* t : {"North", "South"}) {
      Str255 s;
      PString(t, s);
      ValueArrayAppendText(&names, s);
    }
    for (double v : {3.0, 4.0, 5.0, 6.0}) ValueArrayAppendNumber(&values, v);
    int32_t area = -1;
    int16_t orientation = 2;
    const intptr_t id = package_->Command(27, {&area, &type, &orientation, &categories, &names, &values});
    ClearValue(&categories);
    ClearValue(&names);
    ClearValue(&values);
    gChart = package_->globals();
    return FindObjectById(false, int32_t(id), document_->objects);
  }
  uint8_t* Record(Handle object = nullptr) {
    return ::Bytes(SlotHandle(SlotIn(object != nullptr ? object : object_, kChartRecordSlot)));
  }

  ChartDocument* document_ = nullptr;
  Handle object_ = nullptr;
};

TEST_F(PresentationRoadTest, ALegendPlaceButtonClickedAndReturnStoresItsPair) {
  Record()[kChartLegend + kLegendHPlace] = 3;
  Record()[kChartLegend + kLegendVPlace] = 3;
  InputScript script;
  std::string title;
  gOpened = [&](intptr_t dialog) {
    Str255 text = {0};
    GetWindowTitle(reinterpret_cast<DialogRecord*>(dialog)->window, text);
    title = ToText(text);
    const Point p = Centre(dialog, "vrb5");
    script.Click(p.h, p.v);
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunLegendForm(document_, object_), 0);
  EXPECT_EQ(title, "Legend");
  const uint8_t* l = Record() + kChartLegend;
  EXPECT_EQ(l[kLegendHPlace], 2);
  EXPECT_EQ(l[kLegendVPlace], 5);
  EXPECT_EQ(l[kLegendStacked], 0);
  EXPECT_EQ(l[kLegendShown], 1);
  EXPECT_EQ(DialogNestingDepth, 0);

  // Escape after a click keeps the record.
  gOpened = [&](intptr_t dialog) {
    const Point p = Centre(dialog, "vrb2");
    script.Click(p.h, p.v);
    script.Key(win::VK_ESCAPE);
  };
  EXPECT_EQ(RunLegendForm(document_, object_), kChartCancelled);
  EXPECT_EQ(l[kLegendHPlace], 2);
  EXPECT_EQ(l[kLegendVPlace], 5);
}

TEST_F(PresentationRoadTest, TheDepthTypedInTheFormIsStored) {
  InputScript script;
  gOpened = [&](intptr_t dialog) {
    const Point p = Centre(dialog, "vHoriz");
    script.Click(p.h, p.v);
    script.Key(win::VK_END);
    for (int k = 0; k < 6; ++k) script.Key(win::VK_BACK);
    script.Type("7");
    script.Key(win::VK_TAB);
    script.Key(win::VK_RETURN);
  };
  EXPECT_EQ(RunDepthForm(document_, object_), 0);
  EXPECT_EQ(S16(Record(), kChartDepthH), 7);
  EXPECT_EQ(DialogNestingDepth, 0);
}

TEST_F(PresentationRoadTest, ASliderOfTheViewFormMovesItsAngle) {
  // A click near the right end of the rotation's slider (0 to 90 degrees):
  // the form's filter puts its value into the rotation's entry, which OK
  // stores.
  Handle chart = MakeChart(100);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(S32(Record(chart), kChartRotation), 25 << 16);
  InputScript script;
  gOpened = [&](intptr_t dialog) {
    Rect slider;
    DlgGetObjectRect(reinterpret_cast<DialogRecord*>(dialog), "rulh", &slider);
    const Point p = Centre(dialog, "rulh");
    script.Click(p.h + (slider.right - slider.left) / 2 - 3, p.v);
    const Point ok = Centre(dialog, "bOK");
    script.Click(ok.h, ok.v);
  };
  EXPECT_EQ(Run3DViewForm(document_, chart), 0);
  EXPECT_GT(S32(Record(chart), kChartRotation), 80 << 16);
  EXPECT_LE(S32(Record(chart), kChartRotation), 90 << 16);
  EXPECT_EQ(S32(Record(chart), kChartRotation) & 0xFFFF, 0);  // whole degrees
  EXPECT_EQ(DialogNestingDepth, 0);
}

// The preferences form's type pop-up is filled by the host from the chart's
// menu of types (its dialog code for an array from a resource) and comes
// up on the line of the document's default type.
TEST_F(PresentationRoadTest, ThePreferencesTypeListComesUpFilledOnItsLine) {
  SetDefaultChartType(document_, 4);
  InputScript script;
  int32_t lines = -1, selected = -1;
  std::string first;
  gOpened = [&](intptr_t dialog) {
    auto* d = reinterpret_cast<DialogRecord*>(dialog);
    TaggedValue list{};
    DlgGetValue(d, "vList", &list);
    lines = ValueArraySize(&list);
    Str255 text = {0};
    ValueArrayGetText(&list, 1, 255, text);
    first = ToText(text);
    selected = DlgGetLong(d, "vList");
    script.Key(win::VK_ESCAPE);
  };
  EXPECT_FALSE(PreferencesDialog(document_));
  EXPECT_EQ(lines, 14);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(selected, PreferencesLineOfType(4));
  EXPECT_EQ(DialogNestingDepth, 0);
}

}  // namespace
