// QZWriteExportHTML: the body text of a document (or the selection of its
// current text) as one HTML page. One object serves one export.
//
// One walk over the text, keeping the properties in force and those the
// output already expresses, so that tags are written only where formatting
// changes: B, I, U, STRIKE, SUP and SUB, FONT and SPAN for font, size,
// colour and background, P with ALIGN, DIR nesting for left indents, LI for
// bulleted paragraphs, and a table for runs of paragraphs boxed on three or
// four sides. Character tags open and close without regard to nesting.
// Inline pictures are written as JPEG files in an "images" folder beside
// the page, named after the page's file name and a three-digit number.
#pragma once

#include <cstdint>
#include <string>

#include "framework/root/vobject.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"

class QZWriteDocument;
class QZWriteEngine;
class VFile;
class VStream;

class QZWriteExportHTML : public VObject {
 public:
  QZWriteExportHTML() = default;
  ~QZWriteExportHTML() override = default;
  QZWriteExportHTML(const QZWriteExportHTML&) = delete;
  QZWriteExportHTML& operator=(const QZWriteExportHTML&) = delete;

  // True when the stream's error is 0 afterwards. file: the page's file
  // (none: pictures are left out).
  bool Export(QZWriteDocument* document, VStream* stream, const VFile* file, bool selectionOnly);

  // Output primitives.
  void WriteTag(const char* name, bool closing);
  void OpenTag(const char* name);
  // A space, name="value"; '&' and '"' of the value escaped.
  void WriteAttribute(const char* name, const std::string& value);
  void WriteNumberAttribute(const char* name, int32_t value);
  void EndTag();
  void NewLine();
  void WriteChar(char16_t unit);
  void WriteString(const std::u16string& text);
  void WriteRaw(const std::string& bytes);

 private:
  void WriteHead();
  void WriteBody(QZWriteEngine* engine);
  void Character(char16_t unit);
  void ParagraphEnd();
  void Record(int16_t code, int32_t value);
  void BeforeContent();
  void TablesAndFont();
  void StartParagraph();
  void StyleTags(const QZWriteProperties& target);
  void ShownText(QZWriteEngine* engine, int32_t offset);
  void Picture(QZWriteEngine* engine, int32_t offset);
  void Hyperlink(QZWriteEngine* engine, int32_t offset);
  void HtmlExpression(QZWriteEngine* engine, int32_t offset);
  void EndPage();
  std::string RowAttributes() const;
  std::string FontName(int32_t number) const;
  static int32_t SizeIndex(int32_t points);

  QZWriteDocument* document_ = nullptr;
  VStream* stream_ = nullptr;
  QZWriteProperties current_;
  QZWriteProperties written_;
  int32_t vertical_ = 0;
  bool paragraphDue_ = true, styleDue_ = true, fontDue_ = true, paragraphWritten_ = false, fontOpen_ = false,
       spanOpen_ = false, rowOpen_ = false, cellOpen_ = false, tableEndDue_ = false, tableOpen_ = false,
       paragraphEnded_ = false, tabPending_ = false;
  int32_t borders_ = 0;
  int32_t pictureCount_ = 0;
  int32_t defaultFont_ = 0;
  int32_t pendingParagraphs_ = 0;
  // The Windows paths of the images folder (empty: none) and the page's
  // file name.
  std::string imagesFolder_;
  std::string pageName_;
};
