// The style sheet dialogs on host forms: the manager of a document's style
// sheets ("wrStyleSheets"), the choice a new style sheet starts from
// ("wrNewStyle"), the editor of one style sheet ("wrEditStyle"), the
// question whether a changed style sheet is applied again ("wrStyleModified")
// and the choice of a style sheet as a search attribute ("wrChooseStyle").
//
// The attribute dialogs they open on a style's attributes (font, paragraph,
// borders, tab stops) are reached through QZWriteAttributeDialogs, which
// the area fills; a kind without a dialog counts as cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/host/vdial_qz.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"

class QZWriteDocument;

struct QZWriteAttributeDialogs {
  enum Kind : int16_t { kCharacters = 1, kParagraphs = 2, kBorders = 3 };
  // Runs the dialog of the kind on the attributes and their states: true
  // when accepted (they then hold the result).
  std::function<bool(QZWriteDocument*, int16_t, QZWriteProperties*, QZWritePropertiesStates*)> attributes;
  std::function<bool(QZWriteDocument*, QZWriteTabs*)> tabs;
  // The choice of a style sheet (the choose dialog by default).
  std::function<bool(QZWriteDocument*, QZWriteProperties*, QZWritePropertiesStates*)> styleSheet;

  // The dialogs every style and find dialog uses.
  static QZWriteAttributeDialogs& Shared();
  bool Run(QZWriteDocument* document, int16_t kind, QZWriteProperties* properties,
           QZWritePropertiesStates* states) const;
  bool RunTabs(QZWriteDocument* document, QZWriteTabs* tabs) const;
  bool RunStyleSheet(QZWriteDocument* document, QZWriteProperties* properties,
                     QZWritePropertiesStates* states) const;
};

// One style sheet: its name (at most 31 characters), what it applies to,
// its attributes, tab stops and shortcut. OK keeps the working copy.
class QZWriteEditStyleSheetDialog : public VDialQZ {
 public:
  static constexpr int32_t kNameLimit = 31;
  QZWriteEditStyleSheetDialog(QZWriteDocument* document, const QZWriteStyleSheet& sheet,
                              const std::u16string& name, bool nameEditable, int16_t stringListBase);
  const QZWriteStyleSheet& GetStyleSheet() const { return sheet_; }
  const std::u16string& GetName() const { return name_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  bool SaveValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  // The entered name, cut to the limit with a beep.
  void ReadName();
  // A sub-dialog with this dialog inactive meanwhile.
  bool RunAttributes(int16_t kind);

  QZWriteDocument* document_;
  QZWriteStyleSheet sheet_, original_;
  std::u16string name_;
  bool nameEditable_;
  int16_t stringListBase_;
};

// The manager: every change goes to the document at once.
class QZWriteStyleSheetDialog : public VDialQZ {
 public:
  static constexpr int32_t kMostStyleSheets = 256;
  QZWriteStyleSheetDialog(QZWriteDocument* document, int16_t stringListBase);
  // The style sheets of another document file (the import button); false
  // when none was chosen. The area gives its own.
  std::function<bool()> importStyleSheets;

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  // The dialogs the manager opens; tests give scripted ones.
  virtual bool RunNewDialog(QZWriteStyleSheet* sheet);
  virtual bool RunEditor(QZWriteStyleSheet* sheet, std::u16string* name, bool nameEditable);
  virtual bool AskApplyAgain();
  // The list position selected when the dialog opens.
  void SelectOnOpen(int32_t position) { selectOnOpen_ = position; }

 private:
  void FillList();
  int16_t SelectedNumber();
  void NewStyleSheet();
  void EditStyleSheet();
  void DeleteStyleSheet();

  QZWriteDocument* document_;
  QZWriteStyleSheet sheet_;
  int16_t stringListBase_;
  int32_t selectOnOpen_ = -1;
};

// What a new style sheet starts from: defaults, the selection, or a copy.
class QZWriteNewStyleSheetDialog : public VDialQZ {
 public:
  explicit QZWriteNewStyleSheetDialog(QZWriteDocument* document);
  const QZWriteStyleSheet& GetStyleSheet() const { return sheet_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  void CopyChosen();
  QZWriteDocument* document_;
  QZWriteStyleSheet sheet_;
};

// Whether a changed style sheet is applied again to the text that uses it;
// the answer stands however the dialog closes.
class QZWriteApplyStyleSheetDialog : public VDialQZ {
 public:
  QZWriteApplyStyleSheetDialog();
  bool Answer() const { return answer_ != 0; }

 protected:
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  uint8_t answer_ = 1;
};

// A style sheet as a search attribute: attribute 15 and its state.
class QZWriteChooseStyleSheetDialog : public VDialQZ {
 public:
  QZWriteChooseStyleSheetDialog(QZWriteDocument* document, const QZWriteProperties& properties,
                                const QZWritePropertiesStates& states);
  const QZWriteProperties& GetProperties() const { return properties_; }
  const QZWritePropertiesStates& GetStates() const { return states_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  QZWriteDocument* document_;
  int32_t selectOnOpen_ = -1;
  QZWriteProperties properties_;
  QZWritePropertiesStates states_{false};
};
