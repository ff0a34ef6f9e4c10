#include "plugins/host/loader/area_events.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/rsrc/resource_files.h"
#include "platform/time/clock.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_tables.h"

EventRecord PluginAreaEvent = {};

namespace {

PluginAreaAccess gAccess = {};

std::map<int32_t, AreaRoutine>& Routines() {
  static std::map<int32_t, AreaRoutine> routines;
  return routines;
}

constexpr int16_t kChartAreaKind = 10;
constexpr int16_t kChartAreaEventSelector = 1;
constexpr int16_t kPluginAreaKind = 11;

// The routine that serves the area in a dialog built from a form, if any.
AreaRoutine DialogRoutine(ConstStringPtr areaName, int16_t kind) {
  if (!gAccess.inFormDialog || !gAccess.inFormDialog()) return nullptr;
  if (kind == kAreaKindStraight || (kind >= 600 && kind <= 650)) return nullptr;
  if (areaName[0] == 0 || areaName[0] > 30) return nullptr;
  Str255 name;
  std::memcpy(name, areaName, size_t(areaName[0]) + 1);
  name[++name[0]] = '#';
  TaggedValue value{};
  value.tag = kTagUndefined;
  GetProcessVariable(name, &value);
  const int32_t key = (value.tag == kTagLongint || value.tag == kTagReal) ? ValueToLongint(&value) : 0;
  if (key == 0) return nullptr;
  const auto found = Routines().find(key);
  return found == Routines().end() ? nullptr : found->second;
}

// The command index of the area: 0 when it names none.
int16_t AreaCommand(Handle object, uint8_t areaKind) {
  Str255 name = {0};
  int16_t compact = 0;
  if (gAccess.command) gAccess.command(object, name, &compact);
  if (name[0] >= 1 && name[1] == kCompactCommandMarker) {
    CommandEntry entry;
    return compact > 0 && GetPackageCommand(compact, &entry) ? compact : 0;
  }
  if (areaKind == kChartAreaKind) {
    const PackageRecord* chart = PackageAt(1);
    if (chart == nullptr) return 0;
    const int32_t index = int32_t(chart->firstCommandOffset) + 1;
    CommandEntry entry;
    return index <= INT16_MAX && GetPackageCommand(int16_t(index), &entry) && entry.packageNumber == 1
               ? int16_t(index)
               : 0;
  }
  if (name[0] == 0) return 0;
  return FindPluginCommand(name, false);
}

// The kind sent for the argument into `kind`; false when nothing is to be
// sent. Kind 0 (the idle event) is a kind like any other.
bool KindToSend(Handle object, int16_t argument, int16_t* kind) {
  switch (argument) {
    case 0:
      if (gAccess.setStateByte) {
        gAccess.setStateByte(object, 0, 0);
        gAccess.setStateByte(object, 1, 0);
      }
      if (gAccess.setPrivateData) gAccess.setPrivateData(object, 0);
      *kind = kAreaKindSetUp;
      return true;
    case 2: *kind = kAreaKindRelease; return true;
    case 3: *kind = kAreaKindThird; return true;
    default: break;
  }
  *kind = PluginAreaEvent.kind;
  // Paired kinds go once per change of their state byte.
  auto paired = [&](int16_t which, bool begin) {
    const uint8_t state = gAccess.stateByte ? gAccess.stateByte(object, which) : 0;
    if ((state != 0) == begin) return false;
    if (gAccess.setStateByte) gAccess.setStateByte(object, which, begin ? 1 : 0);
    return true;
  };
  switch (*kind) {
    case kAreaKindBeginA: return paired(1, true);
    case kAreaKindEndA: return paired(1, false);
    case kAreaKindBeginB: return paired(0, true);
    case kAreaKindEndB: return paired(0, false);
    default: return true;
  }
}

}  // namespace

static InstallSlot pluginAreaAccessSlot("InstallPluginAreaAccess", SlotNeed::kRequired);
void InstallPluginAreaAccess(const PluginAreaAccess* access) {
  pluginAreaAccessSlot.Fill(access != nullptr);
  gAccess = access ? *access : PluginAreaAccess{};
}

const PluginAreaAccess& InstalledPluginAreaAccess() { return gAccess; }

void RegisterAreaRoutine(int32_t key, AreaRoutine routine) {
  if (key == 0) return;
  if (routine) Routines()[key] = routine;
  else Routines().erase(key);
}

intptr_t SendAreaEvent(Handle object, int16_t kindArgument) {
  if (!object || !*object || !gAccess.kind) return 0;
  const uint8_t areaKind = gAccess.kind(object);
  if (areaKind == 0) return 0;
  const int16_t savedFile = CurrentResourceFile();
  SelectStructureResourceFile();
  EventRecord event = PluginAreaEvent;
  const uint8_t lockState = GetHandleFlags(object);
  LockHandle(object);
  bool areaGone = false;

  Str255 areaName = {0};
  if (gAccess.name) gAccess.name(object, areaName);
  if (areaName[0] > 31) areaName[0] = 31;
  AreaRoutine routine = DialogRoutine(areaName, kindArgument == 1 ? event.kind : int16_t(-1));
  const int16_t command = routine ? int16_t(0) : AreaCommand(object, areaKind);
  if (!routine && command == 0) {
    event.message = kAreaNoPackageMessage;
  } else {
    Rect areaRect = {0, 0, 0, 0};
    if (event.kind == kAreaKindUpdateRect && kindArgument == 1) {
      if (gAccess.updateRect) areaRect = gAccess.updateRect();
    } else if (gAccess.rect) {
      areaRect = gAccess.rect(object);
    }
    int16_t kind = 0;
    if (KindToSend(object, kindArgument, &kind)) {
      event.kind = kind;
      Str255 commandName = {0};
      int16_t compact = 0;
      if (gAccess.command) gAccess.command(object, commandName, &compact);
      RgnHandle savedClip = nullptr;
      if (!(commandName[0] >= 1 && commandName[1] == kCompactCommandMarker) && CurrentPort()) {
        savedClip = NewRegion();
        GetClipRegion(savedClip);
        Rect clip = areaRect;
        const Rect current = gAccess.clipRect ? gAccess.clipRect() : Rect{0, 0, 0, 0};
        if (current.bottom > current.top && current.right > current.left) {
          clip.top = std::max(clip.top, current.top);
          clip.left = std::max(clip.left, current.left);
          clip.bottom = std::min(clip.bottom, current.bottom);
          clip.right = std::min(clip.right, current.right);
          if (clip.bottom < clip.top) clip.bottom = clip.top;
          if (clip.right < clip.left) clip.right = clip.left;
        }
        ClipToRect(&clip);
      }
      MethodContext* savedContext = EnterContext(NeutralContext());
      int32_t data = gAccess.privateData ? gAccess.privateData(object) : 0;
      const uint32_t disposals = gAccess.disposals ? gAccess.disposals() : 0;
      if (routine) {
        routine(&data, areaName, &areaRect, &event);
      } else {
        void* block[5] = {&event, &areaRect, areaName, &data, nullptr};
        intptr_t result = -1;
        // The chart area takes its events at selector 1 of its entry, not
        // as one of its language commands.
        PackageRecord* chart = areaKind == kChartAreaKind ? PackageAt(1) : nullptr;
        if (chart != nullptr) PackCommandCall(1, kChartAreaEventSelector, block, &chart->data, &result, true);
        else CallPackageCommand(command, block, &result, true);
      }
      // The call may have closed the area's form and freed the object.
      if (gAccess.disposals && gAccess.disposals() != disposals &&
          !(gAccess.objectLive && gAccess.objectLive(object))) {
        areaGone = true;
        DebugTrace("plug-in area went during its call: not written back");
      }
      if (!areaGone && gAccess.setPrivateData) gAccess.setPrivateData(object, data);
      RestoreContext(savedContext);
      if (savedClip) {
        SetClipRegion(savedClip);
        FreeRegion(savedClip);
      }
    }
  }
  PluginAreaEvent = event;
  if (!areaGone) SetHandleFlags(object, lockState);
  SelectResourceFile(savedFile);
  return PluginAreaEvent.message;
}

intptr_t SendFormAreaValues(Handle object, int16_t kind, const AreaValueEvent* values) {
  PluginAreaEvent.kind = kind;
  PluginAreaEvent.message = values ? values->value : 0;
  PluginAreaEvent.ticks = values ? uint32_t(uint16_t(values->index)) : 0;
  PluginAreaEvent.point = Point{0, int16_t(values ? values->scope : 0)};
  PluginAreaEvent.modifiers = values ? uint16_t(values->secondValue) : 0;
  return SendAreaEvent(object, 1);
}

intptr_t SendFormAreaContext(Handle object, int16_t kind, const AreaContext* context) {
  PluginAreaEvent.kind = kind;
  PluginAreaEvent.message = reinterpret_cast<intptr_t>(context);
  PluginAreaEvent.ticks = CurrentTicks();
  return SendAreaEvent(object, 1);
}

bool AreaTakesAreaMessages(Handle object) {
  const uint8_t kind = object && *object && gAccess.kind ? gAccess.kind(object) : 0;
  if (kind != kChartAreaKind && kind != kPluginAreaKind) return false;
  CommandEntry entry;
  const int16_t command = AreaCommand(object, kind);
  if (command == 0 || !GetPackageCommand(command, &entry)) return false;
  const PackageRecord* package = PackageAt(entry.packageNumber);
  return package != nullptr && package->areaMessages != 0;
}

void FormAreaData(Handle object, void** data, int32_t* size) {
  Handle value = PluginAreaValue(object);
  *data = value;
  *size = value ? HandleByteSize(value) : 0;
}

intptr_t SendFormAreaEvent(Handle object, int16_t kind, const void* data) {
  if (data) std::memcpy(&PluginAreaEvent.message, data, sizeof PluginAreaEvent.message);
  if (kind >= 0 && kind <= 3) return SendAreaEvent(object, kind);
  PluginAreaEvent.kind = kind;
  PluginAreaEvent.ticks = kind == kAreaKindUpdate ? 0 : CurrentTicks();
  return SendAreaEvent(object, 1);
}
