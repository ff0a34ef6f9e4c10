#include "shell/wiring/program_wiring.h"

#include "platform/fs/volumes.h"
#include "shell/wiring/wiring_parts.h"

std::string WindowsPath(const std::string& posix) {
  std::string windows;
  return WindowsFromNativePath(posix, &windows) == 0 ? windows : std::string();
}

// The order holds these dependencies: the scheduler's neighbours are filled
// whole before the parts that change single neighbours (windows, tool bar,
// dialogs); the command library's services before its commands register;
// the form run time's shell hooks before the form dialogs and the plug-in
// areas; the web's session actions after the form pages they pass on to.
void WireProgram(const ProgramWiring& program) {
  WireDatabase();
  WireProperties();
  WireProcesses(program.eachPass);
  WireToolkit();
  WireNetwork(program.programFolder);
  WireCommands();
  WirePluginHost();
  WirePluginFolder(program.programFolder);
  WireForms();
  WirePluginAreas();
  WireImportExport();
  WireWeb();
  WireLanguage();
}
