// What line breaking and pagination ask of a document, answered from its
// page set-up: the width of each text (the body's column, the whole text
// width for headers and footers), the default tab interval, the unit
// conversions, each page's body height, the column count and widow and
// orphan control. The document embeds one over its parameters.
#pragma once

#include <cstdint>

#include "plugins/qzwrite/model/qzwrite_doc_params.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"

class QZWriteParamsLayout : public QZWriteLayoutContext, public QZWritePageContext {
 public:
  explicit QZWriteParamsLayout(const QZWriteDocParams* params) : params_(params) {}

  // Text 0 is the body; the others are the header and footer texts.
  int32_t TextWidth(int32_t text) const override { return params_->GetColumnWidth(text != 0); }
  int32_t DefaultTabInterval() const override { return params_->defaultTab_; }
  double PixelsToUnits(int32_t pixels) const override { return params_->PixelsToUnits(pixels); }
  int32_t UnitsToPixels(double units) const override { return params_->UnitsToPixels(units); }
  int32_t BodyHeight(int32_t page) const override { return params_->GetPageTextHeight(page); }
  int32_t ColumnCount() const override {
    return params_->columns_ < 1 ? 1 : params_->columns_ > kQZWriteMaxColumns ? kQZWriteMaxColumns : params_->columns_;
  }
  bool WidowControl() const override { return params_->widowControl_ != 0; }

 private:
  const QZWriteDocParams* params_;
};
