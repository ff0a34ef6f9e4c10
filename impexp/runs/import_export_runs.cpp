#include "impexp/runs/import_export_runs.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "engine/engine.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "impexp/formats/gif_encoder.h"
#include "impexp/formats/import_export_format.h"
#include "impexp/runs/data_commands.h"
#include "impexp/runs/import_export_column.h"
#include "impexp/runs/import_export_settings.h"
#include "language/language.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_folders.h"
#include "shell/shell.h"

namespace {

constexpr int16_t kFormatNames = 431;
constexpr int16_t kRunMessageList = 440;
constexpr uint8_t kProgressImport = 16;
constexpr uint8_t kProgressExport = 17;

void AppendP(StringPtr to, ConstStringPtr more) {
  int32_t n = more[0];
  if (to[0] + n > 255) n = 255 - to[0];
  std::memcpy(to + 1 + to[0], more + 1, size_t(n));
  to[0] = uint8_t(to[0] + n);
}

void SetOkValue(int16_t v) { CurrentLanguageState()->okValue = v; }

// The progress title: a message, the format's name, and for an import a
// second message and the table's name.
void RunTitle(StringPtr title, int16_t first, uint8_t format, int16_t second, int16_t table) {
  Str255 part;
  title[0] = 0;
  GetIndexedString(part, kRunMessageList, first);
  AppendP(title, part);
  GetIndexedString(part, kFormatNames, int16_t(format + 1));
  AppendP(title, part);
  if (second > 0) {
    GetIndexedString(part, kRunMessageList, second);
    AppendP(title, part);
    TableName(table, part);
    AppendP(title, part);
  }
}

void ClearRunFlags() {
  progressStopRequested = 0;
  EngineError = 0;
  SaveError = 0;
}

}  // namespace

// A name without a backslash lies in the database's folder.
void ImportExportDocumentPath(ConstStringPtr name, StringPtr path) {
  std::memcpy(path, name, size_t(name[0]) + 1);
  if (std::memchr(name + 1, '\\', name[0]) != nullptr) return;
  std::string posix, windows;
  if (NativePathOfSpec(&StructureFileSpec, &posix) != 0) return;
  posix.resize(posix.rfind('/') + 1);
  if (WindowsFromNativePath(posix, &windows) != 0) return;
  if (!windows.empty() && windows.back() != '\\') windows += '\\';
  windows.append(reinterpret_cast<const char*>(name + 1), name[0]);
  if (windows.size() > 255) return;
  path[0] = uint8_t(windows.size());
  std::memcpy(path + 1, windows.data(), windows.size());
}

namespace {

constexpr OSErr kImportVariableRefused = -50;

// Hands an imported value (a copy of the column's element) to a process
// variable. An assignment overwrites the variable's value without freeing
// it, and a name that names no variable leaves the value with the caller:
// both are freed here, so a column bound to a variable keeps no handle per
// record. False when no variable took the value.
bool ImportIntoProcessVariable(ConstStringPtr name, TaggedValue* value) {
  TaggedValue old;
  const Handle variable = ReadVariableIn(ProcessVariableTable(), name, &old);
  if (!AssignVariableIn(ProcessVariableTable(), name, value)) {
    ClearValue(value);
    return false;
  }
  if (variable) ClearValue(&old);
  return true;
}

// Stores record n of the batch as a new record of the table and appends it
// to the selection; answers the first error (the engine clears its own save
// error at each save, so the run keeps what each record answers).
// keepValues: the values stay in the columns (copied into the fields) so
// that the record can be stored again. byArrays: the record is one of the
// array path's, stored again on its own: as in the engine's transfer the
// variables take no part, and its number goes to *byArrays, not to the
// selection.
OSErr StoreImportedRecord(ImportExportSettings* s, ImportExportFormat* f, int32_t n, bool keepValues,
                          std::vector<int32_t>* byArrays = nullptr) {
  const int16_t table = s->tableNumber;
  if (OSErr err = GotoRecord(kNewRecord, table); err != 0) return err;
  const int32_t index = n - f->batchStart;
  OSErr failure = 0;
  for (ImportExportColumn* c = s->importColumns; c; c = c->next) {
    if (!c->source) continue;
    if (c->source->IsField()) {
      // A value the field refuses leaves it empty; the run says it failed.
      if (OSErr err = c->StoreElementIntoField(table, c->source->field, index, keepValues); err != 0 && !failure)
        failure = err;
    } else if (!byArrays) {
      TaggedValue v;
      c->GetValue(&v, index);
      // A name that names no variable stores nothing: the run says it failed.
      if (!ImportIntoProcessVariable(c->source->name, &v) && !failure) failure = kImportVariableRefused;
    }
  }
  OSErr err = SaveNewRecord(table);
  if (err == 0 && SaveError != 0) err = SaveError;
  TableState* state = CurrentTableState(table);
  if (err == 0 && state && state->currentRecord >= 0 && byArrays) {
    byArrays->push_back(state->currentRecord);
  } else if (err == 0 && state && state->currentRecord >= 0) {
    const int32_t record = state->currentRecord;
    const int32_t size = state->recordCount;
    err = SetSelectionSize(table, size + 1);
    if (err == 0) err = SetSelectedRecord(size, table, record);
  }
  UnloadRecord(table);
  return failure ? failure : err;
}

// The records an import stores commit together, as the engine's bulk
// saves do: one transaction of the run's own (opened only when the process
// is in none) over the batches read until it holds kCommitRecords records;
// each record's own commit would cost a journal commit and a sync per
// record. A run stopped midway (or a power cut) thus keeps whole
// transactions only. The batches already read are kept, with their values,
// until the transaction ends: a validation that fails (a unique value
// refused, say) stores the transaction's records again one by one from
// them, so each record is kept or refused on its own as without the
// transaction.
//
// The array path (byArrays: the numbers of the records it stored, in order)
// keeps the table's selection empty while it stores; the numbers the
// transaction gave its new records become the real ones at validation,
// which renumbers the selection: the transaction's part of the list passes
// through the selection meanwhile.
class ImportCommit {
 public:
  ImportCommit(bool wanted, OSErr* failure, int16_t table, std::vector<int32_t>* byArrays)
      : enabled_(wanted && !InTransaction()), failure_(failure), table_(table), byArrays_(byArrays) {}
  ~ImportCommit() { ForgetBatches(); }
  ImportCommit(const ImportCommit&) = delete;
  ImportCommit& operator=(const ImportCommit&) = delete;
  bool Open() const { return open_; }
  void Begin(int32_t first) {
    if (!enabled_ || open_) return;
    if (StartTransaction(0) != 0 || !InTransaction()) {
      enabled_ = false;
      return;
    }
    open_ = true;
    first_ = first;
    firstStored_ = byArrays_ ? byArrays_->size() : 0;
  }
  // The batch read ends before record `end`: its values are kept for the
  // transaction, or the transaction ends when it holds enough.
  void EndBatch(ImportExportSettings* s, ImportExportFormat* f, int32_t end) {
    if (!open_) return;
    if (end - first_ >= kCommitRecords) return End(s, f, end);
    SavedBatch saved{f->batchStart, end, {}};
    for (ImportExportColumn* c = s->importColumns; c; c = c->next) {
      saved.columns.push_back({c->values, c->filledCount});
      MakeUndefinedValue(&c->values);
    }
    batches_.push_back(std::move(saved));
  }
  // Ends the transaction before record `end`.
  void End(ImportExportSettings* s, ImportExportFormat* f, int32_t end) {
    if (!open_) return;
    open_ = false;
    const int16_t runtimeError = LastRuntimeError;
    const bool carried = CarryThroughSelection();
    if (ValidateTransaction() == 0) {
      if (carried) TakeBackFromSelection();
      return ForgetBatches();
    }
    // The failure belongs to the batch, not to the method running the import.
    LastRuntimeError = runtimeError;
    EngineError = 0;
    if (byArrays_) {
      byArrays_->resize(firstStored_);
      // Emptying the selection of the run's table cannot fail.
      (void)SetSelectionSize(table_, 0);
    }
    const int32_t current = f->batchStart;
    for (SavedBatch& b : batches_) {
      SwapColumns(s, &b);
      f->batchStart = b.start;
      StoreAgain(s, f, std::max(first_, b.start), b.end);
      SwapColumns(s, &b);
    }
    f->batchStart = current;
    StoreAgain(s, f, std::max(first_, current), end);
    ForgetBatches();
  }

 private:
  static constexpr int32_t kCommitRecords = 10000;
  struct SavedColumn {
    TaggedValue values;
    int32_t filledCount;
  };
  struct SavedBatch {
    int32_t start, end;  // its records
    std::vector<SavedColumn> columns;  // in the order of the import columns
  };
  static void SwapColumns(ImportExportSettings* s, SavedBatch* b) {
    size_t k = 0;
    for (ImportExportColumn* c = s->importColumns; c && k < b->columns.size(); c = c->next, ++k) {
      std::swap(c->values, b->columns[k].values);
      std::swap(c->filledCount, b->columns[k].filledCount);
    }
  }
  void StoreAgain(ImportExportSettings* s, ImportExportFormat* f, int32_t from, int32_t to) {
    for (int32_t k = from; k < to; ++k)
      if (OSErr err = StoreImportedRecord(s, f, k, false, byArrays_); err != 0 && *failure_ == 0) *failure_ = err;
  }
  // The transaction's records of the array path into the selection, where
  // the validation renumbers them; false when there are none or the
  // selection cannot take them (the run then fails: the list keeps numbers
  // that end with the transaction).
  bool CarryThroughSelection() {
    if (!byArrays_ || byArrays_->size() <= firstStored_) return false;
    const int32_t count = int32_t(byArrays_->size() - firstStored_);
    const OSErr err = StoreRecordList(table_, nullptr, kRecordListSelection, count, byArrays_->data() + firstStored_);
    if (err == 0) return true;
    (void)SetSelectionSize(table_, 0);  // emptying it cannot fail
    if (*failure_ == 0) *failure_ = err;
    return false;
  }
  void TakeBackFromSelection() {
    const TableState* state = CurrentTableState(table_);
    const int32_t count = state ? state->recordCount : 0;
    byArrays_->resize(firstStored_);
    for (int32_t i = 0; i < count; ++i) byArrays_->push_back(GetSelectedRecord(i, table_));
    (void)SetSelectionSize(table_, 0);  // emptying it cannot fail
  }
  void ForgetBatches() {
    for (SavedBatch& b : batches_)
      for (SavedColumn& c : b.columns) ClearValue(&c.values);
    batches_.clear();
  }

  bool enabled_;
  OSErr* failure_;
  int16_t table_;
  std::vector<int32_t>* byArrays_;
  bool open_ = false;
  int32_t first_ = 0;
  size_t firstStored_ = 0;  // the transaction's first record in *byArrays_
  std::vector<SavedBatch> batches_;  // read since the transaction began, before the current one
};

// The whole batch of the import columns into new records through one
// engine transfer; a column without a field, or a field the transfer
// refuses, cancels the batch. The records it creates are added to *stored
// in order. Answers the records of the batch.
int32_t StoreImportedBatchByArrays(ImportExportSettings* s, ImportExportFormat* f, int32_t total,
                                   std::vector<int32_t>* stored, OSErr* failure) {
  const int16_t table = s->tableNumber;
  // The records read: a batch is whole unless the file ended inside it.
  int32_t inBatch = std::min(f->BatchSize(), total - f->batchStart);
  for (ImportExportColumn* c = s->importColumns; c; c = c->next) inBatch = std::min(inBatch, c->filledCount);
  if (inBatch <= 0) return f->BatchSize();
  SelectionArrayTransfer transfer(table);
  for (ImportExportColumn* c = s->importColumns; c; c = c->next) {
    if (!c->source) return inBatch;
    if (!c->source->IsField()) continue;  // variables take no part
    if (!IsArrayTag(c->values.tag)) continue;
    // The arrays were made for the largest batch.
    if (ResizeArrayValue(&c->values, c->values.tag, inBatch, 0) != 0) return inBatch;
    if (transfer.AddTransferField(table, c->source->field, &c->values) < 0) return inBatch;
  }
  // The selection stays empty meanwhile: the transfer would write the
  // batch into the records it holds rather than create new ones.
  if (OSErr err = transfer.CopyArraysToSelection(1, 0, stored); err != 0 && *failure == 0) *failure = err;
  return inBatch;
}

// The records stored by batches become the selection once the run ends, as
// those stored one by one are appended to it as they come.
OSErr SelectBatchStoredRecords(int16_t table, const std::vector<int32_t>& stored) {
  return StoreRecordList(table, nullptr, kRecordListSelection, int32_t(stored.size()), stored.data());
}

// The batch of export records through one engine transfer from the
// selection; false when a field refuses it (nothing of the batch copied).
bool LoadExportBatchByArrays(ImportExportSettings* s, ImportExportFormat* f, int32_t first, int32_t count) {
  const int16_t table = s->tableNumber;
  const int32_t total = f->recordCount < 0 ? -f->recordCount : f->recordCount;
  if (first >= total) return false;
  SelectionArrayTransfer transfer(table);
  int32_t columns = 0;
  for (ImportExportColumn* c = s->exportColumns; c; c = c->next, ++columns)
    if (!c->source || !c->source->IsField() || transfer.AddTransferField(table, c->source->field) < 0) return false;
  const int32_t last = std::min(first + count, total) - 1;
  if (transfer.CopySelectionToArrays(first, last) != 0) return false;
  int32_t i = 0;
  for (ImportExportColumn* c = s->exportColumns; c; c = c->next, ++i) {
    ClearValue(&c->values);
    if (transfer.TakeTransferArray(i, &c->values) != 0) return false;
    c->filledCount = last - first + 1;
  }
  f->nextRecord = last + 1;
  return true;
}

}  // namespace

int16_t LoadBatch(ImportExportFormat* f, int32_t first, int32_t count) {
  ImportExportSettings* s = f->settings;
  const int32_t size = f->BatchSize();
  if (f->batchStart != kNoBatch && first >= f->batchStart && int64_t(first) + count <= int64_t(f->batchStart) + size) return 0;
  if (f->reader) {
    if (f->recordCount > 0 && f->recordCount < first) return kEndOfDocument;
    f->SeekRecord(first);
    f->batchStart = f->nextRecord;
    for (ImportExportColumn* c = s->importColumns; c; c = c->next) c->ResetValues();
    int32_t read = 0;
    int16_t result = 0;
    while (read < size) {
      result = f->NextRecord();
      // The record read with the end of the file is stored too.
      if (result == 0 || (result == kEndOfDocument && f->nextRecord > f->batchStart + read)) ++read;
      if (result != 0) break;
    }
    if (result != 0) {
      for (ImportExportColumn* c = s->importColumns; c; c = c->next) c->filledCount = read;
    }
    return 0;
  }
  f->nextRecord = first;
  f->batchStart = first;
  for (ImportExportColumn* c = s->exportColumns; c; c = c->next) c->RecycleValues();
  if (s->fastArrays) {
    if (LoadExportBatchByArrays(s, f, first, size)) return 0;
    // A field the transfer refused: the records are loaded one by one from
    // here on, rather than written empty.
    s->fastArrays = 0;
    f->nextRecord = first;
  }
  for (int32_t i = 0; i < size; ++i)
    if (f->NextRecord() != 0) break;
  return 0;
}

bool ImportExportFormat::DecideArrayTransfer() {
  hasPictureColumns = 0;
  hasTextColumns = 0;
  ImportExportColumn* list = reader ? settings->importColumns : settings->exportColumns;
  bool arrays = !settings->useForm;
  for (ImportExportColumn* c = list; c; c = c->next) {
    uint8_t type = reader ? (c->source ? c->source->SourceFieldType() : c->type) : c->type;
    if (type == kFieldPicture || type == kFieldBlob) hasPictureColumns = 1;
    if (type == kFieldText) hasTextColumns = 1;
    if (type == kFieldPicture || type == kFieldBlob || type == kFieldText || type == kFieldTime) arrays = false;
    if (c->source && c->source->IsField() && c->source->table != settings->tableNumber) arrays = false;
  }
  settings->fastArrays = arrays ? 1 : 0;
  return arrays;
}

int16_t ImportExportFormat::RunImport() {
  ImportExportSettings* s = settings;
  int16_t result = 1;
  const int16_t table = s->tableNumber;
  if (!s->createTable && s->importMode == 1 && table > 0) DeleteSelection(table);
  if (RewindRecords() != 0) return 1;
  for (ImportExportColumn* c = s->importColumns; c; c = c->next) c->ResetValues();
  if (table <= 0 || table > TableCount()) return 1;
  Str255 title;
  RunTitle(title, 7, s->format, 8, table);
  ProgressStartKind(title, kProgressImport);
  firstBatch = 0;
  DecideArrayTransfer();
  ClearRunFlags();
  LoadBatch(this, 0, BatchSize());
  if (SetSelectionSize(table, 0) != 0) {
    ClearRunFlags();
    ProgressEnd();
    firstBatch = 1;
    return 1;
  }
  SetOkValue(1);
  int32_t n = 0;
  OSErr failure = 0;  // the first record that could not be stored
  std::vector<int32_t> stored;  // the records stored by batches, in order
  // The array path stores its batches whatever the import mode.
  ImportCommit commit(s->fastArrays || s->importMode != 2, &failure, table, s->fastArrays ? &stored : nullptr);
  ProgressUpdate(0, recordCount < 0 ? -recordCount : recordCount, 0);
  while (n < (recordCount < 0 ? -recordCount : recordCount)) {
    if (progressStopRequested || EngineError != 0) {
      // The records stored before the stop are kept.
      commit.End(s, this, n);
      ClearRunFlags();
      // The run ends either way; a selection that cannot be made leaves its
      // error in EngineError.
      if (s->fastArrays) (void)SelectBatchStoredRecords(table, stored);
      UnloadRecord(table);
      ProgressEnd();
      firstBatch = 1;
      return 0;
    }
    commit.Begin(n);
    if (s->fastArrays) {
      n += StoreImportedBatchByArrays(s, this, recordCount < 0 ? -recordCount : recordCount, &stored, &failure);
    } else {
      if (s->importMode != 2) {
        const OSErr err = StoreImportedRecord(s, this, n, commit.Open());
        if (err != 0 && failure == 0) failure = err;
      }
      ++n;
    }
    ProgressUpdate(n, recordCount < 0 ? -recordCount : recordCount, 0);
    // 64-bit: no batch loaded yet is kNoBatch, the largest 32-bit number.
    if (int64_t(n) >= int64_t(batchStart) + BatchSize()) {
      commit.EndBatch(s, this, n);
      LoadBatch(this, n, BatchSize());
    }
  }
  commit.End(s, this, n);
  if (s->fastArrays) {
    if (OSErr err = SelectBatchStoredRecords(table, stored); err != 0 && failure == 0) failure = err;
  }
  if (progressStopRequested || EngineError != 0 || SaveError != 0 || failure != 0) result = 0;
  // A read error ends the document like its end, but the run did not
  // import it all.
  if (lastReadError) {
    ShowImportExportAlert(kAlertCannotRead, -36, s->documentPath, nullptr);
    result = 0;
  }
  ClearRunFlags();
  UnloadRecord(table);
  ProgressEnd();
  firstBatch = 1;
  return result;
}

int16_t RunExport(ImportExportSettings* s, ImportExportFormat* f) {
  progressStopRequested = 0;
  Str255 target;
  s->FilePath(target);
  // The settings' own opening of the target; the run writes its own file.
  if (s->file && s->file->GetState() >= 4) (void)s->file->Close(false);
  // The run writes beside the target and renames over it at the end.
  Str255 temporary;
  std::memcpy(temporary, target, size_t(target[0]) + 1);
  static const uint8_t kSuffix[] = "\x04.tmp";
  AppendP(temporary, kSuffix);
  VFile* out = new VFile(temporary, FileTypeOfFormat(s->format), kImportExportCreator, 1);
  if (!out) return 0;
  int16_t err = out->Create(true);
  if (err != 0) {
    ShowImportExportAlert(kAlertCannotCreate, err, target, nullptr);
    delete out;
    return 0;
  }
  (void)out->Close(false);  // the stream opens it again and meets what is wrong
  VFileStream* stream = new VFileStream(out, 0);
  const int16_t opened = stream ? int16_t(stream->OpenForWrite()) : int16_t(-108);
  if (opened != 0) {
    delete stream;
    (void)out->Delete();  // the empty file made just before; the alert is the answer
    delete out;
    ShowImportExportAlert(kAlertCannotCreate, opened, target, nullptr);
    return 0;
  }
  f->writer = stream;
  Str255 title;
  RunTitle(title, 5, s->format, 0, 0);
  ProgressStartKind(title, kProgressExport);
  f->fieldEndLength = DelimiterLength(s->fieldEnd);
  f->recordEndLength = DelimiterLength(s->recordEnd);
  f->fileEndLength = DelimiterLength(s->fileEnd);
  if (s->allRecords) s->SetAllRecordsAside(s->tableNumber);
  f->RewindRecords();
  f->firstBatch = 0;
  f->DecideArrayTransfer();
  // A record that cannot be read (left in EngineError by the batch that met
  // it) fails the run: the file is not put in place and the alert names
  // the engine's error, so no row of it is written empty in silence.
  EngineError = 0;
  LoadBatch(f, 0, f->BatchSize());
  bool ok = EngineError == 0 && f->WriteHeader();
  const int32_t total = f->recordCount < 0 ? -f->recordCount : f->recordCount;
  for (int32_t i = 0; ok && i < total && !progressStopRequested; ++i) {
    if (int64_t(i) >= int64_t(f->batchStart) + f->BatchSize()) LoadBatch(f, i, f->BatchSize());
    if (EngineError != 0) {
      ok = false;
      break;
    }
    ok = f->WriteRecord(i - f->batchStart);
    ProgressUpdate(i + 1, total, 0);
  }
  const int16_t readError = EngineError;
  ok = f->WriteFooter() && ok;
  ProgressEnd();
  if (s->allRecords) s->RestoreSelection();
  err = stream->CloseWrite(true);
  delete stream;
  f->writer = nullptr;
  f->firstBatch = 1;
  const OSErr closed = out->Close(false);
  if (err == 0) err = closed;
  // A write that failed leaves the old file as it was; a stopped run keeps
  // what it wrote.
  bool placed = false;
  if (ok && err == 0) {
    placed = win::MoveFileExA(out->GetAnsiPath().c_str(), s->file->GetAnsiPath().c_str(),
                              win::MOVEFILE_REPLACE_EXISTING) != 0;
  }
  if (!placed) {
    (void)out->Delete();  // the alert is the answer
    ShowImportExportAlert(kAlertCannotCreate, readError ? readError : err ? err : int16_t(-36), target, nullptr);
  }
  delete out;
  const bool stopped = progressStopRequested != 0;
  progressStopRequested = 0;
  return placed && !stopped && EngineError == 0 ? 1 : 0;
}

void ImportFromCommand(ConstStringPtr documentName, int16_t tableNumber, uint8_t kind) {
  ImportExportSettings* s = new (std::nothrow) ImportExportSettings(1);
  SetOkValue(0);
  if (!s) return;
  s->tableNumber = tableNumber;
  s->format = kind;
  if (documentName[0] > 0) {
    Str255 path;
    ImportExportDocumentPath(documentName, path);
    const OSType type = FileTypeOfFormat(kind);
    VFile* file = type ? new VFile(path, type, kImportExportCreator, 1) : nullptr;
    if (file && !file->Exists()) {
      ShowImportExportAlert(kAlertCannotOpen, -43, path, nullptr);
      delete file;
      file = nullptr;
    } else if (file) {
      s->OpenImportFile(file, true);
    }
  } else {
    s->ChooseImportFile();
  }
  if (s->formatObject) {
    s->SetTable(tableNumber);
    s->ImportColumnsFromForm();
    SetOkValue(s->formatObject->RunImport());
  }
  s->FinishRun();
  s->CloseFile();
  delete s;
}

void ExportFromCommand(ConstStringPtr documentName, int16_t tableNumber, uint8_t kind) {
  ImportExportSettings* s = new (std::nothrow) ImportExportSettings(1);
  SetOkValue(0);
  if (!s) return;
  s->tableNumber = tableNumber;
  s->format = kind;
  s->ResetDelimiters();
  s->MakeExportPlaceholder();
  if (documentName[0] > 0) {
    Str255 path;
    ImportExportDocumentPath(documentName, path);
    s->SetFilePath(path);
  }
  if (s->formatObject) {
    s->SetTable(tableNumber);
    s->ExportColumnsFromForm();
    s->allRecords = 0;
    s->format = kind;
    if (!s->file) s->ChooseExportFile();
    ImportExportFormat* writer = s->file ? NewFormatWriter(kind, s) : nullptr;
    if (s->file && !writer) ShowImportExportAlert(kAlertCannotOpen, 3, s->documentPath, nullptr);
    if (writer) {
      for (ImportExportColumn* c = s->exportColumns; c; c = c->next) c->format = writer;
      writer->RewindRecords();
      if (writer->recordCount == 0) ShowImportExportAlert(kAlertNoRecords, 0, s->documentPath, nullptr);
      else SetOkValue(RunExport(s, writer));
      delete writer;
    }
  }
  s->FinishRun();
  s->CloseFile();
  delete s;
}

void InstallImportExport() {
  static ImportExportService service = {};
  service.importFromCommand = ImportFromCommand;
  service.exportFromCommand = ExportFromCommand;
  service.importData = ImportDataEntry;
  service.exportData = ExportDataEntry;
  InstallImportExportService(&service);
  // The picture commands' GIF conversion is this subsystem's encoder.
  static PictureEncoders encoders = {};
  encoders.pictureToGif = PictureToGif;
  InstallPictureEncoders(&encoders);
}
