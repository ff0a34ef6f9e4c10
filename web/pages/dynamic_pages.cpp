/*
 * Fills the shared webUrlHandlers table with the method, posted form, CGI and tunnelled form
 * handlers, then installs the SOAP server and registers the web, XML and SOAP client commands. The
 * method URL adapter passes null outputs, so the method's result is not returned.
 */
#include "web/pages/dynamic_pages.h"

#include "web/pages/cgi_programs.h"
#include "web/pages/web_commands.h"
#include "web/pages/web_methods.h"
#include "web/server/url_dispatch.h"
#include "web/soap/soap_client.h"
#include "web/soap/soap_server.h"
#include "web/xml/xml_dom_commands.h"

namespace {

int16_t RunMethodUrl(Handle url) { return RunWebMethod(url, nullptr, nullptr); }

int16_t RunPostedUrl(Handle url, Handle query, Handle boundary, uint8_t action) {
  return RunPostedMethod(url, query, boundary, action);
}

}  // namespace

void InstallDynamicPages() {
  webUrlHandlers.runWebMethod = RunMethodUrl;
  webUrlHandlers.runPostedMethod = RunPostedUrl;
  webUrlHandlers.runCgiRequest = RunCgiRequest;
  webUrlHandlers.assignTunnelledForm = AssignPostedForm;
  InstallSoapServer();
  RegisterWebCommands();
  RegisterXmlCommands();
  RegisterSoapClientCommands();
}
