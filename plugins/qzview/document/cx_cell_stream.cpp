// A block of cells as a stream: the form the private clipboard type, the
// BLOB commands and the undo list carry. The writer stores the block's
// ranges, the fonts, the attribute ranges, the cells, the border lines and
// the named styles over it, every column and row relative to the block's
// top left corner; the reader parses the whole block first, so that a
// damaged block changes nothing, then clears the target and pastes the
// block once, tiled, or into ranges equal to its own.
#include <algorithm>
#include <map>
#include <memory>
#include <new>

#include "framework/core/host/host_services.h"
#include "framework/core/values/vvalue.h"
#include "framework/views/port/voffscreen_ports.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_undo.h"
#include "plugins/qzview/document/cx_native_form.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

// These tags open the sections of a stored block, so WriteCellStream and ReadBlock must agree on
// them. After STYL, DATA, REDG and CEDG comes a count of records; after SPOS and SYSH comes an
// offset measured from the block's first byte.
constexpr FourCharCode kStylePositionTag = FourCC("SPOS");
constexpr FourCharCode kRangeStylesTag = FourCC("STYL");
constexpr FourCharCode kCellsTag = FourCC("DATA");
constexpr FourCharCode kRowEdgesTag = FourCC("REDG");
constexpr FourCharCode kColumnEdgesTag = FourCC("CEDG");
constexpr FourCharCode kStyleTableTag = FourCC("SYSH");
// ReadCellStream answers this when the stream does not begin with the document tag. A completed
// paste returns 0, and so does one that was refused or had nothing to place, so 0 does not prove
// that cells changed.
constexpr int16_t kNotABlock = 208;
// An end at this number stays there: Moved caps its sums at it, and the edge code in
// WriteCellStream does not add one to it, which would overflow.
constexpr int32_t kOpenEnd = 2147483647;
// A style name takes this many two-byte units in the stream, whatever its length. The size check
// in ReadBlock counts on it, so a change here changes the stored form.
constexpr int32_t kStyleNameUnits = 42;
// A paste of this many cells or more asks first and records no undo.
constexpr int64_t kLargePaste = 300;
constexpr int16_t kShapeAlert = 46;
constexpr int16_t kLargePasteQuestion = 49;
constexpr int16_t kAddToSelection = 1;

// The throw ends ReadBlock at once; ReadCellStream catches it while the sheet is still untouched
// and raises the error from there.
[[noreturn]] void BlockDamaged() { throw CXLanguageErrorKind{kCXErrorDamagedDocument}; }

// The check follows each read directly, so that a failed read is not taken for a count, an offset
// or a coordinate.
int32_t BlockLong(VStream* stream) {
  const int32_t value = stream->ReadLong();
  CXCheckStream(stream);
  return value;
}

// A range stored relative to the corner; the reader moves it back.
void WriteRelative(VStream* stream, const CXRange& range, int32_t column, int32_t row) {
  stream->PutLong(range.left - column);
  stream->PutLong(range.top - row);
  stream->PutLong(range.right - column);
  stream->PutLong(range.bottom - row);
}

// Stored ranges count from 0 at the block's corner, so a negative start is damage. Refusing
// reversed ends also keeps every width and height at 1 or more, which the divisions of the tiling
// test in ReadCellStream rely on.
CXRange ReadRelative(VStream* stream) {
  CXRange range;
  range.left = BlockLong(stream);
  range.top = BlockLong(stream);
  range.right = BlockLong(stream);
  range.bottom = BlockLong(stream);
  if (range.left < 0 || range.top < 0 || range.right < range.left || range.bottom < range.top) BlockDamaged();
  return range;
}

// Moved by (column, row) from the corner; an end past the largest number
// stays at it.
CXRange Moved(const CXRange& range, int32_t column, int32_t row) {
  // The sum is made in 64 bits and then capped. A stored range 0 to 2 moved by column 4 gives 4 to
  // 6: the stored side counts from 0 and the target from 1, so the result counts from 1 again.
  auto add = [](int32_t a, int32_t b) { return int32_t(std::min<int64_t>(int64_t(a) + b, kOpenEnd)); };
  return CXRange{add(range.left, column), add(range.top, row), add(range.right, column), add(range.bottom, row)};
}

// Both ends belong to the range, hence the added ones: columns 2 to 4 and rows 1 to 5 give 3 * 5 =
// 15. The product is 64 bits wide because open-ended ranges exceed 32.
int64_t CellCount(const CXRange& range) {
  if (range.IsEmpty()) return 0;
  return (int64_t(range.right) - range.left + 1) * (int64_t(range.bottom) - range.top + 1);
}

// Whether every cell of the range lies in one of the others.
bool Covered(const CXRange& range, const std::vector<CXRange>& others) {
  // Takes each of the others away from the range and looks whether anything remains. The split
  // does not matter: rows 1 to 4 are covered by rows 1 to 2 and 3 to 4 together. Calling it in
  // both directions therefore compares two selections as areas.
  VGridRangeList left;
  VGridRange::AddToList(VGridRange(range.left, range.top, range.right, range.bottom), left);
  for (const CXRange& other : others) {
    VGridRange cut(other.left, other.top, other.right, other.bottom);
    VGridRange::SubtractFromList(cut, left);
  }
  const bool covered = left.GetCount() == 0;
  left.RemoveAll(false);
  return covered;
}

struct StoredStyle {
  VStr<40> name;
  CXCellAttributes attributes;
};

// A cell of the block with its place counted from 0. The attributes still carry the stream's font
// numbers and style indexes; they mean nothing to the document until mapFont and mapStyle in
// ReadCellStream have translated them.
struct StoredCell {
  int32_t column = 0;
  int32_t row = 0;
  std::unique_ptr<CXCell> cell;
  bool hasAttributes = false;
  CXCellAttributes attributes;
};

struct StoredEdge {
  CXRange range;
  CXBorderLine line;
};

// The block as read, before anything of the sheet changes.
struct Block {
  // The ranges here are relative to the block's corner, and this struct owns the cells. A tiled
  // paste reads it several times, so pasting clones cells and copies attributes instead of
  // altering them here.
  std::vector<CXRange> ranges;
  FontList fonts;
  std::vector<StoredStyle> styles;  // index 1 first
  std::vector<CXRangeAttributes> rangeStyles;
  std::vector<StoredCell> cells;
  std::vector<StoredEdge> rowEdges;
  std::vector<StoredEdge> columnEdges;
};

void ReadEdges(VStream* stream, std::vector<StoredEdge>* edges) {
  const int32_t count = BlockLong(stream);
  // A record is 20 bytes: four longs for the range, then one byte each for type, red, green and
  // blue, in the order the writer puts them.
  CXCheckCount(stream, count, 20);
  for (int32_t i = 0; i < count; ++i) {
    StoredEdge edge;
    edge.range = ReadRelative(stream);
    edge.line.type = stream->ReadByte();
    edge.line.red = stream->ReadByte();
    edge.line.green = stream->ReadByte();
    edge.line.blue = stream->ReadByte();
    CXCheckStream(stream);
    edges->push_back(edge);
  }
}

// Reads the block after its tag and version; throws the language error of
// the first problem.
void ReadBlock(VStream* stream, int32_t base, Block* block) {
  const int32_t rangeCount = BlockLong(stream);
  CXCheckCount(stream, rangeCount, 16);
  for (int32_t i = 0; i < rangeCount; ++i) block->ranges.push_back(ReadRelative(stream));
  block->fonts.Read(stream);
  // A negative size is taken as unknown; the tests against the end are then left out, and a 0 tag
  // or a failing read ends the loop.
  const int32_t size = stream->GetSize();
  for (;;) {
    // The block ends with its last section: the end of the stream, or a 0.
    if (size >= 0 && stream->GetPosition() >= size) break;
    const uint32_t tag = uint32_t(BlockLong(stream));
    if (tag == 0) break;
    switch (tag) {
      case kStylePositionTag: {
        // The style table lies at the block's end, because the writer knows which styles are used
        // only after writing the other sections. The reader jumps ahead to it and then returns to
        // `back`. Offsets that point backwards or past the end are damage, and the 64-bit sum
        // keeps a huge offset from wrapping.
        const int64_t at = int64_t(base) + BlockLong(stream);
        const int32_t back = stream->GetPosition();
        if (at < back || (size >= 0 && at > size) || stream->SetPosition(int32_t(at)) != 0) BlockDamaged();
        BlockLong(stream);  // the table's end
        const int32_t count = BlockLong(stream);
        CXCheckCount(stream, count, 2 + 2 * kStyleNameUnits + kCXAttributesStreamSize);
        block->styles.resize(size_t(count));
        // The writer puts the last index first, so counting down places each style at its own
        // index. With three styles the first record read is index 3, stored at position 2.
        for (int32_t index = count; index >= 1; --index) {
          StoredStyle& style = block->styles[size_t(index - 1)];
          // The writer's own style number is read only to get past it. Attributes refer to a style
          // by its index in this table, and the paste finds the style by name.
          stream->ReadShortValue();
          CXReadFixedString(stream, &style.name, kStyleNameUnits);
          style.attributes.Read(stream, false);
          CXCheckStream(stream);
        }
        if (stream->SetPosition(back) != 0) BlockDamaged();
        break;
      }
      case kRangeStylesTag: {
        const int32_t count = BlockLong(stream);
        CXCheckCount(stream, count, 16 + kCXAttributesStreamSize);
        for (int32_t i = 0; i < count; ++i) {
          CXRangeAttributes entry;
          entry.range = ReadRelative(stream);
          // The second argument must match the one the writer used: false for range attributes and
          // named styles, true for those of cells.
          entry.attributes.Read(stream, false);
          CXCheckStream(stream);
          block->rangeStyles.push_back(entry);
        }
        break;
      }
      case kCellsTag: {
        const int32_t count = BlockLong(stream);
        CXCheckCount(stream, count, 8 + 6 + 1);
        bool haveLast = false;
        CXCellAttributes last;
        for (int32_t i = 0; i < count; ++i) {
          StoredCell stored;
          stored.column = BlockLong(stream);
          stored.row = BlockLong(stream);
          if (stored.column < 0 || stored.row < 0) BlockDamaged();
          const FourCharCode kind = FourCharCode(BlockLong(stream));
          // Cells are made at their place in the block; formulas compile
          // their references again where they land.
          stored.cell.reset(CXReadStoredCell(kind, stored.column + 1, stored.row + 1, stream));
          if (!stored.cell) throw CXLanguageErrorKind{kCXErrorUnknownControl};
          CXCheckStream(stream);
          // The marker tells where the cell's attributes come from: 0 for none, 1 for a record
          // that follows, 2 for the same as the last record read. A 2 before any 1 has nothing to
          // refer to and is damage.
          const uint8_t marker = stream->ReadByte();
          CXCheckStream(stream);
          if (marker == 1) {
            last.Read(stream, true);
            haveLast = true;
          } else if (marker == 2 && !haveLast) {
            BlockDamaged();
          } else if (marker > 2) {
            BlockDamaged();
          }
          if (marker != 0) {
            stored.attributes = last;
            stored.hasAttributes = true;
          }
          block->cells.push_back(std::move(stored));
        }
        break;
      }
      case kRowEdgesTag: ReadEdges(stream, &block->rowEdges); break;
      case kColumnEdgesTag: ReadEdges(stream, &block->columnEdges); break;
      case kStyleTableTag: {
        // SYSH was already read through SPOS, so the reader steps over it here. Its first number
        // is the table's end, measured from the block's start.
        const int64_t end = int64_t(base) + BlockLong(stream);
        if (end < stream->GetPosition() || (size >= 0 && end > size) || stream->SetPosition(int32_t(end)) != 0)
          BlockDamaged();
        break;
      }
      default: break;  // an unknown tag: the next number is the next tag
    }
  }
}

}  // namespace

// Gives the selection cut to the sheet, without ranges that fall outside it. A range of rows 1 to
// 2147483647 on a sheet of 200 rows becomes 1 to 200. With nothing left the current cell stands
// in; without a current cell the list is empty, and callers must allow for that.
std::vector<CXRange> CXDocument::SelectedRanges() {
  std::vector<CXRange> ranges;
  const int32_t columns = GetColumnCount(), rows = GetRowCount();
  for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
    const VGridRange* range = selection_.GetAt(i);
    CXRange clipped{std::max(range->left, 1), std::max(range->top, 1), std::min(range->right, columns),
                    std::min(range->bottom, rows)};
    if (!clipped.IsEmpty()) ranges.push_back(clipped);
  }
  if (ranges.empty() && GetCurrentColumn() >= 1 && GetCurrentRow() >= 1)
    ranges.push_back(CXRange{GetCurrentColumn(), GetCurrentRow(), GetCurrentColumn(), GetCurrentRow()});
  return ranges;
}

// Writes the given ranges, or the selection when `given` is null, and returns the stream's error.
// With no range left it still writes a well-formed block, which ReadCellStream accepts and pastes
// nothing from.
int16_t CXDocument::WriteCellStream(VStream* stream, const std::vector<CXRange>* given) {
  if (stream->GetError() != 0) return stream->GetError();
  std::vector<CXRange> ranges;
  if (given) {
    for (const CXRange& range : *given) {
      CXRange clipped{std::max(range.left, 1), std::max(range.top, 1), std::min(range.right, GetColumnCount()),
                      std::min(range.bottom, GetRowCount())};
      if (!clipped.IsEmpty()) ranges.push_back(clipped);
    }
  } else {
    ranges = SelectedRanges();
  }
  // The corner is that of the box around all ranges and need not be a selected cell: ranges
  // starting at column 3, row 5 and at column 6, row 2 give column 3, row 2. No stored coordinate
  // can then be negative.
  int32_t originColumn = GetColumnCount(), originRow = GetRowCount();
  for (const CXRange& range : ranges) {
    originColumn = std::min(originColumn, range.left);
    originRow = std::min(originRow, range.top);
  }
  // Offsets in the block are measured from here and not from the stream's start, so a block may
  // follow other data.
  const int32_t base = stream->GetPosition();
  stream->PutLong(int32_t(kCXDocumentTag));
  stream->PutLong(kCXDocumentVersion);
  stream->PutLong(int32_t(ranges.size()));
  for (const CXRange& range : ranges) WriteRelative(stream, range, originColumn, originRow);
  fonts_.Write(stream);
  stream->PutLong(int32_t(kStylePositionTag));
  const int32_t stylePositionAt = stream->GetPosition();
  // Holds the place of the style table's offset, patched at the end once the table has been
  // written.
  stream->PutLong(0);

  // The named styles the block refers to, by their index from 1.
  std::vector<uint16_t> styleIds;
  // Replaces a document style number by its place in `styleIds`, adding it on first use: styles 7,
  // 3, 7 become 1, 2, 1. A style the document no longer finds becomes undefined. It takes a copy,
  // so the sheet's own attributes keep their numbers.
  auto mapStyle = [&](CXCellAttributes attributes) {
    if (attributes.styleId != kCXIdUndefined) {
      const uint16_t id = uint16_t(attributes.styleId);
      auto at = std::find(styleIds.begin(), styleIds.end(), id);
      if (at == styleIds.end() && styles_.Find(id)) at = styleIds.insert(styleIds.end(), id);
      attributes.styleId = at == styleIds.end() ? kCXIdUndefined : int16_t(at - styleIds.begin() + 1);
    }
    return attributes;
  };
  auto section = [&](FourCharCode tag, auto body) {
    stream->PutLong(int32_t(tag));
    const int32_t countAt = stream->GetPosition();
    stream->PutLong(0);
    // The body runs while the arguments are worked out, before the patch, so the records are
    // written first and their number then replaces the 0.
    CXPatchLong(stream, countAt, body());
  };

  section(kRangeStylesTag, [&] {
    int32_t count = 0;
    for (int32_t i = 1; i <= ranges_.Count(); ++i) {
      const CXRangeAttributes& entry = ranges_.At(i);
      for (const CXRange& range : ranges) {
        // An entry that meets several ranges is stored once for each, cut to the common part, so
        // nothing outside the copied ranges gets into the block.
        const CXRange common = entry.range.Intersection(range);
        if (common.IsEmpty()) continue;
        WriteRelative(stream, common, originColumn, originRow);
        mapStyle(entry.attributes).Write(stream, false);
        ++count;
      }
    }
    return count;
  });

  section(kCellsTag, [&] {
    int32_t count = 0;
    const bool copyHidden = store_.display.copyHidden != 0;
    // Only columns below this limit are tested for being shown. With a limit of 10, a cell in a
    // hidden column 9 is left out, while one in column 10 is judged by its row and its own hidden
    // attribute alone.
    const int32_t shownLimit = GetColumnExtent() > 0 ? GetColumnExtent() : GetColumnCount();
    bool haveLast = false;
    CXCellAttributes last;
    for (const CXRange& range : ranges) {
      CXCellIterator cells(this, &range);
      int32_t column = 0, row = 0;
      while (VGridCell* next = cells.Next(&column, &row)) {
        auto* cell = static_cast<CXCell*>(next);
        if (!copyHidden) {
          if (!IsRowShown(row) || (!IsColumnShown(column) && column < shownLimit)) continue;
          CXCellAttributes resolved;
          if (ResolveAttributes(&resolved, column, row, true) && resolved.hidden == 1) continue;
        }
        stream->PutLong(column - originColumn);
        stream->PutLong(row - originRow);
        const int32_t recordAt = stream->GetPosition();
        cell->Write(stream);
        // A cell that wrote nothing without a stream error would leave the reader taking the
        // marker for the cell's kind, so it is reported here.
        if (stream->GetError() == 0 && stream->GetPosition() == recordAt) RaiseError(kCXErrorHostFailed);
        if (CXSharedAttributes* shared = cell->Attributes()) {
          // The comparison is made on the mapped attributes, as those are what the reader will
          // hold as its last record. The last record carries over from one range to the next.
          const CXCellAttributes mapped = mapStyle(shared->Attributes());
          if (haveLast && mapped.Equals(last)) {
            stream->PutByte(2);
          } else {
            stream->PutByte(1);
            mapped.Write(stream, true);
            last = mapped;
            haveLast = true;
          }
        } else {
          stream->PutByte(0);
        }
        ++count;
      }
    }
    return count;
  });

  // A line on the edge after the block (under its last row, right of its
  // last column) belongs to the block as well.
  auto edges = [&](const std::vector<CXBorderEntry>& list, bool rowEdges) {
    int32_t count = 0;
    for (const CXBorderEntry& entry : list) {
      for (CXRange range : ranges) {
        // `end` refers to the loop's own copy of the range, so widening it leaves `ranges` alone.
        // For rows 2 to 4 the edges 2 to 5 are taken, 5 being the one under row 4.
        int32_t& end = rowEdges ? range.bottom : range.right;
        if (end != kOpenEnd) ++end;
        const CXRange common = entry.range.Intersection(range);
        if (common.IsEmpty()) continue;
        WriteRelative(stream, common, originColumn, originRow);
        stream->PutByte(entry.line.type);
        stream->PutByte(entry.line.red);
        stream->PutByte(entry.line.green);
        stream->PutByte(entry.line.blue);
        ++count;
      }
    }
    return count;
  };
  section(kRowEdgesTag, [&] { return edges(store_.borders.Horizontal(), true); });
  section(kColumnEdgesTag, [&] { return edges(store_.borders.Vertical(), false); });

  // The table must come after every section that calls mapStyle, since each call may add a style.
  stream->PutLong(int32_t(kStyleTableTag));
  const int32_t tableAt = stream->GetPosition();
  stream->PutLong(0);
  stream->PutLong(int32_t(styleIds.size()));
  for (size_t index = styleIds.size(); index >= 1; --index) {
    // The result needs no null test: mapStyle adds a number only after Find has found its style.
    const CXStyleEntry* style = styles_.Find(styleIds[index - 1]);
    stream->PutWord(int16_t(style->id));
    CXWriteFixedString(stream, &style->name, kStyleNameUnits);
    style->attributes.Write(stream, false);
  }
  CXPatchLong(stream, tableAt, stream->GetPosition() - base);
  CXPatchLong(stream, stylePositionAt, tableAt - base);
  return stream->GetError();
}

int16_t CXDocument::ReadCellStream(VStream* stream, bool values, bool formulas, bool attributes, bool borders,
                                   bool notify) {
  const int32_t base = stream->GetPosition();
  const uint32_t tag = uint32_t(stream->ReadLong());
  if (stream->GetError() != 0 || tag != kCXDocumentTag) return kNotABlock;
  const uint32_t version = uint32_t(stream->ReadLong());
  if (stream->GetError() != 0) RaiseError(kCXErrorDamagedDocument);
  // Compared without sign, so a negative version counts as newer than this one. A newer block is
  // left unread and nothing is pasted.
  if (version > uint32_t(kCXDocumentVersion)) return 0;

  Block block;
  {
    int32_t code = 0;
    try {
      ReadBlock(stream, base, &block);
    } catch (const CXLanguageErrorKind& error) {
      code = error.code;
    } catch (const std::bad_alloc&) {
      code = kCXErrorDamagedDocument;
    }
    // Damage gets one code wherever it was found, and running out of memory while reading counts
    // as damage too. Other errors, such as an unknown control, keep their own code.
    if (code == kCXErrorDamagedStream) code = kCXErrorDamagedDocument;
    if (code != 0) RaiseError(code);
  }
  if (block.ranges.empty()) return 0;

  // Without a current cell SelectedRanges could come back empty; this gives the paste a place to
  // land.
  if (GetCurrentColumn() == -1) SetCurrentCellQuietly(1, 1);
  const std::vector<CXRange> selected = SelectedRanges();
  int32_t targetColumn = GetColumnCount(), targetRow = GetRowCount();
  for (const CXRange& range : selected) {
    targetColumn = std::min(targetColumn, range.left);
    targetRow = std::min(targetRow, range.top);
  }
  std::vector<CXRange> moved;
  for (const CXRange& range : block.ranges) moved.push_back(Moved(range, targetColumn, targetRow));

  // Where the block goes: the tiles' corners and the ranges they fill.
  std::vector<std::pair<int32_t, int32_t>> tiles;
  std::vector<CXRange> fills;
  // A single selected cell only marks the corner: the whole block is pasted from there, whatever
  // its shape.
  const bool oneCell = selected.size() == 1 && CellCount(selected[0]) == 1;
  if (selected.empty() || oneCell) {
    tiles.emplace_back(targetColumn, targetRow);
    fills = moved;
  } else {
    bool tiled = false;
    if (selected.size() == 1 && block.ranges.size() == 1) {
      const CXRange& target = selected[0];
      const int64_t width = int64_t(block.ranges[0].right) - block.ranges[0].left + 1;
      const int64_t height = int64_t(block.ranges[0].bottom) - block.ranges[0].top + 1;
      const int64_t targetWidth = int64_t(target.right) - target.left + 1;
      const int64_t targetHeight = int64_t(target.bottom) - target.top + 1;
      // The target must be a whole multiple both ways. A 3 by 2 block into 6 columns by 4 rows
      // gives 2 * 2 = 4 tiles, while 7 columns would leave a remainder and go on to the shape
      // test.
      if (targetWidth % width == 0 && targetHeight % height == 0) {
        tiled = true;
        for (int64_t across = 0; across < targetWidth / width; ++across) {
          for (int64_t down = 0; down < targetHeight / height; ++down) {
            const int32_t column = int32_t(targetColumn + across * width);
            const int32_t row = int32_t(targetRow + down * height);
            tiles.emplace_back(column, row);
          }
        }
        fills.push_back(target);
      }
    }
    if (!tiled) {
      bool same = true;
      // Coverage both ways means the same cells, even if the two sides divide them into different
      // ranges.
      for (const CXRange& range : moved) same = same && Covered(range, selected);
      for (const CXRange& range : selected) same = same && Covered(range, moved);
      if (!same) {
        VStr<255> text;
        PluginString(kCXMessageList, kShapeAlert, &text);
        if (text.GetLength() == 0) text.SetCString("The cells cannot be pasted: the selection has another shape.", 1);
        HostAlert(&text);
        return 0;
      }
      tiles.emplace_back(targetColumn, targetRow);
      fills = moved;
    }
  }
  // A block pasted near the sheet's edge is cut there. A range wholly outside becomes empty, which
  // the later loops skip.
  for (CXRange& range : fills) {
    range.right = std::min(range.right, GetColumnCount());
    range.bottom = std::min(range.bottom, GetRowCount());
  }
  const bool large = !fills.empty() && CellCount(fills.back()) >= kLargePaste;
  // An undo or redo puts its cells back unasked: a refusal there would
  // leave the step done in the lists and not in the sheet.
  if (large && !undoList_->IsReplaying()) {
    VStr<255> text;
    PluginString(kCXMessageList, kLargePasteQuestion, &text);
    if (text.GetLength() == 0) text.SetCString("Many cells are about to be replaced. Go on?", 1);
    if (!HostConfirm(&text)) return 0;
  }
  // One undo step holds what the paste covers, as it was; a large paste
  // records none. What the paste does on the way (its clear) is not
  // recorded by itself.
  struct PasteUndoScope {
    CXDocument* document;
    bool grouped;
    // The destructor runs on every way out, including a failed Clear and an exception, so
    // recording does not stay suspended and an opened group is closed.
    ~PasteUndoScope() {
      document->UndoList().Resume();
      if (grouped) (void)document->UndoList().EndGroup(document);
    }
  };
  // Read before Suspend, and the actions below are recorded before it and before Clear, because
  // they must hold the cells as they were.
  const bool recordPaste = !large && IsRecording();
  if (recordPaste) {
    (void)UndoList().BeginGroup(kCXActionTyping);
    for (const CXRange& range : fills)
      if (!range.IsEmpty())
        RecordAction(new CXRangeContentAction(this, VGridRange(range.left, range.top, range.right, range.bottom)));
  }
  UndoList().Suspend();
  const PasteUndoScope pasteUndo{this, recordPaste};
  // The filled ranges become the selection. GrowRowHeightsToContent takes its rows from it later,
  // so it must cover what was pasted and not what was selected before.
  selection_.RemoveAll(false);
  for (const CXRange& range : fills) {
    if (range.IsEmpty()) continue;
    VGridRange grid(range.left, range.top, range.right, range.bottom);
    Select(&grid, kAddToSelection, GetCurrentColumn(), GetCurrentRow(), false);
  }
  if (!Clear(values, formulas, attributes, borders, notify)) return 0;

  // The stream's fonts and styles by the document's numbers.
  auto mapFont = [&](CXCellAttributes* record) {
    if (record->text.fontId == kCXIdUndefined) return;
    VStr<63> name;
    if (!block.fonts.TextOf(record->text.fontId, &name)) {
      record->text.fontId = kCXIdUndefined;
      return;
    }
    int16_t id = fonts_.IdOf(&name);
    if (id == 0) id = fonts_.Add(&name);
    record->text.fontId = id;
  };
  std::vector<int16_t> localStyles;
  for (StoredStyle& style : block.styles) {
    uint16_t id = styles_.FindByName(&style.name);
    // A style name the document already has keeps the document's definition, and the block's cells
    // take on that look. Only a missing style is added, with its font translated.
    if (id == kCXNoStyle) {
      id = styles_.Add(&style.name);
      CXCellAttributes record = style.attributes;
      mapFont(&record);
      record.styleId = kCXIdUndefined;
      styles_.SetAttributes(id, record);
    }
    // One entry is added per stored style, found or new, so that position i answers stream index i
    // + 1.
    localStyles.push_back(int16_t(id));
  }
  auto mapStyle = [&](CXCellAttributes* record) {
    if (record->styleId == kCXIdUndefined) return;
    const int32_t index = uint16_t(record->styleId);
    // With local numbers 12 and 4, index 2 becomes 4 and index 3 becomes undefined.
    record->styleId = index >= 1 && index <= int32_t(localStyles.size()) ? localStyles[size_t(index - 1)]
                                                                         : kCXIdUndefined;
  };
  const CXCellAttributes neutral;
  for (const auto& [tileColumn, tileRow] : tiles) {
    if (attributes) {
      // The entry is a copy on purpose: mapping the stored one would translate already translated
      // numbers again at the next tile.
      for (CXRangeAttributes entry : block.rangeStyles) {
        mapFont(&entry.attributes);
        mapStyle(&entry.attributes);
        CXRange range = Moved(entry.range, tileColumn, tileRow);
        range.right = std::min(range.right, GetColumnCount());
        range.bottom = std::min(range.bottom, GetRowCount());
        if (!range.IsEmpty()) ranges_.SetRange(this, neutral, range, entry.attributes);
      }
    }
    for (const StoredCell& stored : block.cells) {
      const int64_t column64 = int64_t(stored.column) + tileColumn;
      const int64_t row64 = int64_t(stored.row) + tileRow;
      // Only the upper limits need a test, since stored places start at 0 and tile corners at 1.
      // The 64-bit sums keep a large stored place from wrapping into the sheet.
      const bool inside = column64 <= GetColumnCount() && row64 <= GetRowCount();
      if (!inside) continue;
      const int32_t column = int32_t(column64), row = int32_t(row64);
      std::unique_ptr<CXCell> cell;
      CXCell* source = stored.cell.get();
      // With `formulas` on, the formula itself is pasted; with only `values`, its last result
      // becomes a plain value cell. With both off no content is placed.
      if (source->IsFormula()) {
        if (formulas) {
          // Computed again where it lands.
          auto* formula = static_cast<CXFormulaCell*>(source->Clone());
          formula->Invalidate();
          cell.reset(formula);
        } else if (values) {
          const VValue* result = static_cast<CXFormulaCell*>(source)->CachedResult();
          cell = std::make_unique<CXValueCell>(result ? result->Clone() : nullptr);
        }
      } else if (source->IsEmpty()) {
        // An empty record places no cell; its attributes still apply.
      } else if (values && !dynamic_cast<CXKeptControlCell*>(source)) {
        // A control's record places no cell.
        cell.reset(source->Clone());
      }
      if (cell) {
        // The cell lands bare; its attributes follow below in the document's numbers, and only if
        // `attributes` asks for them.
        cell->SetAttributes(nullptr);
        CommitCellValue(column, row, cell.release());
        // SendChangedCells reports these later, so the area's method is not called in the middle
        // of the paste.
        if (notify) changedCells_.emplace_back(column, row);
      }
      if (attributes && stored.hasAttributes) {
        CXCellAttributes record = stored.attributes;
        mapFont(&record);
        mapStyle(&record);
        auto* shared = new CXSharedAttributes(record);
        // Looked up after the content was placed, so a cell just pasted receives its attributes
        // here. Where there is none, an empty cell is made to carry them.
        if (CXCell* target = CellAt(column, row)) target->SetAttributes(shared);
        else CommitCellValue(column, row, new CXEmptyCell(shared));
        // Gives up the reference held here; the cell keeps the attributes.
        CXSharedAttributes::Release(shared);
      }
    }
    if (borders) {
      for (const StoredEdge& edge : block.rowEdges) {
        store_.borders.SetHorizontal(Moved(edge.range, tileColumn, tileRow), edge.line);
      }
      for (const StoredEdge& edge : block.columnEdges) {
        store_.borders.SetVertical(Moved(edge.range, tileColumn, tileRow), edge.line);
      }
    }
  }
  // Rows that may change their height take what the pasted look needs,
  // measured once the cells have landed.
  if (attributes && GetRowsResizable()) GrowRowHeightsToContent();
  SetChanged();
  SetModified();
  return 0;
}

// Finds the greatest height needed in each row of the selection and raises the rows that are
// lower. Only cells the iterator returns are measured, so a row without any keeps its height.
void CXDocument::GrowRowHeightsToContent() {
  VMeasuringPort port;
  std::map<int32_t, int32_t> needs;
  for (const CXRange& range : SelectedRanges()) {
    CXCellIterator cells(this, &range);
    int32_t column = 0, row = 0;
    while (VGridCell* next = cells.Next(&column, &row)) {
      auto* cell = static_cast<CXCell*>(next);
      CXCellAttributes attributes;
      ResolveAttributes(&attributes, column, row, true);
      // A row met for the first time starts at 0, and one crossed by several ranges gathers its
      // maximum over all of them.
      int32_t& need = needs[row];
      need = std::max(need, cell->NeededHeight(this, &port, attributes, column, row));
    }
  }
  // Rows never become lower.
  for (const auto& [row, need] : needs)
    if (GetRowHeight(row, false) < need) {
      if (IsRecording()) RecordAction(new CXRowHeightAction(this, row));
      // The need is capped before it is narrowed to 16 bits; 40000 would otherwise turn negative.
      SetRowHeight(int16_t(std::min(need, 32767)), row, true);
    }
}

namespace {
// The area event that tells of a cell changed by the user or a paste.
constexpr int32_t kCXCellChangedEvent = 9;
}  // namespace

void CXDocument::SendChangedCells() {
  // A sheet a language command is working on tells its method nothing.
  if (area_ && area_->CommandDepth() > 0) return;
  // Taken first: the method may change cells itself.
  std::vector<std::pair<int32_t, int32_t>> cells;
  // The swap leaves an empty list behind. A nested call then cannot report the same cells again,
  // and changes made by the method gather for a later call without disturbing this loop.
  cells.swap(changedCells_);
  for (const auto& [column, row] : cells) (void)SendAreaEvent(kCXCellChangedEvent, column, row, 0);
}
