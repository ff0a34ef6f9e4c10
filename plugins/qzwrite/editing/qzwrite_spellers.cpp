/*
 * Runs a document's spelling check in one of three ways and carries the speller's answers into the
 * text. CheckCommand picks the way. While a shared routine runs, a record on the stack ties its
 * area to the document, and the call-backs find the document through that record to select or
 * replace a range. In the piecewise way they also add length changes to a block, from which Check
 * works out where the next piece lies. The speller library is opened at the first check that needs
 * it, stays open between checks, and is closed before the library, the dictionary or the spellers
 * change.
 */
#include "plugins/qzwrite/editing/qzwrite_spellers.h"

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/rsrc/resource_files.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"

namespace {

// The checks under way: a call-back acts only for the area of one of them
// (a check may run inside another's call-back).
struct QZWriteRunningCheck {
  void* area;
  QZWriteDocument* document;
  QZWriteSpellsWell* spellsWell;  // null for QZWriteSpeller's
  QZWriteRunningCheck* outer;
};
// The innermost check comes first. Each record lives in the stack frame of its Check, so it must
// be unlinked before that frame ends.
QZWriteRunningCheck* gQZWriteRunningChecks = nullptr;

// Links a check for as long as the scope lives. Nested scopes end in reverse order, so putting the
// outer record back restores the list.
class QZWriteRunningCheckScope {
 public:
  QZWriteRunningCheckScope(void* area, QZWriteDocument* document, QZWriteSpellsWell* spellsWell)
      : check_{area, document, spellsWell, gQZWriteRunningChecks} {
    gQZWriteRunningChecks = &check_;
  }
  ~QZWriteRunningCheckScope() { gQZWriteRunningChecks = check_.outer; }
  // The list holds the address of check_, and a copy's destructor would unlink a second time.
  QZWriteRunningCheckScope(const QZWriteRunningCheckScope&) = delete;
  QZWriteRunningCheckScope& operator=(const QZWriteRunningCheckScope&) = delete;

 private:
  QZWriteRunningCheck check_;
};

// The search runs from the innermost check outwards, so a nested check of the same area wins. The
// flag keeps the two protocols apart, and a null area matches no check.
const QZWriteRunningCheck* QZWriteFindRunningCheck(void* area, bool spellsWell) {
  if (!area) return nullptr;
  for (QZWriteRunningCheck* check = gQZWriteRunningChecks; check; check = check->outer)
    if (check->area == area && (check->spellsWell != nullptr) == spellsWell) return check;
  return nullptr;
}

// Null stands for no routine: without a host entry, when the host answers an error, or when it
// hands out a null handle.
QZWriteSharedSpellerRoutine QZWriteAskSharedRoutine() {
  if (!gHostEntry) return nullptr;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  if (SendHostCode(EX_SHARED_SERVICE_GET, &block) != 0) return nullptr;
  return reinterpret_cast<QZWriteSharedSpellerRoutine>(block.handle);
}

void QZWriteSpellersSelect(QZWriteDocument* document, int32_t start, int32_t end) {
  document->GetCurrent()->SetSelection(start, end);
  document->InvalidateViews();
}

}  // namespace

// Answers 0 for a selection and for a refused request, otherwise the result of the replacement.
// The range is selected first because the replacement works on the selection.
int16_t QZWriteSpellerCallBack(QZWriteSpellerCallBackRequest* request) {
  if (!request) return 0;
  const QZWriteRunningCheck* check = QZWriteFindRunningCheck(request->area, false);
  if (!check || (request->selector != 0 && request->selector != 1)) return 0;
  QZWriteSpellersSelect(check->document, request->start, request->end);
  if (request->selector == 0) return 0;
  // A count of 0 is accepted even with a null address and means an empty replacement.
  if (request->replacementCount < 0 || (request->replacementCount > 0 && !request->replacement)) return 0;
  const std::string text(reinterpret_cast<const char*>(request->replacement), size_t(request->replacementCount));
  return QZWriteReplaceSelectionText(check->document, text);
}

int16_t QZWriteSpellsWellCallBack(QZWriteSpellsWellCallBackRecord** cell) {
  if (!cell || !*cell) return 0;
  QZWriteSpellsWellCallBackRecord* record = *cell;
  // This selector is answered before the running check is looked up, so it needs no valid area.
  if (record->selector == 4) {
    record->start = 45;
    record->end = 0;
    return 0;
  }
  const QZWriteRunningCheck* check = QZWriteFindRunningCheck(record->area, true);
  if (!check || (record->selector != 0 && record->selector != 1)) return 0;
  QZWriteSpellsWellBlock& block = check->spellsWell->block_;
  QZWriteDocument* document = check->document;
  // The record counts from the piece: with a piece at 32000, the range 10 to 15 selects 32010 to
  // 32015.
  QZWriteSpellersSelect(document, block.piecePosition + record->start, block.piecePosition + record->end);
  if (record->selector == 1) {
    QZWriteEngine* engine = document->GetCurrent();
    const int32_t before = engine->GetLength();
    // The first byte is the length, 0 to 255, and the characters follow it: 3, 'c', 'a', 't' gives
    // "cat".
    const std::string text(reinterpret_cast<const char*>(record->replacement + 1), record->replacement[0]);
    (void)QZWriteReplaceSelectionText(document, text);  // the length change says what happened
    // Measured on the engine: "teh" replaced by "then" gives 1, and a replacement that did not
    // happen gives 0.
    const int32_t change = engine->GetLength() - before;
    block.lengthChange += change;
    block.secondChange += change;
  }
  // Check clears this flag before it hands a piece over; setting it here lets the loop go on to
  // the next piece.
  block.continueFlag = 1;
  return 0;
}

QZWriteSpeller::QZWriteSpeller(QZWriteDocument* document) : document_(document) {
  QZWriteSharedSpellerRoutine routine = QZWriteAskSharedRoutine();
  if (!routine) return;
  // A routine is kept only if it overwrites the code with the expected answer. Otherwise routine_
  // stays null and IsAvailable answers false.
  QZWriteSharedRequest request = {kQZWriteHandshake, 0};
  uint8_t scratch[24] = {};
  uint8_t* cell = scratch;
  routine(&request, &cell);
  if (request.code == kQZWriteHandshakeAnswer) routine_ = routine;
}

void QZWriteSpeller::Check(void* area) {
  QZWriteEngine* engine = document_->GetCurrent();
  if (!routine_ || !engine) return;
  std::string characters;
  std::vector<int32_t> positions;
  if (!engine->ExportForSpelling(&characters, &positions)) return;
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  QZWriteSpellerCheckRecord record = {};
  record.area = area;
  record.callBack = QZWriteSpellerCallBack;
  record.selectionStart = engine->HasSelection() ? start : 0;
  record.characters = reinterpret_cast<const uint8_t*>(characters.data());
  record.characterCount = int32_t(characters.size());
  record.exportCount = int32_t(characters.size());
  record.positions = positions.data();
  // The call-backs find the document through this scope, so it must exist before the routine is
  // called.
  QZWriteRunningCheckScope running(area, document_, nullptr);
  // The record, the characters and the positions are locals; their addresses hold only until this
  // call returns.
  routine_(nullptr, &record);
}

// The routine is taken without a handshake. Both block_.cell and cell_ point into this object, so
// it must keep its address while a routine uses them.
QZWriteSpellsWell::QZWriteSpellsWell(QZWriteDocument* document) : document_(document) {
  block_.callBack = QZWriteSpellsWellCallBack;
  block_.hostCallBack = reinterpret_cast<void*>(gHostEntry);
  block_.cell = &cell_;
  block_.routine = QZWriteAskSharedRoutine();
}

void QZWriteSpellsWell::Check(void* area) {
  QZWriteEngine* engine = document_->GetCurrent();
  if (!block_.routine || !engine) return;
  block_.firstPiece = 1;
  block_.one = 1;
  block_.zero20 = block_.zero24 = block_.zero50 = 0;
  block_.area = area;
  if (engine->HasSelection()) {
    engine->GetSelection(&block_.rangeStart, &block_.rangeEnd);
    block_.piecePosition = block_.rangeStart;
  } else {
    block_.rangeStart = 0;
    block_.rangeEnd = engine->GetLength();
    block_.piecePosition = 0;
  }
  block_.lengthChange = block_.secondChange = 0;
  block_.continueFlag = 1;
  QZWriteRunningCheckScope running(area, document_, this);
  auto call = [this](uint16_t code) {
    QZWriteSharedRequest request = {code, 0};
    // Whichever resource file the routine leaves selected, the one current before the call is
    // selected again.
    const int16_t file = CurrentResourceFile();
    block_.routine(&request, &cell_);
    SelectResourceFile(file);
  };
  while (block_.continueFlag) {
    std::string piece;
    // ReadPiece gets the address of rangeStart and can move it, while piecePosition is advanced
    // separately below. A piece of 32000 characters also fits the 16-bit length.
    if (!engine->ReadPiece(&block_.rangeStart, block_.rangeEnd, kPieceCharacters, &piece)) break;
    block_.piece = reinterpret_cast<const uint8_t*>(piece.data());
    block_.pieceLength = int32_t(piece.size());
    block_.pieceLength16 = uint16_t(piece.size());
    block_.cleared0 = block_.cleared2 = 0;
    block_.lengthChange = block_.secondChange = 0;
    block_.continueFlag = 0;
    call(kQZWriteSpellPiece);
    block_.firstPiece = 0;
    // The piece's string ends with this turn of the loop, so its address must not stay in the
    // block for a later request.
    block_.piece = nullptr;
    // With a first piece of 32000 characters that grew by 2, the next one starts at 32002. Both
    // ends of the remaining range move by the same 2, so that no text is skipped or read twice.
    block_.piecePosition += block_.pieceLength + block_.lengthChange;
    block_.rangeStart += block_.secondChange;
    block_.rangeEnd += block_.secondChange;
    engine = document_->GetCurrent();
  }
  // Sent also when no piece could be read, so that each check that got this far is ended.
  call(kQZWriteSpellEnd);
  document_->InvalidateViews();
}

QZWriteDocSpellers::QZWriteDocSpellers(QZWriteDocument* document, QZWriteSpellerHost* host)
    : document_(document), speller_(document), spellsWell_(document), winSpeller_(document, host), host_(host) {}

QZWriteDocSpellers::~QZWriteDocSpellers() = default;

// The handshake speller must be asked first: the other one counts as available with whatever
// routine the host hands out.
void QZWriteDocSpellers::CheckCommand(void* area) {
  if (speller_.IsAvailable()) {
    speller_.Check(area);
  } else if (spellsWell_.IsAvailable()) {
    spellsWell_.Check(area);
  } else {
    document_->CheckSpelling();
  }
}

// The document's spelling operations.

void QZWriteDocument::PrepareSpellers(QZWriteSpellerHost* host) {
  // The old spellers are gone before the new ones are made; the assignment alone would build the
  // new ones first.
  spellers_.reset();
  spellers_ = std::make_unique<QZWriteDocSpellers>(this, host);
}

QZWriteDocSpellers* QZWriteDocument::GetSpellers() const {
  return static_cast<QZWriteDocSpellers*>(spellers_.get());
}

// When opening fails the flag stays false, so the next command tries again. After a check the
// library stays open for the next one.
void QZWriteDocument::CheckSpelling() {
  QZWriteDocSpellers* spellers = GetSpellers();
  if (!spellers) return;
  if (!spellers->IsLibraryOpen()) {
    if (!spellers->WinSpeller().OpenSpeller()) return;
    spellers->SetLibraryOpen(true);
  }
  spellers->WinSpeller().RunDialog();
  spellers->WinSpellerHost()->ShowMessage(QZWriteWinSpeller::kMessageCheckOver);
}

// A second call does nothing, since the flag is cleared with the first.
void QZWriteDocument::CloseSpeller() {
  QZWriteDocSpellers* spellers = GetSpellers();
  if (!spellers || !spellers->IsLibraryOpen()) return;
  spellers->WinSpeller().Close();
  spellers->SetLibraryOpen(false);
}

void QZWriteDocument::DeleteWinSpeller() {
  // Closing comes first because it reaches the library through spellers_.
  CloseSpeller();
  spellers_.reset();
}

// The open library is closed before its remembered name is dropped and another is looked for. The
// open flag stays false, so the next check opens the speller anew.
void QZWriteDocument::ChangeSpellerLibrary() {
  QZWriteDocSpellers* spellers = GetSpellers();
  if (!spellers) return;
  CloseSpeller();
  spellers->WinSpellerHost()->Forget(spellers->WinSpellerHost()->BaseId());
  (void)spellers->WinSpeller().FindLibrary();  // closed again either way
  spellers->WinSpeller().Close();
}

void QZWriteDocument::ChangeSpellerDictionary() {
  QZWriteDocSpellers* spellers = GetSpellers();
  if (!spellers) return;
  CloseSpeller();
  QZWriteSpellerHost* host = spellers->WinSpellerHost();
  // The dictionary's name lies one id above the library's: with a base of 1000, the library is
  // 1000 and the dictionary 1001.
  host->Forget(int16_t(host->BaseId() + 1));
  if (spellers->WinSpeller().FindLibrary()) (void)spellers->WinSpeller().FindMainDictionary();  // remembered there
  spellers->WinSpeller().Close();
}
