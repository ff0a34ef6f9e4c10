/*
 * Answers lookups of built-in system libraries from a fixed table: one scan finds the library's
 * row, a second finds a function in that row's exports. The table is built once and never changes,
 * so row pointers stay valid and callers may compare them to recognise a library.
 */
#include "platform/mod/system_modules.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "platform/gdi/msimg32_exports.h"
#include "platform/net/winsock_exports.h"
#include "platform/svc/advapi_exports.h"

namespace {

struct SystemModuleTable {
  // A new row needs this size and the count in the initializer raised together; the scan reads a
  // name from each counted row.
  SystemModule rows[8];
  int32_t count;
};

// Only the libraries that callers load by name. Those the system treats as
// absent ("riched20.dll", "RASAPI32.DLL") have no row, so loading them fails.
const SystemModuleTable& Table() {
  static const SystemModuleTable table = [] {
    int32_t winsockCount = 0;
    const SystemExport* winsock = WinsockExports(&winsockCount);
    int32_t advapiCount = 0;
    const SystemExport* advapi = AdvapiExports(&advapiCount);
    int32_t msimgCount = 0;
    const SystemExport* msimg = Msimg32Exports(&msimgCount);
    // The two socket libraries share one export array but have separate rows, so they load as
    // different modules.
    return SystemModuleTable{{{"ws2_32.dll", winsock, winsockCount},
                              {"wsock32.dll", winsock, winsockCount},
                              {"advapi32.dll", advapi, advapiCount},
                              {"kernel32.dll", nullptr, 0},
                              {"user32.dll", nullptr, 0},
                              {"shell32.dll", nullptr, 0},
                              {"shfolder.dll", nullptr, 0},
                              {"msimg32.dll", msimg, msimgCount}},
                             8};
  }();
  return table;
}

}  // namespace

const SystemModule* FindSystemModule(const char* name) {
  if (!name) return nullptr;
  std::string wanted = name;
  // "Shell32" becomes "Shell32.dll". A name with a dot anywhere is left as it is.
  if (wanted.find('.') == std::string::npos) wanted += ".dll";
  const SystemModuleTable& table = Table();
  for (int32_t i = 0; i < table.count; ++i)
    if (strcasecmp(table.rows[i].name, wanted.c_str()) == 0) return &table.rows[i];
  return nullptr;
}

win::FARPROC FindSystemExport(const SystemModule& module, const char* procName) {
  // Rows with a null export table have count 0, so the pointer is never followed.
  for (int32_t i = 0; i < module.exportCount; ++i)
    if (std::strcmp(module.exports[i].name, procName) == 0) return module.exports[i].proc;
  return nullptr;
}
