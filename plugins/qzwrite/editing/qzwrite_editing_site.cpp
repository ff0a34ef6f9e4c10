/*
 * Gives each request of the editing tools a neutral answer, so that they also work on a document
 * with no area. Events are reported as not consumed and drawing requests do nothing, while the
 * style sheet calls go to the document itself.
 */
#include "plugins/qzwrite/editing/qzwrite_editing_site.h"

#include <vector>

#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"

namespace {
// The site of a document that has none of its own (main thread only).
QZWriteEditingSite gQZWriteNoSite;
}  // namespace

QZWriteEditingSite::~QZWriteEditingSite() = default;
bool QZWriteEditingSite::CallEventMethod(int16_t, int32_t) { return false; }
bool QZWriteEditingSite::IsNoEntry() const { return false; }
bool QZWriteEditingSite::HasView() const { return false; }
void QZWriteEditingSite::ScrollPage(bool) {}
void QZWriteEditingSite::DrawCaretNow() {}
void QZWriteEditingSite::RedrawViews() {}
void QZWriteEditingSite::ShowCaret() {}
void QZWriteEditingSite::MarkFormatBar() {}
int32_t QZWriteEditingSite::CountStyleSheets(const QZWriteDocument* document) const {
  return document != nullptr ? int32_t(document->GetStyleNumbers().size()) : 0;
}
int32_t QZWriteEditingSite::GetStyleSheetId(const QZWriteDocument* document, int32_t index) const {
  if (document == nullptr) return 0;
  const std::vector<int16_t> numbers = document->GetStyleNumbers();
  // An index out of range answers 0, which GetStyleSheetShortcut takes as no style sheet.
  return index >= 0 && size_t(index) < numbers.size() ? numbers[size_t(index)] : 0;
}
char16_t QZWriteEditingSite::GetStyleSheetShortcut(QZWriteDocument* document, int32_t index) const {
  QZWriteStyleSheet sheet;
  const int32_t number = GetStyleSheetId(document, index);
  // A null document gives number 0, so this test must come first: it keeps document from being
  // dereferenced.
  return number != 0 && sheet.Load(document, document->GetChunks(), int16_t(number)) ? sheet.GetShortcut() : 0;
}
int16_t QZWriteEditingSite::ApplyStyleSheet(QZWriteDocument* document, int32_t id) {
  return document != nullptr ? document->ApplyStyleSheet(int16_t(id)) : 0;
}

// Never answers null, so callers can use the result unchecked; documents without a site share one
// object, which holds no data.
QZWriteEditingSite* QZWriteDocument::GetEditingSite() const { return site_ != nullptr ? site_ : &gQZWriteNoSite; }
