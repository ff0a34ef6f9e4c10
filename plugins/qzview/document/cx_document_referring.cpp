// The documents whose formulas refer to this one: each keeps an index here
// of the references its formulas make to this sheet's cells, so that a
// change here reaches them; and the plug-in-wide evaluation pass.
#include <algorithm>
#include <memory>
#include <vector>

#include "framework/framework.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/formula/cx_restrictions.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

// One pass number for every document of the plug-in; 0 is never handed out
// (a formula that was never told holds it).
uint16_t gCXEvaluationPass = 0;

// Folds the plain letters a to z and nothing else: "sheet" matches "SHEET", but accented letters
// must agree exactly.
char16_t Folded(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

bool SameAreaName(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return Folded(x) == Folded(y); });
}

}  // namespace

// The number after 65535 wraps to 0 and is stepped on to 1, which keeps 0 free.
uint16_t CXDocument::NextChangeStamp() {
  if (++gCXEvaluationPass == 0) ++gCXEvaluationPass;
  return gCXEvaluationPass;
}

// The caller supplies the stamp, so several changes can share one pass. The linked rows go along
// as first and last row, a block of 10 from row 5 as 5 and 14; without a block both are 0.
void CXDocument::CellChanged(int32_t column, int32_t row, uint16_t stamp) {
  int32_t start = 0, count = 0;
  const bool dynamic = DynamicRows(&start, &count);
  TellDependants(column, row, dynamic ? start : 0, dynamic ? start + count - 1 : 0, stamp);
  SetChanged();
}

// Takes a fresh stamp for each value and, unlike CellChanged, marks the document changed just when
// some formula was told.
bool CXDocument::LinkedValueChanged(int32_t column, int32_t row) {
  int32_t start = 0, count = 0;
  const bool dynamic = DynamicRows(&start, &count);
  const bool told = TellDependants(column, row, dynamic ? start : 0, dynamic ? start + count - 1 : 0,
                                   NextChangeStamp());
  if (told) SetChanged();
  return told;
}

// The first open document whose area carries the name, which may be this one. An empty name finds
// nothing, so areas without a name cannot be met by accident.
CXSheetDocument* CXDocument::FindAreaDocument(const VString* name) {
  if (!package_ || !name) return nullptr;
  const std::u16string wanted = U16(name);
  if (wanted.empty()) return nullptr;
  for (CXDocument* document : package_->Documents()) {
    const VString* own = document->area_ ? document->area_->GetName() : nullptr;
    if (own && SameAreaName(U16(own), wanted)) return document;
  }
  return nullptr;
}

// Finds the referrer's index or makes it on first use. A document is not its own referrer: its
// references to itself are in references_. The index lives on the heap, so the returned pointer
// stays good when referring_ grows; DropReferrer ends it.
CXReferenceIndex* CXDocument::ReferringReferences(CXSheetDocument* referrer) {
  if (!referrer || referrer == this) return nullptr;
  for (Referring& entry : referring_)
    if (entry.document == referrer) return entry.references.get();
  referring_.push_back({referrer, std::make_unique<CXReferenceIndex>(referrer)});
  return referring_.back().references.get();
}

// The looking-only counterpart of ReferringReferences: it makes no entry, so asking does not turn
// a document into a referrer.
const CXReferenceIndex* CXDocument::ReferringIndex(const CXSheetDocument* referrer) const {
  for (const Referring& entry : referring_)
    if (entry.document == referrer) return entry.references.get();
  return nullptr;
}

// Applies tell to each referring document's index and answers whether any formula was told. It
// does not stop at the first success, since every index has to hear of the change.
template <typename F>
bool CXDocument::TellReferring(F tell) {
  bool told = false;
  // A told formula may compile again and so add a referring document: the
  // list is walked by position, each index by its own pointer.
  for (size_t i = 0; i < referring_.size(); ++i) {
    CXReferenceIndex* index = referring_[i].references.get();
    if (tell(index)) told = true;
  }
  return told;
}

bool CXDocument::TellDependants(int32_t column, int32_t row, int32_t firstDynamicRow, int32_t lastDynamicRow,
                                uint16_t stamp) {
  bool told = references_.CellChanged(column, row, firstDynamicRow, lastDynamicRow, stamp);
  // Joined with |= and not with ||, which would skip the referring documents as soon as a formula
  // of this sheet was told. Both sides get the same stamp and so belong to one pass.
  told |= TellReferring([&](CXReferenceIndex* index) {
    return index->CellChanged(column, row, firstDynamicRow, lastDynamicRow, stamp);
  });
  return told;
}

// Tells this sheet's formulas and the referring documents' under one stamp. The references
// themselves are not rewritten here; RewriteReferringFormulas does that for the other documents.
void CXDocument::ColumnsDeleted(int32_t first, int32_t last) {
  const uint16_t stamp = NextChangeStamp();
  bool told = references_.ColumnsChanged(first, last, stamp);
  told |= TellReferring([&](CXReferenceIndex* index) { return index->ColumnsChanged(first, last, stamp); });
  if (told) SetChanged();
}

void CXDocument::RowsDeleted(int32_t first, int32_t last) {
  const uint16_t stamp = NextChangeStamp();
  bool told = references_.RowsChanged(first, last, stamp);
  told |= TellReferring([&](CXReferenceIndex* index) { return index->RowsChanged(first, last, stamp); });
  if (told) SetChanged();
}

// The column range from 1 to the last possible line takes in every cell. This sheet's own formulas
// are left out, and the caller learns from the answer whether anything was told.
bool CXDocument::TellReferringOfEveryCell() {
  const uint16_t stamp = NextChangeStamp();
  return TellReferring([&](CXReferenceIndex* index) { return index->ColumnsChanged(1, kCXLastLine, stamp); });
}

// Removes the references made by the formula at this cell. For another document its entry in
// referring_ is cleaned; for this one, or null, the own index is cleaned and then every other open
// document is asked to do the same. Those calls name this document and so end in the first branch,
// which keeps the recursion one level deep.
void CXDocument::ForgetCell(CXSheetDocument* document, int32_t column, int32_t row) {
  if (document && document != this) {
    for (Referring& entry : referring_)
      if (entry.document == document) entry.references->RemoveAll(column, row);
    return;
  }
  references_.RemoveAll(column, row);
  if (!package_) return;
  for (CXDocument* other : package_->Documents())
    if (other != this) other->ForgetCell(this, column, row);
}

// Destroys the referrer's index with its entry, so pointers got from ReferringReferences must not
// be kept across this call.
void CXDocument::DropReferrer(const CXSheetDocument* referrer) {
  std::erase_if(referring_, [referrer](const Referring& entry) { return entry.document == referrer; });
}

// The other direction of DropReferrer: takes this document out of every other open document's
// list.
void CXDocument::LeaveReferredDocuments() {
  if (!package_) return;
  for (CXDocument* other : package_->Documents())
    if (other != this) other->DropReferrer(this);
}

void CXDocument::RelinkReferredDocuments() {
  if (!package_) return;
  const auto& documents = package_->Documents();
  // Relinking walks every cell of the sheet, so it is skipped when no open document holds an index
  // for this one.
  if (std::none_of(documents.begin(), documents.end(),
                   [this](const CXDocument* other) { return other->ReferringIndex(this) != nullptr; }))
    return;
  // The formulas moved: their references into the other sheets are made
  // again from where they now stand.
  LinkToNamedAreas();
}

// One changed reference: the formula cell that holds it, by document and position, and the
// reference before and after the change.
struct CXDocument::ReferringRewrite {
  CXSheetDocument* document;  // checked against the open documents before use
  int32_t column, row;
  CXFormulaCell::ReferredChange change;
};

// Adjusts the formulas of all other open documents after lines first to last were inserted or
// deleted here. The list it answers is what RestoreReferringFormulas takes to put them back; it is
// null when the range is empty or no reference changed.
std::shared_ptr<std::vector<CXDocument::ReferringRewrite>> CXDocument::RewriteReferringFormulas(bool columns,
                                                                                                bool inserted,
                                                                                                int32_t first,
                                                                                                int32_t last) {
  if (!package_ || last < first) return nullptr;
  auto rewrites = std::make_shared<std::vector<ReferringRewrite>>();
  for (CXDocument* other : package_->Documents()) {
    if (other == this) continue;
    bool changed = false;
    other->ForEachCell(1, 1, kCXLastLine, kCXLastLine, [&](CXCell* cell, int32_t column, int32_t row) {
      if (!cell->IsFormula()) return false;
      std::vector<CXFormulaCell::ReferredChange> records;
      if (static_cast<CXFormulaCell*>(cell)->ReferredLinesChanged(other, column, row, this, columns, inserted, first,
                                                                  last, &records)) {
        changed = true;
        other->InvalidateCell(column, row);
        // One formula may hold several references into this sheet, and each gets its own entry.
        for (const auto& record : records) rewrites->push_back({other, column, row, record});
      }
      return false;
    });
    if (!changed) continue;
    // Their entries in this sheet's index are made again from the new
    // records.
    other->LinkToNamedAreas();
    other->SetModified();
    other->SetChanged();
  }
  if (rewrites->empty()) return nullptr;
  return rewrites;
}

// Puts back what RewriteReferringFormulas changed. The order matters when one reference was
// changed twice: with row 5 to 7 and then 7 to 9, undoing the first change first would find 9
// where it expects 7 and leave it.
void CXDocument::RestoreReferringFormulas(const std::vector<ReferringRewrite>& rewrites) {
  if (!package_) return;
  std::vector<CXDocument*> touched;
  // Last change first, and only where the record still reads as the
  // change left it (a document that went is passed over).
  for (auto it = rewrites.rbegin(); it != rewrites.rend(); ++it) {
    const auto& documents = package_->Documents();
    const auto found = std::find(documents.begin(), documents.end(), it->document);
    if (found == documents.end()) continue;
    CXDocument* other = *found;
    CXCell* cell = other->CellAt(it->column, it->row);
    // The cell may have been emptied or given a plain value since; there is then no reference to
    // put back.
    if (!cell || !cell->IsFormula()) continue;
    if (!static_cast<CXFormulaCell*>(cell)->RestoreReference(it->change.unit, it->change.before, &it->change.after))
      continue;
    other->InvalidateCell(it->column, it->row);
    if (std::find(touched.begin(), touched.end(), other) == touched.end()) touched.push_back(other);
  }
  // Each touched document is relinked once, after all its formulas are back, rather than once per
  // reference.
  for (CXDocument* other : touched) {
    other->LinkToNamedAreas();
    other->SetChanged();
  }
}

// Makes this document's entries in the reference indexes anew. Its entries with the other
// documents are dropped first, so that a sheet no longer referred to keeps none.
void CXDocument::LinkToNamedAreas() {
  if (!package_) return;
  LeaveReferredDocuments();
  ForEachCell(1, 1, kCXLastLine, kCXLastLine, [this](CXCell* cell, int32_t column, int32_t row) {
    if (cell->IsFormula()) {
      const auto* formula = static_cast<CXFormulaCell*>(cell);
      // Unregister goes before Register so that a formula already entered in this sheet's own
      // index is not entered twice.
      formula->Unregister(this, column, row);
      formula->Register(this, column, row);
    }
    return false;
  });
}

// The lookup answers -1 for table or field numbers outside 1 to 32767. The test must come before
// the casts: 32768 would turn into -32768 in 16 bits and ask for a different table.
bool CXDocument::ValidateLinks(std::vector<int32_t>* tables, std::vector<int32_t>* fieldsOrKinds,
                               std::vector<std::u16string>* variableNames) {
  const int32_t error = ValidateLinkLists(tables, fieldsOrKinds, variableNames, [](int32_t table, int32_t field) {
    if (table < 1 || table > 32767 || field < 1 || field > 32767) return int32_t(-1);
    return int32_t(GetFieldType(int16_t(table), int16_t(field), false));
  });
  if (error != 0) RaiseError(error);
  return error == 0;
}
