#include "forms/drawing/form_object_drawing.h"

#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"

Point FormDrawOffset() { return Point{FormOriginV, FormOriginH}; }
void SetFormDrawOffset(int16_t h, int16_t v) {
  FormOriginH = h;
  FormOriginV = v;
}
Rect FormClipRect() { return CurrentFormRunState()->drawClip; }
void SetFormClipRect(const Rect& rect) { CurrentFormRunState()->drawClip = rect; }
bool FormRowBeingDrawn() { return CurrentFormRunState()->drawingRow != 0; }
void SetFormRowBeingDrawn(bool drawing) { CurrentFormRunState()->drawingRow = drawing ? 1 : 0; }
void FillShapePart(LookPartRecord*, Handle, const Rect&, int16_t) {}
void FillActiveObjectPart(LookPartRecord*, Handle, const Rect&, int16_t) {}
void FillFieldPart(LookPartRecord*, Handle, const Rect&, int16_t) {}
int32_t CallLook(LookRoutine, LookPartRecord*) { return 0; }
void DrawFormObjects(Handle, RecordBuffer*, Handle, bool, bool, FormWindow*, bool, Handle) {}
void DrawFormObjectsWithTexts(Handle, Handle, Handle, bool, FormWindow*) {}
void DrawLineObject(const ShapeObject*) {}
void DrawRectObject(const ShapeObject*) {}
void DrawRoundRectObject(const ShapeObject*) {}
void DrawOvalObject(const ShapeObject*) {}
void DrawTextObject(const TextObject*) {}
void DrawGridObject(const GridObject*) {}
void DrawGroupObject(const GroupObject*) {}
void DrawGroupBoxObject(const TextObject*) {}
void DrawSubformPlaceholder(const SubformObject*, Handle, bool) {}
void DrawPictureObject(Handle) {}
void ObjectFrameOutset(Rect*, Handle) {}
int32_t ObjectBorderLook(Handle) { return 0; }
bool NeedsObjectClip() { return true; }
void ClipToObjectIfNeeded(RgnHandle) {}
void SetObjectClipSetting(int16_t) {}
int16_t ObjectClipSetting() { return 3; }
