// QZWriteLines: the line table of one text. A single pass over the text
// measures it through a QZWriteFont, keeps the last place a line may break
// and, when a unit does not fit, ends the line there. Each record keeps what
// pagination, drawing and caret placement need without measuring again.
// The pass writes two results back into the text: each tab's width and
// whether each soft hyphen is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/root/vobject.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"

class QZWriteEngine;
class VProgress;

// The widest text of a page-number field's style (the style in the top
// four bits of its word), and what the field at offset is laid out as: that
// text, whatever the field shows now ("0000" for an object without a word).
std::u16string QZWritePageNumberWidest(uint32_t word);
std::u16string QZWritePageNumberLayoutText(const QZWriteEngine& engine, int32_t offset);

// What the line builder needs of the document beyond the tab stops: the
// character that decimal tabs align on, and a progress indicator of a kind
// sized to a count (none by default: the document's view makes one), which
// the caller deletes.
class QZWriteLayoutContext : public QZWriteTabContext {
 public:
  virtual char16_t DecimalSeparator() const;
  virtual VProgress* NewProgress(int16_t kind, int32_t size) const;
};

class QZWriteLines : public VObject {
 public:
  // text: which of the document's texts (0 the body) for its width.
  QZWriteLines(const QZWriteLayoutContext* document, QZWriteEngine* engine, int32_t text, int32_t initialRecords);
  ~QZWriteLines() override;
  QZWriteLines(const QZWriteLines&) = delete;
  QZWriteLines& operator=(const QZWriteLines&) = delete;

  // With showProgress, a text of more than 1024 bytes advances a progress
  // indicator of kind 1 by each line's bytes.
  void Rebuild(QZWriteFont* font, bool showProgress = false);
  // Lays out bytes start to end into records from firstLine on, inserted
  // before those that follow; the index after the last built.
  int32_t BuildLines(QZWriteFont* font, int32_t firstLine, const QZWriteProperties& properties,
                     const QZWriteTabs& tabs, int32_t start, int32_t end);
  // False (nothing inserted) when the table cannot grow.
  bool InsertLine(const QZWriteLineRecord& record, int32_t index);
  int32_t RemoveLines(int32_t first, int32_t startByte, int32_t endByte, bool alsoTrailing);
  // The attributes and tab stops (none: not wanted) in force at a byte
  // offset inside line `line` (the defaults for line 0).
  void PropertiesAtLine(int32_t offset, int32_t line, QZWriteProperties* properties, QZWriteTabs* tabs) const;
  // The line holding a byte position: a position at a line's end belongs to
  // the next line unless it is the last.
  int32_t FindLine(int32_t position, int32_t startLine, int32_t* lineStart, int32_t* y, int32_t* characters,
                   int32_t* height) const;
  // x of a byte position on a line, measured from its start (the caret's
  // top offset added to *y).
  double MeasureToPosition(QZWriteFont* font, int32_t lineStart, int32_t position, int32_t line, int32_t leftX,
                           int32_t* caretTop, int32_t* y);
  // The position in line `line` nearest to x: *offset goes from the line's
  // first byte to the byte of that position and *characters counts the
  // positions before it. *beforeStart when x lies more than 5 pixels left of
  // the line. When the unit hit is a picture, a page number or lies in an
  // object's shown text, *edgeBefore (a hit resolved before the unit) or
  // *edgeAfter (after it) says that x lies more than 5 pixels inside it: the
  // click fell on the object. A hit inside an object's shown text answers
  // the object's own position with *edgeBefore; page and column breaks, and
  // a line that goes on with a break's text, never set either.
  int32_t HitTest(QZWriteFont* font, double x, int32_t line, int32_t leftX, int32_t* offset, int32_t* characters,
                  bool* beforeStart, bool* edgeBefore, bool* edgeAfter, bool* italic, bool* link);
  // Draws line `line`, which starts at byte lineStart, with its top at topY
  // in a text area from leftX, width wide: the paragraph's decorations and
  // bullet, then every unit fed in draw mode. Objects with a shown text
  // draw that text (the document prepares page numbers' before); pictures
  // in the text that the engine has decoded are drawn, others as frames.
  // `adjusted`, when given, stands for the line's record (its page numbers
  // showing a page's own).
  void DrawLine(QZWriteFont* font, int32_t lineStart, int32_t line, int32_t leftX, int32_t topY, int32_t width,
                bool printing, const QZWriteLineRecord* adjusted = nullptr);
  bool Verify();

  const QZWriteLineRecord* LockRecords() const { return records_.data(); }
  void UnlockRecords() const {}
  int32_t GetCount() const { return int32_t(records_.size()); }
  int32_t GetTotalHeight() const { return totalHeight_; }

  void SetAvailableWidth(QZWriteLineRecord* record, const QZWriteProperties& properties) const;
  static int16_t LineHeight(uint16_t flags, const QZWriteProperties& properties, int32_t ascent, int32_t descent,
                            int32_t height);
  // Writes a tab's layout into its object at offset.
  void SetTabWidth(int32_t offset, float width, int16_t leader, float leaderWidth, int16_t kind);
  // The most records the table may hold, as a block that cannot grow past
  // it (-1: no limit).
  void SetRecordLimit(int32_t limit) { limit_ = limit; }

 private:
  struct Builder;
  const QZWriteLayoutContext* document_;
  QZWriteEngine* engine_;
  int32_t text_;
  std::vector<QZWriteLineRecord> records_;
  int32_t totalHeight_ = 0;
  int32_t limit_ = -1;
  VProgress* progress_ = nullptr;
};
