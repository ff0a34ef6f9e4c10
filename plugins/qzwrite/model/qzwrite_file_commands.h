// QZWriteFileCommands: the area's open, save and save-as over its
// document: each reports its outcome with an item of the plug-in's string
// lists (open: list base + 6; save: list base + 22, item code - 999) and
// tells the host whether a file was given. The file dialogs are the
// area's: a derived class answers ChooseSaveFile.
#pragma once

#include <cstdint>
#include <string>

class QZWriteDocument;
class VFile;
class VResFileBase;

class QZWriteFileCommands {
 public:
  QZWriteFileCommands(QZWriteDocument* document, VResFileBase* resources, int16_t stringListBase)
      : document_(document), resources_(resources), base_(stringListBase) {}
  virtual ~QZWriteFileCommands() = default;
  QZWriteFileCommands(const QZWriteFileCommands&) = delete;
  QZWriteFileCommands& operator=(const QZWriteFileCommands&) = delete;

  // The save dialog's file (the caller takes it) and type; null when the
  // user refuses. None without a dialog.
  virtual VFile* ChooseSaveFile(uint32_t* type) { return nullptr; }
  // Whether the current document may be replaced by another file (its
  // unsaved changes saved or given up); false keeps it.
  virtual bool MayReplaceDocument() { return true; }
  // An alert with the item of the list.
  virtual void ShowMessage(int16_t list, int16_t item);
  // Before a file of the older version (QWR6) is converted on opening:
  // false leaves the document as it is.
  virtual bool MayConvertOlder() { return true; }
  // After a file was read with repairs (1097).
  virtual void RepairNotice() {}
  // Whether the file opens as the older version: its type asked for, or
  // the file's own for any type.
  static bool IsOlderVersion(const VFile* file, uint32_t type);

  // Opens the file (taken) into the document and reports the result: true
  // when a file was given and the document could be replaced.
  bool OpenWithFile(VFile* file, uint32_t type);
  // A file from the save dialog, then the save; true when it was saved.
  bool SaveAsCommand();
  // Over the document's native file, else as SaveAsCommand.
  bool SaveCommand();
  // The style sheets of the file (taken; null: none chosen) added to the
  // document's, a failure reported as an open's: true when a file was
  // given.
  bool ImportStyleSheets(VFile* file, uint32_t type);
  // The item of list base + 6 an open's result shows; 0 for none.
  static int16_t OpenMessageItem(int16_t result);
  // The item of list base + 22 a save's error shows.
  static int16_t SaveMessageItem(int16_t result) { return int16_t(result - 999); }

 private:
  QZWriteDocument* document_;
  VResFileBase* resources_;
  int16_t base_;
};
