#include "plugins/qzwrite/editing/qzwrite_editing_site.h"

#include "plugins/qzwrite/model/qzwrite_document.h"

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
int32_t QZWriteEditingSite::CountStyleSheets() const { return 0; }
int32_t QZWriteEditingSite::GetStyleSheetId(int32_t) const { return 0; }
char16_t QZWriteEditingSite::GetStyleSheetShortcut(int32_t) const { return 0; }
int16_t QZWriteEditingSite::ApplyStyleSheet(QZWriteDocument*, int32_t) { return 0; }

QZWriteEditingSite* QZWriteDocument::GetEditingSite() const { return site_ != nullptr ? site_ : &gQZWriteNoSite; }
