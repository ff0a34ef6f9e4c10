#include "impexp/runs/data_commands.h"

#include <new>

#include "commands/commands.h"
#include "engine/engine.h"
#include "framework/framework.h"
#include "impexp/formats/import_export_format.h"
#include "impexp/runs/import_export_column.h"
#include "impexp/runs/import_export_runs.h"
#include "impexp/runs/import_export_settings.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kErrNoInteractiveForm = 67;
constexpr int16_t kAlertCompiledNewTable = 16;
constexpr int16_t kDataCommandOpenFailed = -36;  // the document exists but cannot be read

void SetDataCommandOk(int16_t value) { CurrentLanguageState()->okValue = value; }

// The settings of a new run for the process's current table.
ImportExportSettings* NewDataCommandSettings() {
  ImportExportSettings* s = new (std::nothrow) ImportExportSettings(0);
  if (!s) return nullptr;
  const CommandProcessBlock* block = CurrentCommandBlock();
  s->tableNumber = block ? block->defaultTable : 0;
  return s;
}

// The common start: false (error 67 raised) for the refused forms.
bool DataCommandAccepted(ConstStringPtr documentName, uint8_t interactive) {
  SetDataCommandOk(0);
  if (documentName && documentName[0] > 0 && !interactive) return true;
  RaiseCommandError(kErrNoInteractiveForm, nullptr);
  return false;
}

bool SettingsHandleHasBody(Handle settings) { return settings && *settings && HandleByteSize(settings) > 0; }

// Reads the settings body from the handle; false when the body cannot be
// read (the stream opened and the read refused it). `opened` tells whether
// a stream could be opened at all.
int16_t ReadDataCommandSettings(ImportExportSettings* s, Handle* settings, bool importing, bool* opened) {
  *opened = false;
  VHandleStream stream(settings);
  if (stream.OpenForRead() != 0) return 0;
  *opened = true;
  const uint8_t remembered = s->format;
  int16_t result = s->ReadFromStream(&stream);
  if (importing && result == 0) {
    if (s->format != remembered && (s->format == kFormatDelimited || s->format == kFormatFixed)) {
      // The document is read again with the text format the settings name.
      const uint8_t wanted = s->format;
      s->format = remembered;
      s->SwitchTextFormat(wanted);
    }
  }
  if (importing && result == 0) {
    if (IsCompiledDatabase() && s->createTable) {
      ShowImportExportAlert(kAlertCompiledNewTable, 0, s->documentPath, nullptr);
      s->createTable = 0;
      stream.CloseRead();
      return kAlertCompiledNewTable;
    }
    s->FreeImportColumns();
    s->ResetImport();
    s->ReadImportColumns(&stream);
    s->settingsLoaded = 1;
  }
  stream.CloseRead();
  return result;
}

bool AnyImportColumnBound(const ImportExportSettings* s) {
  for (const ImportExportColumn* c = s->importColumns; c; c = c->next)
    if (c->source) return true;
  return false;
}

void WriteDataCommandSettings(ImportExportSettings* s, Handle* settings) {
  VHandleStream stream(settings);
  if (stream.OpenForWrite() != 0) return;
  // The body replaces the former one whole, however long it was.
  stream.Resize(0);
  s->WriteToStream(&stream);
  stream.CloseWrite(true);
}

void FinishDataCommand(ImportExportSettings* s, bool importing) {
  s->FinishRun();
  if (importing) s->CloseFile();
  else s->ReleaseFile();
  delete s;
}

}  // namespace

uint8_t ImportDataEntry(ConstStringPtr documentName, Handle settings, uint8_t interactive) {
  ImportExportSettings* s = NewDataCommandSettings();
  if (!DataCommandAccepted(documentName, interactive)) {
    delete s;
    return 0;
  }
  if (!s) return 0;
  Str255 path;
  ImportExportDocumentPath(documentName, path);
  // The extension tells the document's kind; the content decides the format.
  VFile* file = new VFile(path, 0, kImportExportCreator, 1);
  if (file && !file->Exists()) {
    ShowImportExportAlert(kAlertCannotOpen, -43, path, nullptr);
    delete file;
    file = nullptr;
  }
  // Not the text probe of the plain commands: a document of XML type is
  // tried as XML first. A document that cannot be read is still reported.
  if (file && !s->OpenImportFile(file, false) && !s->file)
    ShowImportExportAlert(kAlertCannotOpen, kDataCommandOpenFailed, path, nullptr);
  if (!s->formatObject) {
    FinishDataCommand(s, true);
    return 1;
  }
  if (SettingsHandleHasBody(settings)) {
    bool opened = false;
    const int16_t read = ReadDataCommandSettings(s, &settings, true, &opened);
    if (opened && read == kAlertCompiledNewTable) {
      FinishDataCommand(s, true);
      return 1;
    }
    if (opened && read != 0) {
      SetDataCommandOk(0);
      FinishDataCommand(s, true);
      return 0;
    }
  }
  // Columns that no settings bound take the table's fields in order: the
  // columns of the document alone have no field, and a run with them would
  // store records with every field empty.
  if (!AnyImportColumnBound(s)) s->ImportColumnsFromFields();
  if (s->formatObject) SetDataCommandOk(s->formatObject->RunImport());
  if (settings) WriteDataCommandSettings(s, &settings);
  FinishDataCommand(s, true);
  return 1;
}

uint8_t ExportDataEntry(ConstStringPtr documentName, Handle settings, uint8_t interactive) {
  ImportExportSettings* s = NewDataCommandSettings();
  if (!DataCommandAccepted(documentName, interactive)) {
    delete s;
    return 0;
  }
  if (!s) return 0;
  s->MakeExportPlaceholder();
  if (SettingsHandleHasBody(settings)) {
    bool opened = false;
    // A body that cannot be read leaves the settings as far as they were read.
    ReadDataCommandSettings(s, &settings, false, &opened);
    s->settingsLoaded = 1;
  }
  Str255 path;
  ImportExportDocumentPath(documentName, path);
  s->SetFilePath(path);
  if (s->formatObject) {
    // An export without columns would write empty lines: with no settings,
    // or settings that gave no column, every field of the table is written.
    if (!s->exportColumns) s->ExportColumnsFromFields();
    s->formatObject->RewindRecords();
    const int32_t count = s->formatObject->recordCount;
    if ((count < 0 ? -count : count) == 0) {
      ShowImportExportAlert(kAlertNoRecords, 0, s->documentPath, nullptr);
    } else {
      if (!s->file) s->ChooseExportFile();
      ImportExportFormat* writer = s->file ? NewFormatWriter(s->format, s) : nullptr;
      if (s->file && !writer) ShowImportExportAlert(kAlertCannotOpen, 3, s->documentPath, nullptr);
      if (writer) {
        for (ImportExportColumn* c = s->exportColumns; c; c = c->next) c->format = writer;
        writer->RewindRecords();
        SetDataCommandOk(RunExport(s, writer));
        for (ImportExportColumn* c = s->exportColumns; c; c = c->next) c->format = s->formatObject;
        delete writer;
      }
    }
  }
  FinishDataCommand(s, false);
  return 1;
}
