// CXDocument: the sheet of one QZView area, the framework grid extended with
// the sheet's cells, names, attribute lists and styles, the modified and
// changed flags, and the language error that every failing check raises.
//
// Coordinates are (column, row) from 1, column first everywhere. The largest
// 32-bit number as the last column or row of a range means "to the end".
// Range arithmetic is done in 64 bits, so a right edge of 2147483647 never
// overflows.
//
// Errors: every check calls RaiseError, which stores the code as the last
// error, tells the package which area failed, and throws the code as a
// CXLanguageErrorKind. Nothing after a failed check runs; objects made before
// the throw are owned by locals and released by the unwinding.
//
// Ownership: the area owns the document; the document owns its cells
// (through the grid), its lists and the values handed to the commit
// operation. The package is not owned: it outlives every area.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plugins/qzview/document/cx_document_store.h"
#include "plugins/qzview/document/cx_undo.h"
#include "framework/controls/printing/vprint_record.h"
#include "framework/views/geometry/vpoint.h"
#include "framework/views/geometry/vshape.h"
#include "plugins/qzview/model/cx_attributes.h"
#include "plugins/qzview/model/cx_base.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_lists.h"
#include "plugins/qzview/model/cx_names.h"
#include "plugins/qzview/model/cx_range_map.h"
#include "plugins/qzview/model/cx_search.h"
#include "plugins/qzview/model/cx_sheet_document.h"
#include "plugins/qzview/model/cx_styles.h"
#include "plugins/qzview/formula/cx_formula.h"
#include "plugins/qzview/formula/cx_reference_index.h"
#include "plugins/qzview/formula/cx_restrictions.h"
#include "plugins/qzview/formula/cx_sheet_structure.h"

class CXPackage;
struct CXHeaderValues;
struct CXPrintFrame;
struct CXPageLengths;
class CXPlugIn;
class VValue;
class VValueMultiple;
class VHostMethod;
class VMouseEvent;
class VStringArray;
class VArrayValue;
class VEMFPicture;
class VView;
class VKeyEvent;
class VPicture;
class VFrame;
class VGridAreaView;
class CXEntryView;

// The codes every command, check and reader raises; the texts are the items
// of 'STR#' 12269 of the plug-in's resource file, one per code.
enum : int16_t {
  kCXErrorHostFailed = 1,
  kCXErrorBadAction = 2,
  kCXErrorBadEvent = 5,
  kCXErrorBadControl = 5,
  kCXErrorNotAVariable = 6,
  kCXErrorNotAnArray = 8,
  kCXErrorNotATextArray = 9,
  kCXErrorBadNumber = 10,
  kCXErrorNotAnArea = 14,
  kCXErrorNotASheetArea = 15,
  kCXErrorBadSetting = 28,
  kCXErrorBadColumn = 60,
  kCXErrorBadRow = 61,
  kCXErrorInLinkedBlock = 62,
  kCXErrorBadRange = 63,
  kCXErrorNotAFormula = 66,
  kCXErrorBadName = 69,
  kCXErrorNameTaken = 70,
  kCXErrorNoSuchField = 75,
  kCXErrorBadFieldType = 78,
  kCXErrorDamagedDocument = 18,
  kCXErrorFileFailed = 19,
  kCXErrorNotADocument = 20,
  kCXErrorBadFileType = 23,
  kCXErrorFileExists = 26,
  kCXErrorCannotOpen = 27,
  kCXErrorReadOnlySetting = 29,
  kCXErrorBadPrintText = 43,
  kCXErrorNoSuchTable = 76,
  kCXErrorFieldType5 = 77,
  kCXErrorNoRecord = 80,
  kCXErrorNothingToPrint = 81,
};

// The two header tags of a stored document: the full form and the reduced
// form; and the newest format version.
constexpr FourCharCode kCXDocumentTag = FourCC("CLRX");
constexpr FourCharCode kCXReducedDocumentTag = FourCC("CLTA");
constexpr int32_t kCXDocumentVersion = 9;
// The screen resolution the stored lengths are converted at.
constexpr int32_t kCXStoredDotsPerInch = 96;

// The sheet-area kind the host gives an area of this plug-in.
constexpr int32_t kCXSheetAreaKind = 1;
// The size of a new document when the package sets none.
constexpr int32_t kCXDefaultColumns = 2048;
constexpr int32_t kCXDefaultRows = 65535;
constexpr int16_t kCXDefaultColumnWidth = 108;
// The font of a new document: 'Styl' 13000 of the plug-in's resource file.
constexpr int16_t kCXDefaultFontResource = 13000;

// One character as HTML text, and a colour as its HTML name or "#RRGGBB"
// (quoted when asked).
std::string HtmlEncodeChar(char16_t character);
std::string HtmlColorName(int32_t colour, bool quoted);
// A border line as a style sheet text: its width and kind, its colour and
// ";" (empty for no line).
struct CXBorderLine;
std::string CXExchangeBorderText(const CXBorderLine& line);

// The host's change notice for watchers of the area's linked columns.
void LinkedRowsCallback(CXPlugIn* area, const uint32_t* watchers, int32_t count);

// The value kinds command 94 reports.
int32_t CXReportedKind(int32_t valueKind);

// The shared rule by which a value from outside becomes a cell's value:
// integers become reals, kinds a cell cannot hold give none (or, strict, a
// cxRuntimeError of kind 19). Takes the value; answers an owned value.
VValue* NormalizeCellValue(VValue* value, bool strict);


class CXDocument : public CXSheetGrid, public CXSheetDocument {
 public:
  // The grid with every setting 0 and the members empty; the area applies
  // the new-document defaults next.
  CXDocument(CXPackage* package, CXPlugIn* area);
  ~CXDocument() override;
  CXDocument(const CXDocument&) = delete;
  CXDocument& operator=(const CXDocument&) = delete;

  // --- resets ---------------------------------------------------------------
  void NewDocumentDefaults();
  void ClearDocument();

  // --- errors and flags -------------------------------------------------------
  // Stores the code; a code other than 0 records the area with the package
  // and throws it.
  void RaiseError(int32_t code);
  int32_t LastError() const { return lastError_; }
  // The last error set without raising it.
  void SetLastError(int32_t code) { lastError_ = code; }
  void SetChanged() { changed_ = 1; }
  bool IsChanged() const { return changed_ != 0; }
  void ClearChanged() { changed_ = 0; }
  void SetModified() { modified_ = 1; }
  bool IsModified() const { return modified_ != 0; }
  void ClearModified() { modified_ = 0; }
  // The flag as the language writes it: the low byte of its value.
  void SetModifiedByte(uint8_t value) { modified_ = value; }
  uint8_t ModifiedByte() const { return modified_; }
  bool HasNewDocumentDefaults() const { return defaultsApplied_ != 0; }
  // Closing a modified document asks first while this is set (the default).
  void SetAskToSave(bool ask) { askToSave_ = ask ? 1 : 0; }
  bool AsksToSave() const { return askToSave_ != 0; }
  // The unsaved-changes dialog ("CXDirtyDocument"): 0 save first, 1 do not
  // close, 2 close without saving. Without the flag, or for a close that
  // may not be refused, the answer is 2 unasked.
  int16_t AskToSave(bool mayRefuse);
  // Whether the area may close now: true for an unmodified document, else
  // as the question answers (a save first must succeed).
  bool CanClose(bool mayRefuse);

  // --- stored form (cx_native_write.cpp, cx_native_read.cpp) ---------------
  // The whole document; nothing is written to a stream already in error.
  // Answers the stream's error.
  int16_t WriteDocument(VStream* stream, bool reduced);
  // Replaces the document by the one in the stream (from its position on),
  // in either byte order. Raises 20 for a stream that holds no document, 24
  // for a newer version, 25 for a record of an unknown kind and 18 for a
  // damaged or cut-short document; a failed read leaves the document as it
  // was.
  void ReadDocument(VStream* stream);
  // A document of the older format ('QZss', in either byte order) from the
  // stream's position on. Raises 21 for a bad signature, 25 for a missing
  // or misplaced chunk or an offset, index or count outside its chunk, 18
  // when memory runs out; a failed read leaves the document as it was.
  void ReadOlderDocument(VStream* stream);
  // A number format of an older style: 0 none, 1 to 18 the built-in number
  // formats, 19 to 39 the built-in date and time formats (number - 18), 40
  // on the text at index number - 40 of the format texts, found in or added
  // to the format list. Throws 25 for an index past the texts.
  int16_t MapOlderFormatNumber(const uint8_t* formatTexts, int32_t length, int32_t number);
  // A block of cells with the attributes, attribute ranges, borders, fonts
  // and named styles over it: the given ranges (clipped to the sheet), or
  // the selection (the current cell when nothing is selected). Numbers are
  // stored relative to the block's top left corner. Nothing is written to
  // a stream already in error; answers the stream's error.
  int16_t WriteCellStream(VStream* stream, const std::vector<CXRange>* ranges = nullptr);
  // Pastes a block at the selection: once at its corner, tiled over a
  // single selected range that its size divides, or into ranges equal to
  // the block's. The flags choose what is taken. Answers 208 for a stream
  // that holds no block and 0 otherwise (a newer block, a refused shape or
  // a refused large paste paste nothing); a damaged block raises 18 before
  // anything is changed.
  int16_t ReadCellStream(VStream* stream, bool values, bool formulas, bool attributes, bool borders, bool notify);
  // Clears the selected cells' values (constants), formulas (every other
  // kind of cell), attributes and borders as the flags say; a cleared cell
  // that keeps its own attributes stays as an empty cell. Clearing values
  // by the user where a selected cell is locked alerts item 48 of 'STR#'
  // 12260 and clears nothing (false); a language command goes through.
  // One undo step.
  bool Clear(bool values, bool formulas, bool attributes, bool borders, bool notify);
  // The cells that pastes and clears changed, when asked to note them.
  const std::vector<std::pair<int32_t, int32_t>>& ChangedCells() const { return changedCells_; }
  void ForgetChangedCells() { changedCells_.clear(); }
  // A cell whose new link the area refreshes and reports with the others.
  void NoteChangedCell(int32_t column, int32_t row) { changedCells_.emplace_back(column, row); }
  // Area event 9 (column, row) for each cell of the list, which is emptied;
  // nothing while a language command works on the area.
  void SendChangedCells();
  // The rows of the selected ranges raised to the height their cells need
  // with their resolved look; no row becomes lower.
  void GrowRowHeightsToContent();
  // With rows that grow to their content, the row made as high as the
  // cell's content needs when it is lower (the old height recorded for
  // undo when asked).
  void GrowRowToCell(int32_t column, int32_t row, bool recorded);
  CXDocumentStore& Store() { return store_; }
  const CXDocumentStore& Store() const { return store_; }
  CXPrintOptions& PrintOptions() { return store_.print; }
  CXBorderMap& Borders() { return store_.borders; }
  CXNumberedTextList& InputFilters() { return store_.filters; }
  DocumentInfo& Information() { return store_.info; }
  CXCellAttributes& DefaultsAt(int32_t which) { return defaults_[which]; }

  // --- attributes and borders of the selection (cx_document_selection.cpp) --
  // The attribute ranges and the cells' own attributes leave the selection.
  void ClearSelectionAttributes();
  // The record (taken) given to the range: ranges of fewer than 7 cells
  // cell by cell (a cell whose look its attribute range already gives keeps
  // no record of its own), larger ones as an attribute range whose fields
  // the cells' own records give up. In import mode the cells are compared
  // with the document's defaults and larger ranges leave the cells alone.
  void ApplyAttributesToRange(const CXRange& range, CXSharedAttributes* attributes, bool import);
  void ApplyAttributeSet(const CXRange& range, const CXCellAttributes& attributes);
  // The same on every selected range; the entry bar follows the current
  // cell's editability.
  void ApplyAttributesToSelection(const CXCellAttributes& attributes);
  // Each listed cell gets its record, every other existing cell loses its
  // own (the undo of an attribute change).
  struct CellRecord {
    int32_t column;
    int32_t row;
    CXSharedAttributes* attributes;  // retained by the holder of the list
  };
  void RestoreCellAttributes(const std::vector<CellRecord>& list);
  // The resolved attributes of every selected cell in one record, a field
  // on which cells differ inherited; with defaults the places no cell and
  // no attribute range covers count with the document's defaults. True
  // when the walk ended early with every field inherited.
  bool GatherSelectionAttributes(CXCellAttributes* out, bool withDefaults);
  bool GatherRangeAttributes(const CXRange& range, CXCellAttributes* out, bool withDefaults);
  // The record applied to a range as one undo step (the language's
  // attribute commands).
  void ApplyRangeAttributesUndoably(const CXRange& range, const CXCellAttributes& attributes);
  // Every selected cell is unlocked.
  bool IsSelectionUnlocked();
  // The set (six sides: left, inner vertical, right, top, inner horizontal,
  // bottom) becomes the current set and goes onto every selected range.
  int16_t ApplyBorderSet(const CXBorderSet& set, bool recordUndo);
  // The current set onto one range (ends of 2147483647 reach the last
  // column or row), as one undo step.
  void ApplyBorderSetToRange(const CXRange& range);
  // The selection's lines; sides on which the ranges differ are mixed (all
  // four bytes 255), sides with no information stay unchanged (255, 1, 2, 3).
  void GetSelectionBorderSet(CXBorderSet* set);
  const CXBorderSet& CurrentBorderSet() const { return borderSet_; }
  void SetCurrentBorderSet(const CXBorderSet& set) { borderSet_ = set; }
  // The line the border actions draw with (a thin black line at first).
  const CXBorderLine& CurrentLine() const { return currentLine_; }
  void SetCurrentLine(const CXBorderLine& line) { currentLine_ = line; }
  // Fill right (fill down) on the first selected range: every other cell of
  // each row (column) becomes a copy of the row's (column's) first cell, and
  // the rest of the line takes its look, as one undo step; the changed cells
  // are sent. Nothing for a range one column wide (one row high).
  void FillSelection(bool right);
  // The selected cells keep no style of their own.
  void RemoveSelectionStyles();
  // The elements of an array (its kinds of booleans, numbers, dates and
  // texts; any other kind empties the cells) into the cells from (column,
  // row) on, across the row or down the column, up to the sheet's edge.
  // With valuesOnly every element becomes a value cell; otherwise a text
  // is read as typed ("=" a formula, numbers and dates recognised). With
  // takeTexts the array's texts are taken out, leaving empty elements.
  void FillFromArray(int32_t column, int32_t row, VValueMultiple* array, bool across, bool valuesOnly, bool takeTexts);
  // The values of the fields (tables[i], fields[i]) over table t's current
  // selection, one column per field from the current cell to the right,
  // each down from the current row. A pair the host cannot load (a field
  // of 0) alerts item 18 of 'STR#' 12269 and leaves its column as it was;
  // nothing happens without a current cell or without records.
  void ImportFieldArrays(int16_t table, const std::vector<int16_t>& tables, const std::vector<int16_t>& fields);
  // The table the import of a table chose last (0 none) and the host's
  // data word for it; kept for the document's life.
  struct TableChoice {
    int16_t table = 0;
    int32_t dataWord = 0;
  };
  TableChoice& ImportTableChoice() { return tableChoice_; }
  // Every formula cell becomes the value it shows, every linked cell hands
  // its value to what it is linked to; each keeps its look. The linked
  // columns' elements become value cells and the linked rows go (their
  // rows stay). One undo step.
  void ConvertToValues();
  // --- search and replace (cx_document_search.cpp) ----------------------------
  // Every cell that matches the text (and attributes), column by column,
  // into `cells`; without text criteria the attribute ranges that match
  // into `ranges` (whole, or row by row when one row parity matches). A
  // formula search without partial match gets its "=" first.
  void FindAll(CXTextCriteria* text, const CXAttributeCriteria* attributes,
               std::vector<std::pair<int32_t, int32_t>>* cells, std::vector<CXRange>* ranges);
  // The first match after (column, row): the rest of that column, then the
  // later columns from their top; with wrap once more from the beginning.
  // Without text criteria, a cell of a matching attribute range next to the
  // start. False (the position left) when nothing matches.
  bool FindNext(CXTextCriteria* text, const CXAttributeCriteria* attributes, int32_t* column, int32_t* row,
                bool wrap);
  // Replaces in the first matching cell at or after (column, row), without
  // wrapping: every occurrence of the text (at most 1000) by the
  // replacement, a formula cell compiled again from its new text, any other
  // cell given the new text as its value (a linked one writes it where it is
  // linked), and the attribute replacement applied when it changes the
  // cell. The position becomes the cell; true when one was replaced.
  // Without text criteria the matching attribute ranges next to the
  // position get the replacement, and the answer is false.
  bool ReplaceNext(CXTextCriteria* text, const CXAttributeReplacement* attributes, int32_t* column, int32_t* row);

  void GetSelectionSpan(bool* severalColumns, bool* severalRows);
  // A cell of the linked block drawn with its value.
  void DrawLinkedCell(VPort* port, int32_t column, int32_t row, const CXCellAttributes& attributes);
  // A selected range holds a cell of the linked block.
  bool SelectionCrossesLinkedRows() const;
  bool IsCurrentCellEditable();
  // The range marked for redraw in every view of the document.
  bool RedrawRange(const CXRange& range, uint16_t pass);
  // The last remembered action again (a width, a height, an attribute
  // record, a block move); false when there is none to repeat.
  bool RepeatLastAction();
  // An attribute action (codes 183 to 201) and its record, for the repeat.
  void RememberAttributeAction(int16_t code, const CXCellAttributes& attributes);

  // --- clipboard (cx_clipboard.cpp) ---------------------------------------------
  // 'TEXT' (a single range: the used part, a column separator after every
  // cell, a row end after every row) and 'PICT' (a picture of a single
  // range) as asked, then 'CLRX' (the cell stream of every selected range).
  void Copy(bool text, bool picture);
  void Cut(bool values, bool formulas, bool attributes, bool borders, bool notify);
  void CutCommand();
  // The first of 'CLRX', 'TEXT' and 'PICT' the clipboard holds, at the
  // current cell or the selection. Text goes in as if typed, a field per
  // cell (tab between fields, CR, or CR LF, between lines); a field for a
  // cell that cannot be edited alerts item 48 and pastes nothing.
  void Paste(bool values, bool formulas, bool attributes, bool borders, bool notify);
  void PasteCommand();
  void PasteWithOptions();
  // The edit commands 1 to 7 (undo, redo, cut, copy, paste, clear, select
  // all); the rest go to the grid.
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  // Bit k - 1 for edit command k.
  int32_t GetEditMenuState();
  int32_t GetEditFlags() override { return GetEditMenuState(); }
  bool CanPasteType(uint32_t type) override { return AcceptsScrapType(type); }
  // Undo and redo are the sheet's own.
  bool HandlesUndo() override { return true; }
  static bool AcceptsScrapType(FourCharCode type);
  // The text flavour's separators: a quote (0 none), the column separator
  // and the row end.
  void SetTextSeparators(char16_t quote, char16_t column, char16_t row) {
    quoteChar_ = quote, columnSeparator_ = column, rowEnd_ = row;
  }
  char16_t QuoteChar() const { return quoteChar_; }
  char16_t ColumnSeparator() const { return columnSeparator_; }
  char16_t RowEnd() const { return rowEnd_; }
  // The area options (0 to 40) whose value the sheet keeps as it is given:
  // a new value sets the changed flag, the same value changes nothing.
  int32_t KeptOption(int32_t option) const { return option >= 0 && option <= 40 ? keptOptions_[option] : 0; }
  void SetKeptOption(int32_t option, int32_t value) {
    if (option < 0 || option > 40 || keptOptions_[option] == value) return;
    keptOptions_[option] = value;
    SetChanged();
  }

  // --- files (cx_document_files.cpp) -----------------------------------------
  // Reads the file into the document by its type ('????', 0: the file's own
  // type, else its first four bytes). Raises 19 when it cannot be read, 23
  // for a type this sheet does not read, and the readers' codes; the
  // document stays as it was on every error.
  void OpenByType(const VString* path, FourCharCode type, bool asTemplate);
  // The reading switch on an open stream: native documents, SYLK and text.
  void ReadByType(VStream* stream, FourCharCode type);
  // Tab-separated text: a field per cell, a line per row.
  void ImportText(VStream* stream, FourCharCode type);
  // The document written in the form of the type into a new file that
  // replaces the path's only after a complete write; false (the old file
  // left) when writing fails.
  // SYLK and HTML take the selected ranges only when asked.
  bool WriteByType(const VString* path, FourCharCode type, FourCharCode creator, bool selectionOnly = false);
  // The save dialog (the plug-in's settings 12258, or 12260 for HTML) for
  // the area's name as a document ('CLRX'), a template ('CLRT') or HTML;
  // the chosen file is written by the chosen type, a native one becomes
  // the document's file. False when cancelled or when writing failed.
  bool SaveAs(bool html, bool asTemplate, VString* chosenPath = nullptr);
  // Into the document's file, or through SaveAs without one.
  bool Save();
  // The area's template: the area's name (or "Cellarix") and "_" in the
  // folder of the host's database file (else of the structure).
  void TemplatePath(VString* path) const;
  // Writes the sheet as the area's template, asking before it replaces an
  // old one; an alert says when it could not be written. False when not
  // written.
  bool SaveAsTemplate();
  // Reads the area's template: the file of the name when it is a native
  // document, else the name with ".QZCX" by its own type. A missing file is
  // passed over; one that cannot be read leaves the sheet as it was and
  // says so. True when a template was read.
  bool LoadTemplate();
  // The sheet, or its selected ranges, as SYLK text (cx_sylk_export.cpp).
  void ExportSylk(VStream* stream, bool selectionOnly);
  // SYLK text into the sheet, its first cell at (column offset + 1, row
  // offset + 1); the F records' settings only when asked, the document
  // emptied first when asked. Raises 22 for a text that is not SYLK, 100
  // for a line too long to take (cx_sylk_import.cpp).
  void ImportSylk(VStream* stream, int32_t columnOffset, int32_t rowOffset, bool applySettings, bool prepareDocument);
  void ImportSylkBytes(const uint8_t* data, size_t size, int32_t columnOffset, int32_t rowOffset, bool applySettings,
                       bool prepareDocument);
  // SYLK text placed at (column, row), after inserting the rows it spans
  // when asked; the range it covers is selected, and its rows grow to their
  // content when rows follow it. Answers 0, the language error (64 for a
  // text that reaches past row 268435455: nothing is inserted or pasted; 62
  // for a range over the linked rows), or 1 for another failure.
  int32_t PasteSylk(const uint8_t* data, size_t size, int32_t column, int32_t row, bool applySettings,
                    bool insertRows);
  // The sheet, or its selected ranges, as an HTML page of tables
  // (cx_html_export.cpp).
  void ExportHtml(VStream* stream, bool selectionOnly);
  // The used part of the sheet, or of its stored selection's ranges, as
  // text: what each cell shows, a tab after every cell, CR LF after every
  // row.
  void ExportText(VStream* stream, bool selectionOnly);
  // The open dialog (settings 12256): the chosen file's path, false when
  // cancelled.
  bool AskOpenPath(VString* path);
  // The document's file: the native file it was read from or saved to.
  const VString* DocumentFile() const { return &documentFile_; }
  void SetDocumentFile(const VString* path) { documentFile_.SetString(path); }

  // --- drawing ----------------------------------------------------------------
  // A pane's cells area is drawn in three passes: the layer under the cells
  // (pass 1: the attribute ranges' lookup index built when missing, the
  // backgrounds), the cells (pass 2), the layer over them (pass 3: the
  // selection and the current-cell frame, both drawn by inverting pixels).
  void BeginCellsPass(VGridAreaView* area, VPort* port, VRegion* update, int32_t h, int32_t v, int32_t width,
                      int32_t height, int16_t pass, int16_t tag) override;
  void EndCellsPass(VGridAreaView* area, VPort* port, VRegion* update, int32_t h, int32_t v, int32_t width,
                    int32_t height, int16_t pass, int16_t tag) override;
  bool HasRangeIndex() const { return ranges_.HasIndex(); }
  CXRangeAttributeMap* AttributeRanges() { return &ranges_; }

  // The layer hook: part 1 under the cells (answers whether any column was
  // walked for backgrounds), part 3 over them; other parts draw nothing.
  bool DrawLayers(VPort* port, VSplitPane* pane, int32_t left, int32_t top, int32_t width, int32_t height,
                  int16_t part);
  // One cell: grid lines, then (unless hidden or being edited) its content
  // or, for an empty cell, the texts of the nearest filled neighbours that
  // flow into it. Each cell is drawn once per pass number.
  void DrawCell(VPort* port, VRegion* update, VSplitPane* pane, int32_t column, int32_t row, int32_t x, int32_t y,
                int32_t width, int32_t height, int16_t pass, int16_t tag, bool activePane) override;
  void DrawColumnHeaderCell(VPort* port, VRegion* update, VSplitPane* pane, int32_t column, int32_t row, int32_t x,
                            int32_t y, int32_t width, int32_t height, int16_t pass, int16_t tag) override;
  void DrawRowHeaderCell(VPort* port, VRegion* update, VSplitPane* pane, int32_t column, int32_t row, int32_t x,
                         int32_t y, int32_t width, int32_t height, int16_t pass, int16_t tag) override;
  // The selection's pixels inverted, unless the view is inactive (and the
  // selection is not kept shown) or pictures are selected.
  void InvertSelectionRegion(VGridAreaView* area, const VGridRangeList& selection, VPort* port,
                             VRegion* region) override;
  void DrawSelection(VGridAreaView* area, const VGridRangeList& selection, VPort* port, VRegion* region) {
    InvertSelectionRegion(area, selection, port, region);
  }
  // The cell's rectangle outlined 2 pixels wide by inversion; the cell's
  // own grid lines (its right and bottom pixel) are covered too unless the
  // in-cell editor is open.
  void DrawCurrentCellFrame(VPort* port, int32_t column, int32_t row, const VRect& cellRect) override;
  // The row-parity background of one cell; none and white are not painted.
  void FillCellBackground(VPort* port, int32_t column, int32_t row, int32_t left, int32_t top, int32_t width,
                          int32_t height);
  // The backgrounds of the cells under a pixel rectangle (content
  // coordinates): the defaults' rows, the attribute ranges', the cells' own.
  bool FillBackgrounds(VPort* port, const VRect& pixels);
  // Grows a text's rectangle over the empty neighbours in the directions
  // asked, each direction by at most `needed` pixels.
  void OverflowText(int32_t column, int32_t row, CXPixelRect* rect, int32_t needed, bool left, bool right, bool up,
                    bool down) override;
  // The current cell drawn at once in every pane that shows it, with `value`
  // shown in place of its own when given (not taken).
  void RedrawCurrentCell(const VValue* value);
  // Inverts the part of the range each pane shows; twice gives the pixels
  // back.
  void HighlightRange(const VGridRange& range);

  // The range a picture of it covers: its columns cut so that they add up
  // to at most 12000 pixels (the column that passes 12000 becomes the
  // last), its rows likewise; open ends run to the last column or row.
  VGridRange PictureRange(const VGridRange& range) const;
  // A picture of the range (the caller's), 3 pixels of margin around it:
  // grid lines, backgrounds and cells drawn with a pass of the document's
  // own counter. Null for an empty range or when no picture can be made.
  VEMFPicture* RangePicture(const VGridRange& range);

  // A band of rows a..b for printing, at the port's origin: with the print
  // settings' headers, the column and row headers framed in black; the grid
  // as the print settings say; then the cells' backgrounds and the cells
  // over columns 1 to the last column with content.
  void DrawRows(VPort* port, int32_t first, int32_t last);
  // --- printing (exchange/cx_printing.cpp) -----------------------------------
  // The print ranges (or, without any, the content of the sheet: none
  // raises 81) laid out on the print record's pages and printed across,
  // then down; only the one page when `singlePage` is above 0. The page
  // setup and print dialogs when asked (cancelled: nothing printed). A new
  // record takes the printer's defaults. Answers the pages printed. With
  // one page and `picture` given, that page is drawn into a new picture of
  // the paper's size (the caller's) instead of going to the printer.
  int32_t Print(bool pageSetup, bool printDialog, int32_t singlePage, VEMFPicture** picture = nullptr);
  // The formula cells and then the cell names, listed on pages of the print
  // record once its print dialog is confirmed. Answers the pages printed (0
  // when cancelled or when there is nothing to list).
  int32_t PrintFormulas();
  // The print record, made with the printer's defaults on first use.
  VPrintRecord* MakePrintRecord();
  // The width and height of the cells a printed page holds, in screen
  // pixels, for the page-break lines over the sheet.
  CXPageLengths ScreenPageLengths();
  // The pages of the last layout, -1 when they were not counted.
  int32_t PrintedPageCount() const { return pageCount_; }
  bool IsPrinting() const { return printing_ != 0; }
  VPrintRecord* PrintRecord() const { return printRecord_.get(); }
  // The two print settings the band reads.
  void SetPrintFlags(bool headers, bool grid) { printHeaders_ = headers ? 1 : 0, printGrid_ = grid ? 1 : 0; }
  bool PrintsBandHeaders() const { return printHeaders_ != 0; }

  // Splitting and joining panes end any editing first (none is open in
  // this build). A split sets the header strips again, so that new panes
  // take them, and marks the document changed and modified.
  bool SplitPane(bool rows, int16_t index, int32_t position, bool adjust, bool fixed) override;
  void RemoveSeparator(bool rows, int16_t index) override;

  // The display options the drawing reads.
  // The display options are the document's stored ones (written with it).
  using DisplayOptions = CXDisplayOptions;
  DisplayOptions& Display() { return store_.display; }
  const DisplayOptions& Display() const { return store_.display; }
  // Whether the in-cell editor is open on the cell: it edits the current
  // cell while it exists.
  bool IsEditingCell(int32_t column, int32_t row) const;
  // The open in-cell text editor, which registers itself and is forgotten
  // when it goes.
  VView* CellEditor() const { return cellEditor_; }
  void SetCellEditor(VView* editor) { cellEditor_ = editor; }
  // Ends an open in-cell edit: what the editor gives goes into the current
  // cell (a text as typed in, "=" making a formula), then the editor goes.
  // A value the cell refuses leaves the cell as it was. Nothing without an
  // editor.
  void EndCellEditing();
  // What return does in the editor: 0 ends the edit, 1 inserts a line, 2 to
  // 4 insert one with command, shift or option held (and end it without).
  int16_t ReturnKeySetting() const { return returnKeys_; }
  void SetReturnKeySetting(int16_t setting) { returnKeys_ = setting; }
  // Whether arrows at the text's ends stay in the editor (in-place areas):
  // 1 left and right, 2 up and down, 3 all four, 0 none.
  int16_t ArrowKeySetting() const { return arrowKeys_; }
  void SetArrowKeySetting(int16_t setting) { arrowKeys_ = setting; }
  // The text being edited begins with "=".
  bool IsFormulaEntry() const { return formulaEntry_ != 0; }
  void SetFormulaEntry(bool flag) { formulaEntry_ = flag ? 1 : 0; }
  // Whether the editor's next key goes to the area's key event first.
  bool KeyEventFlag() const { return keyEventFlag_ != 0; }
  void SetKeyEventFlag(bool flag) { keyEventFlag_ = flag ? 1 : 0; }
  // The sheet view is active: itself, or the area it is docked in.
  bool IsViewActive();
  // The pictures over the sheet (cx_pictures.h) and how many are selected.
  CXPictureList& Pictures() { return store_.pictures; }
  const CXPictureList& Pictures() const { return store_.pictures; }
  int32_t CountSelectedPictures() const { return store_.pictures.CountSelected(); }
  // A picture (adopted; none: an empty picture object) placed at the
  // current cell with no offset, appended; answers its number.
  int32_t AddPicture(VPicture* picture);
  // A picture linked to a field or an expression, at the current cell; the
  // link is the picture's.
  int32_t AddLinkedPicture(VHostLink* link);
  int32_t AddPictureObject(CXPictureObject* picture);
  // A click on a picture: the cell entry is accepted and the cell
  // selection cleared.
  void EndPictureClick();
  // The keys the selected pictures take (arrows, delete, tab): true when
  // the key was theirs.
  bool PictureKey(const VKeyEvent& event);

  // --- cell entry (cx_document_entry.cpp) ------------------------------------
  // The entered value (taken) into the cell: a formula for a text that
  // begins with "=" unless literal, a number or date for a text that reads
  // as one, else the text. False when the sheet refuses it (the cell is then
  // unchanged and the entry bar shows it again). Area event 9 follows for
  // the changed cells.
  bool CommitCellValue(int32_t column, int32_t row, VValue* value, bool literal);
  // Into the current cell, literal as its attributes say.
  bool CommitEntry(VValue* value);
  // Opens the in-cell editor on the current cell (with the cell's text when
  // asked).
  void BeginEditing(bool withText);
  // Closes the editors: the edited text is committed unless cancel.
  void EndEditing(bool cancel);
  // Ends the previous edit, opens the editor over the current cell (with
  // the cell's edit text when asked), gives it the focus and selects its
  // text; answers whether the cell had an edit text.
  bool BeginCellEdit(bool withText);
  // After a key or a click moved the current cell: the typing mask's bit 4
  // opens the editor on an editable cell.
  void AfterCurrentCellMoved(VKeyEvent* event);
  // While a formula is typed: a click or drag over the cells puts the
  // reference into the text at the caret.
  void InsertReference(VGridAreaView* area, VMouseEvent& event);
  // The reference text of a range as it goes into a formula being typed:
  // "B3", "B3:C4", with "+" first after an operand, the function of item 17
  // of 'STR#' 12258 around a range after a lone "=".
  void ReferenceInsertion(const VString* typed, const VGridRange& range, VString* before, VString* after) const;
  void ClickIntoEditor(int32_t column, int32_t row, VGridAreaView* area, VMouseEvent& event);
  void TypeIntoEditor(int32_t column, int32_t row, VKeyEvent& event);
  // The sheet's keys (0 handled, 1 not, 2 or 3 given back to the window).
  int32_t HandleKey(VKeyEvent& event) override;
  void CellMouseDown(VGridAreaView* area, int32_t column, int32_t row, VMouseEvent& event);
  void ColumnHeaderMouseDown(VGridAreaView* area, int32_t column, VMouseEvent& event);
  void RowHeaderMouseDown(VGridAreaView* area, int32_t row, VMouseEvent& event);
  // The width (height) the content of the column (row) needs: the default
  // 108 (the grid's default height) when it holds no cell.
  int32_t GetFitColumnWidth(int32_t column, int32_t firstRow, int32_t lastRow) override;
  int32_t GetFitRowHeight(int32_t row, int32_t firstColumn, int32_t lastColumn) override;
  // Focus and activation: editing ends with the focus; area events 0 and 1.
  void LoseFocus(VFrame* newFocus) override;
  void TakeFocus() override;
  void SetActive(bool flag) override;
  // References go into the typed formula while this is set.
  bool IsReferenceMode() const { return referenceMode_ != 0; }
  void GetLastClick(int32_t* column, int32_t* row) const { *column = lastClickColumn_, *row = lastClickRow_; }
  // What the accept key does after committing: 1 as tab, 2 as return, 0
  // nothing.
  int16_t AfterEntryMove() const { return afterEntryMove_; }
  void SetAfterEntryMove(int16_t move) { afterEntryMove_ = move; }
  // The frame that holds the open in-cell editor.
  VView* EditorFrame() const { return editorFrame_; }

  // --- entry bar ----------------------------------------------------------------
  // The area's entry view (not owned; it registers and unregisters itself)
  // and whether it is the active one, taking edits for the current cell.
  CXEntryView* EntryBar() const { return entryBar_; }
  void SetEntryBar(CXEntryView* view) { entryBar_ = view, entryActive_ = 0; }
  bool IsEntryBarActive() const { return entryBar_ && entryActive_ != 0; }
  void SetEntryBarActive(bool flag) { entryActive_ = flag ? 1 : 0; }
  // The bar's text was edited: the in-cell editor takes the same text.
  void EntryTextChanged(const VString* text);
  // The bar shows the current cell's edit text (the open editor's text
  // while one is open), unmarked, read-only for a cell that cannot be
  // edited; only when the area takes event 12006 and no language command
  // runs on it.
  void ShowCurrentCellInEntryBar();

  // --- small view operations ----------------------------------------------------
  // The view's activation: area event 0 and a redraw, unless the skip flag
  // is set (it is then cleared and nothing else happens).
  void RequestActivate();
  void SkipNextActivation() { skipActivation_ = 1; }
  bool SkipsNextActivation() const { return skipActivation_ != 0; }
  // Remembers the previous current cell, moves the current cell into view
  // and fires area event 8 with the cell.
  void SetCurrentCell(int32_t column, int32_t row);
  void GetPreviousCurrentCell(int32_t* column, int32_t* row) const {
    *column = previousColumn_, *row = previousRow_;
  }
  // The range selected (its first cell current), then area event 7.
  void SelectRange(const VGridRange& range);
  // Every cell selected (no graphic object is ever selected here).
  void SelectAll();
  // The text editing starts with: a formula's text, else the value as text.
  void GetEditText(int32_t column, int32_t row, VString* text);
  // Area event 11 with the cell under the point (content coordinates).
  void FireCellEventAt(int32_t x, int32_t y);
  // One value drawn in a box with the cell's format, font and alignment; a
  // lone character 18 shows as a check mark.
  void DrawCellValue(VPort* port, const VValue* value, const CXPixelRect& box, const CXCellAttributes& attributes,
                     int32_t column, int32_t row);
  // A text that is exactly character 18 becomes a check mark: "a" in
  // Webdings 13 point with the Webdings option, else the root sign 8730.
  void SubstituteCheckMark(VPort* port, VString* text) const;
  // The undoable action (code 0 none) and its value, taken; the area's undo
  // item text follows it (UndoItemText).
  void SetUndoState(int16_t code, VValue* value);
  int16_t UndoCode() const { return undoCode_; }
  const VValue* UndoValue() const { return undoValue_.get(); }
  void UndoItemText(VString* text) const;
  // The area's Undo (1) and Redo (2) items: the names of the next actions,
  // enabled while there are some (null: the list is empty).
  void RefreshUndoMenus(const VString* nextUndo, const VString* nextRedo);
  // A sheet area's style pop-up (object 195): message 17 of 'STR#' 12260,
  // then the document's style names.
  void RefreshStyleMenu();
  // The list becomes the document's (entries and next id); the style menu
  // follows and the document is modified and changed.
  void SetStyleList(const CXStyleList& list);
  // The display formats become the list's (entries and next id).
  void SetFormatList(const FormatList& list);
  // The style number of the name (0 for none), after the menu's refresh.
  uint16_t FindStyle(const VString* name);
  // The cell names become the list's; RestoreCellNames swaps them with the
  // saved ones (the cell-name undo action's exchange).
  void SetCellNameList(const CXCellNameList& list);
  void RestoreCellNames(CXCellNameList* saved);
  // A drag of the cell region (rect in the view's window coordinates)
  // handed to the host, with the drag flags of the kind (1 to 10); when the
  // host reports a drop, its record is kept and area event 10 fires with
  // the cell. True when dropped.
  bool StartCellDrag(VView* view, const VRect& rect, int32_t column, int32_t row, int16_t kind);
  // The drag kind of a click on the outline of a selected range (1 whole
  // rows, 4 whole columns, 7 cells) with the range's rectangle in the
  // window; 0 for a click elsewhere.
  // The linked rows' table follows the current row (its selected record
  // moved there); false, after a beep, when the host refuses.
  bool FollowLinkedRecord();
  int16_t SelectionBorderAt(VGridAreaView* area, const VMouseEvent& event, VRect* rect) const;
  // The drag flags of a kind: 1-6 16 to 512, 7-9 2, 4, 8, 10 288; 0 else.
  static uint16_t CellDragFlags(int16_t kind);
  // The last drag's cell and kind, and the host's drop record (0 without).
  void GetLastDrag(int32_t* column, int32_t* row, int16_t* kind, intptr_t* drop) const {
    *column = dragColumn_, *row = dragRow_, *kind = dragKind_, *drop = dragDrop_;
  }
  // With all rows (columns) selected every row (column) with a record and
  // the default take the size; else the rows (columns) of the selected
  // ranges. Undo state 176 (173) with the size.
  void SetRowHeightForAll(int16_t height);
  void SetColumnWidthForAll(int16_t width);

  // The names of the number formats (fonts) in list order into a text
  // array and, when given, their numbers into a number array.
  void ListFormats(VStringArray* names, VArrayValue* numbers) const;
  void ListFonts(VStringArray* names, VArrayValue* numbers) const;

  // --- drop targets -------------------------------------------------------------
  // What a drag over the sheet would do: the code (0 none, 2 insert rows,
  // 3 insert columns, 4 onto the cell, 5 between rows, 6 onto the row,
  // 7 between columns, 8 onto the column) and its target cell.
  struct DropState {
    uint8_t code = 0;
    int32_t column = 0;
    int32_t row = 0;
    VRect feedback;
    uint8_t feedbackCode = 0;
  };
  // The drag's source: the margins (pixels outside a pane) in which the
  // panes scroll toward the mouse.
  struct DropSource {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool HasMargins() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
  };
  // Drop modes: 1 insert only, 2 replace only, any other automatic.
  void SetDropMode(int16_t mode) { dropMode_ = mode; }
  int16_t DropMode() const { return dropMode_; }
  const DropState& Drop() const { return drop_; }
  // The point is in the sheet view's coordinates. A phase other than 1
  // starts a new drag. True when a target was found (or, in the scrolling
  // pass, when the feedback rectangle meets a pane); the drop state holds the
  // code and the target, and the feedback is drawn.
  bool FindDropTarget(uint32_t dragged, uint32_t accepted, const DropSource* source, VRect* feedback,
                      const VPoint& point, int16_t phase, bool scrollingPass);
  // Whether the rectangle (sheet view coordinates) can take the kinds: any
  // pane's cells; its column-header strip only for column kinds, its
  // row-header strip only for row kinds; with the source's margins when
  // nothing is met without them.
  bool CanDropAt(const DropSource* source, uint32_t kinds, const VRect& rect);
  // Erases the previous feedback unless it is the same, then draws the new
  // one by inverting pixels (a frame for a cell, row or column, a filled bar
  // for an insertion point); code 0 only erases.
  void DrawDropFeedback(uint8_t code, int16_t phase, const VRect& rect, int32_t column, int32_t row);

  // The filters the mouse and key handling asks first. Masks as the
  // language sets them.
  void SetInteractionMasks(uint32_t edit, uint32_t actionClick, uint32_t typing, uint32_t action) {
    editMask_ = edit, actionClickMask_ = actionClick, typingMask_ = typing, actionMask_ = action;
  }
  void GetInteractionMasks(uint32_t* edit, uint32_t* actionClick, uint32_t* typing, uint32_t* action) const {
    *edit = editMask_, *actionClick = actionClickMask_, *typing = typingMask_, *action = actionMask_;
  }
  // A click's bits: single 128 / 32 / 512 for control / alt / shift, double
  // 256 / 64 / 1024; 8 (single) or 16 (double) without a modifier.
  static uint32_t MouseBits(int16_t clicks, bool control, bool alt, bool shift);
  bool EditClickAllowed(const VMouseEvent& event) const;
  bool TypingClickAllowed(const VMouseEvent& event) const;
  bool EditKeyAllowed(int32_t keyCode) const;
  bool TypingKeyAllowed(int32_t keyCode, bool refused, bool hasCharacter) const;
  bool ActionAllowed(const VMouseEvent& event, int32_t action, int32_t column, int32_t row) const;
  // Clicks on the cells and on the header strips select by dragging, when
  // the edit filter lets the click through.
  void CellsClicked(VGridAreaView* area, int32_t column, int32_t row, VMouseEvent& event) override;
  // A picture's cursor over it, else the grid's.
  int32_t CellsCursor(VGridAreaView* area, VMouseEvent& event) override;
  void ColumnHeaderClicked(VGridAreaView* area, int32_t column, int32_t row, VMouseEvent& event) override;
  void RowHeaderClicked(VGridAreaView* area, int32_t column, int32_t row, VMouseEvent& event) override;
  // The kinds of data the sheet takes by drag or paste.
  static bool AcceptsDataKind(FourCharCode kind);
  // The cursor over a point of a cells area (content coordinates): 12256 on
  // the cells, 0 outside them.
  int32_t CursorAt(int32_t x, int32_t y) const;

  // --- checks (none returns when it fails) ------------------------------------
  void CheckColumn(int32_t column);
  int32_t CheckRow(int32_t row);
  void CheckCell(int32_t column, int32_t row);
  void CheckRange(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // CheckRange answered as a test.
  bool IsValidRange(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
  // The cell check, then 62 when the cell lies in the linked block.
  void CheckWritableCell(int32_t column, int32_t row);

  // --- cells ----------------------------------------------------------------
  // A new value the caller owns, or null for an absent cell.
  VValue* GetCellValue(int32_t column, int32_t row);
  bool PutCellValue(VValue* value, int32_t column, int32_t row);
  int32_t GetCellKind(int32_t column, int32_t row);
  bool IsCellEditable(int32_t column, int32_t row);
  CXCell* CellAt(int32_t column, int32_t row) const;
  // The cell is one of a linked column inside the linked rows.
  bool IsInLinkedRows(int32_t column, int32_t row) const;
  // The kind of the linked block by its first linked column: 1 a field or
  // method link, 2 an array link, 0 without a block or link.
  int16_t LinkedBlockKind() const;
  // What the formulas read of the linked rows: the block, its linked
  // columns and their elements.
  bool DynamicRows(int32_t* first, int32_t* count) const override;
  bool IsBoundColumn(int32_t column) const override;
  VValue* BoundValue(int32_t column, int32_t row) override;
  bool BoundAggregate(int32_t column, int32_t kind, double* out) override;

  // --- linked columns (cx_document_links.cpp) ---------------------------------
  // The document's linked rows, null without linked columns.
  CXLinkedRows* LinkedRows() const { return store_.linkedRows.get(); }
  // The sheet's rows brought in step with the linked rows' count (undo
  // recording suspended): rows deleted from the block's end, or inserted
  // after its last row with that row's look. Linked rows without links go.
  void SyncLinkedRows();
  // Columns column.. linked to the arrays named (a name may carry the
  // interprocess prefix); the rows start at `row` when there are none yet.
  void LinkColumnsToArrays(int32_t row, int32_t column, const std::vector<VUniString>& names);
  // Columns column.. linked to the fields of the master table's records; a
  // field 0 makes a method column of the type, with the method named.
  void LinkColumnsToFields(int32_t row, int32_t column, int16_t table, const std::vector<int16_t>& tables,
                           const std::vector<int16_t>& fields, const std::vector<int32_t>& types,
                           const std::vector<VUniString>* methods);
  // Gives the link's column this link (the old one goes); takes the link.
  void AddLinkedColumn(CXColumnLink* link);
  void UnlinkColumns(int32_t firstColumn, int32_t count);
  // Every column's link removed (the rows of the old block go with it),
  // then new linked rows from firstRow over the master table made of the
  // links, which the document takes; no links leave no linked rows.
  void ReplaceLinkedColumns(int32_t firstRow, int16_t masterTable, const std::vector<CXColumnLink*>& links);
  // Raises 6 (a name the host cannot resolve), 7 (a variable of kind 20,
  // 26 or 29) or 11 (arrays of different sizes).
  void CheckArrayNames(const std::vector<VUniString>& names);
  // The host's notice for these watchers (their tokens).
  void HostLinksChanged(const uint32_t* watchers, int32_t count);
  // Every watch dropped and the linked rows deleted (their rows stay).
  void DropLinkedRows();
  // The rows' hooks set and every link's watch registered.
  void AttachLinkedRows();

  // --- drag records -------------------------------------------------------------
  struct DragRecord {
    int32_t dragWord = 0;
    uint8_t hostRecord[38] = {};
    int32_t hostReference = 0;
    int32_t objectReference = 0;
    int32_t column = 0;
    int32_t row = 0;
    int32_t kind = 0;
    int32_t pointH = 0;
    int32_t pointV = 0;
    int32_t extra = 0;
  };
  const DragRecord& DragSource() const { return dragSource_; }
  const DragRecord& DropTarget() const { return dropTarget_; }
  // The host's drag block (host area event 82), before the drop is handled.
  void TakeDragBlock(const uint8_t* block);
  void CopyDragSource(const CXDocument* other);
  void CopyDropTarget(const DragRecord& record);
  // The entered value as a cell (null for none); the value is consumed.
  // A text that begins with "=" gives a formula cell unless literal.
  bool MakeCellFromValue(int32_t column, int32_t row, VValue* value, CXCell** cell, bool literal);
  // Replaces the cell at (column, row) (null empties it) and marks the
  // document changed and modified. Takes the cell.
  void CommitCellValue(int32_t column, int32_t row, CXCell* cell);
  // The same, recorded for undo first (a CXCellAction) while recording.
  void CommitRecordedCell(int32_t column, int32_t row, CXCell* cell);
  // The walk of the language's next-cell command: order 0 next column, 1
  // next row, 2 previous column, 3 previous row; (0, 0) when it comes back.
  void NextFilledCell(int16_t order, int32_t* column, int32_t* row);
  bool GetUsedExtent(int32_t* lastColumn, int32_t* lastRow, const CXRange* range);
  bool GetContentExtent(int32_t* lastColumn, int32_t* lastRow, const CXRange* range);
  bool ResolveAttributes(CXCellAttributes* out, int32_t column, int32_t row, bool withDefaults) const;

  // --- attribute sets and numbered lists ------------------------------------
  // Set -1 is the document's default set, -2 the headers', -3 the print
  // default; any other index is a style of the style list. False for a style
  // that does not exist. Writing a style's set marks the list changed.
  bool GetAttributeSet(int32_t index, CXCellAttributes* out) const;
  bool SetAttributeSet(int32_t index, const CXCellAttributes& attributes);
  // The text of entry `number` of the style list (list 0) or the format list
  // (list 1); false when there is no such entry.
  bool EntryText(int16_t list, int32_t number, VString* text) const;
  // The document reports its kind: 'CLRX'.
  static constexpr FourCharCode kKind = FourCC("CLRX");

  // --- names and links ------------------------------------------------------
  // The column's letter name: 1 "A", 26 "Z", 27 "AA", 702 "ZZ", 703 "AAA".
  static void ColumnName(int32_t column, VString* name);
  // The header label of a row or column: its title when one is set, else
  // the letter name or the number.
  void HeaderLabel(bool column, int32_t number, VString* label) const;
  // Whether the text may name a cell (the formula language's name rule).
  static bool IsValidName(const VString* name);
  void AddCellName(int32_t column, int32_t row, const VString* name);
  void RemoveCellNames(int32_t column, int32_t row);
  // The name at a position of the names list (from 1), recorded for undo;
  // false when there is none.
  bool DeleteCellName(int32_t position);
  bool CellOfName(const VString* name, int32_t* column, int32_t* row) const;
  void NameOfCell(int32_t column, int32_t row, VString* name) const;
  const CXCellNameList& Names() const { return names_; }
  // The cell shows the process variable (the field): recorded for undo,
  // its own look kept, its row grown to the content when rows follow it.
  // False for a cell of the linked rows, which can't be linked.
  bool LinkCellToVariable(int32_t column, int32_t row, const VString* name);
  // Kind 0 takes a control out of the cell; kinds 1 to 5 empty the cell and
  // put a control of that kind bound to the variable text ("name" or
  // "name{n}" after a scope prefix). Raises 5 for another kind or a
  // variable text that does not parse.
  void SetControlCell(int32_t column, int32_t row, int32_t kind, const VString* title, const VString* variable,
                      const VString* method);
  bool LinkCellToField(int32_t column, int32_t row, int16_t table, int16_t field);
  // The linked cell stored in place of (column, row) as above.
  void StoreLinkedCell(int32_t column, int32_t row, CXCell* cell);

  // --- area events ----------------------------------------------------------
  // Runs the event's method with six parameters (the area, the event, the
  // modifier keys: 4096 Ctrl, 2048 Alt, 512 Shift, then the two numbers and
  // the 16-bit extra); true (cancel the default handling) only when the
  // method answers a boolean true. False without a method.
  bool SendAreaEvent(int32_t event, int32_t first, int32_t second, int16_t extra);
  // An event method refuses the move, click or key the area handles: the
  // event's sending answers true (cancel) as if the method had said so.
  void RefuseEvent() { refused_ = 1; }
  // The method of the event, the document's own first, else the package's.
  VHostMethod* EventMethod(int32_t event) const;
  // The document's own method of the event, null when it has none.
  VHostMethod* OwnEventMethod(int32_t event) const {
    return event >= 0 && event < 12 ? eventMethods_[event] : nullptr;
  }
  void SetEventMethod(int32_t event, VHostMethod* method);

  // The method of action n, the document's own first, else the package's.
  VHostMethod* ActionMethod(int32_t action) const;
  // The document's own method of action n (0 to 235), null when it has none.
  VHostMethod* OwnActionMethod(int32_t action) const;
  // Takes the method (null removes it); the table is made on first need.
  void SetActionMethod(int32_t action, VHostMethod* method);

  // The document's switch of action n (1 to 235): on unless switched off.
  bool IsActionOn(int32_t action) const { return action < 1 || action > 235 || actionSwitches_[action] != 0; }
  void SwitchAction(int32_t action, bool on) {
    if (action >= 1 && action <= 235) actionSwitches_[action] = on ? 1 : 0;
  }

  CXPlugIn* Area() const { return area_; }
  CXPackage* Package() const { return package_; }

  // --- what the sheet model asks of its document ----------------------------
  const CXStyleList* Styles() const override { return &styles_; }
  CXStyleList& StyleList() { return styles_; }
  // After a style was added, renamed or deleted: the style menu follows
  // and the document is modified and changed.
  void StylesChanged() {
    RefreshStyleMenu();
    SetModified();
    SetChanged();
  }
  FontList* Fonts() const override { return &fonts_; }
  FormatList* Formats() const override { return &formats_; }
  const CXCellAttributes& DefaultAttributes(int16_t which) const override;
  bool DefaultFont(VString* name, int16_t* size) const override;
  void EffectiveAttributes(int32_t column, int32_t row, CXCellAttributes* out) const override;
  double ZoomFactor() const override { return zoom; }
  CXPixelRect CellRect(int32_t column, int32_t row) const override;
  int32_t ColumnAt(int32_t x) const override { return VGrid::ColumnAt(x, true); }
  int32_t RowAt(int32_t y) const override { return VGrid::RowAt(y, true); }
  int32_t LastColumn() const override { return GetColumnCount(); }
  int32_t LastRow() const override { return GetRowCount(); }
  bool VisitRange(const CXRange&, const CXCellAttributes&, void*, void*) override { return false; }
  // The evaluation pass number, one counter for the whole plug-in: a wave
  // that crosses documents visits each formula once.
  uint16_t NextChangeStamp() override;
  // A linked cell's value changed: the formulas that depend on it are told
  // in the stamp's pass.
  void CellChanged(int32_t column, int32_t row, uint16_t stamp) override;
  void InvalidateCell(int32_t, int32_t) override { SetChanged(); }
  void AddLink(CXLinkedCell* cell) override;
  void RemoveLink(CXLinkedCell* cell) override;
  int32_t HostAreaReference() const override;
  bool CheckingLinks() const override { return false; }
  void InterprocessPrefix(VString* prefix) const override;
  void PluginString(int16_t list, int16_t index, VString* text) const override;
  // Formulas: the grid's cells, the reference index, the names, the host's
  // strings and variables.
  CXCell* SheetCell(int32_t column, int32_t row) const override { return CellAt(column, row); }
  CXReferenceIndex* References() override { return &references_; }
  bool FindCellName(const VString* name, int32_t* column, int32_t* row) const override {
    return CellOfName(name, column, row);
  }
  int32_t AreaKind() const override { return kCXSheetAreaKind; }
  void HostText(int16_t which, VString* text) const override;
  VValue* HostVariable(const VString* name, int32_t* type) override;
  int32_t FindHostMethod(const VString* name, VString* spelling) const override;
  int32_t FindHostCommand(const VString* name) const override;
  void HostCommandName(int32_t command, VString* name) const override;
  // The restriction flag is the stored one; the lists are the document's.
  bool AllowsVariable(const VString* name) const override {
    return restrictions_.AllowsVariable(store_.restricted != 0, name);
  }
  bool AllowsMethod(const VString* name) const override { return AllowsVariable(name); }
  bool AllowsCommand(int32_t number) const override {
    return restrictions_.AllowsCommand(store_.restricted != 0, number);
  }
  CXRestrictions& Restrictions() { return restrictions_; }
  // Checks the lists an array-linking command was given (see
  // ValidateLinkLists) against the host's fields; on a fault the lists are
  // emptied and the error is raised.
  bool ValidateLinks(std::vector<int32_t>* tables, std::vector<int32_t>* fieldsOrKinds,
                     std::vector<std::u16string>* variableNames);

  // --- documents that refer to this one ---------------------------------------
  // The sheet of the open area of that name (the area's own name), or null.
  CXSheetDocument* FindAreaDocument(const VString* name) override;
  CXReferenceIndex* ReferringReferences(CXSheetDocument* referrer) override;
  // The referring documents (each with its index of the references).
  size_t ReferringCount() const { return referring_.size(); }
  const CXReferenceIndex* ReferringIndex(const CXSheetDocument* referrer) const;
  // The own index and every referring one are told of the change.
  bool TellDependants(int32_t column, int32_t row, int32_t firstDynamicRow, int32_t lastDynamicRow,
                      uint16_t stamp) override;
  // A new pass: the formulas here and in the referring documents that
  // depend on (column, row) are told (the linked block's rows given).
  bool LinkedValueChanged(int32_t column, int32_t row);
  // Columns or rows gone (called before the grid removes them): a new pass
  // tells every index, own and referring, of the formulas reading them.
  void ColumnsDeleted(int32_t first, int32_t last);
  void RowsDeleted(int32_t first, int32_t last);
  // A new pass tells the other documents' formulas that read any cell here.
  bool TellReferringOfEveryCell();
  // Another document's formula at (column, row): its references into this
  // one are forgotten. This document's (or null): the own index forgets it
  // and every other document forgets its references from there.
  void ForgetCell(CXSheetDocument* document, int32_t column, int32_t row) override;
  // The document `referrer` goes (or drops all its formulas): its index here
  // goes with it.
  void DropReferrer(const CXSheetDocument* referrer);
  // An area was named or renamed: this document's references into other
  // sheets are made again against the areas' names now.
  void LinkToNamedAreas();
  VValue* RunHostMethod(const VString* name, VValue* const* arguments, int32_t count) override;
  void ForEachCell(int32_t left, int32_t top, int32_t right, int32_t bottom,
                   const std::function<bool(CXCell*, int32_t, int32_t)>& visit) override;

  // --- structural changes (cx_document_structure.cpp) --------------------------
  // Columns (rows) inserted before `first` or deleted from it on, and a
  // block of cells moved to (column, row): the names, attribute ranges and
  // borders follow, every formula's references are rewritten, and the
  // reference log keeps what UndoStructure needs to put them back.
  void InsertLines(bool columns, int32_t first, int32_t count);
  void DeleteLines(bool columns, int32_t first, int32_t count);
  // The cells alone (kind as MoveBlock's), recorded for undo.
  void MoveCellBlock(const CXRange& block, int32_t column, int32_t row, int16_t kind = 0);
  // The lines from first to last whose record, header title or page break
  // an undo keeps.
  std::vector<int32_t> KeptLines(bool columns, int32_t first, int64_t last) const;
  // The same with the block's names and border lines (kind 0 a move, 1 and
  // 2 a shift left or up over deleted cells, 3 and 4 down or right).
  void MoveBlock(const CXRange& block, int32_t column, int32_t row, int16_t kind);
  // The attribute ranges over the block go to the destination; the block
  // and the strip a shift overwrites give theirs up.
  void MoveRangeAttributes(const CXRange& block, int32_t column, int32_t row, int16_t kind);
  // `count` cells at (column, row) made room for or taken away, the rest of
  // the row or column moving along: direction 0 to the right, 1 down (the
  // cells pushed off the sheet's end go), 2 to the left, 3 up. One undo step.
  void ShiftCells(int32_t column, int32_t row, int32_t count, int32_t direction);
  // The selected block moved to the current cell: the only selected range,
  // or of two the one that does not hold the current cell. False (nothing
  // moved) for any other selection.
  bool MoveBlockToCurrentCell();
  // The two places exchange their cell objects (neither deleted) and then
  // their resolved looks. Nothing for one place.
  void SwapCells(int32_t column1, int32_t row1, int32_t column2, int32_t row2);
  // The rows (columns) of the range, clipped to the used extent, ordered
  // by the key columns (rows), each with its order byte (1 ascending, 0
  // descending); a key of 0 ends the list. Runs of equal values go by the
  // next key; empty values come last. Nothing unless the first key lies in
  // the range and it has two lines. One undo step (the range's content).
  void SortRows(const CXRange& range, const std::vector<int32_t>& keyColumns, const std::vector<uint8_t>& orders);
  void SortColumns(const CXRange& range, const std::vector<int32_t>& keyRows, const std::vector<uint8_t>& orders);
  // With exactly one selected range, its rows sorted by the current column.
  bool SortSelection(uint8_t order);
  // The page break before the column (row) flipped, 0 or less the current
  // one; recorded for undo.
  void TogglePageBreak(bool columns, int32_t line);
  // --- column and row sizes, zoom, limits, options (cx_document_lines.cpp) --------
  // The width a column's content needs over rows first..last: 108 for a
  // column without a record, else the widest of its cells (measured with
  // their resolved look) and its header title's need (an empty title 40);
  // -1 when nothing answers.
  int32_t BestColumnWidth(int32_t column, int32_t firstRow, int32_t lastRow);
  // The height a row's cells over columns first..last need; the default
  // height when none is filled, 0 for a sheet without column records. Row
  // -1 over one column measures its header title.
  int32_t BestRowHeight(int32_t row, int32_t firstColumn, int32_t lastColumn);
  // The widest cell of a column between two rows (empty cells left out with
  // `skipEmpty`) and the tallest non-empty cell of a row between two
  // columns, measured with their resolved attributes; -1 with none.
  int32_t WidestCellIn(int32_t column, int32_t firstRow, int32_t lastRow, bool skipEmpty);
  int32_t TallestCellIn(int32_t row, int32_t firstColumn, int32_t lastColumn);
  // Columns (rows) first..first + count - 1 set to their best size plus
  // extra, last to first, laid out once.
  void FitLines(bool columns, int32_t first, int32_t count, int32_t extra);
  // The zoom as a percent, kept within 25 to 1000; the header strips follow
  // the headers' font.
  void SetZoom(int32_t percent);
  // The last displayed column and row (0: they follow the counts).
  void SetDisplayLimits(int32_t lastColumn, int32_t lastRow);
  // Display options: 0 page breaks, 1 pictures, 2 references. A setter
  // answers whether the option changed; a toggle answers the new value.
  bool SetDisplayOption(int16_t which, bool on);
  bool ToggleDisplayOption(int16_t which);
  // The horizontal (vertical) grid line colour; the changed flag only when
  // asked.
  void SetLineColour(bool horizontal, int32_t colour, bool markChanged);
  bool HasHeaderText(bool columns, int32_t line) const {
    VStr<255> text;
    return GetHeaderText(columns, line, &text);
  }
  // The width the column's header title needs (its part of a best width),
  // -1 without a title.
  int32_t HeaderContentWidth(int32_t column) const;
  // Columns (rows) first..last shown or hidden, recorded for undo.
  void ShowLines(bool columns, int32_t first, int32_t last, bool show);
  // Undoes the last structural change; false when there is none.
  bool UndoStructure();
  // Undoes a structural step an undo action kept (the sheet as the step
  // left it); the referring documents are linked again.
  void UndoStructureStep(CXReferenceLog::Step* step);

  // --- undo and redo (cx_document_undo.cpp) -------------------------------------
  CXUndoList& UndoList() { return *undoList_; }
  const CXUndoList& UndoList() const { return *undoList_; }
  // Whether the editing operations build undo actions now.
  bool IsRecording() const { return undoList_->IsRecording(); }
  // An action handed to the list (which takes it in every case).
  void RecordAction(CXAction* action) { undoList_->Add(action); }
  // The area's Undo and Redo: the most recent step replayed, the sheet
  // marked changed and the Undo and Redo items given their new texts.
  void Undo();
  void Redo();
  // The Undo and Redo items' texts and states from the list.
  void RefreshUndoItems();
  // A column's width (row's height; line 0 the default) set, recorded for
  // undo first.
  void SetLineSizeRecorded(bool columns, int32_t line, int16_t size);
  // A column's (row's) record as an undo action keeps it, and put back.
  CXLineState LineState(bool columns, int32_t line) const;
  void RestoreLineState(bool columns, int32_t line, const CXLineState& state);
  // The size a column's (row's) record stores: -1 (65535) for the default;
  // line 0 is the default size.
  int16_t StoredLineSize(bool columns, int32_t line) const;
  // Manual page breaks before a column (row), kept sorted.
  bool HasPageBreak(bool columns, int32_t line) const;
  void FlipPageBreak(bool columns, int32_t line);
  // The header title of a column (row); an empty or null text removes it.
  void SetHeaderText(bool columns, int32_t line, const VString* text);
  bool GetHeaderText(bool columns, int32_t line, VString* text) const;
  // The cells that carry their own attribute object, each retained for
  // the caller; and such a list put back (every other cell loses its own
  // attributes, emptied cells go).
  std::vector<CXAttributesAction::Own> OwnAttributeCells();
  void RestoreOwnAttributeCells(const std::vector<CXAttributesAction::Own>& cells);
  // A global recomputation: the formulas that read the host or the clock
  // drop their results and are computed again when next read.
  void RefreshVolatileFormulas();
  // With `flush` every formula drops its result (computed again when read);
  // without, the changes kept while automatic evaluation was off reach the
  // formulas that depend on them and the list is emptied. The structural
  // changes run it first, so no kept change crosses one.
  void EvaluateAll(bool flush);
  // The linked pictures take their pictures from their links again (the
  // end of every recomputation).
  void RefreshPictureLinks();
  // Automatic evaluation on or off; turning it on evaluates what waits.
  void SetAutoRecompute(bool on);
  bool AutoRecompute() const { return store_.autoRecompute != 0; }
  const std::vector<std::pair<int32_t, int32_t>>& PendingChanges() const { return pendingChanges_; }
  CXReferenceLog* ReferenceLog() override { return &referenceLog_; }
  void ShiftLines(bool columns, bool insert, int32_t first, int32_t count) override;
  CXCell* TakeCell(int32_t column, int32_t row) override;
  void PlaceCell(int32_t column, int32_t row, CXCell* cell) override;

 private:
  void DisposeAllCells();
  // The next (back: previous) cell of the selection along the row (across)
  // or the column.
  void MoveInSelection(bool across, bool back);
  // An edited value committed; a refused one is alerted, not thrown.
  void CommitEdited(int32_t column, int32_t row, VValue* value, bool literal);
  // The reader's steps; the document is cleared first.
  void ReadContent(VStream* stream);
  void ReadCells(VStream* stream, bool full, int32_t version);
  void ReadOlderContent(const uint8_t* data, int64_t size);
  void ReadSections(VStream* stream, int32_t base);
  void WriteCells(VStream* stream, bool full);
  void WriteSections(VStream* stream, int32_t base);
  // The selected ranges clipped to the sheet; the current cell when none.
  std::vector<CXRange> SelectedRanges();
  // A filled cell drawn by its class in its own rectangle, once per pass.
  void DrawCellContent(VPort* port, CXCell* cell, int32_t column, int32_t row);
  // The cell stops a text's overflow: it is filled or in the linked block.
  bool HoldsContent(int32_t column, int32_t row) const;
  template <typename F>
  void ForEachCellsArea(VPort* port, F draw);
  // The font and size of the first or second record of 'Styl' 13000.
  void ReadDefaultFont();

  // The text a search tests of a cell (its formula or its value), false
  // when the cell takes no part; and whether the cell matches.
  bool SearchedText(const CXTextCriteria& criteria, CXCell* cell, int32_t column, int32_t row, VString* text);
  bool CellMatches(const CXTextCriteria& criteria, const CXAttributeCriteria* attributes, CXCell* cell,
                   int32_t column, int32_t row, VString* text);
  // The linked block's part of a value search (after the position when one
  // is given), and its part of a conversion to values.
  void FindInLinkedRows(const CXTextCriteria& criteria, std::vector<std::pair<int32_t, int32_t>>* cells,
                        int32_t* column, int32_t* row);
  void ConvertLinkedRowsToValues();
  void ReplaceInAttributeRanges(const CXAttributeReplacement& attributes, int32_t* column, int32_t* row);
  void SortLines(bool rows, const CXRange& range, const std::vector<int32_t>& keys,
                 const std::vector<uint8_t>& orders);
  void SortLinesPart(bool rows, const CXRange& range, const std::vector<int32_t>& keys,
                     const std::vector<uint8_t>& orders, size_t level);
  // A cell's place got another object: its dependants are told (or the
  // change kept while automatic evaluation is off).
  void NoteCellMoved(int32_t column, int32_t row);

  // Printing (exchange/cx_printing.cpp).
  // What a page leaves the cells: the header strips as printed, the header
  // and footer bands, and the free width and height less the margins, the
  // repeated titles and the printable slack.
  struct CXPrintSpace {
    int32_t rowHeaderW = 0, columnHeaderH = 0, headerH = 0, footerH = 0, freeW = 0, freeH = 0;
  };
  CXPrintSpace PrintSpace(const CXPrintFrame& frame);
  int32_t PrintLineSize(bool columns, int32_t line);
  std::vector<int32_t> PrintBands(bool columns, int32_t first, int32_t last, int32_t free);
  // Cells left..right by top..bottom with their backgrounds, the first at (x, y).
  void DrawPrintPart(VPort* port, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y);
  void PrintPage(VPort* port, const CXRange& block, const CXHeaderValues& values, int32_t page, int32_t pageCount,
                 int32_t left, int32_t top, int32_t rightEdge, int32_t centreX, int32_t paperH, int32_t bottom,
                 int32_t headerH, int32_t footerH, int32_t rowHeaderW, int32_t columnHeaderH, int32_t freeW,
                 int32_t freeH);
  std::unique_ptr<VPrintRecord> printRecord_;
  int32_t pageCount_ = -1;
  int32_t printPass_ = 0;
  uint8_t printing_ = 0;

  CXPackage* package_;
  CXPlugIn* area_;
  CXStyleList styles_;
  void ImportSylkCell(int32_t column, int32_t row, int32_t columnOffset, int32_t rowOffset, const std::string& text,
                      bool formula);
  void ImportSylkFormat(std::string* record, int32_t columnOffset, int32_t rowOffset, bool applySettings,
                        int32_t producer, const std::vector<struct CXSylkFont>& fonts, int32_t* column, int32_t* row);
  mutable FontList fonts_;
  mutable FormatList formats_;
  CXCellNameList names_;
  CXReferenceIndex references_{this};
  CXReferenceLog referenceLog_;
  CXRestrictions restrictions_;
  struct Referring {
    CXSheetDocument* document;  // not owned; dropped when it goes
    std::unique_ptr<CXReferenceIndex> references;
  };
  std::vector<Referring> referring_;
  // The referring indexes told of one change; false when none was told.
  template <typename F>
  bool TellReferring(F tell);
  // This document's formulas leave the other documents' referring indexes.
  void LeaveReferredDocuments();
  // After a structural change: when other documents hold references of this
  // one's formulas, they are made again from the cells' new places.
  void RelinkReferredDocuments();
  // Lines inserted in or deleted from this sheet: the formulas of the other
  // documents that read it are rewritten to follow its cells. Answers what
  // the undo of the change needs to put them back (null when nothing
  // changed).
  struct ReferringRewrite;
  std::shared_ptr<std::vector<ReferringRewrite>> RewriteReferringFormulas(bool columns, bool inserted, int32_t first,
                                                                          int32_t last);
  void RestoreReferringFormulas(const std::vector<ReferringRewrite>& rewrites);
  CXRangeAttributeMap ranges_;
  CXLineAttributeMap columnAttributes_;
  CXLineAttributeMap rowAttributes_;
  CXCellAttributes defaults_[3];  // the document's, the headers', the print default
  std::vector<CXLinkedCell*> links_;  // registered, not owned
  std::vector<std::pair<int32_t, int32_t>> changedCells_;
  // Cells changed while automatic evaluation was off, in order.
  std::vector<std::pair<int32_t, int32_t>> pendingChanges_;
  VHostMethod* eventMethods_[12] = {};
  std::unique_ptr<VHostMethod*[]> actionMethods_;  // 236 entries, each owned
  uint8_t actionSwitches_[236];
  VStr<63> fontName_;
  int16_t fontSize_ = 9;
  int32_t lastError_ = 0;
  uint8_t modified_ = 0;
  uint8_t changed_ = 0;
  uint8_t defaultsApplied_ = 0;
  uint8_t askToSave_ = 1;
  uint8_t scratch_ = 0;  // a document read to check a stream, never shown
  CXDocumentStore store_;
  TableChoice tableChoice_;
  CXBorderSet borderSet_;
  CXBorderLine currentLine_{1, 0, 0, 0};
  CXCellAttributes lastActionAttributes_;
  char16_t quoteChar_ = 0;
  char16_t columnSeparator_ = 9;
  char16_t rowEnd_ = 13;
  int32_t keptOptions_[41] = {9, 1, 0, 1, 1, 0, 0, 0, 2, 3, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  // The undo steps of the selection's operations (cx_document_selection.cpp).
  bool UndoRecording() const;
  void NoteAttributesForUndo();
  void NoteBordersForUndo();
  void NoteCellForUndo(int32_t column, int32_t row);
  void OpenUndoGroup(int32_t kind);
  void CloseUndoGroup();
  bool HasUndoSteps() const;
  bool HasRedoSteps() const;
  void UndoStep();
  void RedoStep();
  // An empty cell with no record of its own (and no control) leaves the grid.
  void DropBareCell(int32_t column, int32_t row);
  // The text flavour of one range.
  void CopyRangeText(const CXRange& range, VString* text);
  void PasteText(const VString* text, bool notify);
  bool GatherRanges(const std::vector<CXRange>& ranges, CXCellAttributes* out, bool withDefaults);
  VStr<255> documentFile_;
  int32_t drawingPass_ = 0;
  int32_t picturePasses_ = 0;  // the document's own pass counter
  uint8_t printHeaders_ = 1;
  uint8_t printGrid_ = 1;
  DropState drop_;
  uint8_t skipActivation_ = 0;
  int32_t previousColumn_ = 0;
  int32_t previousRow_ = 0;
  std::unique_ptr<CXUndoList> undoList_ = std::make_unique<CXUndoList>();
  // What a block move's step puts back of the document's lists.
  std::function<void()> moveRestore_;
  uint8_t refused_ = 0;
  int16_t undoCode_ = 0;
  std::unique_ptr<VValue> undoValue_;
  int16_t dropMode_ = 0;
  VView* cellEditor_ = nullptr;
  int16_t returnKeys_ = 0;
  int16_t arrowKeys_ = 0;
  uint8_t formulaEntry_ = 0;
  uint8_t keyEventFlag_ = 0;
  uint32_t editMask_ = 0xFFFFFFFF;
  uint32_t actionClickMask_ = 0xFFFFFFFF;
  uint32_t typingMask_ = 0xFFFFFFFF;
  uint32_t actionMask_ = 0xFFFFFFFF;
  VView* editorFrame_ = nullptr;  // owned by its area; deleted with the editor
  CXEntryView* entryBar_ = nullptr;
  uint8_t entryActive_ = 0;
  uint8_t referenceMode_ = 0;
  uint8_t ending_ = 0;  // EndEditing under way
  int16_t afterEntryMove_ = 0;
  int32_t lastClickColumn_ = 0;
  int32_t lastClickRow_ = 0;
  DragRecord dragSource_;
  DragRecord dropTarget_;
  int32_t dragColumn_ = 0;
  int32_t dragRow_ = 0;
  int16_t dragKind_ = 0;
  intptr_t dragDrop_ = 0;  // the host's drop record, not owned
};
