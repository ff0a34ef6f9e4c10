// QZWriteEngine: one styled text. The text is one flat run of 16-bit units
// in a movable block; formatting and objects are embedded in it:
//
//   unit != 0                 a character (13 ends a paragraph); 1 position
//   0, code < 16000, value32  a property record (8 bytes, no position):
//                             character codes 0-31 hold until the next record
//                             of the code; paragraph codes 32-63 and tab
//                             changes (64) stand at a paragraph's start
//   0, kind >= 16000, size32, shown32, payload
//                             an inline object (12 + size bytes); 1 position
//
// Attributes at a position come from walking the text from its start and
// applying the records met. A walk remembers its whole state 512 positions
// before the place asked for, and the next walk nearby starts there; any
// change of the bytes at or before that state drops it. Typing and inserted
// objects move the caret without a walk. Every walker checks an item's size
// against the bytes in use before it reads the item and stops at a broken
// tail.
//
// Editing operations answer 0 or an error code (1041 when the block cannot
// grow, the text left as it was).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/root/vobject.h"
#include "platform/base/types.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"

namespace qzobj {
constexpr uint16_t kFirstObject = 16000;
constexpr uint16_t kTab = 16000, kPicture = 16001, kPageNumber = 24000, kExpression = 24001,
                   kSoftHyphen = 24002, kColumnBreak = 24003, kPageBreak = 24004, kDateTime = 24005,
                   kHyperlink = 24006, kHtmlExpression = 24007, kRtfExpression = 24008;
// Kinds from here on may carry shown text; fields are these and up.
constexpr uint16_t kFirstShown = 23999;
}  // namespace qzobj

// A picture object's payload: displayed width and height, own width and
// height (32-bit each), the byte-order code of the picture stream, an option
// flag, the drawing mode (16-bit), the picture cache (32-bit: 0, or the
// 1-based number of a holder the engine owns), then the picture stream.
constexpr int32_t kPictureOrder = 16, kPictureOption = 17, kPictureMode = 18, kPictureCache = 20,
                  kPictureRecord = 24;

constexpr int16_t kQZWriteNoMemory = 1041;
// A byte range outside the text (damaged or short data).
constexpr int16_t kQZWriteBadRange = 1015;

class QZWriteDocument;
class QZWriteStyleSheet;
class QZWriteUndo;
class QZWriteLines;
class QZWriteHyperlink;
class VHostExpression;
class VString;
class VValue;
struct VDateRecord;
class VPicture;
class VPictureHolder;
class QZWriteChunkStore;
class VStream;

// Which characters belong to words: one bit per 16-bit unit, bit (u mod 8)
// of byte (u div 8). The plug-in installs its table at start; without one,
// letters and digits of the first 128 units count.
void SetQZWriteWordCharacters(const uint8_t* table);
bool IsQZWriteWordCharacter(uint16_t unit);

class QZWriteEngine : public VObject {
 public:
  // The state of a walk over the text (internal).
  struct Scan;
  struct RememberedScan;

  // One item of the text as a walker sees it.
  struct Item {
    enum Kind : uint8_t { kEnd, kCharacter, kRecord, kObject, kBroken } kind = kEnd;
    int32_t size = 0;
    uint16_t unit = 0;   // the character, the record's code or the object's kind
    int32_t value = 0;   // the record's value or the object's payload size
    int32_t shown = 0;   // the object's shown-text offset
  };

  explicit QZWriteEngine(int32_t initialBytes = 256);
  ~QZWriteEngine() override;
  QZWriteEngine(const QZWriteEngine&) = delete;
  QZWriteEngine& operator=(const QZWriteEngine&) = delete;

  void Clear();
  int32_t GetLength() const { return length_; }
  int32_t CountPositions();
  int32_t GetBytesUsed() const { return used_; }
  // A copy of the text's bytes (machine order).
  std::vector<uint8_t> GetBytes() const;
  uint32_t GetVersion() const { return version_; }
  void SetVersion(uint32_t version) { version_ = version; }

  // The item at a byte offset; kBroken when its size runs past the bytes in
  // use, kEnd at the end.
  Item ItemAt(int32_t offset) const;

  // Selection.
  void SetSelection(int32_t start, int32_t end);
  bool SelectRange(int32_t start, int32_t end);
  void SelectAll() { SetSelection(0, length_); }
  void SelectStart() { SetSelection(0, 0); }
  void GetSelection(int32_t* start, int32_t* end) const;
  bool HasSelection() const { return selStart_ != selEnd_; }
  int32_t GetStartOffset() const { return startOffset_; }
  int32_t GetEndOffset() const { return endOffset_; }
  int32_t GetParagraphStartOffset() const { return paraStartOffset_; }
  int32_t GetParagraphStart() const { return paraStart_; }
  int32_t GetParagraphRangeEndOffset() const { return paraRangeEndOffset_; }
  int32_t GetParagraphRangeEnd() const { return paraRangeEnd_; }
  // The bytes of the leading paragraph and tab records at the range end.
  int32_t GetParagraphRangeLeadSize() const { return paraRangeLeadSize_; }
  int32_t GetSelectionLength() const { return selEnd_ - selStart_; }
  int32_t GetWordStart() const { return wordStart_; }
  // Boundaries of the selection as the keys move by them, in positions. A
  // break opportunity is a character that is no word character, an object
  // of kind 16000 to 23998 or a paragraph end. The word start is just after
  // the last one before the selection's start (its paragraph's start when
  // none); the word end just before the first one at or after its end, the
  // paragraph end just before the first paragraph end at or after it (the
  // text's length when none).
  int32_t GetWordStartBefore() const;
  int32_t GetWordEndAfter() const;
  int32_t GetParagraphEnd() const;
  int32_t GetWordEnd() const { return wordEnd_; }
  int32_t GetParagraphEnds() const { return paraEnds_; }
  int32_t GetBreaks() const { return breaks_; }
  bool EndsWithParagraphEnd() const { return endsWithParaEnd_; }
  bool ReachesTextEnd() const { return reachesEnd_; }
  bool EndOfTextMark() const { return endOfTextMark_; }
  bool SpaceAtWordEnd() const { return spaceAtEnd_; }
  // The selection is one picture, or one expression whose value is one.
  bool IsPictureSelection() const { return pictureSelected_; }
  const QZWriteProperties& Before() const { return before_; }
  const QZWriteProperties& Selection() const { return selection_; }
  const QZWriteProperties& After() const { return after_; }
  const QZWriteTabs& BeforeTabs() const { return beforeTabs_; }
  const QZWriteTabs& SelectionTabs() const { return selectionTabs_; }
  const QZWriteTabs& AfterTabs() const { return afterTabs_; }
  const QZWritePropertiesStates& States() const { return states_; }

  // Applies the records between two byte offsets (tab records aside).
  void ApplyRecords(int32_t from, int32_t to, QZWriteProperties* attributes) const;
  int32_t GetProperty(int16_t code) const { return selection_.Get(code); }
  bool IsUniform(int16_t code) const { return states_.Get(code) == 1; }
  int32_t PlainState() const;
  // Where the walks' remembered state stands (0 when none).
  int32_t GetScanStatePosition() const;

  // Editing.
  int16_t SetProperty(int16_t code, int32_t value);
  int16_t InsertText(const uint8_t* bytes, int32_t byteCount, int32_t count);
  int16_t InsertChar(uint16_t unit);
  int16_t InsertPlaceholder();
  int16_t InsertParagraphEnd();
  int16_t InsertBreak(uint16_t kind);
  int16_t InsertObject(uint16_t kind, const void* payload, int32_t size, int32_t shown, bool logged);
  int16_t InsertTab();
  int16_t InsertSoftHyphen();
  int16_t DeleteSelection();
  // The case of the selected characters: 0 lower, 1 upper, 2 upper at the
  // start of each word and lower elsewhere, 3 swapped.
  int16_t ChangeCase(int32_t mode);
  // Gives the selected paragraphs exactly this tab list.
  int16_t SetTabs(const QZWriteTabs& tabs);
  // Borders around the selected paragraphs, and lines between them when
  // inside is 1.
  int16_t SetBorders(int32_t on, int32_t inside);
  // Codes 41-44 of the attributes over the selected paragraphs: left and
  // right over all, top on the first and bottom on the last (marked in
  // states), and with withInside, top = inside and no bottom between them.
  int16_t ApplyBorders(const QZWriteProperties& attributes, const QZWritePropertiesStates& states, bool withInside,
                       int32_t inside);
  // Searches from one position to another for the pattern, the attributes
  // marked 1 in states among codes 0 to 45 (none: no filter), or both (an
  // empty pattern with a filter finds the first run of text that has
  // them). Found: the match is selected; otherwise the selection is put at
  // the start. Matching is described in qzwrite_search.h.
  bool FindText(int32_t from, int32_t to, const std::u16string& pattern, const QZWriteProperties* attributes,
                const QZWritePropertiesStates* states, bool wholeWord, bool caseSensitive);
  // One undoable replacement (kind 10) of the selection: with bytes, the
  // selection becomes that text and stays selected; then every attribute
  // whose state is 1 is applied to the selection (none: no attributes).
  int16_t ReplaceSelection(const uint8_t* bytes, int32_t byteCount, int32_t count,
                           const QZWriteProperties* attributes, const QZWritePropertiesStates* states);
  // The style sheet `number` on the selection, one undo step (kind 1):
  // with paragraphs and tab stops, the selected paragraphs take its tab
  // list; code 15 becomes the number; then each code it sets from 0 to 63
  // (to 13 for a character style sheet), never 14 or 15.
  int16_t ApplyStyleSheet(int32_t number, const QZWriteStyleSheet& sheet);
  // Whether the value is the code's default or a record of the text sets
  // the code to it.
  bool UsesValue(int16_t code, int32_t value) const;

  // ---- Text out and in, counts and the language's selections
  // (qzwrite_engine_queries.cpp).
  // The selection's (or the whole text's) characters appended: 10 after
  // each 13 with withLineFeeds, a tab as 9, a soft hyphen as 173, a field
  // as its shown text; pictures and other objects give nothing.
  void WriteText(std::u16string* out, bool selectionOnly, bool withLineFeeds) const;
  // The selection's units for the Word exporter: 160 becomes nbsp, a tab
  // 9, the other objects the unit given for their kind; a page number, an
  // expression or a date whose unit is 0 gives its shown text; hyperlinks
  // and HTML and RTF expressions give nothing.
  struct Substitutes {
    uint16_t nbsp = 160, softHyphen = 0, columnBreak = 0, pageBreak = 0, picture = 0, pageNumber = 0,
             expression = 0, dateTime = 0;
  };
  std::u16string TextWithSubstitutes(const Substitutes& units) const;
  // A string in the text's own units: 9 a tab object, 173 a soft-hyphen
  // object, 0xFEFF dropped, 13 and characters from 32 up kept (the symbol
  // area's 0xF0nn as 0x00nn), other controls 7 with keepControls, else
  // dropped. *count the positions. Out of memory: the out-of-memory alert
  // and an empty block (nothing converted).
  static std::vector<uint8_t> EncodeText(const std::u16string& text, bool keepControls, int32_t* count);
  // The string encoded and inserted at the selection.
  int16_t InsertString(const std::u16string& text);
  // Over the whole text.
  struct Counts {
    int32_t characters = 0, words = 0, paragraphs = 1, pictures = 0, expressions = 0, softHyphens = 0,
            pageBreaks = 0, columnBreaks = 0, dates = 0, pageNumbers = 0, hyperlinks = 0, rtfExpressions = 0,
            htmlExpressions = 0;
  };
  Counts Statistics() const;
  // The first object of the kind in the whole text, the selection, or from
  // the selection's end on; -1 when none. 24009 stands for expressions and
  // dates, 24010 also for hyperlinks and HTML and RTF expressions, 24011
  // also for page numbers.
  int32_t FindObject(uint16_t kind, bool wholeText, bool inSelection) const;
  // Selections by number from 1 (false when there is no such target):
  // the runs cut where paragraph (or character) records stand, the n-th
  // object of a kind, paragraphs by their ends, and runs cut at each group
  // of records that follows an item.
  bool SelectParagraphRun(int32_t n);
  bool SelectCharacterRun(int32_t n);
  bool SelectObject(uint16_t kind, int32_t n);
  bool SelectParagraphs(int32_t first, int32_t last);
  bool SelectRuns(int32_t first, int32_t last);
  // Deletes every unit 7.
  int16_t RemovePlaceholders();
  // A byte range holding a soft hyphen, a space, 173, '-', 8211, 8212, or a
  // character of 0x1100-0x1DFF or 0x3000-0xFB4F.
  bool HasBreakOpportunity(int32_t from, int32_t to) const;
  // A record or object of that code or kind in the selection.
  bool ContainsKind(uint16_t kind) const;
  // The largest left + first-line (at least 0) + right indent in force at
  // any record of the text.
  int32_t WidestIndent() const;
  // Over the selected paragraphs: form 0 first-line (at least 0) + left,
  // 1 right + first-line, 2 left + right; the largest.
  int32_t IndentSpan(int32_t form) const;
  // The largest or smallest value records of the code take in the text or
  // in the selection's range (its paragraphs for a paragraph code), from
  // the selection's value, or 0 over the whole text.
  int32_t ExtremeValue(int16_t code, bool inSelection, bool largest) const;

  // ---- Styled fragments (qzwrite_exchange.cpp).
  // The selection as a styled fragment ('qWr7', in the machine's order) in
  // a new handle, the caller's; null when nothing is selected or memory is
  // short. The fonts and style sheets it names come from the document.
  Handle CopyFragment(QZWriteDocument* document);
  // The fragment read from the stream replaces the selection and becomes
  // selected, its fonts and style sheets taken into the document by name;
  // one undo step (kind 5). 1074 for another tag (nothing changes), 1015
  // for a fragment that runs past its data, 1041 for memory.
  int16_t PasteFragment(VStream* stream, QZWriteDocument* document);
  // The selection's attributes ('wPRP') then its tab list ('wTAB') in a new
  // handle, the caller's; null when memory is short.
  Handle CopyParagraphFormat() const;
  // Codes 32-63 then the tab list onto the selected paragraphs, one undo
  // step (kind 1); nothing when either record does not read.
  int16_t PasteParagraphFormat(Handle block);

  // Keeps the selection attributes and range; Restore selects the range
  // again and puts the attributes back.
  void SaveSelection(int32_t* start, int32_t* end);
  void RestoreSelection();

  // The undo log the changes go to (none: nothing is logged); not owned.
  void SetUndoLog(QZWriteUndo* undo) { undo_ = undo; }
  QZWriteUndo* GetUndoLog() const { return undo_; }
  void BeginUndoAction(int16_t kind, int16_t argument);
  // Ends the action, or rolls it back after an error.
  void EndUndoAction(int16_t error);
  // The length and selection an undo puts back.
  void RestoreState(int32_t length, int32_t start, int32_t end);

  // Storage as a 'wENG' record: tag, version, length, selection start and
  // end (32-bit, the writer's order), display mode (a byte), then the text
  // stream as it lies in memory, with lengths in twips, tab positions in
  // points and picture caches 0. Each answers true when the stream has no
  // error.
  bool WriteHeader(VStream* stream);
  bool WriteBody(VStream* stream) const;
  // False for another tag or a version outside '0103'-'0106'; *swapped when
  // the record came from the other byte order.
  bool ReadHeader(VStream* stream, int32_t* start, int32_t* end, bool* swapped);
  // False when size is more than the stream holds or the block cannot grow.
  bool ReadBody(VStream* stream, int32_t size);
  // Converts the text read from the other byte order.
  void SwapByteOrder();
  // Mends the text: true when nothing had to change; *damaged is set when
  // data were lost or replaced (redundant or misplaced records are mended
  // silently).
  bool Repair(int32_t fontCount, const int16_t* styleNumbers, int32_t styleCount, bool* damaged);
  // Back to pixels, older versions brought up to date; the version becomes
  // '0106'.
  void ConvertAfterLoad();
  // The text as the chunk 'wENG' of that id (header and body, no name).
  bool WriteChunk(QZWriteChunkStore* collection, int16_t id);
  // Reads the chunk 'wENG' of that id: header, body (the rest of the
  // chunk), the byte order, repair, conversion, then the stored selection.
  // False when the chunk is missing or a step fails.
  bool ReadChunk(QZWriteChunkStore* collection, int16_t id, int32_t fontCount, const int16_t* styleNumbers,
                 int32_t styleCount, bool* damaged);
  // Computes both texts of the expression or date object at offset again,
  // laid out for the display mode; false when memory ran out (the object
  // left as it was). Not logged.
  bool RefreshFieldTexts(int32_t offset);
  uint8_t GetDisplayMode() const { return displayMode_; }
  void SetDisplayMode(uint8_t mode) { displayMode_ = mode; }

  // Low-level byte changes, logged; none adjusts the length or the
  // selection.
  int16_t InsertBytes(int32_t offset, const void* bytes, int32_t count);
  int16_t RemoveBytes(int32_t offset, int32_t count);
  // Overwrites count bytes, logged as a removal and an insertion.
  int16_t ReplaceBytes(int32_t offset, const void* bytes, int32_t count);

  // Decoded pictures: the engine keeps the holder and puts its number into
  // the picture object's cache field at offset (0: not a picture object).
  // Emptied with the text.
  int32_t HoldPicture(int32_t offset, std::unique_ptr<VPictureHolder> holder);
  // The holder of the picture object at offset, or none.
  VPictureHolder* GetPictureHolder(int32_t offset) const;
  // The bytes the decoded pictures take, and their release: each picture
  // object forgets its holder and is decoded again when next drawn.
  int32_t PictureCacheSize() const;
  void ClearPictureCache();
  // The picture object at offset: its displayed size and drawing mode, and
  // its picture, decoded from the stream after the descriptor on first use
  // and kept by the engine (null when it is no picture or not one).
  VPicture* GetInlinePicture(int32_t offset, int32_t* width, int32_t* height, int16_t* drawMode);
  // A text that is one picture: the offset of its picture object (or of
  // the picture an expression's value holds), found past property records
  // only; -1 when a character or another object comes first.
  int32_t FindSinglePicture() const;
  // That picture's sizes and its 24-byte descriptor; 1034 when the text
  // holds no single picture. Setting the displayed size or the descriptor
  // (its cache kept) is one undoable change of kind 11.
  int16_t GetSinglePictureSizes(int32_t* ownWidth, int32_t* ownHeight, int32_t* width, int32_t* height) const;
  int16_t GetSinglePictureDescriptor(uint8_t descriptor[24]) const;
  int16_t SetSinglePictureSize(int32_t width, int32_t height);
  // The displayed size of the picture object at offset, as one undoable
  // change of kind 11; 1034 when no picture object is there.
  int16_t SetPictureSizeAt(int32_t offset, int32_t width, int32_t height);
  int16_t SetSinglePictureDescriptor(const uint8_t descriptor[24]);
  // The same for the picture object at offset (1034 when there is none).
  int16_t GetPictureDescriptorAt(int32_t offset, uint8_t descriptor[24]) const;
  int16_t SetPictureDescriptorAt(int32_t offset, const uint8_t descriptor[24]);
  // With a text exactly one position long, a new picture decoded from its
  // single picture object (not kept); else null. The caller owns it.
  VPicture* GetSinglePicture() const;
  // Where the value text of the field object at offset lies; false when the
  // object is no field or its sizes disagree.
  bool FieldValueAt(int32_t offset, int32_t* valueOffset, int32_t* valueSize) const;
  // The offset of the picture object an expression's value holds, or -1.
  int32_t ExpressionPictureAt(int32_t offset) const;

  // ---- Field objects (defined with them). Each insert answers 0, 1041
  // when memory fails, 1073 for an expression without a value text; a
  // failed insert changes nothing. Logged as action 3 with the kind.
  int16_t InsertPageNumberObject(uint32_t word);
  // The date and time shown (seconds since midnight) in the format word's
  // formats (high byte the date's, low byte the time's).
  int16_t InsertDateTimeObject(const VDateRecord& date, int32_t seconds, uint16_t format);
  // The expression's stored form is kept; value (owned by the call) is
  // shown instead of a new evaluation when given; pictureSize (width,
  // height, mode, option) sets a picture value's size.
  int16_t InsertExpression(VHostExpression* expression, VValue* value, const int32_t* pictureSize);
  int16_t InsertHyperlink(QZWriteHyperlink* hyperlink);
  int16_t InsertHtmlExpression(const VString* text);
  int16_t InsertRtfExpression(const VString* text);
  // Brings every field in the byte range to the display mode.
  void SwapFieldTexts(int32_t fromOffset, int32_t toOffset);
  // The selection's expressions, dates, hyperlinks and export expressions
  // become their shown text (undo action 9).
  int16_t FreezeFields();
  // The first expression or date of the selection computed again (undo
  // action 10); the selection then a caret at its start.
  int16_t RefreshFieldAtSelection();
  // The first link-style record of the selection goes from 1 to 2; read
  // again, every link looks unvisited (not logged).
  void MarkLinkVisited();
  void ResetVisitedLinks();
  // The field the selection begins with (records before it passed).
  bool GetHyperlinkAtSelection(QZWriteHyperlink* hyperlink) const;
  VHostExpression* GetExpressionAtSelection() const;
  bool GetExportExpressionAtSelection(uint16_t* kind, VString* text) const;
  void GetDateTimeFormatAtSelection(uint16_t* format) const;
  void GetPageNumberWordAtSelection(uint32_t* word) const;
  // The value text of an expression in the engine's units; null without an
  // expression or when memory fails. value is owned by the call.
  Handle EvaluateToText(VHostExpression* expression, bool* isPicture, VValue* value, const int32_t* pictureSize,
                        bool useValueAsPicture);
  // Where the field object at offset keeps its private data; false when it
  // is no field.
  bool FieldPrivateAt(int32_t offset, int32_t* privateOffset, int32_t* privateSize) const;
  // The offset of the object the selection begins with, records before it
  // passed; -1 when a character or nothing comes first.
  int32_t ObjectAtSelection(uint16_t kind) const;

  // The bytes in use, for the layout's reading; UnlockText after.
  const uint8_t* LockText() const;
  void UnlockText() const;
  // Layout results (tab widths, shown soft hyphens) written into the
  // object at offset: not logged, the attributes unchanged. False when the
  // range lies outside the bytes in use.
  bool WriteLayoutBytes(int32_t offset, const void* bytes, int32_t count);

  // Text for the spellers, one byte a character (ISO 8859-1; a unit beyond
  // it reads as '?'). ReadPiece appends from *start towards end: characters
  // as they are, a tab as 9, a soft hyphen as 173, any other object as a
  // space, property records nothing; it stops after n characters or after a
  // full stop or paragraph end (kept), and moves *start past what it read.
  // False when *start is not before end.
  bool ReadPiece(int32_t* start, int32_t end, int32_t n, std::string* out) const;
  // The selection's characters (the whole text's without one) as ReadPiece
  // gives them, each with its unit offset in the text (byte offset / 2).
  // False when there is nothing to export.
  bool ExportForSpelling(std::string* characters, std::vector<int32_t>* positions) const;
  // The text's own form of a string: one unit a character, a tab (9) a tab
  // object, a soft hyphen (173) a soft-hyphen object; *count the positions.
  static std::vector<uint8_t> EncodeText(const std::string& text, int32_t* count);

  // The line table laid out from this text; the engine never calls it.
  void SetLineTable(QZWriteLines* lines) { lines_ = lines; }
  QZWriteLines* GetLineTable() const { return lines_; }

 private:
  static std::vector<uint8_t> EncodeUnits(const std::u16string& text, bool keepControls, int32_t* count);
  // How far back a walk remembers its state, and how near the place asked
  // for must stay for the state to be kept.
  static constexpr int32_t kScanDistance = 512;
  static constexpr int32_t kScanSlack = 64;
  template <typename Edit>
  int16_t Logged(int16_t kind, int16_t argument, Edit edit);
  int16_t PlainSetProperty(int16_t code, int32_t value);
  int16_t PlainInsertText(const uint8_t* bytes, int32_t byteCount, int32_t count);
  int16_t PlainInsertChar(uint16_t unit);
  int16_t PlainInsertParagraphEnd();
  int16_t PlainInsertBreak(uint16_t kind);
  int16_t PlainInsertObject(uint16_t kind, const void* payload, int32_t size, int32_t shown);
  int16_t PlainDeleteSelection();
  int16_t PlainSetTabs(const QZWriteTabs& tabs);
  int16_t PlainChangeCase(int32_t mode);
  void WriteExpression(const std::vector<uint8_t>& text, size_t at, std::vector<uint8_t>* out) const;
  int16_t InsertField(uint16_t kind, const std::vector<uint8_t>& priv, const uint8_t* value, int32_t valueSize,
                      const std::vector<uint8_t>& reference);
  // The field object at offset replaced by one with these parts (laid out
  // for the display mode), not logged when plain.
  int16_t RewriteField(int32_t offset, const std::vector<uint8_t>& value, bool plain);
  bool SetLinkStyles(int32_t offset, int32_t from, int32_t to, bool firstOnly);
  std::vector<uint8_t> FieldValueText(int32_t offset, std::vector<uint8_t>* reference, bool* readable);
  void Reset();
  // Walks from the start, or from the remembered state, to the item at
  // position p.
  void ComputeAttributesAt(int32_t p, Scan* scan);
  void ForgetScanState();
  // A change of the bytes at offset: a state remembered at or after it no
  // longer holds.
  void TextChangedAt(int32_t offset);
  // Writes the records that give new text the typing attributes.
  int16_t FlushTypingAttributes(int32_t* offset);
  int16_t InsertRecord(int32_t offset, uint16_t code, int32_t value);
  // The selection again, keeping the typing attributes of a caret.
  void Recompute(int32_t start, int32_t end);
  // Records turning one paragraph format into another, written at offset;
  // answers the bytes written through *written.
  int16_t WriteParagraphChanges(int32_t offset, const QZWriteProperties& from, const QZWriteTabs& fromTabs,
                                const QZWriteProperties& to, const QZWriteTabs& toTabs, int32_t* written);
  // The end of the paragraph and tab records standing at offset.
  int32_t LeadingRecordsEnd(int32_t offset) const;
  int16_t SetParagraphProperty(int16_t code, int32_t value);

  QZWriteUndo* undo_ = nullptr;
  QZWriteLines* lines_ = nullptr;
  uint8_t displayMode_ = 0;
  Handle text_ = nullptr;
  int32_t used_ = 0;
  int32_t length_ = 0;
  uint32_t version_ = 0;

  int32_t selStart_ = 0, selEnd_ = 0;
  int32_t startOffset_ = 0, endOffset_ = 0;
  int32_t paraStartOffset_ = 0, paraStart_ = 0;
  int32_t paraRangeEndOffset_ = 0, paraRangeLeadSize_ = 0, paraRangeEnd_ = 0;
  int32_t wordStart_ = 0, wordEnd_ = 0;
  int32_t paraEnds_ = 0, breaks_ = 0;
  bool endsWithParaEnd_ = false, reachesEnd_ = false, endOfTextMark_ = false, spaceAtEnd_ = false,
       pictureSelected_ = false;

  QZWriteProperties before_, selection_, after_;
  QZWriteTabs beforeTabs_, selectionTabs_, afterTabs_;
  // The paragraph format in force at the last selected item.
  QZWriteProperties endParagraph_;
  QZWriteTabs endParagraphTabs_;
  QZWritePropertiesStates states_;
  QZWriteProperties saved_;
  int32_t savedStart_ = 0, savedEnd_ = 0;
  std::unique_ptr<RememberedScan> remembered_;
  std::vector<std::unique_ptr<VPictureHolder>> pictures_;
};

// One edit as one undo action, rolled back on an error; here so that every
// file of the engine can use it.
template <typename Edit>
int16_t QZWriteEngine::Logged(int16_t kind, int16_t argument, Edit edit) {
  BeginUndoAction(kind, argument);
  const int16_t error = edit();
  EndUndoAction(error);
  return error;
}

// A picture as a tagged value in a new handle in the machine's order,
// given back in *order; null when it cannot be written. The reverse: a
// new picture from a tagged value in that order, null for anything else.
// The caller owns what either makes.
Handle QZWriteEncodePicture(VPicture* picture, uint8_t* order);
VPicture* QZWriteDecodePicture(const uint8_t* bytes, int32_t size, uint8_t order);

// A whole picture object (kind 16001) in a new handle: the 12-byte head,
// the 24-byte descriptor (a displayed size of -1 takes the picture's own,
// drawing mode -1 gives 5, the option flag set when given and not -1) and
// the picture as a tagged value in the machine's order. False, and no
// handle, when the picture cannot be written.
bool MakeInlinePictureRecord(VPicture* picture, Handle* record, int32_t width, int32_t height, int16_t drawMode,
                             int16_t option);

// The out-of-memory alert of the documents: the text the package installs
// (its message), shown through the host's alert; nothing without a text.
void SetQZWriteOutOfMemoryText(const VString* text);
void QZWriteAlertOutOfMemory();
