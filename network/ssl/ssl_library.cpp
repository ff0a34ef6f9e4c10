/*
 * Resolves the library's entry points through kSslEntryNames into an SslLibrary, which a bind
 * leaves either complete or all zero.
 */
#include "network/ssl/ssl_library.h"

namespace {

// Proc is deduced from the field, so the compiler cannot check that the index names a matching
// function; keep each pair in step.
template <typename Proc>
bool Bind(win::HMODULE module, int32_t entry, Proc* proc) {
  *proc = reinterpret_cast<Proc>(win::GetProcAddress(module, kSslEntryNames[entry]));
  return *proc != nullptr;
}

}  // namespace

// Overwrites the old binding without freeing its module, so unbind first.
bool BindSslLibrary(SslLibrary* library, const char* windowsPath) {
  *library = SslLibrary{};
  win::HMODULE module = win::LoadLibraryA(windowsPath);
  if (!module) return false;
  SslLibrary& l = *library;
  // In the order of the names: the first one missing ends the binding.
  const bool all = Bind(module, 0, &l.initialize) && Bind(module, 1, &l.release) &&
                   Bind(module, 2, &l.ctRsaKey) && Bind(module, 3, &l.dtRsaKey) &&
                   Bind(module, 4, &l.ctRequest) && Bind(module, 5, &l.dtRequest) &&
                   Bind(module, 6, &l.ctDigest) && Bind(module, 7, &l.dtDigest) &&
                   Bind(module, 8, &l.ctSocket) && Bind(module, 9, &l.dtSocket) &&
                   Bind(module, 10, &l.ctCertificate) && Bind(module, 11, &l.dtCertificate);
  if (!all) {
    // If entry 5 is missing, 0 to 4 already point into this module and must be cleared with it.
    win::FreeLibrary(module);
    *library = SslLibrary{};
    return false;
  }
  l.module = module;
  return true;
}

void UnbindSslLibrary(SslLibrary* library) {
  // After a failed bind or an earlier unbind the module is null, so nothing is freed twice.
  if (library->module) win::FreeLibrary(library->module);
  *library = SslLibrary{};
}
