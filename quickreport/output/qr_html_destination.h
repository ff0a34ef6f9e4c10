// QRHtmlDestination (kind 2504): a report as one HTML page made from a
// template. Tags are HTML comments: a place "<!--NAME-->" (optionally
// "<!--NAME;n-->"), a block from such an opening tag to the next
// "<!--/NAME-->". The page's template is the document's, else 'TEXT' 14900 of
// the program's resources. Its blocks and places:
//   #QZQRCharSet               place: the web character set's name
//   #QZQRlHeader .. rFooter    blocks: the band texts (l, c, r)
//   #QZQRHeader                block: the title row
//   #QZQRRow                   block: all data rows (its content: one row)
//   #QZQRCol[;n]               block in a row: the cells (column n only)
//   #QZQRData, #QZQRBgcolor    places in a cell: value and background
//   #QZQRFont, /#QZQRFont      places: <font name=.. color=..> and </font>
//   #QZQRFace, /#QZQRFace      places: <B><I><U> and </U></I></B>
// Values go into the page as they are, without HTML escapes: a formula
// column may give markup. Texts are converted with the web server's
// character conversion; the page is written in that set.
#pragma once

#include <string>

#include "quickreport/output/qr_destinations.h"

struct QRStyle;

class QRHtmlDestination : public QRDestination {
 public:
  QRHtmlDestination(QRDocument* document, const std::string& name);
  bool Begin() override;
  void End() override;
  void BeginTitleRow() override { currentRow_.clear(); }
  void WriteTitleCell(const std::string& text, int16_t column, int16_t line, bool first, bool last) override;
  void EndTitleRow() override;
  void BeginRow(int16_t rowKind) override;
  void WriteCell(QRValueList values, int16_t column, int16_t rowKind, bool sameAsBefore) override;
  void EndRow() override;
  void SetTemplate(const std::u16string& text) override { template_ = text; }
  std::u16string GetTemplate() const override { return template_; }
  int16_t Kind() const override { return kHtmlDestination; }
  std::string GetDocumentName() const override { return name_; }
  int32_t ReadData(IffChunkStream* stream) override;
  int32_t WriteData(IffChunkStream* stream) const override;

 private:
  void ParseTemplate();
  std::u16string FillCell(const std::u16string& value, const std::u16string& cellTemplate,
                          const QRStyle& style) const;

  std::u16string template_;
  std::u16string rowTemplate_;
  std::u16string cellTemplate_;
  std::u16string titleTemplate_;
  std::u16string titleCellTemplate_;
  std::u16string currentRow_;
  std::u16string titleRow_;
  std::u16string allRows_;
  std::string name_;
  int32_t rowCounter_ = 0;
};

// "#rrggbb" of a stored colour 0x00BBGGRR.
std::string ColorToHtml(int32_t colour);
// The program's default template ('TEXT' 14900), empty when missing.
std::u16string DefaultHtmlTemplate();
