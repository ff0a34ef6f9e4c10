// Which database the server opens at start: the one the program's resources
// name, the document the shell or the command line gave, a database queued by
// the request to open another one, or else the one the open-database dialog
// gives. Then the database's start-up method once the database process is
// ready.
//
// Opening the files, the login and the dialogs belong to other parts: they
// come through StartupDatabaseServices, whose absent entries mean "no login
// to cancel" and "no dialog". Without an opener nothing opens.
//
// Contract: a specification is present when its name is not empty. The
// command-line documents are consumed by the first opening; the last usable
// one wins. Files are told apart by their Mac type, else by their extension
// through the layer's file-type table.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

constexpr ResType kStructureFileType = FourCC("BAS5");
constexpr ResType kCompiledStructureType = FourCC("BASY");
constexpr ResType kDataFileType = FourCC("dat5");
constexpr ResType kNamedDatabaseType = FourCC("erka");
constexpr ResType kStructurePathType = FourCC("STR ");
constexpr int16_t kStructurePathId = 13000;
constexpr int16_t kNamedDatabaseAlertList = 1083;
constexpr int16_t kNamedDatabaseAlertItem = 35;

struct StartupDatabaseServices {
  // Opens a structure with its data file (data is not present when the
  // engine's default applies). 0 or an error.
  OSErr (*openDatabaseFiles)(const FileSpec* structure, const FileSpec* data);
  bool (*loginCancelled)();
  // The open-database dialog: 2 open *chosen, 3 create it (with *otherType),
  // anything else stops.
  int16_t (*openDatabaseDialog)(FileSpec* chosen, bool* otherType);
  OSErr (*createDatabase)(const FileSpec* structure, bool otherType);
  void (*alert)(ConstStringPtr message);
};
void InstallStartupDatabaseServices(const StartupDatabaseServices* services);  // copied

// The text of the shell's open request ("[open(C:\Bases\Stock.QZB)]").
extern char StartupDocumentBuffer[256];
// The data file to open with the next structure.
extern FileSpec PendingDataFile;
extern FileSpec QueuedDatabase;
extern int32_t OpeningCounter;
extern uint8_t DatabaseStarted;
extern int16_t StartupMethodRunning;

bool SpecPresent(const FileSpec& spec);

// The documents of the command line, in order (Windows paths).
void AddCommandLineDocument(const char* windowsPath);
void ClearCommandLineDocuments();

// A file's type: its Mac type, else the type its extension has in the layer's
// file-type table; 0 when neither says.
ResType DocumentFileType(const FileSpec* spec);

bool OpenStartupDatabase();
bool FindResourceNamedDatabase(FileSpec* spec, bool* failed);
bool FindStartupDocument(FileSpec* spec);
bool FindStructureOfDataFile(FileSpec* spec);
bool TakePendingDatabase(FileSpec* spec);
void RunStartupMethod();
