// The ranges of the vertical margins, for the ruler that drags them.
#include "plugins/qzwrite/model/qzwrite_document.h"

namespace {
// The body keeps at least this much height between its margins.
constexpr int32_t kQZWriteMinimumBody = 50;
}  // namespace

// The bounds are in pixels and follow the margins as they stand, so moving one edge changes the
// range of its neighbour. Bottom margins and footers count up from the lower edge, which makes a
// footer's top its larger number.
void QZWriteDocument::GetMarginLimits(int32_t margin, int32_t* minimum, int32_t* maximum) const {
  using P = QZWriteDocParams;
  const int32_t* m = params_.margins_;
  const int32_t height = params_.GetPaperHeight();
  // Every index from kFirstHeaderTop on is taken as a first page margin, so the order of the
  // indexes matters.
  const bool first = margin == P::kFirstTop || margin == P::kFirstBottom || margin >= P::kFirstHeaderTop;
  const int32_t top = m[first ? P::kFirstTop : P::kTop], bottom = m[first ? P::kFirstBottom : P::kBottom];
  *minimum = 0;
  switch (margin) {
    case P::kTop: case P::kFirstTop: *maximum = height - bottom - kQZWriteMinimumBody; break;
    case P::kBottom: case P::kFirstBottom: *maximum = height - top - kQZWriteMinimumBody; break;
    case P::kHeaderTop: *maximum = m[P::kHeaderBottom]; break;
    case P::kFirstHeaderTop: *maximum = m[P::kFirstHeaderBottom]; break;
    case P::kHeaderBottom: *minimum = m[P::kHeaderTop], *maximum = height; break;
    case P::kFirstHeaderBottom: *minimum = m[P::kFirstHeaderTop], *maximum = height; break;
    case P::kFooterTop: *minimum = m[P::kFooterBottom], *maximum = height; break;
    case P::kFirstFooterTop: *minimum = m[P::kFirstFooterBottom], *maximum = height; break;
    case P::kFooterBottom: *maximum = m[P::kFooterTop]; break;
    case P::kFirstFooterBottom: *maximum = m[P::kFirstFooterTop]; break;
    default: *maximum = 0; break;
  }
  // An empty range shrinks to its minimum: height 800 with a bottom margin of 760 gives -10,
  // raised to 0.
  if (*maximum < *minimum) *maximum = *minimum;
}
