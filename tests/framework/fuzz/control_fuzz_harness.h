// The harness of the fuzz targets over controls made from resources of any
// bytes. A target is a table of kinds; the first input byte chooses one, the
// rest is cut into parts (FrameworkFuzzParts): the kind's resource and the
// target's two other resources, each of id 128. Every command number a
// control names exists (the parent makes them on request). The control is
// made, drawn into an off-screen port in the target's values of its
// command, duplicated under another parent, the copy drawn, and both
// deleted.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/io/vres_file.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/controls/vcontrol_view.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework_fuzz_world.h"
#include "platform/rsrc/resource_files.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

struct ControlFuzzKind {
  const char* resourceType;
  VControlView* (*make)(VView* parent, VPort* port, VResFile* file);
  bool idles;  // given an idle turn (a key lock keeps time)
};

struct ControlFuzzTarget {
  std::vector<ControlFuzzKind> kinds;
  const char* partTypes[2];  // the second and third parts' resource types
  std::vector<int32_t> values;
  bool textValue;  // also a text longer than any control is wide
  bool copyFirst;  // the copy deleted first: it shares its source's menu
};

// Drawn in an off-screen port of its size (kept within reason).
inline void DrawControl(VFrame* control) {
  const int32_t width = std::clamp(control->GetWidth(), 8, 256), height = std::clamp(control->GetHeight(), 8, 256);
  VOffscreenPort port(width, height, 32);
  port.SetLook(2);
  control->Draw(&port);
}

inline void UseControl(const ControlFuzzTarget& target, uint8_t kind, VResFile* file) {
  FuzzCommandPanel panel, other;
  VMeasuringPort measuring;
  const ControlFuzzKind& k = target.kinds[kind];
  VControlView* control = k.make(&panel, &measuring, file);
  FrameworkFuzzMust(control->GetParent() == &panel, "a control outside its parent");
  DrawControl(control);
  if (VCommand* command = control->GetCommand()) {
    for (int32_t value : target.values) {
      command->SetLongValue(nullptr, value, kInvalNone);
      DrawControl(control);
    }
    if (target.textValue) {
      VUniString text;
      text.SetAnsiCString("a text longer than the control is wide, and then some more");
      command->SetStringValue(nullptr, &text, kInvalNone);
      DrawControl(control);
    }
    command->SetEnabled(false, kInvalNone);
    DrawControl(control);
    command->SetEnabled(true, kInvalNone);
  }
  if (k.idles) control->OnIdle(0);
  VFrame* copy = control->Duplicate(&other, &measuring);
  FrameworkFuzzMust(copy != nullptr, "a control did not duplicate");
  FrameworkFuzzMust(copy->GetWidth() == control->GetWidth() && copy->GetHeight() == control->GetHeight(),
                    "a copy of another size");
  DrawControl(copy);
  if (target.copyFirst) {
    copy->Close();
    delete copy;
    control->Close();
    delete control;
    return;
  }
  // Either may go first: the source here, the copy with its parent.
  control->Close();
  delete control;
  DrawControl(copy);
}

// Makes and uses one control of the kind from a resource image of the parts.
inline void UseControlOf(const ControlFuzzTarget& target, uint8_t kind, const std::vector<std::string>& parts) {
  std::vector<Res> list;
  for (size_t i = 0; i < parts.size(); ++i)
    list.push_back({i == 0 ? target.kinds[kind].resourceType : target.partTypes[i - 1], 128, parts[i]});
  const int16_t number = FrameworkFuzzOpenResources(list);
  FrameworkFuzzMust(number > 0, "the resource image did not open");
  {
    VResFile file(number);
    UseControl(target, kind, &file);
  }
  CloseResourceFile(number);
}

// One input of a target. `warm` runs first (once per program is its own
// business): what the looks keep from their first use on is not counted.
inline int RunControlFuzz(const ControlFuzzTarget& target, void (*warm)(), const uint8_t* bytes, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  FrameworkFuzzUseGraphics();
  warm();
  FrameworkFuzzBegin(bytes, size);
  const uint8_t kind = uint8_t(bytes[0] % target.kinds.size());
  UseControlOf(target, kind, FrameworkFuzzParts(bytes + 1, size - 1, 3));
  FrameworkFuzzEnd();
  return 0;
}
