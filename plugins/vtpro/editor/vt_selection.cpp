#include "plugins/vtpro/editor/vt_selection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/foundation.h"
#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "plugins/vtpro/editor/vt_draw.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_objects.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

constexpr int16_t kObjectMethodMark = 12345;
constexpr uint16_t kMixedColour = 65535;

Handle ListOf(Handle context) { return VTDoc(VTContext(context)->document)->objectList; }

bool InBox(Point p, VTRect r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

bool SameColour(const VTRGB& a, const VTRGB& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

bool IsTextKind(int32_t kind) { return kind == kVTText || kind == kVTField || kind == kVTVariable; }

// A differing value becomes -1 when the value so far is positive.
void Merge(int16_t* so, int16_t value) {
  if (*so > 0 && value != *so) *so = -1;
}

}  // namespace

int16_t VTHitTestObjects(Handle context, Point window, int32_t* index, int16_t* part, bool backToFront) {
  const VTAreaContext& c = *VTContext(context);
  const Point p = VTWindowToLayout(c, window);
  Handle list = ListOf(context);
  *index = -1;
  *part = 0;
  for (int32_t at = backToFront ? VTObjects(list)->lastObject : VTObjects(list)->firstObject; at >= 0;) {
    const VTObjectRecord& o = *VTObjectAt(list, at);
    const VTRect b = o.bounds;
    const bool line = o.kind == kVTLine;
    const bool vertical = line && b.bottom - b.top > b.right - b.left;
    const bool horizontal = line && !vertical;
    int16_t hit = -1;
    if (InBox(p, VTHandleRect(b.left, b.top))) hit = 1;
    else if (!vertical && InBox(p, VTHandleRect(b.right, b.top))) hit = 2;
    else if (!horizontal && InBox(p, VTHandleRect(b.left, b.bottom))) hit = 4;
    else if (!line && InBox(p, VTHandleRect(b.right, b.bottom))) hit = 3;
    else if (InBox(p, b)) hit = 0;
    if (hit >= 0) {
      *index = at;
      *part = hit;
      return 1;
    }
    at = backToFront ? o.prev : o.next;
  }
  return 0;
}

void VTSelectObject(Handle context, int32_t index, bool redraw, bool toggle) {
  VTObjectRecord* o = VTObjectAt(ListOf(context), index);
  const int16_t was = o->selected;
  o->selected = toggle ? int16_t(1 - was) : int16_t(1);
  if (redraw && o->selected != was) VTInvertHandles(context, *VTObjectAt(ListOf(context), index));
}

void VTDeselectAll(Handle context, bool redraw) {
  Handle list = ListOf(context);
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    if (!VTObjectAt(list, at)->selected) continue;
    if (redraw) VTInvertHandles(context, *VTObjectAt(list, at));
    VTObjectAt(list, at)->selected = 0;
  }
}

void VTSelectInRect(Handle context, VTRect r, bool redraw, bool extend) {
  if (!extend) VTDeselectAll(context, redraw);
  Handle list = ListOf(context);
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    VTObjectRecord* o = VTObjectAt(list, at);
    const VTRect b = o->bounds;
    const bool meets = std::max(b.left, r.left) < std::min(b.right, r.right) &&
                       std::max(b.top, r.top) < std::min(b.bottom, r.bottom);
    if (o->selected || !meets) continue;
    o->selected = 1;
    if (redraw) VTInvertHandles(context, *o);
  }
}

int32_t VTDeleteSelected(Handle context) {
  Handle list = ListOf(context);
  int32_t deleted = 0;
  for (int32_t at = VTObjects(list)->firstObject; at >= 0;) {
    const int32_t next = VTObjectAt(list, at)->next;
    if (VTObjectAt(list, at)->selected) {
      VTDeleteObject(list, at);
      ++deleted;
    }
    at = next;
  }
  if (deleted > 0) {
    VTRenumberObjects(list);
    VTAreaContext* c = VTContext(context);
    c->contentDirty = c->contentChanged = 1;
    c->modified = 1;
  }
  return deleted;
}

int16_t VTGetSelectionAttributes(Handle context, VTAttributeBlock* out) {
  const VTAreaContext& c = *VTContext(context);
  VTAttributeBlock a{};
  VTCopyText(a.fontName, c.defaultFont);
  a.fontSize = c.defaultFontSize;
  a.fontStyle = c.defaultFontStyle;
  a.textAlign = c.defaultTextAlign;
  a.framePattern = c.defaultFramePattern;
  a.fillPattern = c.defaultFillPattern;
  a.foreColor = c.defaultForeColor;
  a.backColor = c.defaultBackColor;
  a.lineWidth = c.defaultLineWidth;
  bool anyText = false, any = false;
  Handle list = ListOf(context);
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    const VTObjectRecord& o = *VTObjectAt(list, at);
    if (!o.selected) continue;
    if (IsTextKind(o.kind)) {
      if (!anyText) {
        VTCopyText(a.fontName, o.fontName);
        a.fontSize = o.fontSize;
        a.fontStyle = o.fontStyle;
        a.textAlign = o.textAlign;
        anyText = true;
      } else {
        if (a.fontName[0] != 0 && std::memcmp(a.fontName, o.fontName, size_t(a.fontName[0]) + 1) != 0)
          a.fontName[0] = 0;
        if (a.fontSize > 0 && o.fontSize != a.fontSize) a.fontSize = 0;
        Merge(&a.fontStyle, o.fontStyle);
        Merge(&a.textAlign, o.textAlign);
      }
    }
    if (!any) {
      a.framePattern = o.framePattern;
      a.fillPattern = o.fillPattern;
      a.foreColor = o.foreColor;
      a.backColor = o.backColor;
      a.lineWidth = o.lineWidth;
      any = true;
    } else {
      Merge(&a.framePattern, o.framePattern);
      Merge(&a.fillPattern, o.fillPattern);
      Merge(&a.lineWidth, o.lineWidth);
      if (!IsTextKind(o.kind)) Merge(&a.textAlign, o.textAlign);
      if (!SameColour(a.foreColor, o.foreColor)) a.foreColor = {kMixedColour, kMixedColour, kMixedColour};
      if (!SameColour(a.backColor, o.backColor)) a.backColor = {kMixedColour, kMixedColour, kMixedColour};
    }
  }
  *out = a;
  return any ? 1 : 0;
}

void VTSyncPalette(Handle context, bool redraw) {
  VTAttributeBlock a;
  const bool selection = VTGetSelectionAttributes(context, &a) != 0;
  VTAreaContext* c = VTContext(context);
  if (!selection) {
    VTCopyText(a.fontName, c->defaultFont);
    a.fontSize = c->defaultFontSize;
    a.framePattern = c->defaultFramePattern;
    a.fillPattern = c->defaultFillPattern;
    a.foreColor = c->defaultForeColor;
    a.backColor = c->defaultBackColor;
    a.lineWidth = c->defaultLineWidth;
  }
  const bool changed = std::memcmp(c->lastFont, a.fontName, size_t(a.fontName[0]) + 1) != 0 ||
                       c->lastFontSize != a.fontSize || c->lastFontStyle != a.fontStyle ||
                       c->lastTextAlign != a.textAlign || c->lastFramePattern != a.framePattern ||
                       c->lastFillPattern != a.fillPattern || !SameColour(c->lastForeColor, a.foreColor) ||
                       !SameColour(c->lastBackColor, a.backColor) || c->lastLineWidth != a.lineWidth;
  VTCopyText(c->lastFont, a.fontName);
  c->lastFontSize = a.fontSize;
  c->lastFontStyle = a.fontStyle;
  c->lastTextAlign = a.textAlign;
  c->lastFramePattern = a.framePattern;
  c->lastFillPattern = a.fillPattern;
  c->lastForeColor = a.foreColor;
  c->lastBackColor = a.backColor;
  c->lastLineWidth = a.lineWidth;
  if (redraw && changed && c->viewMode == kVTDesignView && c->showPalette) c->paletteDirty = 1;
}

void VTSetTool(Handle context, int16_t tool) {
  VTAreaContext* c = VTContext(context);
  c->currentTool = tool;
  if (c->showPalette) c->paletteDirty = 1;
}

void VTResetTool(Handle context) {
  if (VTContext(context)->currentTool != 0) VTSetTool(context, 0);
}

int32_t VTCallObjectMethod(Handle context, int32_t event, int32_t number, const VTObjectRecord* object) {
  const VTAreaContext& c = *VTContext(context);
  if (c.objectMethodName[0] == 0 || c.objectMethodMark != kObjectMethodMark) return 1;
  const int32_t kind = object != nullptr && (event == 1 || event == 2 || event == 4) ? object->kind : 0;
  char call[300];
  const int n = std::snprintf(call, sizeof call, "%.*s(%u;%d;%d;%d)", c.objectMethodName[0],
                              reinterpret_cast<const char*>(c.objectMethodName + 1), c.reference, event, number, kind);
  if (n <= 0 || n >= 256) return 1;
  Handle text = AllocHandle(n);
  if (text == nullptr) return 1;
  std::memcpy(*text, call, size_t(n));
  TaggedValue result;
  std::memset(&result, 0, sizeof result);
  result.tag = kTagLongint;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.handle = text;
  b.long1 = reinterpret_cast<intptr_t>(&result);
  GrafPtr port = CurrentPort();
  const int16_t error = VTSendHost(EX_FORMULA_EVALUATE_TEXT, &b);
  FreeHandle(text);
  SetCurrentPort(port);
  if (error != 0) return error;
  if (result.tag == kTagReal) return int32_t(ValueReal(&result));
  return result.tag == kTagLongint ? ValueLongint(&result) : 0;
}

int32_t VTSendObjectEvent(Handle context, int32_t index, int32_t event) {
  if (index < 0) return VTCallObjectMethod(context, event, -1, nullptr);
  const VTObjectRecord copy = *VTObjectAt(ListOf(context), index);
  return VTCallObjectMethod(context, event, copy.order, &copy);
}
