// QZWriteDialogNewArray: the table insertion dialog (form "wrNewArray").
// A table is a run of paragraphs, one per row, whose cells are separated by
// tab records and placed by tab stops computed from the column widths. The
// dialog builds the whole table as styled text in a private engine from the
// row and column counts, a template (an 'ARAY' resource of the plug-in) and
// the user's changes to each kind of row and to each column, and shows it
// laid out; the area inserts that text when the dialog is accepted.
//
// Row kinds: 1 the first row, 2 the even rows between, 3 the odd rows
// between, 4 the last row (a one-row table takes the last row's style and
// the first row's numbering and leave-empty settings). Columns hold nothing,
// a running number or the values of a field for successive records of its
// table's current selection.
//
// A style is a record of attributes with one flag per code: 1 the code is
// not given, 0 a template or the user gave it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vstring_array.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"

class QZWriteDocument;
class QZWriteEngine;
class QZWriteLines;
class QZWriteParamsLayout;
class QZWritePlugIn;
class VHostExpression;
class VPort;

class QZWriteDialogNewArray : public VDialQZ {
 public:
  struct Style {
    QZWriteProperties properties;
    QZWritePropertiesStates states{true};
    void Reset() {
      properties.Reset();
      states.SetAll();
    }
    void Give(int16_t code, int32_t value) {
      properties.Set(code, value);
      states.SetState(code, 0);
    }
    bool Gives(int16_t code) const { return states.Get(code) == 0; }
    // No attribute given but the font (7) and the size (8).
    bool OnlyFontAndSize() const;
  };
  struct RowKind {
    Style style;
    bool numbering = false;
    int32_t start = 1;
    int32_t numberStyle = 1;
    bool leaveEmpty = false;
  };
  enum Content : int32_t { kNothing = 1, kRunningNumber = 2, kFieldValues = 3 };
  struct Column {
    Style style;
    int32_t content = kNothing;
    int32_t start = 1;
    int32_t numberStyle = 1;
    int32_t alignment = 1;  // 1 left, 2 centre, 3 right, 4 decimal
    int32_t width = 0;      // pixels
    bool fixed = false;
    std::unique_ptr<VHostExpression> expression;
  };
  // One (attribute code, value) list of a template.
  using AttributeList = std::vector<std::pair<int32_t, int32_t>>;
  struct Template {
    bool separator = false;
    int16_t alignment = 1;
    // Every row, even rows, every column, even columns, the first row, the
    // last row, the first column, the last column.
    AttributeList lists[8];
  };

  QZWriteDialogNewArray(QZWritePlugIn* area, QZWriteDocument* document);
  ~QZWriteDialogNewArray() override;

  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return columns_; }
  int32_t TemplateNumber() const { return template_; }
  const std::vector<Template>& Templates() const { return templates_; }
  const RowKind& GetRowKind(int32_t kind) const { return rowKinds_[size_t(kind - 1)]; }
  const Column& GetColumn(int32_t column) const { return *columnList_[size_t(column - 1)]; }
  int32_t ColumnEntries() const { return int32_t(columnList_.size()); }
  QZWriteEngine* PrivateText() const { return engine_.get(); }

  // The whole private text as a styled fragment ('qWr7'), the caller's to
  // free; null when there is none or memory is short.
  virtual Handle GetTableFragment();
  // The private text's lines as laid out, the first at (left, top).
  void DrawTable(VPort* port, int32_t left, int32_t top);

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  // A number typed and accepted without leaving its field is taken first.
  bool Accept(const char* name, int16_t option) override;

  // The 'ARAY' resources of the plug-in, by number, into the template table
  // (their names into templateNames_).
  virtual void LoadTemplates();
  // A count (16-bit) and that many (code, value) pairs (32-bit each) from
  // the cursor, which moves after them; the list stops at the data's end.
  virtual void ReadAttributeList(const uint8_t** cursor, const uint8_t* end, AttributeList* list);
  virtual void BuildTable(int32_t rows, int32_t columns);
  virtual void BuildRow(int32_t row, int32_t columns, bool applyColumnStyles);
  virtual void UpdatePreview();
  virtual void SetIntegerField(const char* name, int32_t value, bool enabled);
  virtual void SetLengthField(const char* name, double value, bool enabled);
  virtual void LoadGeneral();
  virtual void LoadColumn();
  virtual void LoadRowKind();
  virtual void InitRowKinds();
  virtual void RebuildColumns();
  virtual void ApplyTemplateToRows();
  virtual void ApplyTemplateToColumns();
  virtual bool ComputeColumnWidths(bool fix);
  // The expression editor on a column's field; true when accepted.
  virtual bool EditFieldExpression(VHostExpression* expression);
  // The question "wrResizeArray": true to take the selection's size.
  virtual bool AskResize();

  // The private text and its line table; false when either cannot be made.
  bool MakePrivateText();
  int32_t FontNumber() const;
  const Template* CurrentTemplate() const;
  // The kind-1 leave-empty switch takes one row off the records a field
  // column needs.
  int32_t ExpectedRecords() const;
  // Another dialog runs while this one is dimmed; its answer.
  bool Dimmed(const std::function<bool()>& run);
  void RunFontDialog(Style* style);
  void RunAllRowsFontDialog();
  void RunBorderDialog();
  void FieldChosen();
  void QueryOrSort(bool sort);
  void ShowRecordCount(int32_t count);
  void SetContent(int32_t content);
  void WidthsChanged();
  void ColourChosen(bool background);
  // The five radio buttons, which the form takes for one group, from the
  // column's content and the row kind's numbering.
  void ShowRadios();

  QZWritePlugIn* area_;
  QZWriteDocument* document_;
  std::unique_ptr<QZWriteEngine> engine_;
  std::unique_ptr<QZWriteParamsLayout> layout_;
  std::unique_ptr<QZWriteLines> lines_;
  VStr<31> lengthFormat_;
  int32_t columns_ = 4, rows_ = 5, template_ = 1, fontItem_ = 0, fontSize_ = 12, rowKind_ = 1, column_ = 1;
  std::vector<Template> templates_;
  VStringArray templateNames_;
  RowKind rowKinds_[4];
  std::vector<std::unique_ptr<Column>> columnList_;
  const VStringArray* fontNames_ = nullptr;
  bool fieldAccess_ = true;
};

// The table widths' smallest share for each free column, in pixels.
constexpr int32_t kQZWriteLeastColumnWidth = 5;
// The most columns and rows the dialog builds.
constexpr int32_t kQZWriteMaxColumnsInTable = 64;
constexpr int32_t kQZWriteMaxRowsInTable = 500;
