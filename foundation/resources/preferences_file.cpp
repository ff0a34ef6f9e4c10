/*
 * Names the preferences file and shares one open reference among nested users by counting them.
 * Each successful open needs one release, and the last release closes the file.
 */
#include "foundation/resources/preferences_file.h"

#include "foundation/strings/pstring.h"
#include "foundation/text/message_strings.h"
#include "platform/rsrc/resource_files.h"

FileSpec PrefsFileSpec{};
int16_t PrefsFileRef = -1;
int16_t PrefsUseCount = 0;

void PrefsFileName(StringPtr destination) {
  GetIndexedString(destination, kPrefsNameList, kPrefsNameIndex);
  // The cut leaves room for the extension: 251 + 4 = 255, the most a length byte can hold.
  const uint8_t n = destination[0] > 251 ? 251 : destination[0];
  const char kExtension[] = ".RSR";
  for (int i = 0; i < 4; ++i) destination[n + 1 + i] = uint8_t(kExtension[i]);
  destination[0] = uint8_t(n + 4);
}

bool OpenPrefsFile() {
  if (PrefsFileRef == -1) {
    const int16_t current = CurrentResourceFile();
    const int16_t ref = OpenResFileFromSpec(&PrefsFileSpec, 0);
    // Put back before the result is tested, so a failed open also keeps the current file.
    if (current != -1) SelectResourceFile(current);
    if (ref == -1) return false;
    PrefsFileRef = ref;
  }
  ++PrefsUseCount;
  return true;
}

void ReleasePrefsFile() {
  if (PrefsUseCount <= 0) return;
  if (--PrefsUseCount > 0 || PrefsFileRef == -1) return;
  const int16_t current = CurrentResourceFile();
  const int16_t closing = PrefsFileRef;
  CloseResourceFile(closing);
  PrefsFileRef = -1;
  // A file just closed must not be selected again.
  if (current != -1 && current != closing) SelectResourceFile(current);
}

bool AcquireAuxResourceFile() {
  if (!OpenPrefsFile()) return false;
  SelectResourceFile(PrefsFileRef);
  return true;
}

void ReleaseAuxResourceFile() { ReleasePrefsFile(); }
