// The three spellers of a document and the choice between them. The first
// two drive a speller routine that another component registers with the
// host as its shared service (entry code 183; 184 hands it out):
// QZWriteSpeller when the routine answers the handshake, QZWriteSpellsWell
// with its request codes when it does not; without a routine the speller
// library of QZWriteWinSpeller checks in the editor's spelling dialog.
//
// The shared routine is a C function taking a request record and a context
// address. Its call-backs name the area object they were given; the
// speller acts only for the area of the check that is running, so a stale
// or made-up reference changes nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/root/vobject.h"
#include "plugins/qzwrite/editing/qzwrite_win_speller.h"

class QZWriteDocument;

extern "C" {

using QZWriteSharedSpellerRoutine = void (*)(void* request, void* context);

// A request: the handshake (0x5370; the routine writes 0x4F4B back), one
// piece (1026) and the end (1054) of the request-code protocol.
struct QZWriteSharedRequest {
  uint16_t code;
  uint32_t zero;
};
constexpr uint16_t kQZWriteHandshake = 0x5370, kQZWriteHandshakeAnswer = 0x4F4B, kQZWriteSpellPiece = 1026,
                   kQZWriteSpellEnd = 1054;

// QZWriteSpeller's call-back request: selector 0 select, 1 replace.
struct QZWriteSpellerCallBackRequest {
  uint16_t selector;
  int32_t start;
  int32_t end;
  const uint8_t* replacement;
  int32_t replacementCount;
  void* area;
};
using QZWriteSpellerCallBackProc = int16_t (*)(QZWriteSpellerCallBackRequest* request);

// The context of QZWriteSpeller's check (the request is null).
struct QZWriteSpellerCheckRecord {
  void* area;
  QZWriteSpellerCallBackProc callBack;
  int32_t selectionStart;        // 0 without a selection
  const uint8_t* characters;     // one byte a character
  int32_t characterCount;
  int32_t exportCount;
  const int32_t* positions;      // each character's unit offset in the text
};

// QZWriteSpellsWell's call-back record: selector 0 select, 1 replace, 4
// reset; the range is relative to the piece's position.
struct QZWriteSpellsWellCallBackRecord {
  uint16_t selector;
  uint8_t replacement[256];      // a counted string
  void* area;
  int32_t start;
  int32_t end;
};
using QZWriteSpellsWellCallBackProc = int16_t (*)(QZWriteSpellsWellCallBackRecord** cell);

struct QZWriteSpellsWellBlock {
  uint16_t cleared0;
  uint16_t cleared2;
  uint16_t pieceLength16;
  const uint8_t* piece;
  QZWriteSpellsWellCallBackProc callBack;
  uint8_t firstPiece;            // 1 until the first piece was handed over
  uint8_t one;
  void* area;
  int32_t zero20;
  int32_t zero24;
  void* hostCallBack;
  QZWriteSpellsWellBlock** cell;  // the context: a cell holding this block's address
  QZWriteSharedSpellerRoutine routine;
  uint8_t continueFlag;
  int32_t pieceLength;
  int32_t piecePosition;         // of the piece's first character in the text
  int32_t zero50;
  int32_t lengthChange;
  int32_t rangeStart;
  int32_t rangeEnd;
  int32_t secondChange;
};

int16_t QZWriteSpellerCallBack(QZWriteSpellerCallBackRequest* request);
int16_t QZWriteSpellsWellCallBack(QZWriteSpellsWellCallBackRecord** cell);

}  // extern "C"

class QZWriteSpeller : public VObject {
 public:
  explicit QZWriteSpeller(QZWriteDocument* document);
  bool IsAvailable() const { return routine_ != nullptr; }
  void Check(void* area);

 private:
  QZWriteDocument* document_;
  QZWriteSharedSpellerRoutine routine_ = nullptr;
};

class QZWriteSpellsWell : public VObject {
 public:
  static constexpr int32_t kPieceCharacters = 32000;
  explicit QZWriteSpellsWell(QZWriteDocument* document);
  bool IsAvailable() const { return block_.routine != nullptr; }
  void Check(void* area);
  const QZWriteSpellsWellBlock& Block() const { return block_; }

 private:
  friend int16_t QZWriteSpellsWellCallBack(QZWriteSpellsWellCallBackRecord** cell);
  QZWriteDocument* document_;
  QZWriteSpellsWellBlock block_ = {};
  QZWriteSpellsWellBlock* cell_ = &block_;
};

// A document's spellers, made with the document (the shared routine is
// asked for then, once) and owned by it.
class QZWriteDocSpellers : public VObject {
 public:
  QZWriteDocSpellers(QZWriteDocument* document, QZWriteSpellerHost* host);
  ~QZWriteDocSpellers() override;
  QZWriteSpeller& Speller() { return speller_; }
  QZWriteSpellsWell& SpellsWell() { return spellsWell_; }
  QZWriteWinSpeller& WinSpeller() { return winSpeller_; }
  QZWriteSpellerHost* WinSpellerHost() const { return host_; }
  bool IsLibraryOpen() const { return libraryOpen_ != 0; }
  void SetLibraryOpen(bool open) { libraryOpen_ = open ? 1 : 0; }
  // The spell-check command of a document shown in an area.
  void CheckCommand(void* area);

 private:
  QZWriteDocument* document_;
  QZWriteSpeller speller_;
  QZWriteSpellsWell spellsWell_;
  QZWriteWinSpeller winSpeller_;
  QZWriteSpellerHost* host_;
  uint8_t libraryOpen_ = 0;
};
