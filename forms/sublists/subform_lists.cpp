#include "forms/sublists/subform_lists.h"

#include <cstring>

#include "engine/engine.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/sublists/subrecord_chain.h"
#include "platform/mem/handles.h"

int16_t SubformListNumber(Handle areaObject) {
  if (!areaObject || !*areaObject || HandleByteSize(areaObject) < int32_t(sizeof(SubformObject)) ||
      ObjectHead(areaObject)->kind != kObjSubform)
    return 0;
  return ObjectAs<SubformObject>(areaObject)->subformTable;
}

int16_t SubformAreaFlags(Handle areaObject) {
  if (!areaObject || !*areaObject || HandleByteSize(areaObject) < int32_t(sizeof(SubformObject)) ||
      ObjectHead(areaObject)->kind != kObjSubform)
    return 0;
  return int16_t(ObjectAs<SubformObject>(areaObject)->subformWord & 0xFF);
}

int16_t SubformEntryIndex(Handle areaObject, const FormWindow* form) {
  if (!form || !areaObject || !form->subforms || form->subformCount <= 0) return 0;
  return SubformEntryOfArea(form, areaObject);
}

void DrawSubformArea(Handle, bool, FormWindow*) {}
void DrawSubformRow(FormWindow*, int16_t, int32_t) {}
int32_t SubformListRowCount(FormWindow*, const SubformEntry&) { return 0; }
Rect SubformRowsRect(const FormWindow* form, const SubformEntry& entry) { return SubformRowBand(form, entry); }
Handle SubformHitTest(Point, RecordBuffer** inOutRecord, Handle* outArea, SubformClick* event) {
  if (inOutRecord) *inOutRecord = nullptr;
  if (outArea) *outArea = nullptr;
  if (event) event->row = -1;
  return nullptr;
}
void SelectSubformRow(SubformClick*) {}
void SubformScrollAction(ControlHandle, int16_t, FormWindow*) {}
void ScrollSubformDown(FormWindow*, int16_t) {}
void ScrollSubformUp(FormWindow*, int16_t) {}
void PageSubformDown(FormWindow*, int16_t) {}
void PageSubformUp(FormWindow*, int16_t) {}
void EnterSubformArea(Handle, FormWindow*) {}
void DrawSubformMarker(FormWindow*) {}
void HideSubformMarker(FormWindow*) {}

RecordBuffer* FormSubrecord(const FormWindow* form, int16_t field) {
  if (!form || field < 1 || !form->currentSubrecords) return nullptr;
  if (HandleByteSize(form->currentSubrecords) < int32_t(field * sizeof(RecordBuffer*))) return nullptr;
  RecordBuffer* r = nullptr;
  std::memcpy(&r, *form->currentSubrecords + (field - 1) * int32_t(sizeof r), sizeof r);
  return r;
}

void SetFormSubrecord(FormWindow*, int16_t, RecordBuffer*) {}
