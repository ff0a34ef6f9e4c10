// Find next, replace and replace all over the current text.
#include <algorithm>
#include <memory>

#include "framework/views/docks/vdelayed_progress.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace {
// Finds and replaces in the current text, with the engine's selection carrying the match from
// FindNext to ReplaceNext and marking where the next search starts. ReplaceOnce makes one such
// step; ReplaceAll repeats it without wrapping until nothing is found, inside one undo group.
constexpr int16_t kReplaceAllProgress = 13;
constexpr int16_t kReplaceAllGroup = 14;
}  // namespace

bool QZWriteDocument::FindNext(const QZWriteFindReplaceParameters& parameters) {
  QZWriteEngine* engine = current_;
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  const QZWriteFindReplaceParameters& p = parameters;
  bool found = engine->FindText(end, engine->GetLength(), p.findText, &p.findAttributes, &p.findStates, p.wholeWord,
                                p.caseSensitive);
  if (!found && p.wrapAround) {
    // The second search runs a little past the old selection's end, so a match lying across that
    // point is still found: with the end at 10 and 4 units to find, it goes up to 14.
    const int32_t limit = std::min(end + int32_t(p.findText.size()), engine->GetLength());
    found = engine->FindText(0, limit, p.findText, &p.findAttributes, &p.findStates, p.wholeWord, p.caseSensitive);
  }
  if (!found) engine->SetSelection(start, end);
  return found;
}

bool QZWriteDocument::ReplaceNext(const QZWriteFindReplaceParameters& parameters, QZWriteEncodedText* replacement) {
  if (!FindNext(parameters)) return false;
  QZWriteEngine* engine = current_;
  RelayoutBefore();
  // With both texts empty just attributes are replaced, so no text is handed over. An empty
  // replacement for a text that was searched goes through the encoding like any other.
  if (!parameters.findText.empty() || !parameters.replaceText.empty()) {
    // Encoded once and kept by the caller, so ReplaceAll does not encode for every match. One such
    // object belongs to one replacement text.
    if (!replacement->ready) {
      replacement->bytes = QZWriteEngine::EncodeText(parameters.replaceText, false, &replacement->count);
      replacement->ready = true;
    }
    (void)engine->ReplaceSelection(replacement->bytes.data(), int32_t(replacement->bytes.size()),
                                   replacement->count, &parameters.replaceAttributes, &parameters.replaceStates);
  } else {
    (void)engine->ReplaceSelection(nullptr, 0, 0, &parameters.replaceAttributes, &parameters.replaceStates);
  }
  RelayoutAfter();
  return true;
}

bool QZWriteDocument::ReplaceOnce(const QZWriteFindReplaceParameters& parameters) {
  QZWriteEncodedText replacement;
  return ReplaceNext(parameters, &replacement);
}

int32_t QZWriteDocument::ReplaceAll(const QZWriteFindReplaceParameters& parameters) {
  QZWriteEngine* engine = current_;
  QZWriteFindReplaceParameters once = parameters;
  // With wrapping on, replacing "a" by "aa" would find its own results without end. Starting from
  // 0 covers the whole text instead.
  once.wrapAround = false;
  int32_t oldStart = 0, oldEnd = 0;
  engine->GetSelection(&oldStart, &oldEnd);
  if (parameters.wrapAround) engine->SetSelection(0, 0);
  int32_t start = 0, reached = 0;
  engine->GetSelection(&start, &reached);
  std::unique_ptr<VProgress> progress(layout_.NewProgress(kReplaceAllProgress, engine->GetLength() - start));
  undo_->BeginGroup(kReplaceAllGroup);
  QZWriteEncodedText replacement;
  int32_t count = 0;
  while (ReplaceNext(once, &replacement)) {
    ++count;
    int32_t selectionStart = 0, selectionEnd = 0;
    engine->GetSelection(&selectionStart, &selectionEnd);
    // Steps by how far the selection's end moved on: from 40 to 55 is 15.
    if (progress != nullptr && selectionEnd > reached) (void)progress->Step(selectionEnd - reached);
    reached = selectionEnd;
  }
  // The selection may have been moved to the start above, so it is put back when nothing was
  // replaced.
  if (count == 0) engine->SetSelection(oldStart, oldEnd);
  undo_->EndGroup();
  return count;
}
