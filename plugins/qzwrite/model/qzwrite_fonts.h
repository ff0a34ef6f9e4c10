// The document's font table and QZWriteFont, the text style context that
// lays out and draws text through one port.
//
// The font table lists the names that the font attribute (code 7) refers
// to by number, 1-based, each with a flag saying whether the system has the
// font. It is stored as the chunk 'wFNT' id 0: tag, version '0100', then
// the names as the framework's string array writes itself, in the writer's
// byte order; the flags are found again on reading.
//
// QZWriteFont receives a text's attributes one code at a time, sets them on
// its port and measures characters the way the line builder and the page
// drawing need them: capitals, small capitals, superscript sizes, stretched
// spaces of justified lines and the metrics that give a line its height.
// Fed in draw mode (mode bit 0) the same calls draw the line: runs with
// their background, shadow, underline and strike-through, the paragraph's
// background and borders, bullets, tabs with leaders and bar lines, inline
// pictures, and the marks of invisible characters (never when printing), so
// that drawn and measured positions agree by construction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vstring_array.h"
#include "framework/root/vobject.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"

class VPort;
class VPictureShape;
class QZWriteChunkStore;
class VStream;

// A framework string's units, and a framework string of units.
std::u16string QZWriteStringText(const VString& text);
VUniString QZWriteMakeString(const std::u16string& text);

class QZWriteFontTable : public VObject {
 public:
  // A table of the default font alone.
  explicit QZWriteFontTable(const std::u16string& defaultFont = u"Times New Roman");
  ~QZWriteFontTable() override;
  QZWriteFontTable(const QZWriteFontTable&) = delete;
  QZWriteFontTable& operator=(const QZWriteFontTable&) = delete;

  const std::u16string& GetDefaultFontName() const { return defaultFont_; }
  void SetDefaultFontName(const std::u16string& name) { defaultFont_ = name; }

  int32_t GetFontCount() const;
  // The number of the name: the one it has, or a new last one (in the
  // system's spelling when the system has the font). Never refuses.
  int32_t GetFontIndex(const std::u16string& name);
  // False for a number outside the table.
  bool GetFontName(int32_t number, std::u16string* name, bool* installed) const;
  void ResetFontTable();
  // The chunk's bytes into a stream, in its byte order.
  void WriteTo(VStream* stream) const;
  bool WriteFontTable(QZWriteChunkStore* collection) const;
  // False for a missing chunk, another tag or version, or damaged names:
  // the table is then left as it was.
  bool ReadFontTable(QZWriteChunkStore* collection);
  // The names of a table written by WriteTo, read from the stream (either
  // byte order); false for another tag or version or damaged names.
  static bool ReadNames(VStream* stream, VStringArray* names);
  // The system's spelling of the name, or empty when it lacks the font.
  static std::u16string Installed(const std::u16string& name);

 private:
  std::u16string defaultFont_;
  VStringArray names_;
  std::vector<bool> installed_;
};

// How a tab is measured and drawn: its float width, kind and leader.
struct QZWriteTabRecord {
  float width = 0;
  int16_t kind = 1;
  int16_t leader = 0;
  int16_t leaderCount = 0;
};

class QZWriteFont : public VObject {
 public:
  QZWriteFont(VPort* port, const QZWriteFontTable* fonts);
  ~QZWriteFont() override;
  QZWriteFont(const QZWriteFont&) = delete;
  QZWriteFont& operator=(const QZWriteFont&) = delete;

  void SetPort(VPort* port) { port_ = port; }
  VPort* GetPort() const { return port_; }
  void SetLinkColors(int32_t first, int32_t second) {
    linkColor_ = first;
    visitedColor_ = second;
  }
  // The document's display options the drawing follows, and the labels of
  // page and column breaks (items 13 and 14 of the description words).
  void SetDisplay(bool showInvisibles, bool showPictures, bool normalView) {
    showInvisibles_ = showInvisibles;
    showPictures_ = showPictures;
    normalView_ = normalView;
  }
  void SetBreakLabels(const std::u16string& pageBreak, const std::u16string& columnBreak) {
    pageBreakLabel_ = pageBreak;
    columnBreakLabel_ = columnBreak;
  }

  void SetAttribute(int16_t code, int32_t value, bool deferred);
  void BeginLine(const QZWriteLineRecord* line, const QZWriteProperties& properties, int32_t leftX);
  void StartLine(const QZWriteLineRecord* line, int32_t leftX, int32_t topY, int32_t width, bool printing);
  void ApplySize();
  int16_t Ascent();
  int32_t Descent();
  int32_t LineThickness() const { return (effectiveSize_ + 23) / 24; }
  float MeasureChar(char16_t unit);
  float MeasureLeaderChar(char16_t unit);
  float MeasureBullet(const QZWriteProperties& properties, int32_t bullet);
  void PositionAtLineStart();
  void GetBorderSpace(bool* topDrawn, bool* bottomDrawn, int32_t* topSpace, int32_t* bottomSpace) const;
  void CaretMetrics(int32_t* topOffset, int32_t* height);
  double CurrentX();
  void AdvanceBy(int32_t width);
  bool IsItalic() const { return italic_; }
  bool HasBackground() const { return backColor_ != -1 || paraBackColor_ != -1; }
  bool IsLink() const { return reference_ == 1 || reference_ == 2 || reference_ == 4; }
  // Mode bit 0 draws; without it the text position only advances.
  void DrawChar(char16_t unit, int32_t mode);
  void DrawTab(const QZWriteTabRecord& tab, int32_t mode);
  void Flush(int32_t mode);

  // The drawing side. StartParagraph runs once per line before its first
  // unit: in draw mode the paragraph's decorations, then its bullet.
  void StartParagraph(int32_t mode);
  void DrawRun(const char16_t* units, int32_t count);
  void PaintTextBackground(double x, double width);
  void DrawUnderline(char16_t first, double x, double width);
  void DrawStrikeThrough(double x, double width);
  // units null: the shadow of a space or a tab (its underline and strike).
  void DrawShadow(const char16_t* units, int32_t count, double x, double width);
  void DrawSpaceMark(double x, int32_t baseline, double width);
  void DrawNoBreakSpaceMark(double x, int32_t baseline, double width);
  void DrawSoftHyphenMark();
  void DrawParagraphDecorations();
  enum BorderSide : int32_t { kBorderLeft = 0, kBorderTop, kBorderRight, kBorderBottom, kBorderBar };
  void DrawBorder(BorderSide side, bool junctions);
  void DrawBullet();
  // A picture in the text standing on the baseline at the text position;
  // picture null or pictures hidden: a frame with its diagonals. *x and *y
  // receive its top left; the text position moves right by its width.
  void DrawInlinePicture(VPictureShape* picture, int32_t* x, int32_t* y, int32_t width, int32_t height,
                         int16_t drawMode);
  float ParagraphMarkWidth();

  // State the drawing reads.
  int32_t GetEffectiveSize() const { return effectiveSize_; }
  int32_t GetRequestedSize() const { return requestedSize_; }
  int32_t GetUnderline() const { return underline_; }
  int32_t GetTextColor() const { return textColor_; }
  int32_t GetBackColor() const { return backColor_; }
  int32_t GetUnderlineColor() const { return underlineColor_; }
  int32_t GetReference() const { return reference_; }
  int32_t GetCapitals() const { return capitals_; }
  bool IsJustified() const { return justified_; }

 private:
  static bool IsSpace(char16_t unit) { return unit == 32 || (unit >= 0x2000 && unit <= 0x200B); }
  // The size the port should have at the requested size (for metrics).
  void AtRequestedSize(double* saved);
  bool LineEndsParagraphOrText() const;
  void ComputeJustified();
  // Small capitals: the state for this (upper-cased) unit; true when it
  // changed.
  bool UpdateSmallCaps(char16_t original, char16_t upper);
  bool MarksShown() const;
  int32_t BorderWidth() const;
  // The left and right edges of the paragraph's box (right inclusive).
  int32_t BoxLeft() const;
  int32_t BoxRight() const;
  // Draws a run's characters at the text position, raised when superscript.
  void PlaceChars(const char16_t* units, int32_t count);
  void DrawJustifiedSpace(double x, double width);
  void DrawBreakLabel();
  void DrawParagraphMark();

  VPort* port_;
  const QZWriteFontTable* fonts_;
  int32_t linkColor_ = 0xFF0000, visitedColor_ = 0x800080;
  // Character state.
  bool italic_ = false, shadow_ = false, strike_ = false;
  int32_t underline_ = 0, underlineColor_ = -1, strikeColor_ = -1, textColor_ = -1, backColor_ = -1,
          shadowColor_ = -1;
  int32_t vertical_ = 0, capitals_ = 0, requestedSize_ = 0, effectiveSize_ = 0;
  bool smallCaps_ = false;
  int32_t reference_ = 0;
  int32_t savedText_ = -1, savedBack_ = -1, savedUnderlineColor_ = -1, savedUnderline_ = 0;
  // Paragraph state.
  int32_t alignment_ = 0, interline_ = 10, bullet_ = 0, leftIndent_ = 0, firstIndent_ = 0, rightIndent_ = 0;
  int32_t paraBackColor_ = -1, borderColor_ = 0, borderStyle_ = 0, borderSpacing_ = 0;
  bool leftBorder_ = false, rightBorder_ = false, topBorder_ = false, bottomBorder_ = false;
  // Line state.
  const QZWriteLineRecord* line_ = nullptr;
  int32_t leftX_ = 0, topY_ = 0, baseY_ = 0, width_ = 0, lineHeight_ = 0;
  bool printing_ = false, justified_ = false;
  int32_t spacesLeft_ = 0, extraLeft_ = 0, tabsLeft_ = 0;
  // Display.
  bool showInvisibles_ = false, showPictures_ = true, normalView_ = false, shadowing_ = false;
  std::u16string pageBreakLabel_ = u"Page Break", columnBreakLabel_ = u"Column Break";
  // The run not yet measured or drawn.
  static constexpr int32_t kRunLength = 512;
  char16_t run_[kRunLength] = {};
  int32_t runCount_ = 0;
};
