// Shell links: the shell link object in the shape of its COM interfaces
// (IShellLinkA with IPersistFile), over symbolic links. A link file is a
// symbolic link to its target's POSIX path; loading reads one level of it.
//
// Objects come from CoCreateInstance (CLSID_ShellLink, in-process, asking for
// IShellLinkA or IPersistFile) and belong to the caller until Release.
// Results are HRESULTs: S_OK, or E_FAIL for a path that is no link, a target
// that cannot be found or a link that cannot be written; E_NOINTERFACE and
// REGDB_E_CLASSNOTREG for other interfaces and classes.
#pragma once

#include <cstdint>

#include "platform/fs/win_folders.h"

namespace win {

constexpr HRESULT E_NOINTERFACE = int32_t(0x80004002u);
constexpr HRESULT E_INVALIDARG = int32_t(0x80070057u);
constexpr HRESULT REGDB_E_CLASSNOTREG = int32_t(0x80040154u);

struct GUID {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};
bool operator==(const GUID& a, const GUID& b);

extern const GUID CLSID_ShellLink;   // 00021401-0000-0000-C000-000000000046
extern const GUID IID_IShellLinkA;   // 000214EE-0000-0000-C000-000000000046
extern const GUID IID_IPersistFile;  // 0000010B-0000-0000-C000-000000000046

constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;
constexpr uint32_t SLR_NO_UI = 0x1;
constexpr uint32_t SLR_ANY_MATCH = 0x2;
constexpr uint32_t SLGP_UNCPRIORITY = 0x2;
constexpr uint32_t STGM_READ = 0x0;

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

class IPersistFile : public IUnknown {
 public:
  // Reads the link at a path (UTF-16, "\\?\" allowed).
  virtual HRESULT Load(const char16_t* fileName, uint32_t mode) = 0;
  // Writes the link at a path, replacing a link already there.
  virtual HRESULT Save(const char16_t* fileName, BOOL remember) = 0;
};

class IShellLinkA : public IUnknown {
 public:
  // S_OK when the target is found; the flags ask for no user interface.
  virtual HRESULT Resolve(void* window, uint32_t flags) = 0;
  // The target's Windows path (cut to size - 1 characters); its attributes
  // in the find data when given. An empty path when none is set.
  virtual HRESULT GetPath(char* file, int32_t size, WIN32_FIND_DATAA* found, uint32_t flags) = 0;
  virtual HRESULT SetPath(const char* file) = 0;
  virtual HRESULT SetDescription(const char* text) = 0;
};

HRESULT CoCreateInstance(const GUID& clsid, void* outer, uint32_t context, const GUID& iid,
                         void** out);

}  // namespace win
