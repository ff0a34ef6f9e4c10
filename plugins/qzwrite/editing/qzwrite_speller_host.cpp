/*
 * Serves the speller's requests from the package and the host: names are kept as resources of type
 * 'TEXT' in the package's preferences file, files are asked for through gSystem, and messages come
 * from the package's resources. GetRemembered, Remember and Forget fetch the preferences file anew
 * at each call and do nothing without one. Texts leave the framework through one helper that makes
 * them plain strings. The spelling dialog comes from a factory shared by all host objects.
 */
#include "plugins/qzwrite/editing/qzwrite_speller_host.h"

#include <cstring>
#include <memory>
#include <vector>

#include "framework/core/files/vfile_system_item.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/host/host_services.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/plugin/vpackage.h"

namespace {

QZWriteSpellingDialogFactory gQZWriteSpellingDialogFactory = nullptr;
constexpr uint32_t kQZWriteTextType = 0x54455854;  // 'TEXT'

// The buffer holds three bytes a character and a terminator, so a text of 10 characters gets 31
// bytes; it starts zeroed, so an empty text gives an empty string.
std::string QZWriteSpellerHostText(const VString& text) {
  std::vector<char> buffer(size_t(text.GetLength()) * 3 + 1, 0);
  text.GetCString(buffer.data(), int32_t(buffer.size()), 0);
  return buffer.data();
}

}  // namespace

void SetQZWriteSpellingDialogFactory(QZWriteSpellingDialogFactory factory) { gQZWriteSpellingDialogFactory = factory; }

QZWritePackageSpellerHost::QZWritePackageSpellerHost(VPackage* package, VResFileBase* resources, int16_t baseId)
    : package_(package), resources_(resources), baseId_(baseId) {}

// An empty resource counts as not remembered. The text is changed only when the answer is true.
bool QZWritePackageSpellerHost::GetRemembered(int16_t id, std::string* text) {
  VResFile* prefs = package_ ? package_->GetPrefsFile() : nullptr;
  if (!prefs) return false;
  Handle resource = prefs->GetResource(kQZWriteTextType, id, nullptr);
  if (!resource) return false;
  const int32_t size = prefs->GetResourceSize(resource);
  const auto* bytes = static_cast<const char*>(prefs->LockResourceData(resource));
  // The copy is made while the handle is locked, before the resource is released below.
  if (bytes && size > 0) text->assign(bytes, size_t(size));
  prefs->UnlockResourceData(resource);
  prefs->ReleaseResource(kQZWriteTextType, id);
  return bytes && size > 0;
}

void QZWritePackageSpellerHost::Remember(int16_t id, const std::string& text) {
  VResFile* prefs = package_ ? package_->GetPrefsFile() : nullptr;
  if (!prefs) return;
  // The old resource is removed first, so that the new one takes its place under the same id.
  prefs->RemoveResource(kQZWriteTextType, id);
  if (prefs->AddResource(kQZWriteTextType, id, nullptr, text.data(), int32_t(text.size())) == 0)
    (void)prefs->Update();  // a name not written is asked for again next time
}

void QZWritePackageSpellerHost::Forget(int16_t id) {
  VResFile* prefs = package_ ? package_->GetPrefsFile() : nullptr;
  if (prefs && prefs->RemoveResource(kQZWriteTextType, id)) (void)prefs->Update();  // as above
}

bool QZWritePackageSpellerHost::AskFile(int16_t id, std::string* windowsPath) {
  if (!gSystem) return false;
  OSType chosen = 0;
  // The item is ours to delete. Without one nothing was chosen, and the caller's path stays as it
  // was.
  std::unique_ptr<VFileSystemItem> item(gSystem->AskOpenFile(resources_, id, &chosen));
  if (!item) return false;
  VStr<260> path;
  item->GetFullPath(&path);
  *windowsPath = QZWriteSpellerHostText(path);
  return !windowsPath->empty();
}

// The messages lie six ids above the base: with a base of 1000, they are found under 1006.
void QZWritePackageSpellerHost::ShowMessage(int16_t n) {
  (void)AlertFromResource(resources_, int16_t(baseId_ + 6), n);  // an empty message shows nothing
}

void QZWritePackageSpellerHost::ShowOutOfMemory() { ShowMessage(kMessageNoMemory); }

std::string QZWritePackageSpellerHost::StructureFolder() {
  // The leading :: is needed: the plain name would find this method itself.
  std::unique_ptr<VFolder> folder(::StructureFolder());
  if (!folder) return {};
  VStr<260> path;
  folder->GetFullPath(&path);
  std::string text = QZWriteSpellerHostText(path);
  // A caller can append a file name directly. An empty path stays empty, so that a missing folder
  // does not turn into the root.
  if (!text.empty() && text.back() != '\\') text += '\\';
  return text;
}

std::string QZWritePackageSpellerHost::ListString(int16_t list, int16_t n) {
  if (!resources_) return {};
  VStr<255> text;
  resources_->GetIndString(&text, list, n);
  return QZWriteSpellerHostText(text);
}

QZWriteSpellingWindow* QZWritePackageSpellerHost::MakeSpellingDialog(QZWriteWinSpeller* speller) {
  return gQZWriteSpellingDialogFactory ? gQZWriteSpellingDialogFactory(speller) : nullptr;
}
