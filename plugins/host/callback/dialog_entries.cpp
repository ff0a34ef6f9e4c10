#include "plugins/host/callback/dialog_entries.h"

#include <cstring>

#include "plugins/host/callback/entry_families.h"

namespace {

DialogEntryServices gDialogs{};

// +10 carries the form name as a zero-terminated text.
void ZeroTerminated(const uint8_t* bytes, size_t size, char* out) {
  size_t n = 0;
  while (n + 1 < size && bytes[n] != 0) ++n;
  std::memcpy(out, bytes, n);
  out[n] = 0;
}

// +310: a zero-terminated object name (81 bytes at most).
void ObjectName(const EntryParamBlock* block, char* out) {
  ZeroTerminated(block->text2, sizeof block->text2, out);
}

DialogRecord* DialogAt(EntryParamBlock* block) {
  DialogRecord* d = reinterpret_cast<DialogRecord*>(block->long1);
  if (d && gDialogs.isLive && gDialogs.isLive(d)) return d;
  block->error = kHostCodeNotServed;
  return nullptr;
}

void OpenDialog(EntryParamBlock* block) {
  DialogRecord* record = nullptr;
  if (block->long1 != 0 && !(record = DialogAt(block))) return;
  char form[256];
  ZeroTerminated(block->text, sizeof block->text, form);
  // The title: a length-prefixed text of at most 81 characters in the 82 bytes.
  Str255 title{};
  const bool titled = block->text2[0] != 0;
  title[0] = block->text2[0] < 81 ? block->text2[0] : 81;
  std::memcpy(title + 1, block->text2 + 1, title[0]);
  Rect rect{0, 0, 0, 0};
  if (const Rect* given = reinterpret_cast<const Rect*>(block->long2)) rect = *given;
  DialogRecord* d = gDialogs.openTitled(form, titled ? title : nullptr, &rect, block->shortValue,
                                        int16_t(block->long3), block->flag, record, 0);
  block->long1 = reinterpret_cast<intptr_t>(d);
  if (!d) block->error = kHostCodeNotServed;
}

void DropReport(DialogRecord* d, EntryParamBlock* block) {
  uint8_t target[80], source[80];
  int32_t origin = 0, targetElement = 0, sourceElement = 0;
  FormWindow* sourceForm = nullptr;
  gDialogs.dropReport(d, target, &origin, &targetElement, &sourceForm, source, &sourceElement);
  std::memcpy(block->text, target, size_t(target[0]) + 1);
  std::memcpy(block->text2, source, size_t(source[0]) + 1);
  block->long2 = origin;
  block->long3 = targetElement;
  block->long4 = reinterpret_cast<intptr_t>(sourceForm);
  block->objectValue = sourceElement;
}

void HandleEvent(DialogRecord* d, EntryParamBlock* block) {
  EventRecord* event = static_cast<EventRecord*>(block->handle);
  if (!event) {
    block->error = kHostCodeNotServed;
    return;
  }
  Str255 hit;
  uint8_t done = 0;
  block->flag = gDialogs.handleEvent(d, event, hit, &done, reinterpret_cast<void*>(block->long2));
  block->long2 = done;
  block->long3 = gDialogs.ended(d);
}

bool Installed() { return gDialogs.isLive && gDialogs.openTitled; }

}  // namespace

void InstallDialogEntryServices(const DialogEntryServices* services) {
  gDialogs = services ? *services : DialogEntryServices{};
}

bool DialogEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case 201: case 214: case 226: case 227: case 233: case 234: case 237: case 261: case 358: case 359:
    case 360: case 363: case 381: case 397: case 405: case 409: case 416: case 428: case 515: break;
    default: return false;
  }
  if (!Installed()) {
    block->error = kHostCodeNotServed;
    return true;
  }
  char name[96];
  switch (code) {
    case 201: OpenDialog(block); return true;
    case 214: {
      ObjectName(block, name);
      block->flag = gDialogs.hitIs(block->text, name) ? 1 : 0;
      return true;
    }
    case 261:
      block->long1 = reinterpret_cast<intptr_t>(gDialogs.dialogOfWindow(reinterpret_cast<WindowPtr>(block->long2)));
      return true;
    case 360: {
      EventRecord* event = static_cast<EventRecord*>(block->handle);
      block->long2 = event && gDialogs.routeEvent(event) ? 1 : 0;
      return true;
    }
    default: break;
  }
  DialogRecord* d = DialogAt(block);
  if (!d) return true;
  switch (code) {
    case 226: gDialogs.beginUpdate(d); break;
    case 227: gDialogs.endUpdate(d); break;
    case 233: gDialogs.gotoPage(d, int16_t(block->long2)); break;
    case 234: block->long2 = gDialogs.currentPage(d); break;
    case 237: DropReport(d, block); break;
    case 358:
      gDialogs.registerModeless(d, reinterpret_cast<bool (*)(DialogRecord*, EventRecord*)>(block->long2));
      break;
    case 359:
      gDialogs.unregisterModeless(d);
      gDialogs.closeWindow(d);
      break;
    case 363: gDialogs.closeWindow(d); break;
    case 381: HandleEvent(d, block); break;
    case 397: gDialogs.setSizePage(d, int16_t(block->long2), uint8_t(block->long3 != 0)); break;
    case 405:
      block->text[0] = 0;
      gDialogs.focusName(d, block->text);
      break;
    case 409: gDialogs.setTimer(d, int32_t(block->long2), uint32_t(block->long3)); break;
    case 416:
      ObjectName(block, name);
      gDialogs.selectObject(d, name);
      break;
    case 428:
      ObjectName(block, name);
      if (name[0]) gDialogs.selectObject(d, name);
      gDialogs.selectText(d, int16_t(block->long2), int16_t(block->long3));
      break;
    case 515: block->handle = gDialogs.editText(d); break;
    default: break;
  }
  return true;
}
