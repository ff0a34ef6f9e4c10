// QZWriteImportWord: reads a Word document (Word 6 and Word 95, Word 97 to
// 2003) from a compound file into a document, made for one call by opening
// by type (DOC5, DOC6, DOC8).
//
// The text of every story is read through the piece table (Word 97) or as
// one run (Word 6) and put into the body at its character positions, one
// engine position per Word character (what the document cannot hold
// becomes a placeholder that goes at the end); then the fonts, the
// document information, the style sheet, the first section, the paragraph
// and character runs are applied as sprms, fields and special characters
// become objects, and the stories other than the main text go (the headers
// and footers into the document's own texts).
//
// Nothing in the file is trusted: every FIB position and length, bin table,
// FKP page, piece and sprm operand is checked against its stream; what lies
// outside ends the import with 1095 (or, for a property list, ends that
// list).
//
// Results: 0; 1001 no document or stream; 1032 not a Word document in a
// compound file (or encrypted): opening by type reads the file as RTF then;
// 1041 memory short or a stream that could not be had; 1095 damaged; 1096 a
// fast-saved (complex) Word 6 document.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/root/vobject.h"

class QZWriteDocument;
class VStream;
class VPictureHolder;

// A picture of the document's Data stream: the bytes after the picture's
// header (bytes, count) with its header's mm field. The reader fills
// *picture (or leaves it empty: the picture is counted as not converted).
struct QZWriteWordPicture {
  int32_t mm = 0;
  const uint8_t* bytes = nullptr;
  int32_t count = 0;
};
using QZWriteWordPictureReader =
    std::function<int16_t(const QZWriteWordPicture& source, std::unique_ptr<VPictureHolder>* picture)>;

class QZWriteImportWord : public VObject {
 public:
  QZWriteImportWord();
  ~QZWriteImportWord() override;
  QZWriteImportWord(const QZWriteImportWord&) = delete;
  QZWriteImportWord& operator=(const QZWriteImportWord&) = delete;

  int16_t Import(QZWriteDocument* document, VStream* stream);

  bool HasDropped() const { return dropped_[0] + dropped_[1] + dropped_[2] + dropped_[3] > 0; }
  // Dropped items by report line: 0 drawn objects and pictures that could
  // not be converted, 1 picture files not found, 2 pictures not imported,
  // 3 the last line (never counted here).
  int32_t Dropped(int32_t line) const { return line >= 0 && line < 4 ? dropped_[line] : 0; }

  // The reader of Office drawing pictures (mm 100); none set: such a
  // picture counts as not converted.
  static void SetDrawingReader(QZWriteWordPictureReader reader);

 private:
  class Reader;
  int32_t dropped_[4] = {};
};
