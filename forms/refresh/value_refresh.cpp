#include "forms/refresh/value_refresh.h"

namespace {
RefreshRunTimeSteps gSteps = {};
}

void InstallRefreshDrawing(const RefreshDrawing*) {}
void InstallRefreshRunTimeSteps(const RefreshRunTimeSteps* steps) { gSteps = steps ? *steps : RefreshRunTimeSteps{}; }
const RefreshRunTimeSteps& RefreshSteps() { return gSteps; }
void RefreshFieldObject(Handle, RefreshPass*) {}
void RefreshActiveObject(Handle, RefreshPass*) {}
void SendObjectEvent(FormWindow*, Handle, int16_t) {}
RecordBuffer* CurrentRecordOfPath(RecordBuffer** record, int16_t) {
  if (record) *record = nullptr;
  return nullptr;
}
int16_t TextLineCount(const uint8_t*, int32_t, const Rect&, int16_t, int16_t, int16_t) { return 0; }
int16_t TextScrollMaximum(const uint8_t*, int32_t, const Rect&, int16_t, int16_t, int16_t) { return 0; }
Rect ObjectWindowRect(FormWindow*, Handle object) { return ObjectRect(object); }
void InvalObjectRect(FormWindow*, Handle) {}
bool QueueObjectValue(FormWindow*, Handle, int32_t) { return false; }
bool TakeQueuedObjectValue(FormWindow*, QueuedObjectValue*) { return false; }
int32_t QueuedObjectCount(const FormWindow*) { return 0; }
void DisposeObjectQueue(FormWindow*) {}
