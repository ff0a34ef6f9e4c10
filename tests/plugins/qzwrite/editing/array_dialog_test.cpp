// The table insertion dialog through the program's host chain: its form
// compiled from its text, the pop-ups' lists from the built plug-in's
// resources, table templates of the test's own, scripted clicks and typing;
// the area's insert-table command putting the built table into the
// document. Column widths and the laid-out table are checked on the dialog
// itself.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/io/vres_file.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "plugins/qzwrite/editing/qzwrite_array_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/plugins/host/callback/form_dialog_chain_fixture.h"
#include "tests/plugins/qzwrite/editing/built_string_lists.h"

namespace qzwrite_array_dialog_test {

constexpr int16_t kBase = 12100;

// A template as the plug-in reads it (after the resource's swap, in the
// machine's order): the separator byte, a spare byte, a spare word, the
// alignment, then the eight lists.
std::vector<uint8_t> TemplateBytes(bool separator, int16_t alignment,
                                   const std::vector<std::vector<std::pair<int32_t, int32_t>>>& lists) {
  std::vector<uint8_t> bytes{uint8_t(separator ? 1 : 0), 0};
  const auto put = [&](const void* value, size_t size) {
    const auto* at = static_cast<const uint8_t*>(value);
    bytes.insert(bytes.end(), at, at + size);
  };
  const int16_t spare = 2;
  put(&spare, 2);
  put(&alignment, 2);
  for (size_t i = 0; i < 8; ++i) {
    const int16_t count = i < lists.size() ? int16_t(lists[i].size()) : 0;
    put(&count, 2);
    for (int32_t k = 0; k < count; ++k) put(&lists[i][size_t(k)].first, 4), put(&lists[i][size_t(k)].second, 4);
  }
  return bytes;
}

// The dialog with its building steps and its settings reachable.
class ArrayProbe : public QZWriteDialogNewArray {
 public:
  using QZWriteDialogNewArray::QZWriteDialogNewArray;
  using QZWriteDialogNewArray::BuildTable;
  using QZWriteDialogNewArray::ComputeColumnWidths;
  using QZWriteDialogNewArray::PrepareDialog;
  Column& ColumnAt(int32_t column) { return *columnList_[size_t(column - 1)]; }
  RowKind& KindAt(int32_t kind) { return rowKinds_[kind - 1]; }
  void UseTemplate(int32_t number) {
    template_ = number;
    ApplyTemplateToRows();
    ApplyTemplateToColumns();
  }
  int32_t TableHeight() const { return lines_->GetTotalHeight(); }
  void SetSize(int32_t rows, int32_t columns) {
    rows_ = rows, columns_ = columns;
    RebuildColumns();
    ApplyTemplateToRows();
  }
};

class QZWriteArrayDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    int16_t id = 12170;
    for (const char* form : {"wrNewArray", "wrResizeArray"}) {
      std::ifstream in(std::string(QZ_QZWRITE_FORMS) + "/" + form + ".qzform");
      std::stringstream text;
      text << in.rdbuf();
      ASSERT_FALSE(text.str().empty()) << form;
      ASSERT_NO_FATAL_FAILURE(AddForm(id++, form, text.str()));
    }
    // The lists of the built plug-in's file that the dialog fills from.
    const qzwrite_test::StringListBytes lists = qzwrite_test::BuiltStringLists(kBase, {6, 113, 114, 115, 116, 117, 124, 220, 221});
    SelectResourceFile(file_);
    ASSERT_EQ(lists.size(), 9u);
    for (const auto& [list, bytes] : lists) AddBytes(FourCC("STR#"), list, "", bytes);
    // Templates by number: the pop-up follows the numbers, not the order
    // they were added in.
    AddBytes(FourCC("ARAY"), 12302, "Lines", TemplateBytes(true, 1, {{{35, 3}}, {}, {}, {}, {}, {}, {}, {}}));
    AddBytes(FourCC("ARAY"), 12301, "Kinds",
             TemplateBytes(false, 1, {{{35, 3}}, {{36, 7}}, {}, {}, {{39, 0x11}}, {{40, 2}}, {}, {}}));
    AddBytes(FourCC("ARAY"), 12303, "Columns",
             TemplateBytes(false, 3, {{}, {}, {{0, 1}}, {{1, 1}}, {}, {}, {{3, 1}}, {{4, 1}}}));
    resources_ = std::make_unique<VResFile>(file_);
    SetQZWriteTextSource(resources_.get(), kBase);
    chain_.Install();
    MakeDocument();
    {
      InputScript idle;
      VDialQZ warm(nullptr, "wrResizeArray");
      warm.DoModal(0);
    }
  }
  void TearDown() override {
    area_.reset();
    document_.reset();
    chain_.Remove();
    SetQZWriteTextSource(nullptr, 0);
    resources_.reset();
    CloseResourceFile(file_);
    file_ = -1;
    handles_ = LiveHandleCount();
    DialogTest::TearDown();
  }

  void MakeDocument() {
    area_.reset();
    QZWriteDocument::Setup setup;
    setup.resolution = 96;
    document_ = std::make_unique<QZWriteDocument>(setup);
    document_->LoadParts();
    document_->Params().unit_ = 2;
    area_ = std::make_unique<QZWritePlugIn>(nullptr, nullptr, nullptr, resources_.get(), kBase);
    area_->SetDocument(document_.get());
  }
  QZWriteEngine* Body() const { return document_->GetBody(); }
  // The body's characters, tabs as 9 and paragraph ends as 13.
  std::u16string BodyText() const {
    std::u16string text;
    Body()->WriteText(&text, false, false);
    return text;
  }
  int32_t ParagraphValue(int32_t position, int16_t code) {
    Body()->SetSelection(position, position);
    return Body()->GetProperty(code);
  }
  QZWriteTabs TabsAt(int32_t position) {
    Body()->SetSelection(position, position);
    QZWriteTabs tabs;
    tabs.CopyFrom(Body()->SelectionTabs());
    return tabs;
  }
  // Clicks on objects of "wrNewArray", each followed by what is typed
  // over the field's text (empty: nothing).
  struct Step {
    const char* object;
    std::string typed;
  };
  void Queue(InputScript* script, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      const Rect r = ObjectOnScreen("wrNewArray", step.object);
      script->Click(int16_t(r.left + 6), int16_t((r.top + r.bottom) / 2));
      if (step.typed.empty()) continue;
      script->Key(win::VK_END);
      for (int32_t i = 0; i < 8; ++i) script->Key(win::VK_BACK);
      script->Type(step.typed);
    }
  }
  // The insert-table command of the area with the steps, then OK.
  void InsertTable(std::vector<Step> steps) {
    steps.push_back({"butOK", ""});
    InputScript script;
    Queue(&script, steps);
    area_->RunAreaCommand(408);
  }

  std::unique_ptr<VResFile> resources_;
  FormDialogChain chain_;
  std::unique_ptr<QZWriteDocument> document_;
  std::unique_ptr<QZWritePlugIn> area_;
};

// Rows take the style of their kind: the first, the even and odd rows
// between, the last (with the even rows' list when the count is even); a
// single row is a last row. The table is framed by an empty paragraph and
// an empty closing one without tab stops, background or borders.
TEST_F(QZWriteArrayDialogTest, RowsTakeTheStyleOfTheirKind) {
  const QZWriteProperties defaults;
  struct Case {
    int32_t rows;
    // Per row: first indent (even rows' list), border colour (first row's),
    // border style (last row's).
    std::vector<std::array<int32_t, 3>> expected;
  } cases[] = {
      {1, {{0, 0, 2}}},
      {2, {{0, 0x11, 0}, {7, 0, 2}}},
      {4, {{0, 0x11, 0}, {7, 0, 0}, {0, 0, 0}, {7, 0, 2}}},
      {5, {{0, 0x11, 0}, {7, 0, 0}, {0, 0, 0}, {7, 0, 0}, {0, 0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    MakeDocument();
    InsertTable({{"vNumLine", std::to_string(c.rows)}});
    EXPECT_TRUE(document_->GetHostFlag());
    // Four empty cells a row: nothing but the paragraph ends.
    EXPECT_EQ(BodyText(), std::u16string(size_t(c.rows + 2), u'\r'));
    EXPECT_EQ(ParagraphValue(0, qzattr::kLeftIndent), defaults.Get(qzattr::kLeftIndent));
    for (int32_t row = 1; row <= c.rows; ++row) {
      SCOPED_TRACE(row);
      const auto& e = c.expected[size_t(row - 1)];
      EXPECT_EQ(ParagraphValue(row, qzattr::kLeftIndent), 3);
      EXPECT_EQ(ParagraphValue(row, qzattr::kFirstIndent), e[0]);
      EXPECT_EQ(ParagraphValue(row, 39), e[1] ? e[1] : defaults.Get(39));
      EXPECT_EQ(ParagraphValue(row, 40), e[2] ? e[2] : defaults.Get(40));
      EXPECT_EQ(TabsAt(row).GetCount(), 1);  // the right stop of the last column
    }
    const int32_t closing = c.rows + 1;
    EXPECT_EQ(TabsAt(closing).GetCount(), 0);
    EXPECT_EQ(ParagraphValue(closing, 38), -1);
    for (int16_t code = 41; code <= 44; ++code) EXPECT_EQ(ParagraphValue(closing, code), 0) << code;
  }
}

// What the cells hold: running numbers (after an empty first row), the
// first row's numbering across the columns, and a template whose first
// byte puts a bar stop at each inner boundary and a tab after each cell.
TEST_F(QZWriteArrayDialogTest, CellsHoldNumbersAndSeparators) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::u16string text;
    int32_t barStops;
  } cases[] = {
      {"running numbers", {{"vNumLine", "3"}, {"rbValue2", ""}}, u"\r1\r2\r3\r\r", 0},
      {"first row left empty", {{"vNumLine", "3"}, {"rbValue2", ""}, {"ckLeaveEmpty", ""}}, u"\r\r1\r2\r\r", 0},
      {"first row numbered", {{"vNumLine", "2"}, {"rbLineValue2", ""}}, u"\r1234\r\r\r", 0},
      {"two columns", {{"vNumLine", "2"}, {"vNumColumn", "2"}, {"rbValue2", ""}}, u"\r1\r2\r\r", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeDocument();
    InsertTable(c.steps);
    EXPECT_EQ(BodyText(), c.text);
  }
  // Lines between the columns: 4 cells, a tab after each; bar stops
  // between the columns, a right stop at the last edge.
  MakeDocument();
  InsertTable({{"vNumLine", "1"}, {"ckSeparator", ""}});
  // The first template, with no lines, has them now.
  EXPECT_EQ(BodyText(), u"\r\t\t\t\t\r\r");
  const QZWriteTabs tabs = TabsAt(1);
  ASSERT_EQ(tabs.GetCount(), 4);
  const int32_t w = document_->TextColumnWidth(Body());
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(TabKind(tabs.GetAt(i)), 5) << i;
    EXPECT_EQ(TabPosition(tabs.GetAt(i)), (i + 1) * (w / 4)) << i;
  }
  EXPECT_EQ(TabKind(tabs.GetAt(3)), 3);
}

// Cancelled, or closed with nothing scripted: nothing goes in and the host
// flag is cleared.
TEST_F(QZWriteArrayDialogTest, CancelLeavesTheDocumentAsItWas) {
  for (bool scripted : {true, false}) {
    MakeDocument();
    document_->SetHostFlag(true);
    InputScript script;
    if (scripted) Queue(&script, {{"vNumLine", "2"}, {"butCancel", ""}});
    area_->RunAreaCommand(408);
    EXPECT_FALSE(document_->GetHostFlag());
    EXPECT_EQ(BodyText(), u"");
  }
}

// The templates by number; a column template: its alignment for every
// column (a leading tab and a content stop), its lists on every, even,
// first and last entries; entries beyond the count are kept, and the last
// entry's list stays with the last entry. A single row takes the column
// styles only while its style gives nothing but font and size.
TEST_F(QZWriteArrayDialogTest, TemplatesAndColumnStyles) {
  ArrayProbe dialog(area_.get(), document_.get());
  ASSERT_TRUE(dialog.PrepareDialog());
  ASSERT_EQ(dialog.Templates().size(), 3u);
  EXPECT_FALSE(dialog.Templates()[0].separator);
  EXPECT_TRUE(dialog.Templates()[1].separator);
  EXPECT_EQ(dialog.Templates()[2].alignment, 3);
  EXPECT_EQ(dialog.Templates()[0].lists[4], (QZWriteDialogNewArray::AttributeList{{39, 0x11}}));

  dialog.UseTemplate(3);
  struct Expect {
    int32_t column;
    bool bold, italic, strike, underline;
  };
  const auto check = [&](const std::vector<Expect>& expected) {
    for (const Expect& e : expected) {
      SCOPED_TRACE(e.column);
      const QZWriteDialogNewArray::Style& s = dialog.GetColumn(e.column).style;
      EXPECT_EQ(s.Gives(qzattr::kBold), e.bold);
      EXPECT_EQ(s.Gives(qzattr::kItalic), e.italic);
      EXPECT_EQ(s.Gives(qzattr::kStrike), e.strike);
      EXPECT_EQ(s.Gives(qzattr::kUnderline), e.underline);
    }
  };
  check({{1, true, false, true, false}, {2, true, true, false, false}, {3, true, false, false, false},
         {4, true, true, false, true}});
  dialog.SetSize(1, 3);
  EXPECT_EQ(dialog.ColumnEntries(), 4);
  check({{3, true, false, false, false}, {4, true, true, false, true}});
  dialog.SetSize(1, 6);
  EXPECT_EQ(dialog.ColumnEntries(), 6);
  check({{4, true, true, false, false}, {6, true, true, false, true}});
  for (int32_t i = 1; i <= 6; ++i) EXPECT_EQ(dialog.GetColumn(i).alignment, 3) << i;

  // Right-aligned cells: a leading tab each and a right stop 5 pixels in
  // from each column's edge; the one row takes the columns' bold.
  dialog.SetSize(1, 2);
  dialog.BuildTable(1, 2);
  QZWriteEngine* text = dialog.PrivateText();
  std::u16string units;
  text->WriteText(&units, false, false);
  EXPECT_EQ(units, u"\r\t\t\r\r");
  const int32_t w = dialog.GetColumn(1).width;
  text->SetSelection(1, 1);
  const QZWriteTabs& tabs = text->SelectionTabs();
  ASSERT_EQ(tabs.GetCount(), 3);
  EXPECT_EQ(tabs.GetAt(0), MakeTab(int16_t(w - 5), 3));
  EXPECT_EQ(tabs.GetAt(1), MakeTab(int16_t(2 * w - 5), 3));
  EXPECT_EQ(TabKind(tabs.GetAt(2)), 3);
  text->SetSelection(1, 2);
  EXPECT_EQ(text->GetProperty(qzattr::kBold), 1);
  // A row style that gives more than font and size keeps the cells plain.
  dialog.KindAt(4).style.Give(qzattr::kInterline, 20);
  dialog.BuildTable(1, 2);
  text->SetSelection(1, 2);
  EXPECT_EQ(text->GetProperty(qzattr::kBold), 0);
}

// Column widths: the free columns share what the fixed ones leave; fixed
// columns that leave less than 5 pixels are released from the last one
// backwards (all of them released: refused, the width shared evenly); a
// negative share is raised to 5 pixels a column; all columns fixed give
// every row a right indent of what is left.
TEST_F(QZWriteArrayDialogTest, ColumnWidths) {
  const int32_t w = document_->TextColumnWidth(Body());
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> fixed;  // column, width
    bool fix;
    bool answer;
    std::vector<int32_t> widths;
    int32_t rightIndent;  // -1: not given
  } cases[] = {
      {"none fixed", {}, true, true, {w / 4, w / 4, w / 4, w / 4}, -1},
      {"one fixed", {{1, 100}}, true, true, {100, (w - 100) / 3, (w - 100) / 3, (w - 100) / 3}, -1},
      {"all fixed, narrower", {{1, 50}, {2, 50}, {3, 50}, {4, 50}}, true, true, {50, 50, 50, 50}, w - 200},
      {"all fixed, wider", {{1, w}, {2, 50}, {3, 50}, {4, 50}}, false, false, {w, 50, 50, 50}, 0},
      {"negative share raised", {{1, w + 100}}, false, true, {w + 100, 5, 5, 5}, -1},
      {"released backwards", {{1, w}, {2, 50}}, true, false, {w / 4, w / 4, w / 4, w / 4}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArrayProbe dialog(area_.get(), document_.get());
    ASSERT_TRUE(dialog.PrepareDialog());
    for (const auto& [column, width] : c.fixed) {
      dialog.ColumnAt(column).fixed = true;
      dialog.ColumnAt(column).width = width;
    }
    EXPECT_EQ(dialog.ComputeColumnWidths(c.fix), c.answer);
    for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(dialog.GetColumn(i).width, c.widths[size_t(i - 1)]) << i;
    for (int32_t kind = 1; kind <= 4; ++kind) {
      const QZWriteDialogNewArray::Style& s = dialog.GetRowKind(kind).style;
      EXPECT_EQ(s.Gives(qzattr::kRightIndent), c.rightIndent >= 0) << kind;
      if (c.rightIndent >= 0) {
        EXPECT_EQ(s.properties.Get(qzattr::kRightIndent), c.rightIndent) << kind;
      }
    }
  }
}

// A laid-out table as reviewed: the lines template, a bold first row,
// borders around every row, numbers, capitals and roman numerals down the
// columns, the second column centred.
TEST_F(QZWriteArrayDialogTest, TheLaidOutTableDrawsAsReviewed) {
  ArrayProbe dialog(area_.get(), document_.get());
  ASSERT_TRUE(dialog.PrepareDialog());
  dialog.UseTemplate(2);
  dialog.SetSize(4, 3);
  dialog.KindAt(1).style.Give(qzattr::kBold, 1);
  for (int32_t kind = 1; kind <= 4; ++kind)
    for (int16_t code = 41; code <= 44; ++code) dialog.KindAt(kind).style.Give(code, 1);
  for (int32_t column = 1; column <= 3; ++column) {
    dialog.ColumnAt(column).content = QZWriteDialogNewArray::kRunningNumber;
    dialog.ColumnAt(column).numberStyle = column == 1 ? 1 : column == 2 ? 3 : 4;
  }
  dialog.ColumnAt(2).alignment = 2;
  dialog.BuildTable(4, 3);
  const int32_t width = document_->TextColumnWidth(Body()) + 60, height = dialog.TableHeight() + 20;
  VOffscreenPort port(width, height, 32);
  ASSERT_NE(port.GetDC(), nullptr);
  port.SetFillRGB(0xFFFFFF);
  port.PaintRect(0, 0, width, height);
  dialog.DrawTable(&port, 30, 10);
  win::GdiFlush();
  const gfx::Surface* surface = win::DeviceSurface(port.GetDC());
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*surface, QZ_QZWRITE_EDITING_GOLDEN, QZ_PLUGINS_IMAGES, "qzwrite_table"));
}

}  // namespace qzwrite_array_dialog_test
