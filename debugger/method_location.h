// MethodLocation: names the code of one method (a project method, a form's
// or a form object's method, a table method, a trigger, a database method,
// a formula run for a plug-in, an expression the debugger evaluates). The call
// chain keeps one per running frame; breakpoints keep one as their place and
// store it with the structure.
//
// A location holds numbers that survive a restart (the method number is the
// id of the code's 'CCQZ' source) and display names looked up lazily from
// the structure by Resolve. Labels are cut to the caller's maximum.
//
// Stream form (after the 16-bit kind its owner writes): method number and
// kind (16-bit each), then by kind: 2 a table reference, the form id and the
// object name; 3 a table reference and the form id; 4 and 7 a table
// reference; 5 the database method number; 6 and 8 nothing at all. A table
// reference is a table number (0: none, nothing follows), a field number, a
// subtable path length (0 to 5) and the path.
#pragma once

#include <cstdint>

#include "foundation/memory/item_stream.h"
#include "platform/base/types.h"

constexpr int16_t kLocationProject = 1;
constexpr int16_t kLocationObject = 2;
constexpr int16_t kLocationForm = 3;
constexpr int16_t kLocationTable = 4;
constexpr int16_t kLocationDatabase = 5;
constexpr int16_t kLocationPluginFormula = 6;
constexpr int16_t kLocationTrigger = 7;
constexpr int16_t kLocationEvaluation = 8;

// Texts of the locations: item 3 the separator, 50 a formula's label, 52 a
// trigger's prefix.
constexpr int16_t kDebuggerTexts = 852;

class MethodLocation {
 public:
  explicit MethodLocation(int16_t kind, int16_t methodNumber = 0) : kind_(kind), methodNumber_(methodNumber) {}
  virtual ~MethodLocation() = default;

  virtual OSErr ReadFromItemStream(ItemStream* stream);
  virtual OSErr WriteToItemStream(ItemStream* stream) const;
  virtual int16_t GetIconId() const { return 871; }
  // skipVisibility: label a method whose source the module map hides too.
  virtual void GetLabel(StringPtr out, int16_t maxLength, bool skipVisibility) = 0;
  virtual bool Resolve() { return true; }
  virtual MethodLocation* Clone() const = 0;
  // Resolves both; the same kind and method number.
  bool IsSame(MethodLocation* other);

  int16_t Kind() const { return kind_; }
  int16_t MethodNumber() const { return methodNumber_; }
  void SetMethodNumber(int16_t number) { methodNumber_ = number; }
  uint32_t SourceStamp() const { return sourceStamp_; }
  void SetSourceStamp(uint32_t stamp) { sourceStamp_ = stamp; }

 protected:
  // The label's text checked against the module map, then cut to maxLength.
  void FinishLabel(StringPtr out, int16_t maxLength, bool skipVisibility, ConstStringPtr text) const;
  int16_t kind_;
  int16_t methodNumber_;
  uint32_t sourceStamp_ = 0;
};

// A table's part of a location: its number (the table's record of forms in
// the structure is found from it) and, for a subtable, its path.
struct LocationTable {
  int16_t table = 0;
  int16_t field = 0;
  int16_t pathLength = 0;
  int16_t path[5] = {};
};

class ProjectMethodLocation : public MethodLocation {
 public:
  // isId: number is a method id (kept, unresolved); else a 1-based number in
  // the project-method list (below 1: "??" and 0).
  ProjectMethodLocation(int16_t number, bool isId);
  ProjectMethodLocation() : MethodLocation(kLocationProject) { name_[0] = 0; }
  void GetLabel(StringPtr out, int16_t maxLength, bool skipVisibility) override;
  bool Resolve() override;
  MethodLocation* Clone() const override { return new ProjectMethodLocation(*this); }

 private:
  Str31 name_;
  bool resolved_ = false;
};

class FormMethodLocation : public MethodLocation {
 public:
  FormMethodLocation(int16_t table, int16_t formId, ConstStringPtr formName);
  FormMethodLocation() : MethodLocation(kLocationForm) { formName_[0] = 0; }
  OSErr ReadFromItemStream(ItemStream* stream) override;
  OSErr WriteToItemStream(ItemStream* stream) const override;
  int16_t GetIconId() const override { return 870; }
  void GetLabel(StringPtr out, int16_t maxLength, bool skipVisibility) override;
  // Read back: the form's name (and a form method's number) from the table's
  // list of forms by the form's id.
  bool Resolve() override;
  MethodLocation* Clone() const override { return new FormMethodLocation(*this); }

 protected:
  LocationTable table_;
  int16_t formId_ = 0;
  Str31 formName_;
};

class ObjectMethodLocation : public FormMethodLocation {
 public:
  ObjectMethodLocation(int16_t table, int16_t formId, ConstStringPtr formName, ConstStringPtr objectName,
                       int16_t methodId);
  ObjectMethodLocation() { kind_ = kLocationObject; objectName_[0] = 0; }
  OSErr ReadFromItemStream(ItemStream* stream) override;
  OSErr WriteToItemStream(ItemStream* stream) const override;
  int16_t GetIconId() const override { return 869; }
  void GetLabel(StringPtr out, int16_t maxLength, bool skipVisibility) override;
  MethodLocation* Clone() const override { return new ObjectMethodLocation(*this); }

 private:
  uint8_t objectName_[64];
};

class TableMethodLocation : public MethodLocation {
 public:
  explicit TableMethodLocation(int16_t table, int16_t kind = kLocationTable);
  TableMethodLocation() : MethodLocation(kLocationTable) {}
  OSErr ReadFromItemStream(ItemStream* stream) override;
  OSErr WriteToItemStream(ItemStream* stream) const override;
  void GetLabel(StringPtr out, int16_t maxLength, bool skipVisibility) override;
  bool Resolve() override;
  MethodLocation* Clone() const override { return new TableMethodLocation(*this); }

 protected:
  LocationTable table_;
};

class TriggerLocation : public TableMethodLocation {
 public:
  explicit TriggerLocation(int16_t table) : TableMethodLocation(table, kLocationTrigger) {}
  TriggerLocation() { kind_ = kLocationTrigger; }
  void GetLabel(StringPtr out, int16_t maxLength, bool skipVisibility) override;
  MethodLocation* Clone() const override { return new TriggerLocation(*this); }
};

class DatabaseMethodLocation : public MethodLocation {
 public:
  explicit DatabaseMethodLocation(int16_t number) : MethodLocation(kLocationDatabase), number_(number) {}
  DatabaseMethodLocation() : MethodLocation(kLocationDatabase) {}
  OSErr ReadFromItemStream(ItemStream* stream) override;
  OSErr WriteToItemStream(ItemStream* stream) const override;
  void GetLabel(StringPtr out, int16_t maxLength, bool skipVisibility) override;
  bool Resolve() override;
  MethodLocation* Clone() const override { return new DatabaseMethodLocation(*this); }
  int16_t DatabaseMethod() const { return number_; }

 private:
  int16_t number_ = 0;
};

// Kinds 6 and 8: never stored; they label themselves with item 50.
class PluginFormulaLocation : public MethodLocation {
 public:
  explicit PluginFormulaLocation(void* formula, int16_t kind = kLocationPluginFormula)
      : MethodLocation(kind), formula_(formula) {}
  OSErr ReadFromItemStream(ItemStream*) override { return 0; }
  OSErr WriteToItemStream(ItemStream*) const override { return 0; }
  int16_t GetIconId() const override { return 693; }
  void GetLabel(StringPtr out, int16_t maxLength, bool skipVisibility) override;
  MethodLocation* Clone() const override { return new PluginFormulaLocation(*this); }

 private:
  void* formula_;
};

class EvaluationLocation : public PluginFormulaLocation {
 public:
  explicit EvaluationLocation(int32_t number) : PluginFormulaLocation(nullptr, kLocationEvaluation), number_(number) {}
  MethodLocation* Clone() const override { return new EvaluationLocation(*this); }

 private:
  int32_t number_;
};

// An empty location of kinds 1-5 and 7 (the kinds stored); null otherwise.
MethodLocation* NewMethodLocationOfKind(int16_t kind);
// Reads the 16-bit kind and the location; on an error *location is null.
OSErr ReadMethodLocation(ItemStream* stream, MethodLocation** location);
// The project method of `methodId` (no table), or the table's own method or
// form method of that id; null when none has it.
MethodLocation* FindMethodLocation(int16_t methodId, int16_t table);
// The method of an object of one of the table's forms: each form is loaded
// in turn and the first field or variable object whose method has that id
// names it. Null when no object has it.
MethodLocation* FindObjectMethodLocation(int16_t table, int16_t methodId);
// An object's name in its method's location: a field object's full field
// name, a variable object's variable, else empty (at most 63 characters).
void ObjectMethodName(Handle object, int16_t table, StringPtr name);
