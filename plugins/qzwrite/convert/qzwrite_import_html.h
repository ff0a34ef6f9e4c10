// QZWriteImportHTML: reads an HTML page into a document, made for one call.
// Opening a file replaces the document; pasting inserts at the selection of
// the current text as one undo step.
//
// A forgiving single pass, not a validating parser: bytes are sorted into
// text, white space, character references and tags; each tag is looked up
// by name and becomes engine operations at the insertion point. Blocks end
// paragraphs (followed by a blank 10-point paragraph), lists become indents
// with bullets or numbers, tables paragraphs whose cells are separated by
// tabs. What a tag sets is saved on a stack per attribute and restored by
// the closing tag, so different tags may overlap freely. Scripts, applets,
// select lists, comments and the head are skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/root/vobject.h"
#include "platform/fs/file_locations.h"

class QZWriteDocument;
class QZWriteEngine;
class VPtrStack;
class VStream;

// Names compared without regard to case (ASCII letters).
bool HTMLSameName(const std::string& a, const char* b);

// The attributes of one tag: names lower-cased, values as written.
class HTMLparams {
 public:
  void Clear() {
    names_.clear();
    values_.clear();
  }
  void Add(const std::string& name, const std::string& value) {
    names_.push_back(name);
    values_.push_back(value);
  }
  // The value of the first attribute of that name (compared without regard
  // to case), or null.
  const std::string* Find(const char* name) const;

 private:
  std::vector<std::string> names_;
  std::vector<std::string> values_;
};

class QZWriteImportHTML : public VObject {
 public:
  QZWriteImportHTML();
  ~QZWriteImportHTML() override;
  QZWriteImportHTML(const QZWriteImportHTML&) = delete;
  QZWriteImportHTML& operator=(const QZWriteImportHTML&) = delete;

  // Reads the whole stream; 0 (what could not be read is left out).
  // source: where the page lies, against which relative picture paths are
  // resolved (none: pictures are left out).
  int16_t Import(QZWriteDocument* document, VStream* stream, bool paste, const FileSpec* source);

  // The point size of an HTML font size index (clamped to 1-7).
  static int32_t PointSize(int32_t index);
  // An HTML colour value (#rrggbb or a name) as red + 256 green + 65536
  // blue; -1 when it names no colour.
  static int32_t ParseColor(const std::string& value);
  // The code point of a named character reference (case as written), 0
  // when the name is unknown.
  static uint16_t EntityValue(const std::string& name);

  // Longest tag name kept; longer ones are cut.
  static constexpr size_t kMaxTagName = 63;

 private:
  enum Stack : int32_t {
    sMode, sBold, sItalic, sUnderline, sStrike, sVertical, sSize, sFont, sAlign, sColor, sBack, sLeft, sRight,
    sListKind, sListCounter, kStackCount
  };
  void Parse();
  void ReadReference();
  void ReadTag();
  void SkipComment();
  void SkipUntil(const char* closing);
  void HandleTag(const std::string& name, bool closing);
  void InsertCharacter(char16_t unit);
  void InsertUnits(const std::u16string& text);
  void Break(int32_t kind);
  void Apply(int32_t which);
  // The current value a stack saves (null for the indent levels).
  int32_t* Slot(int32_t which);
  void Push(int32_t which);
  void Pop(int32_t which);
  // Pushes the value, sets the new one and applies it (opening), or pops
  // and applies (closing).
  void Change(int32_t which, bool closing, int32_t value);
  void ChangeLevel(int32_t which, bool closing, double value);
  void ReadAlignment(bool closing);
  void ReadListType();
  void ListItem();
  void Rule();
  void Picture();
  void Hyperlink();
  void CellBackground();
  bool TextMode() const { return mode_ == 0; }
  int32_t Pixels(double units) const;
  QZWriteEngine* Text() const;

  QZWriteDocument* document_ = nullptr;
  VStream* stream_ = nullptr;
  QZWriteEngine* target_ = nullptr;
  HTMLparams params_;
  std::unique_ptr<VPtrStack> stacks_[kStackCount];
  // Current values.
  int32_t mode_ = 0, bold_ = 0, italic_ = 0, underline_ = 0, strike_ = 0, vertical_ = 0, sizeIndex_ = 3,
          font_ = 0, align_ = 0, color_ = 0, back_ = -1, listKind_ = 1, listCounter_ = 1;
  double left_ = 0, right_ = 0;
  int32_t proportional_ = 0, fixed_ = 0;
  int32_t lastBreak_ = 0;
  bool pre_ = false, afterWhite_ = true, rowOpen_ = false;
  bool itemPending_ = false;
  uint32_t itemTab_ = 0;
  bool itemHasTab_ = false;
  std::string linkAddress_;
  std::u16string linkLabel_;
  bool linkInText_ = false;
  bool hasSource_ = false;
  FileSpec source_{};
};
