/*
 * Keeps the library's module and a loaded flag that decides whether loading or freeing does
 * anything. A failed load leaves the flag false, so the next call tries again.
 */
#include "framework/core/views/rich_text_library.h"

#include "framework/core/io/vsystem.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/ui/rich_edit.h"

namespace {

bool gRichTextLoaded = false;
win::HMODULE gRichTextModule = nullptr;
void* gRichTextInstance = nullptr;

}  // namespace

void LoadRichTextLibrary() {
  if (gRichTextLoaded) return;
  // The library needs OLE; its answer is not what decides: the load is.
  win::OleInitialize(nullptr);
  gRichTextInstance = gSystem ? gSystem->GetOwnerInstance() : nullptr;
  gRichTextModule = win::LoadLibraryA(win::kRichEditLibraryName);
  gRichTextLoaded = gRichTextModule != nullptr;
}

void FreeRichTextLibrary() {
  if (!gRichTextLoaded) return;
  win::FreeLibrary(gRichTextModule);
  gRichTextModule = nullptr;
  // Cleared so that a second call cannot free the module again and a later load can run.
  gRichTextLoaded = false;
}

bool IsRichTextAvailable() { return gRichTextLoaded; }

void* RichTextInstance() { return gRichTextInstance; }
