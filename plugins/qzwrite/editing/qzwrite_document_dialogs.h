// The dialogs over the document as a whole and over one field of its text:
// the document information ("wrDocumentInformations", command 801) and
// preferences ("wrDocumentPreferences", 105), the statistics of the body
// ("wrDocumentStatistics", 802), go to page ("wrGotoPage", 807), an HTML
// expression ("wrHTMLexpression", 414) and a hyperlink ("wrHyperLink",
// 413). Each is a host form run modally; a cancelled one leaves the
// document as it was.
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzwrite/editing/qzwrite_dialog_values.h"
#include "plugins/qzwrite/model/qzwrite_doc_params.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"

class QZWriteDocument;
class QZWritePlugIn;
class VPlugIn;

// Title, subject, author, company and notes of the document information,
// and the document's lock; the creation and change stamps shown only.
class QZWriteDocumentInformationsDialog : public VDialQZ {
 public:
  QZWriteDocumentInformationsDialog(VPlugIn* area, QZWriteDocument* document);
  // After an accepted run: something was changed (the document is then
  // marked changed).
  bool Changed() const { return changed_; }

 protected:
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  bool SaveValues() override;

 private:
  QZWriteDocument* document_;
  bool changed_ = false;
};

// The unit of lengths, first page, facing pages, header and footer sets,
// widows and orphans, binding margin and default tab width, on a copy of
// the document's parameters; the speller's and dictionary's files.
class QZWriteDocumentPreferencesDialog : public VDialQZ {
 public:
  QZWriteDocumentPreferencesDialog(VPlugIn* area, QZWriteDocument* document);
  const QZWriteDocParams& Params() const { return params_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  bool Accept(const char* name, int16_t option) override;
  bool SaveValues() override;
  // The speller's library (dictionary: false) chosen again by the user.
  virtual void BrowseSpellerFile(bool dictionary);

 private:
  void ShowPreview();
  void SetBindingFromField();
  void SetTabFromField();
  void SetFirstPageFromField();

  QZWriteDocument* document_;
  QZWriteDocParams params_;
  QZWriteShownValues shown_;
};

// The counts of the body text, the bytes of the undo list and of the
// picture caches; the two buttons empty either.
class QZWriteDocumentStatisticsDialog : public VDialQZ {
 public:
  QZWriteDocumentStatisticsDialog(QZWritePlugIn* area, QZWriteDocument* document);

 protected:
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  QZWritePlugIn* area_;
  QZWriteDocument* document_;
};

// A page number between the first page number and the last page's.
class QZWriteGotoPageDialog : public VDialQZ {
 public:
  QZWriteGotoPageDialog(VPlugIn* area, QZWriteDocument* document);
  int32_t GetPage() const { return page_; }
  int32_t Minimum() const { return minimum_; }
  int32_t Maximum() const { return maximum_; }

 protected:
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  bool Accept(const char* name, int16_t option) override;

 private:
  // The field's number, truncated; false when it lies outside the pages.
  bool ReadPage();

  int32_t page_ = 1, minimum_ = 1, maximum_ = 1;
};

// The text of an HTML expression.
class QZWriteHTMLexpressionDialog : public VDialQZ {
 public:
  QZWriteHTMLexpressionDialog(VPlugIn* area, const VString* text);
  const VString* GetText() const { return &text_; }

 protected:
  bool LoadValues() override;
  bool SaveValues() override;

 private:
  VUniString text_;
};

// A hyperlink: its kind (0 a method, with the reference switch; 1 a URL;
// 2 a file), one target text per kind kept while the dialog runs, its
// title and its link look. An unset kind opens as 0, an empty URL as
// "http://www.".
class QZWriteHyperlinkDialog : public VDialQZ {
 public:
  QZWriteHyperlinkDialog(VPlugIn* area, QZWriteHyperlink* hyperlink);
  const QZWriteHyperlink& Working() const { return link_; }
  const VString* KindText(uint8_t kind) const { return &texts_[kind < 3 ? kind : 0]; }

 protected:
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  bool SaveValues() override;
  // The file the user picks for kind 2 (false: none).
  virtual bool ChooseFile(VString* path);

 private:
  QZWriteHyperlink* record_;
  QZWriteHyperlink link_;
  VUniString texts_[3];
};
