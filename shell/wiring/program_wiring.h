// The composition of the server program: the one place that fills the slots
// through which the lower subsystems call the higher ones. Each file of this
// folder fills one subsystem's slots and lists what it installs;
// `WireProgram` calls them in the order their slots depend on. The program's
// main calls it once the resources and the language's symbols are loaded
// (ProgramServices::installSubsystems); tests call the same function to see
// the program's own wiring. It stands above every layer.
#pragma once

#include <string>

struct ProgramWiring {
  std::string programFolder;     // POSIX path of the program's folder: plug-ins and network extensions
  void (*eachPass)() = nullptr;  // the program's own work once per scheduler pass, after the tool bar's
};

void WireProgram(const ProgramWiring& program);

// The start-up's own services (ProgramServices), filled from the wiring.
// The network components with the client and secure web ports of the
// environment or of "QZ.INI".
bool LoadNetworkComponents();
// Closes what the database's open loaded, the database last but one.
void CloseDatabaseServices();
// The web port the server listens on: the environment's, "QZ.INI"'s or the
// structure's.
int16_t ChosenWebPort();
// The Windows path of a path of this machine; empty when it has none.
std::string WindowsPath(const std::string& posix);
