// QZWriteV2import: reads a document of the word processor's older version 2
// into a document, made for one call.
//
// A version-2 document is a chunk file: 'FORM', a 32-bit size, 'QWRT', then
// chunks (a 4-byte identifier, a 32-bit size, the data and a pad byte after
// an odd size). Numbers are big-endian; a file whose first tag lies as
// 'MROF' has every number little-endian. Lengths are points; texts are in
// the Mac character set. The body's chunks hold paragraphs (text with
// runs, pictures, page breaks and rulers), fonts, marks (fields), styles,
// the page setup, view settings, and a header and a footer that are
// version-2 documents of their own.
//
// The stream's bytes from its position on are read into memory once; every
// table entry refers to a range of them. Each chunk is checked against the
// 'FORM' holding it and each field against its chunk, so damaged data is
// refused (1015) rather than read past; name and text lengths are clamped
// to their fields and ruler tab stops to the record's eleven.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/root/vobject.h"
#include "framework/views/geometry/vshape.h"

class QZWriteDocument;
class QZWriteEngine;
class QZWriteProperties;
class VStream;

// The package's option 12: marks keep their compiled expression (the
// tokens after the mark's fields) instead of compiling their text again.
// Off until the package turns it on.
void SetQZWriteKeepsCompiledMarks(bool on);
bool QZWriteKeepsCompiledMarks();

class QZWriteV2import : public VObject {
 public:
  QZWriteV2import();
  ~QZWriteV2import() override;
  QZWriteV2import(const QZWriteV2import&) = delete;
  QZWriteV2import& operator=(const QZWriteV2import&) = delete;

  // 0 done; 1032 no version-2 document (no 'FORM' found at the stream's
  // position, at the offset in its first 16-bit word or at any 64 KB step
  // after that, or a form type other than 'QWRT'): the document untouched;
  // 1041 memory; 1015 short or damaged data (the document keeps what was
  // converted). The document is made new before anything goes into it;
  // keepFile is the caller's and leaves the document's file alone.
  int16_t Import(QZWriteDocument* document, VStream* stream, bool keepFile);

  // Overrides the package's option 12 for this import.
  void SetKeepCompiledMarks(bool on) { keepCompiled_ = on; }

  // A byte range of the data read; size -1 when absent.
  struct Span {
    int32_t offset = 0;
    int32_t size = -1;
    bool Present() const { return size >= 0; }
  };
  // The 10-byte character format of runs, marks and styles.
  struct CharFormat {
    int16_t font = 0;
    uint8_t size = 0, style = 0, red = 0, green = 0, blue = 0;
    uint16_t start = 0;
  };

 private:
  struct Reader;
  friend struct Reader;
  struct Paragraph {
    Span para, text, styl, pict;
  };
  struct Font {
    int16_t number = 0;
    std::u16string name;
  };
  struct Mark {
    int16_t paragraph = 0, start = 0, end = 0;
    std::string text, format;
    uint8_t formatCode = 0;
    int16_t table = 0, field = 0;
    int32_t skip = 0;
    CharFormat character;
    Span compiled;
  };
  struct Style {
    CharFormat character;
    std::u16string name;
  };
  struct DocumentSettings {
    uint8_t showRulers = 1, references = 0, invisibles = 0, pictures = 0, unit = 1, view = 0, guides = 1,
            firstPage = 0;
  };

  int16_t ReadChunks(int32_t from, int32_t size);
  bool FindForm(Reader* reader) const;
  int16_t ReadForm(Reader* form);
  bool ReadDocumentChunk(Reader* reader, int32_t size);
  static CharFormat ReadCharFormat(Reader* reader);
  bool ReadFontEntry(Reader* reader, int32_t size);
  bool ReadStyleEntry(Reader* reader, int32_t size);
  bool ReadMarkEntry(Reader* reader, int32_t size);
  bool ReadHotlinkChunk(Reader* reader, int32_t size);
  bool ReadPrintChunk(Reader* reader, int32_t size);
  bool ReadHeaderFooter(Reader* reader, int32_t size, Span* data, int16_t* height);
  void ApplyDocumentSettings();
  void ImportStyles();
  bool ConvertParagraphs();
  bool ConvertText(const Paragraph& entry, int32_t index, bool last, int32_t* l, bool* addedMark);
  bool ConvertPicture(Reader* reader, const Paragraph& entry, int32_t index, bool last, int32_t* l,
                      bool* addedMark);
  bool ConvertRuler(Reader* reader, int32_t l);
  void ApplyCharFormat(const CharFormat& format, QZWriteProperties* properties);
  bool SetCharFormat(const CharFormat& format);
  int32_t FontNumberOf(int16_t number);
  int16_t MatchStyle(const CharFormat& run) const;
  void ApplyMarks(int32_t l, int32_t paragraph, bool picture);
  void RemoveTabUnderlines();
  int16_t ReadNested(const Span& data, int32_t text);
  int32_t Px(int32_t points) const;
  void FreeParagraphs() { paragraphs_.clear(); }
  void FreeMarks() { marks_.clear(); }

  DocumentSettings settings_;
  bool hasSettings_ = false;
  VRect paper_, printable_;
  bool hasPrint_ = false;
  std::string hotlink_;
  QZWriteEngine* target_ = nullptr;
  QZWriteDocument* document_ = nullptr;
  Span header_, footer_;
  int16_t headerHeight_ = 0, footerHeight_ = 0;
  std::vector<Paragraph> paragraphs_;
  std::vector<Font> fonts_;
  std::vector<Mark> marks_;
  std::vector<Style> styles_;
  VStr<255> pagePrefix_;
  bool reversed_ = false;
  bool keepCompiled_ = false;
  bool noMemory_ = false;
  int32_t res_ = 96;
  // The stream's bytes from its position to its end.
  std::unique_ptr<uint8_t[]> bytes_;
  int32_t size_ = 0;
};
