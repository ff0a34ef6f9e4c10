// The parts of CheckEnteredValue shared between its files.
#pragma once

#include <cstdint>

#include "forms/checks/entry_checks.h"

struct TaggedValue;

// The inputs of a field object's check.
struct FieldEntryCall {
  Handle pageObjects;
  Handle fieldTable;
  Handle formTable;
  RecordBuffer* fieldRecord;
  RecordBuffer* formRecord;
  int32_t recordNumber;
  int16_t fieldTableNumber;
  int16_t formTableNumber;
  FormWindow* window;
};

// An active object that is not a plug-in area.
uint8_t CheckActiveObject(EntryCheck* check);
// A plug-in area: its leave and enter events.
uint8_t CheckPluginAreaEntry(EntryCheck* check, uint8_t movingOn, FormWindow* window);
// FormClipRect set to the displayed form's rectangle and clipped to.
void ClipToDisplayedForm(FormWindow* window);

// The entered text read as a real, a date or a time, checked (unless the
// check is off) against its kind's form and the object's lists and bounds;
// the real is returned, the date and the time are stored in the value.
double CheckedRealEntry(EntryCheck* check, ConstStringPtr entered);
void TakeDateEntry(EntryCheck* check, ConstStringPtr entered, TaggedValue* value);
void TakeTimeEntry(EntryCheck* check, ConstStringPtr entered, TaggedValue* value);
