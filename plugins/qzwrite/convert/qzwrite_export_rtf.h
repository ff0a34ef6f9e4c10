// QZWriteExportRTF: a document, or the selection of its current text, as
// Rich Text Format. One object serves one export.
//
// The output opens with the font table (a Wingdings entry added when the
// document has none), the information group, the document formatting, the
// paper, the colour table (entry 0 automatic, then 18 fixed colours, then
// the colours the seven texts use in order of first use) and the style
// sheet. A whole document then writes its non-empty header and footer texts
// each in its group, and the body. Characters from 128 up are written as
// \uN followed by one ANSI fallback \'hh; a no-break space as \~. Lengths
// are pixels of the document's resolution turned into twips, truncated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/root/vobject.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"

class QZWriteDocument;
class QZWriteEngine;
class VStream;

class QZWriteExportRTF : public VObject {
 public:
  QZWriteExportRTF() = default;
  ~QZWriteExportRTF() override = default;
  QZWriteExportRTF(const QZWriteExportRTF&) = delete;
  QZWriteExportRTF& operator=(const QZWriteExportRTF&) = delete;

  // True when the stream's error is 0 or 200 afterwards.
  bool Export(QZWriteDocument* document, VStream* stream, bool selectionOnly);

  // Writing primitives.
  void OpenGroup();
  void CloseGroup();
  void WriteWord(const char* name);
  void WriteWordNumber(const char* name, int32_t number);
  void WriteChar(char16_t unit);
  void WriteString(const std::u16string& text);
  // The bytes as they are (no escapes).
  void WriteRaw(const std::string& bytes);

  void WriteText(QZWriteEngine* engine, bool selectionOnly);
  void WriteAttribute(int16_t code, int32_t value);
  void WriteParagraphProperties();
  void WriteTab(uint32_t stop);

 private:
  int32_t Twips(int32_t pixels) const;
  // 1-based place of the colour in the colour list; -1 when it is not there.
  int32_t ColorNumber(int32_t color) const;
  void WriteFontTable();
  void WriteInformation();
  void WriteDocumentFormatting();
  void WriteColorTable();
  void WriteStyleSheet();
  void WriteBorder();
  void WriteBullet(int32_t bullet);
  void WritePicture(QZWriteEngine* engine, int32_t offset);
  void WritePageNumber(QZWriteEngine* engine, int32_t offset);
  void WriteDateTime(QZWriteEngine* engine, int32_t offset);
  void WriteHyperlink(QZWriteEngine* engine, int32_t offset);
  void WriteRtfExpression(QZWriteEngine* engine, int32_t offset);
  // Characters and property records of the shown text of the object at
  // offset, as the text walk writes them.
  void WriteShownText(QZWriteEngine* engine, int32_t offset);

  QZWriteDocument* document_ = nullptr;
  VStream* stream_ = nullptr;
  uint8_t spaceNeeded_ = 0;
  std::vector<int32_t> colors_;
  QZWriteProperties properties_;
  QZWritePropertiesStates states_;
  QZWriteTabs tabs_;
  int32_t wingdings_ = 0;
  int32_t resolution_ = 96;
};
