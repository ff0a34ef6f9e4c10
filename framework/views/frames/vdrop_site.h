// VDropSite: what a frame can give and take in a drag between frames. A
// table of named drag kinds, each marked provided (the frame can be the
// source of such a drag) and/or accepted (the frame takes drops of it), a
// flag word that an action must share a bit with, and four margins that
// widen the frame's rectangle for drop hit testing.
//
// The table lives in one fixed, zero-filled block whose bytes are handed to
// the shell's windows and to plug-ins, so its layout is a format (numbers in
// little-endian order, read and written only through the codec below):
//    0  int16  version, always 1
//    2  int32  margins 1 to 4, in this order (at 2, 6, 10, 14)
//   18  int32  flags
//   22  int16  capacity (entries the block has room for)
//   24  int16  count (entries in use)
//   26  70 x capacity entries:
//         0 byte provides, 1 byte accepts, 2 int16 name length in UTF-16
//         units, 4 up to 32 UTF-16 units of name, 68 two zero bytes
// Entries at or beyond the count are zero.
//
// Ownership: the site owns its block (AllocBlock / FreeBlock); a block
// adopted from a caller must come from AllocBlock too. Operations that grow
// the block answer false when memory runs out and leave the table as it was.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VString;
class VStringArray;

class VDropSite : public VObject {
 public:
  static constexpr int32_t kHeaderBytes = 26;
  static constexpr int32_t kEntryBytes = 70;
  static constexpr int32_t kNameUnits = 32;
  static constexpr int16_t kVersion = 1;

  // Room for one entry, none in use. Without memory the site has no block
  // and reads as an empty table.
  VDropSite();
  // With adopt the site takes the block, its capacity cut to the room the
  // block was made with (a block shorter than the header is taken into a
  // new one); otherwise it copies it.
  VDropSite(uint8_t* block, bool adopt);
  VDropSite(const VDropSite& other);
  VDropSite& operator=(const VDropSite&) = delete;
  ~VDropSite() override;

  virtual bool CanStartDrag(intptr_t first, intptr_t second);

  // Frees the own block and keeps a copy of the given one (capacity = count).
  void ReplaceFrom(const uint8_t* block);
  uint8_t* GetBlock() const { return block_; }
  // The bytes a copy of a block takes: the header and its entries in use.
  static int32_t CopiedSize(const uint8_t* block);

  void SetFlags(int32_t bits);
  int32_t GetFlags() const;
  void GetMargins(int32_t* first, int32_t* second, int32_t* third, int32_t* fourth) const;
  void SetMargins(int32_t first, int32_t second, int32_t third, int32_t fourth);
  int16_t GetVersion() const;
  int16_t GetCapacity() const;
  int16_t GetCount() const;

  // 1-based index of the first entry of that name, 0 when none.
  int32_t FindKind(const VString* name) const;
  uint8_t Provides(const VString* name) const;
  uint8_t Accepts(const VString* name) const;
  // An existing name has its flags ORed with these; a new one is appended
  // (its name cut to 32 UTF-16 units).
  bool AddKind(bool provides, bool accepts, const VString* name);
  // Stops at the first failure; true for an empty list.
  bool AddKinds(bool provides, bool accepts, const VStringArray* names);
  // Clears the flags asked for; an entry left with neither is removed.
  void RemoveKind(bool clearProvides, bool clearAccepts, const VString* name);
  // Entries that also accept lose provides; entries that only provide go.
  void ClearProvides();
  // Entries that also provide lose accepts; entries that only accept go.
  void ClearAccepts();
  // Entries with (countProvides and provides) or (countAccepts and accepts).
  int32_t CountMarked(bool countProvides, bool countAccepts) const;
  // Empties the array, then appends the name of each entry CountMarked counts.
  void ListKinds(bool provides, bool accepts, VStringArray* names) const;
  // False unless the action bits share a bit with this site's flags; then
  // true when this site accepts a name the source provides.
  bool AcceptsFrom(const VDropSite* source, int32_t actionBits) const;
  bool EnsureCapacity(int32_t n);
  // Removes the 1-based entry; later ones move down.
  void RemoveAt(int32_t index);

  // The name of the 1-based entry (empty out of range).
  void GetKindName(int32_t index, VString* name) const;

 private:
  uint8_t* Entry(int32_t index) const;  // 1-based
  // Compares the entry's name with a name given as UTF-16 units.
  bool EntryNamed(const uint8_t* entry, const char16_t* units, int32_t count) const;
  void SetCount(int16_t count);
  // Entries matching the test lose the flag at `clear`, or go when they do
  // not also carry the flag at `keep`.
  void ClearRole(int32_t clear, int32_t keep);

  uint8_t* block_ = nullptr;
};
