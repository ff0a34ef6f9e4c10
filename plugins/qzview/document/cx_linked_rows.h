// Linked rows: a run of sheet rows whose linked columns show, row by row, a
// field of the records of a master table's selection, an element of a host
// array, or a value a host method computes for the rows.
//
// The document owns one CXLinkedRows (absent without linked columns); it
// owns its column links. Field and method values are fetched from the host
// in blocks of rows (one request per block, entry 504 for fields) and kept
// per view; array values are read from the host's array as resolved.
//
// Host watches: field links watch their field (entry 501), array links their
// array (500), the record range its table (502); each drops its watch with
// 503 before it goes. A watch names its link by a RefTable token, which the
// host hands back to LinkedRowsCallback (cx_document.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "framework/core/strings/vuni_string.h"

class VStream;
class VString;
class VValue;
class CXLinkedRows;

// The last row the linked block may reach.
constexpr int64_t kCXLinkedRowLimit = 268435455;

// The rows from firstRow on, count of them: one array per loaded field and
// one per method column, element k (from 1) for row firstRow + k - 1.
struct CXRowBlock {
  CXRowBlock() = default;
  CXRowBlock(const CXRowBlock&) = delete;
  CXRowBlock& operator=(const CXRowBlock&) = delete;
  ~CXRowBlock();
  bool Holds(int32_t row) const { return row >= firstRow && int64_t(row) < int64_t(firstRow) + rowCount; }

  int32_t firstRow = 0;
  int32_t rowCount = 0;
  std::vector<TaggedValue> fields;   // read from the host's value stream
  std::vector<TaggedValue> methods;  // host arrays handed over
};

// Watcher kinds, as the host's notice sorts them.
enum : int16_t { kCXWatchField = 1, kCXWatchTable = 2, kCXWatchArray = 3, kCXWatchNone = 0 };

// What a watched object does when the host signals it.
class CXLinkWatcher {
 public:
  CXLinkWatcher() = default;
  // A copy is a watcher of its own: no token, no watch, not signalled.
  CXLinkWatcher(const CXLinkWatcher&) {}
  CXLinkWatcher& operator=(const CXLinkWatcher&) = delete;
  virtual ~CXLinkWatcher();
  virtual int16_t WatchKind() const = 0;
  // The watched object changed: the signalled byte is cleared and the rows
  // are marked for a recount and redrawn.
  virtual void OnHostChange(CXLinkedRows* rows) = 0;
  // The token the host knows the watcher by (registered on first use).
  uint32_t Token();
  // The host's watch dropped (entry 503); nothing when never registered.
  void Unregister(int32_t areaReference);
  uint8_t signalled = 0;

 protected:
  bool registered_ = false;

 private:
  uint32_t token_ = 0;
};

class CXColumnLink : public CXLinkWatcher {
 public:
  explicit CXColumnLink(int32_t column) : column_(column) {}
  void SetColumn(int32_t column) { column_ = column; }
  int32_t GetColumn() const { return column_; }

  // A new value of the element's kind; null when the row has none.
  virtual VValue* GetValueAt(CXLinkedRows* rows, int32_t row) = 0;
  // Reals, integers and longints (tags 14 to 16) only.
  bool GetNumberAt(CXLinkedRows* rows, int32_t row, double* number);
  virtual bool SetValueAt(CXLinkedRows*, int32_t, const VValue*) { return false; }
  virtual void PrepareLoad(CXLinkedRows*) {}
  virtual int32_t GetLength() { return 0; }
  // kind 1 sum, 3 maximum, 4 minimum over rows first..last.
  virtual bool AggregateAt(CXLinkedRows* rows, int32_t kind, int32_t first, int32_t last, double* out);
  virtual void LoadRows(CXLinkedRows*, CXRowBlock*, int32_t, int32_t) {}
  virtual bool IsReadOnlyAt(CXLinkedRows*, int32_t) { return false; }
  virtual void WriteRecord(VStream* stream) const = 0;
  virtual int32_t GetFieldType() = 0;
  virtual bool IsArrayLink() const { return false; }
  virtual bool IsFieldLink() const { return false; }
  virtual bool IsMethodLink() const { return false; }
  virtual bool IsAvailable() { return true; }
  virtual CXColumnLink* Clone() const = 0;
  virtual void GetReferenceText(VString* text, const VString* interprocessMark) const = 0;
  // Registers the host's watch; false when the host refused or there is none.
  virtual bool Register(int32_t) { return false; }
  virtual void OnRemoved(CXLinkedRows* rows);
  void OnHostChange(CXLinkedRows* rows) override;

 protected:
  // The value's array and element for the row: the block's array at
  // `index` of the list; null without one.
  const TaggedValue* BlockArray(CXLinkedRows* rows, int32_t row, bool method, int32_t index, int32_t* element);

 private:
  int32_t column_;
};

class CXFieldColumnLink : public CXColumnLink {
 public:
  CXFieldColumnLink(int32_t column, int16_t masterTable, int16_t table, int16_t field, int32_t type);
  VValue* GetValueAt(CXLinkedRows* rows, int32_t row) override;
  bool SetValueAt(CXLinkedRows* rows, int32_t row, const VValue* value) override;
  void PrepareLoad(CXLinkedRows* rows) override;
  int32_t GetLength() override;
  bool AggregateAt(CXLinkedRows* rows, int32_t kind, int32_t first, int32_t last, double* out) override;
  bool IsReadOnlyAt(CXLinkedRows* rows, int32_t row) override;
  void WriteRecord(VStream* stream) const override;
  int32_t GetFieldType() override;
  bool IsFieldLink() const override { return true; }
  bool IsAvailable() override;
  CXColumnLink* Clone() const override { return new CXFieldColumnLink(*this); }
  void GetReferenceText(VString* text, const VString* interprocessMark) const override;
  bool Register(int32_t areaReference) override;
  int16_t WatchKind() const override { return kCXWatchField; }

  int16_t Table() const { return table_; }
  int16_t Field() const { return field_; }
  int16_t ArrayIndex() const { return index_; }
  void SetArrayIndex(int16_t index) { index_ = index; }

 private:
  int16_t master_, table_, field_;
  int16_t index_ = -1;
  int32_t type_;
};

class CXArrayColumnLink : public CXColumnLink {
 public:
  // The name keeps its prefix off; scope 1 process, 2 interprocess.
  CXArrayColumnLink(int32_t column, const VString* name, int16_t scope);
  CXArrayColumnLink(const CXArrayColumnLink& other);
  ~CXArrayColumnLink() override;
  VValue* GetValueAt(CXLinkedRows* rows, int32_t row) override;
  bool SetValueAt(CXLinkedRows* rows, int32_t row, const VValue* value) override;
  int32_t GetLength() override;
  bool AggregateAt(CXLinkedRows* rows, int32_t kind, int32_t first, int32_t last, double* out) override;
  void WriteRecord(VStream* stream) const override;
  int32_t GetFieldType() override;
  bool IsArrayLink() const override { return true; }
  CXColumnLink* Clone() const override { return new CXArrayColumnLink(*this); }
  void GetReferenceText(VString* text, const VString* interprocessMark) const override;
  bool Register(int32_t areaReference) override;
  int16_t WatchKind() const override { return kCXWatchArray; }
  void OnHostChange(CXLinkedRows* rows) override;

  const VUniString& Name() const { return name_; }
  int16_t Scope() const { return scope_; }
  // The host's array, read once and kept until a change notice (null when
  // the name gives no one-dimensional array).
  const TaggedValue* Resolve();
  void Forget();

 private:
  VUniString name_;
  int16_t scope_;
  bool resolved_ = false;
  TaggedValue array_{};
};

class CXMethodColumnLink : public CXColumnLink {
 public:
  CXMethodColumnLink(int32_t column, const VString* method, int32_t resultType);
  CXMethodColumnLink(const CXMethodColumnLink& other);
  VValue* GetValueAt(CXLinkedRows* rows, int32_t row) override;
  void PrepareLoad(CXLinkedRows* rows) override;
  void LoadRows(CXLinkedRows* rows, CXRowBlock* block, int32_t first, int32_t count) override;
  bool IsReadOnlyAt(CXLinkedRows*, int32_t) override { return true; }
  void WriteRecord(VStream* stream) const override;
  int32_t GetFieldType() override { return type_; }
  bool IsMethodLink() const override { return true; }
  CXColumnLink* Clone() const override { return new CXMethodColumnLink(*this); }
  void GetReferenceText(VString* text, const VString* interprocessMark) const override;
  int16_t WatchKind() const override { return kCXWatchNone; }
  void OnRemoved(CXLinkedRows* rows) override;
  const VUniString& Method() const { return method_; }

 private:
  VUniString method_;
  int32_t type_;
  int16_t index_ = -1;
  int16_t reentry_ = 0;
};

// The records the rows show: of the master table's selection, from the
// first record (0 all) on, count of them (-1 to the end).
class CXRecordRange : public CXLinkWatcher {
 public:
  int16_t WatchKind() const override { return kCXWatchTable; }
  void OnHostChange(CXLinkedRows* rows) override;
  // Points the range at the table: the old table's watch goes, the new
  // table's is registered.
  void PointAt(int16_t table, int32_t areaReference);
  // The rows' count for n records in the selection.
  static int32_t CountFor(int32_t selected, int32_t first, int32_t count);
  int32_t Count() const;
  // The record of the selection shown in linked row `row` (from 1).
  int32_t RecordOfRow(int32_t row) const { return (first_ > 0 ? first_ : 1) + row - 1; }

  int16_t table = 0;
  int32_t first_ = 0;
  int32_t count_ = -1;
};

class CXLinkedRows {
 public:
  explicit CXLinkedRows(int32_t firstRow) : firstRow_(firstRow) {}
  // The links go; their watches must have been dropped (Detach).
  ~CXLinkedRows();
  CXLinkedRows(const CXLinkedRows&) = delete;
  CXLinkedRows& operator=(const CXLinkedRows&) = delete;

  // Takes the link.
  void AddLink(CXColumnLink* link);
  // The link leaves the rows (the caller owns it again).
  std::unique_ptr<CXColumnLink> RemoveLink(CXColumnLink* link);
  bool HasNoLinks() const { return links_.empty(); }
  const std::vector<std::unique_ptr<CXColumnLink>>& Links() const { return links_; }
  CXColumnLink* LinkOfColumn(int32_t column) const;
  // The rows' watcher (a link or the record range) of the token, or null.
  CXLinkWatcher* FindWatcher(uint32_t token);

  void SetFirstRow(int32_t row) { firstRow_ = row; }
  int32_t FirstRow() const { return firstRow_; }
  int32_t RowCount() const { return rowCount_; }
  // The last linked row, 64-bit (first + count - 1).
  int64_t LastRow() const { return int64_t(firstRow_) + rowCount_ - 1; }
  void SetMasterTable(int16_t table);
  int16_t MasterTable() const { return masterTable_; }
  const CXRecordRange& Range() const { return range_; }
  // 0 without links.
  int32_t FirstLinkColumn() const;
  int32_t LastLinkColumn() const;
  // (column, row) is a cell of a linked column inside the rows.
  bool Contains(int32_t column, int32_t row) const;

  void ShiftColumns(int32_t from, int32_t by);
  // The links of the columns are unregistered and deleted; later links move
  // left by count when shift is set.
  void RemoveColumns(int32_t areaReference, int32_t first, int32_t count, bool shift);
  // Every watch dropped (the rows are about to go).
  void Detach(int32_t areaReference);

  // Pending notices handled, loads prepared, the table's watch pointed and
  // the rows recounted.
  void Refresh(int32_t areaReference);
  void MarkPending() { pending_ = 1; }
  void MarkRowsChanged() { rowsChanged_ = 1; }
  bool AllAvailable();

  // The block that holds the row, loaded when none does: a view (slot > 0)
  // loads its visible rows first..last, other callers the single row; row 0
  // without a view loads all rows. Null when the host gave nothing.
  const CXRowBlock* GetBlock(int32_t view, int32_t row, int32_t visibleFirst = 0, int32_t visibleLast = 0);
  void LoadCurrentBlock(int32_t first, int32_t count);
  void DropCurrentBlock() { current_.reset(); }
  void DropBlocks();
  // The rows' field loader: its (table, field) pairs, and how many method
  // arrays a block carries.
  int16_t AddLoadedField(int16_t table, int16_t field);
  int16_t TakeMethodIndex() { return methodColumns_++; }
  void LowerMethodCount() {
    if (methodColumns_ > 0) --methodColumns_;
  }
  int16_t MethodColumns() const { return methodColumns_; }
  const std::vector<std::pair<int16_t, int16_t>>& LoadedFields() const { return loader_; }

  // The master table's selected record moved to the sheet row's record
  // (the host's error); 0 with nothing to do (no table, a row outside).
  OSErr FollowRow(int32_t row);
  // The cell values of the linked columns (row is a sheet row).
  VValue* ValueAt(int32_t column, int32_t row);
  bool SetValueAt(int32_t column, int32_t row, const VValue* value);
  bool IsReadOnlyAt(int32_t column, int32_t row);
  bool AggregateAt(int32_t column, int32_t kind, int32_t firstRow, int32_t lastRow, double* out);

  // The 'DYNR' body (after the tag). Reading throws 24 for a newer version,
  // 25 for an unknown link tag, 18 for damage.
  void WriteRecord(VStream* stream) const;
  static std::unique_ptr<CXLinkedRows> ReadRecord(VStream* stream);

  // Told when columns first..last need redrawing; the area's reference for
  // method columns; the area's busy counter around a method's run.
  std::function<void(int32_t, int32_t)> redraw;
  int32_t areaReference = 0;
  std::function<void(bool)> busy;

  bool linksChanged_ = false;

 private:
  std::unique_ptr<CXRowBlock> Load(int32_t first, int32_t count);

  int32_t firstRow_;
  int32_t rowCount_ = 0;
  int16_t masterTable_ = 0;
  std::vector<std::pair<int16_t, int16_t>> loader_;
  CXRecordRange range_;
  std::vector<std::unique_ptr<CXColumnLink>> links_;
  std::map<int32_t, std::unique_ptr<CXRowBlock>> cache_;
  std::unique_ptr<CXRowBlock> current_;
  uint8_t rowsChanged_ = 0;
  uint8_t pending_ = 0;
  int16_t methodColumns_ = 0;
};

// Entry 504: the values of each (table, field) for the records first ..
// first + count - 1 of the table's selection (first 0: all of them), one
// host array per field into `out`, which the caller clears. False on a
// host error or a reply that does not hold an array per field (nothing is
// left in `out` then).
bool CXFetchSelectionValues(int16_t table, const std::vector<std::pair<int16_t, int16_t>>& fields, int32_t first,
                            int32_t count, std::vector<TaggedValue>* out);
