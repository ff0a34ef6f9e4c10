#include "commands/documents/document_list.h"

#include <vector>

#include "commands/dispatch/shell_services.h"
#include "commands/resources/resource_commands.h"
#include "foundation/resources/data_file.h"

namespace {

struct ListedDocument {
  int16_t file;
  int16_t owner;
};

std::vector<ListedDocument>& Documents() {
  static std::vector<ListedDocument> documents;
  return documents;
}

int16_t CurrentOwner() { return CommandShell().processNumber(); }

// The documents of an ending process; every document at the quit.
void CloseForProcess(bool every, int16_t process) {
  if (!every) {
    CloseDocumentsOfProcess(process);
  } else {
    CloseAllDocuments();
    CloseCommandResourceFiles();
  }
}

}  // namespace

void ListDocument(int16_t file) { Documents().push_back(ListedDocument{file, CurrentOwner()}); }

bool IsListedDocument(int16_t file) {
  for (const ListedDocument& d : Documents())
    if (d.file == file) return true;
  return false;
}

OSErr CloseListedDocument(int16_t file) {
  std::vector<ListedDocument>& list = Documents();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].file != file) continue;
    list.erase(list.begin() + ptrdiff_t(i));
    return FileClose(file);
  }
  return kUnknownDocument;
}

void CloseDocumentsOfProcess(int16_t process) {
  std::vector<ListedDocument>& list = Documents();
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i].owner != process) continue;
    const int16_t file = list[i].file;
    list.erase(list.begin() + ptrdiff_t(i));
    // A process that ends has no caller left to answer.
    (void)FileClose(file);
  }
}

void CloseAllDocuments() {
  std::vector<ListedDocument>& list = Documents();
  while (!list.empty()) {
    const int16_t file = list.back().file;
    list.pop_back();
    // The server is closing: nothing is left to answer.
    (void)FileClose(file);
  }
}

int32_t ListedDocumentCount() { return int32_t(Documents().size()); }

void InstallDocumentClosers() { CommandShell().installDocumentsCloser(CloseForProcess); }
