// QZWriteExportWord: a document as a Word 97 binary document (FIB 193,
// table stream "0Table", the whole text as one piece of 16-bit characters)
// in a compound file written through QZWriteOleFile. One object serves one
// call of WriteDocument, on a copy of the document that it may change (its
// fields are frozen into plain text).
//
// What reaches the file: the body and the six header and footer texts (as
// the header stories after the main text), character and paragraph
// formatting as sprm lists relative to each paragraph's style, the style
// sheet, the font table, one section with the page setup, the document
// properties, the summary and document summary property sets and the
// CompObj stream. Pictures become the character 1 without data; fields
// become the text they show. Every number is little-endian.
//
// Results: 0 written; 1001 no document or stream; 1041 the compound file,
// a stream or the storage could not be made, or a stream failed; 1012 any
// other failure.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/root/vobject.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"

class QZWriteDocument;
class QZWriteStyleSheet;
class VStream;

class QZWriteExportWord : public VObject {
 public:
  using Bytes = std::vector<uint8_t>;

  QZWriteExportWord();
  ~QZWriteExportWord() override;
  QZWriteExportWord(const QZWriteExportWord&) = delete;
  QZWriteExportWord& operator=(const QZWriteExportWord&) = delete;

  int16_t WriteDocument(QZWriteDocument* document, VStream* file);

  // Property lists, appended to out; each answers the number of sprms. With
  // style properties a sprm is written where the value differs from the
  // style's; without (a style definition) by the attribute's own default.
  int32_t BuildCharacterSprms(Bytes* out, const QZWriteProperties& properties, const QZWriteProperties* style,
                              bool withLanguage);
  int32_t BuildParagraphSprms(Bytes* out, const QZWriteProperties& properties, const QZWriteTabs& tabs,
                              const QZWriteProperties* style);
  int32_t BuildSectionSprms(Bytes* out);

  // The three small streams, as whole byte images, and written from the
  // stream's start (0, or 6 when the stream failed).
  Bytes SummaryInfo();
  Bytes DocSummaryInfo();
  static Bytes CompObj();
  int16_t WriteSummaryInfo(VStream* stream);
  int16_t WriteDocSummaryInfo(VStream* stream);
  int16_t WriteCompObj(VStream* stream);

  // Conversions.
  static uint16_t LanguageId() { return 0x040C; }
  static uint8_t TabLeaderCode(uint8_t leader);
  static uint8_t TabJustification(uint8_t kind);
  static uint8_t UnderlineCode(int32_t underline);
  static uint8_t VerticalPositionCode(int32_t vertical);
  static uint8_t BorderLineKind(int32_t style);
  static uint8_t ColourIndex(int32_t colour);
  static uint16_t ShadingOf(int32_t colour);
  uint32_t BorderCode(const QZWriteProperties& properties) const;

  // Most tab stops written for one paragraph (Word's own limit).
  static constexpr int32_t kMaxTabStops = 64;

 private:
  // A character run or a paragraph over [start, end) of the written units.
  struct Span {
    int32_t start = 0, end = 0;
    uint16_t istd = 0;
    Bytes grpprl;
  };

  int32_t Twips(int32_t pixels) const;
  // Whether a stored pixel length equals the Word default of d twips.
  bool IsDefault(int32_t pixels, int32_t twips) const;
  int16_t StyleIndex(int16_t number, bool paragraph) const;
  const QZWriteStyleSheet* StyleOf(int16_t number);

  // The texts as units, runs and paragraphs.
  void PrepareMainText();
  void CollectHeadersFooters();
  // Appends a text's units, runs and paragraphs; it ends with a paragraph
  // mark, and a header story with one more. Answers the units' start.
  int32_t AppendText(QZWriteEngine* engine, bool story);
  void AppendShownText(QZWriteEngine* engine, int32_t offset, const QZWriteProperties& state, const QZWriteTabs& tabs);
  void AddUnit(char16_t unit, const QZWriteProperties& state, const QZWriteTabs& tabs);
  void CloseRun(const QZWriteProperties& state);
  void CloseParagraph(const QZWriteProperties& state, const QZWriteTabs& tabs);

  // The streams.
  void WriteText();
  void WriteFormattingPages(const std::vector<Span>& spans, bool paragraphs, Bytes* binTable);
  void WriteLvcPages(Bytes* binTable);
  void WriteStyleSheet();
  void WriteFontTable();
  void WriteDop();
  void WriteFib();

  QZWriteDocument* document_ = nullptr;
  Bytes word_, table_;
  uint8_t topBorder_ = 0;
  int32_t resolution_ = 96;
  uint8_t fib_[898] = {};
  int32_t headerCps_[14] = {};
  int32_t ccpText_ = 0, ccpHdd_ = 0;
  std::u16string units_;
  std::vector<Span> runs_, paragraphs_;
  int32_t runStart_ = 0, paragraphStart_ = 0;
  int16_t standardFont_ = 0;
  std::map<int16_t, std::unique_ptr<QZWriteStyleSheet>> styles_;
  std::vector<int16_t> styleNumbers_;
  uint32_t fileTimeHigh_ = 0, fileTimeLow_ = 0;
};
