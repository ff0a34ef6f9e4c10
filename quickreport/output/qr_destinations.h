// Where a quick report's run writes: the destination object its document
// owns. The run calls it page by page, row by row and cell by cell; the
// document stores its kind and its own data ('Outp'). Kinds are numbered like
// the area's destination commands: 2500 printer (and its preview twin), 2501
// text file, 2502 and 2503 kept but inert, 2504 HTML by template. Only the
// text file and HTML kinds write anything here: the others answer false to
// Begin, so a run into them produces nothing.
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
class VValue;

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

class QRPrinterDestination : public QRDestination {
 public:
  using QRDestination::QRDestination;
  bool Begin() override { return false; }
  bool BeginPage() override { return false; }
  int32_t CurrentPosition() override { return 10; }
  void AddBreakSpace(int16_t value) override { breakSpace_ += value; }
  int16_t Kind() const override { return kPrinterDestination; }
  bool CanSetUpPage() const override { return true; }
  bool HasHeadersFooters() const override { return true; }
  const std::vector<uint8_t>* GetPrintRecord() const override;
  void SetPrintRecord(std::vector<uint8_t> record) override { printRecord_ = std::move(record); }

 private:
  std::vector<uint8_t> printRecord_;
  int32_t breakSpace_ = 0;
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
