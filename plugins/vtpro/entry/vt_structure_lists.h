// The database structure as the report writer lists it: records of tables
// and fields for the editor's pickers, and the two-level hierarchical list
// (the 'BLLS' byte form of foundation/memory/list_records.h) that the
// language turns into one of its lists (commands 68, 69 and 70).
//
// A list is drawn from the host's structure (the user's structure view when
// bit 0x0001 asks for it and one is defined) or, with bit 0x0002, from the
// report's own table menu and its `fieldSourceList` map. Lists always hold
// physical numbers; a user view only renames.
//
// Handle arguments are in/out: a null handle is allocated here (zeroed),
// a caller's handle is resized and reused. On failure a handle allocated
// here is freed and the variable cleared; a caller's stays the caller's.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/host/entry_param_block.h"
#include "platform/base/types.h"
#include "plugins/vtpro/entry/vt_host.h"

// List flags.
constexpr int32_t kVTListUserView = 0x0001;
constexpr int32_t kVTListReportMenu = 0x0002;
constexpr int32_t kVTListHidden = 0x0004;
constexpr int32_t kVTListSubtables = 0x0008;
constexpr int32_t kVTListMarkedOnly = 0x0010;
constexpr int32_t kVTListKeepEmptyTables = 0x0020;
constexpr int32_t kVTListSorted = 0x0040;
constexpr int32_t kVTListAlternativeMenu = 0x0080;
constexpr int32_t kVTListBoldMarked = 0x0100;
constexpr int32_t kVTListItalicHidden = 0x0200;

constexpr int16_t kVTMainTableMenuId = 129;
constexpr int32_t kVTHierListHeadBytes = 48;

struct VTTableEntry {
  uint8_t name[64];
  int16_t tableNumber;
  int16_t invisible;
  int16_t submenuId;
};
struct VTFieldEntry {
  uint8_t name[64];
  int16_t fieldNumber;
  int16_t type;
  int16_t attributes;
  int16_t length;
  int16_t indexed;
};

int16_t VTViewTableNumber(EntryParamBlock* block, int16_t table);
int16_t VTCountFieldsInView(EntryParamBlock* block, int16_t table, int32_t mode, int16_t viewTable, bool* viewNumbering);
int16_t VTViewFieldNumber(EntryParamBlock* block, int16_t field, int16_t table, int16_t viewTable);

// Names through the host's comparison until its first error, then byte by
// byte for the rest of the plug-in's life.
int16_t VTCompareNames(ConstStringPtr a, ConstStringPtr b);
// Tests: switches the host's comparison back on.
void VTResetNameComparison();

OSErr VTGetTableList(Handle context, int32_t flags, Handle* list, int16_t* count);
int16_t VTCountFields(Handle context, int16_t table, int32_t flags, bool stopAtFirst, int16_t submenuId);
OSErr VTGetFieldList(Handle context, int16_t table, int32_t flags, Handle* list, int16_t* count);

OSErr VTTablesToHierList(Handle context, int32_t flags, Handle* list);
OSErr VTFieldsToHierList(Handle context, int16_t table, int32_t flags, Handle* list);
OSErr VTStructureToHierList(Handle context, int32_t flags, Handle* list);
// A copy of the area's cached structure list (built on first use).
OSErr VTGetStructureHierList(Handle context, Handle* list);

// The 'BLLS' bytes of a list being written: the header (0 at byte 40, 16
// at 42), items, and a 0 ending each level. Labels of 32 characters or
// more follow their item on hosts that allow long names (`allowLong`
// permitting), else they are cut to 31.
class VTHierListWriter {
 public:
  VTHierListWriter();
  void Item(int32_t icon, int32_t reference, uint8_t style, ConstStringPtr label, bool subList,
            bool allowLong = true);
  void End() { Marker(0); }
  // Into the caller's handle (resized) or a new one; exact size.
  OSErr Into(Handle* list) const;

 private:
  void Marker(uint16_t m);
  std::vector<uint8_t> bytes_;
};
// Hosts of version 0x0650 and later.
bool VTHostAllowsLongNames();

struct VTCommandCall;
int32_t VTTablesListCommand(const VTCommandCall& call);     // 68
int32_t VTFieldsListCommand(const VTCommandCall& call);     // 69
int32_t VTStructureListCommand(const VTCommandCall& call);  // 70
