// The database properties dialog: a framework dialog on the form "Database
// Properties" where the operator sets what belongs to the open database and
// to this machine. Its pages are chosen in the list "ftab" (the page rows);
// the values live in the structure header, the structure's resources, the
// auxiliary preferences file and the settings of other parts (web server,
// scheduler, fonts), which are asked to store theirs.
//
// Settings change only when the dialog is accepted, except the tool bar, the
// web character set and its filter tables (put back when cancelled) and the
// web cache (cleared at once when asked).
//
// Modal, on the calling process, which holds the structure header while the
// dialog is open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/host/vdial_qz.h"
#include "shell/properties/properties_services.h"
#include "shell/properties/property_values.h"

class CommentTextArea;
class VResFile;

constexpr char kPropertiesFormName[] = "Database Properties";
constexpr int16_t kPropertiesStrings = 302;
constexpr int16_t kHeaderHeldString = 2;
constexpr int16_t kComparisonStrings = 1058;
constexpr int16_t kComparisonChangeString = 10;
constexpr int16_t kNoneUserStrings = 132;
constexpr int16_t kNoneUserString = 13;
constexpr int16_t kAnyAddressStrings = 401;
constexpr int16_t kAnyAddressString = 29;
constexpr int16_t kLookStrings = 402;
constexpr int16_t kStartupStrings = 1016;
constexpr int16_t kFormGenerationStrings = 1036;
constexpr int32_t kAddressCapacity = 64;
// The form's page that holds "vAutoComment".
constexpr int16_t kAutoCommentPage = 5;

class PropertiesDialog : public VDialQZ {
 public:
  PropertiesDialog();
  ~PropertiesDialog() override;

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  bool Accept(const char* name, int16_t option) override;
  bool Cancel(const char* name, int16_t option) override;
  void Closing() override;

 public:
  // The modal loop's object call-back: a hit of that kind on that object.
  // Kinds as the dialog layer reports them: 1 load, 4 click, 13 double
  // click, 20 guarded hit.
  void PropertiesObjectHook(const char* name, int32_t kind);
  // Fills "ipaddrlist" and selects the configured address.
  void FillIpAddressPopup(uint32_t configured, const uint32_t* table, int32_t count);
  void FillUserPopup(const char* name, int16_t user, bool omitNone);
  int16_t UserOfPopupItem(const char* name, bool omitNone);
  // The dialog's save, in the order the settings depend on each other.
  void SaveProperties();
  // The automatic comment's area ("vAutoComment"), the dialog's own: made
  // and loaded with the structure's 'IHHE' -2 once the dialog opened, saved
  // only on acceptance, gone when the dialog closes. Null while closed.
  CommentTextArea* GetAutoCommentArea() const { return autoComment_; }

 private:
  void LoadAutoComment();
  void CloseAutoComment();
  void ShowAutoCommentOnItsPage();
  void LoadHeaderValues();
  void LoadResourceValues();
  void LoadPreferencesValues();
  void LoadWebValues();
  void LoadFontValues();
  void LoadSchedulerValues();
  void LoadStyles();
  void SaveHeaderValues();
  void SaveStyles();
  void SaveSchedulerValues();
  void SaveFontValues();
  void SaveWebValues();
  void FillPageList();
  void FillGroupPopup(const char* name, int32_t group);
  void FillFontPopup(const char* name, int16_t font);
  int16_t FontOfPopup(const char* name, int16_t previous);
  void FillStringsPopup(const char* name, int16_t list, int16_t first, int16_t last, int32_t item);
  void ShowStyle(int32_t row);
  void KeepStyleEdits();
  void FillStyleRows(int32_t select);
  void SetFilterObjects(bool userFilters);
  void SetTempControls(int32_t mode);
  void SetLookControls(int32_t item);
  std::string Text(const char* name);
  void PutText(const char* name, const std::string& text);
  int32_t Long(const char* name) { return GetObjectLong(name); }

  WebPropertyValues web_;
  std::string methodFont_;
  int16_t methodSize_ = 0;
  std::vector<std::string> fontNames_;
  std::vector<PopupUser> users_;
  std::vector<NamedStyle> styles_;
  int32_t styleRow_ = 0;
  uint32_t addresses_[kAddressCapacity] = {};
  int32_t addressCount_ = 0;
  int32_t loadedLook_ = 0;
  // The slider's scale does not hold every stored time-out: a slider left
  // where it was shown keeps the stored value.
  int32_t loadedTimeoutPosition_ = 0;
  int32_t loadedTimeoutMinutes_ = 0;
  VResFile* commentSource_ = nullptr;
  CommentTextArea* autoComment_ = nullptr;
  int32_t loadedWebPosition_ = 0;
  int32_t loadedToolBar_ = 0;
  uint8_t loadedForceQuartz_ = 0;
  uint8_t loadedExitDesign_ = 0;
  int32_t indexComparison_ = 0;
  int32_t chosenComparison_ = 0;
};

// Runs the dialog; nothing when another process holds the structure header
// (the alert of list 302, string 2, is shown).
void DatabasePropertiesDialog();
