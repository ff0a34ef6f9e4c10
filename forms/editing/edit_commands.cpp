#include "forms/editing/edit_commands.h"

#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"

void HandleFormMenuCommand(FormEventContext*, int32_t) {}
WindowPtr FrontDocumentWindow(WindowPtr) { return nullptr; }
bool HandleEditCommand(int32_t, FormEventContext*) { return false; }
void UndoEntryText(FormEventContext*) {}
void EditClear(FormEventContext*) {}
void EditCopyCut(bool, FormEventContext*) {}
void EditPaste(FormEventContext*) {}
void SelectAllInEntry(FormEventContext*) {}
void GetEntryFieldContext(const FormWindow*, EntryObjectContext* out) { *out = {}; }
void GetEntryVariableContext(const FormWindow*, EntryObjectContext* out) { *out = {}; }
bool ReadClipboardPicture(const PictureCompressionSettings*, TaggedValue*, bool) { return false; }
int16_t JpegCompressorAvailable(PictureCompressionSettings*) { return kNoPictureCompressor; }
void ComputeEditMenuStates(FormWindow*, uint8_t*) {}
void ApplyEditMenuStates(const uint8_t*) {}
void AddEditCommandHandlers(FormRunHandlers* handlers) { handlers->menuCommand = HandleFormMenuCommand; }
