// Where a quick report's run writes: the destination object its document
// owns. The run calls it page by page, row by row and cell by cell; the
// document stores its kind and its own data ('Outp'). Kinds are numbered like
// the area's destination commands: 2500 printer (and its preview twin), 2501
// text file, 2502 and 2503 kept but inert, 2504 HTML by template. The
// printer, the text file and HTML write; the others answer false to Begin,
// so a run into them produces nothing.
//
// Rows: kind 1 a detail row, level + 2 a break row; cross-table rows 0 (its
// totals row), 3 and 4. Value lists handed to WriteCell and MeasureCell
// become the destination's, which drops them after use; a null entry is an
// empty cell.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"

class IffChunkStream;
class QRDocument;
class VPrinterPort;
class VValue;
class VWinPrintRecord;

using QRValueList = std::vector<std::unique_ptr<VValue>>;

constexpr int16_t kPrinterDestination = 2500;
constexpr int16_t kTextFileDestination = 2501;
constexpr int16_t kNamedDestination = 2502;
constexpr int16_t kPackageDestination = 2503;
constexpr int16_t kHtmlDestination = 2504;

class QRDestination {
 public:
  explicit QRDestination(QRDocument* document) : document_(document) {}
  virtual ~QRDestination();
  QRDestination(const QRDestination&) = delete;
  QRDestination& operator=(const QRDestination&) = delete;

  virtual bool NeedsNewPage(int32_t position);
  virtual bool Begin() = 0;
  virtual void End();
  virtual bool BeginPage();
  virtual void EndPage();
  bool IsPageOpen() const { return pageOpen_; }
  virtual void BeginTitleRow();
  virtual void WriteTitleCell(const std::string& text, int16_t column, int16_t line, bool first, bool last);
  virtual void MeasureTitleCell(const std::string& text, int16_t column, int16_t line, int32_t* width,
                                int32_t* height);
  virtual void EndTitleRow();
  virtual void BeginRow(int16_t rowKind);
  virtual void WriteCell(QRValueList values, int16_t column, int16_t rowKind, bool sameAsBefore);
  virtual void MeasureCell(QRValueList values, int16_t column, int16_t rowKind, bool sameAsBefore,
                           int32_t* width, int32_t* height);
  virtual int32_t CurrentPosition();
  virtual void EndRow();
  int32_t ExtraQuery() const { return 0; }
  virtual void AddBreakSpace(int16_t value);
  virtual void SetTemplate(const std::u16string& text);
  virtual std::u16string GetTemplate() const;
  virtual int16_t Kind() const = 0;
  virtual bool CanSetUpPage() const;
  virtual bool HasHeadersFooters() const;
  virtual bool SetUpPage();
  virtual std::string GetDocumentName() const;
  virtual int32_t ReadData(IffChunkStream* stream);
  virtual bool NeedsMeasuring() const;
  // The print settings, kept as bytes; empty: none.
  virtual const std::vector<uint8_t>* GetPrintRecord() const;
  virtual void SetPrintRecord(std::vector<uint8_t> record);
  virtual bool IsCancelled() const;
  int32_t PageWidth() const { return 0; }
  virtual int32_t WriteData(IffChunkStream* stream) const;

  QRDocument* Document() const { return document_; }

 protected:
  QRDocument* document_;
  bool pageOpen_ = false;
};

// The printer: a job on the destination's print settings (the default
// printer, "QZ PDF" here, when none are kept). Every page carries the header
// and footer bands (their three texts with the codes #P page, #H time, #D
// date, and a frame when the document asks for one); rows are drawn at the
// columns' positions in their cells' styles, with the cells' borders. A row
// is kept until it ends, so that a page break the run decides after its
// cells puts it on the new page. Break actions add points, a percentage of
// the printable height, or a page break (30000 and above). A job that
// cannot start sets OK to 0 and nothing is printed.
class QRPrinterDestination : public QRDestination {
 public:
  explicit QRPrinterDestination(QRDocument* document);
  ~QRPrinterDestination() override;
  bool Begin() override;
  void End() override;
  bool BeginPage() override;
  void EndPage() override;
  void BeginTitleRow() override;
  void WriteTitleCell(const std::string& text, int16_t column, int16_t line, bool first, bool last) override;
  void MeasureTitleCell(const std::string& text, int16_t column, int16_t line, int32_t* width,
                        int32_t* height) override;
  void EndTitleRow() override;
  void BeginRow(int16_t rowKind) override;
  void WriteCell(QRValueList values, int16_t column, int16_t rowKind, bool sameAsBefore) override;
  void MeasureCell(QRValueList values, int16_t column, int16_t rowKind, bool sameAsBefore, int32_t* width,
                   int32_t* height) override;
  int32_t CurrentPosition() override;
  bool NeedsNewPage(int32_t position) override;
  void EndRow() override;
  void AddBreakSpace(int16_t value) override;
  int16_t Kind() const override { return kPrinterDestination; }
  bool CanSetUpPage() const override { return true; }
  bool HasHeadersFooters() const override { return true; }
  // The page-setup dialog over the stored settings (the default printer's
  // without them); accepted, the settings are stored: true.
  bool SetUpPage() override;
  // The sheet of the settings in points; false when they cannot be read.
  bool PagePoints(int32_t* width, int32_t* height) const;
  bool NeedsMeasuring() const override { return true; }
  // The stored settings ('PRNT'): the framework's print record as it writes
  // itself on a stream. A job runs on them; without them, on the default
  // printer's.
  const std::vector<uint8_t>* GetPrintRecord() const override;
  void SetPrintRecord(std::vector<uint8_t> record) override { printRecord_ = std::move(record); }
  // The pages printed by the last job.
  int32_t PagesPrinted() const { return page_; }

 private:
  struct PendingCell {
    std::string text;
    int16_t column;
    int16_t styleRow;
  };
  void DrawBand(bool header);
  void DrawRow(const std::vector<PendingCell>& row);
  int32_t RowHeight(const std::vector<PendingCell>& row) const;
  int32_t Points(int32_t points) const;
  void BreakAction(int16_t value);

  std::vector<uint8_t> printRecord_;
  VWinPrintRecord* record_ = nullptr;  // owned while a job runs
  VPrinterPort* port_ = nullptr;       // the record's
  std::vector<PendingCell> row_;
  std::vector<PendingCell> titles_;
  double pixelsPerPoint_ = 1.0;
  int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;  // the printable area, port units
  int32_t y_ = 0;
  int32_t page_ = 0;
  int16_t rowKind_ = 0;
  bool forceNewPage_ = false;
  uint8_t savedTraceAllowed_ = 1;
};

// Made only by the preview operation of a document.
class QRPreviewDestination : public QRPrinterDestination {
 public:
  using QRPrinterDestination::QRPrinterDestination;
};

class QRNamedDestination : public QRDestination {
 public:
  using QRDestination::QRDestination;
  bool Begin() override { return false; }
  int16_t Kind() const override { return kNamedDestination; }

 private:
  std::string name_;  // at most 80 characters, empty
};

class QRPackageDestination : public QRDestination {
 public:
  using QRDestination::QRDestination;
  bool Begin() override { return false; }
  int16_t Kind() const override { return kPackageDestination; }
};

class QRTextFileDestination : public QRDestination {
 public:
  // The delimiters come from "FLDdelimit" and "RECdelimit".
  QRTextFileDestination(QRDocument* document, const std::string& name);
  ~QRTextFileDestination() override;
  bool Begin() override;
  void End() override;
  void BeginTitleRow() override { firstCell_ = true; }
  void WriteTitleCell(const std::string& text, int16_t column, int16_t line, bool first, bool last) override;
  void EndTitleRow() override;
  void BeginRow(int16_t) override { firstCell_ = true; }
  void WriteCell(QRValueList values, int16_t column, int16_t rowKind, bool sameAsBefore) override;
  void EndRow() override;
  int16_t Kind() const override { return kTextFileDestination; }
  std::string GetDocumentName() const override { return name_; }
  int32_t ReadData(IffChunkStream* stream) override;
  int32_t WriteData(IffChunkStream* stream) const override;

 private:
  void WriteBytes(const std::string& bytes);
  void WriteRowEnd();

  std::string name_;
  std::FILE* file_ = nullptr;
  int32_t rowCounter_ = 0;
  uint8_t delimiter_ = 9;
  uint8_t rowEnd_ = 13;
  bool firstCell_ = true;
};

// A destination of a kind with no document name (the document reader's);
// null for an unknown kind.
std::unique_ptr<QRDestination> MakeDestination(QRDocument* document, int32_t kind);

// The POSIX path of a destination or document name: a name without a folder
// separator ('\' or '/') lies in the structure file's folder; other names go
// through the layer's path codec. Empty when it names nothing.
std::string ReportFilePath(const std::string& name);
