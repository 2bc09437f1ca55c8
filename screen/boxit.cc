// DrawBox: frame, fill, title and shadow, each piece written with ShowText.
// A caller without ANSI gets the pieces without positions, so the box is
// sent to it as lines: the blanks before the left column and inside an
// unfilled box, and a line end after each row, go to that caller alone.
#include "screen/boxit.h"

#include <array>

#include "door/base/door_error.h"
#include "platform/console/text_screen.h"
#include "screen/display.h"

namespace lintel {
namespace {

// Code page 437 glyphs of one frame style.
struct FrameStyle {
  char topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal, titleLeft, titleRight;
};

constexpr FrameStyle Glyphs(int tl, int tr, int bl, int br, int v, int h, int l, int r) {
  return {static_cast<char>(tl), static_cast<char>(tr), static_cast<char>(bl),
          static_cast<char>(br), static_cast<char>(v),  static_cast<char>(h),
          static_cast<char>(l),  static_cast<char>(r)};
}

// Styles 1-4; any other style is drawn in blanks.
constexpr std::array<FrameStyle, 5> kFrameStyles{
    Glyphs(32, 32, 32, 32, 32, 32, 32, 32),
    Glyphs(218, 191, 192, 217, 179, 196, 180, 195),  // single
    Glyphs(201, 187, 200, 188, 186, 205, 181, 198),  // double
    Glyphs(214, 183, 211, 189, 186, 196, 180, 195),  // double sides, single top and bottom
    Glyphs(213, 184, 212, 190, 179, 205, 181, 198),  // single sides, double top and bottom
};

// Every piece of a box is plain ShowText output with all options off.
void Put(Door& door, const std::string& text, int16_t foreground, int16_t background, int16_t row,
         int16_t column) {
  ShowText(door, text, foreground, background, /*blink=*/0, /*bell=*/0, row, column,
           /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
}

// The cells from first to last column of a row, as the local screen shows
// them now, rewritten darker on black: a bright colour becomes its normal
// form, anything else dark grey. The colour of the last cell read wins.
void ShadowRun(Door& door, int16_t row, int16_t first, int16_t last, int16_t& shadowColour) {
  std::string run;
  for (int column = first; column <= last; ++column) {
    if (column > platform::kScreenColumns || row > platform::kScreenRows) continue;
    const platform::Cell cell = door.local.ReadCell(row, column);
    shadowColour = static_cast<int16_t>((cell.attr & 15) - 8);
    if (shadowColour < 1) shadowColour = 8;
    run.push_back(static_cast<char>(cell.ch));
  }
  Put(door, run, shadowColour, 0, row, first);
}

// What only a caller without ANSI needs to see the box in lines.
void ToPlainCaller(Door& door, const std::string& text) {
  if (door.state.localMode == 0 && door.state.ansiDetected != -1) door.line.Send(text);
}

std::string Blanks(int count) { return std::string(count > 0 ? count : 0, ' '); }

void DrawTopEdge(Door& door, const FrameStyle& g, int16_t top, int16_t left, int width,
                 const std::string& title, int16_t frameFg, int16_t frameBg, int16_t titleFg,
                 int16_t titleBg) {
  if (title.empty()) {
    Put(door, g.topLeft + std::string(width, g.horizontal) + g.topRight, frameFg, frameBg, top,
        left);
    return;
  }
  const std::string padded = " " + title + " ";
  const int spare = width - static_cast<int>(padded.size());
  const int h = spare / 2 - 1;
  Put(door, g.topLeft + std::string(h, g.horizontal) + g.titleLeft, frameFg, frameBg, top, left);
  Put(door, padded, titleFg, titleBg, top, 0);
  // An odd remainder goes to the right-hand run.
  Put(door, g.titleRight + std::string(h + spare % 2, g.horizontal) + g.topRight, frameFg, frameBg,
      0, 0);
}

}  // namespace

void DrawBox(Door& door, int16_t top, int16_t left, int16_t bottom, int16_t right,
             int16_t frameStyle, int16_t frameForeground, int16_t frameBackground,
             int16_t fillForeground, int16_t fillBackground, int16_t fillChar, int16_t shadow,
             std::string& title, int16_t titleForeground, int16_t titleBackground) {
  Labelled(1100, [&] {
    // A box needs a right column past its left one; anything else has no inside to draw.
    if (right <= left) return;
    const int width = right - left - 1;
    const bool fill = fillForeground != 0 || fillBackground != 0;
    if (static_cast<int>(title.size()) > width - 4) title.clear();
    const FrameStyle& g = kFrameStyles[frameStyle >= 1 && frameStyle <= 4 ? frameStyle : 0];
    int16_t shadowColour = 0;

    const std::string& lineEnd = door.state.crlf;
    ToPlainCaller(door, Blanks(left - 1));
    DrawTopEdge(door, g, top, left, width, title, frameForeground, frameBackground, titleForeground,
                titleBackground);
    ToPlainCaller(door, lineEnd);
    const std::string vertical(1, g.vertical);
    const std::string inside(width, static_cast<char>(fillChar));
    for (int r = top + 1; r <= bottom - 1; ++r) {
      const auto row = static_cast<int16_t>(r);
      ToPlainCaller(door, Blanks(left - 1));
      Put(door, vertical, frameForeground, frameBackground, row, left);
      if (fill) {
        Put(door, inside, fillForeground, fillBackground, 0, 0);
      } else {
        ToPlainCaller(door, Blanks(width));
      }
      Put(door, vertical, frameForeground, frameBackground, row, right);
      if (shadow != 0) {
        ShadowRun(door, row, static_cast<int16_t>(right + 1), static_cast<int16_t>(right + 2),
                  shadowColour);
      }
      ToPlainCaller(door, lineEnd);
    }
    ToPlainCaller(door, Blanks(left - 1));
    Put(door, g.bottomLeft + std::string(width, g.horizontal) + g.bottomRight, frameForeground,
        frameBackground, bottom, left);
    if (shadow != 0) {
      ShadowRun(door, bottom, static_cast<int16_t>(right + 1), static_cast<int16_t>(right + 2),
                shadowColour);
      ToPlainCaller(door, lineEnd + Blanks(left + 1));
      ShadowRun(door, static_cast<int16_t>(bottom + 1), static_cast<int16_t>(left + 2),
                static_cast<int16_t>(right + 2), shadowColour);
    }
    ToPlainCaller(door, lineEnd);
    if (fill) door.local.SetColour(fillForeground, fillBackground);
  });
}

void DrawBox(Door& door, int16_t top, int16_t left, int16_t bottom, int16_t right,
             int16_t frameStyle, int16_t frameForeground, int16_t frameBackground,
             int16_t fillForeground, int16_t fillBackground, int16_t fillChar, int16_t shadow,
             const std::string& title, int16_t titleForeground, int16_t titleBackground) {
  std::string copy = title;
  DrawBox(door, top, left, bottom, right, frameStyle, frameForeground, frameBackground,
          fillForeground, fillBackground, fillChar, shadow, copy, titleForeground, titleBackground);
}

}  // namespace lintel
