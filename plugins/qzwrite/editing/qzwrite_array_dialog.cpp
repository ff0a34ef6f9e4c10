/*
 * Runs the dialog that composes a table out of tabbed paragraphs, previews it and gives it to the
 * document as a fragment. PrepareDialog must come first, as it makes the private engine and reads
 * the templates. ObjectHit then carries the user's changes into the column list, the four row
 * kinds and the table's size, and UpdatePreview rebuilds the text in the private engine from them.
 * Row styles are laid down first and column styles over them. InsertArray copies its fragment from
 * that same engine, so the document receives what the last rebuild produced.
 */
#include "plugins/qzwrite/editing/qzwrite_array_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>

#include "framework/core/host/host_structure.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/host/vhost_expression.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/views/port/vmetafile_port.h"
#include "plugins/qzwrite/editing/qzwrite_border_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_font_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_paragraph_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_doc_params.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_params_layout.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"

namespace qzwrite_array_dialog {

// The string lists, counted from the plug-in's list base.
constexpr int16_t kPagesList = 113, kColumnWordList = 114, kAlignmentsList = 115, kNumberStylesList = 116,
                  kRowKindsList = 117, kSizesList = 124, kLineColourList = 220, kBackColourList = 221;
// The alert message of widths that do not fit.
constexpr int16_t kWidthsMessage = 19;
// The attribute codes a row or a cell takes from a style.
constexpr int16_t kLastTableCode = 45;
// The font dialogs hand back codes 0 to 16; higher codes of a style are left alone by them.
constexpr int16_t kLastCharacterCode = 16;
// Besides being values, codes 45 and 10 act as switches in a column style: 45 puts a tab before
// the cell's content and 10 puts one after it.
constexpr int16_t kBorderSpacing = 45, kCharBackColour = 10, kParaBackColour = 38, kBorderColour = 39;
// The border dialog hands back codes from 38 up to 45, so its range takes in the two colours as
// well as the borders.
constexpr int16_t kFirstBorder = 41, kLastBorder = 44, kFirstBorderCode = 38;
constexpr int32_t kEngineBytes = 128, kLineRecords = 296;

bool Is(const char* name, const char* other) { return std::strcmp(name, other) == 0; }

void FillList(VDialQZ* dialog, const char* name, int16_t list) {
  // With no list base set, the object is not filled.
  if (QZWriteTextListBase() > 0)
    (void)dialog->FillObjectFromResource(name, FourCC("STR#"), int16_t(QZWriteTextListBase() + list));
}

// A later pair overrides an earlier one with the same code, which is how one template list is laid
// over another. Codes outside the table are dropped, since they come from resource data and would
// not name a property.
void Apply(QZWriteDialogNewArray::Style* style, const QZWriteDialogNewArray::AttributeList& list) {
  for (const auto& [code, value] : list)
    if (code >= 0 && code < qzattr::kCodeCount) style->Give(int16_t(code), value);
}

// Every code 0 to 45 of the style at the engine's selection.
void ApplyRowStyle(QZWriteEngine* engine, const QZWriteDialogNewArray::Style& style) {
  // Codes the style does not give are written too. Otherwise a value set for the row before would
  // carry on into this one.
  for (int16_t code = 0; code <= kLastTableCode; ++code) (void)engine->SetProperty(code, style.properties.Get(code));
}

// A number in an engine number style, one character at a time; the units
// inserted.
int32_t InsertNumber(QZWriteEngine* engine, int32_t number, int32_t style) {
  char16_t buffer[40];
  char16_t* end = buffer + 40;
  // The formatter writes backwards from the end: a count of 3 fills end[-3] to end[-1], so the
  // loop starts at end[-3]. On a failed insertion the number already inserted is returned, because
  // BuildRow adds up exact lengths.
  const int32_t count = QZWriteFormatNumber(number, style, end);
  for (int32_t i = 0; i < count; ++i)
    if (engine->InsertChar(end[i - count]) != 0) return i;
  return count;
}

std::u16string ItemText(const VString& text) { return QZWriteStringText(text); }

std::u16string NumberText(int32_t number) {
  const std::string digits = std::to_string(number);
  // The digits and the minus sign are plain ASCII, so each char widens to one unit without
  // conversion.
  return std::u16string(digits.begin(), digits.end());
}

int32_t ReadWord(const uint8_t* at) {
  int16_t value = 0;
  // Copied bytewise because the address need not be aligned; the 16-bit value keeps its sign.
  std::memcpy(&value, at, 2);
  return value;
}

int32_t Read32(const uint8_t* at) {
  int32_t value = 0;
  std::memcpy(&value, at, 4);
  return value;
}

const QZWriteDialogNewArray::Template& NoTemplate() {
  // One static object, so a reference to it stays valid. It stands in when no template could be
  // read, and the table is then built with the default values.
  static const QZWriteDialogNewArray::Template none;
  return none;
}

}  // namespace qzwrite_array_dialog

// BuildTable uses this for the first and last rows. If a row's style gives more than font and
// size, the column styles are kept off that row so they do not cover it.
bool QZWriteDialogNewArray::Style::OnlyFontAndSize() const {
  for (int16_t code = 0; code < qzattr::kCodeCount; ++code)
    if (code != qzattr::kFont && code != qzattr::kSize && Gives(code)) return false;
  return true;
}

QZWriteDialogNewArray::QZWriteDialogNewArray(QZWritePlugIn* area, QZWriteDocument* document)
    : VDialQZ(nullptr, "wrNewArray"), area_(area), document_(document) {}

QZWriteDialogNewArray::~QZWriteDialogNewArray() = default;

bool QZWriteDialogNewArray::MakePrivateText() {
  if (!document_) return false;
  engine_ = std::make_unique<QZWriteEngine>(qzwrite_array_dialog::kEngineBytes);
  // The layout reads the document's own parameters by pointer, so the document must outlive the
  // dialog.
  layout_ = std::make_unique<QZWriteParamsLayout>(&document_->Params());
  // The lines hold pointers to the layout and the engine, which is why both are made before them.
  lines_ = std::make_unique<QZWriteLines>(layout_.get(), engine_.get(), 0, qzwrite_array_dialog::kLineRecords);
  return engine_ != nullptr && lines_ != nullptr;
}

bool QZWriteDialogNewArray::PrepareDialog() {
  using namespace qzwrite_array_dialog;
  if (!MakePrivateText()) return false;
  // The template, column and row kind numbers count from 1, as the dialog's lists do; the vectors
  // behind them are read at number minus 1.
  columns_ = 4, rows_ = 5, template_ = 1, column_ = 1, rowKind_ = 1;
  LoadTemplates();
  if (templateNames_.GetCount() > 0) (void)SetTextArray("droTemplate", &templateNames_);

  // The format bar's lists: the system's font names and the plug-in's sizes.
  fontNames_ = QZWriteFontDialog::SystemFonts();
  VResFileBase* resources = QZWriteTextResources();
  VStr<63> firstSize;
  if (resources != nullptr) resources->GetIndString(&firstSize, int16_t(QZWriteTextListBase() + kSizesList), 1);
  // Reading the first size is a test that the lists can be reached. Without it or without fonts,
  // the dialog is not opened.
  if (fontNames_ == nullptr || firstSize.GetLength() == 0) return false;
  (void)SetTextArray("droFont", fontNames_);
  FillList(this, "droSize", kSizesList);
  FillList(this, "tabSettings", kPagesList);
  FillList(this, "droAlignment", kAlignmentsList);
  FillList(this, "droPredefined", kNumberStylesList);
  FillList(this, "droLinePredefined", kNumberStylesList);
  FillList(this, "droLine", kRowKindsList);
  FillList(this, "popLineColor", kLineColourList);
  FillList(this, "popBackColor", kBackColourList);

  // The selection's font and size.
  QZWriteEngine* current = document_->GetCurrent();
  // Stays 0 when the selection's font is not in the system's list; FontNumber then falls back on
  // the selection's own font number.
  fontItem_ = 0;
  std::u16string name;
  bool installed = false;
  // The fonts are matched by name, because a position in the system's list is not a number in the
  // document's font table.
  if (current && document_->GetFontTable()->GetFontName(current->GetProperty(qzattr::kFont), &name, &installed))
    for (int32_t i = 1; i <= fontNames_->GetCount(); ++i) {
      VStr<255> font;
      fontNames_->GetString(&font, nullptr, i);
      if (ItemText(font) == name) {
        fontItem_ = i;
        break;
      }
    }
  fontSize_ = current ? current->GetProperty(qzattr::kSize) : 12;

  // The order matters: the row kinds need the font and size found above, and the preview needs the
  // rows as well as the column widths.
  InitRowKinds();
  RebuildColumns();
  UpdatePreview();
  return true;
}

void QZWriteDialogNewArray::LoadTemplates() {
  using namespace qzwrite_array_dialog;
  // Read once, when the dialog is prepared.
  templates_.clear();
  VResFileBase* resources = QZWriteTextResources();
  if (resources == nullptr) return;
  const ResType type = FourCC("ARAY");
  std::unique_ptr<VResIdList> ids(resources->GetIdList(type));
  if (!ids) return;
  std::vector<int16_t> numbers;
  for (int32_t i = 1; i <= ids->GetCount(); ++i) numbers.push_back(ids->GetAt(i));
  // Sorted by number, so the templates keep one order whatever order the resource file lists them
  // in.
  std::sort(numbers.begin(), numbers.end());
  for (int16_t number : numbers) {
    VStr<255> name;
    resources->GetResourceNameById(&name, type, number);
    (void)templateNames_.AppendString(&name, false);
    Handle resource = resources->GetResource(type, number, nullptr);
    if (resource == nullptr) continue;
    const int32_t size = resources->GetResourceSize(resource);
    const auto* data = static_cast<const uint8_t*>(resources->LockResourceData(resource));
    // The header takes six bytes: the separator in the first and the alignment in the word at 4.
    // The lists follow back to back from byte 6.
    if (data != nullptr && size >= 6) {
      Template read;
      read.separator = data[0] != 0;
      // An alignment outside 1 to 4 is pulled to the nearest end: 0 becomes 1 and 9 becomes 4.
      read.alignment = int16_t(std::clamp(ReadWord(data + 4), 1, 4));
      const uint8_t* cursor = data + 6;
      for (AttributeList& list : read.lists) ReadAttributeList(&cursor, data + size, &list);
      templates_.push_back(std::move(read));
    }
    // The values have been copied into the template by now, so nothing points into the resource
    // once it is released.
    resources->UnlockResourceData(resource);
    resources->ReleaseResourceHandle(resource);
  }
}

// A list is a 16-bit count followed by pairs of 32-bit code and value, so three pairs take 2 + 24
// = 26 bytes. The cursor is left behind the last pair read, where the next list starts. Data that
// ends early gives the whole pairs there are, or an empty list.
void QZWriteDialogNewArray::ReadAttributeList(const uint8_t** cursor, const uint8_t* end, AttributeList* list) {
  using namespace qzwrite_array_dialog;
  list->clear();
  if (*cursor + 2 > end) return;
  const int32_t count = ReadWord(*cursor);
  *cursor += 2;
  for (int32_t i = 0; i < count && *cursor + 8 <= end; ++i, *cursor += 8)
    list->emplace_back(Read32(*cursor), Read32(*cursor + 4));
}

// Null when no template was read or the number is out of range. The pointer leads into templates_
// and holds only while that vector is unchanged.
const QZWriteDialogNewArray::Template* QZWriteDialogNewArray::CurrentTemplate() const {
  if (template_ < 1 || template_ > int32_t(templates_.size())) return nullptr;
  return &templates_[size_t(template_ - 1)];
}

int32_t QZWriteDialogNewArray::FontNumber() const {
  // The chosen name is turned into the document's own font number, which is what the style stores.
  if (fontNames_ != nullptr && fontItem_ >= 1 && fontItem_ <= fontNames_->GetCount()) {
    VStr<255> font;
    fontNames_->GetString(&font, nullptr, fontItem_);
    const std::u16string name = qzwrite_array_dialog::ItemText(font);
    if (!name.empty()) return document_->GetFontTable()->GetFontIndex(name);
  }
  // An unknown font keeps the selection's.
  QZWriteEngine* current = document_->GetCurrent();
  return current ? current->GetProperty(qzattr::kFont) : 1;
}

void QZWriteDialogNewArray::InitRowKinds() {
  // The four kinds are, in order, the first row, the even rows, the odd rows and the last row.
  // Numbering is reset here and not in ApplyTemplateToRows, so choosing another template keeps it.
  for (RowKind& kind : rowKinds_) {
    kind.numbering = false;
    kind.start = 1;
    kind.numberStyle = 1;
    kind.leaveEmpty = false;
  }
  ApplyTemplateToRows();
}

// Each style is emptied and built up again: font and size, then the template's common list 0, then
// the list of the row kind. Later steps override earlier ones. Whatever the font, border or colour
// commands had set for the rows is lost.
void QZWriteDialogNewArray::ApplyTemplateToRows() {
  using qzwrite_array_dialog::Apply;
  const int32_t font = FontNumber();
  for (RowKind& kind : rowKinds_) {
    kind.style.Reset();
    kind.style.Give(qzattr::kFont, font);
    kind.style.Give(qzattr::kSize, fontSize_);
  }
  const Template* t = CurrentTemplate();
  if (t == nullptr) return;
  Apply(&rowKinds_[0].style, t->lists[0]), Apply(&rowKinds_[0].style, t->lists[4]);
  Apply(&rowKinds_[1].style, t->lists[0]), Apply(&rowKinds_[1].style, t->lists[1]);
  Apply(&rowKinds_[2].style, t->lists[0]);
  Apply(&rowKinds_[3].style, t->lists[0]);
  // The last row also takes the even rows' list when its number is even, as row 6 of 6 does but
  // row 5 of 5 does not. For that reason a new row count calls for this method again.
  if (rows_ % 2 == 0) Apply(&rowKinds_[3].style, t->lists[1]);
  Apply(&rowKinds_[3].style, t->lists[5]);
}

void QZWriteDialogNewArray::RebuildColumns() {
  using namespace qzwrite_array_dialog;
  VStr<63> word;
  if (QZWriteTextResources() != nullptr)
    QZWriteTextResources()->GetIndString(&word, int16_t(QZWriteTextListBase() + kColumnWordList), 1);
  VStringArray items;
  for (int32_t i = 1; i <= columns_; ++i) {
    VUniString item = QZWriteMakeString(QZWriteStringText(word) + qzwrite_array_dialog::NumberText(i));
    (void)items.AppendString(&item, false);
  }
  (void)SetTextArray("droColumn", &items);
  (void)SetObjectLong("droColumn", column_);
  // The size is taken before the list grows, because the test below compares it with the wanted
  // count.
  const size_t before = columnList_.size();
  const Template* t = CurrentTemplate();
  // The list grows but is not cut: going from 6 columns to 3 leaves the contents and expressions
  // of columns 4 to 6 in place for a later increase.
  while (int32_t(columnList_.size()) < columns_) {
    auto column = std::make_unique<Column>();
    column->alignment = t ? t->alignment : 1;
    // Each column gets an expression at once, even one that shows no field, since LoadColumn and
    // FieldChosen use it without a test.
    column->expression = std::make_unique<VHostExpression>(1, 1, false);
    columnList_.push_back(std::move(column));
  }
  // Reapplying the template resets the column styles, including those set in the font dialog. When
  // the list already has the wanted size, they are kept.
  if (int32_t(before) != columns_) ApplyTemplateToColumns();
  (void)ComputeColumnWidths(true);
}

void QZWriteDialogNewArray::ApplyTemplateToColumns() {
  using qzwrite_array_dialog::Apply;
  const Template* t = CurrentTemplate();
  for (size_t e = 0; e < columnList_.size(); ++e) {
    Style& style = columnList_[e]->style;
    style.Reset();
    // Without a template the styles are just emptied and the alignments stay as they are.
    if (!t) continue;
    Apply(&style, t->lists[2]);
    // The index counts from 0, so this picks columns 2, 4 and so on.
    if ((e + 1) % 2 == 0) Apply(&style, t->lists[3]);
  }
  if (!t || columnList_.empty()) return;
  // The outer columns' lists go on last and so override the others. With a single column both
  // apply, and list 7 wins over list 6.
  Apply(&columnList_.front()->style, t->lists[6]);
  Apply(&columnList_.back()->style, t->lists[7]);
  for (int32_t i = 0; i < columns_ && i < int32_t(columnList_.size()); ++i)
    columnList_[size_t(i)]->alignment = t->alignment;
}

// Shares out the text width: with 500 pixels, four columns and one fixed at 200, the three free
// ones get 100 each. With fix on, fixed columns are freed from the last towards the first until
// the share is wide enough. With it off, the fixed widths stand, and false means that every column
// is fixed and their total exceeds the text.
bool QZWriteDialogNewArray::ComputeColumnWidths(bool fix) {
  const int32_t columns = std::min(columns_, int32_t(columnList_.size()));
  if (columns < 1) return true;
  const int32_t w = document_->TextColumnWidth(document_->GetCurrent());
  int32_t fixedWidth = 0, fixedCount = 0, share = 0;
  bool answer = false;
  const auto measure = [&] {
    fixedWidth = 0, fixedCount = 0;
    for (int32_t i = 0; i < columns; ++i)
      if (columnList_[size_t(i)]->fixed) fixedWidth += columnList_[size_t(i)]->width, ++fixedCount;
    // With every column fixed there is nothing to divide by, so the share is just the rest. The
    // division rounds down: 500 pixels over three free columns give 166 each and leave 2 unused.
    share = columns != fixedCount ? (w - fixedWidth) / (columns - fixedCount) : w - fixedWidth;
  };
  for (int32_t last = columns; last > 0; --last) {
    measure();
    if (share >= kQZWriteLeastColumnWidth || fixedCount == columns || !fix) {
      answer = true;
      break;
    }
    // With 500 pixels, columns 1 and 2 fixed at 300 and 250 and column 3 free, the share is -50.
    // Freeing column 3 changes nothing, freeing column 2 gives (500 - 300) / 2 = 100, and the loop
    // ends.
    columnList_[size_t(last - 1)]->fixed = false;
  }
  // The loop can end just after freeing a column, so the sums are taken again before they are
  // used.
  if (!answer) measure();
  // What fixed columns leave over becomes the rows' right indent: 400 of 500 pixels give an indent
  // of 100. If one column is free it takes up the rest, and the indent is 0.
  if (fixedCount == columns) {
    // A total wider than the text keeps no negative indent.
    for (RowKind& kind : rowKinds_) kind.style.Give(qzattr::kRightIndent, std::max(w - fixedWidth, 0));
    return answer && fixedWidth <= w;
  }
  for (RowKind& kind : rowKinds_) {
    kind.style.properties.Set(qzattr::kRightIndent, 0);
    kind.style.states.SetState(qzattr::kRightIndent, 1);
  }
  // Fixed widths wider than the text leave the free columns 5 pixels each.
  if (share < 0) share = kQZWriteLeastColumnWidth;
  // Fixed columns keep their width; just the free ones take the share.
  for (int32_t i = 0; i < columns; ++i)
    if (!columnList_[size_t(i)]->fixed) columnList_[size_t(i)]->width = share;
  return answer;
}

// Writes the whole table anew into the private engine, so nothing of an earlier build remains. The
// tab stops are worked out first from the column widths, then the rows are appended one by one and
// a plain paragraph closes the text.
void QZWriteDialogNewArray::BuildTable(int32_t rows, int32_t columns) {
  using namespace qzwrite_array_dialog;
  if (rows < 1 || columns < 1 || template_ < 1 || !engine_) return;
  // A column without an entry in the list cannot be built, so the count is held to the list's
  // size.
  columns = std::min(columns, int32_t(columnList_.size()));
  const Template& t = CurrentTemplate() ? *CurrentTemplate() : NoTemplate();
  engine_->Clear();
  (void)engine_->InsertParagraphEnd();
  // The rows start behind the paragraph end just inserted, so the text opens with an empty
  // paragraph.
  engine_->SetSelection(1, 1);

  QZWriteTabs tabs;
  // Stops are 16-bit pixels: a table wider than that keeps its far stops
  // at the limit.
  const auto stopAt = [](int32_t position, int32_t kind) {
    return MakeTab(int16_t(std::clamp(position, 0, int32_t(INT16_MAX))), uint8_t(kind));
  };
  int32_t x = 0;
  for (int32_t i = 0; i < columns; ++i) {
    const Column& column = *columnList_[size_t(i)];
    const int32_t w = column.width, a = column.alignment;
    // Where the stop lies depends on the alignment. For a column at x = 100 with a width of 80,
    // alignment 1 gives 110, 2 gives 140, 3 gives 175 and 4 gives 159.
    int32_t stop = x + 10;
    if (a == 2) stop = x + w / 2;
    if (a == 3) stop = x + w - 5;
    if (a == 4) stop = x + (3 * w) / 4 - 1;
    // The same test decides in BuildRow whether a cell begins with a tab. If the two differ, the
    // contents move to the wrong stops.
    if (column.style.Gives(kBorderSpacing) || a != 1) tabs.SetTab(stopAt(stop, a));
    x += w;
    // These stops mark the column's right edge. The last column gets one in any case; the others
    // get one when the template separates columns or the column has a background, which are also
    // the cases where BuildRow ends the cell with a tab.
    if (i == columns - 1)
      tabs.SetTab(stopAt(x, 3));
    else if (t.separator)
      tabs.SetTab(stopAt(x, 5));
    else if (column.style.Gives(kCharBackColour))
      tabs.SetTab(stopAt(x, 2));
  }
  (void)engine_->SetTabs(tabs);

  // A table of one row skips this block and takes the last row's style, while BuildRow still reads
  // the first row's numbering for it.
  if (rows > 1) {
    ApplyRowStyle(engine_.get(), rowKinds_[0].style);
    BuildRow(1, columns, rowKinds_[0].style.OnlyFontAndSize());
    for (int32_t row = 2; row < rows; ++row) {
      // Row 2 takes the even kind, row 3 the odd one, and so on up to the row before the last.
      // These rows take the column styles in any case.
      ApplyRowStyle(engine_.get(), rowKinds_[row % 2 == 0 ? 1 : 2].style);
      BuildRow(row, columns, true);
    }
  }
  ApplyRowStyle(engine_.get(), rowKinds_[3].style);
  BuildRow(rows, columns, rowKinds_[3].style.OnlyFontAndSize());

  // The closing paragraph: no tab stops, no background and no borders.
  (void)engine_->SetTabs(QZWriteTabs());
  (void)engine_->SetProperty(kParaBackColour, -1);
  for (int16_t code : {int16_t(41), int16_t(43), int16_t(42), int16_t(44)}) (void)engine_->SetProperty(code, 0);
  (void)engine_->InsertParagraphEnd();
  // The caret ends behind the last paragraph, and then the lines are rebuilt, since DrawTable and
  // the preview's height are taken from them.
  engine_->SetSelection(engine_->GetLength(), engine_->GetLength());
  lines_->Rebuild(document_->GetFont());
}

// Appends one row at the selection. The cells are inserted first and the length of each is noted;
// the column styles are then set over those ranges, and the closing paragraph end leaves the
// selection at the start of the next row.
void QZWriteDialogNewArray::BuildRow(int32_t row, int32_t columns, bool applyColumnStyles) {
  using namespace qzwrite_array_dialog;
  const Template& t = CurrentTemplate() ? *CurrentTemplate() : NoTemplate();
  // The rows between the first and the last follow no numbering.
  const RowKind* settings = row == 1 ? &rowKinds_[0] : row == rows_ ? &rowKinds_[3] : nullptr;
  // The record or running number of the row. With the first row left empty, row 2 counts as 1 and
  // row 5 as 4.
  const int32_t n = rowKinds_[0].leaveEmpty ? row - 1 : row;
  int32_t p0 = 0, unused = 0;
  engine_->GetSelection(&p0, &unused);
  std::vector<int32_t> lengths;
  for (int32_t i = 1; i <= columns; ++i) {
    const Column& column = *columnList_[size_t(i - 1)];
    int32_t length = 0;
    // The tab is counted only if it went in, since the lengths must match the text exactly.
    if (column.style.Gives(kBorderSpacing) || column.alignment != 1)
      if (engine_->InsertTab() == 0) length = 1;
    if (!(settings && settings->leaveEmpty)) {
      // Numbering of the first or last row replaces the columns' own contents and runs across the
      // cells: a start of 5 gives 5, 6, 7. The dialog counts number styles from 1 and the engine
      // from 0.
      if (settings && settings->numbering) {
        length += InsertNumber(engine_.get(), settings->start + i - 1, settings->numberStyle - 1);
      } else if (column.content == kFieldValues) {
        const int16_t table = column.expression ? column.expression->GetTable() : 0;
        // The row number is checked against the selection before the record is loaded, so with 3
        // records the cells of a fourth row stay empty.
        if (table > 0 && n >= 1 && SelectionSize(table) >= n && GotoSelectedRecord(table, n, 1, 1) == 0) {
          bool isPicture = false;
          Handle text = engine_->EvaluateToText(column.expression.get(), &isPicture, nullptr, nullptr, false);
          if (text != nullptr) {
            const int32_t size = gMemoryMgr->GetHandleSize(text);
            // A text value is units only; a picture value is left out.
            if (!isPicture && size >= 2) {
              const auto* units = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(text));
              // A unit takes two bytes, so a handle of 10 bytes adds 5 to the length.
              if (engine_->InsertText(units, size, size / 2) == 0) length += size / 2;
              gMemoryMgr->UnlockHandle(text);
              int32_t start = 0, after = 0;
              // The selection is closed at its end, so the next cell's text follows the value and
              // cannot replace it.
              engine_->GetSelection(&start, &after);
              engine_->SetSelection(after, after);
            }
            // The handle belongs to this method and is released for a picture as well, though
            // nothing of it was inserted.
            gMemoryMgr->DisposeHandle(text);
          }
        }
      } else if (column.content == kRunningNumber) {
        // A start of 10 in the third counted row gives 12.
        length += InsertNumber(engine_.get(), column.start + n - 1, column.numberStyle - 1);
      }
    }
    if (column.style.Gives(kCharBackColour) || t.separator)
      if (engine_->InsertTab() == 0) ++length;
    lengths.push_back(length);
  }
  // The row's end is added up from the noted lengths, not asked of the engine, so each insertion
  // above has to be counted.
  const int32_t end = p0 + std::accumulate(lengths.begin(), lengths.end(), 0);
  if (applyColumnStyles) {
    int32_t at = p0;
    for (int32_t i = 1; i <= columns; ++i) {
      const int32_t length = lengths[size_t(i - 1)];
      // An empty cell takes nothing: its attributes would reach the next.
      if (length > 0) {
        const Style& style = columnList_[size_t(i - 1)]->style;
        engine_->SetSelection(at, at + length);
        // Unlike the row styles, a column style sets just the codes it gives, and the row's values
        // show through elsewhere.
        for (int16_t code = 0; code <= kLastTableCode; ++code)
          if (style.Gives(code)) (void)engine_->SetProperty(code, style.properties.Get(code));
      }
      at += length;
    }
  }
  // Styling moved the selection over the cells. It has to return to the row's end, or the
  // paragraph end would go in the wrong place.
  engine_->SetSelection(end, end);
  (void)engine_->InsertParagraphEnd();
  // One unit past the end lies behind the paragraph end, where the next row begins.
  engine_->SetSelection(end + 1, end + 1);
}

void QZWriteDialogNewArray::DrawTable(VPort* port, int32_t left, int32_t top) {
  QZWriteFont font(port, document_->GetFontTable());
  const int32_t width = document_->TextColumnWidth(document_->GetCurrent());
  int32_t start = 0;
  // A line record holds its length and height, not its position, so both are summed on the way:
  // after lines of 12 and 8 units the third starts at 20.
  for (int32_t i = 0; i < lines_->GetCount(); ++i) {
    const QZWriteLineRecord& record = lines_->LockRecords()[i];
    lines_->DrawLine(&font, start, i, left, top, width, false);
    start += record.Size;
    top += record.Height;
  }
}

void QZWriteDialogNewArray::UpdatePreview() {
  // The text is rebuilt before the early returns, because GetTableFragment needs it even if no
  // picture can be made.
  BuildTable(rows_, columns_);
  if (!lines_) return;
  // The extra 60 and 20 are the margins around the table, 30 on each side and 10 above and below,
  // matching the origin given to DrawTable.
  const int32_t width = document_->TextColumnWidth(document_->GetCurrent()) + 60;
  const int32_t height = lines_->GetTotalHeight() + 20;
  if (width <= 0 || height <= 0) return;
  VMetafilePort port(nullptr, 0, 0, width, height, true);
  if (!port.IsRecording()) return;
  DrawTable(&port, 30, 10);
  VPicture* picture = port.MakePicture();
  if (!picture) return;
  (void)SetObjectPicture("vPreview", picture);
  // The picture made from the recording is owned here and deleted once the dialog object has been
  // set.
  delete picture;
}

Handle QZWriteDialogNewArray::GetTableFragment() {
  if (!engine_) return nullptr;
  // Selecting from 0 takes in the empty opening paragraph too. The caller has to dispose of the
  // handle, as InsertArray does.
  engine_->SetSelection(0, engine_->GetLength());
  return engine_->CopyFragment(document_);
}

void QZWriteDialogNewArray::SetIntegerField(const char* name, int32_t value, bool enabled) {
  VStr<15> format;
  format.SetCString("######", 0);
  (void)StoreObjectText80(name, &format);
  (void)SetObjectLong(name, value);
  (void)EnableObject(name, enabled);
  (void)SetObjectFlag(name, enabled ? 1 : 0);
}

void QZWriteDialogNewArray::SetLengthField(const char* name, double value, bool enabled) {
  (void)StoreObjectText80(name, &lengthFormat_);
  (void)SetObjectReal(name, value);
  (void)EnableObject(name, enabled);
  (void)SetObjectFlag(name, enabled ? 1 : 0);
}

bool QZWriteDialogNewArray::LoadValues() {
  if (!engine_) return false;
  // LoadGeneral goes first because it sets lengthFormat_, which LoadColumn needs for the width
  // field.
  LoadGeneral();
  LoadColumn();
  LoadRowKind();
  return true;
}

void QZWriteDialogNewArray::LoadGeneral() {
  const Template* t = CurrentTemplate();
  (void)SetObjectLong("ckSeparator", t && t->separator ? 1 : 0);
  // The size is given as the text of item 0 and not as a position, since it need not be one of the
  // listed sizes.
  VUniString size = QZWriteMakeString(qzwrite_array_dialog::NumberText(fontSize_));
  (void)SetObjectItemText("droSize", 0, &size);
  (void)SetObjectLong("droTemplate", template_);
  (void)SetObjectLong("droLine", rowKind_);
  (void)SetObjectLong("droColumn", column_);
  (void)SetObjectLong("droFont", fontItem_);
  SetIntegerField("vNumColumn", columns_, true);
  SetIntegerField("vNumLine", rows_, true);
  document_->Params().UnitFormat(&lengthFormat_, QZWriteTextResources(), QZWriteTextListBase());
  // One decimal with the system's own separator, for example ###.#, which suits line spacing kept
  // in tenths.
  std::u16string format = u"###";
  format += gSystem != nullptr ? gSystem->GetDecimalSeparator() : u'.';
  format += u'#';
  VUniString text = QZWriteMakeString(format);
  (void)StoreObjectText80("vInterline", &text);
}

void QZWriteDialogNewArray::LoadColumn() {
  if (column_ < 1 || column_ > int32_t(columnList_.size())) return;
  const Column& column = *columnList_[size_t(column_ - 1)];
  (void)SetObjectLong("rbValue1", column.content == kNothing ? 1 : 0);
  (void)SetObjectLong("rbValue2", column.content == kRunningNumber ? 1 : 0);
  (void)SetObjectLong("rbValue3", column.content == kFieldValues ? 1 : 0);
  SetIntegerField("vStartValue", column.start, column.content == kRunningNumber);
  // Widths are kept in pixels and converted to the document's unit just for showing; ObjectHit
  // converts them back.
  SetLengthField("vWidth", document_->Params().PixelsToUnits(column.width), column.fixed);
  (void)SetObjectLong("ckFixedWidth", column.fixed ? 1 : 0);
  (void)SetObjectLong("droAlignment", column.alignment);
  (void)SetObjectLong("droPredefined", column.numberStyle);
  (void)SetObjectText("vField", column.expression->GetText());
  const int16_t table = column.expression->GetTable();
  ShowRecordCount(table > 0 ? SelectionSize(table) : 0);
  // The query, sort and field controls need both a column that shows field values and access to
  // fields.
  const bool fields = column.content == kFieldValues && fieldAccess_;
  for (const char* name : {"butFind", "butSort", "vField"}) (void)EnableObject(name, fields);
  (void)EnableObject("rbValue3", fieldAccess_);
  (void)EnableObject("butQZField", fieldAccess_);
  (void)SetObjectOption("vField", fieldAccess_ ? 1 : 0);
  (void)SetObjectOption("nbrecsHolder", fieldAccess_ ? 1 : 0);
}

void QZWriteDialogNewArray::ShowRecordCount(int32_t count) {
  (void)SetObjectLong("nbrecs", count);
  VUniString text = QZWriteMakeString(qzwrite_array_dialog::NumberText(count));
  (void)SetObjectText("nbrecsHolder", &text);
}

void QZWriteDialogNewArray::LoadRowKind() {
  const RowKind& kind = rowKinds_[size_t(rowKind_ - 1)];
  const QZWriteProperties& p = kind.style.properties;
  (void)SetObjectLong("popBackColor", QZWriteFontDialog::ColourItem(1, p.Get(qzwrite_array_dialog::kParaBackColour)));
  (void)SetObjectLong("popLineColor", QZWriteFontDialog::ColourItem(0, p.Get(qzwrite_array_dialog::kBorderColour)));
  (void)SetObjectReal("vInterline", p.Get(qzattr::kInterline) * 0.1);
  // Only the first and last rows can be numbered or left empty, because BuildRow reads these
  // settings for no other row.
  const bool outer = rowKind_ == 1 || rowKind_ == 4;
  (void)SetObjectLong("rbLineValue1", kind.numbering ? 0 : 1);
  (void)SetObjectLong("rbLineValue2", kind.numbering && outer ? 1 : 0);
  (void)EnableObject("rbLineValue2", outer);
  SetIntegerField("vLineStartValue", kind.start, kind.numbering && outer);
  (void)SetObjectLong("ckLeaveEmpty", kind.leaveEmpty ? 1 : 0);
  (void)EnableObject("ckLeaveEmpty", !kind.numbering && outer);
  (void)SetObjectLong("droLinePredefined", kind.numberStyle);
  (void)EnableObject("droLinePredefined", outer);
}

// The records needed to fill the table: 5 rows with the first left empty take 4.
int32_t QZWriteDialogNewArray::ExpectedRecords() const { return rows_ - (rowKinds_[0].leaveEmpty ? 1 : 0); }

// Runs a nested dialog while this one is disabled, and enables it again whether the nested one was
// accepted or not.
bool QZWriteDialogNewArray::Dimmed(const std::function<bool()>& run) {
  EnableDialog(false);
  const bool answer = run();
  EnableDialog(true);
  return answer;
}

bool QZWriteDialogNewArray::EditFieldExpression(VHostExpression* expression) {
  return VHostBridge::EditEngineObject(expression);
}

bool QZWriteDialogNewArray::AskResize() {
  VDialQZ question(nullptr, "wrResizeArray");
  return question.DoModal(0);
}

void QZWriteDialogNewArray::RunFontDialog(Style* style) {
  QZWriteFontDialog dialog(nullptr, document_, style->properties, QZWritePropertiesStates(true),
                           QZWriteTextListBase());
  const bool accepted = Dimmed([&] { return dialog.DoModal(0); });
  if (!accepted) return;
  for (int16_t code = 0; code <= qzwrite_array_dialog::kLastCharacterCode; ++code) {
    const int32_t value = dialog.GetAttributes().Get(code);
    // Just the changed values are given to the style. Giving all of them would make a column style
    // override the rows' values in its cells.
    if (value != style->properties.Get(code)) style->Give(code, value);
  }
  UpdatePreview();
}

void QZWriteDialogNewArray::RunAllRowsFontDialog() {
  using namespace qzwrite_array_dialog;
  // Codes start as uniform and are set to 0 where the four row kinds differ, so the dialog can
  // tell shared values from mixed ones.
  QZWritePropertiesStates states(true);
  const QZWriteProperties& first = rowKinds_[0].style.properties;
  for (int16_t code = 0; code <= kLastTableCode; ++code)
    for (int32_t k = 1; k < 4; ++k)
      if (rowKinds_[k].style.properties.Get(code) != first.Get(code)) states.SetState(code, 0);
  QZWriteFontDialog dialog(nullptr, document_, first, states, QZWriteTextListBase());
  const bool accepted = Dimmed([&] { return dialog.DoModal(0); });
  if (!accepted) return;
  // Codes still mixed when the dialog closes are skipped, so the rows keep their different values
  // there.
  for (int16_t code = 0; code <= kLastCharacterCode; ++code)
    if (dialog.GetStates().Get(code) == 1)
      for (RowKind& kind : rowKinds_) kind.style.Give(code, dialog.GetAttributes().Get(code));
  UpdatePreview();
}

void QZWriteDialogNewArray::RunBorderDialog() {
  using namespace qzwrite_array_dialog;
  Style& style = rowKinds_[size_t(rowKind_ - 1)].style;
  QZWriteBorderDialog dialog(nullptr, document_, style.properties, style.states);
  const bool accepted = Dimmed([&] { return dialog.DoModal(0); });
  if (!accepted) return;
  for (int16_t code = kFirstBorderCode; code <= kLastTableCode; ++code) {
    const int32_t value = dialog.Attributes().Get(code);
    if (value != style.properties.Get(code)) style.Give(code, value);
  }
  UpdatePreview();
}

void QZWriteDialogNewArray::SetContent(int32_t content) {
  Column& column = *columnList_[size_t(column_ - 1)];
  // Choosing the present content again does nothing, which saves a rebuild.
  if (column.content == content) return;
  column.content = content;
  (void)EnableObject("vStartValue", content == kRunningNumber);
  for (const char* name : {"butFind", "butSort", "vField"}) (void)EnableObject(name, content == kFieldValues);
  UpdatePreview();
}

void QZWriteDialogNewArray::FieldChosen() {
  Column& column = *columnList_[size_t(column_ - 1)];
  const bool accepted = Dimmed([&] { return EditFieldExpression(column.expression.get()); });
  if (!accepted) return;
  const int16_t table = column.expression->GetTable();
  const int32_t records = table > 0 ? SelectionSize(table) : 0;
  bool fieldColumn = false;
  // This column's content is changed further down, so it counts here only if it already showed
  // field values. The question about the row count comes up just for the first field column of a
  // table.
  for (int32_t i = 0; i < columns_ && i < int32_t(columnList_.size()); ++i)
    fieldColumn = fieldColumn || columnList_[size_t(i)]->content == kFieldValues;
  if (!fieldColumn && records != ExpectedRecords()) {
    const bool resize = Dimmed([&] { return AskResize(); });
    if (resize) {
      // An empty selection still gives one row, and a large one stops at the table's limit.
      rows_ = std::clamp(records, 1, kQZWriteMaxRowsInTable);
      (void)LoadValues();
      ApplyTemplateToRows();
      UpdatePreview();
      return;
    }
  }
  (void)EnableObject("vStartValue", false);
  ShowRecordCount(records);
  (void)SetObjectLong("rbValue1", 0);
  (void)SetObjectLong("rbValue2", 0);
  (void)SetObjectLong("rbValue3", 1);
  for (const char* name : {"butFind", "butSort", "vField"}) (void)EnableObject(name, true);
  column.content = kFieldValues;
  (void)SetObjectText("vField", column.expression->GetText());
  UpdatePreview();
}

void QZWriteDialogNewArray::QueryOrSort(bool sort) {
  Column& column = *columnList_[size_t(column_ - 1)];
  const int16_t table = column.expression->GetTable();
  // The count before the command is kept because the question depends on a change: sorting leaves
  // it as it was and asks nothing.
  const int32_t before = table > 0 ? SelectionSize(table) : 0;
  if (table > 0) (void)Dimmed([&] { return (sort ? HostSortSelection(table) : QuerySelection(table)) == 0; });
  const int32_t records = table > 0 ? SelectionSize(table) : 0;
  bool resized = false;
  if (records != before && records != ExpectedRecords()) {
    resized = Dimmed([&] { return AskResize(); });
    if (resized) {
      rows_ = std::clamp(records, 1, kQZWriteMaxRowsInTable);
      (void)LoadValues();
    }
  }
  ShowRecordCount(records);
  // A new row count can turn the last row from odd to even, which changes the lists it takes from
  // the template.
  if (resized) ApplyTemplateToRows();
  UpdatePreview();
}

void QZWriteDialogNewArray::WidthsChanged() {
  // Called with fix off, so the user's fixed widths are kept. The message appears when all columns
  // are fixed and together are wider than the text.
  if (!ComputeColumnWidths(false) && area_ != nullptr) area_->ShowAreaMessage(qzwrite_array_dialog::kWidthsMessage);
  UpdatePreview();
}

void QZWriteDialogNewArray::ColourChosen(bool background) {
  using namespace qzwrite_array_dialog;
  Style& style = rowKinds_[size_t(rowKind_ - 1)].style;
  const int16_t code = background ? kParaBackColour : kBorderColour;
  const int32_t item = GetObjectLong(background ? "popBackColor" : "popLineColor");
  int32_t colour = style.properties.Get(code);
  // Item 12 opens the system's colour choice; items 1 to 11 are colours from the list. Other items
  // change nothing.
  if (item == 12) {
    // A negative value means no colour, so the choice starts at white. The result is cut to 24
    // bits below and cannot turn negative again.
    uint32_t chosen = uint32_t(colour < 0 ? 0xFFFFFF : colour);
    if (gSystem == nullptr || !gSystem->ChooseColor(&chosen)) return;
    colour = int32_t(chosen & 0xFFFFFF);
  } else if (item >= 1 && item <= 11) {
    colour = QZWriteFontDialog::ItemColour(background ? 1 : 0, item);
  } else {
    return;
  }
  style.Give(code, colour);
  UpdatePreview();
}

bool QZWriteDialogNewArray::Accept(const char*, int16_t) {
  // The fields are read once more as if they had been hit, so a value typed last still counts when
  // the dialog is accepted.
  for (const char* field : {"vNumColumn", "vNumLine", "vStartValue", "vLineStartValue", "vInterline"})
    ObjectHit(field, 0);
  // A free column's width is worked out, not typed, so its field is read just for a fixed column.
  if (column_ >= 1 && column_ <= int32_t(columnList_.size()) && columnList_[size_t(column_ - 1)]->fixed)
    ObjectHit("vWidth", 0);
  return true;
}

// Sets the radio buttons from the stored values. After a click that was not taken, such as
// numbering an inner row, they show the real state again.
void QZWriteDialogNewArray::ShowRadios() {
  if (column_ >= 1 && column_ <= int32_t(columnList_.size())) {
    const int32_t content = columnList_[size_t(column_ - 1)]->content;
    for (int32_t kind = kNothing; kind <= kFieldValues; ++kind) {
      const std::string name = "rbValue" + std::to_string(kind);
      (void)SetObjectLong(name.c_str(), content == kind ? 1 : 0);
    }
  }
  const bool numbered = rowKinds_[size_t(rowKind_ - 1)].numbering && (rowKind_ == 1 || rowKind_ == 4);
  (void)SetObjectLong("rbLineValue1", numbered ? 0 : 1);
  (void)SetObjectLong("rbLineValue2", numbered ? 1 : 0);
}

// Each branch stores one control's value in the current column, row kind or table setting and then
// refreshes what depends on it. Branches that find the value unchanged or out of range leave
// without a rebuild.
void QZWriteDialogNewArray::ObjectHit(const char* name, int16_t) {
  using namespace qzwrite_array_dialog;
  if (!engine_ || columnList_.empty()) return;
  // The columns are held by pointer, so this reference stays valid when the list grows.
  Column& column = *columnList_[size_t(std::clamp(column_, 1, int32_t(columnList_.size())) - 1)];
  RowKind& kind = rowKinds_[size_t(rowKind_ - 1)];
  const bool outer = rowKind_ == 1 || rowKind_ == 4;
  // A field's number, held to at least `least`; false when unchanged.
  const auto readLong = [&](const char* field, int32_t* value, int32_t least) {
    // A 0 typed for the number of rows or columns is read as 1; a limit of INT32_MIN accepts any
    // number.
    const int32_t read = std::max(GetObjectLong(field), least);
    if (read == *value) return false;
    *value = read;
    return true;
  };
  if (Is(name, "butLineText")) {
    RunFontDialog(&kind.style);
  } else if (Is(name, "butColumnText")) {
    RunFontDialog(&column.style);
  } else if (Is(name, "butAllText")) {
    RunAllRowsFontDialog();
  } else if (Is(name, "butBorder")) {
    RunBorderDialog();
  } else if (Is(name, "butQZField")) {
    FieldChosen();
  } else if (Is(name, "butFind") || Is(name, "butSort")) {
    QueryOrSort(Is(name, "butSort"));
  } else if (Is(name, "rbValue1") || Is(name, "rbValue2") || Is(name, "rbValue3")) {
    // The digit behind "rbValue" is the content kind itself, so "rbValue2" gives 2.
    SetContent(name[7] - '0');
    ShowRadios();
  } else if (Is(name, "rbLineValue1") || Is(name, "rbLineValue2")) {
    const bool on = Is(name, "rbLineValue2");
    // Numbering can be switched off for any row kind but switched on only for the first or last
    // row.
    if (kind.numbering != on && (!on || outer)) {
      kind.numbering = on;
      (void)EnableObject("vLineStartValue", on);
      (void)EnableObject("ckLeaveEmpty", !on);
      UpdatePreview();
    }
    ShowRadios();
  } else if (Is(name, "ckSeparator")) {
    // The mark is changed in the loaded template itself, so it is still there when the user goes
    // to another template and comes back.
    if (template_ >= 1 && template_ <= int32_t(templates_.size()))
      templates_[size_t(template_ - 1)].separator = GetObjectLong("ckSeparator") != 0;
    UpdatePreview();
  } else if (Is(name, "ckFixedWidth")) {
    column.fixed = GetObjectLong("ckFixedWidth") != 0;
    SetLengthField("vWidth", document_->Params().PixelsToUnits(column.width), column.fixed);
    WidthsChanged();
  } else if (Is(name, "vWidth")) {
    const int32_t pixels = document_->Params().UnitsToPixels(GetObjectReal("vWidth"));
    const int32_t width = std::clamp(pixels, 0, int32_t(INT16_MAX));
    // Compared in pixels, so a different number that rounds to the same pixel width changes
    // nothing.
    if (width == column.width) return;
    column.width = width;
    WidthsChanged();
  } else if (Is(name, "vStartValue")) {
    if (readLong("vStartValue", &column.start, INT32_MIN)) UpdatePreview();
  } else if (Is(name, "ckLeaveEmpty")) {
    if (!outer) return;
    kind.leaveEmpty = GetObjectLong("ckLeaveEmpty") != 0;
    UpdatePreview();
  } else if (Is(name, "vInterline")) {
    const int32_t tenths = QZWriteInterlineFromLines(GetObjectReal("vInterline"));
    if (tenths == kind.style.properties.Get(qzattr::kInterline)) return;
    kind.style.Give(qzattr::kInterline, tenths);
    UpdatePreview();
  } else if (Is(name, "vLineStartValue")) {
    if (readLong("vLineStartValue", &kind.start, INT32_MIN)) UpdatePreview();
  } else if (Is(name, "vNumColumn")) {
    if (!readLong("vNumColumn", &columns_, 1)) return;
    // The count is limited first and the current column pulled back into range, then the entries
    // are made; LoadValues can show the column after that.
    columns_ = std::min(columns_, kQZWriteMaxColumnsInTable);
    column_ = std::min(column_, columns_);
    RebuildColumns();
    (void)LoadValues();
    UpdatePreview();
  } else if (Is(name, "vNumLine")) {
    if (!readLong("vNumLine", &rows_, 1)) return;
    rows_ = std::min(rows_, kQZWriteMaxRowsInTable);
    (void)LoadValues();
    ApplyTemplateToRows();
    UpdatePreview();
  } else if (Is(name, "droAlignment")) {
    column.alignment = std::clamp(GetObjectLong("droAlignment"), 1, 4);
    UpdatePreview();
  } else if (Is(name, "droTemplate")) {
    const int32_t item = GetObjectLong("droTemplate");
    if (item < 1 || item > int32_t(templates_.size())) return;
    template_ = item;
    // Both style sets are rebuilt before LoadValues, which shows the alignment and colours they
    // hold.
    ApplyTemplateToRows();
    ApplyTemplateToColumns();
    (void)LoadValues();
    UpdatePreview();
  } else if (Is(name, "droSize")) {
    VStr<63> text;
    GetObjectItemText("droSize", std::max(GetObjectLong("droSize"), 0), &text);
    char digits[64];
    text.GetCString(digits, sizeof digits, 0);
    const int32_t size = std::atoi(digits);
    // Text that does not start with a number reads as 0 and is ignored, like sizes above 255.
    if (size < 1 || size > 255) return;
    fontSize_ = size;
    ApplyTemplateToRows();
    UpdatePreview();
  } else if (Is(name, "droFont")) {
    fontItem_ = GetObjectLong("droFont");
    ApplyTemplateToRows();
    UpdatePreview();
  } else if (Is(name, "droLine")) {
    rowKind_ = std::clamp(GetObjectLong("droLine"), 1, 4);
    LoadRowKind();
  } else if (Is(name, "droColumn")) {
    column_ = std::clamp(GetObjectLong("droColumn"), 1, columns_);
    LoadColumn();
  } else if (Is(name, "droPredefined")) {
    // Choosing a number style for a column with other contents turns it into a running number, so
    // the radio buttons are set to match.
    if (column.content != kRunningNumber) {
      (void)EnableObject("vStartValue", true);
      (void)SetObjectLong("rbValue1", 0);
      (void)SetObjectLong("rbValue2", 1);
      (void)SetObjectLong("rbValue3", 0);
      column.content = kRunningNumber;
    }
    column.numberStyle = std::clamp(GetObjectLong("droPredefined"), 1, 7);
    UpdatePreview();
  } else if (Is(name, "droLinePredefined")) {
    // An inner row kind cannot be numbered, so its choice of style is ignored.
    if (!outer) return;
    if (!kind.numbering) {
      (void)EnableObject("vLineStartValue", true);
      (void)EnableObject("ckLeaveEmpty", false);
      (void)SetObjectLong("rbLineValue1", 0);
      (void)SetObjectLong("rbLineValue2", 1);
      kind.numbering = true;
    }
    kind.numberStyle = std::clamp(GetObjectLong("droLinePredefined"), 1, 7);
    UpdatePreview();
  } else if (Is(name, "popLineColor")) {
    ColourChosen(false);
  } else if (Is(name, "popBackColor")) {
    ColourChosen(true);
  }
}

// ---- the area's command ---------------------------------------------------------

bool QZWritePlugIn::InsertArray() {
  QZWriteDocument* document = document_;
  if (!document) return false;
  QZWriteDialogNewArray dialog(this, document);
  const bool accepted = dialog.DoModal(0);
  // The document is told about a cancelled dialog too, before the early return.
  document->SetHostFlag(accepted);
  if (!accepted) return false;
  // The fragment comes from the dialog's private engine and must be taken while the dialog still
  // exists.
  Handle fragment = dialog.GetTableFragment();
  const int16_t error = document->InsertFragment(fragment);
  // Released here whether or not the insertion worked.
  if (fragment != nullptr) gMemoryMgr->DisposeHandle(fragment);
  document->Update(true, false, false);
  // The document is brought up to date first, and then an error is reported.
  if (error != 0) ReportCommandError(error);
  return error == 0;
}
