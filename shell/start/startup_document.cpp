#include "shell/start/startup_document.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "shell/start/exit_method.h"
#include "platform/fs/file_meta.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/layer_start.h"
#include "platform/text/charset_tables.h"
#include "shell/system/service_mode.h"
#include "shell/system/splash_window.h"
#include "shell/ui/window_helpers.h"

char StartupDocumentBuffer[256] = {0};
FileSpec PendingDataFile = {};
FileSpec QueuedDatabase = {};
int32_t OpeningCounter = 0;
uint8_t DatabaseStarted = 0;
int16_t StartupMethodRunning = 0;

namespace {

StartupDatabaseServices startupServices = {};
std::vector<std::string> commandLineDocuments;

bool SpecOfPath(const std::string& path, FileSpec* spec) {
  *spec = FileSpec{};
  const OSErr err = SpecFromNativePath(path.c_str(), spec);
  if (err != 0) *spec = FileSpec{};
  return err == 0;
}

bool IsStructureType(ResType type) { return type == kStructureFileType || type == kCompiledStructureType; }

// One document in turn: a structure becomes the choice; a data file makes the
// structure it names the choice (the data file waits in PendingDataFile), or
// clears the choice when it names none; other files are ignored.
void ConsiderDocument(const FileSpec& document, FileSpec* spec) {
  const ResType type = DocumentFileType(&document);
  if (IsStructureType(type)) {
    *spec = document;
    // A data file seen earlier belongs to another structure.
    PendingDataFile = FileSpec{};
  } else if (type == kDataFileType) {
    FileSpec structure = document;
    if (FindStructureOfDataFile(&structure)) {
      *spec = structure;
      PendingDataFile = document;
    } else {
      *spec = FileSpec{};
      PendingDataFile = FileSpec{};
    }
  }
}

bool OpenChosen(const FileSpec& spec) {
  if (startupServices.openDatabaseFiles == nullptr) return false;
  const FileSpec data = PendingDataFile;
  PendingDataFile = FileSpec{};
  if (startupServices.openDatabaseFiles(&spec, &data) != 0) return false;
  return !(startupServices.loginCancelled && startupServices.loginCancelled());
}

bool SameText(ConstStringPtr a, ConstStringPtr b) { return std::memcmp(a, b, size_t(a[0]) + 1) == 0; }

}  // namespace

static InstallSlot startupDatabaseServicesSlot("InstallStartupDatabaseServices", SlotNeed::kRequired);
void InstallStartupDatabaseServices(const StartupDatabaseServices* s) {
  startupDatabaseServicesSlot.Fill(s != nullptr);
  startupServices = s ? *s : StartupDatabaseServices{};
}

bool SpecPresent(const FileSpec& spec) { return spec.name[0] != 0; }

void AddCommandLineDocument(const char* windowsPath) { commandLineDocuments.emplace_back(windowsPath); }
void ClearCommandLineDocuments() { commandLineDocuments.clear(); }

ResType DocumentFileType(const FileSpec* spec) {
  std::string posix;
  if (NativePathOfSpec(spec, &posix) != 0) return 0;
  OSType type = 0, creator = 0;
  GetTypeAndCreator(posix, &type, &creator);
  if (type != 0) return type;
  const uint8_t length = spec->name[0];
  if (length < 4 || spec->name[length - 3] != '.') return 0;
  for (int32_t i = 0; i < FileTypeCount(); ++i) {
    const FileTypeEntry* e = FileTypeAt(i);
    bool same = true;
    for (int32_t k = 0; k < 3; ++k) {
      const char c = char(spec->name[length - 2 + k]);
      if ((c & ~0x20) != (e->extension[k] & ~0x20)) same = false;
    }
    if (same) return e->macType;
  }
  return 0;
}

bool OpenStartupDatabase() {
  ++OpeningCounter;
  FileSpec spec = {};
  bool failed = false;
  if (IsRunningAsService()) ReportServiceRunning();
  if (!FindResourceNamedDatabase(&spec, &failed)) {
    if (OpeningCounter == 1) {
      FindStartupDocument(&spec);
    } else {
      TakePendingDatabase(&spec);
    }
  }
  if (failed) return false;
  if (SpecPresent(spec)) return OpenChosen(spec);
  for (;;) {
    CloseSplashWindow();
    if (!CanShowDialogs() || !startupServices.openDatabaseDialog) return false;
    FileSpec chosen = {};
    bool otherType = false;
    const int16_t answer = startupServices.openDatabaseDialog(&chosen, &otherType);
    if (answer == 2) return OpenChosen(chosen);
    if (answer != 3 || !startupServices.createDatabase) return false;
    if (startupServices.createDatabase(&chosen, otherType) == 0) {
      return !(startupServices.loginCancelled && startupServices.loginCancelled());
    }
  }
}

bool FindResourceNamedDatabase(FileSpec* spec, bool* failed) {
  Handle named = FetchResource(kNamedDatabaseType, 1);
  if (named == nullptr || HandleByteSize(named) < 1) return false;
  Str255 text;
  const int32_t size = HandleByteSize(named);
  const int32_t length = std::min<int32_t>(uint8_t(**named), size - 1);
  text[0] = uint8_t(length);
  std::memcpy(text + 1, *named + 1, size_t(length));
  if (!LocateNamedStructure(spec, text)) {
    *failed = true;
    return true;
  }
  const int16_t previous = RFCurrentFile();
  const int16_t ref = RFOpenFile(spec, true, true);
  if (ref <= 0) {
    *failed = true;
    return true;
  }
  RFUseFile(ref);
  Handle own = RFGetResource(kNamedDatabaseType, 1, true);
  const bool matches = own != nullptr && HandleByteSize(own) >= 1 && uint8_t(**own) < HandleByteSize(own) &&
                       SameText(reinterpret_cast<ConstStringPtr>(*own), text);
  RFCloseFile(ref, false);
  if (previous > 0) RFUseFile(previous);
  if (!matches) {
    *failed = true;
    Str255 message;
    GetIndexedString(message, kNamedDatabaseAlertList, kNamedDatabaseAlertItem);
    if (startupServices.alert) startupServices.alert(message);
  }
  return true;
}

bool FindStartupDocument(FileSpec* spec) {
  *spec = FileSpec{};
  // The shell names the documents it starts the program for either on the
  // command line or in its open request, never both: with documents on the
  // command line no request is coming, and waiting for one would hold every
  // such start for most of a second.
  if (commandLineDocuments.empty()) WaitForShellOpen();
  const size_t length = std::strlen(StartupDocumentBuffer);
  if (length > 0) {
    // "[open(" ... ")]" around the path.
    if (length >= 8) {
      const std::string path(StartupDocumentBuffer + 6, length - 8);
      FileSpec document;
      if (SpecOfPath(path, &document)) ConsiderDocument(document, spec);
    }
    return SpecPresent(*spec);
  }
  for (const std::string& path : commandLineDocuments) {
    FileSpec document;
    if (SpecOfPath(path, &document)) ConsiderDocument(document, spec);
  }
  commandLineDocuments.clear();
  return SpecPresent(*spec);
}

bool FindStructureOfDataFile(FileSpec* spec) {
  const int16_t previous = RFCurrentFile();
  const int16_t ref = RFOpenFile(spec, true, true);
  if (ref <= 0) return false;
  RFUseFile(ref);
  bool found = false;
  Handle path = RFGetResource(kStructurePathType, kStructurePathId, true);
  if (path != nullptr && HandleByteSize(path) >= 1) {
    const int32_t size = HandleByteSize(path);
    const int32_t length = std::min<int32_t>(uint8_t(**path), size - 1);
    std::string text;
    for (int32_t i = 0; i < length; ++i) text += char(charset_tables::kMacToAnsi[uint8_t((*path)[1 + i])]);
    FileSpec structure;
    if (SpecOfPath(text, &structure) && IsStructureType(DocumentFileType(&structure))) {
      *spec = structure;
      found = true;
    }
  }
  RFCloseFile(ref, false);
  if (previous > 0) RFUseFile(previous);
  return found;
}

bool TakePendingDatabase(FileSpec* spec) {
  if (!SpecPresent(QueuedDatabase)) return false;
  *spec = QueuedDatabase;
  QueuedDatabase = FileSpec{};
  return true;
}

void RunStartupMethod() {
  const int16_t number = DatabaseMethodTable.startup;
  if (number != 0 && number != -1) {
    LastRuntimeError = 0;
    StartupMethodRunning = 1;
    int16_t count = 0;
    Handle code = LoadFormCCQZ(number, &count, nullptr);
    if (code != nullptr) {
      ExecuteDatabaseMethod(code, count, -1, nullptr, number);
      MemDisposeHandleList(&code, &count);
    }
    ReleaseLoadedRecords();
    StartupMethodRunning = 0;
  }
  DatabaseStarted = 1;
  // A new start: its exit method runs at the next quit.
  ExitMethodRan = 0;
}
