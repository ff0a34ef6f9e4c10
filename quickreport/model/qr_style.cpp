/*
 * Builds and merges the styles of report lines and keeps the running totals of break lines. An
 * undefined real is a NaN, for which < and > are false, so the totals test for it explicitly
 * before comparing.
 */
#include "quickreport/model/qr_style.h"

#include <cmath>
#include <cstring>

#include "platform/base/endian.h"
#include "quickreport/model/qr_fonts.h"

QRStyle::QRStyle() { SetFontNameFromNumber(); }

QRStyle::QRStyle(int16_t fontNumber_, int16_t size_, int16_t alignment_, uint8_t face_, int32_t color_,
                 int32_t background_, int32_t alternateBackground_)
    : color(color_),
      background(background_),
      alternateBackground(alternateBackground_ < 0 ? -1 : alternateBackground_),
      fontNumber(fontNumber_),
      size(size_),
      alignment(alignment_),
      face(face_) {
  SetFontNameFromNumber();
}

void QRStyle::SetFontNameFromNumber() { fontName = ReportFontName(fontNumber); }

void MergeStyle(QRStyle* into, const QRStyle& other) {
  // A face bit survives only if both styles have it: bold and italic (3) with bold (1) leaves 1.
  // The mixed marks below persist through further merges, and alignment keeps the value of into.
  into->face &= other.face;
  if (into->size != other.size) into->size = -1;
  if (into->fontNumber != other.fontNumber) {
    into->fontNumber = kMixedFontNumber;
    into->fontName.clear();
  }
  if (into->color != other.color) into->color = -1;
  if (into->background != other.background) into->background = kMixedBackground;
  if (into->alternateBackground != other.alternateBackground) into->alternateBackground = kMixedBackground;
}

// Codes -1 and 1 work like 9 and 11; others, including 0 and 10, give left.
int16_t AlignmentSide(int16_t code) {
  switch (code) {
    case -1: return 2;
    case 1: return 1;
    case 9: return 2;
    case 11: return 1;
    default: return 0;
  }
}

double UndefinedReal() {
  const uint64_t bits = uint64_t(0x7FF8FFFFu) << 32 | 20u;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

bool IsUndefinedReal(double x) { return std::isnan(x); }

void ResetAccumulator(QRAccumulator* a) { *a = QRAccumulator{}; }

// An undefined value raises only the count. If it comes first, the maximum is still undefined when
// 5 follows, so the explicit test lets 5 in.
void AccumulateValue(QRAccumulator* a, double x) {
  if (!IsUndefinedReal(x)) {
    if (a->count == 0) {
      a->minimum = a->maximum = a->sum = x;
    } else {
      a->sum += x;
      if (IsUndefinedReal(a->maximum) || x > a->maximum) a->maximum = x;
      if (IsUndefinedReal(a->minimum) || x < a->minimum) a->minimum = x;
    }
  }
  ++a->count;
}

// Undefined values count in the divisor: 4, undefined and 8 give 12 / 3 = 4.
double AccumulatorAverage(const QRAccumulator& a) { return a.count == 0 ? 0 : a.sum / a.count; }

void MergeAccumulator(QRAccumulator* into, const QRAccumulator& from) {
  if (into->count == 0) {
    *into = from;
    return;
  }
  into->sum += from.sum;
  // An undefined maximum in from never replaces a defined one.
  if (IsUndefinedReal(into->maximum) || (!IsUndefinedReal(from.maximum) && from.maximum > into->maximum))
    into->maximum = from.maximum;
  if (IsUndefinedReal(into->minimum) || (!IsUndefinedReal(from.minimum) && from.minimum < into->minimum))
    into->minimum = from.minimum;
  into->count += from.count;
}
