// The ruler across the top of a quick-report editor view: a scale in
// pixels, centimetres or inches (unit kinds 0, 1, 2) from the right edge of
// the line-title column. Its font is Arial 7 points, measured once (the
// character width of "0" and the line height) and kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VPort;
class VRect;

class QRRuler {
 public:
  struct Label {
    int32_t x = 0, y = 0;  // the text's start and base line
    std::string text;
  };
  struct Tick {
    int32_t x = 0, top = 0, bottom = 0;
  };

  // The line height of the ruler's font + 5; the port keeps that font.
  int16_t GetHeight(VPort* port);
  // The height on the editor's measuring port (every ruler measures alike).
  static int32_t Height();
  // Paints the band (colour 17), frames it as look item 18 and draws the
  // scale from `left` to the band's right edge.
  void Draw(VPort* port, const VRect& band, int32_t left, int16_t unitKind);
  void DrawScale(VPort* port, const VRect& r, int16_t unitKind);

  // The labels and ticks of a scale from begin to end with its base line;
  // res: the screen's pixels per inch. Nothing for another unit kind or a
  // resolution below 1.
  static void ScaleMarks(int32_t begin, int32_t end, int32_t base, int16_t unitKind, int32_t charWidth, int32_t res,
                         std::vector<Label>* labels, std::vector<Tick>* ticks);

 private:
  void UseFont(VPort* port);

  int16_t charWidth_ = 0;
  int16_t lineHeight_ = 0;
};
