// QZWriteDocument: one word-processor document. It owns its seven texts
// (the body and six header and footer texts), each an engine with its line
// table, the body's page table, the document information and parameters,
// the print record, the font table, the undo log and the collection of its
// stored parts; one text is current and every edit goes through the
// editing bracket (RelayoutBefore / RelayoutAfter), which re-lays out what
// the edit touched. The document draws its pages (DrawPrintPage) and
// answers the geometry of its views.
//
// View modes: 0 page view (pages with their margins, headers and footers),
// 1 normal view (the body's pages one below the other).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/root/vobject.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/geometry/vshape.h"
#include "plugins/qzwrite/model/qzwrite_caret.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_command_site.h"
#include "plugins/qzwrite/model/qzwrite_doc_infos.h"
#include "plugins/qzwrite/model/qzwrite_doc_params.h"
#include "plugins/qzwrite/model/qzwrite_page_pictures.h"
#include "plugins/qzwrite/model/qzwrite_params_layout.h"
#include "plugins/qzwrite/model/qzwrite_search.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

class QZWriteDocSpellers;
class QZWriteEditingSite;
class QZWriteEngine;
class QZWriteEditingView;
class QZWriteFont;
struct QZWriteLineRecord;
class QZWriteFontTable;
class QZWriteLines;
class QZWritePages;
class QZWriteSpellerHost;
class VMeasuringPort;
class VPort;
class VPrintRecord;
class VProgress;
class VKeyEvent;
class VMouseEvent;
class VResFileBase;
class VStream;
class VFile;
class VFrame;

// The style sheets' chunk type; chunk id is the style sheet number.
constexpr uint32_t kQZWriteStyleSheetChunk = QZWriteTag("wSTL");

class QZWriteDocument : public VObject, public QZWriteUndoOwner {
 public:
  // Header and footer texts in their stored order.
  enum Text : int32_t {
    kFirstHeader = 0, kFirstFooter, kLeftHeader, kLeftFooter, kHeader, kFooter, kHeaderFooterCount
  };

  // What the document takes from its plug-in and area when it is made.
  struct Setup {
    bool hasArea = false;        // made for an area of a form
    bool printingArea = false;   // the area only prints
    bool undoEnabled = true;     // the package's undo setting
    int32_t resolution = 0;      // pixels per inch (0: the screen's)
    std::u16string defaultFont = u"Times New Roman";
    std::u16string standardStyleName = u"Normal";
    std::u16string newStyleName = u"Style ";  // item 2 of that list
    // Paper width and height, then the left, top, right and bottom
    // page-setup margins, in hundredths of a millimetre: for a print
    // record that has no paper.
    int32_t paper[6] = {21000, 29700, 2000, 2000, 2000, 2000};
  };
  // The setup's texts and paper from the plug-in's resources: the 'STR '
  // default font and the 'XPPR' paper of id stringListBase, and items 1 and
  // 2 of the list stringListBase + 12. What is missing keeps its default.
  static void ReadSetup(VResFileBase* resources, int16_t stringListBase, Setup* setup);

  explicit QZWriteDocument(const Setup& setup);
  // Made for an area that only prints.
  bool IsPrintingArea() const { return setup_.printingArea; }
  ~QZWriteDocument() override;
  QZWriteDocument(const QZWriteDocument&) = delete;
  QZWriteDocument& operator=(const QZWriteDocument&) = delete;

  // An empty new document: parameters and information reset, one style
  // sheet (number 1), seven empty texts, the body current and laid out.
  void LoadParts();

  // Parts.
  QZWriteDocParams& Params() { return params_; }
  const QZWriteDocParams& Params() const { return params_; }
  QZWriteDocInfos& Infos() { return infos_; }
  QZWritePicturesInPage& PagePictures() { return pagePictures_; }
  VPrintRecord* GetPrintRecord() const { return printRecord_.get(); }
  QZWriteFontTable* GetFontTable() const { return fonts_.get(); }
  QZWriteUndo* GetUndo() const { return undo_.get(); }
  QZWriteChunkCollection* GetChunks() const { return chunks_.get(); }
  QZWriteEngine* GetBody() const { return body_.get(); }
  QZWriteLines* GetBodyLines() const { return bodyLines_.get(); }
  QZWritePages* GetPages() const { return pages_.get(); }
  QZWriteEngine* GetHeaderFooter(int32_t text) const;
  QZWriteLines* GetHeaderFooterLines(int32_t text) const;
  QZWriteFont* GetFont() const { return font_.get(); }
  // The picture caches of the seven texts: their bytes, and their release.
  int32_t PictureCacheSize() const;
  void ClearPictureCaches();
  // A progress indicator of a kind sized to a count, for a converter (none
  // without a view that shows one); the caller deletes it.
  VProgress* NewProgress(int16_t kind, int32_t size) const { return layout_.NewProgress(kind, size); }
  bool HasArea() const { return setup_.hasArea; }

  // Current text.
  QZWriteEngine* GetCurrent() const { return current_; }
  QZWriteLines* GetCurrentLines() const { return currentLines_; }
  void EditBody();
  // One of the seven; anything else leaves the current text alone.
  void SetActiveText(QZWriteEngine* engine);
  bool IsEditingBody() const { return current_ == body_.get(); }
  bool IsEditingHeader() const;
  bool IsEditingFooter() const;
  void GetHeaderText(int32_t page, QZWriteEngine** engine, QZWriteLines** lines) const;
  void GetFooterText(int32_t page, QZWriteEngine** engine, QZWriteLines** lines) const;
  void EditHeader(int32_t page);
  void EditFooter(int32_t page);
  int32_t GetHeaderFooterPage() const { return headerFooterPage_; }
  // 0 body, 1 header, 2 footer, 3 left-page header, 4 left-page footer,
  // 5 first-page header, 6 first-page footer.
  int32_t GetCurrentTextKind() const;
  // Makes the kind's text current (a header or footer in page view, its
  // display turned on); 1091 when the page set-up has no such text.
  int16_t SelectTextByKind(int32_t kind);
  int32_t TextColumnWidth(const QZWriteEngine* engine) const;

  // Display.
  void SetViewMode(int16_t mode);
  void ShowHeader(bool show);
  void ShowFooter(bool show);
  void GetContentSize(int32_t* width, int32_t* height) const;
  // The page of the selection's start, which picks the page set that
  // margins and header display address.
  int32_t GetSelectionPage() const { return selectionPage_; }
  void SetSelectionPage(int32_t page) { selectionPage_ = page; }
  int32_t GetDrawMode() const { return drawMode_; }
  // Does nothing without an area.
  void InvalidateViews();
  // Nothing while the document is frozen and a language command runs.
  void Update(bool placeInputWindow, bool second, bool resizeViews);
  // Frozen by the language: no redraw while its commands run. A frozen
  // document thawed is updated once.
  void SetFrozen(bool on);
  bool IsFrozen() const { return frozen_ != 0; }
  // With showFormat the format bar is asked to follow the selection.
  void Refresh(bool showFormat);
  // The area in line with a document just opened: unless the area may not
  // be entered, the rulers as the document shows them and the area's
  // read-only menus as the document is locked; then the views redrawn.
  // Nothing without an area.
  void RefreshArea(bool keepTitle);

  // What lies under a point of a view whose pages' left edge is at
  // pageLeft: the page, the text (body, or the header or footer of that
  // page's set when shown there), the line and its left edge. In page view
  // pages are 4 pixels apart below a 4-pixel margin; in normal view the
  // body's lines follow each other with 3 pixels after each page. With
  // editOnHit the text under the point becomes current. False when no line
  // lies there.
  struct PointPlace {
    int32_t page = 0;
    QZWriteEngine* engine = nullptr;
    QZWriteLines* lines = nullptr;
    int32_t line = 0, lineStart = 0, leftX = 0;
  };
  bool LocatePoint(int32_t x, int32_t y, int32_t pageLeft, bool editOnHit, PointPlace* place);
  // The byte offset under the point in the current text; 0 when the point
  // lies in another text (without editOnHit) or on no line.
  int32_t HitTest(int32_t x, int32_t y, int32_t pageLeft, bool editOnHit);
  // True while the body is current; for a header (footer) text, when y is
  // within the height of its area in the page set being edited.
  bool IsInTextArea(int32_t y) const;

  // The stored form: an optional preview picture (the first page, or blank),
  // the marker 0, 0x8F8E, the length twice, the body's header, the chunk
  // collection's block and the body's text, then with the picture three
  // zero words. The stream is cut at the end. False on any failure (the
  // stream's content is then of no use); the 'wENG' chunks of the header
  // and footer texts never stay in the collection.
  bool WriteNative(VStream* stream, bool withPicture, bool blankPicture);
  // Reads the stored form written in either byte order: 0, 1097 when a text
  // was repaired, 1032 when no marker is found (the document untouched),
  // 1015 when the lengths, the body, the block or a chunk are damaged (the
  // document untouched for a length below 8, else a new document with what
  // was read).
  int16_t ReadNative(VStream* stream, bool keepFile);
  // The print record as the chunk 'wPRT' 0 ('wPRT', '0100', the record);
  // false when it cannot be stored. Reading takes either byte order and
  // answers true for version '0100' whatever the record gave.
  bool WritePrintRecord();
  bool ReadPrintRecord();
  // The print record's margins from the page: left and right, the header's
  // top (or the top margin) and the footer's bottom (or the bottom margin),
  // in hundredths of a millimetre rounded to millimetres.
  void SetPrintMargins();

  // ---- Files (qzwrite_document_files.cpp). Types are four characters:
  // QWR7 native, QWT7 template, QWR6 older version, DOC5/6/8 Word, 'RTF ',
  // 'HTM '/HTML/SHTM, ASCM/ASCN/ASCU/ASCW plain text, WANY the file's own.
  // Reads the file into the document (the document takes the file): 0, 1097
  // repaired, 1015 damaged (a new document then), 1032 not readable as the
  // type, 1095 not opened. A type that names nothing is decided by the
  // first bytes and comes back decided. On failure the document keeps its
  // previous file and state.
  int16_t OpenFile(VFile* file, uint32_t* type, std::u16string* report);
  // Writes the document as a file of the type (the document takes the
  // file): into a file beside it first, which replaces the target only once
  // complete, so a failure leaves the old file as it was. 0 or 1012.
  int16_t SaveFile(VFile* file, uint32_t* type);
  // The native file of the last open or save over itself (the same
  // replacement); false (native file off) when it fails or there is none.
  bool SaveNative();
  // The document's title: its own when set, else the name of its native
  // file while that is open; else empty.
  void GetTitle(VUniString* title) const;
  // The document's file (null when it has none) and whether a save may
  // write it as it is.
  VFile* GetFile() const { return file_.get(); }
  bool HasNativeFile() const { return nativeFile_ != 0; }
  // An empty new document without a file: the native file closed, the
  // parts made again, nothing modified.
  void StartNewDocument();
  // An area's default template (a path of the Windows form): written as a
  // native template (type QWT7, the same replacement as a save) without
  // changing the document's file or flags: 0 or 1012. Read back into the
  // document: *found false (1015) when there is no such file; else the
  // native reader's result, or on its 1032 the version-2 import's (a file
  // of another type: 1032); a read leaves the document unmodified.
  int16_t WriteTemplateFile(const std::string& ansiPath);
  int16_t ReadTemplateFile(const std::string& ansiPath, bool* found);
  // The style sheets of another stored document added to this one's (the
  // document takes the file): those of a name it has already stay, the
  // imported one comes beside them under a new number; the standard style
  // sheet is left out. 0, 1095 when the file cannot be read, 1032 when it
  // is no native document or template (also one that opens with a preview
  // picture), 1015 when it is damaged (nothing added then). A type other
  // than QWR7 or QWT7 leaves it to the file's own.
  int16_t ImportStyleSheets(VFile* file, uint32_t type);
  int16_t ReadStyleSheetsFrom(VStream* stream);
  // The type of a file on disk: the one kept with it, else from its
  // extension; 0 when neither tells.
  static uint32_t StoredFileType(const std::string& posixPath);

  // ---- Printing (qzwrite_document_printing.cpp). The record the jobs go
  // through: the system's printers in the plug-in; the document starts with
  // the framework's plain record.
  void UsePrintRecord(std::unique_ptr<VPrintRecord> record);
  // Pages first to last (1-based; 0: the record's range, -1 last: to the
  // end), with the print dialog when asked. The job is named
  // "<area>-<title>". 0 (also when the dialog is cancelled), 1002 when the
  // printer refuses the job or a page.
  int16_t PrintPages(bool withDialog, int32_t first, int32_t last, const std::u16string& areaName);
  // The whole document once for every record of the table's selection, the
  // record's references computed before its pages; the record's range
  // counts over the job's pages. The job is named "<area>:<title>". 0 (no
  // table: nothing printed), 1023 for an empty selection, 1081 when a
  // record cannot be loaded, 1002 as above.
  int16_t PrintMailMerge(bool withDialog, bool checkPaper, int16_t table, const std::u16string& areaName);
  // The number of the page being printed: 1 when a job starts, one more
  // for every page after it (of any document).
  static int32_t PrintingPageNumber();
  // Whether the last command's file was chosen or job completed, for the
  // area's call-back.
  void SetHostFlag(bool on) { hostFlag_ = on ? 1 : 0; }
  bool GetHostFlag() const { return hostFlag_ != 0; }

  // Paper and margins from the print record.
  void SyncWithPrintRecord(bool setPaper, bool adjustMargins);
  const VRect& GetPrintableArea() const { return printable_; }
  // The printable area of a page setup read from a file (pixels, from the
  // paper's origin).
  void SetPrintableArea(const VRect& area) { printable_ = area; }
  // Stores the flag; a change lays the document out again. True when it
  // changed.
  bool SetPrinterMetrics(bool on);
  // All seven texts laid out again, then the body paginated from page 0.
  void RecomputeLines();

  // The editing bracket around every change of the current text.
  void RelayoutBefore() override;
  void RelayoutAfter() override;
  bool IsRelayoutBusy() const { return busy_ != 0; }

  // Draws page index `page` with its top left at (x, y): pictures behind
  // the text, the header, the body's columns (and the lines between them
  // when shown), the footer, then pictures in front. Nothing while a
  // re-layout is under way.
  void DrawPrintPage(VPort* port, int32_t page, int32_t x, int32_t y, bool printing);
  // ---- The areas that only show or print (qzwrite_document_areas.cpp).
  // Lines of a text from `*line` (its first byte `*start`) drawn one below
  // the other at `left` from `*top`: while each starts above `limit`, or
  // with `whole` while each ends at or above it. Each drawn line advances
  // the three; answers how many were drawn.
  int32_t DrawLinesDown(VPort* port, QZWriteEngine* engine, QZWriteLines* lines, int32_t* line, int32_t* start,
                        int32_t left, int32_t* top, int32_t limit, bool whole, bool printing);
  // The page margins (left, top, right, bottom; the header's top and the
  // footer's bottom where the page has them) handed to the print record in
  // hundredths of a millimetre, each rounded to the whole millimetre from
  // its length at the document's resolution.
  void MarginsToPrintRecord();
  // Before the area prints: the print dialog (cancelled: false); changed
  // page settings, or a paper that no longer fits, ask `askPaperChange`
  // (QZWritePaperChangeDialog's answers): 0 lays the document out on the
  // new paper, 2 gives the printing up, others print as it is. The page
  // layout is computed again.
  bool CheckPaperBeforePrinting(VFrame* area, const std::function<int16_t()>& askPaperChange);
  // The print page counter of the printing areas: 1 when a run starts, one
  // more for each slice printed.
  static int32_t& PrintPageCounter();
  // After drawing into another port: the font measures again on the
  // document's own.
  void RestoreMeasuringPort();

  // What of the document lies in the update rectangle, the pages' left edge
  // at pageLeft: in page view the desk, the pages with their edges and
  // shadows, headers, columns, footers, separators and margin guides; in
  // normal view the body's pages one below the other with a line between
  // two pages (none after a page break).
  void DrawDocument(VPort* port, int32_t x, int32_t y, int32_t width, int32_t height, int32_t pageLeft);
  // The selection's shape built by the last drawing into a view: a
  // rectangle per line, slanted by height / 8 at an italic end; a
  // selection across a paragraph end takes in its mark's width. The drawing
  // inverts it once it is built.
  const VRegion& GetHighlight() const { return highlight_; }
  // An 11 x 11 box with a plus sign, its bottom right corner at (x, y): a
  // header or footer runs past its area.
  void DrawOverflowMark(VPort* port, int32_t x, int32_t y);
  // The selected page picture's frame and its 8 x 8 handles (corners; the
  // middles of the top and bottom edges from 25 pixels wide, of the sides
  // from 25 high), once per drawing and only where the port's clip meets
  // it; the handles' rectangles are kept for the drags.
  void DrawPictureHandles(VPort* port, int32_t x, int32_t y, int32_t width, int32_t height);
  const std::vector<VRect>& GetPictureHandles() const { return pictureHandles_; }
  // A press on the selected picture in page (plugins/qzwrite/editing, with
  // the view's draggers): on a handle it resizes the picture, inside its
  // frame it moves it; the area then hears a click with 1. False, nothing
  // done, without such a picture, in a locked document or an area that
  // cannot be entered, or for a press elsewhere.
  bool HandlePictureClick(QZWriteEditingView* view, const VMouseEvent& event);
  // The resize drag by a handle's edge codes (1 left, 3 right; 2 top, 4
  // bottom; 0 neither) applied to the selected picture in page; its new
  // size.
  void ResizePicture(QZWriteEditingView* view, const VMouseEvent& event, int16_t horizontal, int16_t vertical,
                     int32_t* width, int32_t* height);

  // ---- The language's view of the document. Each answers 0 or an error
  // and changes nothing when it refuses.
  // Properties 0 to 59 as reals, lengths in the document's unit: 1079 for
  // an unknown selector (setting: also the read-only 39 to 44), 1080 for a
  // value out of range (and for setting the computed column width, 59).
  int16_t GetProperty(int16_t selector, double* value) const;
  int16_t SetProperty(int16_t selector, double value);
  // Options 0 to 11 except 5 (else 1089): flags, 6 and 7 with a text, 8
  // and 9 the minimum width and height.
  int16_t GetOption(int16_t selector, int16_t* value, std::u16string* text) const;
  int16_t SetOption(int16_t selector, int16_t value, const std::u16string& text);
  // A stored attribute value as the language sees it, and back: 1075 for a
  // code the language cannot read or set, 1076 for a value out of range.
  // The indents checked against are paragraph's, or the selection's when
  // none are given.
  int16_t GetAttributeValue(int16_t code, int32_t stored, double* value) const;
  int16_t CheckAttributeValue(int16_t code, double value, int32_t* stored,
                              const QZWriteProperties* paragraph) const;
  // Checked, then applied to the current text's selection in one change.
  int16_t SetAttribute(int16_t code, double value);
  // The body's selection at the first character of the page with that
  // number (counted from the first page number); 1086 for none.
  int16_t GotoPage(int32_t pageNumber);
  // The widest line the texts need: the body's minimum line width times
  // its columns, or a header's or footer's.
  int32_t GetMinTextWidth() const;
  // The widest item a line of the text cannot split (a picture, a page
  // number); 0 for none.
  int32_t MinLineWidth(const QZWriteEngine* engine) const;
  // The rulers of the views; nothing without an area.
  void ShowRulers(bool show, bool redraw);

  // ---- Find and replace in the current text (qzwrite_search.h).
  // From the selection's end to the text's end; with wrap around once more
  // from the start to the old selection's end plus the pattern's length.
  // Not found: the old selection is back.
  bool FindNext(const QZWriteFindReplaceParameters& parameters);
  // Find next, then one undoable replacement of what was found within the
  // editing bracket: with a find or replace text, the replace text (encoded
  // into *replacement on first use) with the replace attributes, selected;
  // with neither, the replace attributes over the found range.
  bool ReplaceNext(const QZWriteFindReplaceParameters& parameters, QZWriteEncodedText* replacement);
  bool ReplaceOnce(const QZWriteFindReplaceParameters& parameters);
  // Replaces until nothing more is found (from the text's start with wrap
  // around, else from the selection), as one undo group; the number of
  // replacements. Without any the old selection is back.
  int32_t ReplaceAll(const QZWriteFindReplaceParameters& parameters);

  // ---- The caret.
  QZWriteCaret& GetCaret() { return caret_; }
  // Where the caret of the current text's selection start stands, pages'
  // left edge at 0 (the view adds its page offset): its left, top and
  // height, and whether the text there is italic. False when no line holds
  // it (no layout yet, a text not shown).
  bool GetCaretPlace(int32_t* x, int32_t* top, int32_t* height, bool* italic);
  // The caret set at its place, then enabled (Reset) when the selection is
  // empty and the area takes entry, else disabled.
  void PlaceCaret(bool enterable);

  // ---- Editing: keys, typing and the mouse's drags.
  // The editing view's keystroke handler (plugins/qzwrite/editing): 0 when
  // the key was handled, 1 when it is left to others.
  int16_t HandleKey(const VKeyEvent& key);
  // What the editing asks of the area and its views; not owned. Without
  // one (null) the defaults stand: no event methods, no view, no style
  // sheets.
  void SetEditingSite(QZWriteEditingSite* site) { site_ = site; }
  QZWriteEditingSite* GetEditingSite() const;
  // The character typed at the selection with the typing attributes, in
  // one editing bracket (consecutive typing is one undo step); the views
  // are updated. Typing is marked unhurried again.
  void TypeChar(char16_t character);
  // Set after loading and after every key that is not typed text: the next
  // character takes the whole editing path.
  void BlockFastTyping() { fastTypingBlocked_ = 1; }
  bool IsFastTypingBlocked() const { return fastTypingBlocked_ != 0; }
  // A break record (24003 or 24004) at the selection's start, laid out
  // around the change; the selection ends after it.
  void InsertBreak(uint16_t kind);
  // The caret (or the active end, with extend) one line down or up at the
  // same horizontal place, lines of no height passed over; a beep at the
  // first or last line, the selection left as it was.
  void MoveLine(bool down, bool extend);
  // The start and end positions of the line that holds the selection's
  // active end; of the line that holds a position (with whether it is the
  // text's last line).
  void GetLineBounds(int32_t* start, int32_t* end);
  void GetLineBoundsAt(int32_t position, int32_t* start, int32_t* end, bool* lastLine) const;
  // Parameters by number: 1 the view mode, 23 the language code, 24 the
  // number of columns; 0 for the others.
  double GetParameter(int16_t number) const;
  bool IsReadOnly() const { return readOnly_ != 0; }
  void SetReadOnly(bool on) { readOnly_ = on ? 1 : 0; }
  // Set while the selection's start is the end that moves.
  bool IsStartActive() const { return startActive_ != 0; }
  void SetStartActive(bool on) { startActive_ = on ? 1 : 0; }
  // Set by Backspace and Delete, cleared by the next typed character.
  bool IsAfterDeletion() const { return afterDeletion_ != 0; }
  void SetAfterDeletion(bool on) { afterDeletion_ = on ? 1 : 0; }
  // Where a picture may lie, in page coordinates (an empty rectangle: the
  // page), and the frame of the picture being edited (the selected page
  // picture's when one is selected, else the one set) with the origin of
  // its page in the views' content.
  void GetPictureLimits(VRect* limits) const;
  void SetPictureLimits(const VRect& limits) { pictureLimits_ = limits; }
  void GetMaxPictureSize(int32_t* width, int32_t* height) const;
  void GetPictureFrame(VRect* frame) const;
  void SetPictureFrame(const VRect& frame) { pictureFrame_ = frame; }
  void GetPageOrigin(int32_t* x, int32_t* y) const { *x = pageOriginX_, *y = pageOriginY_; }
  void SetPageOrigin(int32_t x, int32_t y) { pageOriginX_ = x, pageOriginY_ = y; }
  // Draw modes: normal, a selection being dragged (the highlight is the
  // drawn selection), the same while the drag scrolls the view.
  enum DrawMode : int32_t { kDrawNormal = 1, kDrawSelecting = 2, kDrawSelectScrolling = 3, kDrawCaret = 4 };
  void SetDrawMode(int32_t mode) { drawMode_ = mode; }
  // The byte range the highlight shows while a selection is dragged.
  void SetDrawnSelection(int32_t startOffset, int32_t endOffset);
  void GetDrawnSelection(int32_t* startOffset, int32_t* endOffset) const {
    *startOffset = drawnStart_, *endOffset = drawnEnd_;
  }
  // The position under a point (as HitTest) and its byte offset; false
  // when no line of the current text lies there.
  bool PositionAt(int32_t x, int32_t y, int32_t pageLeft, bool editOnHit, int32_t* position, int32_t* offset);
  // The line of the current text under a point: its first position and
  // byte, its positions and its bytes; false when none lies there.
  bool LineAt(int32_t x, int32_t y, int32_t pageLeft, bool editOnHit, int32_t* position, int32_t* offset,
              int32_t* characters, int32_t* bytes);

  // The range a vertical margin (a QZWriteDocParams::Margin) may take: the
  // top and bottom margins leave at least 50 pixels of body between them;
  // a header's top stays above its bottom, a footer's (counted from the
  // page's bottom edge) its top above its bottom, both within the page.
  void GetMarginLimits(int32_t margin, int32_t* minimum, int32_t* maximum) const;

  // Spell checking (the editing tools' spellers, defined with them).
  // PrepareSpellers makes the document's spellers, which ask the host for
  // its shared speller routine once, now; the host stays the caller's.
  // CheckSpelling runs the speller library's check; the two Change calls
  // ask for another library or main dictionary; CloseSpeller closes an
  // open library speller, DeleteWinSpeller closes and deletes the spellers.
  void PrepareSpellers(QZWriteSpellerHost* host);
  QZWriteDocSpellers* GetSpellers() const;
  void CheckSpelling();
  void ChangeSpellerLibrary();
  void ChangeSpellerDictionary();
  void CloseSpeller();
  void DeleteWinSpeller();

  // ---- Style sheets ('wSTL' chunks of the collection, by number).
  // The numbers in the collection's order.
  std::vector<int16_t> GetStyleNumbers() const;
  // Applies style sheet `number` to the current text's selection, laid out
  // around the change; one that applies to paragraphs takes in the whole
  // paragraphs (the selection is put back after). 1075 when the document
  // has no such style sheet.
  int16_t ApplyStyleSheet(int16_t number);
  // False while any of the seven texts uses the number, and for the
  // standard style sheet.
  bool CanDeleteStyleSheet(int16_t number) const;
  // The style sheets as the dialogs list them: names in the collection's
  // order; the number at a 1-based position (0 for none) and the position
  // of a number (0 when absent).
  std::vector<std::u16string> ListStyleSheetNames() const;
  int16_t GetListItem(int32_t position) const;
  int32_t StyleSheetIndex(int16_t number) const;
  std::u16string GetStyleSheetName(int16_t number) const;
  // The name proposed for a new style sheet: the setup's new-style word and
  // the document's style counter after one is added to it.
  std::u16string NewStyleSheetName();
  // Whether a run of any of the seven texts carries the attribute value.
  bool UsesAttributeValue(int16_t code, int32_t value) const;
  // Style sheet `number` applied again to every run that carries it in the
  // seven texts (toStandard: those runs take style sheet 1 instead); the
  // selections stay. 1075 when the style sheet to apply is missing.
  int16_t ReapplyStyleSheet(int16_t number, bool toStandard);
  // Every run of the seven texts that carries style sheet `number` is given
  // `replacement` as its style sheet (attribute 15 alone), text by text and
  // the body last, which is the current text after.
  int16_t RelabelStyleSheet(int16_t number, int16_t replacement);
  // Removes the style sheet from the collection (never the standard one)
  // and marks the format bar for its style pop-up; false when nothing was
  // removed.
  bool DeleteStyleSheet(int16_t number);
  // The area's style pop-up follows the document's style sheets again.
  void RefreshStylePopup();

  // ---- The clipboard (the framework's, over the layer's scrap).
  // Copy: a selected picture alone as 'PICT'; else, with a selection, the
  // clipboard emptied and 'qWr7' and 'qRul' written.
  void Copy();
  // The richest type present: 'qWr7', 'qRul', 'RTF ', 'TEXT' (with or
  // without 'styl'), 'PICT'. An error is answered (1074 for a 'qWr7' of
  // another kind, nothing inserted).
  int16_t Paste();
  void CopyRuler();
  int16_t PasteRuler();
  // The styled fragment in the block replaces the current text's
  // selection, laid out around the change; the caret goes after it.
  int16_t InsertFragment(Handle block);
  // Engine units (as EncodeText gives them) at the selection, laid out
  // around the change; the caret after them.
  int16_t InsertValue(const std::vector<uint8_t>& units, int32_t count);
  // The clipboard types every area registers while it exists.
  static void RegisterClipboardTypes();
  static void UnregisterClipboardTypes();

  // ---- Field objects in the seven texts.
  // Every text shows its fields' references (or their values), each field
  // laid out again; the current text and selection stay.
  void SetReferenceDisplay(bool showReferences);
  // Expressions and dates computed again in every text, not logged; the
  // area hears event 9 with each text's code first.
  void ComputeReferences();
  // The selection's fields become their shown text (one re-layout); without
  // a selection, those of every text, in one undo group (kind 15).
  void FreezeReferences();
  // A page-number field shows the widest text of its style (for the
  // layout), or the number of a page (for drawing that page).
  void SetPageNumberFieldWidth(QZWriteEngine* engine, int32_t offset);
  void PreparePageNumberField(QZWriteEngine* engine, int32_t offset, int32_t page);
  // The same for the page numbers in a byte range of a text (starting at an
  // item).
  void SetPageNumberWidths(QZWriteEngine* engine, int32_t from, int32_t to);
  // Before a line with page-number fields is drawn for a page: each field
  // shows the page's number, the tab before it (or else the next tab)
  // grows by what the field lost (a centred tab by half), and the copy of
  // the line record given loses the sum from its content width.
  void AdjustLineForPageNumbers(QZWriteFont* font, QZWriteLineRecord* line, int32_t page, QZWriteEngine* engine,
                                int32_t start);
  // Every tab in the byte range of the line is drawn at its laid-out width
  // again.
  void RestoreTabWidths(QZWriteFont* font, const QZWriteLineRecord& line, QZWriteEngine* engine, int32_t start,
                        int32_t end);
  // Follows the hyperlink the selection begins with: marks it visited (when
  // it has the link look: the answer is then true) and runs it.
  bool FollowHyperlink(int32_t areaReference);
  // The area's event methods (area event, argument); true stops the
  // default action. Not owned.
  using AreaEventHook = bool (*)(void* context, int16_t event, int32_t argument);
  void SetAreaEventHook(AreaEventHook hook, void* context) {
    areaEvent_ = hook;
    areaEventContext_ = context;
  }

  // ---- Menu and format-bar commands (qzwrite_document_commands.cpp).
  // Runs command `command` (1 to 1035, by families of hundreds): true when
  // the number is a command, also when it did nothing because what it acts
  // on (the area, a selection, a page picture) is missing; false otherwise.
  // The user's filter and handler methods run first (the document's, else
  // the package's), unless a language command holds the document.
  bool QZWriteDoEditCommand(int32_t command);
  static bool IsEditCommand(int32_t command);
  // A character attribute on the selection, laid out around the change;
  // with an empty selection it goes to the typing attributes and command
  // 501 shows whether those are plain.
  void SetCharAttribute(int16_t code, int32_t value);
  // A paragraph attribute on every paragraph the selection touches.
  void SetParaAttribute(int16_t code, int32_t value);
  // After a language command ran command `command`: the check marks a click
  // would have left.
  void ToggleCommandMark(int32_t command);
  // The area's side of the commands; not owned, null without an area.
  void SetCommandSite(QZWriteCommandSite* site) { commandSite_ = site; }
  QZWriteCommandSite* GetCommandSite() const { return commandSite_; }
  QZWriteCommandMethods& CommandMethods() { return commandMethods_; }
  // The package's methods, shared by its documents; not owned.
  void SetPackageCommandMethods(QZWriteCommandMethods* methods) { packageMethods_ = methods; }
  // Set by the package while one of its language commands works on the
  // document.
  void SetInLanguageCommand(bool on) { inLanguageCommand_ = on ? 1 : 0; }
  bool IsInLanguageCommand() const { return inLanguageCommand_ != 0; }
  // The command and menu methods the language registered for the document.
  QZWriteLanguageMethods& LanguageMethods() { return languageMethods_; }
  // The error of the last language command run on the document (0: none).
  void SetLastError(int32_t error) { lastError_ = error; }
  int32_t GetLastError() const { return lastError_; }
  // Command 49: 0, or 1098 (the items do not add up to the length), 1097
  // (runs name a missing style sheet; the texts are laid out again), 1099
  // (the line table does not match the text).
  int16_t CheckDocument();
  // Where the caret (the selection's start) stands for the status texts:
  // its page index from 0, its line from 1 counted from the first line of
  // its page (of its column; of the whole text in a header or footer) and
  // its column in that line from 1.
  void GetCaretStatus(int32_t* page, int32_t* line, int32_t* column) const;
  // Set by the size command (1001).
  bool IsSizeChanged() const { return sizeChanged_ != 0; }
  void ClearSizeChanged() { sizeChanged_ = 0; }

  // Undo owner: body 0, then the header and footer texts 1 to 6.
  QZWriteEngine* EngineAt(int32_t index) override;
  int32_t IndexOf(const QZWriteEngine* engine) override;
  void MarkModified() override { modified_ = 1; }
  void MakeCurrent(int32_t index) override;
  void Alert(int16_t, int16_t) override {}
  bool IsModified() const { return modified_ != 0; }
  void ClearModified() { modified_ = 0; }
  // Read from an older format: its next save asks first.
  bool IsConverted() const { return converted_ != 0; }
  void SetConverted(bool on) { converted_ = on ? 1 : 0; }

 private:
  int32_t HeaderFooterIndex(const QZWriteEngine* engine) const;
  // The preview in front of a stored document: the layer's picture of the
  // paper's size, erased, with the first page unless blank.
  bool WritePreviewPicture(VStream* stream, bool blank);
  // Header or footer lines drawn from the area's top, clipped to it, with
  // the overflow mark when they run past its bottom.
  void DrawAreaText(VPort* port, QZWriteEngine* engine, QZWriteLines* lines, int32_t left, int32_t top,
                    int32_t bottom, int32_t pageLeft, int32_t pageWidth, bool printing);
  // One line drawn; its page-number fields show the number of the page
  // being drawn meanwhile.
  void DrawTextLine(QZWriteEngine* engine, QZWriteLines* lines, int32_t start, int32_t line, int32_t left,
                    int32_t top, int32_t width, bool printing);
  // One page's texts, its top left at (x, y); with guides, the separators and
  // margin guides too.
  void DrawPage(VPort* port, int32_t page, int32_t x, int32_t y, bool printing, bool guides);
  // Adds the part of the current text's selection on one line to the
  // highlight.
  void AddHighlight(QZWriteLines* lines, int32_t lineStart, int32_t line, int32_t leftX, int32_t top);

  // The first position of a line of the current text's table.
  int32_t LinePosition(QZWriteLines* lines, int32_t line) const;
  // The user's methods before a command: true when they finished it.
  bool RunCommandMethods(int32_t command);
  bool RunEditCommand(int32_t command);
  // A colour command's value from the colour dialog, applied when another.
  void ChooseAttributeColour(int16_t code, bool paragraph);

  // The language's options of the document (numbered as GetOption's).
  struct LanguageOptions {
    uint8_t askBeforeClose = 1, pictureOfFirstPage = 1, printOwnSize = 0, label = 0, title = 0, storeOnServer = 1,
            loadFromServer = 1;
    std::u16string labelText, titleText;
    int16_t minimumWidth = 170, minimumHeight = 80;
  };
  // The document's bytes as a file of the type; false when they cannot be
  // made. An HTML page writes its pictures beside the file given.
  bool EncodeForFile(uint32_t type, std::string* bytes, const VFile* file = nullptr);
  // The bounds in pixels of a length property; false for another one.
  bool LengthBounds(int16_t selector, int32_t* minimum, int32_t* maximum) const;

  Setup setup_;
  LanguageOptions options_;
  QZWriteEditingSite* site_ = nullptr;
  QZWriteCommandSite* commandSite_ = nullptr;
  QZWriteCommandMethods commandMethods_;
  QZWriteCommandMethods* packageMethods_ = nullptr;
  uint8_t inLanguageCommand_ = 0, sizeChanged_ = 0, frozen_ = 0;
  int32_t lastError_ = 0;
  QZWriteLanguageMethods languageMethods_;
  AreaEventHook areaEvent_ = nullptr;
  void* areaEventContext_ = nullptr;
  QZWriteCaret caret_;
  VRect pictureLimits_, pictureFrame_;
  int32_t pageOriginX_ = 0, pageOriginY_ = 0;
  int32_t drawnStart_ = 0, drawnEnd_ = 0;
  uint8_t readOnly_ = 0, startActive_ = 0, afterDeletion_ = 0, fastTypingBlocked_ = 1;
  QZWriteDocParams params_;
  QZWriteDocInfos infos_;
  QZWritePicturesInPage pagePictures_;
  std::vector<VRect> pictureHandles_;
  bool handlesDrawn_ = false;
  QZWriteParamsLayout layout_;
  std::unique_ptr<VPrintRecord> printRecord_;
  std::unique_ptr<QZWriteFontTable> fonts_;
  std::unique_ptr<VMeasuringPort> measuring_;
  std::unique_ptr<QZWriteFont> font_;
  std::unique_ptr<QZWriteUndo> undo_;
  std::unique_ptr<QZWriteChunkCollection> chunks_;
  std::unique_ptr<QZWriteEngine> body_;
  std::unique_ptr<QZWriteLines> bodyLines_;
  std::unique_ptr<QZWritePages> pages_;
  std::unique_ptr<QZWriteEngine> texts_[kHeaderFooterCount];
  std::unique_ptr<QZWriteLines> textLines_[kHeaderFooterCount];
  QZWriteEngine* current_ = nullptr;
  QZWriteLines* currentLines_ = nullptr;
  VRect printable_;
  VRegion highlight_;
  bool highlighting_ = false;
  int32_t headerFooterPage_ = 0;
  int32_t selectionPage_ = 0;
  int32_t drawingPage_ = 0;
  int32_t drawMode_ = 1;
  // Left by RelayoutBefore for RelayoutAfter.
  int32_t beforeLength_ = 0, beforePage_ = 0, beforeStart_ = 0, beforeEnd_ = 0;
  uint8_t busy_ = 0, modified_ = 0, metricsCache_ = 1, selectionDrawn_ = 0;
  std::unique_ptr<VFile> file_;
  uint8_t nativeFile_ = 0, hostFlag_ = 0, converted_ = 0;
  // A QZWriteDocSpellers; last, so that it goes first.
  std::unique_ptr<VObject> spellers_;
};
