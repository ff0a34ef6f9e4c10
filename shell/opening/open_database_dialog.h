// The open-database dialog: asked at start when the server has no database
// to open. A framework dialog on the form "NewOpenDatabase" whose objects it
// addresses by name through the host; the operator opens a database of the
// recent list (with its data file and code mode), picks another structure,
// or creates a new database (in a folder of its own, from the template).
//
// The choice outlives the dialog in NewDataFileSpec (a data file to create
// without asking, taken once by the opening) and OpenModeSetting (0 none, 1
// interpreted, 2 compiled code). The list and the two options persist in
// the preferences file (recent_databases.h).
//
// Main thread, on the process doing the start-up; modal.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/host/vdial_qz.h"
#include "platform/fs/file_locations.h"
#include "platform/tbx/window_records.h"

constexpr char kOpenDatabaseFormName[] = "NewOpenDatabase";
// The explanations: pop-up entries (list 1087), picture and 'TEXT' 689 + n.
constexpr int16_t kExplanationStrings = 1087;
constexpr int16_t kExplanationBase = 689;
// Pictures of the code kinds 0 to 3.
constexpr int16_t kCodeKindPictureBase = 678;
// File dialog descriptions: new structure, new data file, other structure,
// existing data file.
constexpr int16_t kNewStructureDialog = 128;
constexpr int16_t kNewDataDialog = 129;
constexpr int16_t kOtherStructureDialog = 130;
constexpr int16_t kChooseDataDialog = 131;
constexpr int16_t kDataPromptStrings = 128;
constexpr int32_t kExpandHeight = 200;

// RunOpenDatabaseDialog's answers.
constexpr int16_t kOpenDialogNothing = 1;
constexpr int16_t kOpenDialogExisting = 2;
constexpr int16_t kOpenDialogNew = 3;

extern FileSpec NewDataFileSpec;
extern int16_t OpenModeSetting;
extern uint8_t OpenDatabaseDialogShowing;
extern uint8_t CreateFolderOption;
extern uint8_t WebCompanionOption;

class OpenDatabaseDialog : public VDialQZ {
 public:
  OpenDatabaseDialog(std::string* resultPath, uint8_t isNew);
  ~OpenDatabaseDialog() override = default;

  uint8_t IsNew() const { return isNew_; }
  uint8_t OtherType() const { return otherType_; }
  int16_t Mode() const { return mode_; }

 protected:
  bool Accept(const char* name, int16_t option) override;
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  void OnEvent27(int16_t option) override;
  void OnEvent13(const char* name, int16_t option, Point where) override;

 private:
  int32_t RowCount();
  int32_t SelectedRow();
  std::string RowText(const char* column, int32_t row);
  void SelectRow(int32_t row, bool withDataPath);
  void FillTextsFromRow(int32_t row);
  void ClearPathTexts();
  void FillRecentRows(bool select, int32_t row);
  void AddDatabaseRow(const std::string& path, const std::string& name, bool select, bool remember);
  void SetOpenModeControls(int32_t row);
  void SetMode(int16_t mode);
  void ShowExplanation(int32_t n);
  void DeleteSelectedRow();
  void MoveSelection(int32_t step);
  bool OpenSelectedDatabase();
  bool NewDatabaseFromDialog();
  void ChooseOtherStructure();
  void ChooseDataFile();
  void ChooseNewDataFile();
  void ShowStructureDataPath();
  void ToggleExpanded();
  void AfterHit(int16_t page);

  std::string* resultPath_;
  int16_t mode_ = 0;
  uint8_t isNew_ = 0;
  uint8_t otherType_ = 0;
  uint8_t expanded_ = 0;
};

// Runs the dialog: 1 cancelled or nothing chosen, 2 open *structure, 3
// create *structure (*otherType: the other structure type was chosen).
int16_t RunOpenDatabaseDialog(int16_t newDatabaseMode, uint8_t* otherType, FileSpec* structure);
