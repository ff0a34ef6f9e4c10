/*
 * Turns the category codes 1 to 24 into rows of a watch tree: label, icon, value text and children
 * are all chosen by the code. AddChildren fills a category and, for sources that can change, notes
 * their state in seen and seenCount; UpdateRow compares that with the present state to decide
 * whether the children must be built again. Codes 2 and 12 have standing children instead, made by
 * AddFixedChildren. Codes 14 to 24 leave their rows and values to the memory helpers.
 */
#include "debugger/explorer_categories.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "debugger/memory_items.h"
#include "debugger/statistics_items.h"
#include "debugger/watch_rows.h"
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"
#include "foundation/text/semaphores.h"
#include "platform/rsrc/resources.h"
#include "debugger/list_calls.h"

namespace {

// The child rows of a category, inserted in order after one another.
class RowAppender {
 public:
  RowAppender(WatchRows* tree, int32_t parent) : tree_(tree), parent_(parent) {}
  // Takes the item (a new one) and releases it after the row made its copy.
  void Add(ExplorerItem* item) {
    // Makers such as NewCategory may return null, so their result can be passed in unchecked.
    if (item == nullptr) return;
    const int32_t row = tree_->InsertItemRow(parent_, after_, item);
    // Moves on only when a row was made; after a failed insert the next item still goes behind the
    // last good row.
    if (row >= 0) after_ = row;
    item->Release();
  }

 private:
  WatchRows* tree_;
  int32_t parent_;
  int32_t after_ = -1;
};

// Sets and named selections: the server-wide list, then the process's own.
void NamedEntries(int32_t code, std::vector<NamedRecordsEntry>* own, std::vector<NamedRecordsEntry>* shared) {
  if (code == 9)
    NamedSetEntries(own, shared);
  else
    NamedSelectionEntries(own, shared);
}
int32_t NamedEntryCount(int32_t code) {
  std::vector<NamedRecordsEntry> own, shared;
  NamedEntries(code, &own, &shared);
  return int32_t(own.size() + shared.size());
}

int32_t ProcessVariableCount() {
  VariableTable* table = ProcessVariableTable();
  return table != nullptr ? table->count : 0;
}

intptr_t SemaphoreListState() {
  SemaphoreList* list = GetSemaphoreList();
  // The counter sits above the low 20 bits and the count is mixed in below: counter 3 with 5
  // semaphores gives 3145733. A removal and an addition that leave the count at 5 still show
  // through the counter. Without a list the state is 0.
  return list != nullptr ? (intptr_t(list->changeCounter) << 20) ^ intptr_t(list->GetCount()) : 0;
}

class Category : public ExplorerCategory {
 public:
  using ExplorerCategory::ExplorerCategory;
};

}  // namespace

bool ExplorerCategory::IsSameItem(const ExplorerItem& other) const {
  // The kind is compared first, so the cast is reached only for an item of the same kind.
  return other.kind == kind && static_cast<const ExplorerCategory&>(other).code == code;
}

// Only the code carries over; the copy does not take the seen values along.
ExplorerItem* ExplorerCategory::Clone() const { return NewCategory(code); }

void ExplorerCategory::GetLabel(StringPtr out, int16_t size, MethodContext*, uint8_t) {
  Str255 text = {0};
  if (code >= 1 && code <= 13) {
    GetIndexedString(text, kCategoryTexts, int16_t(code));
  } else if (code >= 14 && code <= 24) {
    // Indexed by code - 14, and not in step with the codes: code 17 takes text 6, code 18 text 8,
    // and code 24 the 7 left out between them.
    static const int16_t kMemoryItems[] = {1, 4, 5, 6, 8, 9, 10, 11, 12, 13, 7};
    GetIndexedString(text, kMemoryTexts, kMemoryItems[code - 14]);
  } else {
    text[0] = 2;
    text[1] = text[2] = '?';
  }
  // size includes the length byte, so a size of 32 keeps at most 31 characters. It must be at
  // least 1, or the length copied below turns negative.
  const int32_t n = text[0] < size - 1 ? text[0] : size - 1;
  std::memcpy(out + 1, text + 1, size_t(n));
  out[0] = uint8_t(n);
}

void ExplorerCategory::GetValueText(StringPtr out, int16_t size, MethodContext*, uint8_t flags) {
  out[0] = 0;
  if (code >= 14 && code <= 24) MemoryCategoryText(code, out, size, flags);
}

int16_t ExplorerCategory::GetIconId() const {
  static const int16_t kIcons[] = {873, 866, 866, 866, 866, 866, 865, 868, 867, 874, 872, 877, 664};
  if (code >= 1 && code <= 13) return kIcons[code - 1];
  return 877;
}

void ExplorerCategory::InitRow(ListRowInfo* row, MethodContext* frame) {
  ExplorerItem::InitRow(row, frame);
  // Added to the flags the base class has set, so the base call must come first. Codes 14 to 24,
  // the ones with a value text, go without kRowNoEdit.
  row->flags |= code >= 14 && code <= 24 ? kRowChildren : (kRowChildren | kRowNoEdit);
  row->value1 = GetIconId();
}

void ExplorerCategory::CollapseRow(WatchRows* tree, int32_t row) {
  // The children of codes 2 and 12 must survive closing, because AddChildren adds nothing for
  // these codes and could not bring them back. Only the rows below those children are closed.
  if (code != 2 && code != 12) {
    ListDeleteChildren(tree->List(), row);
    return;
  }
  for (int32_t child = ListGetRelative(tree->List(), row, kFirstChild); child != -1;
       child = ListGetRelative(tree->List(), child, kNextSibling))
    ListExpandRow(tree->List(), child, 0);
}

void ExplorerCategory::Rebuild(WatchRows* tree, int32_t row) {
  ListDeleteChildren(tree->List(), row);
  AddChildren(tree, row);
}

void ExplorerCategory::AddFixedChildren(WatchRows* tree, int32_t row) {
  if (code == 12) {
    AddStatisticsRows(tree, row);
    // For code 12 and the memory codes, seenCount holds the state of the extended statistics
    // switch (1 or 0), not a number of rows.
    seenCount = ExtendedStatisticsOn() ? 1 : 0;
    return;
  }
  if (code != 2) return;
  RowAppender rows(tree, row);
  for (int32_t child : {3, 4, 5, 6}) rows.Add(NewCategory(child));
  rows.Add(NewItemOfKind(18, 0));
}

void ExplorerCategory::AddChildren(WatchRows* tree, int32_t row) {
  RowAppender rows(tree, row);
  MethodContext* frame = tree->Frame();
  switch (code) {
    case 1: tree->InsertStatementRows(row); return;
    case 3:
      tree->InsertVariableRows(row, &InterprocessVariables, 2);
      seenCount = InterprocessVariables.count;
      return;
    case 4:
      tree->InsertVariableRows(row, ProcessVariableTable(), 1);
      seenCount = ProcessVariableCount();
      return;
    case 5:
      if (frame != nullptr) tree->InsertVariableRows(row, &frame->locals, 0);
      // The table's address is noted besides its count, as two frames may well have the same
      // number of locals.
      seen = reinterpret_cast<intptr_t>(frame != nullptr ? frame->locals.entries : nullptr);
      seenCount = frame != nullptr ? frame->locals.count : 0;
      return;
    case 6:
      tree->InsertParameterRows(row);
      seen = reinterpret_cast<intptr_t>(frame);
      // No frame counts as -1, which keeps it apart from a frame with 0 parameters.
      seenCount = frame != nullptr ? frame->parameterCount : -1;
      return;
    case 7: {
      for (int16_t t : NumberOrder(TableCount(), (tree->displayFlags & kSortedOrder) != 0, 0))
        rows.Add(NewTableItem(t));
      return;
    }
    case 9:
    case 11: {
      std::vector<NamedRecordsEntry> own, shared;
      NamedEntries(code, &own, &shared);
      const int32_t kind = code == 9 ? kItemSet : kItemNamedSelection;
      for (const NamedRecordsEntry& e : shared)
        if (!IsNumberedCopyName(e.name)) rows.Add(NewNamedItem(kind, e.name));
      for (const NamedRecordsEntry& e : own) rows.Add(NewNamedItem(kind, e.name));
      // Counts the shared entries skipped above too, because NamedEntryCount does. With 5 shared
      // entries, 2 of them numbered copies, and 1 own, 4 rows are added but 6 is noted; noting 4
      // would make every update of the open row rebuild it.
      seenCount = int32_t(own.size() + shared.size());
      return;
    }
    case 8: {
      // The list's state: its count and its change counter.
      SemaphoreList* list = GetSemaphoreList();
      const int32_t count = list != nullptr ? list->GetCount() : 0;
      for (int32_t i = 0; i < count; ++i)
        if (Semaphore* each = list->At(i)) rows.Add(NewNamedItem(kItemSemaphore, each->Name()));
      seen = SemaphoreListState();
      return;
    }
    case 13: {
      const int16_t lists = CountResourcesOfType(kConstantListType);
      for (int16_t i = 1; i <= lists; ++i) {
        Handle list = FetchIndexedResource(kConstantListType, i);
        if (list == nullptr) continue;
        int16_t id = 0;
        ResType type = 0;
        Str255 name = {0};
        GetResourceInfo(list, &id, &type, name);
        // Shortening the length byte is enough to cut a Pascal string: a name of 40 characters
        // keeps its first 31.
        if (name[0] > 31) name[0] = 31;
        rows.Add(NewConstantGroupItem(id, name));
      }
      return;
    }
    case 10: {
      const int16_t count = ProcessSlotCount();
      for (int16_t p = 1; p <= count; ++p) rows.Add(NewProcessItem(p));
      seenCount = count;
      return;
    }
    default:
      if (code >= 14 && code <= 24) {
        AddMemoryRows(code, tree, row);
        seenCount = ExtendedStatisticsOn() ? 1 : 0;
      }
      return;
  }
}

// True comes back only for an open row, and not after Rebuild. Codes 1, 8, 9, 10, 11 and 13 return
// false whether or not their rows were replaced.
bool ExplorerCategory::UpdateRow(WatchRows* tree, int32_t row, uint8_t force, ListRowInfo* info) {
  const bool open = (info->flags & kRowOpen) != 0;
  MethodContext* frame = tree->Frame();
  switch (code) {
    case 1:
      // No state is noted for the statement rows, so an open row is rebuilt at each update.
      if (open) Rebuild(tree, row);
      return false;
    case 3:
      if (!open) return false;
      if (seenCount == InterprocessVariables.count) return true;
      Rebuild(tree, row);
      return false;
    case 4:
      if (!open) return false;
      if (seenCount == ProcessVariableCount()) return true;
      Rebuild(tree, row);
      return false;
    case 5: {
      if (!open) return false;
      const intptr_t table = reinterpret_cast<intptr_t>(frame != nullptr ? frame->locals.entries : nullptr);
      const int32_t count = frame != nullptr ? frame->locals.count : 0;
      // The rows stay only if both address and count match; force rebuilds them even then. A table
      // that grows in place from 3 to 4 locals is caught by the count.
      if (!force && table == seen && count == seenCount) return true;
      Rebuild(tree, row);
      return false;
    }
    case 6:
      if (!open) return false;
      if (!force && reinterpret_cast<intptr_t>(frame) == seen &&
          seenCount == (frame != nullptr ? frame->parameterCount : -1))
        return true;
      Rebuild(tree, row);
      return false;
    case 10:
      if (open && seenCount != ProcessSlotCount()) Rebuild(tree, row);
      return false;
    case 9:
    case 11:
      if (open && seenCount != NamedEntryCount(code)) Rebuild(tree, row);
      return false;
    case 8:
      if (open && seen != SemaphoreListState()) Rebuild(tree, row);
      return false;
    case 13: return false;
    case 12:
      // Its rows stand while it is closed; the switch adds or drops rows.
      if (seenCount != (ExtendedStatisticsOn() ? 1 : 0)) {
        // Not Rebuild, which would delete the rows and add none, since AddChildren has no case for
        // code 12.
        ListDeleteChildren(tree->List(), row);
        AddFixedChildren(tree, row);
      }
      return open;
    default:
      if (code >= 14 && code <= 24 && open && seenCount != (ExtendedStatisticsOn() ? 1 : 0)) {
        Rebuild(tree, row);
        return false;
      }
      return open;
  }
}

// True for a name whose first dot is followed by a plain whole number and nothing else: "Big.12"
// and "Big.-3" pass, while "Big.", "Big.-" and "A.1.2" do not.
bool IsNumberedCopyName(ConstStringPtr name) {
  const uint8_t* begin = name + 1;
  const uint8_t* end = name + 1 + name[0];
  const uint8_t* dot = std::find(begin, end, '.');
  if (dot == end || dot + 1 == end) return false;
  const std::string rest(dot + 1, end);
  // Nine characters give at most 999999999, which fits even a 32-bit long, so stol below cannot
  // overflow.
  if (rest.size() > 9) return false;
  for (size_t i = 0; i < rest.size(); ++i)
    if (!(std::isdigit(rest[i]) || (i == 0 && rest[i] == '-' && rest.size() > 1))) return false;
  // Writing the number back rejects other spellings of it: "012" returns as "12" and "-0" as "0",
  // so neither counts.
  return std::to_string(std::stol(rest)) == rest;
}

ExplorerItem* NewCategory(int32_t code) {
  // Codes outside 1 to 24 give null; otherwise the caller owns the new item and must release it,
  // as RowAppender::Add does.
  if (code < 1 || code > 24) return nullptr;
  return new Category(code);
}
