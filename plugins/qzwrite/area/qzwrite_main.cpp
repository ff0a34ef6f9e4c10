#include "plugins/qzwrite/area/qzwrite_main.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "plugins/qzwrite/convert/qzwrite_v2_import.h"
#include "framework/core/host/host_services.h"
#include "framework/core/files/vfolder.h"
#include "plugins/qzwrite/area/qzwrite_areas.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/editing/qzwrite_small_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_speller_host.h"
#include "plugins/qzwrite/editing/qzwrite_spelling_dialog.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_search.h"

uint8_t gLineBreakClasses[kLineBreakTableBytes];
QZWriteMain* gQZWriteMain = nullptr;

namespace {

constexpr ResType kLineBreakType = FourCC("UchA");
constexpr int16_t kMessageListOffset = 6;
constexpr int16_t kGetOptionCommand = 138;
constexpr int16_t kSetOptionCommand = 137;
constexpr int16_t kOffscreenClosedMessage = 16;
constexpr int32_t kFindInStoredCommand = 110;

bool IsFlagOption(int16_t number) {
  return number == 0 || number == 1 || number == 2 || number == 5 || number == 10 || number == 11 ||
         number == 12;
}

uint16_t Swap16(uint16_t v) { return uint16_t(v << 8 | v >> 8); }

void Swap16At(uint8_t* at) { std::swap(at[0], at[1]); }

void Swap32At(uint8_t* at) {
  std::swap(at[0], at[3]);
  std::swap(at[1], at[2]);
}

// 'ARAY': bytes 0-1 as they are, two 16-bit values, then eight groups of a
// 16-bit count and that many items of two 32-bit values. The count steers
// the walk, so it is read in machine order: after its swap going native,
// before it going back. Nothing past the data is touched.
void SwapArrayTemplate(bool toNative, int32_t size, uint8_t* data) {
  if (size >= 4) Swap16At(data + 2);
  if (size >= 6) Swap16At(data + 4);
  int32_t at = 6;
  for (int group = 0; group < 8 && at + 2 <= size; ++group) {
    uint16_t count = 0;
    std::memcpy(&count, data + at, 2);
    if (toNative) count = Swap16(count);
    Swap16At(data + at);
    at += 2;
    for (uint16_t item = 0; item < count && at + 8 <= size; ++item, at += 8) {
      Swap32At(data + at);
      Swap32At(data + at + 4);
    }
  }
}

}  // namespace

namespace qzwrite_main {

// The package's option 5: a converted document asks before it is saved.
bool AsksBeforeConverting() {
  int16_t value = 0;
  return gQZWriteMain && gQZWriteMain->GetOption(5, &value, nullptr) == 0 && value != 0;
}

void StopAskingBeforeConverting() {
  if (gQZWriteMain) (void)gQZWriteMain->SetOption(5, 0, nullptr);
}

}  // namespace qzwrite_main

QZWriteMain::QZWriteMain(uint32_t hostVersion, int32_t* versionAnswer, VResFile* resFile)
    : VPackage(hostVersion, versionAnswer, resFile),
      spellerHost_(std::make_unique<QZWritePackageSpellerHost>(this, resFile, resourceId_)),
      callbacks_(resFile, resourceId_) {
  callbacks_.SetAroundCall([this](bool before) { KeepContext(before); });
  // The conversion question and the repair notice are asked again each
  // time the plug-in is loaded.
  QZWriteSwitches().Reset();
}

QZWriteMain::~QZWriteMain() {
  DeleteAreasLeft();
  // The resource file goes with the package.
  if (QZWriteTextResources() == resFile_) SetQZWriteTextSource(nullptr, 0);
  SetQZWriteOutOfMemoryText(nullptr);
}

QZWriteSpellerHost* QZWriteMain::GetSpellerHost() const { return spellerHost_.get(); }

bool QZWriteMain::Init() {
  if (resFile_) resFile_->GetIndString(&outOfMemoryText_, int16_t(resourceId_ + kMessageListOffset), 1);
  SetQZWriteOutOfMemoryText(&outOfMemoryText_);
  callbacks_.Reset();

  std::memset(flags_, 0, sizeof flags_);
  for (int16_t number : {0, 1, 2, 5, 10, 11}) flags_[number] = 1;
  SetQZWriteKeepsCompiledMarks(false);
  numbers_[0] = 170;
  numbers_[1] = 80;
  texts_[0].Empty(false);
  texts_[1].Empty(false);

  SetQZWriteTextSource(resFile_, resourceId_);
  SetQZWriteSpellingDialogFactory(QZWriteSpellingDialog::Make);
  // Without the resource the table keeps what it held.
  if (Handle classes = resFile_ ? resFile_->GetResource(kLineBreakType, resourceId_, nullptr) : nullptr) {
    if (resFile_->GetResourceSize(classes) >= kLineBreakTableBytes) {
      std::memcpy(gLineBreakClasses, resFile_->LockResourceData(classes), sizeof gLineBreakClasses);
      SetQZWriteWordCharacters(gLineBreakClasses);
      resFile_->UnlockResourceData(classes);
    }
    resFile_->ReleaseResourceHandle(classes);
  }
  return true;
}

void QZWriteMain::Teardown() { DeleteAreasLeft(); }

void QZWriteMain::DeleteAreasLeft() {
  for (int16_t list : {kAreaListLive, kAreaListOffscreen, kAreaListOutput, kAreaListPrinting, kAreaListDesign}) {
    while (!areas_[list].empty()) {
      VFrame* area = areas_[list].back();
      area->Close();
      RemoveArea(area);
      delete area;
    }
  }
}

VPlugIn* QZWriteMain::CreateArea(int32_t selector, AreaEventBlock* block) {
  if (selector != 1) return nullptr;
  auto* area = new QZWritePlugIn(nullptr, nullptr, block, GetResFile(), gQZWriteStringListBase);
  // The package may go before an area it made: the global says whether it
  // is still there.
  area->SetErrorReporting([](int16_t code) {
    if (gQZWriteMain) gQZWriteMain->ReportError(code);
  });
  QZWritePlugIn::PackageLink link;
  link.prefsFile = [] { return gQZWriteMain ? static_cast<VResFileBase*>(gQZWriteMain->GetPrefsFile()) : nullptr; };
  link.prefsPath = [](VString* path) {
    if (gQZWriteMain) gQZWriteMain->PrefsPath(path);
  };
  link.asksBeforeConverting = qzwrite_main::AsksBeforeConverting;
  link.stopAskingBeforeConverting = qzwrite_main::StopAskingBeforeConverting;
  area->SetPackageLink(std::move(link));
  area->SetEventMethodCaller([area](int16_t event, int32_t value) {
    return gQZWriteMain != nullptr && gQZWriteMain->CallEventMethod(area, event, value);
  });
  // Its document checks spelling with the package's speller library, in
  // the spelling dialog.
  if (area->MakeOwnDocument()) area->GetDocument()->PrepareSpellers(spellerHost_.get());
  AttachDocument(area->GetDocument());
  // Until a view takes the document over, the area answers its editing
  // (its key handler's event methods).
  if (QZWriteDocument* document = area->GetDocument()) document->SetEditingSite(area->GetAreaSite());
  // The editing view over it, filling the area.
  area->MakeView();
  return area;
}

QZWriteDocMgr::PackageLink QZWriteMain::DocMgrLink() const {
  QZWriteDocMgr::PackageLink link;
  link.resources = GetResFile();
  link.stringListBase = gQZWriteStringListBase;
  link.prefsFile = [] { return gQZWriteMain ? static_cast<VResFileBase*>(gQZWriteMain->GetPrefsFile()) : nullptr; };
  link.asksBeforeConverting = qzwrite_main::AsksBeforeConverting;
  link.stopAskingBeforeConverting = qzwrite_main::StopAskingBeforeConverting;
  return link;
}

VDesignPlugIn* QZWriteMain::CreateDesignArea(int32_t selector, AreaEventBlock* block) {
  return selector == 1 ? new QZWriteDesignPlugIn(block, DocMgrLink()) : nullptr;
}

// The display-only and printing areas' documents reach the command and
// event methods as a live area's do.
VFrame* QZWriteMain::NewOutputArea(int32_t selector, AreaEventBlock* block) {
  if (selector != 1) return nullptr;
  auto* area = new QZWriteOutputPlugIn(nullptr, block, DocMgrLink());
  AttachDocument(area->OwnedDocument());
  return area;
}

VFrame* QZWriteMain::NewPrintingArea(int32_t selector, AreaEventBlock* block) {
  if (selector != 1) return nullptr;
  auto* area = new QZWritePrintingPlugIn(nullptr, block, DocMgrLink());
  AttachDocument(area->OwnedDocument());
  return area;
}

void QZWriteMain::OffscreenAreasClosed(int32_t count) {
  (void)count;
  if (resFile_) (void)AlertFromResource(resFile_, int16_t(resourceId_ + kMessageListOffset), kOffscreenClosedMessage);
}

int16_t QZWriteMain::SetOption(int16_t number, int16_t value, const VString* text) {
  if (IsFlagOption(number)) {
    flags_[number] = value != 0;
    // Option 12 is read by the version-2 import of every document.
    if (number == 12) SetQZWriteKeepsCompiledMarks(flags_[number] != 0);
  } else if (number == 8 || number == 9) {
    numbers_[number - 8] = value;
  } else if (number == 6 || number == 7) {
    flags_[number] = value != 0;
    if (value != 0 && text)
      texts_[number - 6].SetString(text);
    else
      texts_[number - 6].Empty(false);
  } else {
    return kQZWriteUnknownOption;
  }
  return 0;
}

int16_t QZWriteMain::GetOption(int16_t number, int16_t* value, VString* text) const {
  if (IsFlagOption(number) || number == 6 || number == 7) {
    *value = flags_[number] ? 1 : 0;
    if (number == 6 && text) text->SetString(&texts_[0]);
  } else if (number == 8 || number == 9) {
    *value = numbers_[number - 8];
  } else {
    return kQZWriteUnknownOption;
  }
  return 0;
}

int32_t QZWriteMain::FindInStoredDocument(Handle data, int32_t byteLength, const std::u16string& pattern,
                                          bool wholeWord, bool caseSensitive) {
  int32_t answer = -2;
  // The host's handle, read through the layer.
  if (data != nullptr && *data != nullptr) {
    const int32_t size = std::min(byteLength, HandleByteSize(data));
    answer = QZWriteFindInStoredData(reinterpret_cast<const uint8_t*>(*data), size, pattern, wholeWord, caseSensitive);
  }
  ReportError(answer == -2 ? kQZWriteNoDocumentData : 0);
  return answer;
}

// Command 110, which takes no area: P1 the stored document (a handle), P2
// the pattern (a text), P3 whole word, P4 case sensitive; the answer in the
// result word. Commands 137 and 138, the options of the package when no
// area is named: P1 the area (0), P2 the option, P3 the value, P4 the text;
// reading presets P3 and P4.
bool QZWriteMain::PackageCommand(QZWriteCommandCall& call) {
  const int32_t selector = call.command;
  auto** params = call.params;
  intptr_t* result = call.result;
  if (selector == kFindInStoredCommand) {
    if (!params || !params[0] || !params[1] || !params[2] || !params[3]) return true;
    const Handle data = *static_cast<Handle*>(params[0]);
    const std::u16string pattern = QZWriteGetText(*static_cast<const QZWriteTextRecord*>(params[1]));
    const bool wholeWord = *static_cast<const int16_t*>(params[2]) != 0;
    const bool caseSensitive = *static_cast<const int16_t*>(params[3]) != 0;
    const int32_t size = data != nullptr ? HandleByteSize(data) : 0;
    const int32_t answer = FindInStoredDocument(data, size, pattern, wholeWord, caseSensitive);
    if (result) *result = answer;
    return true;
  }
  if (selector != kGetOptionCommand && selector != kSetOptionCommand) return false;
  if (!params || !params[0] || !params[1] || !params[2] || !params[3]) return true;
  const int32_t area = *static_cast<int32_t*>(params[0]);
  const int16_t number = *static_cast<int16_t*>(params[1]);
  auto* value = static_cast<int16_t*>(params[2]);
  auto* text = static_cast<uint8_t*>(params[3]);
  VStr<255> words;
  if (selector == kGetOptionCommand) {
    *value = 0;
    text[0] = 0;
    if (area != 0) return true;  // areas come with the area commands
    if (GetOption(number, value, &words) == 0 && number == 6) PutBlockText(text, &words, 255);
    return true;
  }
  if (area != 0) return true;
  GetBlockText(&words, text);
  (void)SetOption(number, *value, &words);
  return true;
}

bool QZWriteMain::SwapResource(bool toNative, ResType type, int32_t byteSize, uint8_t* data) {
  return SwapQZWriteResource(toNative, type, byteSize, data);
}

bool SwapQZWriteResource(bool toNative, ResType type, int32_t byteSize, uint8_t* data) {
  if (!data || byteSize < 0) return false;
  if (type == FourCC("ARAY")) {
    SwapArrayTemplate(toNative, byteSize, data);
  } else if (type == FourCC("LGCD")) {
    for (int32_t at = 0; at + 2 <= byteSize; at += 2) Swap16At(data + at);
  } else if (type == FourCC("XPPR")) {
    for (int32_t at = 0; at + 4 <= byteSize; at += 4) Swap32At(data + at);
  } else {
    return false;
  }
  return true;
}

void QZWriteMain::AlertOutOfMemory() { QZWriteAlertOutOfMemory(); }

void QZWriteMain::PrefsPath(VString* path) const {
  path->Empty(false);
  VFolder* folder = StructureFolder();
  if (folder == nullptr) return;
  folder->GetPath(path);
  delete folder;
  if (path->GetLength() > 0 && path->GetUniChar(path->GetLength()) != u'\\') path->AppendUniChar(u'\\');
  path->AppendString(GetPackageName());
  path->AppendCStringAs(" Prefs.RSR", kCharSetAnsi);
}
