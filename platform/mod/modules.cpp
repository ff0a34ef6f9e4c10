#include "platform/mod/modules.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fs/volumes.h"
#include "platform/fs/win_files.h"
#include "platform/mod/system_modules.h"

namespace {

struct LoadedModule {
  void* library = nullptr;              // dlopen handle; null for a stand-in
  const SystemModule* system = nullptr;
  int32_t references = 0;
  std::string nativePath;
  bool program = false;                 // the program itself: never unloaded
};

// Handles are serial numbers so that a freed handle never names a module
// loaded later. A recursive lock: a library's constructors may load others.
struct ModuleTable {
  std::recursive_mutex lock;
  std::map<uintptr_t, LoadedModule> modules;
  // Raised before use, so the first handle is 1 and no handle equals the null that reports
  // failure.
  uintptr_t lastSerial = 0;
};

// Built on the first call, so a static object's constructor that loads a module finds a ready
// table.
ModuleTable& T() {
  static ModuleTable table;
  return table;
}

// Windows names that stand for a library of this system, found by the
// dynamic loader's search when the given folder does not hold them.
struct SystemAlias {
  const char* windowsName;
  const char* libraryName;
};
constexpr SystemAlias kSystemAliases[] = {
    {"odbc32.dll", "libodbc.so.2"},
    {"xerces.dll", "libxerces-c-3.2.so"},
};

const char* SystemAliasOf(const std::string& fileName) {
  for (const SystemAlias& a : kSystemAliases)
    if (strcasecmp(a.windowsName, fileName.c_str()) == 0) return a.libraryName;
  return nullptr;
}

win::HMODULE HandleOf(uintptr_t serial) { return reinterpret_cast<win::HMODULE>(serial); }

// The pointer leads into the map's own node: adding other modules leaves it valid, erasing this
// one ends it.
LoadedModule* Find(win::HMODULE module) {
  auto it = T().modules.find(reinterpret_cast<uintptr_t>(module));
  return it == T().modules.end() ? nullptr : &it->second;
}

win::HMODULE Add(LoadedModule m) {
  uintptr_t serial = ++T().lastSerial;
  T().modules.emplace(serial, std::move(m));
  return HandleOf(serial);
}

std::string ProgramPath() {
  char buf[4096];
  // readlink writes no closing zero, so the string is built from the returned length. A failure
  // gives an empty path.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// The colon counts too: "C:x.dll" is a path, not a name to look for beside the program.
bool IsBareName(const std::string& name) { return name.find_first_of("\\/:") == std::string::npos; }

bool IsRegularFile(const std::string& posixPath) {
  struct stat st;
  return stat(posixPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWithIgnoringCase(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

// The file for a Windows path: the name itself, else its ".so" alias, each in
// the path's own folder. Empty when neither exists.
std::string FindModuleFile(const std::string& windowsPath) {
  // "C:\Ext\QZSLI.DLL" splits into "C:\Ext\" and "QZSLI.DLL". The folder keeps its separator, so a
  // candidate can be appended directly. A path that ends in a separator leaves no name and finds
  // nothing.
  size_t cut = windowsPath.find_last_of("\\/:");
  std::string folder = cut == std::string::npos ? std::string() : windowsPath.substr(0, cut + 1);
  std::string name = windowsPath.substr(folder.size());
  if (name.empty()) return std::string();
  std::vector<std::string> candidates{name};
  if (EndsWithIgnoringCase(name, ".dll")) candidates.push_back(name.substr(0, name.size() - 4) + ".so");
  for (const std::string& candidate : candidates) {
    std::string posix;
    // Only a regular file ends the search; a directory with the wanted name is passed over and the
    // next candidate tried.
    if (NativeFromWindowsPath((folder + candidate).c_str(), &posix) == 0 && IsRegularFile(posix))
      return posix;
  }
  return std::string();
}

std::string PathOfLibrary(void* library) {
  link_map* map = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return std::string();
  return map->l_name;
}

// dlopen answers the same pointer for an object that is already open, so comparing pointers finds
// duplicates whatever name led to them. After two loads of one file the table has one entry with
// references at 2, while the loader's own count is back at 1.
win::HMODULE Register(void* library, const std::string& nativePath) {
  for (auto& [serial, m] : T().modules) {
    if (m.library == library) {
      dlclose(library);  // one dlopen reference per module; we count the rest
      ++m.references;
      return HandleOf(serial);
    }
  }
  LoadedModule m;
  m.library = library;
  m.references = 1;
  m.nativePath = nativePath;
  return Add(std::move(m));
}

win::HMODULE LoadSystemModule(const SystemModule* system) {
  for (auto& [serial, m] : T().modules)
    if (m.system == system) return HandleOf(serial);
  LoadedModule m;
  m.system = system;
  return Add(std::move(m));
}

win::HMODULE Fail(uint32_t error) {
  win::SetLastError(error);
  return nullptr;
}

}  // namespace

win::HMODULE win::LoadLibraryA(const char* fileName) {
  if (!fileName || !*fileName) return Fail(ERROR_INVALID_PARAMETER);
  // Stays held while dlopen runs the library's constructors: a load made by a constructor on this
  // thread enters again, while other threads wait.
  std::lock_guard<std::recursive_mutex> guard(T().lock);
  std::string name = fileName;
  std::string windowsPath = name;
  if (IsBareName(name)) {
    if (const SystemModule* system = FindSystemModule(fileName)) return LoadSystemModule(system);
    std::string program = ProgramPath();
    std::string folder;
    // "/opt/app/host" gives "/opt/app/". If the program's path is unknown, rfind answers npos,
    // npos + 1 wraps to 0 and the folder is empty. Without a Windows form of the folder, only the
    // system aliases below can still match.
    if (WindowsFromNativePath(program.substr(0, program.rfind('/') + 1), &folder) != 0) folder.clear();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    windowsPath = folder.empty() ? std::string() : folder + name;
  }
  std::string nativePath = windowsPath.empty() ? std::string() : FindModuleFile(windowsPath);
  void* library = nullptr;
  if (!nativePath.empty()) {
    // RTLD_NOW resolves every symbol here, so a missing one fails the load instead of a later
    // call. RTLD_LOCAL keeps the library's symbols from serving libraries loaded after it. A file
    // that exists but does not load ends the attempt; no alias is tried.
    library = dlopen(nativePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return Fail(ERROR_BAD_EXE_FORMAT);
  } else {
    // Only the last part of the name matters here, so "C:\Ext\odbc32.dll" also falls back to the
    // system's library.
    size_t cut = name.find_last_of("\\/:");
    const char* alias = SystemAliasOf(cut == std::string::npos ? name : name.substr(cut + 1));
    if (alias) library = dlopen(alias, RTLD_NOW | RTLD_LOCAL);
    if (!library) return Fail(ERROR_MOD_NOT_FOUND);
    // The loader picked the file, so its path is asked back for GetModuleFileNameA to report.
    nativePath = PathOfLibrary(library);
  }
  return Register(library, nativePath);
}

win::FARPROC win::GetProcAddress(HMODULE module, const char* procName) {
  std::lock_guard<std::recursive_mutex> guard(T().lock);
  LoadedModule* m = Find(module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  uintptr_t ordinal = reinterpret_cast<uintptr_t>(procName);
  FARPROC proc = nullptr;
  if (m->system) {
    if (ordinal >= 0x10000) proc = FindSystemExport(*m->system, procName);
  } else if (ordinal != 0) {
    // The pointer value 7 becomes "qz_ordinal_7". Only values from 0x10000 up are read as text,
    // and a null name never gets here.
    std::string symbol = ordinal < 0x10000 ? "qz_ordinal_" + std::to_string(ordinal) : procName;
    void* address = dlsym(m->library, symbol.c_str());
    // dlsym also searches the libraries the module uses; exports are its own.
    Dl_info info;
    link_map* owner = nullptr;
    link_map* self = nullptr;
    // The address counts only when the object that contains it is the module itself; a symbol
    // found in a dependency has another link map and is dropped.
    if (address && dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) &&
        dlinfo(m->library, RTLD_DI_LINKMAP, &self) == 0 && owner == self)
      proc = reinterpret_cast<FARPROC>(address);
  }
  if (!proc) SetLastError(ERROR_PROC_NOT_FOUND);
  return proc;
}

int32_t win::FreeLibrary(HMODULE module) {
  std::lock_guard<std::recursive_mutex> guard(T().lock);
  LoadedModule* m = Find(module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Answered as success with nothing counted, so surplus calls cannot bring the program's single
  // reference to zero.
  if (m->system || m->program) return 1;
  if (--m->references == 0) {
    void* library = m->library;
    // The entry goes first, because dlclose may run destructors that call back into this table; by
    // then the handle is already refused. Erasing destroys *m, hence the copied library pointer.
    T().modules.erase(reinterpret_cast<uintptr_t>(module));
    dlclose(library);
  }
  return 1;
}

win::HMODULE win::GetModuleHandleA(const char* moduleName) {
  if (moduleName) return Fail(ERROR_MOD_NOT_FOUND);
  std::lock_guard<std::recursive_mutex> guard(T().lock);
  // The program's entry is made on the first call and found again later, so its handle stays the
  // same.
  for (auto& [serial, m] : T().modules)
    if (m.program) return HandleOf(serial);
  LoadedModule m;
  m.library = dlopen(nullptr, RTLD_NOW);
  m.program = true;
  m.references = 1;
  m.nativePath = ProgramPath();
  return Add(std::move(m));
}

uint32_t win::GetModuleFileNameA(HMODULE module, char* fileName, uint32_t size) {
  std::string native;
  {
    std::lock_guard<std::recursive_mutex> guard(T().lock);
    if (!module) {
      native = ProgramPath();
    } else if (LoadedModule* m = Find(module); m && !m->system) {
      native = m->nativePath;
    } else {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
  }
  std::string windows;
  if (native.empty() || WindowsFromNativePath(native, &windows) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Equal lengths are cut too, as the zero needs a place. The 15 characters of "C:\Ext\QZSLI.so"
  // need size 16; with size 10, 9 characters and a zero are written and 10 is returned.
  if (windows.size() >= size) {
    std::memcpy(fileName, windows.data(), size - 1);
    fileName[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(fileName, windows.c_str(), windows.size() + 1);
  return uint32_t(windows.size());
}
