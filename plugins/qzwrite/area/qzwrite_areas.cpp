/*
 * Shows or prints a stored document in areas where it is not edited. An output or printing area
 * makes its document first and its manager second, because CreateDocMgr hands the manager a
 * pointer to that document. HandleAreaEvent answers a load event through the manager and leaves
 * other events to the base class. Draw keeps no position between calls, while PrintSlice carries
 * its place in the body in members that RemainingHeight(true) clears before a new run.
 */
#include "plugins/qzwrite/area/qzwrite_areas.h"

#include <utility>

#include "framework/views/plugin/vplugin.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"

namespace qzwrite_areas {

// Option 4 of a document: it keeps the area's own size when printed.
constexpr int16_t kFixedSizeOption = 4;

// An empty document of the package's setup, for no area.
std::unique_ptr<QZWriteDocument> NewAreaDocument(const QZWriteDocMgr::PackageLink& link, bool printing) {
  QZWriteDocument::Setup setup;
  QZWriteDocument::ReadSetup(link.resources, link.stringListBase, &setup);
  // Set after ReadSetup, which fills the same struct, and before the document is constructed from
  // it.
  setup.printingArea = printing;
  auto document = std::make_unique<QZWriteDocument>(setup);
  document->LoadParts();
  return document;
}

// The caller owns the manager returned; the document stays with its area and must outlive the
// manager.
QZWriteDocMgr* NewManager(QZWriteDocument* document, const QZWriteDocMgr::PackageLink& link, bool printing) {
  auto* manager = new QZWriteDocMgr(document, nullptr, printing);
  manager->SetPackageLink(link);
  return manager;
}

// A missing document or a failing GetOption counts as not fixed, so CanGrow then answers true.
bool IsFixedSize(const QZWriteDocument* document) {
  int16_t fixed = 0;
  return document && document->GetOption(kFixedSizeOption, &fixed, nullptr) == 0 && fixed != 0;
}

// A lighter area's own document, made empty and bound to the area's field.
void MakeBoundDocument(VOutputPlugIn* area, std::unique_ptr<QZWriteDocument>* document,
                       const QZWriteDocMgr::PackageLink& link, bool printing) {
  *document = NewAreaDocument(link, printing);
  (void)area->GetDocMgr();
  (*document)->StartNewDocument();
}

// Event 69: the document read again from the record just loaded.
bool ReloadTurn(AreaEventBlock* block, VOutputPlugIn* area) {
  if (!block || !block->record || block->record->kind != kAreaLoad) return false;
  if (area->IsBound()) area->GetDocMgr()->LoadDocument();
  // Marked for an unbound area too, although nothing was read: the event still counts as answered
  // and the base does not get it.
  block->record->modifiers = kAreaModLoaded;
  return true;
}

}  // namespace qzwrite_areas

VPlugInDocMgr* QZWriteDesignPlugIn::CreateDocMgr() { return qzwrite_areas::NewManager(nullptr, link_, false); }

QZWriteOutputPlugIn::QZWriteOutputPlugIn(const VString* kindName, AreaEventBlock* block,
                                         QZWriteDocMgr::PackageLink link, bool printing)
    : VOutputPlugIn(kindName, block), link_(std::move(link)), printing_(printing) {
  // Belongs in the constructor body: link_ and printing_ are set by then, and virtual calls
  // already reach this class's CreateDocMgr.
  qzwrite_areas::MakeBoundDocument(this, &document_, link_, printing_);
}

// The manager points at the document: it goes first.
QZWriteOutputPlugIn::~QZWriteOutputPlugIn() { delete std::exchange(docMgr_, nullptr); }

VPlugInDocMgr* QZWriteOutputPlugIn::CreateDocMgr() {
  return qzwrite_areas::NewManager(document_.get(), link_, printing_);
}

void QZWriteOutputPlugIn::HandleAreaEvent(AreaEventBlock* block) {
  if (!qzwrite_areas::ReloadTurn(block, this)) VOutputPlugIn::HandleAreaEvent(block);
}

void QZWriteOutputPlugIn::Draw(VPort* port) {
  if (!document_ || !port) return;
  int32_t line = 0, start = 0, top = 0;
  document_->GetFont()->SetPort(port);
  (void)document_->DrawLinesDown(port, document_->GetBody(), document_->GetBodyLines(), &line, &start, 0, &top,
                                 GetHeight(), false, true);
  document_->RestoreMeasuringPort();
}

QZWritePrintingPlugIn::QZWritePrintingPlugIn(const VString* kindName, AreaEventBlock* block,
                                             QZWriteDocMgr::PackageLink link)
    : VPrintingPlugIn(kindName, block), link_(std::move(link)) {
  qzwrite_areas::MakeBoundDocument(this, &document_, link_, true);
}

// The members and the base are destroyed after this body, so docMgr_ is also set to null and
// leaves no stale pointer behind.
QZWritePrintingPlugIn::~QZWritePrintingPlugIn() { delete std::exchange(docMgr_, nullptr); }

VPlugInDocMgr* QZWritePrintingPlugIn::CreateDocMgr() {
  return qzwrite_areas::NewManager(document_.get(), link_, true);
}

void QZWritePrintingPlugIn::HandleAreaEvent(AreaEventBlock* block) {
  if (!qzwrite_areas::ReloadTurn(block, this)) VPrintingPlugIn::HandleAreaEvent(block);
}

bool QZWritePrintingPlugIn::CanGrow() { return !qzwrite_areas::IsFixedSize(document_.get()); }

// Callers check document_ first, as it is used here untested. Go by the result, not the pointers:
// they can be set for a text that is empty.
bool QZWritePrintingPlugIn::HeaderText(bool footer, QZWriteEngine** engine, QZWriteLines** lines) const {
  *engine = nullptr;
  *lines = nullptr;
  const QZWriteDocParams& params = document_->Params();
  if (footer ? !params.IsFooterShown(0) : !params.IsHeaderShown(0)) return false;
  if (footer)
    document_->GetFooterText(0, engine, lines);
  else
    document_->GetHeaderText(0, engine, lines);
  // The line count must be above 0 because PrintSlice reads the footer's first line record.
  return *engine && *lines && (*engine)->GetLength() > 0 && (*lines)->GetCount() > 0;
}

int32_t QZWritePrintingPlugIn::RemainingHeight(bool restart) {
  if (restart) {
    nextLine_ = nextOffset_ = printedHeight_ = spare_ = 0;
    // The counter is static in QZWriteDocument, not kept per area.
    QZWriteDocument::PrintPageCounter() = 1;
  }
  if (!document_) return 0;
  if (qzwrite_areas::IsFixedSize(document_.get())) return GetHeight();
  if (document_->GetBody()->GetLength() == 0) return 0;
  // With a body of 500, 180 of it printed, a header of 20 and a footer of 15, the answer is 320 +
  // 21 + 16 = 357. Header and footer count in full because each slice draws them again.
  int32_t height = document_->GetBodyLines()->GetTotalHeight() - printedHeight_;
  QZWriteEngine* engine = nullptr;
  QZWriteLines* lines = nullptr;
  if (HeaderText(false, &engine, &lines)) height += lines->GetTotalHeight() + 1;
  if (HeaderText(true, &engine, &lines)) height += lines->GetTotalHeight() + 1;
  return height;
}

void QZWritePrintingPlugIn::PrintSlice(VPort* port, int32_t height) {
  if (!document_ || !port) return;
  document_->GetFont()->SetPort(port);
  int32_t y = 0;
  QZWriteEngine* header = nullptr;
  QZWriteLines* headerLines = nullptr;
  if (HeaderText(false, &header, &headerLines)) {
    // Local positions, so the header starts from its first line in every slice; only the body
    // continues.
    int32_t line = 0, start = 0;
    (void)document_->DrawLinesDown(port, header, headerLines, &line, &start, 0, &y, height, true, true);
    y += 1;
  }
  // The footer's room: its lines at the height of its first.
  QZWriteEngine* footer = nullptr;
  QZWriteLines* footerLines = nullptr;
  const bool hasFooter = HeaderText(true, &footer, &footerLines);
  // Three footer lines with a first height of 12 reserve 36, so in a slice of 400 the body's limit
  // is 364.
  const int32_t footerRoom = hasFooter ? footerLines->GetCount() * footerLines->LockRecords()[0].Height : 0;
  const int32_t top = y;
  (void)document_->DrawLinesDown(port, document_->GetBody(), document_->GetBodyLines(), &nextLine_, &nextOffset_, 0,
                                 &y, height - footerRoom, true, true);
  // Only the body's advance is added, since RemainingHeight subtracts it from the body's total:
  // from 21 below the header down to 201 adds 180.
  printedHeight_ += y - top;
  // The footer follows the last body line drawn; it is not pinned to the bottom of the slice.
  if (hasFooter) {
    y += 1;
    int32_t line = 0, start = 0;
    (void)document_->DrawLinesDown(port, footer, footerLines, &line, &start, 0, &y, height, true, true);
  }
  document_->RestoreMeasuringPort();
  // Raised after drawing, so the first slice after a restart is drawn with 1 and the next with 2.
  ++QZWriteDocument::PrintPageCounter();
}
