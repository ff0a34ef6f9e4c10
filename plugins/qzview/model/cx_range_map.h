// Attributes given to blocks, rows and columns: the range map keeps disjoint
// rectangles, each with its record; the line maps give a row or column number
// a shared record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "plugins/qzview/model/cx_attributes.h"
#include "plugins/qzview/model/cx_range_index.h"

class CXSheetDocument;

struct CXRangeAttributes {
  CXRange range;
  CXCellAttributes attributes;
};

class CXRangeAttributeMap : public VObject {
 public:
  CXRangeAttributeMap() = default;
  CXRangeAttributeMap(const CXRangeAttributeMap&) = delete;
  CXRangeAttributeMap& operator=(const CXRangeAttributeMap&) = delete;
  ~CXRangeAttributeMap() override = default;

  // The first entry in list order that holds the cell, or null: through the
  // index when one is built, else by walking the entries.
  const CXRangeAttributes* FindAt(int32_t column, int32_t row) const;
  // Builds the index when there is none. Adding an entry keeps it; every
  // other change drops it.
  void BuildIndex();
  bool HasIndex() const { return index_ != nullptr; }

  void Add(const CXRangeAttributes& entry);
  // Position from 1.
  void RemoveAt(int32_t position);
  void Clear();
  void CopyFrom(const CXRangeAttributeMap& other);
  int32_t Count() const { return int32_t(entries_.size()); }
  const CXRangeAttributes& At(int32_t position) const { return entries_[size_t(position - 1)]; }

  void InsertColumns(int32_t at, int32_t count);
  void InsertRows(int32_t at, int32_t count);
  void DeleteColumns(int32_t first, int32_t count);
  void DeleteRows(int32_t first, int32_t count);

  // Cuts the first entry overlapping the range: its parts outside stay,
  // the overlap and the entry's record are given out.
  bool Extract(const CXRange& range, CXRange* overlap, CXCellAttributes* attributes);
  struct WorkItem {
    CXRange range;
    CXCellAttributes attributes;
  };
  void Set(const CXSheetDocument* document, const CXCellAttributes& neutral, std::vector<WorkItem> work);
  void SetRange(const CXSheetDocument* document, const CXCellAttributes& neutral, const CXRange& range,
                const CXCellAttributes& attributes);
  void ResetRange(const CXCellAttributes& neutral, const CXRange& range, uint16_t mask);
  // The document's visitor over every piece of the range inside one entry
  // and, when asked, every piece in none (with the default record).
  bool Visit(CXSheetDocument* document, const CXRange& range, void* context, void* data, bool withDefaults) const;

  void Write(VStream* stream) const;
  void Read(VStream* stream);

 private:
  void Changed() { index_.reset(); }
  std::vector<CXRangeAttributes> entries_;
  // Over entries_, item n for position n.
  std::unique_ptr<CXRangeIndex> index_;
};

class CXLineAttributeMap : public VObject {
 public:
  CXLineAttributeMap() = default;
  CXLineAttributeMap(const CXLineAttributeMap&) = delete;
  CXLineAttributeMap& operator=(const CXLineAttributeMap&) = delete;
  ~CXLineAttributeMap() override;

  CXSharedAttributes* Find(int32_t line) const;
  // Retains the record; a line that has one keeps it.
  void Add(int32_t line, CXSharedAttributes* attributes);
  void RemoveLines(int32_t first, int32_t count);
  // Every line's record released.
  void Clear();
  int32_t Count() const { return int32_t(lines_.size()); }

 private:
  struct Line {
    int32_t line;
    CXSharedAttributes* attributes;
  };
  std::vector<Line> lines_;
};
