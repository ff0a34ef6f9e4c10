/*
 * Backs the forms for a document's information, preferences and statistics, for going to a page,
 * and for editing an HTML expression or a hyperlink. LoadValues fills a form's fields, ObjectHit
 * follows the user's changes, Accept can collect pending input or refuse it, and SaveValues stores
 * the result. Preferences and hyperlinks are edited in a private copy until SaveValues, whereas
 * the information dialog writes into the document's own record there. Because text can be accepted
 * while its field is still active, the closing steps read fields again instead of relying on
 * earlier hits.
 */
#include "plugins/qzwrite/editing/qzwrite_document_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "framework/core/files/vfile_system_item.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/pictures/vpicture.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/editing/qzwrite_spellers.h"
#include "plugins/qzwrite/editing/qzwrite_win_speller.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzwrite_document_dialogs {

// The pop-ups' and the tab control's lists, counted from the plug-in's
// list base.
constexpr int16_t kUnitList = 8, kTabList = 111, kFirstPageList = 121;
// Offered in the URL field when the link has no URL target yet; with the URL kind chosen,
// SaveValues stores it as it stands if the user leaves it.
constexpr const char* kNewUrl = "http://www.";

bool Is(const char* name, const char* other) { return std::strcmp(name, other) == 0; }

bool SameText(const VString& a, const VString& b) {
  const int32_t length = a.GetLength();
  if (length != b.GetLength()) return false;
  // Characters count from 1, so the loop runs to length inclusive. The lengths were compared
  // first, which keeps the index valid in both texts.
  for (int32_t i = 1; i <= length; ++i)
    if (a.GetUniChar(i) != b.GetUniChar(i)) return false;
  return true;
}

// A text field read back into a text; true when it changed.
bool ReadText(VDialQZ* dialog, const char* name, VString* into) {
  VUniString read;
  dialog->GetObjectText(name, &read);
  // An equal text returns before the write, so callers can use the result as their test for a
  // modification.
  if (SameText(read, *into)) return false;
  into->SetString(&read);
  return true;
}

// A date and time shown as one text.
void ShowStamp(VDialQZ* dialog, const char* name, const VDate& date, const VHour& time) {
  VUniString text, clock;
  date.GetString(&text, nullptr);
  time.GetString(&clock, nullptr);
  // A missing time adds no trailing space after the date.
  if (clock.GetLength() > 0) {
    text.AppendUniChar(u' ');
    text.AppendString(&clock);
  }
  (void)dialog->SetObjectText(name, &text);
}

void FillFromList(VDialQZ* dialog, const char* name, int16_t offset) {
  // With a base of 0 or less there is no list to count from and the object is left as it is. With
  // a base of 1000, the unit list would be STR# 1008.
  if (QZWriteTextListBase() > 0)
    (void)dialog->FillObjectFromResource(name, FourCC("STR#"), int16_t(QZWriteTextListBase() + offset));
}

// The file the speller remembers (id 0 the library, 1 the main
// dictionary); empty without spellers or when none is remembered.
void RememberedSpellerFile(QZWriteDocument* document, int16_t which, VString* text) {
  std::string remembered;
  QZWriteDocSpellers* spellers = document->GetSpellers();
  QZWriteSpellerHost* host = spellers ? spellers->WinSpellerHost() : nullptr;
  if (host) (void)host->GetRemembered(int16_t(host->BaseId() + which), &remembered);
  text->SetCString(remembered.c_str(), 0);
}

}  // namespace qzwrite_document_dialogs

// ---- Document information.

QZWriteDocumentInformationsDialog::QZWriteDocumentInformationsDialog(VPlugIn*, QZWriteDocument* document)
    : VDialQZ(nullptr, "wrDocumentInformations"), document_(document) {}

bool QZWriteDocumentInformationsDialog::LoadValues() {
  if (!document_) return false;
  QZWriteDocInfos& infos = document_->Infos();
  (void)SetObjectText("vTitle", &infos.title);
  (void)SetObjectText("vSubject", &infos.subject);
  (void)SetObjectText("vAuthor", &infos.author);
  (void)SetObjectText("vCompany", &infos.company);
  (void)SetObjectText("vNotes", &infos.notes);
  qzwrite_document_dialogs::ShowStamp(this, "vCreationDate", infos.created, infos.createdTime);
  qzwrite_document_dialogs::ShowStamp(this, "vModificationDate", infos.modified, infos.modifiedTime);
  (void)SetObjectLong("vLocked", infos.locked != 0 ? 1 : 0);
  return true;
}

// Provisional: any hit raises the flag, and SaveValues replaces it with the outcome of a real
// comparison.
void QZWriteDocumentInformationsDialog::ObjectHit(const char*, int16_t) { changed_ = true; }

bool QZWriteDocumentInformationsDialog::SaveValues() {
  using qzwrite_document_dialogs::ReadText;
  if (!document_) return true;
  QZWriteDocInfos& infos = document_->Infos();
  // A text typed and accepted without leaving its field counts as well;
  // a field only clicked into changes nothing.
  bool changed = false;
  // The |= form calls ReadText for each field whatever came before; a chain with || would stop at
  // the first changed text and lose the later ones.
  changed |= ReadText(this, "vTitle", &infos.title);
  changed |= ReadText(this, "vSubject", &infos.subject);
  changed |= ReadText(this, "vAuthor", &infos.author);
  changed |= ReadText(this, "vCompany", &infos.company);
  changed |= ReadText(this, "vNotes", &infos.notes);
  const uint8_t locked = GetObjectLong("vLocked") != 0 ? 1 : 0;
  changed |= locked != infos.locked;
  infos.locked = locked;
  changed_ = changed;
  if (changed) document_->MarkModified();
  return true;
}

// ---- Document preferences.

QZWriteDocumentPreferencesDialog::QZWriteDocumentPreferencesDialog(VPlugIn*, QZWriteDocument* document)
    : VDialQZ(nullptr, "wrDocumentPreferences"), document_(document) {
  // The dialog edits this copy, so cancelling leaves the document's own parameters alone.
  if (document) params_ = document->Params();
}

bool QZWriteDocumentPreferencesDialog::PrepareDialog() {
  using namespace qzwrite_document_dialogs;
  if (!document_) return false;
  FillFromList(this, "droUnit", kUnitList);
  FillFromList(this, "TabOnglet", kTabList);
  FillFromList(this, "droFirstPage", kFirstPageList);
  (void)SetObjectLong("vBinding", 0);
  (void)SetObjectLong("vDefTab", 0);
  return true;
}

void QZWriteDocumentPreferencesDialog::ShowPreview() {
  // No picture leaves the preview field as it is. One that was made belongs to this method, which
  // frees it after handing it to the field.
  if (VPicture* picture = params_.MakePreviewPicture(175)) {
    (void)SetObjectPicture("vPagePreview", picture);
    delete picture;
  }
}

// Also called from ObjectHit to redraw the form, so the parameters come from params_ with its
// pending edits and not from the document.
bool QZWriteDocumentPreferencesDialog::LoadValues() {
  using namespace qzwrite_document_dialogs;
  if (!document_) return false;
  (void)SetObjectLong("ckbWidowsOrphans", params_.widowControl_ != 0 ? 1 : 0);
  (void)SetObjectLong("ckbFirstPageHeaderAndFooter", params_.differentFirst_ != 0 ? 1 : 0);
  (void)SetObjectLong("ckbLeftRightHeaderAndFooter", params_.differentLeftRight_ != 0 ? 1 : 0);
  (void)SetObjectLong("ckbOppositePages", params_.facingPages_ != 0 ? 1 : 0);
  (void)SetObjectLong("droUnit", params_.unit_ + 1);
  shown_.Show(this, "vFirstPage", params_.firstPageNumber_);
  VUniString file;
  RememberedSpellerFile(document_, 0, &file);
  (void)SetObjectText("vSpeller", &file);
  RememberedSpellerFile(document_, 1, &file);
  (void)SetObjectText("vDictionnary", &file);
  VStr<63> format;
  // Both length fields get the unit's format before their numbers. shown_ then records the lengths
  // in that same unit; after a unit change the old numbers would make an untouched field look
  // changed.
  params_.UnitFormat(&format, QZWriteTextResources(), QZWriteTextListBase());
  for (const char* name : {"vBinding", "vDefTab"}) (void)StoreObjectText80(name, &format);
  shown_.Show(this, "vBinding", params_.PixelsToUnits(params_.binding_));
  shown_.Show(this, "vDefTab", params_.PixelsToUnits(params_.defaultTab_));
  (void)SetObjectLong("droFirstPage", 2 - params_.firstPageSide_);
  ShowPreview();
  return true;
}

void QZWriteDocumentPreferencesDialog::SetBindingFromField() {
  int32_t minimum = 0, maximum = 0;
  // The limits follow from the paper width. With limits of 0 and 100, a typed length of 130 pixels
  // becomes 100 and one of -5 becomes 0. The minimum is applied last and wins if the limits cross.
  params_.GetBindingLimits(params_.GetPaperWidth(), &minimum, &maximum);
  const int32_t pixels = params_.UnitsToPixels(GetObjectReal("vBinding"));
  params_.binding_ = std::max(std::min(pixels, maximum), minimum);
}

void QZWriteDocumentPreferencesDialog::SetTabFromField() {
  params_.defaultTab_ = std::max(params_.UnitsToPixels(GetObjectReal("vDefTab")), 0);
}

void QZWriteDocumentPreferencesDialog::SetFirstPageFromField() {
  // The fraction is cut toward zero: 3.9 gives 3 and -2.7 gives -2.
  const double number = std::trunc(GetObjectReal("vFirstPage"));
  // Clamped while still a double, since converting a value outside the int32_t range is undefined
  // in C++.
  params_.firstPageNumber_ = int32_t(std::max(std::min(number, double(INT32_MAX)), double(INT32_MIN)));
  // Showing the number again replaces a typed fraction and makes the kept value the new reference
  // for Changed.
  shown_.Show(this, "vFirstPage", params_.firstPageNumber_);
}

void QZWriteDocumentPreferencesDialog::BrowseSpellerFile(bool dictionary) {
  // These calls go to the document at once and not through params_, so SaveValues plays no part in
  // them.
  if (dictionary)
    document_->ChangeSpellerDictionary();
  else
    document_->ChangeSpellerLibrary();
}

void QZWriteDocumentPreferencesDialog::ObjectHit(const char* name, int16_t) {
  using qzwrite_document_dialogs::Is;
  if (!document_) return;
  const auto flag = [&] { return uint8_t(GetObjectLong(name) != 0 ? 1 : 0); };
  if (Is(name, "droFirstPage")) {
    const int32_t item = GetObjectLong(name);
    // Beyond these two items the subtraction below would leave its range: item 3 would give -1,
    // stored as 255.
    if (item < 1 || item > 2) return;
    // Item 1 stands for side 1 and item 2 for side 0; LoadValues uses the same subtraction to get
    // back to the item.
    params_.firstPageSide_ = uint8_t(2 - item);
    ShowPreview();
  } else if (Is(name, "ckbOppositePages")) {
    params_.facingPages_ = flag();
    ShowPreview();
  } else if (Is(name, "droUnit")) {
    const int32_t item = GetObjectLong(name);
    if (item < 1 || item > 3) return;
    // Items count from 1 and units from 0, so item 3 is unit 2. The lengths are held in pixels and
    // stay as they are; reloading converts them for display.
    params_.unit_ = item - 1;
    (void)LoadValues();
  } else if (Is(name, "vFirstPage")) {
    if (shown_.Changed(this, name)) SetFirstPageFromField();
  } else if (Is(name, "ckbFirstPageHeaderAndFooter")) {
    params_.differentFirst_ = flag();
  } else if (Is(name, "ckbLeftRightHeaderAndFooter")) {
    params_.differentLeftRight_ = flag();
  } else if (Is(name, "ckbWidowsOrphans")) {
    params_.widowControl_ = flag();
  } else if (Is(name, "vBinding")) {
    if (!shown_.Changed(this, name)) return;
    SetBindingFromField();
    (void)LoadValues();
  } else if (Is(name, "vDefTab")) {
    if (!shown_.Changed(this, name)) return;
    SetTabFromField();
    (void)LoadValues();
  } else if (Is(name, "butBrowseSpeller") || Is(name, "butBrowseDictionnary")) {
    BrowseSpellerFile(Is(name, "butBrowseDictionnary"));
    (void)LoadValues();
  }
}

bool QZWriteDocumentPreferencesDialog::Accept(const char*, int16_t) {
  // Lengths and the first page typed and accepted without leaving their
  // field count too.
  if (!document_) return true;
  if (shown_.Changed(this, "vBinding")) SetBindingFromField();
  if (shown_.Changed(this, "vDefTab")) SetTabFromField();
  if (shown_.Changed(this, "vFirstPage")) SetFirstPageFromField();
  return true;
}

bool QZWriteDocumentPreferencesDialog::SaveValues() {
  if (!document_) return true;
  QZWriteDocParams& params = document_->Params();
  // Equal parameters end here without marking the document modified; the body becomes current on
  // either path.
  if (params.Equals(params_)) {
    document_->EditBody();
    return true;
  }
  // Worked out before the assignment below, after which the two sets would be equal. A change of
  // unit or first page number alone marks the document modified without a recompute at this point;
  // EditPreferences does one after acceptance in any case.
  const bool relayout = params.binding_ != params_.binding_ || params.defaultTab_ != params_.defaultTab_ ||
                        params.differentFirst_ != params_.differentFirst_ ||
                        params.differentLeftRight_ != params_.differentLeftRight_ ||
                        params.facingPages_ != params_.facingPages_ || params.firstPageSide_ != params_.firstPageSide_;
  const bool widows = params.widowControl_ != params_.widowControl_;
  params = params_;
  document_->MarkModified();
  document_->EditBody();
  if (relayout || widows) document_->RecomputeLines();
  return true;
}

// ---- Statistics.

QZWriteDocumentStatisticsDialog::QZWriteDocumentStatisticsDialog(QZWritePlugIn* area, QZWriteDocument* document)
    : VDialQZ(nullptr, "wrDocumentStatistics"), area_(area), document_(document) {}

bool QZWriteDocumentStatisticsDialog::LoadValues() {
  if (!document_) return false;
  const QZWriteEngine* body = document_->GetBody();
  const QZWriteEngine::Counts counts = body->Statistics();
  // Pairs form fields with their numbers so that one loop can show them. The text counts and the
  // byte size cover the body alone, while pages, undo log and picture cache belong to the whole
  // document.
  const struct {
    const char* name;
    int32_t value;
  } values[] = {
      {"vNbChars", counts.characters},
      {"vNbWords", counts.words},
      {"vNbParagraphs", counts.paragraphs},
      {"vNbLines", document_->GetBodyLines()->GetCount()},
      {"vNbPages", document_->GetPages()->GetCount()},
      {"vNbPictures", counts.pictures},
      {"vNbObjects", counts.expressions},
      {"vNbSoftHyphens", counts.softHyphens},
      {"vNbPageBreaks", counts.pageBreaks},
      {"vNbColumnBreaks", counts.columnBreaks},
      {"vNbDateTime", counts.dates},
      {"vNbPageNumbers", counts.pageNumbers},
      {"vNbHyperlinks", counts.hyperlinks},
      {"vNbRTFexpressions", counts.rtfExpressions},
      {"vNbHTMLexpressions", counts.htmlExpressions},
      {"vPicturesInPage", document_->PagePictures().GetCount()},
      {"vSize", body->GetBytesUsed()},
      {"vUndoBuffer", document_->GetUndo()->GetLogEnd()},
      {"vPictCache", document_->PictureCacheSize()},
  };
  for (const auto& value : values)
    if (SetObjectLong(value.name, value.value) != 0) return true;  // the host refused: the rest would fail too
  return true;
}

void QZWriteDocumentStatisticsDialog::ObjectHit(const char* name, int16_t) {
  using qzwrite_document_dialogs::Is;
  if (!document_) return;
  if (Is(name, "bClearUndoBuffer")) {
    // The log's end is read again after the reset instead of being assumed, as is the cache size
    // below.
    document_->GetUndo()->Reset(false);
    // The undo and redo items read the emptied list.
    if (area_) area_->UpdateStatus(true);
    (void)SetObjectLong("vUndoBuffer", document_->GetUndo()->GetLogEnd());
  } else if (Is(name, "bClearPictureCache")) {
    document_->ClearPictureCaches();
    (void)SetObjectLong("vPictCache", document_->PictureCacheSize());
  }
}

// ---- Go to page.

QZWriteGotoPageDialog::QZWriteGotoPageDialog(VPlugIn*, QZWriteDocument* document)
    : VDialQZ(nullptr, "wrGotoPage") {
  if (!document) return;
  const int32_t first = document->Params().firstPageNumber_;
  // Counting at least one page keeps the maximum from falling below the minimum.
  const int32_t count = std::max(document->GetPages()->GetCount(), 1);
  minimum_ = first;
  maximum_ = first + count - 1;
  // With numbering from 5 and three pages the range is 5 to 7. A selection page of 1 gives 6, and
  // an index past the end is held at 7.
  page_ = std::min(std::max(first + document->GetSelectionPage(), minimum_), maximum_);
}

bool QZWriteGotoPageDialog::LoadValues() {
  (void)SetObjectLong("vPage", page_);
  return true;
}

bool QZWriteGotoPageDialog::ReadPage() {
  const double value = std::trunc(GetObjectReal("vPage"));
  // Written as a negated test so that a NaN is refused too. page_ is assigned after it and so
  // keeps the last accepted page on failure. An entry of 6.8 has already been cut to 6.
  if (!(value >= minimum_ && value <= maximum_)) return false;
  page_ = int32_t(value);
  return true;
}

void QZWriteGotoPageDialog::ObjectHit(const char* name, int16_t) {
  if (!qzwrite_document_dialogs::Is(name, "vPage")) return;
  // A number outside the pages is refused: the field shows the page again.
  if (!ReadPage()) (void)SetObjectLong("vPage", page_);
}

bool QZWriteGotoPageDialog::Accept(const char*, int16_t) {
  if (ReadPage()) return true;
  (void)SetObjectLong("vPage", page_);
  // Refuses the acceptance, with the last valid page back in the field.
  return false;
}

// ---- HTML expression.

QZWriteHTMLexpressionDialog::QZWriteHTMLexpressionDialog(VPlugIn*, const VString* text)
    : VDialQZ(nullptr, "wrHTMLexpression") {
  if (text) text_.SetString(text);
}

bool QZWriteHTMLexpressionDialog::LoadValues() {
  (void)SetObjectText("vTitle", &text_);
  return true;
}

// In this form vTitle holds the expression itself. An unchanged text still counts as saved, so
// accepting without typing succeeds.
bool QZWriteHTMLexpressionDialog::SaveValues() {
  (void)qzwrite_document_dialogs::ReadText(this, "vTitle", &text_);
  return true;
}

// ---- Hyperlink.

QZWriteHyperlinkDialog::QZWriteHyperlinkDialog(VPlugIn*, QZWriteHyperlink* hyperlink)
    : VDialQZ(nullptr, "wrHyperLink"), record_(hyperlink) {
  // The caller's record is left alone until SaveValues; link_ carries the edits.
  if (hyperlink) link_.CopyFrom(*hyperlink);
  // The kind indexes texts_ below, so one above kDocument is turned into kMethod first.
  if (link_.GetKind() > QZWriteHyperlink::kDocument) link_.SetKind(QZWriteHyperlink::kMethod);
  texts_[link_.GetKind()].SetString(link_.GetTarget());
  if (texts_[QZWriteHyperlink::kUrl].GetLength() == 0)
    texts_[QZWriteHyperlink::kUrl].SetCString(qzwrite_document_dialogs::kNewUrl, 0);
}

// Draws the form for the current kind: its text field is filled and enabled, the other two are
// emptied and disabled. Their texts stay in texts_, so choosing a kind again brings its text back.
bool QZWriteHyperlinkDialog::LoadValues() {
  const uint8_t kind = link_.GetKind();
  (void)SetObjectLong("rb1", kind == 0 ? 1 : 0);
  (void)SetObjectLong("rb2", kind == 1 ? 1 : 0);
  (void)SetObjectLong("rb3", kind == 2 ? 1 : 0);
  (void)SetObjectLong("vRef", kind == 0 && link_.GetParameter() != 0 ? 1 : 0);
  const char* const fields[3] = {"vMethode", "vURL", "vPath"};
  for (uint8_t k = 0; k < 3; ++k) {
    if (k == kind)
      (void)SetObjectText(fields[k], &texts_[k]);
    else
      (void)SetObjectEmptyText(fields[k]);
    (void)EnableObject(fields[k], k == kind);
  }
  (void)EnableObject("vRef", kind == 0);
  (void)EnableObject("butLocate", kind == 2);
  (void)SetObjectText("vTitle", link_.GetLabel());
  (void)SetObjectLong("vURLstyle", link_.HasLinkLook() ? 1 : 0);
  return true;
}

bool QZWriteHyperlinkDialog::ChooseFile(VString* path) {
  if (!gSystem) return false;
  OSType chosen = 0;
  // The returned item is owned here and freed on leaving; null means there is no file to take.
  std::unique_ptr<VFileSystemItem> item(gSystem->AskOpenFile(QZWriteTextResources(), QZWriteTextListBase(), &chosen));
  if (!item) return false;
  item->GetFullPath(path);
  if (chosen != 0) link_.SetFileType(chosen);
  return path->GetLength() > 0;
}

void QZWriteHyperlinkDialog::ObjectHit(const char* name, int16_t) {
  using qzwrite_document_dialogs::Is;
  const char* const radios[3] = {"rb1", "rb2", "rb3"};
  for (uint8_t k = 0; k < 3; ++k)
    if (Is(name, radios[k])) {
      // Set before the reload, which decides by the kind what to show and enable.
      link_.SetKind(k);
      (void)LoadValues();
      return;
    }
  const char* const fields[3] = {"vMethode", "vURL", "vPath"};
  for (uint8_t k = 0; k < 3; ++k)
    if (Is(name, fields[k])) {
      // Kept per kind, so that a later switch of radio button does not lose it.
      GetObjectText(name, &texts_[k]);
      return;
    }
  if (Is(name, "vURLstyle")) {
    link_.SetLinkLook(GetObjectLong(name) != 0);
  } else if (Is(name, "vRef")) {
    link_.SetParameter(GetObjectLong(name) != 0 ? 1 : 0);
  } else if (Is(name, "vTitle")) {
    VUniString title;
    GetObjectText(name, &title);
    link_.SetLabel(&title);
  } else if (Is(name, "butLocate") && link_.GetKind() == QZWriteHyperlink::kDocument) {
    VUniString path;
    if (!ChooseFile(&path)) return;
    // The field is filled by code here, so the kept text is set as well; otherwise a reload would
    // show the old path.
    texts_[QZWriteHyperlink::kDocument].SetString(&path);
    (void)SetObjectText("vPath", &path);
  }
}

bool QZWriteHyperlinkDialog::SaveValues() {
  using qzwrite_document_dialogs::ReadText;
  const uint8_t kind = link_.GetKind();
  const char* const fields[3] = {"vMethode", "vURL", "vPath"};
  // What was typed and accepted without leaving the field counts too.
  (void)ReadText(this, fields[kind], &texts_[kind]);
  VUniString title;
  title.SetString(link_.GetLabel());
  if (ReadText(this, "vTitle", &title)) link_.SetLabel(&title);
  // The target of the chosen kind alone goes into the link; texts entered for the other two are
  // dropped.
  link_.SetTarget(&texts_[kind]);
  // Copied last, when the link is complete; EditHyperlink inserts this same record.
  if (record_) record_->CopyFrom(link_);
  return true;
}
