// Entry codes 500 to 503: data links that tie plug-in areas and windows to
// the objects, fields and tables whose changes they watch.
//
// The target of a key (+266): the plug-in area of the current form whose
// private data is the key (every page of a form with a header), else the
// package window registered under the key. A plug-in area keeps its link
// with its area instance (the forms free it when the area is released), a
// package window in its WindowListEntry (freed when the window closes).
// Key 0 names nothing: an area whose package has not set its private data
// yet holds 0.
//
// Errors at +270: 4001 bad table, 4003 bad field, 55545 the current user
// may not read the table (501, 502); nothing is added then, and nothing
// happens without a target.
#include <cstring>

#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/windows/package_windows.h"
#include "shell/shell.h"

namespace {

constexpr int16_t kLinkAccessRefused = int16_t(55545);
constexpr int16_t kLinkReadGroup = 1;

// The running method's form, else the form of the current process's
// current window.
Handle LinkForm() {
  if (ExecutionContext && ExecutionContext->form) return static_cast<Handle>(ExecutionContext->form);
  ProcessContext* context = CurrentProcessContext;
  auto* window = context ? static_cast<WindowPtr>(context->forms.currentForm) : nullptr;
  const FormShellHooks& shell = FormShell();
  FormWindow* form = window && shell.formWindowOfWindow ? shell.formWindowOfWindow(window) : nullptr;
  if (!form) return nullptr;
  return form->formHeader ? form->formHeader : form->objects;
}

// Where the link of a key lives; both null without a target.
struct LinkTarget {
  Handle area = nullptr;
  WindowListEntry* window = nullptr;
};

LinkTarget FindLinkTarget(int32_t key) {
  LinkTarget target;
  if (key == 0) return target;
  if (Handle form = LinkForm()) target.area = FindPluginAreaByKey(form, key);
  if (!target.area) target.window = PackageWindowAt(FindWindowByKey(key));
  return target;
}

// Keeps the area object locked while its link is worked on.
class LinkTargetLock {
 public:
  explicit LinkTargetLock(Handle area) : area_(area), state_(area ? GetHandleFlags(area) : 0) {
    if (area_) LockHandle(area_);
  }
  ~LinkTargetLock() {
    if (area_) SetHandleFlags(area_, state_);
  }
  LinkTargetLock(const LinkTargetLock&) = delete;
  LinkTargetLock& operator=(const LinkTargetLock&) = delete;

 private:
  Handle area_;
  uint8_t state_;
};

DataLinkList* LinkOf(const LinkTarget& target) {
  return target.area ? PluginAreaDataLink(target.area) : target.window->dataLink;
}

// Deletes the target's link and clears the target's reference to it.
void DropLink(const LinkTarget& target, DataLinkList* link) {
  if (target.area) {
    SetPluginAreaDataLink(target.area, nullptr);
  } else {
    delete link;
    target.window->dataLink = nullptr;
  }
}

// Adds the item to the target's link, making the link when there is none;
// the link's value becomes +272 either way. The item is deleted when it
// finds no place.
void Attach(EntryParamBlock* block, DataLinkItem* item) {
  if (!item) return;
  const LinkTarget target = FindLinkTarget(int32_t(reinterpret_cast<intptr_t>(block->handle)));
  if (!target.area && !target.window) {
    delete item;
    return;
  }
  LinkTargetLock lock(target.area);
  DataLinkList* link = LinkOf(target);
  if (!link) {
    link = new DataLinkList(int32_t(block->long1), RunningProcessNumber());
    if (!link) {
      delete item;
      return;
    }
    if (target.area) {
      if (!SetPluginAreaDataLink(target.area, link)) {
        delete item;
        return;
      }
    } else {
      target.window->dataLink = link;
    }
  }
  link->value = int32_t(block->long1);
  // A link made for an item that found no room would be left empty.
  if (!link->AddItem(item) && link->IsEmpty()) DropLink(target, link);
}

void Detach(EntryParamBlock* block) {
  const LinkTarget target = FindLinkTarget(int32_t(reinterpret_cast<intptr_t>(block->handle)));
  if (!target.area && !target.window) return;
  LinkTargetLock lock(target.area);
  DataLinkList* link = LinkOf(target);
  if (!link) return;
  link->RemoveItem(int32_t(block->long1));
  if (link->IsEmpty()) DropLink(target, link);
}

// The table at +0 exists and the current user may read it.
bool LinkTableAllowed(EntryParamBlock* block) {
  if (!CheckEntryTable(block)) return false;
  const uint8_t* entry = reinterpret_cast<const uint8_t*>(*StructureHeader) + HeaderEntryOffset(block->first);
  if (!Host().UserInGroup(int16_t(LoadLE16(entry + kEntryAccessGroups + 2 * (kLinkReadGroup - 1))))) {
    block->error = kLinkAccessRefused;
    return false;
  }
  return true;
}

bool LinkFieldExists(EntryParamBlock* block) {
  if (block->second >= 1 && block->second <= DescriptorFieldCount(TableDescriptorOf(block->first))) return true;
  block->error = kHostBadField;
  return false;
}

}  // namespace

bool DataLinkEntry(int16_t code, EntryParamBlock* block) {
  const int32_t id = int32_t(block->long2);
  const int32_t process = int32_t(block->long3);
  switch (code) {
    case EX_LIST_ATTACH:
      Attach(block, new NamedObjectLinkItem(id, process, block->text, block->flag));
      return true;
    case EX_LIST_ATTACH_FIELD:
      if (!CheckEntryTable(block) || !LinkFieldExists(block) || !LinkTableAllowed(block)) return true;
      Attach(block, new FieldLinkItem(id, process, block->first, block->second));
      return true;
    case EX_LIST_ATTACH_TABLE:
      if (!LinkTableAllowed(block)) return true;
      Attach(block, new TableLinkItem(id, process, block->first));
      return true;
    case EX_LIST_DETACH:
      Detach(block);
      return true;
    default:
      return false;
  }
}
