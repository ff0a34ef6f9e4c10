// The web: its server's port, the dynamic pages, the session pages and the
// sessions, and the SOAP descriptions that follow the stored methods.
#include "impexp/support/user_process_entry.h"
#include "shell/ui/help_menu.h"
#include "web/formobjects/web_images.h"
#include "web/formpages/form_page_actions.h"
#include "web/pages/dynamic_pages.h"
#include "web/server/web_server.h"
#include "web/sessions/web_sessions.h"
#include "foundation/resources/res_neighbours.h"
#include "web/soap/published_methods.h"
#include "shell/wiring/program_wiring.h"
#include "debugger/debug_state.h"
#include "shell/wiring/wiring_parts.h"

// The web port: QZ_WEB_PORT or WEBPORT, else the structure's setting.
int16_t ChosenWebPort() {
  const uint16_t port = PortSetting("QZ_WEB_PORT", "WEBPORT");
  return int16_t(port ? port : WebPort());
}

void WireWeb() {
  // A method's stored SOAP description, saved by a client, updates the
  // published method and so the WSDL.
  AddResourceListener(kDeclarationsType, OnDeclarationsResourceChanged);
  static WebServerHooks web = {};
  web.webPort = ChosenWebPort;
  InstallWebServerHooks(&web);
  InstallDynamicPages();
  // Session pages: menu bars and closing pages, pictures, then the sessions
  // themselves (each passes on the actions it does not serve).
  InstallFormPageActions();
  InstallFormObjectActions();
  InstallWebSessions();
  static UserProcessHooks userProcesses = {};
  userProcesses.sessionProcessMain = SessionProcessMain;
  userProcesses.helpMenuCommand = HandleHelpCommand;
  userProcesses.requestDebuggerBreak = RequestProcessTrace;
  InstallUserProcessHooks(&userProcesses);
}
