// The quick-report editor's dialogs on their forms: "NQR Borders" (the
// border set of the selected cells), "NQR Break Properties" (the break
// action of a subtotal line) and "NQR Headers Footers" (the header and footer
// bands of the report).
//
// Each dialog keeps its working values in a part of its own that reads and
// sets the form's objects through QRForm by name: the VDialQZ subclass hands
// it the dialog itself; a test hands it a table of objects and plays the
// hits a user would make.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/core/host/vdial_qz.h"
#include "quickreport/model/qr_borders.h"
#include "quickreport/model/qr_document.h"
#include "quickreport/model/qr_style.h"

class VPort;

// The objects of a form, by name.
class QRForm {
 public:
  virtual ~QRForm() = default;
  virtual int32_t GetLong(const char* name) = 0;
  virtual void SetLong(const char* name, int32_t value) = 0;
  virtual double GetReal(const char* name) = 0;
  virtual void SetReal(const char* name, double value) = 0;
  virtual std::string GetText(const char* name) = 0;
  virtual void SetText(const char* name, const std::string& text) = 0;
  virtual void Enable(const char* name, bool enable) = 0;
  // Item texts of list and pop-up objects (1-based; 0 the extra item).
  virtual void SetItem(const char* name, int32_t item, const std::string& text) = 0;
  virtual std::string GetItem(const char* name, int32_t item) = 0;
  // Picture objects: the picture's bytes as the report keeps them (empty:
  // none).
  virtual void SetPicture(const char* name, const QRPicture& picture) = 0;
  virtual QRPicture GetPicture(const char* name) = 0;
  // An entry object's display format.
  virtual void SetFormat(const char* name, const std::string& format) = 0;
};

// A form object table (tests, and the values the dialogs keep between runs).
class QRFormTable : public QRForm {
 public:
  int32_t GetLong(const char* name) override { return int32_t(reals[name]); }
  void SetLong(const char* name, int32_t value) override { reals[name] = value; }
  double GetReal(const char* name) override { return reals[name]; }
  void SetReal(const char* name, double value) override { reals[name] = value; }
  std::string GetText(const char* name) override { return texts[name]; }
  void SetText(const char* name, const std::string& text) override { texts[name] = text; }
  void Enable(const char* name, bool enable) override { enabled[name] = enable; }
  void SetItem(const char* name, int32_t item, const std::string& text) override {
    texts[std::string(name) + "#" + std::to_string(item)] = text;
  }
  std::string GetItem(const char* name, int32_t item) override {
    return texts[std::string(name) + "#" + std::to_string(item)];
  }
  void SetPicture(const char* name, const QRPicture& picture) override { pictures[name] = picture; }
  QRPicture GetPicture(const char* name) override { return pictures[name]; }
  void SetFormat(const char* name, const std::string& format) override { formats[name] = format; }
  bool IsEnabled(const std::string& name) const {
    auto it = enabled.find(name);
    return it == enabled.end() || it->second;
  }
  std::map<std::string, double> reals;
  std::map<std::string, std::string> texts;
  std::map<std::string, bool> enabled;
  std::map<std::string, QRPicture> pictures;
  std::map<std::string, std::string> formats;
};

// ---- break action ----------------------------------------------------------

constexpr int16_t kBreakPageValue = 32000;

class QRBreakValues {
 public:
  explicit QRBreakValues(int16_t value) : initial_(value), edited_(value) {}
  void Load(QRForm* form) const;
  void Save(QRForm* form);
  int16_t Initial() const { return initial_; }
  int16_t Edited() const { return edited_; }

 private:
  int16_t initial_;
  int16_t edited_;
};

// ---- borders ---------------------------------------------------------------

class QRBordersValues {
 public:
  QRBordersValues(const QRBorderSet& initial, bool columns, bool rows);
  void Load(QRForm* form);
  void Hit(QRForm* form, const std::string& name);
  // The chooser's current style (its selection - 1) and colour.
  void SetChooser(uint8_t style, int32_t colour) { style_ = style, colour_ = colour; }
  int32_t ChooserColour() const { return colour_; }
  uint8_t ChooserStyle() const { return style_; }
  const QRBorderSet& Working() const { return working_; }
  const QRBorderSet& Result() const { return result_; }
  const QRBorderSet& Initial() const { return initial_; }
  bool Columns() const { return columns_; }
  bool Rows() const { return rows_; }

 private:
  QRBorder Current() const { return MakeBorder(style_, colour_); }
  void SetAll(QRForm* form, const bool on[6]);

  QRBorderSet initial_;
  QRBorderSet result_;
  QRBorderSet working_;
  bool columns_;
  bool rows_;
  uint8_t style_ = 1;
  int32_t colour_ = 0;
};

// ---- headers and footers ----------------------------------------------------

// Points shown in a unit: 0 points, 1 centimetres, 2 inches.
double ToUnits(int16_t unit, int32_t points);
int32_t FromUnits(int16_t unit, double value);

class QRHeadersFootersValues {
 public:
  explicit QRHeadersFootersValues(QRDocument* document);
  void Prepare(QRForm* form);
  void Load(QRForm* form);
  void Hit(QRForm* form, const std::string& name);
  // Accepting: the values go back to the document.
  void Save(QRForm* form);
  void ShowBand(QRForm* form);
  void SaveBand(QRForm* form);
  // "vHeight"'s format for the unit: "### ##0" for points, item 2 of the
  // number formats (STR# 74) for centimetres and inches.
  void ShowHeightFormat(QRForm* form);
  // The page with both bands ("vPreview"), only for the printer; drawn
  // into a port of the page's size in points.
  void Preview(QRForm* form);
  void DrawBandPreview(VPort* port, int32_t width, int32_t height);

  bool EditingHeader() const { return editingHeader_ != 0; }
  int16_t Units() const { return units_; }
  int32_t Height(bool header) const { return header ? headerHeight_ : footerHeight_; }
  const QRStyle& Style(bool header) const { return header ? headerStyle_ : footerStyle_; }

 private:
  QRDocument* document_;
  uint8_t editingHeader_ = 1;
  int16_t units_ = 0;
  uint8_t frame_ = 0;
  int32_t headerHeight_ = 0;
  int32_t footerHeight_ = 0;
  std::string headerTexts_[3];
  std::string footerTexts_[3];
  QRStyle headerStyle_;
  QRStyle footerStyle_;
  QRPicture headerPicture_;
  QRPicture footerPicture_;
  QRPicture shownPicture_;  // what ShowBand put in "vImgPreview"
  int32_t headerAlignment_ = 1;
  int32_t footerAlignment_ = 1;
  double scale_ = 72.0;
};

// The borders dialog on "NQR Borders": its areas "vChooser" (the line-style
// chooser) and "vPreview" (the preview of the working set) are served by
// the host through AreaRoutine while the dialog runs.
class BordersPreviewView;
class LineStyleChooser;
class VHostFrame;
struct AreaEventBlock;
struct EventRecord;

class QRBordersDialog : public VDialQZ {
 public:
  QRBordersDialog(const QRBorderSet& set, bool columns, bool rows);
  ~QRBordersDialog() override;
  QRBordersValues values;

  // The host's routine of the dialog's areas (the running dialog's).
  static void AreaRoutine(int32_t* privateData, ConstStringPtr areaName, const Rect* areaRect, EventRecord* event);
  LineStyleChooser* Chooser() const { return chooser_; }
  BordersPreviewView* Preview() const { return preview_; }

  VHostFrame* CreateArea(const VString* objectName, AreaEventBlock* block) override;
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  bool SaveValues() override;

 private:
  void ShowWorkingSet();

  QRForm* form_;                            // owned: the dialog's objects
  LineStyleChooser* chooser_ = nullptr;     // its area's
  BordersPreviewView* preview_ = nullptr;   // its area's
  std::vector<uint32_t> areaTokens_;        // the host's slots of the areas
};

// The dialogs on their forms. Each runs modally; true when accepted.
bool RunBreakDialog(int16_t value, int16_t* edited);
bool RunBordersDialog(const QRBorderSet& initial, bool columns, bool rows, QRBorderSet* result);
bool RunHeadersFootersDialog(QRDocument* document);
