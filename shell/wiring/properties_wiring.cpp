// The Database Properties: the web settings, the network components, SSL
// and the looks it edits, and the structure file it reads them from.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_record.h"
#include "forms/dragdrop/form_drag.h"
#include "foundation/resources/resource_values.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/io/vsystem.h"
#include "impexp/support/character_maps.h"
#include "language/tokens/method_store.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/server_run.h"
#include "network/ssl/ssl_service.h"
#include "plugins/host/backup/log_file.h"
#include "plugins/host/windows/package_windows.h"
#include "shell/fonts/default_fonts.h"
#include "shell/processes/window_kinds.h"
#include "shell/properties/properties_services.h"
#include "shell/start/application_main.h"
#include "shell/start/startup_document.h"
#include "shell/system/database_constants.h"
#include "shell/system/program_folders.h"
#include "shell/ui/clipboard_window.h"
#include "shell/ui/comment_text.h"
#include "shell/ui/help_menu.h"
#include "shell/users/password_hashes.h"
#include "shell/users/password_module.h"
#include "shell/wiring/wiring_parts.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/toolbar/tool_bar.h"
#include "web/server/web_page_cache.h"
#include "web/server/web_settings.h"
#include "web/soap/published_methods.h"

namespace {

// The first byte of a Pascal string is its length, so the bytes 3, 'a', 'b', 'c' give "abc". No
// terminator is needed, and a zero byte inside the text is kept.
std::string PropertiesPText(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The length byte counts to 255 at most, so a text of 300 bytes is cut to its first 255. Bytes of
// `p` behind the new text keep their old content; readers must go by the length.
void PropertiesPString(const std::string& text, Str255 p) {
  p[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(p + 1, text.data(), p[0]);
}

// One kept copy of both filter tables, shared by keepWebFilters and restoreWebFilters. A second
// keep replaces the first, and before any keep the copy is all zero, so a restore must follow a
// keep.
uint8_t keptWebIn[256];
uint8_t keptWebOut[256];

}  // namespace

// The slots read and write the web globals when they are called, not while they are wired, so
// settings loaded later are still seen.
void WireProperties() {
  static PropertiesServices services{};
  // The static is initialised on the first call only; this assignment empties the slots again when
  // the wiring runs another time.
  services = PropertiesServices{};
  services.loadWeb = [](WebPropertyValues* v) {
    v->timeoutTicks = xtimeoutw;
    v->charSet = WebCharSet;
    v->extChars = WebExtChars;
    v->cookies = WebCookies;
    v->path = PropertiesPText(WebPath);
    v->vars = WebVars;
    v->cacheBytes = WebCache;
    v->homePage = PropertiesPText(WebHomePage);
    v->quzenPass = WebQuzenPass;
    v->dvPass = WebDvPass;
    v->genUser = WebGenUser;
    v->jsControl = WebJSControl;
    v->noContext = WebNoContext;
    v->log = WebLog;
    v->listenAddress = WebListenAddress;
    v->maxTasks = WebMaxTasks;
    v->allowConnect = WebAllowQZConnect;
    v->soapAllow = vSoapAllow;
    v->soapServiceName = PropertiesPText(vSoapServiceName);
    v->soapNamespace = PropertiesPText(vSoapNamespace);
    v->soapPrefix = PropertiesPText(vSoapPrefix);
  };
  // The globals already hold the new values when the save's result is known; that result goes back
  // to the caller unchanged.
  services.storeWeb = [](const WebPropertyValues& v) -> int16_t {
    xtimeoutw = v.timeoutTicks;
    WebCharSet = v.charSet;
    WebExtChars = v.extChars;
    WebCookies = v.cookies;
    PropertiesPString(v.path, WebPath);
    WebVars = v.vars;
    WebCache = v.cacheBytes;
    PropertiesPString(v.homePage, WebHomePage);
    WebQuzenPass = v.quzenPass;
    WebDvPass = v.dvPass;
    WebGenUser = v.genUser;
    WebJSControl = v.jsControl;
    WebNoContext = v.noContext;
    WebLog = v.log;
    WebListenAddress = v.listenAddress;
    WebMaxTasks = v.maxTasks;
    WebAllowQZConnect = v.allowConnect;
    vSoapAllow = v.soapAllow;
    PropertiesPString(v.soapServiceName, vSoapServiceName);
    PropertiesPString(v.soapNamespace, vSoapNamespace);
    PropertiesPString(v.soapPrefix, vSoapPrefix);
    // Must stand between the assignments and the save, so that the limits written are the clamped
    // ones. `v` keeps the values as entered.
    ClampWebProcessLimits();
    return SaveWebSettings();
  };
  // Changes the running value only; storeWeb is the slot that also saves it.
  services.setWebCharSet = [](int32_t set) { WebCharSet = set; };
  services.keepWebFilters = [] {
    std::memcpy(keptWebIn, WebInTable, sizeof keptWebIn);
    std::memcpy(keptWebOut, WebOutTable, sizeof keptWebOut);
  };
  services.restoreWebFilters = [] {
    std::memcpy(WebInTable, keptWebIn, sizeof keptWebIn);
    std::memcpy(WebOutTable, keptWebOut, sizeof keptWebOut);
  };
  // Each table is read into a local buffer first, so a failed read leaves that direction's filter
  // as it was. The two are independent: one may change while the other stays.
  services.loadWebFilterPair = [](int16_t inId, int16_t outId) {
    uint8_t table[256];
    if (ResReadBytes(FourCC("Webf"), inId, table, sizeof table, true) == 0) std::memcpy(WebInTable, table, sizeof table);
    if (ResReadBytes(FourCC("Webf"), outId, table, sizeof table, true) == 0) std::memcpy(WebOutTable, table, sizeof table);
  };
  services.clearWebCache = PageCacheClear;
  services.setTimeoutAll = NcSetTimeoutAll;
  services.setReconnect = NcSetReconnect;
  services.setClientSsl = SetSslEnabled;
  services.setSecureWebListener = SetSecureWebListener;
  services.interfaceAddresses = [](uint32_t* addresses, int32_t capacity) -> int32_t {
    std::vector<int32_t> found(size_t(capacity > 0 ? capacity : 0));
    const int32_t n = capacity > 0 ? NcInterfaceAddresses(found.data(), capacity) : 0;
    // The count is held to the room given: with a capacity of 4, a result of 6 becomes 4 and a
    // result of -1 becomes 0.
    const int32_t count = std::clamp(n, 0, capacity);
    for (int32_t i = 0; i < count; ++i) addresses[i] = uint32_t(found[size_t(i)]);
    return count;
  };
  // Only the low eight bits of the number pass: 258 arrives as 2, and -1 as 255.
  services.applyLook = [](int16_t look) { SetCurrentLook(uint8_t(int8_t(look))); };
  services.chooseFolder = [](std::string* path) -> bool {
    if (!gSystem) return false;
    VStr<255> title;
    title.SetMacCString("");
    // The folder object is owned here and freed on every return. A null one ends the choice with
    // false and leaves `*path` untouched.
    std::unique_ptr<VFolder> folder(gSystem->AskFolder(&title));
    if (!folder) return false;
    VStr<1024> text;
    folder->GetPath(&text);
    char buffer[1024];
    text.GetCString(buffer, sizeof buffer, kCharSetMac);
    *path = buffer;
    return true;
  };
  InstallPropertiesServices(&services);
  // The settings of the open database are read from its structure file. The
  // header is held while the properties are edited; the engine keeps its
  // own copy, which the dialog edits and the engine writes back.
  static ResourceValueServices values{};
  values = ResourceValueServices{};
  // Asked at each call, so a structure file opened after the wiring is found.
  values.structureFile = [] { return StructureFileRefNum; };
  InstallResourceValueServices(&values);
}
