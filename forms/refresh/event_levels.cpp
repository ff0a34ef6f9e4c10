#include "forms/refresh/event_levels.h"

void SetTableChangeTracking(bool) {}
bool TableChangeTracking() { return true; }
int16_t CurrentEventLevel() { return 0; }
void InstallEventLevelReader() {}
bool PushEventLevel() { return true; }
void EndEventLevel() {}
void BeginEventLevel(Handle, Handle, RecordBuffer*) {}
RecordBuffer* LevelFormRecord() { return nullptr; }
bool LevelTableCounter(int16_t, int32_t*) { return false; }
bool TableChangedSinceLevel(int16_t) { return true; }
void ClearLevelMarks(ConstStringPtr) {}
void ClearProcessMark(ConstStringPtr) {}
bool VariableChangedAtLevel(Handle, bool, int16_t, bool) { return true; }
