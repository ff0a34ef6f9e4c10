/*
 * Compiles a syntax text from the program's resources into two binary blocks and packs them, with
 * a list of names, into a resource file. CompileSyntaxFile only finds the folder;
 * CompileSyntaxFileInto compiles first, so a malformed text touches no file, then writes under a
 * temporary name and swaps the result in. One result code runs through the steps: the first
 * failure stays in it and the remaining file steps are skipped.
 */
#include "debugger/syntax_tool.h"

#include <cstring>
#include <vector>

#include "language/syntax/syntax_compiler.h"
#include "platform/fs/catalog.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/rsrc/resources.h"
#include "shell/shell.h"

namespace {

// The length is a single byte, so text beyond 255 bytes is cut off.
void ToPString(const std::string& text, Str255 out) {
  const size_t n = text.size() < 255 ? text.size() : 255;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

// A handle of the bytes (file order) in machine order, as the layer keeps
// a resource it read.
Handle ResourceData(ResType type, const std::vector<uint8_t>& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (h == nullptr) return nullptr;
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  SwapResourceData(nullptr, type, kSwapToMachineOrder, *h, int32_t(bytes.size()));
  return h;
}

Handle CopyOf(Handle source) {
  if (source == nullptr || *source == nullptr) return nullptr;
  const int32_t size = HandleByteSize(source);
  Handle h = AllocHandle(size);
  if (h != nullptr && size > 0) std::memcpy(*h, *source, size_t(size));
  return h;
}

// Deletes the file at the Windows path when it is there.
OSErr DeleteIfThere(const std::string& path) {
  FileSpec spec{};
  // A path that cannot be resolved counts as nothing to delete.
  if (PathToFileSpec(path.c_str(), &spec) != 0) return 0;
  const OSErr error = DeleteFileFromSpec(&spec);
  // -43 is the classic Mac OS code for a file not found, which is no failure here.
  return error == -43 ? OSErr(0) : error;
}

}  // namespace

OSErr CompileSyntaxFile(std::string* error) {
  const std::string folder = FolderPathByKind(kFolderExtensions, true);
  if (folder.empty()) {
    *error = "no extensions folder";
    return -120;
  }
  return CompileSyntaxFileInto(folder, error);
}

OSErr CompileSyntaxFileInto(const std::string& folder, std::string* error) {
  error->clear();
  Str255 listName;
  ToPString("List syntax", listName);
  Handle list = FetchNamedResource(FourCC("TEXT"), listName);
  if (list == nullptr || *list == nullptr) {
    *error = "no \"List syntax\" text";
    return -192;
  }
  const std::string text(reinterpret_cast<const char*>(*list), size_t(HandleByteSize(list)));
  std::vector<uint8_t> synt, gram;
  if (!CompileSyntaxList(text, &synt, &gram, error)) return -1;
  // Copied because the fetched handle already belongs to a resource file, while a new entry needs
  // a handle of its own. Without the list, the file is written with no names.
  Handle names = CopyOf(FetchResource(FourCC("STR#"), 8));

  // The file is made as "SYNT.RSR" and renamed once whole; a data part
  // "SYNT" has nothing to hold and goes.
  const std::string made = folder + "\\SYNT.RSR";
  const std::string final = folder + "\\SYNT.QZXR";
  OSErr result = DeleteIfThere(made);
  if (result == 0) {
    Str255 path;
    ToPString(made, path);
    CreateResourceFile(path);
    result = LastResourceError();
    // Opening the new file makes it the current one, which the added entries go to; the previous
    // choice is put back after closing.
    const int16_t saved = CurrentResourceFile();
    const int16_t file = result == 0 ? OpenResourceFile(path) : int16_t(-1);
    if (file < 0 && result == 0) result = LastResourceError();
    if (file >= 0) {
      Str255 none = {0};
      Str255 namesName;
      ToPString("Debug Command list", namesName);
      AddResourceEntry(ResourceData(FourCC("SYNT"), synt), FourCC("SYNT"), 0, none);
      if (result == 0) result = LastResourceError();
      AddResourceEntry(ResourceData(FourCC("GRAM"), gram), FourCC("GRAM"), 1, none);
      if (result == 0) result = LastResourceError();
      if (names != nullptr) {
        // The entry takes the handle over, so the variable is cleared to keep the cleanup below
        // from freeing it again.
        AddResourceEntry(names, FourCC("STR#"), 8, namesName);
        names = nullptr;
        if (result == 0) result = LastResourceError();
      }
      CloseResourceFile(file);
      // Closing writes the file out, so its error counts like those of the entries.
      if (result == 0) result = LastResourceError();
      if (saved >= 0) SelectResourceFile(saved);
    }
  }
  if (names != nullptr) FreeHandle(names);
  if (result == 0) result = DeleteIfThere(folder + "\\SYNT");
  // The old file goes only once the new one is complete, since the rename needs the name to be
  // free.
  if (result == 0) result = DeleteIfThere(final);
  if (result == 0) {
    FileSpec spec{};
    result = PathToFileSpec(made.c_str(), &spec);
    Str255 newName;
    ToPString("SYNT.QZXR", newName);
    if (result == 0) result = RenameFile(&spec, newName);
  }
  if (result == 0) {
    std::string native;
    result = NativeFromWindowsPath(final.c_str(), &native);
    if (result == 0) result = SetTypeAndCreator(native, FourCC("QZRS"), FourCC("QZ>6"));
  }
  if (result != 0 && error->empty()) *error = "the file could not be written (" + std::to_string(result) + ")";
  return result;
}
