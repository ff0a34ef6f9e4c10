// Column sources of a quick report: where a column takes its value for the
// current record. A field of a table (or of a subtable), a formula of the
// language, or a process variable named by text.
//
// Evaluate answers a new framework value (the caller's) or null when there
// is none. Table numbers are the structure's; a field source's table is
// never 0 (the document maps the formula language's "context table" 0 to its
// own table when it makes one). Result types are the language's field and
// value types; 5 is "undetermined", a variable's answer.
//
// Chunk forms: 'Fild' three 32-bit numbers (table, field, subtable field),
// 'Frml' a 32-bit byte count, the token stream's bytes and the 16-bit formula
// number, 'Var ' the name as a chunk string. Reading checks every number
// against the open structure (-7 when out of range).
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

class IffChunkStream;
class QROwnerArea;
class VValue;

constexpr int16_t kTypeUndetermined = 5;
constexpr int16_t kFormulaTypeUnknown = 127;
constexpr int32_t kBadSource = -7;

constexpr FourCharCode kFieldSourceChunk = FourCC("Fild");
constexpr FourCharCode kFormulaSourceChunk = FourCC("Frml");
constexpr FourCharCode kVariableSourceChunk = FourCC("Var ");

class QRSource {
 public:
  virtual ~QRSource();
  virtual QRSource* Clone() const = 0;
  virtual void ShortLabel(std::string* out) const;
  // The text of the source in the context of the table; with asLabel the
  // short form a column shows in the editor.
  virtual void SourceText(std::string* out, int16_t table, bool asLabel) const = 0;
  virtual VValue* Evaluate(Handle tableDefinition) = 0;
  virtual void AddSortCriterion(int16_t table, bool ascending) = 0;
  virtual int16_t ResultType() = 0;
  virtual FourCharCode ChunkId() const = 0;
  virtual int32_t WriteSource(IffChunkStream* stream) const = 0;
  // Reads the data of the current chunk.
  virtual int32_t ReadSource(IffChunkStream* stream) = 0;
  virtual int16_t SourceTable() const;
  bool AcceptsTypeSet1();
  virtual bool DependsOnTable(int16_t masterTable) const;
  bool IsSortable();
  virtual int16_t FormulaNumber() const;
  virtual void SetFormulaNumber(int16_t number);
};

class QRFieldSource : public QRSource {
 public:
  // An empty one (table and field -1), for reading.
  QRFieldSource() = default;
  QRFieldSource(int16_t table, int16_t field, int16_t subtableField);
  QRSource* Clone() const override;
  void ShortLabel(std::string* out) const override;
  void SourceText(std::string* out, int16_t table, bool asLabel) const override;
  VValue* Evaluate(Handle tableDefinition) override;
  void AddSortCriterion(int16_t table, bool ascending) override;
  int16_t ResultType() override;
  FourCharCode ChunkId() const override { return kFieldSourceChunk; }
  int32_t WriteSource(IffChunkStream* stream) const override;
  int32_t ReadSource(IffChunkStream* stream) override;
  int16_t SourceTable() const override { return table_; }
  bool DependsOnTable(int16_t masterTable) const override { return table_ != masterTable; }

  int16_t Table() const { return table_; }
  int16_t Field() const { return field_; }
  int16_t SubtableField() const { return subtableField_; }

 private:
  int16_t table_ = -1;
  int16_t field_ = -1;
  int16_t subtableField_ = 0;
};

class QRFormulaSource : public QRSource {
 public:
  // For reading: no tokens, number -1; the tokens read are checked against
  // the structure with the table's fields as the bare ones.
  QRFormulaSource(QROwnerArea* area, int16_t table);
  // Takes a copy of the tokens.
  QRFormulaSource(Handle tokens, int16_t number, QROwnerArea* area);
  ~QRFormulaSource() override;
  QRFormulaSource(const QRFormulaSource&) = delete;
  QRFormulaSource& operator=(const QRFormulaSource&) = delete;
  QRSource* Clone() const override;
  void SourceText(std::string* out, int16_t table, bool asLabel) const override;
  VValue* Evaluate(Handle tableDefinition) override;
  void AddSortCriterion(int16_t table, bool ascending) override;
  int16_t ResultType() override;
  FourCharCode ChunkId() const override { return kFormulaSourceChunk; }
  int32_t WriteSource(IffChunkStream* stream) const override;
  int32_t ReadSource(IffChunkStream* stream) override;
  bool DependsOnTable(int16_t) const override { return true; }
  int16_t FormulaNumber() const override { return number_; }
  void SetFormulaNumber(int16_t number) override;

  Handle Tokens() const { return tokens_; }
  const std::string& Name() const { return name_; }
  // Replaces the tokens by a copy (the older documents' reader).
  void SetTokens(Handle tokens);

 private:
  // Runs the formula; its result also goes into the process variable of
  // the formula's name. Null when it failed.
  VValue* Execute(int16_t* tag);

  Handle tokens_ = nullptr;
  std::string name_;
  int16_t number_ = -1;
  int16_t resultType_ = kFormulaTypeUnknown;
  int16_t table_ = 0;
  QROwnerArea* area_ = nullptr;
};

class QRVariableSource : public QRSource {
 public:
  QRVariableSource() = default;
  explicit QRVariableSource(const std::string& name) : name_(name) {}
  QRSource* Clone() const override;
  void SourceText(std::string* out, int16_t, bool) const override { *out = name_; }
  VValue* Evaluate(Handle tableDefinition) override;
  void AddSortCriterion(int16_t, bool) override {}
  int16_t ResultType() override { return kTypeUndetermined; }
  FourCharCode ChunkId() const override { return kVariableSourceChunk; }
  int32_t WriteSource(IffChunkStream* stream) const override;
  int32_t ReadSource(IffChunkStream* stream) override;

 private:
  std::string name_;  // at most 63 characters
};

// The name and type of a field of the structure; empty and 5 out of range.
std::string FieldNameOf(int16_t table, int16_t field);
std::string TableNameOf(int16_t table);
