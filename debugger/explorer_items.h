// Explorer items: what one row of the debugger's and the runtime explorer's
// trees shows. A category that opens into rows, a variable, parameter, field
// or expression whose value is shown and can be typed over, a process, set,
// semaphore or table, or a statistics or memory figure.
//
// Items are reference counted: a new item has count 0, a row keeps a
// retained copy (MakeDragKey), Release destroys an item whose count was 1
// or less. ExplorerItemRef holds one item for its life.
//
// Row keys (32-bit, the row's value3): below 32 no item; 32 to 255 parameter
// key - 32; above, by the two low bits: 1 a table (table << 18 | 1) or a
// field (table << 18 | field << 2 | 1), 2 a process variable, 3 an
// interprocess variable, 0 a held item. Variables and held items are known
// by a token of the explorer's key table shifted left by two (no key holds
// an address); a key whose token was released rebuilds no item.
//
// Stream form (item stream, big-endian when it swaps): the kind (32-bit),
// for a category its code (32-bit), then the item's own fields. Every count
// and length read is checked against the stream: a damaged item reads as
// none.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/memory/item_stream.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/text/language_token.h"
#include "framework/root/vobject.h"
#include "platform/base/types.h"

struct ListRowInfo;
struct MethodContext;
class WatchRows;

// Item kinds.
enum : int32_t {
  kItemCategory = 1,
  kItemInterprocessVariable = 2,
  kItemProcessVariable = 3,
  kItemLocal = 4,
  kItemParameter = 5,
  kItemSet = 6,
  kItemSemaphore = 7,
  kItemTable = 8,
  kItemField = 9,
  kItemExpression = 10,
  kItemProcess = 11,
  kItemNamedSelection = 12,
  kItemConstant = 19,
  kItemConstantGroup = 20,
  kItemLockedRecords = 29,
  kItemMemoryHeading = 37,
  kItemLastKind = 50,
};

// Display flags handed to the texts.
constexpr uint8_t kShowIcons = 0x01;
constexpr uint8_t kShowNumbers = 0x02;
constexpr uint8_t kShowTypes = 0x04;
constexpr uint8_t kWatchMode = 0x08;
constexpr uint8_t kSortedOrder = 0x10;
constexpr uint8_t kShowHex = 0x20;
constexpr uint8_t kShowNoQuotes = 0x40;
constexpr uint8_t kShowCurrent = 0x80;

// Row flags of the list (toolkit/lists/list_control.h, ListRowInfo::flags).
constexpr int32_t kRowOpen = 0x02;
constexpr int32_t kRowShowsChildren = 0x04;
constexpr int32_t kRowNoEdit = 0x08;
constexpr int32_t kRowChildren = 0x20;

// String lists of the explorer's texts.
constexpr int16_t kCategoryTexts = 851;   // category labels 1-13
constexpr int16_t kExplorerTexts = 858;   // the explorer's words and column titles
constexpr int16_t kMemoryTexts = 541;     // memory labels
constexpr int16_t kProcessNameTexts = 169;
constexpr int16_t kProcessStateTexts = 205;

class ExplorerItem : public VObject {
 public:
  explicit ExplorerItem(int32_t kind) : kind(kind) {}
  ~ExplorerItem() override = default;
  ExplorerItem(const ExplorerItem&) = delete;
  ExplorerItem& operator=(const ExplorerItem&) = delete;

  virtual OSErr ReadFields(ItemStream* stream);
  virtual OSErr WriteFields(ItemStream* stream);
  virtual bool IsCategory() const { return false; }
  virtual bool IsValueEditable(MethodContext* frame);
  virtual bool CanEditInPlace() const { return false; }
  virtual bool HasElements(MethodContext* frame);
  virtual void SetElementIndex(int32_t) {}
  virtual void SetElementIndex2(int32_t) {}
  virtual bool IsSameItem(const ExplorerItem& other) const { return other.kind == kind; }
  virtual ExplorerItem* Clone() const = 0;
  // Texts are PStrings of at most size - 1 characters.
  virtual void GetLabel(StringPtr out, int16_t size, MethodContext* frame, uint8_t flags);
  virtual void GetValueText(StringPtr out, int16_t size, MethodContext* frame, uint8_t flags);
  // *value receives a value of its own (the caller clears it).
  virtual void GetValue(TaggedValue* value, MethodContext* frame);
  virtual bool SetValue(TaggedValue* value, MethodContext* frame);
  virtual uint8_t GetValueKind(MethodContext* frame, int16_t* length);
  // The row key; a held copy is retained once for the row.
  virtual uint32_t MakeDragKey();
  virtual void InitRow(ListRowInfo* row, MethodContext* frame);
  virtual void CollapseRow(WatchRows* tree, int32_t row);
  virtual void ExpandRow(WatchRows*, int32_t) {}
  virtual bool AssignFromText(ConstStringPtr, MethodContext*) { return false; }
  virtual bool UpdateRow(WatchRows*, int32_t, uint8_t, ListRowInfo*) { return true; }
  virtual int16_t GetIconId() const { return 0; }
  // An item to add to the watch list for a double click; none here.
  virtual ExplorerItem* ItemToWatch() { return nullptr; }

  void Retain() { ++references; }
  // Destroys the item when its count was 1 or less.
  void Release();

  int32_t kind;
  int32_t references = 0;
};

class ExplorerCategory : public ExplorerItem {
 public:
  explicit ExplorerCategory(int32_t code) : ExplorerItem(kItemCategory), code(code) {}
  bool IsCategory() const override { return true; }
  bool IsSameItem(const ExplorerItem& other) const override;
  ExplorerItem* Clone() const override;
  void GetLabel(StringPtr out, int16_t size, MethodContext* frame, uint8_t flags) override;
  // The memory categories' figures; empty for the others.
  void GetValueText(StringPtr out, int16_t size, MethodContext* frame, uint8_t flags) override;
  void InitRow(ListRowInfo* row, MethodContext* frame) override;
  // Removes the children; categories 2 and 12 only close their child rows.
  void CollapseRow(WatchRows* tree, int32_t row) override;
  void ExpandRow(WatchRows* tree, int32_t row) override { AddChildren(tree, row); }
  bool UpdateRow(WatchRows* tree, int32_t row, uint8_t force, ListRowInfo* info) override;
  int16_t GetIconId() const override;
  // Once, right after the category's row was inserted.
  virtual void AddFixedChildren(WatchRows* tree, int32_t row);
  // Fills an opened row and notes the source it was built from.
  virtual void AddChildren(WatchRows* tree, int32_t row);

  int32_t code;
  // The source seen at the last build: a count, a frame or a list.
  intptr_t seen = 0;
  int32_t seenCount = -1;

 private:
  void Rebuild(WatchRows* tree, int32_t row);
};

class ExplorerValueItem : public ExplorerItem {
 public:
  explicit ExplorerValueItem(int32_t kind) : ExplorerItem(kind) {}
  OSErr ReadFields(ItemStream* stream) override;
  OSErr WriteFields(ItemStream* stream) override;
  bool IsValueEditable(MethodContext* frame) override;
  bool CanEditInPlace() const override { return true; }
  bool HasElements(MethodContext* frame) override;
  void SetElementIndex(int32_t index) override { element = index; }
  void SetElementIndex2(int32_t index) override { element2 = index; }
  void GetLabel(StringPtr out, int16_t size, MethodContext* frame, uint8_t flags) override;
  void GetValueText(StringPtr out, int16_t size, MethodContext* frame, uint8_t flags) override;
  void GetValue(TaggedValue* value, MethodContext* frame) override { GetTaggedValue(value, frame); }
  uint8_t GetValueKind(MethodContext* frame, int16_t* length) override;
  void InitRow(ListRowInfo* row, MethodContext* frame) override;
  void CollapseRow(WatchRows* tree, int32_t row) override;
  void ExpandRow(WatchRows* tree, int32_t row) override { AddElementRows(tree, row); }
  bool UpdateRow(WatchRows* tree, int32_t row, uint8_t force, ListRowInfo* info) override;
  int16_t GetIconId() const override { return 866; }
  int32_t GetElementIndex() const { return element; }
  int32_t GetElementIndex2() const { return element2; }
  virtual void AddElementRows(WatchRows* tree, int32_t row);
  // A value sharing the source's handles: the caller does not clear it.
  virtual void GetTaggedValue(TaggedValue* value, MethodContext* frame);
  virtual void GetBaseName(StringPtr out, int16_t size);

  int32_t element = -1;
  int32_t element2 = -1;

 protected:
  // The fields after the two indexes.
  virtual OSErr ReadOwnFields(ItemStream*) { return 0; }
  virtual OSErr WriteOwnFields(ItemStream*) { return 0; }
  // A copy with the same indexes.
  ExplorerValueItem* CopyIndexes(ExplorerValueItem* copy) const;
  // The kind of the row's own value (the element kind for an element row).
  uint8_t RowKind(MethodContext* frame, int16_t* length);
};

// A holder of one item: retains what it takes, releases it when it lets go.
class ExplorerItemRef : public VObject {
 public:
  ExplorerItemRef() = default;
  explicit ExplorerItemRef(ExplorerItem* item) { Set(item); }
  ExplorerItemRef(const ExplorerItemRef& other) { Set(other.item_); }
  ExplorerItemRef& operator=(const ExplorerItemRef& other) {
    Set(other.item_);
    return *this;
  }
  ~ExplorerItemRef() override { Reset(); }
  void Set(ExplorerItem* item);
  void Reset() { Set(nullptr); }
  ExplorerItem* Get() const { return item_; }

 private:
  ExplorerItem* item_ = nullptr;
};

// The factory.
ExplorerItem* NewItemOfKind(int32_t kind, int32_t category);
OSErr WriteItem(ItemStream* stream, ExplorerItem* item);
ExplorerItem* ReadItem(ItemStream* stream);
// Token kinds 3, 9, 35, 13, 26 and 36; none for any other.
ExplorerItem* NewItemFromToken(MethodContext* frame, const Token& token);
// The object a pointer's 38-byte target names (language/variables/
// pointer_value.h); none for a nil one.
ExplorerItem* NewItemFromPointerTarget(const uint8_t* target);
// Takes the tokens over (none: none).
ExplorerItem* NewExpressionFromTokens(MethodContext* frame, Handle tokens);
// The item of a row key into the holder (empty for none).
void NewItemFromDragKey(uint32_t key, ExplorerItemRef* holder);
// Releases what a row key holds (a held item's retained copy).
void ReleaseDragKey(uint32_t key);

// Concrete items built by the categories and the panes.
ExplorerItem* NewParameterItem(int16_t number);
ExplorerItem* NewLocalItem(ConstStringPtr name);
// kind 2 or 3 by name.
ExplorerItem* NewVariableItem(int32_t kind, ConstStringPtr name);
ExplorerItem* NewTableItem(int16_t table);
ExplorerItem* NewFieldItem(int16_t table, int16_t field);
ExplorerItem* NewProcessItem(int16_t process);
// A set (6), semaphore (7) or named selection (12) of that name.
ExplorerItem* NewNamedItem(int32_t kind, ConstStringPtr name);
// The numbers 1..count in number order, or sorted by name (the fields of
// the table, or the tables for table 0).
std::vector<int16_t> NumberOrder(int16_t count, bool sorted, int16_t table);
// Kind 20 for a 'QZK#' list.
ExplorerItem* NewConstantGroupItem(int16_t id, ConstStringPtr name);
// The constants' names of a 'QZK#' list's bytes (a 16-bit count in machine
// order, then length-prefixed "name:value" texts): each text's part before
// its first colon, cut to 31; a list cut short gives what was whole.
using ConstantLabel = std::array<uint8_t, 32>;  // a PString of up to 31
void ConstantNamesOfList(const uint8_t* bytes, int32_t size, std::vector<ConstantLabel>* names);
// The expression's text (kind 10), the label the rows show.
ExplorerItem* NewExpressionFromText(MethodContext* frame, const uint8_t* text, int32_t length);
