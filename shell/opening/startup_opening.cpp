/*
 * Carries the dialog's answer to the opening: the structure goes back through the caller's
 * FileSpec, the data file waits in the global PendingDataFile. Both routes take the new data file
 * through the same helper.
 */
#include "shell/opening/startup_opening.h"

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "shell/fonts/default_fonts.h"
#include "shell/opening/database_files.h"
#include "shell/opening/open_database_dialog.h"
#include "shell/opening/recent_databases.h"
#include "shell/start/startup_document.h"

namespace {

// Emptying the global on reading makes a choice serve one opening; a later one finds it empty.
FileSpec TakeNewDataFile() {
  const FileSpec data = NewDataFileSpec;
  NewDataFileSpec = FileSpec{};
  return data;
}

}  // namespace

int16_t AskStartupDatabase(FileSpec* chosen, bool* otherType) {
  uint8_t other = 0;
  const int16_t answer = RunOpenDatabaseDialog(0, &other, chosen);
  *otherType = other != 0;
  if (answer != kOpenDialogExisting) return answer;
  PendingDataFile = TakeNewDataFile();
  if (!SpecPresent(PendingDataFile)) {
    char path[kPathTextLimit];
    if (PathFromFileSpec(chosen, path, kPathTextLimit) == 0) {
      std::string data;
      int16_t kind = kCodeKindMissing;
      int32_t openMode = 0;
      ReadStructureFacts(path, &data, &kind, &openMode);
      // An error that still left a name keeps the spec; an error without a name resets it to
      // empty.
      if (!data.empty() && FileSpecFromPath(data.c_str(), &PendingDataFile) != 0 && PendingDataFile.name[0] == 0) {
        PendingDataFile = FileSpec{};
      }
    }
  }
  return answer;
}

OSErr CreateStartupStructure(const FileSpec* structure) {
  OSErr err = CreateStructureFile(structure);
  if (err != 0) return err;
  err = SaveDefaultFonts();
  if (err != 0) {
    (void)CloseStructureFile();  // the making already failed with `err`
    return err;
  }
  err = CloseStructureFile();
  if (err != 0) return err;
  // Reached after a successful close, so a failed creation leaves the recent list and
  // NewDataFileSpec untouched.
  AddRecentDatabase(structure);
  PendingDataFile = TakeNewDataFile();
  return 0;
}
