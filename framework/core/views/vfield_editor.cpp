#include "framework/core/views/vfield_editor.h"
#include "platform/base/install_slots.h"

namespace {
FieldEditorMaker gMaker = nullptr;
}  // namespace

static InstallSlot fieldEditorMakerSlot("InstallFieldEditorMaker", SlotNeed::kFilledAtStart);
void InstallFieldEditorMaker(FieldEditorMaker maker) {
  fieldEditorMakerSlot.Fill(maker != nullptr);
  gMaker = maker;
}

VFieldEditor* MakeFieldEditor(int16_t kind) {
  if (!gMaker || kind < kFieldEditorKindFirst || kind > kFieldEditorKindLast) return nullptr;
  return gMaker(kind);
}
