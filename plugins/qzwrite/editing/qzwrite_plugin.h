// QZWritePlugIn: the word-processor area of a form, a framework area whose
// command items (numbered as the document's commands, 1 to 1035) carry the
// menus, tool bar buttons, pop-ups and status texts. It is the document's
// command site: menu choices reach the document's command handler, and the
// handler reads and sets the items' check marks and format-bar values.
//
// Menu states: a permission per command set by the language, which the
// editing state cannot override; the enabled states the editing asks for,
// applied only to permitted commands; two fixed groups that follow the
// read-only and not-enterable states. Status texts: the title of command
// 804 and the text items 1003 (page) and 1004 (line and column), rebuilt
// on an idle pass after the caret moved, and only where they changed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/plugin/vplugin.h"
#include "plugins/qzwrite/editing/qzwrite_callbacks.h"
#include "plugins/qzwrite/editing/qzwrite_editing_site.h"
#include "plugins/qzwrite/model/qzwrite_command_site.h"

class QZWriteDocMgr;
class QZWriteDocument;
class QZWriteFileCommands;
class QZWriteFindReplace;
class VFile;
class VHostExpression;
class VPicture;
class VResFile;
class VResFileBase;

class QZWritePlugIn : public VPlugIn, public QZWriteCommandSite {
 public:
  static constexpr int32_t kLastCommand = 1035;
  // resources: the plug-in's file (null: empty labels and titles);
  // stringListBase: the number its lists are counted from.
  QZWritePlugIn(VDialQZ* owner, const VString* name, AreaEventBlock* block, VResFile* resources,
                int16_t stringListBase);
  ~QZWritePlugIn() override;

  // The area's document; not owned. The area becomes its command site.
  void SetDocument(QZWriteDocument* document);
  QZWriteDocument* GetDocument() const { return document_; }
  // A new empty document of the plug-in's setup, owned by the area; false
  // (no document) when it cannot be made.
  bool MakeOwnDocument();

  // Menu and tool bar choices go to the document's command handler.
  bool DoCommand(VFrame* sender, int32_t command, intptr_t value) override;
  bool IsCommandDisabled(int32_t command) override { return !IsMenuItemPermitted(command); }

  void SetMenuItemPermitted(int32_t command, uint8_t permitted);
  bool IsMenuItemPermitted(int32_t command) const {
    return command < 1 || command > kLastCommand || permitted_[command] != 0;
  }
  void SetMenuItemEnabled(int32_t command, uint8_t enabled);
  void SetReadOnlyMenus(uint8_t readOnly) override;
  void SetNotEnterableMenus(uint8_t notEnterable);
  bool IsReadOnlyMenus() const { return readOnly_ != 0; }
  bool IsNotEnterable() const override { return notEnterable_ != 0; }
  // false: the texts are marked stale; true: they are rebuilt now.
  void UpdateStatus(bool now);
  // The status part of the idle processing: a stale mark becomes a
  // deadline one tick ahead, a passed deadline a rebuild.
  void Idle(uint32_t ticks);
  // A pending format-bar update ran (it rebuilds the texts itself).
  void ClearStatusDeadline() { statusDeadline_ = 0; }

  // The format bar (qzwrite_format_bar.cpp): the area's tool items, the
  // check marks and some menu states in line with the selection's
  // attributes and the document's display. Not now: marked pending, which
  // the idle turn runs a tick later. Answers whether a document was
  // refreshed.
  bool UpdateFormatBar(bool now) override;
  bool IsFormatBarPending() const { return formatBarPending_ != 0; }
  // The bars drawn again with their items' values (not now: pending).
  void RefreshToolBar(bool now);

  // QZWriteCommandSite.
  bool GetCommandCheck(int32_t command) const override;
  void SetCommandCheck(int32_t command, bool checked) override;
  int32_t GetControlValue(int32_t control) const override;
  void SetControlValue(int32_t control, int32_t value) override;
  std::u16string GetControlText(int32_t control) const override;
  bool IsBusy() const override { return busy_ != 0; }
  void SetBusy(bool on) { busy_ = on ? 1 : 0; }
  void RedrawArea() override;
  // A command's error (command 49's code, 0 included): kept on the area
  // and handed to the package's error reporting, the language's last error.
  void ReportCommandError(int16_t code) override;
  int16_t GetReportedError() const { return reportedError_; }
  void SetErrorReporting(std::function<void(int16_t)> report) { errorReporting_ = std::move(report); }
  void RunAreaCommand(int32_t command) override;
  // The paragraph, interline, border and columns dialogs of commands 752,
  // 724, 754 and 756 on the selection or the document; the document's host
  // flag takes the answer and an accepted one is applied.
  void RunLayoutDialogCommand(int32_t command);
  // The dialogs over the document and its fields: statistics (802),
  // preferences (105), information (801), go to page (807), the hyperlink
  // (413) and the HTML expression (414) at the selection. Each sets the
  // document's host flag to its answer and answers it; an accepted one is
  // applied in one change of the current text.
  bool ShowStatistics();
  bool EditPreferences();
  bool EditInformation();
  bool GoToPage();
  bool EditHyperlink();
  bool EditHtmlExpression();
  // The table insertion dialog (command 408): accepted, its table goes in
  // at the document's selection; the host flag takes the answer.
  bool InsertArray();
  // The print preview of command 107 (qzwrite_print_preview.cpp): the
  // document shown as it prints; the host flag takes the dialog's answer.
  void PrintPreview();
  // Command 407 (qzwrite_picture_dialogs.cpp): the expression editor on a
  // new expression; a picture value goes where the paste-picture dialog
  // puts it, in the text (as the expression, shown with the value) or on
  // the page. The host flag takes the answer (0 without a picture).
  bool InsertPicture();
  // The paste-picture dialog for a picture (taken over) of the expression.
  bool PlacePicture(VHostExpression* expression, VPicture* picture);
  void MarkStatusStale() override { UpdateStatus(false); }
  // The formatting tool bar is bar base + 1, the second tool bar base + 6,
  // the palettes base + 2 to + 5. Showing or hiding one also sets the check
  // mark of its command (310, 320, 331 to 334); while the area may not be
  // entered the formatting bar and the palettes are not shown.
  bool IsBarShown(int16_t selector) const override;
  void ShowBar(int16_t selector, bool shown) override;
  // The area's idle turn runs the status texts' deadline.
  void OnIdle(int16_t flag) override;

  // File commands. New: the unsaved changes saved first when the user asks
  // (false: the user cancelled, or the save failed or was refused). Open:
  // the open dialog, then the file by its type after the same question.
  // Save: over the document's native file, else as save as, which asks for
  // a file.
  bool NewCommand();
  bool OpenCommand();
  bool SaveCommand();
  bool SaveAsCommand();
  // The style sheets of a document file chosen in the open dialog (its
  // types from list base + 3) added to the document's; false when none was
  // chosen.
  bool ImportStyleSheets();
  // The area's find and replace, made with its document (null without one).
  QZWriteFindReplace* GetFindReplace() const { return findReplace_.get(); }
  // The style sheet manager (command 755); the document's host flag takes
  // its answer.
  bool StyleSheetsCommand();
  // The question before the document is replaced: true to go on (the
  // changes saved or given up), false to keep it. Asked only for a
  // modified document whose ask-before-closing option is on, outside the
  // language's commands.
  bool MayReplaceDocument(bool mayCancel);
  // The user's answer to it (QZWriteCanDeleteDialog's: 0 save, 1 don't
  // save, 2 cancel).
  virtual int16_t AskSaveChanges(bool mayCancel);
  // The save dialog's file (the caller's) and type, null when refused.
  virtual VFile* ChooseSaveFile(uint32_t* type);

  // Printing under the area's name: pages first to last (0: the print
  // record's range), and the mail merge over the table's selection, whose
  // emptiness (1023) is told when the dialog was asked for (item 10 of the
  // alert messages). The document's result codes.
  int16_t PrintPages(bool withDialog, int32_t first, int32_t last);
  int16_t PrintMailMerge(bool withDialog, bool checkPaper, int16_t table);
  // The mail merge's table, asked for in the mailing dialog; false when
  // the user cancelled.
  virtual bool ChooseMailingTable(int16_t* table);

  // Insert date or time (401) and insert page number (402): their dialog
  // on the format of a date-time or page-number object that begins the
  // selection; the document's host flag takes the answer, and an accepted
  // choice is inserted at the selection. Spell check (805): the
  // document's spellers check its selection, or its whole current text.
  bool InsertDateTime();
  bool InsertPageNumber();
  void CheckSpelling();

  // The character and tab dialogs of commands 751 (font), 409 (special
  // character) and 753 (tab stops), run on the document's selection; each
  // sets the document's host flag to the answer and applies an accepted
  // result in one change. The bullet choice: the character chosen in
  // "Wingdings" from `current`, or false when cancelled.
  bool RunFontDialog();
  bool RunSpecialCharDialog();
  bool RunTabStopsDialog();
  bool ChooseBulletCharacter(char16_t current, char16_t* chosen);
  // The character in that font in place of the selection; the font of
  // what is typed next stays as it was.
  bool InsertSpecialCharacter(const std::u16string& fontName, char16_t character);

  // The area's default template: the file named by the area's name and
  // "_" in the template folder. Save (command 110) writes the document
  // there as a template, after the user agreed to replace one that
  // exists; the document keeps its own file. Load fills the document from
  // it: 1015 when there is none or the area only prints (nothing shown),
  // else the read's result
  // with its message (damaged 8, not a document 9); a repaired read is 0.
  void DefaultTemplatePath(VString* path);
  bool SaveTemplateCommand();
  int16_t LoadDefaultTemplate();
  // The host's folder for the templates: the database's folder, else the
  // structure's (ends with a backslash; empty when neither is known).
  virtual void TemplateFolder(VString* folder);
  // Whether an existing template may be replaced.
  virtual bool ConfirmReplaceTemplate();
  // Item `item` of the alert messages in the host's alert.
  virtual void ShowAreaMessage(int16_t item);

  // What the area asks of its package: the package's Prefs file (opened
  // when asked; null when it cannot be) and that file's path.
  struct PackageLink {
    std::function<VResFileBase*()> prefsFile;
    std::function<void(VString*)> prefsPath;
    // The package's option 5 (ask before a converted document is saved),
    // read and turned off.
    std::function<bool()> asksBeforeConverting;
    std::function<void()> stopAskingBeforeConverting;
  };
  void SetPackageLink(PackageLink link) { package_ = std::move(link); }
  // Dialog commands. About (10): the plug-in's version and the Prefs
  // file's path. Page setup (106): a new page asks whether to lay the
  // document out on it (QZWritePaperChangeDialog); false when nothing was
  // accepted. Language (806): the open speller connection closed, then the
  // language dialog; the host flag takes its answer.
  void AboutCommand();
  bool PageSetupCommand();
  bool LanguageCommand();
  // The answer to the paper-change question (0 take the new page, 1 keep
  // the layout, 2 give the settings up).
  virtual int16_t AskPaperChange();
  // Before a document of the older version is converted on opening: true
  // to go on (QZWriteMayConvertOlder over the package's Prefs file).
  virtual bool MayConvertOlder();
  // After a read with repairs (the document's file, a default template,
  // style sheets imported).
  virtual void RepairNotice();

  // ---- The area in its form (qzwrite_area_operations.cpp).
  // The manager of the area's document field (printing flag 0).
  VPlugInDocMgr* CreateDocMgr() override;
  QZWriteDocMgr* GetQZWriteDocMgr();
  // The document's minimum size and, for an area of no table that is not
  // offscreen, commands 20 and 110 disabled.
  void AfterCreate(const void* data, int32_t size) override;
  // At once for an offscreen area, a document not modified or one whose
  // ask-before-closing option is off; else the save question: save
  // answers the save's result, cancel false, don't save true.
  bool CanClose(bool mayRefuse) override;
  // The editing view over the document, in its scroll frame with the
  // rulers, filling the area; nothing without a document or when made.
  void MakeView();
  VFrame* GetView() const { return view_; }
  // A form's methods name the area by its object's variable: once the host
  // holds the area's reference, the variable is given it (once).
  void PutReferenceInVariable(uint32_t reference);
  // Command -994 of a style menu: 335 to 338 by its type 12002 to 12005.
  static int32_t MenuCommandOfType(int32_t command, intptr_t type);
  // The pop-up tool items (301, 520, 601, ...) stand for the command their
  // value names: the command a choice of one of them runs.
  int32_t CommandOfToolItem(int32_t command) const;
  // The name the dock layout is kept under: the object name, or the kind
  // name for an area outside forms.
  const VString* LayoutName() const;
  // Closing: the dock layout saved, then event methods 5 and 10 (with 0).
  void OnAreaClosing() override;
  // Taking and losing the focus raise event 5 with 1 and with 0.
  void TakeFocus() override;
  void LoseFocus(VFrame* newFocus) override;
  // The wheel scrolls the editing view.
  bool HandleWheel(VMouseEvent& event) override;
  // Message 20 (leave or enter the own window) runs command 20 unless a
  // language command runs on the document; true when it ran.
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  // Around editing in the own window: tool item 20's text (items 36 and
  // 37 of list base + 10), command 310 and the title; a refresh follows.
  void BeforeOwnWindow() override;
  void AfterOwnWindow() override;
  bool IsRefreshPending() const { return refreshPending_ != 0; }
  // An area too small to edit in place shows a placeholder: its frame and,
  // inset by 3, the document's option 6 text or item 28 of list base + 10.
  void Draw(VPort* port) override;
  void DrawPlaceholder(VPort* port);
  // The menus rebuilt from list base + 1, the document recomputed and the
  // format bar refreshed.
  void ReloadMenus();

  // What the rulers drew last, so that they redraw only on a change: the
  // paragraph ruler compares the engine, the page values, paragraph values
  // 35 to 37 with their mixed flags, the tab stops and their mixed flag and
  // the page layout; the page ruler the engine, the page values and the
  // page layout.
  struct RulerState {
    const void* engine = nullptr;
    int32_t page[2] = {-1, -1};
    int32_t paragraph[3] = {0, 0, 0};
    uint8_t paragraphMixed[3] = {0, 0, 0};
    int16_t tabCount = -1;
    uint32_t tabs[256] = {};
    uint8_t tabsMixed = 0;
    int32_t layout[10] = {};
    bool operator==(const RulerState&) const = default;
  };
  // The state as the document has it now.
  RulerState CurrentRulerState() const;
  // True when the ruler needs drawing; the state is remembered then.
  bool ParagraphRulerChanged();
  bool PageRulerChanged();
  void ResetRulerState() { paragraphRuler_ = pageRuler_ = RulerState{}; }
  // ---- The language's event methods of the area.
  // The area's own registrations (the package's come after them).
  QZWriteEventMethods& EventMethods() { return eventMethods_; }
  // What calls them: the package's event-method call for this area.
  void SetEventMethodCaller(std::function<bool(int16_t event, int32_t value)> caller) {
    eventCaller_ = std::move(caller);
  }
  // Event `event` with its value offered to the event methods; true when
  // one handled it (the caller then skips its own handling).
  bool RaiseEvent(int16_t event, int32_t value) { return eventCaller_ && eventCaller_(event, value); }
  // Each record of a mail merge raises event 7 with the table.
  void MergeRecordLoaded(int16_t table) override { (void)RaiseEvent(7, table); }
  // The area's part of its document's editing site, for the views made
  // over the document (their key handler's event 0 comes here).
  QZWriteEditingSite* GetAreaSite() { return &areaSite_; }
  // The language's restricted mode of the area: set, and the bars (bit
  // selector - 9) it hid.
  struct Restriction {
    uint8_t on = 0;
    uint8_t hiddenBars = 0;
  };
  Restriction& LanguageRestriction() { return restriction_; }

 private:
  class AreaSite : public QZWriteEditingSite {
   public:
    explicit AreaSite(QZWritePlugIn* area) : area_(area) {}
    bool CallEventMethod(int16_t event, int32_t code) override { return area_->RaiseEvent(event, code); }
    void MarkFormatBar() override { (void)area_->UpdateFormatBar(false); }

   private:
    QZWritePlugIn* area_;
  };

  // Command 20: into the own window, or out of it while there.
  void ToggleOwnWindow();
  // Tool item 20's text: that item of list base + 10.
  void ShowOwnWindowText(int16_t item);
  // The bars of the tool bar chooser a command decides.
  void SetBarChoice(int32_t command, bool permitted);
  // The bar of a property selector (9 to 14); 0 for none.
  int16_t BarId(int16_t selector) const;
  void SetGroup(const int32_t (*ranges)[2], int32_t count, bool enabled);
  QZWriteFileCommands* FileCommands();
  // The open dialog over the 'FGET' of that number: the file (the caller
  // takes it) and the type chosen; null when refused.
  VFile* ChooseOpenFile(int16_t list, uint32_t* type);
  std::u16string AreaName() const;
  // A text tool item's text, set only when it differs.
  void ShowFormatText(int32_t item, const std::u16string& text);

  QZWriteDocument* document_ = nullptr;
  std::unique_ptr<QZWriteDocument> ownDocument_;
  std::unique_ptr<QZWriteFileCommands> files_;
  std::unique_ptr<QZWriteFindReplace> findReplace_;
  VResFile* resources_;
  int16_t stringListBase_;
  uint8_t permitted_[kLastCommand + 1];
  uint8_t readOnly_ = 0;
  uint8_t notEnterable_ = 0;
  uint8_t statusStale_ = 1;
  uint32_t statusDeadline_ = 0;
  VStr<31> pageLabel_, columnLabel_, lineLabel_;
  uint8_t lastSelectionState_ = 255;
  VStr<31> freezeTitles_[2];
  int32_t lastPageNumber_ = -1, lastPageCount_ = -1;
  uint8_t busy_ = 0;
  int16_t reportedError_ = 0;
  std::function<void(int16_t)> errorReporting_;
  PackageLink package_;
  // The format bar's pending requests and what its texts show (-1:
  // nothing), and whether the last update found them mixed.
  uint8_t formatBarPending_ = 0, toolBarPending_ = 0;
  uint32_t formatBarDeadline_ = 0;
  int32_t lastSize_ = -1, lastFont_ = -1, lastStyle_ = -1;
  bool sizeMixed_ = false, fontMixed_ = false, styleMixed_ = false;
  // What each ruler drew last.
  RulerState paragraphRuler_, pageRuler_;
  uint8_t referenceGiven_ = 0;
  // Set by the own window's start: the idle turn refreshes the display.
  uint8_t refreshPending_ = 0;
  // The scroll frame (a child of the area, deleted before the document)
  // and the editing view inside it.
  VFrame* scrollFrame_ = nullptr;
  VFrame* view_ = nullptr;
  QZWriteEventMethods eventMethods_;
  std::function<bool(int16_t, int32_t)> eventCaller_;
  AreaSite areaSite_{this};
  Restriction restriction_;
};
