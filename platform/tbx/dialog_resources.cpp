/*
 * Turns stored dialog and alert descriptions into hidden windows and keeps their items in a table
 * keyed by window pointer. Loading reads the fixed fields, makes the window, then parses the item
 * list into the table; the item calls look the window up there and work on that copy, not on the
 * resource bytes. An entry in the table, not the window's kind, is what makes a window a dialog
 * here. The parameter texts are shared by all dialogs and go into items only while an alert is
 * being loaded, so they have to be set before.
 */
#include "platform/tbx/dialog_resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"

namespace {

constexpr int32_t kDlogFixedBytes = 20;  // up to the title
constexpr int32_t kItemHeadBytes = 14;

struct DialogItem : DialogItemEntry {
  UserItemProc proc = nullptr;
  uint8_t hilite = 0;
};

std::map<WindowPtr, std::vector<DialogItem>>& Dialogs() {
  static std::map<WindowPtr, std::vector<DialogItem>> dialogs;
  return dialogs;
}

std::string gParams[4];

Rect LoadRect(const char* p) {
  return Rect{int16_t(LoadBE16(p)), int16_t(LoadBE16(p + 2)), int16_t(LoadBE16(p + 4)),
              int16_t(LoadBE16(p + 6))};
}

std::vector<DialogItem> ParseItems(Handle list) {
  std::vector<DialogItemEntry> entries;
  std::vector<DialogItem> items;
  if (!ReadDialogItemList(list, &entries)) return items;
  for (DialogItemEntry& e : entries) {
    DialogItem item;
    static_cast<DialogItemEntry&>(item) = std::move(e);
    items.push_back(std::move(item));
  }
  return items;
}

// The pointer leads into the dialog's vector and must not be kept past that dialog's disposal;
// other dialogs coming and going do not move it.
DialogItem* ItemOf(WindowPtr dialog, int16_t item) {
  auto it = Dialogs().find(dialog);
  if (it == Dialogs().end() || item < 1 || item > int16_t(it->second.size())) return nullptr;
  return &it->second[size_t(item - 1)];
}

std::string TextOf(ConstStringPtr s) {
  return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : std::string();
}

void PutText(const std::string& text, StringPtr destination) {
  destination[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(destination + 1, text.data(), destination[0]);
}

}  // namespace

bool ReadDialogItemList(Handle list, std::vector<DialogItemEntry>* entries) {
  entries->clear();
  if (!list || !*list) return false;
  const int32_t size = HandleByteSize(list);
  if (size < 2) return false;
  const char* p = *list;
  const int32_t count = int16_t(LoadBE16(p)) + 1;
  int32_t offset = 2;
  for (int32_t i = 0; i < count; ++i) {
    if (offset + kItemHeadBytes > size) break;
    DialogItemEntry item;
    item.box = LoadRect(p + offset + 4);
    item.type = uint8_t(p[offset + 12]);
    const int32_t length = uint8_t(p[offset + 13]);
    offset += kItemHeadBytes;
    if (offset + length > size) break;
    item.text.assign(p + offset, size_t(length));
    // The pad byte is skipped after the bounds check, so a list that ends on odd-length data
    // without its pad still reads; 5 bytes of text advance the offset by 6.
    offset += length + (length & 1);
    entries->push_back(std::move(item));
  }
  // A loop that broke off early has fewer entries than the count, which drops the whole list. A
  // count word of 0xFFFF gives 0 and passes as an empty list.
  if (int32_t(entries->size()) == std::max<int32_t>(count, 0)) return true;
  entries->clear();
  return false;
}

WindowPtr LoadDialogResource(int16_t id, void* storage, WindowPtr behind) {
  Handle dlog = FetchResource(FourCC("DLOG"), id);
  if (!dlog || !*dlog) return nullptr;
  int32_t size = HandleByteSize(dlog);
  if (size < kDlogFixedBytes + 1) return nullptr;
  const char* p = *dlog;
  Rect bounds = LoadRect(p);
  int16_t definition = int16_t(LoadBE16(p + 8));
  bool goAway = p[12] != 0;
  // Through int32_t first, so that the sign carries over where intptr_t is wider: 0xFFFFFFFF
  // becomes -1.
  intptr_t refCon = int32_t(LoadBE32(p + 14));
  int16_t itemsId = int16_t(LoadBE16(p + 18));
  Str255 title;
  // The length byte is cut to the bytes left: in a 24-byte resource a length of 10 copies 3
  // characters. The size check above keeps this from going below 0.
  int32_t titleLength = std::min<int32_t>(uint8_t(p[20]), size - kDlogFixedBytes - 1);
  title[0] = uint8_t(titleLength);
  std::memcpy(title + 1, p + 21, size_t(titleLength));
  WindowPtr window = NewWindowRecord(storage, &bounds, title, false, definition, behind, goAway,
                                     refCon);
  if (!window) return nullptr;
  window->windowKind = kDialogWindowKind;
  // A null or damaged list still leaves an entry, so the window counts as a dialog with no items.
  Dialogs()[window] = ParseItems(FetchResource(FourCC("DITL"), itemsId));
  return window;
}

WindowPtr LoadAlertResource(int16_t id, WindowPtr behind) {
  constexpr int32_t kAlrtBytes = 12;
  constexpr int16_t kPlainBox = 1;
  Handle alrt = FetchResource(FourCC("ALRT"), id);
  if (!alrt || !*alrt || HandleByteSize(alrt) < kAlrtBytes) return nullptr;
  const char* p = *alrt;
  Rect bounds = LoadRect(p);
  const int16_t itemsId = int16_t(LoadBE16(p + 8));
  const uint8_t noTitle[1] = {0};
  WindowPtr window = NewWindowRecord(nullptr, &bounds, noTitle, false, kPlainBox, behind, false, 0);
  if (!window) return nullptr;
  window->windowKind = kDialogWindowKind;
  std::vector<DialogItem> items = ParseItems(FetchResource(FourCC("DITL"), itemsId));
  for (DialogItem& item : items) {
    // Without the disabled bit, so a stored type of 136 is treated as static text (8).
    const int16_t kind = int16_t(item.type & 0x7F);
    if (kind != kStaticTextItem && kind != kEditTextItem) continue;
    std::string text;
    for (size_t i = 0; i < item.text.size(); ++i) {
      // Text put in is not scanned again, so a "^1" inside a parameter stays as it is, as does a
      // "^" at the end or before another character.
      if (item.text[i] == '^' && i + 1 < item.text.size() && item.text[i + 1] >= '0' && item.text[i + 1] <= '3') {
        text += gParams[item.text[i + 1] - '0'];
        ++i;
      } else {
        text += item.text[i];
      }
    }
    // Three 100-character parameters in one item would make 300 characters, more than a length
    // byte can count.
    item.text = text.size() > 255 ? text.substr(0, 255) : text;
  }
  Dialogs()[window] = std::move(items);
  return window;
}

void DisposeDialogRecord(WindowPtr dialog) {
  // The pointer is only a key until its entry is found, so null, a plain window or a dialog
  // already disposed of here is left alone.
  if (Dialogs().erase(dialog)) DisposeWindowRecord(dialog);
}

bool IsDialogRecord(WindowPtr window) { return Dialogs().count(window) != 0; }

int16_t CountDialogItems(WindowPtr dialog) {
  auto it = Dialogs().find(dialog);
  return it == Dialogs().end() ? 0 : int16_t(it->second.size());
}

bool GetDialogItem(WindowPtr dialog, int16_t item, int16_t* type, Rect* box) {
  DialogItem* i = ItemOf(dialog, item);
  if (!i) return false;
  if (type) *type = i->type;
  if (box) *box = i->box;
  return true;
}

void SetDialogItemText(WindowPtr dialog, int16_t item, ConstStringPtr text) {
  if (DialogItem* i = ItemOf(dialog, item)) i->text = TextOf(text);
}

void GetDialogItemText(WindowPtr dialog, int16_t item, StringPtr text) {
  DialogItem* i = ItemOf(dialog, item);
  PutText(i ? i->text : std::string(), text);
}

void SetDialogItemBox(WindowPtr dialog, int16_t item, const Rect* box) {
  if (DialogItem* i = ItemOf(dialog, item)) i->box = *box;
}

void SetDialogItemHilite(WindowPtr dialog, int16_t item, uint8_t hilite) {
  if (DialogItem* i = ItemOf(dialog, item)) i->hilite = hilite;
}

uint8_t DialogItemHilite(WindowPtr dialog, int16_t item) {
  const DialogItem* i = ItemOf(dialog, item);
  return i ? i->hilite : 0;
}

void SetDialogUserItem(WindowPtr dialog, int16_t item, UserItemProc proc) {
  if (DialogItem* i = ItemOf(dialog, item)) {
    // Replaces the whole type, so the disabled bit goes too.
    i->type = kUserItem;
    i->proc = proc;
  }
}

UserItemProc DialogUserItem(WindowPtr dialog, int16_t item) {
  DialogItem* i = ItemOf(dialog, item);
  return i ? i->proc : nullptr;
}

void SetParamText(ConstStringPtr t0, ConstStringPtr t1, ConstStringPtr t2, ConstStringPtr t3) {
  gParams[0] = TextOf(t0);
  gParams[1] = TextOf(t1);
  gParams[2] = TextOf(t2);
  gParams[3] = TextOf(t3);
}

void GetParamText(int16_t index, StringPtr text) {
  PutText(index >= 0 && index < 4 ? gParams[index] : std::string(), text);
}
