#include "framework/core/views/vfield_editor.h"

namespace {
FieldEditorMaker gMaker = nullptr;
}  // namespace

void InstallFieldEditorMaker(FieldEditorMaker maker) { gMaker = maker; }

VFieldEditor* MakeFieldEditor(int16_t kind) {
  if (!gMaker || kind < kFieldEditorKindFirst || kind > kFieldEditorKindLast) return nullptr;
  return gMaker(kind);
}
