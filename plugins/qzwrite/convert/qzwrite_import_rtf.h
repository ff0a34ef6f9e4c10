// QZWriteImportRTF: reads Rich Text Format from a byte stream into a
// document, made for one call. Opening a file replaces the document;
// pasting inserts at the selection of the current text as one undo step.
//
// A single pass over the bytes: braces push and pop the formatting state,
// control words are looked up in a table that says whether each is a
// character, a change of destination, a property or a special action, and
// the text is inserted as it is read with the formatting applied through
// the engine's attribute codes. Lengths are twips (value x R / 1440 pixels,
// truncated); colours red + 256 green + 65536 blue. What the table does not
// name is skipped (a group marked `\*` whole).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/root/vobject.h"

class QZWriteDocument;
class QZWriteEngine;
class VStream;

enum RtfDestination : int32_t {
  kRtfText = 0, kRtfFontTable = 1, kRtfColorTable = 2, kRtfHeaderFooter = 3, kRtfPicture = 4, kRtfSkipped = 9
};
enum RtfInputMode : int32_t { kRtfNormal = 0, kRtfBinary = 1, kRtfHex = 2 };

// Cleared by \plain and at the start.
struct RtfCharState {
  uint8_t bold = 0, underline = 0, italic = 0, vertical = 0, capitals = 0;
  int32_t font = 0;
  uint8_t halfPoints = 0, color = 0, background = 0, shading = 0, strike = 0, shadow = 0;
  uint8_t red = 0, green = 0, blue = 0;
};

// Cleared by \pard; lengths in twips.
struct RtfParaState {
  int32_t leftIndent = 0, rightIndent = 0, firstIndent = 0, lineSpacing = 0, tabPosition = 0;
  uint8_t tabKind = 0, tabLeader = 0, alignment = 0;
};

// Kept with the groups; changes nothing in the document.
struct RtfSectionState {
  uint8_t breakKind = 0, pageNumberFormat = 0;
  int32_t pageNumberX = 0, pageNumberY = 0;
};

// Cleared at the start only; lengths in twips.
struct RtfDocState {
  int32_t charset = 0, paperWidth = 0, paperHeight = 0, leftMargin = 0, topMargin = 0, rightMargin = 0,
          bottomMargin = 0, headerY = 0, footerY = 0, gutter = 0, defaultTab = 0, columnSpacing = 0,
          firstPage = 0, language = 0;
  uint8_t lineBetween = 0, columns = 0, facing = 0, mirror = 0, titlePage = 0, landscape = 0, viewKind = 0,
          widowControl = 0;
  int32_t borderWidth = 0, borderSpacing = 0, borderColor = 0, borderStyle = 0, scaleX = 0, scaleY = 0,
          pictureWidth = 0, pictureHeight = 0, goalHeight = 0, goalWidth = 0;
  int32_t formats[5] = {};
};

// One open group.
struct RtfSavedState {
  RtfSavedState* next = nullptr;
  RtfCharState character;
  RtfParaState paragraph;
  RtfSectionState section;
  RtfDocState document;
  RtfDestination destination = kRtfText;
  RtfInputMode mode = kRtfNormal;
};

// A row of the control-word table: kind 0 character, 1 destination,
// 2 property, 3 special; the index is the character, the destination, the
// property or the action.
struct RtfControlWord {
  const char* word;
  int32_t defaultValue;
  bool defaultOnly;
  int32_t kind;
  int32_t index;
};

// A row of the property table: action 0 special, 1 a byte, 2 a 32-bit
// number; part 1 character, 2 paragraph, 3 section, 4 document.
struct RtfPropertyAction {
  int32_t action;
  int32_t part;
  int32_t place;
};

class QZWriteImportRTF : public VObject {
 public:
  QZWriteImportRTF();
  ~QZWriteImportRTF() override;
  QZWriteImportRTF(const QZWriteImportRTF&) = delete;
  QZWriteImportRTF& operator=(const QZWriteImportRTF&) = delete;

  // 0; 1015 for damaged data (anything but one closing brace too many),
  // 1041 when the importer's tables could not be had (nothing read).
  // paste: insert at the current text's selection (the pasted material
  // ends selected) instead of replacing the document (the caret at 0).
  int16_t Import(QZWriteDocument* document, VStream* stream, bool paste);

  // Groups open at once; one more fails as a state that cannot be saved.
  static constexpr int32_t kMaxDepth = 1024;

 private:
  int16_t Parse();
  int16_t PushState();
  int16_t PopState();
  int16_t ReadControlWord();
  int16_t TranslateWord(const std::string& word, int32_t number, bool hasNumber);
  int16_t SkipFallback();
  int16_t CharacterStep(int32_t value);
  void InsertCharacter(int32_t value);
  int16_t ApplyProperty(int32_t property, int32_t value);
  void ApplyCharState();
  void ApplyParagraph(int32_t property);
  void AddTabStop();
  void ResetParagraph();
  void ApplyDocumentWord(int32_t property);
  int16_t ChangeDestination(int32_t index);
  int16_t Special(int32_t index);
  void SetBorderWidth();
  int16_t ReadPicture();
  int32_t Color(int32_t number) const;
  QZWriteEngine* Text() const;
  void FreeStack();

  int32_t depth_ = 0;
  uint8_t ignorable_ = 0;
  int32_t binaryCount_ = 0;
  int32_t lastNumber_ = 0;
  RtfDestination destination_ = kRtfText;
  RtfInputMode mode_ = kRtfNormal;
  RtfCharState char_;
  RtfParaState para_;
  RtfSectionState section_;
  RtfDocState doc_;
  RtfSavedState* stack_ = nullptr;
  std::unique_ptr<int32_t[]> fontMap_;
  int32_t fontTableNumber_ = 0;
  std::u16string fontName_;
  int32_t colorCount_ = 0;
  int32_t colors_[512] = {};
  uint8_t paste_ = 0;
  QZWriteDocument* document_ = nullptr;
  VStream* stream_ = nullptr;
  int32_t pictureKind_ = 0;
  uint8_t hexHigh_ = 0;
};
