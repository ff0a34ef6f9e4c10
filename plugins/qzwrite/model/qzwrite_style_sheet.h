// QZWriteStyleSheet: a named set of character and, optionally, paragraph
// attributes and tab stops applied to text in one step. A document keeps
// its style sheets as 'wSTL' chunks of its collection: the chunk's id is
// the style sheet's number, its name the style sheet's name. Text refers to
// one through attribute code 15; number 1 is the standard style.
//
// 'wSTL' record, in the writer's byte order: tag, version '0100', the
// standard and paragraphs flags (a byte each), the shortcut (16-bit), the
// 'wPRP', 'wSTT' and 'wTAB' records, then the font name of code 7 as the
// framework stores a string. The font is kept by name so that a style sheet
// moved into another document finds that document's number for it.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/strings/vuni_string.h"
#include "framework/root/vobject.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"

class QZWriteChunkCollection;
class QZWriteDocument;
class VString;
class VStream;

class QZWriteStyleSheet : public VObject {
 public:
  QZWriteStyleSheet() { Reset(); }
  ~QZWriteStyleSheet() override = default;

  void Assign(const QZWriteStyleSheet& other);
  // Paragraphs on, not standard, no shortcut, default attributes, no state
  // set, no tab stop.
  void Reset();

  bool Write(VStream* stream) const;
  // Either byte order, version '0100' only; false (the style sheet as it
  // was) for anything else or when the stream runs short.
  bool Read(VStream* stream);

  // Written under `number`, or under one above the highest number present
  // when it is -1 (the collection picks one past 32767); the number used
  // comes back in *stored. False, the collection unchanged, on failure.
  bool Store(QZWriteDocument* document, QZWriteChunkCollection* collection, const std::u16string& name,
             int16_t* stored, int16_t number);
  // Rewrites the existing style sheet `number`, renamed when newName is
  // not empty; false when there is none or it cannot be written.
  bool Update(QZWriteDocument* document, QZWriteChunkCollection* collection, int16_t number,
              const std::u16string& newName);
  // Reads style sheet `number` (or the first of that name); code 7 becomes
  // the document's number for the stored font name, which is added to the
  // document's fonts when missing. False when missing or unreadable.
  bool Load(QZWriteDocument* document, QZWriteChunkCollection* collection, int16_t number);
  bool LoadByName(QZWriteDocument* document, QZWriteChunkCollection* collection, const std::u16string& name);
  static std::u16string GetName(QZWriteChunkCollection* collection, int16_t number);
  // The number of the document's first style sheet of that name (compared
  // as the framework compares strings), else this one stored under a new
  // number; 1 (the standard style) when storing fails.
  int16_t FindOrAdd(QZWriteDocument* document, QZWriteChunkCollection* collection, const std::u16string& name);

  // The summary of what the style sheet sets (the attributes, then its tab
  // stops after a line break), replacing what `text` held.
  void Describe(const QZWriteDocument* document, VString* text) const;

  bool IsStandard() const { return standard_ != 0; }
  void SetStandard(bool on) { standard_ = on ? 1 : 0; }
  bool AppliesToParagraphs() const { return paragraphs_ != 0; }
  void SetAppliesToParagraphs(bool on) { paragraphs_ = on ? 1 : 0; }
  // The state byte of code 64.
  bool SetsTabs() const { return states_.Get(qzattr::kTabChange) != 0; }
  char16_t GetShortcut() const { return char16_t(shortcut_); }
  void SetShortcut(char16_t character) { shortcut_ = uint16_t(character); }
  QZWriteProperties& Attributes() { return attributes_; }
  const QZWriteProperties& Attributes() const { return attributes_; }
  QZWritePropertiesStates& States() { return states_; }
  const QZWritePropertiesStates& States() const { return states_; }
  QZWriteTabs& Tabs() { return tabs_; }
  const QZWriteTabs& Tabs() const { return tabs_; }
  std::u16string GetFontName() const;

 private:
  // The record in a new handle; null when it cannot be written.
  Handle WriteHandle(QZWriteDocument* document);
  // Reads the record in the handle and resolves its font.
  bool ReadHandle(QZWriteDocument* document, Handle handle);

  uint8_t standard_ = 0;
  uint8_t paragraphs_ = 1;
  QZWriteProperties attributes_;
  QZWritePropertiesStates states_{false};
  QZWriteTabs tabs_;
  VStr<63> fontName_;
  uint16_t shortcut_ = 0;
};
