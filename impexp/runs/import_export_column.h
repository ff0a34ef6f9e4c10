// ImportExportColumn: one value position of an import or export run, and
// ColumnSource, the database side it is bound to (a field of a table, or a
// process variable by name).
//
// A column owns its source and a language array (`values`) that holds one
// batch of records: element e + 1 holds record batchStart + e of the run.
// The array is made on first use with the kind of the column's values (text
// array for alpha and text, the field's array kind otherwise) and sized for
// the largest batch (200). An import column stores texts read from the file
// into the array; an export column takes values from the table's current
// record or from its variable. The settings' two lists own their columns
// through `next`; deleting a column deletes only itself.
//
// Texts are PStrings of the Mac character set; a text value longer than 255
// bytes travels as a handle (StoreTextHandle, GetValueText's handle).
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

class ImportExportFormat;

constexpr int32_t kColumnArraySize = 200;  // the largest batch

class ColumnSource {
 public:
  ColumnSource(int16_t table, int16_t field, ConstStringPtr name);
  ColumnSource* Clone() const;
  void GetSourceField(int16_t* table, int16_t* field, StringPtr name) const;
  // The field's type, or 0 (alpha) when the source is not a field.
  uint8_t SourceFieldType() const;
  // A field gives its name (preceded by "[table]" when asked); a variable
  // its stored name. 256 bytes.
  void GetName(StringPtr name, bool withTable, bool withType) const;
  bool IsField() const { return field > 0 && table > 0; }

  int16_t table;  // 0 when not a field
  int16_t field;  // 0 when not a field
  Str255 name;    // the variable's name when not a field
};

class ImportExportColumn {
 public:
  // An unbound column of the given type and name. importing: the store
  // operations work (an import column); else they do nothing.
  ImportExportColumn(ImportExportFormat* format, uint8_t type, ConstStringPtr name, bool importing);
  // A bound column (field or variable column): type from the source, width
  // ExportWidth. The source is copied.
  ImportExportColumn(ImportExportFormat* format, const ColumnSource& source);
  virtual ~ImportExportColumn();
  ImportExportColumn(const ImportExportColumn&) = delete;
  ImportExportColumn& operator=(const ImportExportColumn&) = delete;

  // Alpha: the field's alpha length, 80 without a field; real 16; text 80;
  // date and time 8; boolean, integer, longint, eight-byte 10; others 0.
  int16_t ExportWidth() const;
  // Replaces the source by a copy (null unbinds). A bound column takes the
  // source's type; an import column keeps its type and, with clearValues,
  // forgets its values.
  void SetSource(const ColumnSource* source, bool clearValues = false);
  void ResetValues();
  // Before an export batch: a field column keeps the array it made (its
  // storage, and the handles of its text elements for the values to come);
  // any other column forgets its values as ResetValues does. Every element
  // a batch reads is then written by TakeFromRecord or emptied.
  void RecycleValues();
  // Element index (0-based) as a new array has it: zero, owning nothing.
  void EmptyElement(int32_t index);
  void SetWidth(int16_t w) { width = w; }
  // A copy of element i (0-based) into value (the caller clears it).
  void GetValue(TaggedValue* value, int32_t i) const;
  void GetName(StringPtr name) const;
  int16_t Decimals() const;

  // The text of element i (0-based); empty when undefined or beyond the
  // filled elements. A text value (not raw) comes as *handle and *length,
  // borrowed from the array, with an empty text. 256 bytes, also zero
  // terminated when shorter than 255.
  void GetValueText(StringPtr text, int32_t i, Handle* handle, int32_t* length, bool raw,
                    bool withPictures) const;
  // GetValueText filled to `width` with the settings' fill characters.
  void GetPaddedText(StringPtr text, int32_t i, bool raw, int32_t* length, bool withPictures) const;
  bool IsTrueText(ConstStringPtr text) const;

  // Import columns: the value of element index (0-based) from text bytes,
  // from a value, or from a handle the column takes over (a text or alpha
  // array only; otherwise the handle is freed).
  void StoreText(const uint8_t* bytes, int32_t length, int32_t index, bool raw);
  void StoreValue(const TaggedValue* value, int32_t index);
  void StoreTextHandle(Handle handle, int32_t length, int32_t index, bool raw);
  // Export columns: the value of the table's current record (a field) or of
  // the variable into element index; a field whose value cannot be had
  // leaves the element empty.
  void TakeFromRecord(int16_t table, int32_t index);
  // Element index of the values into field `field` of the table's current
  // record, a new one (no before-copy of it is kept), converted to the
  // field's type; a text handle moves into the field unless keepValue asks
  // for a copy. Answers the engine's error.
  OSErr StoreElementIntoField(int16_t table, int16_t field, int32_t index, bool keepValue = false);

  ImportExportFormat* format;
  ColumnSource* source = nullptr;  // owned
  uint8_t type = 0;                // FieldType of the values
  ImportExportColumn* next = nullptr;
  int16_t width = 0;
  Str255 displayFormat = {0};
  Str255 name = {0};
  int16_t dateTimeFormat = 0;
  TaggedValue values;              // undefined until the first value
  int32_t filledCount = kColumnArraySize;
  uint8_t importing;

 private:
  // Makes the array for values of the given field type; false when memory
  // is short.
  bool MakeArray(uint8_t fieldType);
  // A text or alpha value into text element index, into the handle the
  // element already owns where there is one; false when the value is of
  // another kind or the handle cannot grow (nothing changed).
  bool StoreTextElement(int32_t index, const TaggedValue* value);
  uint8_t ScalarKind() const;
  bool ScalarElement(int32_t index, TaggedValue* value) const;
  bool StoreScalarElement(int32_t index, const TaggedValue* value);
  void BooleanTexts(StringPtr trueText, StringPtr falseText) const;

  mutable Str255 trueText_ = {0}, falseText_ = {0};
  mutable bool booleanTextsRead_ = false;
  // The language's true word, which an imported text not the column's own
  // true text is read against (read once per column, as the texts above).
  Str255 languageTrueWord_ = {0};
  bool languageTrueWordRead_ = false;
};

// The language's value tag of a field type (picture 3 gives 10).
uint8_t ValueTagOfFieldType(uint8_t fieldType);
// Deletes a list from its head.
void DeleteColumnList(ImportExportColumn* head);
