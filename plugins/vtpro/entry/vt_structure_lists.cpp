/*
 * Reads the database structure, from the host or from the report's own menu map, into arrays of
 * table and field records, and writes those records out as hierarchical list bytes. Requests to
 * the host go through a parameter block that is cleared and refilled before the call, because the
 * answer comes back in the same fields. The table and field readers size a handle for the largest
 * possible result, keep what passes the flags, then sort and cut it. The list builders run those
 * readers into temporary handles and feed a writer, and the command functions at the end unpack
 * parameters for the builders.
 */
#include "plugins/vtpro/entry/vt_structure_lists.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/foundation.h"
#include "framework/core/host/entry_codes.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/tbx/menus.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_sorting.h"
#include "plugins/vtpro/entry/vt_structure_menus.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

constexpr int16_t kStructureTypeSubtable = 7;
constexpr int16_t kAttrHidden = 0x0100;
// The cast makes this a negative number, so it has to be tested with "& ... != 0". A test for a
// positive result would fail on marked fields.
constexpr int16_t kAttrMarked = int16_t(0x8000);
constexpr int16_t kHiddenFieldType = 5;
// A table item shows icon 500. A field item shows 150 plus its type, so type 5 gives icon 155.
constexpr int16_t kTableIcon = 500, kFieldIconBase = 150;
constexpr uint16_t kLongNamesVersion = 0x0650;

// Shared by all name comparisons. The first refused host comparison turns it off, and from then on
// VTCompareNames compares without the host.
bool gHostCompares = true;

// Copies at most max characters and writes the reduced length byte, so a cut name is still a
// well-formed string. The target needs max + 1 bytes: a limit of 63 fills a 64-byte name field
// exactly.
void CopyCut(StringPtr to, ConstStringPtr from, uint8_t max) {
  to[0] = std::min(from[0], max);
  std::memcpy(to + 1, from + 1, to[0]);
}

// The clear wipes the whole request, so table and field numbers must be set after this call. It is
// repeated before each request in a loop because the host reuses long4 for its answer, the
// attributes of a field for example.
void ClearWithMode(EntryParamBlock* b, int32_t mode) {
  VTClearParamBlock(b);
  b->long4 = mode;
}

// The mode word for the host as source: the user view when asked for (or
// always, with `always`) and defined.
int32_t ModeWord(int32_t flags, bool always) {
  if (!always && (flags & kVTListUserView) == 0) return 0;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  // A host that refuses the question counts as having no user view, so callers fall back to the
  // real structure instead of failing.
  if (VTSendHost(EX_VIEW_DEFINED, &b) == 0 && b.long1 != 0) return kUserStructureView;
  return 0;
}

// The source: true for the report's menu; -8008 without a context.
OSErr UsesReportMenu(Handle context, int32_t flags, bool* menu) {
  *menu = false;
  // A missing context matters just for the report's menu; host lists work with a null one. A
  // context that has no table menu leaves the answer false, and the host becomes the source.
  if ((flags & kVTListReportMenu) == 0) return 0;
  if (context == nullptr) return OSErr(kVTNotAnArea);
  *menu = VTContext(context)->tableMenu != nullptr;
  return 0;
}

// Two flags widen the list and one narrows it, and a field must pass all three tests. With flags
// 0x0014 (hidden and marked only), attributes 0x0100 pass the first test but fail the second,
// since the field is hidden but not marked.
bool PassesFieldFilter(int32_t flags, int16_t type, int16_t attributes) {
  return ((flags & kVTListHidden) != 0 || (attributes & kAttrHidden) == 0) &&
         ((flags & kVTListMarkedOnly) == 0 || (attributes & kAttrMarked) != 0) &&
         ((flags & kVTListSubtables) != 0 || type != kStructureTypeSubtable);
}

// EX_FIELD_PROPERTIES for a field of the report's menu (mode 0): 4001 and
// 4003 make it a hidden field of type 5.
OSErr MenuFieldProperties(int16_t table, int16_t field, EntryParamBlock* b) {
  ClearWithMode(b, 0);
  b->first = table;
  b->second = field;
  const OSErr err = VTSendHost(EX_FIELD_PROPERTIES, b);
  // A map entry can name something the host does not know. Treating it as hidden keeps the list
  // going: the filter then drops the field unless kVTListHidden was asked for.
  if (err == kHostBadTable || err == kHostBadField) {
    b->long1 = kHiddenFieldType;
    b->long4 = kAttrHidden;
    return 0;
  }
  return err;
}

// Sizes the caller's handle (or a new one) to n records.
OSErr SizeList(Handle* list, int32_t bytes, bool* allocated) {
  *allocated = *list == nullptr;
  // The allocated flag records who owns the handle. DropOnError needs it to free a handle made
  // here while leaving a caller's handle alone after a failed resize.
  if (*allocated) {
    *list = AllocZeroedHandle(bytes);
    return *list ? OSErr(0) : LastMemoryError();
  }
  ResizeHandle(*list, bytes);
  return LastMemoryError();
}

// The test of *list covers a failed allocation, where allocated is true but there is no handle to
// free.
void DropOnError(OSErr err, bool allocated, Handle* list) {
  if (err != 0 && allocated && *list) {
    FreeHandle(*list);
    *list = nullptr;
  }
}

// A structure menu of the area: 129 the main table menu (the alternative
// one for its own entries, field -1), 130 to 254 the fields submenus.
MenuHandle MenuOfId(Handle context, int16_t id, int16_t field = 0) {
  const VTAreaContext& c = *VTContext(context);
  // Two menus share id 129, so the id alone cannot tell them apart; the field value of the map
  // entry decides. When there is no alternative menu, the main table menu answers for -1 too.
  if (id == kVTMainTableMenuId) return field == -1 && c.tableSubmenus[0] ? c.tableSubmenus[0] : c.tableMenu;
  const int slot = id - kVTMainTableMenuId;
  // The slot is the distance from the main menu's id: id 132 is slot 3. An id outside the slots,
  // or one whose slot is empty, is looked up among the installed menus instead.
  if (slot > 0 && slot < kVTTableSubmenus && c.tableSubmenus[slot] != nullptr) return c.tableSubmenus[slot];
  return FindMenuById(id);
}

int CompareTables(const VTTableEntry& a, const VTTableEntry& b) {
  const int16_t c = VTCompareNames(a.name, b.name);
  // Tables with equal names are ordered by number, which gives duplicates a fixed order. The
  // subtraction is done in int, so two 16-bit numbers cannot overflow it.
  return c != 0 ? c : a.tableNumber - b.tableNumber;
}
int CompareFields(const VTFieldEntry& a, const VTFieldEntry& b) {
  const int16_t c = VTCompareNames(a.name, b.name);
  return c != 0 ? c : a.fieldNumber - b.fieldNumber;
}

template <typename Entry, typename Compare>
void SortEntries(Handle list, int16_t count, Compare compare) {
  Entry* first = reinterpret_cast<Entry*>(*list);
  // The three-way result is turned into the "comes before" test the sort expects. A negative count
  // is taken as zero.
  VTSortByHostOrder(first, size_t(count < 0 ? 0 : count), [&](const Entry& a, const Entry& b) { return compare(a, b) < 0; });
}

// Bit 1 is bold and bit 2 is italic, and both can be set: a marked, hidden field under flags
// 0x0300 gets style 3. An attribute without its flag leaves the style plain.
uint8_t FieldStyle(int32_t flags, int16_t attributes) {
  uint8_t style = 0;
  if ((flags & kVTListBoldMarked) != 0 && (attributes & kAttrMarked) != 0) style |= 1;
  if ((flags & kVTListItalicHidden) != 0 && (attributes & kAttrHidden) != 0) style |= 2;
  return style;
}
uint8_t TableStyle(int32_t flags, const VTTableEntry& t) {
  return (flags & kVTListItalicHidden) != 0 && t.invisible == 1 ? 2 : 0;
}

// Frees a temporary record list when it goes.
struct TempList {
  // Starts null so that the list readers allocate it, and is then released on every way out of the
  // function that declares it. It must not be copied, because both copies would free the same
  // handle.
  Handle h = nullptr;
  ~TempList() {
    if (h) FreeHandle(h);
  }
};

// The end of a record list: freed on error when it was allocated here,
// else sorted when asked and cut to the records kept.
template <typename Entry, typename Compare>
OSErr FinishList(OSErr err, bool allocated, Handle* list, int16_t* count, int16_t kept, int32_t candidates,
                 int32_t flags, Compare compare) {
  // The caller has already set the count to the number of candidates, so an error has to reset it
  // as well as release the list.
  if (err != 0) {
    DropOnError(err, allocated, list);
    *count = 0;
    return err;
  }
  // Sorting covers just the kept records, since the slots after them hold no results. One record
  // or none needs no sort and costs no comparison.
  if ((flags & kVTListSorted) != 0 && kept > 1) SortEntries<Entry>(*list, kept, compare);
  // With 5 candidates and 3 kept, the count becomes 3 and the handle shrinks to 3 records. With
  // none kept, the handle stays in place with a size of zero.
  if (kept < candidates) {
    *count = kept;
    ResizeHandle(*list, kept * int32_t(sizeof(Entry)));
  }
  return 0;
}

}  // namespace

VTHierListWriter::VTHierListWriter() {
  // The tag and header are written first and later calls just append behind them; nothing goes
  // back to patch the header when items are added.
  static const uint8_t tag[4] = {'B', 'L', 'L', 'S'};
  bytes_.assign(tag, tag + 4);
  uint8_t header[kListFileHeaderBytes];
  EncodeListFileHeader(ListFileHeader{0, 0, 16, 0}, header);
  bytes_.insert(bytes_.end(), header, header + kListFileHeaderBytes);
}

// Appends the item marker, the fixed-size record and, for a long label, the text. When subList is
// true the caller must write the child items next and close them with End(), otherwise a reader
// would take the following items for children.
void VTHierListWriter::Item(int32_t icon, int32_t reference, uint8_t style, ConstStringPtr label, bool subList,
                            bool allowLong) {
  ListItemRecord r{};
  r.pictureRef = icon;
  r.reference = reference;
  r.style = style;
  r.hasSubList = subList ? 1 : 0;
  // The version was asked once, at initialisation.
  const bool longLabel = allowLong && label[0] > kListRecordTextMax && VTHostVersion() >= kLongNamesVersion;
  r.hasLongText = longLabel ? 1 : 0;
  // A long label leaves the record's own text empty, because the full text follows the record. On
  // a host without long names, a label of 40 characters is cut to 31 here.
  if (!longLabel) CopyCut(r.text, label, uint8_t(kListRecordTextMax));
  Marker(kListItemMarker);
  uint8_t record[kListItemRecordBytes];
  EncodeListItemRecord(r, record);
  bytes_.insert(bytes_.end(), record, record + kListItemRecordBytes);
  // The length byte goes along with the characters, so a 40-character label adds 41 bytes.
  if (longLabel) bytes_.insert(bytes_.end(), label, label + label[0] + 1);
}

// Markers are stored high byte first whatever the machine's own order. End() therefore adds two
// zero bytes.
void VTHierListWriter::Marker(uint16_t m) {
  bytes_.push_back(uint8_t(m >> 8));
  bytes_.push_back(uint8_t(m));
}

OSErr VTHierListWriter::Into(Handle* list) const {
  bool allocated = false;
  // Sizing comes before copying, and the copy is skipped on failure, so a list is either complete
  // or reported as an error. The bytes stay in the writer.
  const OSErr err = SizeList(list, int32_t(bytes_.size()), &allocated);
  DropOnError(err, allocated, list);
  if (err == 0) std::memcpy(**list, bytes_.data(), bytes_.size());
  return err;
}

bool VTHostAllowsLongNames() { return VTHostVersion() >= kLongNamesVersion; }

void VTResetNameComparison() { gHostCompares = true; }

int16_t VTCompareNames(ConstStringPtr a, ConstStringPtr b) {
  if (gHostCompares) {
    EntryParamBlock blk;
    VTClearParamBlock(&blk);
    // The host gets the address of the characters and, separately, their number, so the length
    // byte in front of each string is stepped over.
    blk.long1 = reinterpret_cast<intptr_t>(a + 1);
    blk.long2 = reinterpret_cast<intptr_t>(b + 1);
    blk.long3 = a[0];
    blk.long4 = b[0];
    // An answer of 2 means that a comes first and is turned into -1, the sign the sort relies on.
    // Answers 0 and 1 already have the right sign and pass unchanged.
    if (VTSendHost(EX_TEXT_COMPARE, &blk) == 0) return blk.long1 == 2 ? int16_t(-1) : int16_t(blk.long1);
    gHostCompares = false;
  }
  return PStrCompare(a, b);
}

// Finds the position in the user view of a real table number, or 0 when there is none. Callers
// also read the block afterwards: the position in first and the outcome in error.
int16_t VTViewTableNumber(EntryParamBlock* block, int16_t table) {
  VTClearParamBlock(block);
  block->first = table;
  OSErr err = VTSendHost(EX_VIEW_TABLE_FROM_REAL, block);
  // A host that cannot convert in this direction is asked the opposite question for one view
  // position after another until the real number matches. If positions 1, 2 and 3 stand for tables
  // 4, 2 and 7, looking for 7 answers 3.
  if (err == kHostCodeNotServed) {
    ClearWithMode(block, kUserStructureView);
    err = VTSendHost(EX_TABLE_COUNT, block);
    const int32_t n = err == 0 ? int32_t(block->long1) : 0;
    int16_t found = 0;
    for (int16_t i = 1; err == 0 && i <= n && found == 0; ++i) {
      // The block is rebuilt in each round because the host replaces the position in first with
      // the real table number.
      ClearWithMode(block, kUserStructureView);
      block->first = i;
      err = VTSendHost(EX_VIEW_TABLE_TO_REAL, block);
      if (err == 0 && block->first == table) found = i;
    }
    // A real table that the view leaves out is reported as a bad table, so that it differs from a
    // successful answer.
    if (err == 0 && found == 0) err = kHostBadTable;
    block->first = found;
    block->error = err;
  }
  return err == 0 ? block->first : int16_t(0);
}

// Returns how many fields to walk and whether the view numbers them in its own way. A result of 0
// can mean an empty table or a failure; block->error tells them apart in the view case.
int16_t VTCountFieldsInView(EntryParamBlock* block, int16_t table, int32_t mode, int16_t viewTable, bool* viewNumbering) {
  *viewNumbering = false;
  if (mode != kUserStructureView) {
    ClearWithMode(block, 0);
    block->first = table;
    return VTSendHost(EX_FIELD_COUNT, block) == 0 ? int16_t(block->long1) : int16_t(0);
  }
  // A viewTable of 0 means the caller does not know the position yet. Passing it in saves the
  // search, which can take one request per table.
  if (viewTable == 0) viewTable = VTViewTableNumber(block, table);
  if (viewTable == 0) return 0;
  ClearWithMode(block, kUserStructureView);
  block->first = viewTable;
  if (VTSendHost(EX_FIELD_COUNT, block) != 0) return 0;
  int16_t count = int16_t(block->long1);
  // Field 1 serves as a probe: converting it to a real number shows whether the view has a field
  // numbering for this table.
  ClearWithMode(block, kUserStructureView);
  block->first = viewTable;
  block->second = 1;
  OSErr err = VTSendHost(EX_VIEW_FIELD_TO_REAL, block);
  if (err == kHostBadField) {
    // An empty table has no field 1, so the refusal is expected. The properties request confirms
    // it: a second "bad field" turns into success with a count of 0.
    if (count == 0) {
      ClearWithMode(block, kUserStructureView);
      block->first = viewTable;
      block->second = 1;
      err = VTSendHost(EX_FIELD_PROPERTIES, block);
      if (err == kHostBadField) err = 0;
    } else {
      // Fields exist but have no view numbers, so the real table is counted instead and the caller
      // goes on using real field numbers.
      ClearWithMode(block, 0);
      block->first = table;
      err = VTSendHost(EX_FIELD_COUNT, block);
      count = int16_t(block->long1);
      *viewNumbering = false;
      block->first = viewTable;
      block->error = err;
      return err == 0 ? count : int16_t(0);
    }
  } else {
    // Answers other than "bad field" count as a view numbering, and the probe's own result is not
    // passed on as an error.
    err = 0;
    *viewNumbering = true;
  }
  // The probe may have changed first, and callers take the view table's position from it after
  // this call.
  block->first = viewTable;
  block->error = err;
  return err == 0 ? count : int16_t(0);
}

// Converts a real field number to its number in the view, or 0 when that fails. The view table's
// position is left in block->first, which VTFieldReferenceText picks up instead of searching
// again.
int16_t VTViewFieldNumber(EntryParamBlock* block, int16_t field, int16_t table, int16_t viewTable) {
  VTClearParamBlock(block);
  block->first = table;
  block->second = field;
  OSErr err = VTSendHost(EX_VIEW_FIELD_FROM_REAL, block);
  if (err == kHostCodeNotServed) {
    if (viewTable == 0) viewTable = VTViewTableNumber(block, table);
    if (viewTable == 0) return 0;
    bool numbering = false;
    const int16_t n = VTCountFieldsInView(block, table, kUserStructureView, viewTable, &numbering);
    err = block->error;
    // Without a view numbering the real number is already the right one, so it is returned
    // unchanged and no search is made.
    int16_t result = field;
    if (err == 0 && numbering) {
      result = 0;
      // If view fields 1, 2 and 3 stand for real fields 3, 1 and 5, looking for 5 stops at 3. A
      // field that the view omits ends as kHostBadField below.
      for (int16_t i = 1; err == 0 && i <= n && result == 0; ++i) {
        ClearWithMode(block, kUserStructureView);
        block->first = viewTable;
        block->second = i;
        err = VTSendHost(EX_VIEW_FIELD_TO_REAL, block);
        if (err == 0 && block->second == field) result = i;
      }
      if (err == 0 && result == 0) err = kHostBadField;
    }
    block->first = viewTable;
    block->second = result;
    block->error = err;
  }
  return err == 0 ? block->second : int16_t(0);
}

// Writes "[Table]Field", or just "[Table]" when field is 0 or less, using the user view's names
// whenever a view is defined. The result is the first error met. The attributes receive the
// table's invisible value without a field, and the field's attribute bits with one.
int16_t VTFieldReferenceText(int16_t table, int16_t field, StringPtr out, int16_t* attributes) {
  out[0] = 0;
  const int32_t mode = ModeWord(0, true);
  EntryParamBlock b;
  int16_t viewTable = table, viewField = field;
  if (mode == kUserStructureView) {
    if (field <= 0) {
      viewTable = VTViewTableNumber(&b, table);
    } else {
      viewField = VTViewFieldNumber(&b, field, table, 0);
      viewTable = b.first;
    }
    // The test sits inside the view branch because the block is not filled in before it when no
    // view is defined. A failed conversion leaves the text empty.
    if (b.error != 0) return b.error;
  }
  ClearWithMode(&b, mode);
  b.first = viewTable;
  int16_t error = VTSendHost(EX_TABLE_PROPERTIES, &b);
  Str255 tableName, fieldName;
  CopyCut(tableName, b.text, 63);
  fieldName[0] = 0;
  if (field <= 0 && attributes) *attributes = int16_t(b.long1);
  if (field > 0) {
    ClearWithMode(&b, mode);
    b.first = viewTable;
    b.second = viewField;
    const int16_t fieldError = VTSendHost(EX_FIELD_PROPERTIES, &b);
    // The table's error takes precedence, but the field's name is still fetched, so the text holds
    // whatever could be read.
    if (error == 0) error = fieldError;
    CopyCut(fieldName, b.text, 63);
    if (attributes) *attributes = int16_t(b.long4);
  }
  // Both names are at most 63 characters: the whole stays within 255.
  const uint8_t open[] = {1, '['}, close[] = {1, ']'};
  VTAppendText(out, open);
  VTAppendText(out, tableName);
  VTAppendText(out, close);
  VTAppendText(out, fieldName);
  return error;
}

// Counts the fields that pass the filter. With stopAtFirst the answer is at most 1, which is
// enough for VTGetTableList to learn whether a table has anything to show. Without a needed
// context the result is negative, so callers should test for more than 0.
int16_t VTCountFields(Handle context, int16_t table, int32_t flags, bool stopAtFirst, int16_t submenuId) {
  bool menu = false;
  if (UsesReportMenu(context, flags, &menu) != 0) return int16_t(kVTNotAnArea);
  int16_t count = 0;
  EntryParamBlock b;
  if (menu) {
    Handle map = VTContext(context)->fieldSourceList;
    const int32_t n = map ? VTStructureMapCount(map) : 0;
    for (int32_t i = 0; i < n; ++i) {
      const VTStructureMapEntry e = *VTStructureMapAt(map, i);
      if (e.fieldNumber <= 0) continue;
      // Entries of the alternative menu have no submenu, so fields are matched by table number
      // there. For the main menu the submenu id decides, because the same table may appear in more
      // than one submenu.
      if ((flags & kVTListAlternativeMenu) != 0 ? e.tableNumber != table : e.menuId != submenuId) continue;
      if (MenuFieldProperties(e.tableNumber, e.fieldNumber, &b) != 0) break;
      if (PassesFieldFilter(flags, int16_t(b.long1), int16_t(b.long4)) && ++count > 0 && stopAtFirst) break;
    }
    return count;
  }
  const int32_t mode = ModeWord(flags, false);
  bool numbering = false;
  const int16_t n = VTCountFieldsInView(&b, table, mode, 0, &numbering);
  // The block holds a view position just in view mode; otherwise the real number given by the
  // caller is used.
  const int16_t viewTable = mode == kUserStructureView ? b.first : table;
  for (int16_t i = 1; i <= n; ++i) {
    ClearWithMode(&b, mode);
    b.first = viewTable;
    b.second = i;
    if (VTSendHost(EX_FIELD_PROPERTIES, &b) != 0) break;
    if (PassesFieldFilter(flags, int16_t(b.long1), int16_t(b.long4)) && ++count > 0 && stopAtFirst) break;
  }
  return count;
}

OSErr VTGetTableList(Handle context, int32_t flags, Handle* list, int16_t* count) {
  *count = 0;
  bool menu = false;
  // Menus are made on demand. This cannot recurse without end: VTBuildStructureMenus asks for its
  // tables with the report menu bit cleared, so the nested call skips this step.
  if ((flags & kVTListReportMenu) != 0 && context != nullptr && VTContext(context)->tableMenu == nullptr)
    (void)VTBuildStructureMenus(context);
  OSErr err = UsesReportMenu(context, flags, &menu);
  if (err != 0) return err;
  const bool alternative = (flags & kVTListAlternativeMenu) != 0;
  EntryParamBlock b;
  int32_t mode = 0;
  int32_t candidates = 0;
  if (menu) {
    // The chosen menu's items, as the map records them.
    VTAreaContext* c = VTContext(context);
    Handle map = c->fieldSourceList;
    const int32_t n = map ? VTStructureMapCount(map) : 0;
    for (int32_t i = 0; i < n; ++i)
      if (VTStructureMapAt(map, i)->fieldNumber == (alternative ? -1 : 0)) ++candidates;
    // The number of records is capped by the items really in the menu: 6 map entries for 5 menu
    // items give room for 5.
    if (!alternative) candidates = std::min<int32_t>(candidates, MenuItemCount(c->tableMenu));
  } else {
    mode = ModeWord(flags, false);
    ClearWithMode(&b, mode);
    err = VTSendHost(EX_TABLE_COUNT, &b);
    if (err != 0) return err;
    candidates = int32_t(b.long1);
  }
  // With nothing to list, the count is 0 and the caller's handle is not touched, so it may still
  // be null after success.
  if (candidates <= 0) return 0;
  *count = int16_t(candidates);
  bool allocated = false;
  err = SizeList(list, candidates * int32_t(sizeof(VTTableEntry)), &allocated);
  if (err != 0) {
    DropOnError(err, allocated, list);
    *count = 0;
    return err;
  }
  int16_t kept = 0;
  // Stores a table unless it has no field passing the filter and empty tables are not wanted. The
  // handle is dereferenced after the field count, because the count makes requests and a block
  // address taken earlier could be out of date.
  auto take = [&](const VTTableEntry& t) {
    const bool hasField = (flags & kVTListKeepEmptyTables) != 0 ||
                          VTCountFields(context, t.tableNumber, flags, true, t.submenuId) > 0;
    if (hasField && kept < candidates) reinterpret_cast<VTTableEntry*>(**list)[kept++] = t;
  };
  if (menu) {
    Handle map = VTContext(context)->fieldSourceList;
    const int32_t n = map ? VTStructureMapCount(map) : 0;
    for (int32_t i = 0; i < n && err == 0; ++i) {
      const VTStructureMapEntry e = *VTStructureMapAt(map, i);
      // Each table can have two map entries, 0 for the main menu and -1 for the alternative one.
      // Taking just one kind prevents double listing.
      if (e.fieldNumber != (alternative ? -1 : 0)) continue;
      ClearWithMode(&b, 0);
      b.first = e.tableNumber;
      const OSErr answer = VTSendHost(EX_TABLE_PROPERTIES, &b);
      // A table the host does not know is left out and the list goes on; another error ends it.
      if (answer == kHostBadTable) continue;
      if (answer != 0) {
        err = answer;
        break;
      }
      if ((flags & kVTListHidden) == 0 && b.long1 == 1) continue;
      VTTableEntry t{};
      MenuHandle m = MenuOfId(context, e.menuId, e.fieldNumber);
      Str255 text;
      // The name comes from the menu and not from the host, so labels given by the report are
      // kept. The length is cleared first for the case where no menu is found.
      text[0] = 0;
      if (m) ReadMenuItemText(m, e.item, text);
      CopyCut(t.name, text, 63);
      t.tableNumber = e.tableNumber;
      t.invisible = int16_t(b.long1);
      // The mark of a hierarchical item holds its submenu's id. VTStructureToHierList later passes
      // this id on to ask for the table's fields.
      if (!alternative && m) t.submenuId = GetMenuItemMark(m, e.item);
      take(t);
    }
  } else {
    for (int16_t i = 1; i <= candidates && err == 0; ++i) {
      ClearWithMode(&b, mode);
      b.first = i;
      err = VTSendHost(EX_TABLE_PROPERTIES, &b);
      if (err != 0) break;
      if ((flags & kVTListHidden) == 0 && b.long1 == 1) continue;
      VTTableEntry t{};
      CopyCut(t.name, b.text, 63);
      t.invisible = int16_t(b.long1);
      t.tableNumber = i;
      // The properties had to be read with the view position; just now is it replaced by the real
      // number, which is what the record must hold. VTCountFields converts it back when it needs
      // to.
      if (mode == kUserStructureView) {
        ClearWithMode(&b, mode);
        b.first = i;
        err = VTSendHost(EX_VIEW_TABLE_TO_REAL, &b);
        if (err != 0) break;
        t.tableNumber = b.first;
      }
      take(t);
    }
  }
  return FinishList<VTTableEntry>(err, allocated, list, count, kept, candidates, flags, CompareTables);
}

// The meaning of the table argument depends on the source: with the report's menu it is a submenu
// id, otherwise a real table number.
OSErr VTGetFieldList(Handle context, int16_t table, int32_t flags, Handle* list, int16_t* count) {
  *count = 0;
  bool menu = false;
  OSErr err = UsesReportMenu(context, flags, &menu);
  if (err != 0) return err;
  EntryParamBlock b;
  int32_t mode = 0;
  int16_t viewTable = table;
  std::vector<VTStructureMapEntry> menuFields;
  int16_t physicalTable = 0;
  int32_t candidates = 0;
  if (menu) {
    Handle map = VTContext(context)->fieldSourceList;
    const int32_t n = map ? VTStructureMapCount(map) : 0;
    bool sawTable = false, sawMain = false;
    for (int32_t i = 0; i < n; ++i) {
      const VTStructureMapEntry e = *VTStructureMapAt(map, i);
      if (e.menuId != table) continue;
      if (e.fieldNumber > 0) menuFields.push_back(e);
      else if (e.fieldNumber == 0) {
        physicalTable = e.tableNumber;
        sawTable = sawMain = true;
      } else if (!sawMain) {
        physicalTable = e.tableNumber;
        sawTable = true;
      }
    }
    // An id with a table entry but no fields gives an empty list and no error. An id that the map
    // does not know at all is a bad table.
    if (menuFields.empty()) return sawTable ? OSErr(0) : OSErr(kHostBadTable);
    candidates = int32_t(menuFields.size());
  } else {
    mode = ModeWord(flags, false);
    bool numbering = false;
    candidates = VTCountFieldsInView(&b, table, mode, 0, &numbering);
    // A count of 0 is ambiguous, so the error is read from the block before an empty table is
    // assumed.
    if (b.error != 0) return b.error;
    if (mode == kUserStructureView) viewTable = b.first;
  }
  if (candidates <= 0) return 0;
  *count = int16_t(candidates);
  bool allocated = false;
  err = SizeList(list, candidates * int32_t(sizeof(VTFieldEntry)), &allocated);
  if (err != 0) {
    DropOnError(err, allocated, list);
    *count = 0;
    return err;
  }
  int16_t kept = 0;
  for (int32_t i = 0; i < candidates && err == 0; ++i) {
    VTFieldEntry f{};
    if (menu) {
      const VTStructureMapEntry& e = menuFields[size_t(i)];
      err = MenuFieldProperties(physicalTable, e.fieldNumber, &b);
      if (err != 0) break;
      Str255 text;
      text[0] = 0;
      if (MenuHandle m = MenuOfId(context, e.menuId)) ReadMenuItemText(m, e.item, text);
      CopyCut(f.name, text, 63);
      f.fieldNumber = e.fieldNumber;
    } else {
      ClearWithMode(&b, mode);
      b.first = viewTable;
      b.second = int16_t(i + 1);
      err = VTSendHost(EX_FIELD_PROPERTIES, &b);
      if (err != 0) break;
      CopyCut(f.name, b.text, 63);
      f.fieldNumber = int16_t(i + 1);
    }
    f.type = int16_t(b.long1);
    f.length = int16_t(b.long2);
    f.indexed = int16_t(b.long3);
    f.attributes = int16_t(b.long4);
    // Filtering comes before the conversion below, which saves a host request for each dropped
    // field.
    if (!PassesFieldFilter(flags, f.type, f.attributes)) continue;
    if (!menu && mode == kUserStructureView) {
      EntryParamBlock v;
      ClearWithMode(&v, mode);
      v.first = viewTable;
      v.second = int16_t(i + 1);
      const OSErr answer = VTSendHost(EX_VIEW_FIELD_TO_REAL, &v);
      // The record must hold the real field number. "Bad field" here means that this table has no
      // view numbering, and the position already stored is kept.
      if (answer == 0) f.fieldNumber = v.second;
      else if (answer != kHostBadField) err = answer;
      if (err != 0) break;
    }
    reinterpret_cast<VTFieldEntry*>(**list)[kept++] = f;
  }
  return FinishList<VTFieldEntry>(err, allocated, list, count, kept, candidates, flags, CompareFields);
}

OSErr VTTablesToHierList(Handle context, int32_t flags, Handle* list) {
  TempList tables;
  int16_t n = 0;
  OSErr err = VTGetTableList(context, flags, &tables.h, &n);
  if (err != 0) return err;
  VTHierListWriter w;
  const bool submenuRef = (flags & kVTListReportMenu) != 0 && (flags & kVTListAlternativeMenu) == 0;
  for (int16_t i = 0; i < n; ++i) {
    const VTTableEntry t = reinterpret_cast<const VTTableEntry*>(*tables.h)[i];
    // Table and submenu id are packed into one number: table 3 with submenu 132 gives 3 * 65536 +
    // 132 = 196740. When the host was the source, the submenu id is 0.
    const int32_t reference = submenuRef ? int32_t(t.tableNumber) * 65536 + t.submenuId : t.tableNumber;
    w.Item(kTableIcon, reference, TableStyle(flags, t), t.name, false);
  }
  w.End();
  return w.Into(list);
}

namespace {

void WriteFields(VTHierListWriter* w, Handle fields, int16_t n, int32_t flags, int32_t table) {
  for (int16_t i = 0; i < n; ++i) {
    const VTFieldEntry f = reinterpret_cast<const VTFieldEntry*>(*fields)[i];
    // Where tables and fields share a list, the offset keeps field references clear of table
    // numbers: field 34 of table 12 becomes 12000 + 34 + 1000000 = 1012034. A negative table asks
    // for the bare field number.
    const int32_t reference = table < 0 ? f.fieldNumber : table * 1000 + f.fieldNumber + 1000000;
    w->Item(kFieldIconBase + f.type, reference, FieldStyle(flags, f.attributes), f.name, false);
  }
}

}  // namespace

OSErr VTFieldsToHierList(Handle context, int16_t table, int32_t flags, Handle* list) {
  TempList fields;
  int16_t n = 0;
  OSErr err = VTGetFieldList(context, table, flags, &fields.h, &n);
  if (err != 0) return err;
  VTHierListWriter w;
  WriteFields(&w, fields.h, n, flags, -1);
  w.End();
  return w.Into(list);
}

OSErr VTStructureToHierList(Handle context, int32_t flags, Handle* list) {
  // Entries of the alternative menu carry no submenu id, and the field level below depends on one.
  flags &= ~kVTListAlternativeMenu;
  TempList tables;
  int16_t n = 0;
  OSErr err = VTGetTableList(context, flags, &tables.h, &n);
  if (err != 0) return err;
  VTHierListWriter w;
  for (int16_t i = 0; i < n; ++i) {
    const VTTableEntry t = reinterpret_cast<const VTTableEntry*>(*tables.h)[i];
    TempList fields;
    int16_t m = 0;
    // Makes the same choice of source as VTGetFieldList, so that the number handed over is of the
    // kind it will look for.
    const int16_t which = (flags & kVTListReportMenu) != 0 && context && VTContext(context)->tableMenu
                              ? t.submenuId : t.tableNumber;
    err = VTGetFieldList(context, which, flags, &fields.h, &m);
    if (err != 0) return err;
    // The fields are fetched before the table's item is written, because the item must already say
    // whether a sublist follows.
    w.Item(kTableIcon, t.tableNumber, TableStyle(flags, t), t.name, m > 0);
    // A table without fields announces no sublist and so gets no end marker. One table with two
    // fields is written as three items followed by two markers, one for the fields and one for the
    // tables.
    if (m > 0) {
      WriteFields(&w, fields.h, m, flags, t.tableNumber);
      w.End();
    }
  }
  w.End();
  return w.Into(list);
}

OSErr VTGetStructureHierList(Handle context, Handle* list) {
  *list = nullptr;
  Handle map = VTContext(context)->fieldSourceList;
  if (map == nullptr) return OSErr(kVTNotAnArea);
  auto* head = reinterpret_cast<VTStructureMapHead*>(*map);
  if (head->cachedList == nullptr) {
    // The cached list holds hidden and empty tables whatever the area's options say; the other
    // options are taken over.
    const int32_t flags = (VTContext(context)->structureOptions & ~kVTListAlternativeMenu) | kVTListReportMenu |
                          kVTListHidden | kVTListKeepEmptyTables;
    Handle built = nullptr;
    const OSErr err = VTStructureToHierList(context, flags, &built);
    if (err != 0) return err;
    reinterpret_cast<VTStructureMapHead*>(*VTContext(context)->fieldSourceList)->cachedList = built;
    head = reinterpret_cast<VTStructureMapHead*>(*map);
  }
  Handle copy = head->cachedList;
  // The clone goes through a local variable, so the map keeps its cached handle and the caller
  // owns the copy and has to free it.
  const OSErr err = CloneHandle(&copy);
  if (err != 0) return err;
  *list = copy;
  return 0;
}

namespace {

int32_t Long(void* p) { return *static_cast<int32_t*>(p); }

}  // namespace

int32_t VTTablesListCommand(const VTCommandCall& call) {
  return VTTablesToHierList(call.context, Long(call.params[1]), static_cast<Handle*>(call.params[2]));
}

// The table number is cut to 16 bits. The last parameter points to the list variable, so a handle
// already in it is resized and reused.
int32_t VTFieldsListCommand(const VTCommandCall& call) {
  return VTFieldsToHierList(call.context, int16_t(Long(call.params[1])), Long(call.params[2]),
                            static_cast<Handle*>(call.params[3]));
}

int32_t VTStructureListCommand(const VTCommandCall& call) {
  return VTStructureToHierList(call.context, Long(call.params[1]), static_cast<Handle*>(call.params[2]));
}
