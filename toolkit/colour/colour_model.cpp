/*
 * Converts colours between 16-bit RGB, HSL and two packed byte orders, and serves two 16-step
 * ramps. Nothing is kept between calls, and results go out by return value or through the caller's
 * pointer. ShadeOf joins the parts: it turns a colour into HSL, swaps in a grey step's lightness
 * and converts back. BlueRampColor falls back on it for the indexes its own table does not hold.
 */
#include "toolkit/colour/colour_model.h"

namespace {

// 1/65535: a component becomes a fraction by this product, not by a division,
// so that the truncated results are the ones the looks were drawn with.
constexpr double kComponentFraction = 1.5259021896696422e-05;

// Limits before the cast, because a double outside the range of uint16_t has no defined
// conversion. 0.5 gives 32767.5 and so 32767.
uint16_t ComponentOf(double fraction) {
  double v = fraction * 65535.0;
  if (v <= 0.0) return 0;
  if (v >= 65535.0) return 65535;
  return uint16_t(v);  // truncation towards zero
}

// Not a plain light-to-dark scale: entry 0 is black, entry 1 white, and from there each entry is
// 0x1111 darker.
constexpr uint16_t kGreySteps[16] = {0x0000, 0xFFFF, 0xEEEE, 0xDDDD, 0xCCCC, 0xBBBB,
                                     0xAAAA, 0x9999, 0x8888, 0x7777, 0x6666, 0x5555,
                                     0x4444, 0x3333, 0x2222, 0x1111};

constexpr RGBColor kBlueSteps[13] = {
    {0, 0, 0},
    {0xFFFF, 0xFFFF, 0xFFFF},
    {0xEFEF, 0xEFEF, 0xEFEF},
    {0xCECE, 0xCECE, 0xFFFF},
    {0xCECE, 0xCECE, 0xFFFF},
    {0x9C9C, 0x9C9C, 0xFFFF},
    {0x9C9C, 0x9C9C, 0xFFFF},
    {0x9C9C, 0x9C9C, 0xFFFF},
    {0x6363, 0x6363, 0xCECE},
    {0x6363, 0x6363, 0xCECE},
    {0x3131, 0x3131, 0x9C9C},
    {0x3131, 0x3131, 0x9C9C},
    {0, 0, 0x8C8C},
};

// One RGB component for hue t, counted in turns. Callers pass a hue shifted by up to a third of a
// turn, so a single wrap by 1.0 is enough. The value rises from m1 to m2 in the first sixth, stays
// at m2 until one half, falls back by two thirds and then rests at m1.
double HueValue(double m1, double m2, double t) {
  if (t < 0.0) t += 1.0;
  if (t > 1.0) t -= 1.0;
  if (6.0 * t < 1.0) return m1 + (m2 - m1) * 6.0 * t;
  if (2.0 * t < 1.0) return m2;
  if (3.0 * t < 2.0) return m1 + (m2 - m1) * (2.0 / 3.0 - t) * 6.0;
  return m1;
}

// The mask lets callers shift without cutting off higher bytes, so the top byte of a packed value
// has no effect.
uint16_t Repeated(uint32_t byte) { return uint16_t((byte & 0xFF) * 0x0101); }

}  // namespace

RGBColor RGBFromPacked(PackedRGB packed) {
  uint32_t v = uint32_t(packed);
  return RGBColor{Repeated(v >> 16), Repeated(v >> 8), Repeated(v)};
}

RGBColor RGBFromPacked(PackedBGR packed) {
  uint32_t v = uint32_t(packed);
  return RGBColor{Repeated(v), Repeated(v >> 8), Repeated(v >> 16)};
}

PackedRGB PackedRGBOf(const RGBColor& c) {
  return PackedRGB((uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | (c.blue >> 8));
}

PackedBGR PackedBGROf(const RGBColor& c) {
  return PackedBGR((uint32_t(c.blue >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | (c.red >> 8));
}

void GreyRampColor(int16_t index, RGBColor* out) {
  uint16_t v = kGreySteps[index & 15];
  *out = RGBColor{v, v, v};
}

// Indexes 13 to 15 take lightness 0x3333, 0x2222 and 0x1111; -1 is masked to 15.
void BlueRampColor(int16_t index, RGBColor* out) {
  index &= 15;
  if (index < 13) {
    *out = kBlueSteps[index];
    return;
  }
  // The darkest accents keep the hue of index 8 at the grey ramp's lightness.
  ShadeOf(&kBlueSteps[8], index, out);
}

void RGBToHSL(const RGBColor* in, HSLColor* out) {
  double r = in->red * kComponentFraction;
  double g = in->green * kComponentFraction;
  double b = in->blue * kComponentFraction;
  double max = r > g ? r : g;
  if (b > max) max = b;
  double min = r < g ? r : g;
  if (b < min) min = b;
  double l = (max + min) * 0.5;
  double h = 0.0;
  double s = 0.0;
  // Greys skip this block, since delta would be a zero divisor; they keep hue 0 and saturation 0.
  if (max != min) {
    double delta = max - min;
    s = l <= 0.5 ? delta / (max + min) : delta / (2.0 - (max + min));
    double rc = (max - r) / delta;
    double gc = (max - g) / delta;
    double bc = (max - b) / delta;
    // Tested in this order, the last match wins.
    if (r == max) h = bc - gc;
    if (g == max) h = 2.0 + rc - bc;
    // Magenta has red and blue both at the maximum: the red test gives -1, then this one gives 4 +
    // 1 - 0 = 5, which is 300 degrees.
    if (b == max) h = 4.0 + gc - rc;
    h *= 60.0;
    if (h < 0.0) h += 360.0;
  }
  out->hue = ComponentOf(h * (1.0 / 360.0));
  out->saturation = ComponentOf(s);
  out->lightness = ComponentOf(l);
}

void HSLToRGB(const HSLColor* in, RGBColor* out) {
  double h = in->hue * kComponentFraction;
  double s = in->saturation * kComponentFraction;
  double l = in->lightness * kComponentFraction;
  // Without saturation the hue has no effect, so all three components are the lightness.
  if (s == 0.0) {
    uint16_t v = ComponentOf(l);
    *out = RGBColor{v, v, v};
    return;
  }
  double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
  double m1 = 2.0 * l - m2;
  out->red = ComponentOf(HueValue(m1, m2, h + 1.0 / 3.0));
  out->green = ComponentOf(HueValue(m1, m2, h));
  out->blue = ComponentOf(HueValue(m1, m2, h - 1.0 / 3.0));
}

// The input is read completely before out is written, so both may point to the same colour. A grey
// input has no saturation and gives the grey step itself.
void ShadeOf(const RGBColor* colour, int16_t rampIndex, RGBColor* out) {
  HSLColor hsl;
  RGBToHSL(colour, &hsl);
  hsl.lightness = kGreySteps[rampIndex & 15];
  HSLToRGB(&hsl, out);
}
