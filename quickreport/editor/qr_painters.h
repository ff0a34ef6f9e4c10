// The cell painters of the quick-report editor: one small object per cell of
// an editor grid that knows the report cell it stands for, measures it, draws
// it and reads and writes its text and format in the report.
//
// List grid (qr_grid.h): grid column 0 holds QRLabelPainters; in the other
// grid columns line 0 is a QRSourcePainter, line 1 a QRTitlePainter, line 2
// a QRDetailPainter and every further line a QRTotalPainter. The report
// column is the grid column - 1; grid line g >= 3 is break line g - 3.
//
// Cross-table grid (3 x 3, qr_editor_view.h): QRCrossHeaderPainter,
// QRCrossCellPainter and QRCrossTotalPainter over the model's 0-based
// columns and lines.
//
// Texts are in the Mac set. Every Measure uses one shared measuring port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quickreport/model/qr_style.h"

class QRDocument;
struct QRPicture;
class VPort;

// The shared measuring port (made on first use, kept for the program's life;
// ReleaseEditorMeasuringPort frees it at the end and between tests).
VPort* EditorMeasuringPort();
void ReleaseEditorMeasuringPort();

// Drawing helpers of the painters.
// Horizontal h and vertical v: 0 left/top, 1 centre/middle, 2 right/bottom.
void DrawTextInRect(VPort* port, const std::string& text, int16_t h, int16_t v, int32_t x, int32_t y,
                    int32_t width, int32_t height);
// Start and end offsets of each line of the text wrapped to the width.
std::vector<int32_t> WrapTextLines(VPort* port, const std::string& text, int32_t width);
// Width and height of the text: unwrapped when width is 0.
void TextExtent(VPort* port, const std::string& text, int32_t width, int32_t* outWidth, int32_t* outHeight);
int32_t PointsToPixels(int32_t points);
// The drawing side of a stored justification: 0 left, 1 centre, 2 right.
int16_t JustificationSide(int16_t code);
// The place of an object of size (w, h) in a rectangle: horizontal 0/1/2,
// vertical 0 or 2.
void PlaceInRect(int32_t w, int32_t h, int16_t horizontal, int16_t vertical, int32_t left, int32_t top,
                 int32_t width, int32_t height, int32_t* outX, int32_t* outY);
// A header or footer band's text style (font, size, face, colour).
void SetBandTextStyle(VPort* port, const QRStyle& style);
// The band's picture (its size in points times the scale) at its alignment
// in the band: at its top for the header, at its bottom for the footer.
// Drawn over white off-screen and copied, so any port (a printer's too)
// takes it; deviceScale maps the port's units to its context's pixels.
void DrawBandPicture(VPort* port, const QRPicture& picture, int32_t alignment, bool header, int32_t left,
                     int32_t top, int32_t width, int32_t height, double scale, double deviceScaleX,
                     double deviceScaleY);
// The label of a total operation (item bit + 1 of STR# 135).
std::string TotalLabel(int16_t bit);
// Size of the icon of total operation 0..4; the icon drawn at (x, y).
constexpr int32_t kTotalIconSize = 10;
void DrawTotalIcon(VPort* port, int16_t operation, int32_t x, int32_t y);
// The cell filled with its background (and the alternate one below the
// middle when it is not negative).
void FillCellBackground(VPort* port, int32_t x, int32_t y, int32_t width, int32_t height, int32_t background,
                        int32_t alternate);
// The grey hatching over a hidden cell.
void MarkHiddenCell(VPort* port, int32_t x, int32_t y, int32_t width, int32_t height);
// The total slots of a cell without text: one per set bit of bits 0-4.
void DrawTotalSlots(VPort* port, uint8_t bits, int16_t side, int32_t x, int32_t y, int32_t width, int32_t height);
// Report line of a list grid line with b break lines: 0 none, -1 title,
// -2 detail, -3 grand total, n >= 1 subtotal level n.
int16_t GridLineToReportLine(int32_t gridLine, int32_t breakLines);

class QRCellPainter {
 public:
  virtual ~QRCellPainter() = default;
  virtual void Measure(QRDocument* report, int32_t line, int32_t column) = 0;
  virtual void Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t column) = 0;
  virtual void GetText(QRDocument* report, int32_t line, int32_t column, std::string* text) = 0;
  virtual void SetText(QRDocument* report, int32_t line, int32_t column, const std::string& text) = 0;
  virtual bool GetFormat(QRDocument* report, int32_t line, int32_t column, QRStyle* style) {
    (void)report, (void)line, (void)column, (void)style;
    return false;
  }
  virtual void SetFormat(QRDocument* report, int32_t line, int32_t column, const QRStyle& style) {
    (void)report, (void)line, (void)column, (void)style;
  }

  int16_t height = 0;
  int16_t width = 0;
  uint8_t selected = 0;
};

class QRSourcePainter : public QRCellPainter {
 public:
  void Measure(QRDocument* report, int32_t line, int32_t column) override;
  void Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t column) override;
  void GetText(QRDocument* report, int32_t line, int32_t column, std::string* text) override;
  void SetText(QRDocument*, int32_t, int32_t, const std::string&) override {}
};

class QRTitlePainter : public QRCellPainter {
 public:
  void Measure(QRDocument* report, int32_t line, int32_t column) override;
  void Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t column) override;
  void GetText(QRDocument* report, int32_t line, int32_t column, std::string* text) override;
  void SetText(QRDocument* report, int32_t line, int32_t column, const std::string& text) override;
  bool GetFormat(QRDocument* report, int32_t line, int32_t column, QRStyle* style) override;
  void SetFormat(QRDocument* report, int32_t line, int32_t column, const QRStyle& style) override;
};

class QRDetailPainter : public QRCellPainter {
 public:
  void Measure(QRDocument* report, int32_t line, int32_t column) override;
  void Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t column) override;
  void GetText(QRDocument* report, int32_t line, int32_t column, std::string* text) override;
  void SetText(QRDocument* report, int32_t line, int32_t column, const std::string& text) override;
  bool GetFormat(QRDocument* report, int32_t line, int32_t column, QRStyle* style) override;
  void SetFormat(QRDocument* report, int32_t line, int32_t column, const QRStyle& style) override;
};

class QRTotalPainter : public QRCellPainter {
 public:
  void Measure(QRDocument* report, int32_t line, int32_t column) override;
  void Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t column) override;
  void GetText(QRDocument* report, int32_t line, int32_t column, std::string* text) override;
  void SetText(QRDocument* report, int32_t line, int32_t column, const std::string& text) override;
  bool GetFormat(QRDocument* report, int32_t line, int32_t column, QRStyle* style) override;
  void SetFormat(QRDocument* report, int32_t line, int32_t column, const QRStyle& style) override;
};

class QRLabelPainter : public QRCellPainter {
 public:
  void Measure(QRDocument* report, int32_t line, int32_t column) override;
  void Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t column) override;
  void GetText(QRDocument* report, int32_t line, int32_t column, std::string* text) override;
  void SetText(QRDocument*, int32_t, int32_t, const std::string&) override {}
};

// The label of a list grid line (STR# 137; subtotal lines name the source of
// the column of their sort level).
std::string GridLineLabel(QRDocument* report, int32_t gridLine);

// Cross-table painters: c and l are the model's column index and line.
class QRCrossCellPainter : public QRCellPainter {
 public:
  QRCrossCellPainter(int16_t c, int16_t l) : column_(c), line_(l) {}
  void Measure(QRDocument* report, int32_t line, int32_t column) override;
  void Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t column) override;
  void GetText(QRDocument* report, int32_t line, int32_t column, std::string* text) override;
  void SetText(QRDocument* report, int32_t line, int32_t column, const std::string& text) override;
  bool GetFormat(QRDocument* report, int32_t line, int32_t column, QRStyle* style) override;
  void SetFormat(QRDocument* report, int32_t line, int32_t column, const QRStyle& style) override;

 protected:
  int16_t column_;
  int16_t line_;
};

class QRCrossTotalPainter : public QRCrossCellPainter {
 public:
  QRCrossTotalPainter(int16_t c, int16_t l) : QRCrossCellPainter(c, l) {}
  void Measure(QRDocument* report, int32_t line, int32_t column) override;
  void Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t column) override;
  void GetText(QRDocument* report, int32_t line, int32_t column, std::string* text) override;
  void SetText(QRDocument* report, int32_t line, int32_t column, const std::string& text) override;
  bool GetFormat(QRDocument* report, int32_t line, int32_t column, QRStyle* style) override;
  void SetFormat(QRDocument* report, int32_t line, int32_t column, const QRStyle& style) override;
  // The report cell whose total bits the painter shows.
  int16_t BitsColumn() const { return column_; }
  int16_t BitsLine() const { return line_ == 3 ? 2 : line_; }

 private:
  int16_t FormatRow() const { return int16_t(line_ == 3 ? 4 : line_ + 2); }
  bool Shown(QRDocument* report) const;
};

class QRCrossHeaderPainter : public QRCellPainter {
 public:
  // kind -1 the empty corner, else the report column it shows.
  explicit QRCrossHeaderPainter(int16_t kind);
  void Measure(QRDocument* report, int32_t line, int32_t column) override;
  void Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t column) override;
  void GetText(QRDocument* report, int32_t line, int32_t column, std::string* text) override;
  void SetText(QRDocument* report, int32_t line, int32_t column, const std::string& text) override;
  bool GetFormat(QRDocument* report, int32_t line, int32_t column, QRStyle* style) override;
  void SetFormat(QRDocument* report, int32_t line, int32_t column, const QRStyle& style) override;
  int16_t Kind() const { return kind_; }

 private:
  int16_t kind_;
  int16_t formatColumn_ = 0;
  int16_t formatLine_ = 0;
};
