/*
 * Works out how many heap blocks and bytes each memory category of the explorer holds, and builds
 * the rows and texts that show them. Categories 15 to 23 are described by one table; 14 and 24 are
 * sums over others. A category's total comes either from a briefly cached census of the heap by
 * tag or, when the exact source says so, from adding up its per-table figures. Rows store no
 * figures, only a kind and a number, and compute their text when asked. The sources of server
 * memory, exact mode and hit counts can be replaced, and passing null restores the default.
 */
#include "debugger/memory_items.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "debugger/explorer_categories.h"
#include "debugger/figure_texts.h"
#include "debugger/statistics_items.h"
#include "debugger/value_text.h"
#include "debugger/watch_rows.h"
#include "engine/engine.h"
#include "foundation/memory/private_heap.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/window_input.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

namespace {

int64_t LayerMemory() { return MemoryInUse(); }
bool ShiftHeld() { return ShiftKeyDown(); }

int64_t (*serverMemory)() = LayerMemory;
bool (*exactWalk)() = ShiftHeld;
HitCountSource hitCounts = CacheHitCounts;

// The per-tag census of the heap and the tick it was taken at.
HeapTagStatistics census[kHeapStatisticsTags];
uint32_t censusTick = 0;
bool censusTaken = false;

const HeapTagStatistics* Census() {
  const uint32_t now = CurrentTicks();
  // A census taken at tick 100 serves up to tick 102 and is retaken at 103, so adding up several
  // categories walks the heap once. The unsigned difference stays right when the tick counter
  // wraps, and the separate flag is needed because 0 is a valid tick.
  if (!censusTaken || now - censusTick > 2) {
    // Cleared even without a private heap, so that the figures then read as zero.
    std::memset(census, 0, sizeof(census));
    if (PrivateHeap != nullptr) HeapStatistics(census);
    censusTick = now;
    censusTaken = true;
  }
  return census;
}

// What a memory category (15 to 23) counts: its tags, its per-item kind
// and its label items (the total's, then each row's).
struct FigureKind {
  int32_t code;
  int32_t rowKind;
  std::initializer_list<int16_t> tags;
  int16_t totalLabel;
  int16_t rowLabel;
};
// The second line, for example, says that category 16 has rows of kind 31, adds up six tags, and
// takes its labels from items 5 and 16. Kinds 36, 37 and 41 are missing because they are single
// rows with no category of their own; code looking them up here gets null.
const FigureKind kFigures[] = {
    {15, 30, {9}, 4, 25},
    {16, 31, {2, 8, 10, 11, 19, 20}, 5, 16},
    {17, 32, {7, 23}, 6, 30},
    {18, 33, {5, 12}, 8, 20},
    {19, 34, {6, 22}, 9, 32},
    {20, 35, {4, 17, 18}, 10, 23},
    {21, 38, {3}, 11, 24},
    {22, 39, {15, 16}, 12, 26},
    {23, 40, {13, 14}, 13, 27},
};
const FigureKind* FigureOfCategory(int32_t code) {
  for (const FigureKind& f : kFigures)
    if (f.code == code) return &f;
  return nullptr;
}
const FigureKind* FigureOfRow(int32_t kind) {
  for (const FigureKind& f : kFigures)
    if (f.rowKind == kind) return &f;
  return nullptr;
}

void Count(MemoryFigure* figure, Handle h) {
  if (h == nullptr) return;
  const int32_t footprint = HeapBlockFootprint(h);
  if (footprint == 0) return;  // a handle of the layer counts nothing
  ++figure->blocks;
  figure->bytes += footprint;
}

void Add(MemoryFigure* sum, const MemoryFigure& part) {
  sum->blocks += part.blocks;
  sum->bytes += part.bytes;
}

// The selections of table t that the users' processes (4 up) hold: their
// current selection's block.
MemoryFigure SelectionsOfTable(int16_t table) {
  MemoryFigure figure;
  if (table < 1 || table > kMaxTables) return figure;
  const int16_t count = ProcessSlotCount();
  for (int16_t p = 4; p <= count; ++p) {
    ProcessContext* context = LiveProcessContext(p);
    // Checked before indexing: a slot may have no live context, an ended one, or one without table
    // states.
    if (context == nullptr || context->ended != 0 || context->engine.tableStates == nullptr) continue;
    // Table numbers start at 1, the array at 0.
    TableState* state = context->engine.tableStates[table - 1];
    if (state != nullptr) Count(&figure, state->selection);
  }
  return figure;
}

// The exact figure of one table, index or list. Only the selections are
// blocks of the heap here; this engine keeps no table buffers, record maps,
// address caches, index caches or pages, block lists or transaction maps
// there, so those rows count nothing.
MemoryFigure RowFigure(int32_t kind, int16_t number) {
  // Kind 38 is the one with a real figure; the others answer zero blocks and zero bytes.
  if (kind == 38) return SelectionsOfTable(number);
  return MemoryFigure{};
}

// Kind 36: blocks locked, purgeable or resources, each with its header.
MemoryFigure FlaggedBlocks() {
  MemoryFigure figure;
  if (PrivateHeap == nullptr) return figure;
  HeapZone* zone = nullptr;
  // HeapNextBlock also updates zone, so the same variable has to be passed through the whole walk.
  for (Ptr block = HeapRange(&zone); block != nullptr; block = HeapNextBlock(block, &zone)) {
    const HeapBlockHeader* header = HeapBlockHeaderOf(block);
    // A negative size ends the walk altogether, not just the current zone.
    if (header->size < 0) break;
    // One flag is enough, and a block with several is still counted once.
    if ((header->flags & (kHeapBlockLocked | kHeapBlockPurgeable | kHeapBlockResource)) == 0) continue;
    ++figure.blocks;
    figure.bytes += header->size + int64_t(sizeof(HeapBlockHeader));
  }
  return figure;
}

// Kind 41: work blocks of the processes in a transaction. This engine keeps
// a transaction's work outside the heap: nothing to count.
MemoryFigure TransactionWork() { return MemoryFigure{}; }

MemoryFigure TagFigure(const FigureKind& f) {
  MemoryFigure figure;
  const HeapTagStatistics* table = Census();
  // Category 17, for example, adds the census entries of tags 7 and 23; a tag outside the census
  // is passed over.
  for (int16_t tag : f.tags) {
    if (tag < 0 || tag >= kHeapStatisticsTags) continue;
    figure.blocks += table[tag].blocks;
    figure.bytes += table[tag].occupiedBytes;
  }
  return figure;
}

MemoryFigure CategoryTotal(const FigureKind& f) {
  // Normally the tags give the total. In exact mode, by default while Shift is held, it is the sum
  // of the same per-table figures the rows show, so the two agree but may differ from the census.
  if (!exactWalk()) return TagFigure(f);
  MemoryFigure figure;
  if (f.rowKind == 32 || f.rowKind == 34 || f.rowKind == 35) return figure;  // no rows here
  for (int16_t t = 1; t <= TableCount(); ++t) Add(&figure, RowFigure(f.rowKind, t));
  return figure;
}

using figure_text::ByteSize;
using figure_text::Put;
std::string MemoryText(int16_t item) { return figure_text::ListText(kMemoryTexts, item); }
using figure_text::Text;

int32_t Percent(int64_t bytes) { return PercentOf(double(bytes), double(serverMemory()), nullptr); }

std::string FigureText(const MemoryFigure& figure, uint8_t flags, bool flagged) {
  const std::string p = std::to_string(Percent(figure.bytes)) + "%";
  // Block count and size need both the caller's flag and extended statistics; otherwise the
  // percentage stands alone.
  if ((flags & kShowNumbers) == 0 || !ExtendedStatisticsOn()) return p;
  return ByteSize(figure.bytes) + " (" + p + "), " + std::to_string(figure.blocks) + " " +
         MemoryText(flagged ? 29 : 28);
}

std::string HitRateText(int32_t group, uint8_t flags) {
  uint32_t hits = 0, lookups = 0;
  hitCounts(group, &hits, &lookups);
  // Widened before multiplying: 50,000,000 hits times 100 would not fit in 32 bits. The result is
  // cut, not rounded, so 2 hits in 3 lookups show 66, and no lookups show 0.
  const int32_t p = lookups == 0 ? 0 : int32_t(uint64_t(hits) * 100 / lookups);
  if ((flags & kShowNumbers) != 0 && ExtendedStatisticsOn())
    return std::to_string(hits) + " / " + std::to_string(lookups) + " (" + std::to_string(p) + "%)";
  return std::to_string(p) + "%";
}

// Label "+ table": the table's name in brackets, or its number.
std::string TableSuffix(int16_t table, uint8_t flags) {
  // With numbers on, table 3 reads [3]; otherwise its name is looked up.
  if ((flags & kShowNumbers) != 0) return "[" + std::to_string(table) + "]";
  Str255 name = {0};
  TableName(table, name);
  return "[" + Text(name) + "]";
}

// One row of the memory branch, identified by kind and field together. The field is a hit-rate
// group for kind 37, a table or other index for most kinds, and without meaning for 36 and 41.
class MemoryItem : public ExplorerItem {
 public:
  MemoryItem(int32_t kind, int32_t field) : ExplorerItem(kind), field(field) {}
  ExplorerItem* Clone() const override { return new MemoryItem(kind, field); }
  bool IsSameItem(const ExplorerItem& other) const override {
    // The kind is compared first, because the cast holds only for an item of this class.
    return other.kind == kind && static_cast<const MemoryItem&>(other).field == field;
  }
  bool HasIndex() const { return kind != 36 && kind != 37 && kind != 41; }
  OSErr ReadFields(ItemStream* stream) override {
    // ReadFields and WriteFields must stay in step: kind 37 stores a long, indexed kinds a short,
    // and 36 and 41 nothing. A change to one alone would shift whatever follows in the stream.
    if (kind == 37) return stream->ReadLong(&field);
    if (!HasIndex()) return 0;
    int16_t index = 0;
    const OSErr error = stream->ReadShort(&index);
    field = index;
    return error;
  }
  OSErr WriteFields(ItemStream* stream) override {
    if (kind == 37) return stream->WriteLong(&field);
    if (!HasIndex()) return 0;
    int16_t index = int16_t(field);
    return stream->WriteShort(&index);
  }
  void InitRow(ListRowInfo* row, MethodContext* frame) override {
    // The base class fills the row first, so that the no-edit flag is added to its flags.
    ExplorerItem::InitRow(row, frame);
    row->flags |= kRowNoEdit;
    row->value1 = 0;
  }

  void GetLabel(StringPtr out, int16_t size, MethodContext*, uint8_t flags) override {
    static const int16_t kGroupLabels[] = {2, 15, 17, 19, 21, 22};
    std::string text;
    if (kind == 37) {
      // Groups run from 0 to 5 and index the array above: group 3 takes item 19. Any other group
      // leaves the label empty.
      if (field >= 0 && field <= 5) text = MemoryText(kGroupLabels[field]);
    } else if (kind == 36) {
      text = MemoryText(3);
    } else if (kind == 41) {
      text = MemoryText(14);
    } else if (const FigureKind* f = FigureOfRow(kind)) {
      text = MemoryText(f->rowLabel);
      // Kind 35 shows its number even when it is 0, kinds 32 and 34 only above 0, and the rest
      // name a table.
      if (kind == 35) {
        text += std::to_string(field);
      } else if (kind == 32 || kind == 34) {
        if (field > 0) text += std::to_string(field);
      } else {
        text += TableSuffix(int16_t(field), flags);
      }
    }
    Put(out, size, text);
  }

  void GetValueText(StringPtr out, int16_t size, MethodContext*, uint8_t flags) override {
    std::string text;
    // Computed afresh on each call, so a redrawn row shows the current state. Kinds 32 and 34 stay
    // blank without a positive number.
    if (kind == 37) text = HitRateText(field, flags);
    else if (kind == 36) text = FigureText(FlaggedBlocks(), flags, true);
    else if (kind == 41) text = FigureText(TransactionWork(), flags, false);
    else if ((kind == 32 || kind == 34) && field <= 0) text.clear();
    else text = FigureText(RowFigure(kind, int16_t(field)), flags, false);
    Put(out, size, text);
  }

  int32_t field;
};

void Insert(WatchRows* tree, int32_t parent, int32_t* after, ExplorerItem* item) {
  // Null is accepted because the item constructors may refuse a kind.
  if (item == nullptr) return;
  const int32_t row = tree->InsertItemRow(parent, *after, item);
  // Moves on only when a row was made, so after a failure the next item follows the last good row.
  if (row >= 0) *after = row;
  // Gives up the reference the caller passed in, whether or not a row was made; the item must not
  // be used afterwards.
  item->Release();
}

}  // namespace

void SetServerMemorySource(int64_t (*source)()) { serverMemory = source != nullptr ? source : LayerMemory; }
void SetExactWalkSource(bool (*source)()) { exactWalk = source != nullptr ? source : ShiftHeld; }
void SetHitCountSource(HitCountSource source) { hitCounts = source != nullptr ? source : CacheHitCounts; }
// Makes the next figure walk the heap again, even within the same tick.
void ForgetMemoryCensus() { censusTaken = false; }

ExplorerItem* NewMemoryItem(int32_t kind, int32_t field) {
  if (kind < 30 || kind > 41) return nullptr;
  return new MemoryItem(kind, field);
}

MemoryFigure MemoryCategoryFigure(int32_t code) {
  MemoryFigure figure;
  if (code == 14) {
    // Each code from 15 to 21 is in the table, so the lookup cannot give null here; extending the
    // range needs a new table line first.
    for (int32_t c = 15; c <= 21; ++c) Add(&figure, CategoryTotal(*FigureOfCategory(c)));
  } else if (code == 24) {
    Add(&figure, CategoryTotal(*FigureOfCategory(22)));
    Add(&figure, CategoryTotal(*FigureOfCategory(23)));
    Add(&figure, TransactionWork());
  } else if (const FigureKind* f = FigureOfCategory(code)) {
    figure = CategoryTotal(*f);
  }
  return figure;
}

void MemoryCategoryText(int32_t code, StringPtr out, int16_t size, uint8_t flags) {
  const MemoryFigure figure = MemoryCategoryFigure(code);
  // Category 14 ignores the flags and shows its sizes in full, next to the server's memory.
  if (code != 14) {
    Put(out, size, FigureText(figure, flags, false));
    return;
  }
  const int64_t server = serverMemory();
  Put(out, size,
      ByteSize(figure.bytes) + " / " + ByteSize(server) + " (" + std::to_string(Percent(figure.bytes)) + "%), " +
          std::to_string(figure.blocks) + " handles");
}

void AddMemoryRows(int32_t code, WatchRows* tree, int32_t parent) {
  // Insert advances this after each row, which keeps the rows in the order of the calls below.
  int32_t after = -1;
  const bool extended = ExtendedStatisticsOn();
  if (code == 14) {
    Insert(tree, parent, &after, NewMemoryItem(37, 0));
    // Without extended statistics categories 15 and 18 to 21 get no rows, yet the total of
    // category 14 still includes them.
    if (extended) {
      Insert(tree, parent, &after, NewMemoryItem(36, 0));
      Insert(tree, parent, &after, NewCategory(15));
    }
    for (int32_t c : {16, 17, 24}) Insert(tree, parent, &after, NewCategory(c));
    if (extended)
      for (int32_t c : {18, 19, 20, 21}) Insert(tree, parent, &after, NewCategory(c));
    return;
  }
  if (code == 24) {
    for (int32_t c : {22, 23}) Insert(tree, parent, &after, NewCategory(c));
    Insert(tree, parent, &after, NewMemoryItem(41, 0));
    return;
  }
  const FigureKind* f = FigureOfCategory(code);
  if (f == nullptr) return;
  // Categories 16 to 20 become groups 1 to 5. This comes before the return below, so 17, 19 and
  // 20, which have no table rows, still show a hit rate.
  if (code >= 16 && code <= 20) Insert(tree, parent, &after, NewMemoryItem(37, code - 15));
  // One row per table; this engine has no per-index or per-list blocks.
  if (f->rowKind == 32 || f->rowKind == 34 || f->rowKind == 35) return;
  // Reached by categories 15, 16, 18 and 21 to 23, with table numbers counted from 1.
  for (int16_t t = 1; t <= TableCount(); ++t) Insert(tree, parent, &after, NewMemoryItem(f->rowKind, t));
}
