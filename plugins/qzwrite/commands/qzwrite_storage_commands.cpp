// The language's commands that move whole documents: into and out of BLOB
// values and files, to the printer (with mail merge), and the offscreen
// areas that exist only for the language; the document's statistics,
// information and lock; 137 and 138 on an area's document.
#include <memory>
#include <string>

#include "framework/core/files/vfile.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/values/vdate.h"
#include "framework/framework.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_files.h"
#include "platform/mem/handles.h"
#include "plugins/qzwrite/area/qzwrite_main.h"
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "plugins/qzwrite/convert/qzwrite_v2_import.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzwrite_storage_commands {

constexpr int16_t kNoHandle = 1017;
constexpr int16_t kNotADocument = 1032;
constexpr int16_t kDamaged = 1015;
constexpr int16_t kRepaired = 1097;
// A file opened with a report of what its reader met.
constexpr int16_t kOpenedWithReport = 1100;
constexpr int16_t kFileNotFound = 1051;
constexpr int16_t kUnknownSelector = 1090;
constexpr int16_t kEmptySelection = 1023;
constexpr int16_t kPrintEvent = 7;
constexpr uint32_t kNative = QZWriteTag("QWR7"), kAny = QZWriteTag("WANY"), kText = QZWriteTag("TEXT");

// The document's stored form in a new host handle: the preview picture
// first when asked (the first page, or blank), then the native document.
// Null when it cannot be made.
Handle StoredDocument(QZWriteDocument* document, bool withPicture, bool blank) {
  Handle block = nullptr;
  bool made = false;
  {
    VHandleStream stream(&block);
    made = stream.OpenForWrite() == 0 && document->WriteNative(&stream, withPicture, blank);
    if (stream.CloseWrite(true) != 0) made = false;
  }
  if (!made) {
    if (block != nullptr) gMemoryMgr->DisposeHandle(block);
    return nullptr;
  }
  return gMemoryMgr->ToToolboxHandle(block, 1);
}

// The stored document (the host's handle, which stays the host's) read
// into a framework copy through the native reader, and on its 1032 through
// the older version's importer.
int16_t ReadStored(QZWriteDocument* document, Handle data) {
  if (data == nullptr || *data == nullptr) return kNoHandle;
  const int32_t size = HandleByteSize(data);
  // Too short for the two words that open a document.
  if (size < 4) return kNotADocument;
  Handle copy = gMemoryMgr->NewHandleFromBytes(*data, size);
  if (copy == nullptr) return kQZWriteNoMemory;
  int16_t result = kNotADocument;
  {
    VHandleStream stream(&copy);
    if (stream.OpenForRead() == 0) {
      result = document->ReadNative(&stream, false);
      stream.CloseRead();
    }
  }
  if (result == kNotADocument) {
    VHandleStream stream(&copy);
    if (stream.OpenForRead() == 0) {
      result = QZWriteV2import().Import(document, &stream, false);
      stream.CloseRead();
    }
  }
  gMemoryMgr->DisposeHandle(copy);
  return result;
}

// 49, 141, 142 and 36: the area's document replaced by the stored one. A
// damaged one leaves a new empty document (its name kept when asked).
int16_t LoadStored(QZWriteDocument* document, Handle data, bool keepName) {
  const int16_t result = ReadStored(document, data);
  if (result == 0 || result == kRepaired) {
    document->RecomputeLines();
    if (QZWriteUndo* undo = document->GetUndo()) undo->Reset(false);
    document->ClearModified();
  } else if (result == kDamaged) {
    VUniString title;
    title.SetString(&document->Infos().title);
    document->StartNewDocument();
    if (keepName) document->Infos().title.SetString(&title);
  }
  // The area's rulers and bars follow the document through its update.
  if (result == 0 || result == kRepaired || result == kDamaged) document->Update(true, false, true);
  return result;
}

// The area object a document belongs to (live or offscreen); null for the
// documents of printing and output areas.
QZWritePlugIn* AreaObjectOf(const QZWriteCommandCall& call, const QZWriteDocument* document) {
  return dynamic_cast<QZWritePlugIn*>(call.package->AreaOfDocument(document));
}

// A new offscreen area with an empty document: made as the form's areas are,
// kept in the package's offscreen list, its document not asking before it
// closes. Null when it cannot be made.
QZWritePlugIn* NewOffscreenArea(QZWriteMain* package) {
  auto* area = dynamic_cast<QZWritePlugIn*>(package->CreateArea(1, nullptr));
  if (area == nullptr) return nullptr;
  package->AddArea(kAreaListOffscreen, area);
  if (QZWriteDocument* document = area->GetDocument()) (void)document->SetOption(0, 0, std::u16string());
  return area;
}

// The area context of an area the command made itself.
bool OpenMadeArea(QZWriteMain* package, uint32_t reference) {
  void* params[1] = {&reference};
  return package->OpenAreaContext(params, nullptr, nullptr);
}

std::string AnsiOf(const std::u16string& text) {
  VUniString value;
  value.SetUniCString(text.c_str());
  char out[512];
  value.GetCString(out, sizeof out, 0);
  return out;
}

uint32_t TypeOf(const QZWriteCommandCall& call, int n) {
  VStr<255> value;
  call.String(n, &value);
  if (value.GetLength() != 4) return 0;
  uint32_t type = 0;
  for (int32_t i = 1; i <= 4; ++i) type = type << 8 | uint8_t(value.GetUniChar(i));
  return type;
}

void SetType(const QZWriteCommandCall& call, int n, uint32_t type) {
  std::u16string text;
  for (int shift = 24; shift >= 0; shift -= 8) text.push_back(char16_t(type >> shift & 0xFF));
  call.SetString(n, text);
}

bool IsTextFormat(uint32_t type) {
  return type == QZWriteTag("ASCW") || type == QZWriteTag("ASCM") || type == QZWriteTag("ASCU");
}

uint32_t CreatorOf(uint32_t type) {
  if (type == QZWriteTag("DOC5") || type == QZWriteTag("DOC6") || type == QZWriteTag("DOC8")) return QZWriteTag("MSWD");
  if (type == QZWriteTag("HTML")) return QZWriteTag("MOSS");
  return QZWriteTag("QZW7");
}

// 48: a file opened into the document, chosen in the open dialog when P2 is
// empty; P2 and P3 take the path and the type used.
int16_t OpenDocumentFile(const QZWriteCommandCall& call, QZWriteDocument* document, QZWritePlugIn* area,
                         std::u16string path, uint32_t asked) {
  uint32_t type = asked;
  std::unique_ptr<VFile> file;
  if (path.empty()) {
    OSType chosen = 0;
    // The plug-in's list of the kinds it opens.
    VFileSystemItem* item = gSystem != nullptr && area != nullptr
                                ? gSystem->AskOpenFile(call.package->GetResFile(), gQZWriteStringListBase, &chosen)
                                : nullptr;
    file.reset(dynamic_cast<VFile*>(item));
    if (item != nullptr && file == nullptr) delete item;
    // Cancelled: nothing changes.
    if (file == nullptr) return 0;
    VUniString chosenPath;
    file->GetPath(&chosenPath);
    path = QZWriteStringText(chosenPath);
    call.SetText(2, path);
    if (chosen != 0) type = chosen;
  } else {
    file = std::make_unique<VFile>(AnsiOf(path).c_str(), 0, 0, 1);
  }
  std::string posix;
  if (!win::NativeFromWin(file->GetAnsiPath().c_str(), &posix) || !file->Exists()) return kFileNotFound;
  if (type == 0) {
    type = QZWriteDocument::StoredFileType(posix);
    if (type == kText) type = kAny;
    if (type == 0) type = kNative;
  }
  std::u16string report;
  const int16_t result = document->OpenFile(file.release(), &type, &report);
  if (result == 0 || result == kDamaged || result == kRepaired || result == kOpenedWithReport) {
    if (QZWriteUndo* undo = document->GetUndo()) undo->Reset(false);
    document->Update(true, false, true);
  }
  SetType(call, 3, type);
  return result;
}

// 50: the document saved into a file (chosen in the save dialog when P2 is
// empty); the file's type and creator by format.
int16_t SaveDocumentFile(const QZWriteCommandCall& call, QZWriteDocument* document, QZWritePlugIn* area,
                         std::u16string path, uint32_t asked) {
  uint32_t type = asked != 0 ? asked : kNative;
  std::unique_ptr<VFile> file;
  if (path.empty()) {
    if (area == nullptr) return 0;
    file.reset(area->ChooseSaveFile(&type));
    if (file == nullptr) return 0;
    VUniString chosenPath;
    file->GetPath(&chosenPath);
    path = QZWriteStringText(chosenPath);
    call.SetText(2, path);
  } else {
    file = std::make_unique<VFile>(AnsiOf(path).c_str(), type, CreatorOf(type), 1);
  }
  const std::string ansi = file->GetAnsiPath();
  const int16_t result = document->SaveFile(file.release(), &type);
  if (result == 0) {
    std::string posix;
    if (win::NativeFromWin(ansi.c_str(), &posix))
      (void)SetTypeAndCreator(posix, IsTextFormat(type) ? kText : type, CreatorOf(type));
  }
  SetType(call, 3, type);
  return result;
}

// 4: the whole document n times (0: once), references shown as names or
// values meanwhile; the area's event method for event 7 first.
int16_t PrintCopies(const QZWriteCommandCall& call, QZWriteDocument* document, bool names, int16_t copies) {
  QZWritePlugIn* area = AreaObjectOf(call, document);
  if (area == nullptr || copies < 0) return 0;
  (void)call.package->CallEventMethod(area, kPrintEvent, 0);
  const bool shown = document->Params().showReferences_ != 0;
  if (shown != names) document->SetReferenceDisplay(names);
  int16_t result = 0;
  for (int16_t i = 0; i < (copies == 0 ? 1 : copies) && result == 0; ++i) result = area->PrintPages(false, 1, -1);
  if (shown != names) document->SetReferenceDisplay(shown);
  return result;
}

// 5: the mail merge over the table's current selection (each record
// raises event 7 with the table); an empty one prints nothing.
int16_t PrintMerge(const QZWriteCommandCall& call, QZWriteDocument* document, int16_t table, bool withDialog) {
  QZWritePlugIn* area = AreaObjectOf(call, document);
  if (area == nullptr) return 0;
  // Table 0: the mailing dialog asks for it; cancelled, nothing is printed.
  if (table == 0 && !area->ChooseMailingTable(&table)) return 0;
  if (table <= 0) return 0;
  const int16_t result = area->PrintMailMerge(withDialog, false, table);
  return result == kEmptySelection ? 0 : result;
}

// 143's selectors.
int16_t Statistic(QZWriteDocument* document, QZWriteEngine* engine, int16_t selector, int32_t* value) {
  const QZWriteEngine::Counts counts = engine->Statistics();
  switch (selector) {
    case 0: *value = counts.characters; break;
    case 1: *value = counts.words; break;
    case 2: *value = counts.paragraphs; break;
    case 3: *value = counts.pictures; break;
    case 4: *value = counts.expressions; break;
    case 5: *value = counts.softHyphens; break;
    case 6: *value = counts.pageBreaks; break;
    case 7: *value = counts.columnBreaks; break;
    case 8: *value = counts.dates; break;
    case 9: *value = counts.pageNumbers; break;
    case 10: *value = document->GetCurrentLines() ? document->GetCurrentLines()->GetCount() : 0; break;
    case 11: *value = document->GetPages()->GetCount(); break;
    case 12: *value = int32_t(document->ListStyleSheetNames().size()); break;
    case 13: *value = document->PagePictures().GetCount(); break;
    case 14: *value = counts.hyperlinks; break;
    case 15: *value = counts.rtfExpressions; break;
    case 16: *value = counts.htmlExpressions; break;
    default: return kUnknownSelector;
  }
  return 0;
}

std::u16string StringParam(const QZWriteCommandCall& call, int n) {
  VStr<255> value;
  call.String(n, &value);
  return QZWriteStringText(value);
}

// 144: the information, strings cut to 255 characters.
void GetInformation(const QZWriteCommandCall& call, QZWriteDocument* document) {
  QZWriteDocInfos& infos = document->Infos();
  call.SetString(2, &infos.title);
  call.SetString(3, &infos.subject);
  call.SetString(4, &infos.author);
  call.SetString(5, &infos.company);
  (void)call.SetText(6, QZWriteStringText(infos.notes));
  if (call.Has(7)) (void)infos.created.WriteToPtr(call.At(7));
  call.SetLong(8, infos.createdTime.GetLong());
  if (call.Has(9)) (void)infos.modified.WriteToPtr(call.At(9));
  call.SetLong(10, infos.modifiedTime.GetLong());
  call.SetInteger(11, infos.locked);
}

void PresetInformation(const QZWriteCommandCall& call) {
  for (int n = 2; n <= 5; ++n) call.SetString(n, std::u16string());
  // The notes' old handle goes first.
  if (auto* notes = static_cast<QZWriteTextRecord*>(call.At(6))) {
    if (notes->text != nullptr) FreeHandle(notes->text);
    *notes = QZWriteTextRecord{0, nullptr};
  }
  VDate empty;
  if (call.Has(7)) (void)empty.WriteToPtr(call.At(7));
  if (call.Has(9)) (void)empty.WriteToPtr(call.At(9));
  call.SetLong(8, 0);
  call.SetLong(10, 0);
  call.SetInteger(11, 0);
}

void SetInformation(const QZWriteCommandCall& call, QZWriteDocument* document) {
  QZWriteDocInfos& infos = document->Infos();
  infos.title.SetUniCString(StringParam(call, 2).c_str());
  infos.subject.SetUniCString(StringParam(call, 3).c_str());
  infos.author.SetUniCString(StringParam(call, 4).c_str());
  infos.company.SetUniCString(StringParam(call, 5).c_str());
  infos.notes.SetUniCString(call.Text(6).c_str());
  document->MarkModified();
}

// 146: the lock, which the area shows as locked or editable.
void SetLocked(const QZWriteCommandCall& call, QZWriteDocument* document, bool locked) {
  document->Infos().locked = locked ? 1 : 0;
  document->MarkModified();
  if (QZWritePlugIn* area = AreaObjectOf(call, document))
    if (!area->IsNotEnterable()) area->SetReadOnlyMenus(locked || document->IsReadOnly() ? 1 : 0);
  document->Update(true, false, false);
}

// 54: the stored document's body inserted at the selection between
// carriage returns, in one change.
int16_t InsertStored(QZWriteDocument* document, QZWriteEngine* engine, Handle data, bool atEnd) {
  if (data == nullptr || *data == nullptr) return kNoHandle;
  QZWriteDocument::Setup setup;
  setup.resolution = document->Params().GetResolution();
  auto source = std::make_unique<QZWriteDocument>(setup);
  source->LoadParts();
  const int16_t read = ReadStored(source.get(), data);
  if (read != 0 && read != kRepaired) return read;
  source->RecomputeLines();
  QZWriteEngine* body = source->GetBody();
  body->SetSelection(0, body->GetLength());
  Handle fragment = body->GetLength() > 0 ? body->CopyFragment(source.get()) : nullptr;
  if (body->GetLength() > 0 && fragment == nullptr) return kQZWriteNoMemory;
  if (atEnd) engine->SetSelection(engine->GetLength(), engine->GetLength());
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  QZWriteUndo* undo = document->GetUndo();
  if (undo) undo->BeginGroup(kQZWriteFirstGroup);
  // Each piece goes in after the one before: the caret at its end.
  auto caretToEnd = [engine] {
    int32_t from = 0, to = 0;
    engine->GetSelection(&from, &to);
    engine->SetSelection(to, to);
  };
  int16_t error = engine->InsertString(u"\r");
  caretToEnd();
  if (error == 0 && fragment != nullptr) error = document->InsertFragment(fragment);
  caretToEnd();
  if (error == 0 && !atEnd) error = engine->InsertString(u"\r");
  caretToEnd();
  if (undo) undo->EndGroup();
  if (fragment != nullptr) gMemoryMgr->DisposeHandle(fragment);
  int32_t after = 0, ignored = 0;
  engine->GetSelection(&after, &ignored);
  engine->SetSelection(start, after);
  engine->SetSelection(after, after);
  document->Update(true, false, false);
  return error;
}

}  // namespace qzwrite_storage_commands

bool QZWriteStorageCommand(QZWriteCommandCall& call) {
  using namespace qzwrite_storage_commands;
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  int16_t error = 0;
  switch (call.command) {
    case 37:
    case 51:
    case 139:
    case 140: {
      call.ResultHandle(nullptr);
      if (!call.OpenArea(&document, &engine)) return true;
      int16_t firstPage = 0;
      (void)document->GetOption(1, &firstPage, nullptr);
      const bool withPicture = call.command != 140;
      const bool blank = call.command == 139 ? !call.Flag(3) : firstPage == 0;
      Handle stored = StoredDocument(document, withPicture, blank);
      if (stored == nullptr) {
        error = kQZWriteNoMemory;
        break;
      }
      call.ResultHandle(stored);
      if (call.command == 51 || ((call.command == 139 || call.command == 140) && call.Flag(2)))
        document->ClearModified();
      break;
    }
    case 49:
    case 141:
    case 142: {
      const Handle data = call.HandleParam(2);
      if (!call.OpenArea(&document, &engine)) return true;
      error = LoadStored(document, data, call.command != 49);
      break;
    }
    case 36:
    case 47: {
      call.ResultLong(0);
      if (call.command == 47 && !call.package->Callbacks().StackAllows()) return true;
      const Handle data = call.command == 36 ? call.HandleParam(1) : nullptr;
      QZWritePlugIn* area = NewOffscreenArea(call.package);
      if (area == nullptr) return true;
      const uint32_t reference = call.package->AreaReference(area);
      call.ResultLong(int32_t(reference));
      if (call.command == 47 || !OpenMadeArea(call.package, reference)) return true;
      call.package->CloseAreaContext(LoadStored(area->GetDocument(), data, false));
      return true;
    }
    case 38: {
      if (!call.OpenArea(&document, &engine)) return true;
      VFrame* area = call.package->AreaOfReference(uint32_t(call.Long(1)));
      if (call.package->AreaListOf(area) != kAreaListOffscreen) {
        error = kQZWriteNotAnArea;
        break;
      }
      call.CloseArea(0);
      area->Close();
      call.package->RemoveArea(area);
      delete area;
      return true;
    }
    case 54: {
      call.ResultLong(kQZWriteNotAnArea);
      const Handle data = call.HandleParam(2);
      const bool atEnd = call.Flag(3);
      if (!call.OpenArea(&document, &engine)) return true;
      error = InsertStored(document, engine, data, atEnd);
      call.ResultLong(error);
      break;
    }
    case 48:
    case 50: {
      const std::u16string path = call.Text(2);
      const uint32_t type = TypeOf(call, 3);
      if (!call.OpenArea(&document, &engine)) return true;
      QZWritePlugIn* area = AreaObjectOf(call, document);
      error = call.command == 48 ? OpenDocumentFile(call, document, area, path, type)
                                 : SaveDocumentFile(call, document, area, path, type);
      break;
    }
    case 4: {
      const bool names = call.Boolean(2);
      const int16_t copies = call.Integer(3);
      if (!call.OpenArea(&document, &engine)) return true;
      error = PrintCopies(call, document, names, copies);
      break;
    }
    case 5: {
      const int16_t table = call.Integer(2);
      const bool withDialog = call.Flag(3);
      if (!call.OpenArea(&document, &engine)) return true;
      error = PrintMerge(call, document, table, withDialog);
      break;
    }
    case 41: {
      for (int n = 3; n <= 7; ++n) call.SetInteger(n, 0);
      call.SetLong(2, 0);
      if (!call.OpenArea(&document, &engine)) return true;
      const QZWriteEngine::Counts counts = engine->Statistics();
      call.SetLong(2, counts.characters);
      call.SetInteger(3, int16_t(counts.paragraphs));
      call.SetInteger(4, int16_t(counts.expressions));
      call.SetInteger(6, document->IsModified() ? 1 : 0);
      call.SetInteger(7, int16_t(document->GetPages()->GetCount()));
      break;
    }
    case 143: {
      call.ResultLong(0);
      const int16_t selector = call.Integer(2);
      if (!call.OpenArea(&document, &engine)) return true;
      int32_t value = 0;
      error = Statistic(document, engine, selector, &value);
      call.ResultLong(value);
      break;
    }
    case 144:
      PresetInformation(call);
      if (!call.OpenArea(&document, &engine)) return true;
      GetInformation(call, document);
      break;
    case 145:
      if (!call.OpenArea(&document, &engine)) return true;
      SetInformation(call, document);
      break;
    case 146: {
      const bool locked = call.Flag(2);
      if (!call.OpenArea(&document, &engine)) return true;
      SetLocked(call, document, locked);
      break;
    }
    case 137:
    case 138: {
      // With no area they are the package's options.
      if (call.Long(1) == 0) return false;
      const int16_t number = call.Integer(2);
      if (call.command == 138) {
        call.SetInteger(3, 0);
        call.SetString(4, std::u16string());
      }
      const int16_t value = call.Integer(3);
      const std::u16string text = StringParam(call, 4);
      if (!call.OpenArea(&document, &engine)) return true;
      if (call.command == 137) {
        error = document->SetOption(number, value, text);
      } else {
        int16_t read = 0;
        std::u16string words;
        error = document->GetOption(number, &read, &words);
        if (error == 0) {
          call.SetInteger(3, read);
          if (number == 6) call.SetString(4, words);
        }
      }
      break;
    }
    default:
      return false;
  }
  call.CloseArea(error);
  return true;
}
