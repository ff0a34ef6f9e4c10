#include "shell/opening/open_database_dialog.h"

#include <cstring>
#include <memory>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/ui/native_windows.h"
#include "shell/opening/database_files.h"
#include "shell/opening/recent_databases.h"
#include "shell/ui/object_names.h"

// The form's setters answer the host's error. A refused one leaves an object
// the form does not have as it was; the choices are read back through the
// getters, which answer empty then, so the dialog's loads and updates
// ignore the answers ((void)).

FileSpec NewDataFileSpec = {};
int16_t OpenModeSetting = 0;
uint8_t OpenDatabaseDialogShowing = 0;
uint8_t CreateFolderOption = 1;
uint8_t WebCompanionOption = 0;

namespace {

constexpr ResType kPictureType = FourCC("PICT");
constexpr ResType kExplanationTextType = FourCC("TEXT");
constexpr ResType kSaveDescriptionType = FourCC("FPUT");
constexpr ResType kOpenDescriptionType = FourCC("FGET");
// Form events: a double click in a list, the page's idle advance.
constexpr int16_t kMissingStructureBefore = 15;
constexpr int16_t kMissingStructureAfter = 16;
constexpr int16_t kDataPromptItem = 2;
constexpr int32_t kScrollBarWidth = 16;

const char* const kTextColumns[] = {"TabName", "TabPath", "TabDataPath", "TabDummy"};
const char* const kLongColumns[] = {"TabDBType", "TabDBOpenMode"};

std::string MacText(const VString& text) {
  char buffer[1024];
  text.GetCString(buffer, sizeof buffer, kCharSetMac);
  return buffer;
}

std::string PathOfItem(const VFileSystemItem* item) {
  VStr<1024> path;
  item->GetPath(&path);
  return MacText(path);
}

// The resources of the program that the file dialogs read; the file that
// holds the descriptions, else the current one.
std::unique_ptr<VResFile> DialogResources(ResType type, int16_t id) {
  Handle h = FetchResource(type, id);
  const int16_t home = h ? HomeResourceFile(h) : CurrentResourceFile();
  return std::make_unique<VResFile>(home);
}

// A new handle with a copy of a resource of the program, or null.
Handle ResourceCopy(ResType type, int16_t id) {
  Handle h = FetchResource(type, id);
  if (!h) return nullptr;
  const int32_t size = HandleByteSize(h);
  Handle copy = AllocHandle(size);
  if (copy && size > 0) std::memcpy(*copy, *h, size_t(size));
  return copy;
}

std::string IndexedString(int16_t list, int16_t item) {
  Str255 text;
  GetIndexedString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace

OpenDatabaseDialog::OpenDatabaseDialog(std::string* resultPath, uint8_t isNew)
    : VDialQZ(nullptr, kOpenDatabaseFormName), resultPath_(resultPath), isNew_(isNew) {}

// --- rows of the list ----------------------------------------------------------

int32_t OpenDatabaseDialog::RowCount() {
  const int32_t count = GetListObjectValue("TabPath");
  return count > 0 ? count : 0;
}

int32_t OpenDatabaseDialog::SelectedRow() {
  const int32_t row = GetObjectLong("TabName");
  return row >= 1 && row <= RowCount() ? row : 0;
}

std::string OpenDatabaseDialog::RowText(const char* column, int32_t row) {
  VStr<1024> text;
  GetTextArrayElement(column, row, &text);
  return MacText(text);
}

void OpenDatabaseDialog::SelectRow(int32_t row, bool withDataPath) {
  (void)SetObjectLong("TabDummy", row);
  (void)SetObjectLong("TabIcon", row);
  (void)SetObjectLong("TabName", row);
  if (withDataPath) (void)SetObjectLong("TabDataPath", row);
}

void OpenDatabaseDialog::ClearPathTexts() {
  (void)SetObjectEmptyText("vStructFile");
  (void)SetObjectEmptyText("vDataFile");
  (void)SetObjectEmptyText("vStructFolder");
}

void OpenDatabaseDialog::FillTextsFromRow(int32_t row) {
  if (row < 1) {
    ClearPathTexts();
    return;
  }
  const std::string path = RowText("TabPath", row);
  VStr<1024> text;
  text.SetMacCString(path.c_str());
  (void)SetObjectText("vStructFile", &text);
  text.SetMacCString(FolderOfPath(path).c_str());
  (void)SetObjectText("vStructFolder", &text);
  text.SetMacCString(RowText("TabDataPath", row).c_str());
  (void)SetObjectText("vDataFile", &text);
}

void OpenDatabaseDialog::FillRecentRows(bool select, int32_t row) {
  for (const char* column : kTextColumns) (void)ClearObjectTextArray(column);
  for (const char* column : kLongColumns) (void)ClearObjectArray(column);
  (void)ObjectOperation245("TabIcon");
  const std::vector<std::string> paths = RecentDatabases();
  for (const std::string& path : paths) AddDatabaseRow(path, NameOfPath(path), false, false);
  if (!select) return;
  const int32_t count = RowCount();
  int32_t chosen = row > 0 ? row : int32_t(paths.size());
  if (chosen > count) chosen = count;
  SelectRow(chosen, false);
  FillTextsFromRow(chosen);
  (void)EnableObject("bDelete", chosen >= 1);
}

void OpenDatabaseDialog::AddDatabaseRow(const std::string& path, const std::string& name, bool select,
                                        bool remember) {
  int32_t row = 0;
  const int32_t count = RowCount();
  for (int32_t i = 1; i <= count && row == 0; ++i) {
    if (SameDatabasePath(RowText("TabPath", i), path)) row = i;
  }
  if (row == 0) {
    row = count + 1;
    std::string dataPath;
    int16_t kind = kCodeKindMissing;
    int32_t openMode = 0;
    ReadStructureFacts(path, &dataPath, &kind, &openMode);
    VStr<1024> text;
    text.SetMacCString(path.c_str());
    (void)FillTextArray("TabPath", row, &text);
    text.SetMacCString(dataPath.c_str());
    (void)FillTextArray("TabDataPath", row, &text);
    (void)SetObjectArrayLong("TabDBType", row, kind);
    (void)SetObjectArrayLong("TabDBOpenMode", row, openMode);
    text.SetMacCString("");
    (void)FillTextArray("TabDummy", row, &text);
    VPictureArray pictures;
    if (Handle picture = ResourceCopy(kPictureType, int16_t(kCodeKindPictureBase + kind))) {
      VPicture* value = VPicture::NewOfKind(1);
      if (value) {
        value->SetData(picture, true);
        pictures.SetElementFromClone(value, 1);
        pictures.SetCurrentIndex(1);
        delete value;
      } else {
        FreeHandle(picture);
      }
    }
    (void)SetObjectArrayPicture("TabIcon", row, &pictures);
    text.SetMacCString(name.c_str());
    (void)FillTextArray("TabName", row, &text);
  }
  if (select) {
    SelectRow(row, false);
    SetOpenModeControls(row);
    FillTextsFromRow(row);
  }
  if (remember) AddRecentDatabasePath(path);
}

void OpenDatabaseDialog::SetOpenModeControls(int32_t row) {
  const int32_t kind = RowCount() == 0 || row < 1 ? kCodeKindMissing : GetObjectArrayLong("TabDBType", row);
  const int32_t openMode = row >= 1 ? GetObjectArrayLong("TabDBOpenMode", row) : 0;
  switch (kind) {
    case 0:
      (void)SetObjectLong("rOpenMode_1", 1);
      (void)SetObjectLong("rOpenMode_2", 0);
      (void)EnableObject("rOpenMode_1", true);
      break;
    case 1:
      (void)SetObjectLong("rOpenMode_1", 0);
      (void)SetObjectLong("rOpenMode_2", 1);
      (void)EnableObject("rOpenMode_1", false);
      break;
    case 2:
      (void)SetObjectLong("rOpenMode_1", openMode == 1 ? 0 : 1);
      (void)SetObjectLong("rOpenMode_2", openMode == 1 ? 1 : 0);
      (void)EnableObject("rOpenMode_1", true);
      break;
    default:
      (void)EnableObject("rOpenMode_1", false);
      break;
  }
  (void)EnableObject("rOpenMode_2", kind == 1 || kind == 2);
  (void)EnableObject("bChooseData", kind != kCodeKindMissing);
  (void)EnableObject("chkStruct", false);
}

void OpenDatabaseDialog::SetMode(int16_t mode) {
  mode_ = mode;
  (void)SetObjectLong("r1", mode == 1 ? 1 : 0);
  (void)SetObjectLong("r2", mode == 2 ? 1 : 0);
  (void)SetObjectLong("r3", mode == 3 ? 1 : 0);
}

void OpenDatabaseDialog::ShowExplanation(int32_t n) {
  if (n == 0) n = GetObjectLong("vDropMethod") + 1;
  if (n > 4 || n < 1) n = 1;
  (void)SetObjectLong("vDropMethod", n);
  if (Handle picture = ResourceCopy(kPictureType, int16_t(kExplanationBase + n))) {
    (void)SetObjectValue("vPictMethod", picture);
    FreeHandle(picture);
  }
  if (Handle text = FetchResource(kExplanationTextType, int16_t(kExplanationBase + n))) {
    VStr<4096> value;
    value.SetFromBytes(*text, 0, HandleByteSize(text), kCharSetMac);
    (void)SetObjectTextHandle("vTextMethod", &value);
  }
}

// --- the virtual operations ------------------------------------------------------

bool OpenDatabaseDialog::PrepareDialog() {
  (void)SetObjectLong("OK", 1);
  for (const char* name : {"r1", "r2", "r3", "bExplain"}) (void)SetObjectLong(name, 0);
  (void)FillObjectFromResource("vDropMethod", FourCC("STR#"), kExplanationStrings);
  ShowExplanation(1);
  for (const char* name : {"bOther", "bOptions", "bChooseData", "bNewData", "bDelete", "bDelete2", "bUp", "bDown",
                           "chkStruct", "chkData", "chkFolder", "bQuit", "bOK", "chkWebCompanion"}) {
    (void)SetObjectLong(name, 0);
  }
  (void)SetObjectEmptyText("vStructPath");
  (void)SetObjectEmptyText("vDataPath");
  FillRecentRows(false, 0);
  CreateFolderOption = 1;
  WebCompanionOption = 0;
  CreateFolderOption = ReadOpenDialogOption(kCreateFolderOptionId, CreateFolderOption);
  WebCompanionOption = ReadOpenDialogOption(kWebCompanionOptionId, WebCompanionOption);
  (void)SetObjectLong("rOpenMode_1", 0);
  (void)SetObjectLong("rOpenMode_2", 0);
  return true;
}

bool OpenDatabaseDialog::LoadValues() {
  if (isNew_) {
    SetMode(1);
    (void)EnableObject("bOptions", false);
  } else {
    if (RowCount() == 0) {
      SetMode(2);
      for (const char* name : {"bOptions", "bDelete", "bDelete2"}) (void)EnableObject(name, false);
    } else {
      SetMode(3);
      SelectRow(1, false);
      (void)EnableObject("bDelete", true);
      (void)EnableObject("bDelete2", true);
      FillTextsFromRow(1);
    }
    SetOpenModeControls(1);
  }
  // An empty list starts with a new database.
  if (mode_ == 2) SetMode(1);
  (void)SetObjectLong("chkFolder", CreateFolderOption);
  (void)SetObjectLong("chkWebCompanion", WebCompanionOption);
  if (!TemplatesAvailable()) (void)EnableObject("chkWebCompanion", false);
  return true;
}

void OpenDatabaseDialog::ObjectHit(const char* name, int16_t option) {
  if (ObjectNameIs(name, "chkFolder")) {
    CreateFolderOption = uint8_t(GetObjectLong("chkFolder") != 0);
    WriteOpenDialogOption(kCreateFolderOptionId, CreateFolderOption);
  } else if (ObjectNameIs(name, "chkWebCompanion")) {
    WebCompanionOption = uint8_t(GetObjectLong("chkWebCompanion") != 0);
    WriteOpenDialogOption(kWebCompanionOptionId, WebCompanionOption);
  } else if (ObjectNameIs(name, "vDropMethod")) {
    if (mode_ != 2) SetMode(2);
    ShowExplanation(GetObjectLong("vDropMethod"));
  } else if (ObjectNameIs(name, "TabIcon") || ObjectNameIs(name, "TabName") || ObjectNameIs(name, "TabDummy")) {
    const int32_t row = SelectedRow();
    if (row < 1) {
      ClearPathTexts();
    } else {
      SelectRow(row, false);
      FillTextsFromRow(row);
      SetOpenModeControls(row);
    }
  } else if (ObjectNameIs(name, "bOther")) {
    ChooseOtherStructure();
  } else if (ObjectNameIs(name, "bOptions")) {
    ShowStructureDataPath();
  } else if (ObjectNameIs(name, "bDown")) {
    MoveSelection(1);
  } else if (ObjectNameIs(name, "bUp")) {
    MoveSelection(-1);
  } else if (ObjectNameBegins(name, "bDelete")) {
    DeleteSelectedRow();
  } else if (ObjectNameIs(name, "chkStruct") || ObjectNameIs(name, "chkData")) {
    // Kept for the form; their state decides nothing.
  } else if (ObjectNameIs(name, "bChooseData")) {
    ChooseDataFile();
  } else if (ObjectNameIs(name, "bNewData")) {
    ChooseNewDataFile();
  } else if (ObjectNameIs(name, "bCancel")) {
    NewDataFileSpec = FileSpec{};
    (void)SetObjectLong("chkStruct", 0);
    (void)SetObjectLong("chkData", 0);
    SetDialogOption(1);
  } else if (ObjectNameIs(name, "bOK")) {
    // The form's accept action ends the dialog; Accept decides.
  } else if (ObjectNameIs(name, "bNewDatabase")) {
    if (NewDatabaseFromDialog()) AcceptDialog();
  } else if (ObjectNameIs(name, "bExpand")) {
    ToggleExpanded();
  }
  AfterHit(ShouldContinue() ? GetDialogOption() : option);
}

void OpenDatabaseDialog::AfterHit(int16_t page) {
  if (page != 1 || GetState() < 2 || !ShouldContinue()) return;
  const bool listed = mode_ == 3 && SelectedRow() >= 1;
  for (const char* name : {"bOptions", "bDelete", "bDelete2"}) (void)EnableObject(name, listed);
  if (mode_ != 3) SelectRow(0, false);
  (void)EnableObject("chkWebCompanion", mode_ == 1 && TemplatesAvailable());
}

void OpenDatabaseDialog::OnEvent27(int16_t option) {
  if (option == 1) ShowExplanation(0);
}

void OpenDatabaseDialog::OnEvent13(const char* name, int16_t, Point where) {
  if (!(ObjectNameIs(name, "TabIcon") || ObjectNameIs(name, "TabName") || ObjectNameIs(name, "TabDummy") || ObjectNameIs(name, "TabPath"))) {
    return;
  }
  // Above the horizontal scroll bar of the list: where is inside the object.
  Rect list{0, 0, 0, 0};
  GetObjectRect("TabName", &list);
  const int32_t barTop = list.bottom - list.top - kScrollBarWidth;
  if (where.v >= barTop || SelectedRow() < 1) return;
  if (OpenSelectedDatabase()) AcceptDialog();
}

bool OpenDatabaseDialog::Accept(const char*, int16_t) {
  bool accepted = false;
  switch (GetObjectLong("BNewDatabase")) {
    case 0: accepted = SelectedRow() >= 1 && OpenSelectedDatabase(); break;
    case 1: accepted = NewDatabaseFromDialog(); break;
    case 2: {
      VStr<1024> text;
      GetObjectText("dbw_path", &text);
      *resultPath_ = MacText(text);
      isNew_ = 0;
      accepted = true;
      break;
    }
    default: break;
  }
  OpenModeSetting = GetObjectLong("rOpenMode_2") != 0 ? 2 : 1;
  return accepted;
}

// --- the operations of the hits ------------------------------------------------------------

void OpenDatabaseDialog::MoveSelection(int32_t step) {
  const int32_t row = SelectedRow();
  const int32_t next = row + step;
  if (row < 1 || next < 1 || next > RowCount()) return;
  SelectRow(next, true);
  FillTextsFromRow(next);
}

void OpenDatabaseDialog::DeleteSelectedRow() {
  const int32_t row = SelectedRow();
  if (row < 1) return;
  const std::string path = RowText("TabPath", row);
  if (path.empty()) return;
  for (const char* column : kTextColumns) (void)SetArrayRange(column, int16_t(row), 1);
  for (const char* column : kLongColumns) (void)SetArrayRange(column, int16_t(row), 1);
  (void)SetArrayRange("TabIcon", int16_t(row), 1);
  RemoveRecentDatabase(path.c_str());
  int32_t selected = row;
  if (RowCount() < row) selected = row - 1;
  SelectRow(selected, true);
  FillTextsFromRow(selected);
  SetOpenModeControls(selected);
}

bool OpenDatabaseDialog::OpenSelectedDatabase() {
  const int32_t row = SelectedRow();
  if (row < 1) return false;
  const std::string path = RowText("TabPath", row);
  if (PathExists(path)) {
    *resultPath_ = path;
    isNew_ = 0;
    return true;
  }
  const std::string message =
      IndexedString(kOpenDialogStrings, kMissingStructureBefore) + path +
      IndexedString(kOpenDialogStrings, kMissingStructureAfter);
  Str255 text;
  text[0] = uint8_t(message.size() < 255 ? message.size() : 255);
  std::memcpy(text + 1, message.data(), text[0]);
  if (ConfirmDialog(text)) {
    RemoveRecentDatabase(path.c_str());
    FillRecentRows(true, row);
  }
  return false;
}

bool OpenDatabaseDialog::NewDatabaseFromDialog() {
  if (!gSystem) return false;
  std::unique_ptr<VResFile> source = DialogResources(kSaveDescriptionType, kNewStructureDialog);
  OSType chosenType = 0;
  std::unique_ptr<VFile> file(gSystem->AskSaveFile(nullptr, source.get(), kNewStructureDialog, &chosenType));
  if (!file) return false;
  otherType_ = chosenType == kOtherStructureType ? 1 : 0;
  std::string path = PathOfItem(file.get());
  if (NameOfPath(path).find('.') == std::string::npos) path += ".QZB";
  if (CreateFolderOption) {
    path = CreateDatabaseFolder(path);
    if (path.empty()) return false;
  }
  isNew_ = 1;
  path = LimitStructureName(path);
  if (WebCompanionOption && TemplatesAvailable()) {
    isNew_ = 0;
    CopyTemplateStructure(path);
  }
  *resultPath_ = path;
  std::string dataPath = path;
  const size_t dot = NameOfPath(dataPath).rfind('.');
  if (dot != std::string::npos) dataPath.resize(FolderOfPath(dataPath).size() + dot);
  dataPath += ".QZD";
  if (FileSpecFromPath(dataPath.c_str(), &NewDataFileSpec) != 0 && NewDataFileSpec.name[0] == 0) {
    NewDataFileSpec = FileSpec{};
  }
  return true;
}

void OpenDatabaseDialog::ChooseOtherStructure() {
  SetMode(3);
  if (!gSystem) return;
  std::unique_ptr<VResFile> source = DialogResources(kOpenDescriptionType, kOtherStructureDialog);
  OSType chosenType = 0;
  std::unique_ptr<VFileSystemItem> item(gSystem->AskOpenFile(source.get(), kOtherStructureDialog, &chosenType));
  if (!item) return;
  const std::string path = PathOfItem(item.get());
  *resultPath_ = path;
  AddDatabaseRow(path, NameOfPath(path), true, true);
  (void)SetObjectLong("rOpenMode_1", 1);
  (void)SetObjectLong("rOpenMode_2", 0);
  OpenModeSetting = 1;
  isNew_ = 0;
  AcceptDialog();
}

void OpenDatabaseDialog::ShowStructureDataPath() {
  const int32_t row = SelectedRow();
  if (row >= 1) {
    const std::string path = RowText("TabPath", row);
    VStr<1024> text;
    text.SetMacCString(path.c_str());
    (void)SetObjectText("vStructFile", &text);
    text.SetMacCString(FolderOfPath(path).c_str());
    (void)SetObjectText("vStructFolder", &text);
    std::string dataPath = StructureDataPath(path);
    if (dataPath.empty()) {
      dataPath = path;
      DataPathFromStructurePath(&dataPath);
    }
    text.SetMacCString(dataPath.c_str());
    (void)SetObjectText("vDataFile", &text);
  }
  SetDialogOption(2);
}

void OpenDatabaseDialog::ChooseNewDataFile() {
  if (!gSystem) return;
  VStr<1024> proposedPath;
  GetObjectText("vDataFile", &proposedPath);
  VFile proposed(&proposedPath, kNewDataFileType, kDatabaseCreator, 1);
  std::unique_ptr<VResFile> source = DialogResources(kSaveDescriptionType, kNewDataDialog);
  OSType chosenType = 0;
  std::unique_ptr<VFile> file(gSystem->AskSaveFile(&proposed, source.get(), kNewDataDialog, &chosenType));
  if (!file) return;
  const std::string path = PathOfItem(file.get());
  // A file not made yet gives -43 with the FileSpec filled, which is the case
  // here (and below); a folder that is gone leaves it empty, and the create
  // that uses it fails.
  (void)FileSpecFromPath(path.c_str(), &NewDataFileSpec);
  VStr<1024> text;
  text.SetMacCString(path.c_str());
  (void)SetObjectText("vDataFile", &text);
}

void OpenDatabaseDialog::ChooseDataFile() {
  if (!gSystem) return;
  std::unique_ptr<VResFile> source = DialogResources(kOpenDescriptionType, kChooseDataDialog);
  VFileDialogDesc description;
  if (Handle h = source->GetResource(kOpenDescriptionType, kChooseDataDialog, nullptr)) {
    description.ReadOpenDescription(source.get(), reinterpret_cast<const uint8_t*>(*h),
                                    source->GetResourceSize(h));
    source->ReleaseResourceHandle(h);
  }
  VStr<255> prompt;
  prompt.SetMacCString(IndexedString(kDataPromptStrings, kDataPromptItem).c_str());
  description.SetExtraButtonText(1, &prompt);
  std::unique_ptr<VFile> chosen(gSystem->RunOpenDialog(&description));
  std::string path;
  if (description.WasExtraButtonPressed()) {
    // Create a new file instead: proposed from the structure's path.
    const int32_t row = SelectedRow();
    std::string proposedPath;
    if (row >= 1) {
      proposedPath = RowText("TabPath", row);
    } else {
      VStr<1024> text;
      GetObjectText("vDataFile", &text);
      proposedPath = MacText(text);
    }
    DataPathFromStructurePath(&proposedPath);
    VStr<1024> proposedText;
    proposedText.SetMacCString(proposedPath.c_str());
    VFile proposed(&proposedText, kNewDataFileType, kDatabaseCreator, 1);
    std::unique_ptr<VResFile> saveSource = DialogResources(kSaveDescriptionType, kNewDataDialog);
    OSType chosenType = 0;
    std::unique_ptr<VFile> file(gSystem->AskSaveFile(&proposed, saveSource.get(), kNewDataDialog, &chosenType));
    if (!file) return;
    path = PathOfItem(file.get());
    (void)FileSpecFromPath(path.c_str(), &NewDataFileSpec);
  } else {
    NewDataFileSpec = FileSpec{};
    if (!chosen) return;
    path = PathOfItem(chosen.get());
  }
  VStr<1024> text;
  text.SetMacCString(path.c_str());
  (void)SetObjectText("vDataFile", &text);
  const int32_t row = SelectedRow();
  if (row >= 1) {
    (void)FillTextArray("TabDataPath", row, &text);
    // Only remembered for the next choice; the dialog shows the path itself.
    (void)WriteStructureDataPath(RowText("TabPath", row), path);
  }
}

void OpenDatabaseDialog::ToggleExpanded() {
  expanded_ = expanded_ ? 0 : 1;
  int32_t left = 0, top = 0, width = 0, height = 0;
  GetWindowRect(&left, &top, &width, &height);
  SetWindowRect(left, top, width, height + (expanded_ ? kExpandHeight : -kExpandHeight));
}

int16_t RunOpenDatabaseDialog(int16_t newDatabaseMode, uint8_t* otherType, FileSpec* structure) {
  NewDataFileSpec = FileSpec{};
  std::string resultPath;
  auto* dialog = new OpenDatabaseDialog(&resultPath, uint8_t(newDatabaseMode != 0));
  OpenDatabaseDialogShowing = 1;
  const bool accepted = dialog->DoModal(0);
  int16_t result = kOpenDialogNothing;
  if (accepted && !resultPath.empty()) {
    if (otherType) *otherType = dialog->OtherType();
    if (structure) {
      *structure = FileSpec{};
      // An empty FileSpec from a path gone meanwhile makes the open fail.
      (void)FileSpecFromPath(resultPath.c_str(), structure);
    }
    result = int16_t(dialog->IsNew() + 2);
  }
  OpenDatabaseDialogShowing = 0;
  delete dialog;
  return result;
}
