// Text without layout in and out of a document: plain text files of the
// types ASCM (Mac characters, CR), ASCN (ANSI, CR), ASCW (ANSI, CR LF) and
// ASCU (UTF-16 little-endian after the mark FF FE, CR), and the Mac pair of
// a 'TEXT' block and its 'styl' runs that the clipboard carries.
//
// 'styl': a 16-bit element count, then per element 20 bytes: start offset
// in the 'TEXT' block (32-bit), line height, ascent, font number (16-bit
// each), face (8-bit: 1 bold, 2 italic, 4 underline, 16 shadow, 32 raised,
// 64 lowered), a zero byte, size in points (16-bit), red, green, blue
// (16-bit, the 8-bit component in the high byte); numbers in the stream's
// byte order. Each converter object serves one call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/root/vobject.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"

class QZWriteDocument;
class QZWriteEngine;
class VMeasuringPort;
class VStream;

class QZWriteImportTEXT : public VObject {
 public:
  // Character sets of Import.
  enum CharSet : int32_t { kMac = 0, kAnsi = 1, kUtf16 = 2 };
  // The document becomes the stream's text (from its position to its end):
  // 0, 1015 when the stream does not read, 1041 without memory; the
  // document is reset only once the text is read and encoded.
  int16_t Import(QZWriteDocument* document, VStream* stream, int32_t charSet);
};

class QZWriteExportTEXT : public VObject {
 public:
  // The body's text in the type's form; true when the stream has no error
  // afterwards (false as well for an unknown type, or when no character
  // converter is there for an 8-bit type).
  bool Export(QZWriteDocument* document, VStream* stream, uint32_t type);
};

class QZWriteExportMacStyledText : public VObject {
 public:
  QZWriteExportMacStyledText();
  ~QZWriteExportMacStyledText() override;
  QZWriteExportMacStyledText(const QZWriteExportMacStyledText&) = delete;
  QZWriteExportMacStyledText& operator=(const QZWriteExportMacStyledText&) = delete;

  // The selection of the current text, or the whole body; true when neither
  // stream has an error other than 200.
  bool Export(QZWriteDocument* document, VStream* textStream, VStream* styleStream, bool selectionOnly);
  void AddChar(char16_t unit);

 private:
  void FlushRun();
  void WriteStyleElement();

  QZWriteDocument* document_ = nullptr;
  VStream* text_ = nullptr;
  VStream* style_ = nullptr;
  QZWriteProperties properties_;
  std::u16string run_;
  int32_t written_ = 0;
  int16_t count_ = 0;
  int32_t countPosition_ = 0;
  bool runDue_ = true;
  VMeasuringPort* port_ = nullptr;
};

class QZWriteImportMacStyledText : public VObject {
 public:
  // Inserts the runs: over the selection of the current text as one undo
  // step (kind 5) when pasting, the inserted range selected after; else
  // into the body of a reset document. The text after a pasted range keeps
  // its attributes. 0, 1041, 1015 for a negative element count or short
  // data (nothing inserted), or the engine's error.
  int16_t Import(QZWriteDocument* document, VStream* textStream, VStream* styleStream, bool paste);

 private:
  // The next size bytes of the text stream appended in the engine's units.
  int16_t AppendRun(VStream* textStream, int32_t size, std::vector<uint8_t>* out, int32_t* count);
  // The rest of an element as property records of what it changes.
  int16_t AppendElement(QZWriteDocument* document, VStream* styleStream, QZWriteProperties* running,
                        std::vector<uint8_t>* out);
};
