// VFolder::ListNames: the names in a folder, through the wide listing calls.
#include "framework/core/files/vfolder.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/varray_list.h"
#include "platform/fs/win_folders.h"

namespace {

// The framework type of a name's extension; 0 when it has none.
FourCharCode TypeOfName(const VString* name) {
  const FourCharCode extension = VSystem::ExtensionOfPath(name);
  return extension && gSystem ? gSystem->TypeForExtension(extension) : 0;
}

bool InTypes(const VLongArray* types, FourCharCode type) {
  for (int32_t i = 1; i <= types->GetCount(); ++i)
    if (FourCharCode(types->GetLong(i)) == type) return true;
  return false;
}

}  // namespace

VArrayListPtrOf<VString*>* VFolder::ListNames(const VLongArray* types, int32_t kind) {
  std::u16string pattern = GetWidePath() + u"*.*";
  win::WIN32_FIND_DATAW found;
  win::HANDLE search = win::FindFirstFileW(pattern.c_str(), &found);
  if (search == win::INVALID_HANDLE_VALUE) return nullptr;
  auto* names = new VArrayListPtrOf<VString*>();
  do {
    if (found.fileName[0] == u'.') continue;
    const bool folder = (found.fileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
    if ((kind == 1 && folder) || (kind == 2 && !folder)) continue;
    auto* name = new VStr<255>();
    name->SetUniCString(found.fileName);
    if (types && !folder && !InTypes(types, TypeOfName(name))) {
      delete name;
      continue;
    }
    names->Append(name);
  } while (win::FindNextFileW(search, &found));
  win::FindClose(search);
  return names;
}
