// The in-memory text screen: cells, cursor, window, scrolling and the dump
// that test failures print.
#include "platform/console/text_screen.h"

#include <algorithm>
#include <cstdio>

#include "platform/os/cp437.h"

namespace lintel::platform {

namespace {
// Keeps the cells row by row in one array behind 1-based coordinates: Set ignores positions off
// the screen and At answers them with a blank. PutGlyph passes a wrap to LineFeed, which leaves
// the downward step to Index, and that scrolls only from the window's bottom row. The cursor and
// window fields are public and unchecked, and ScrollWindowUp relies on the window lying within the
// screen.
constexpr bool OnScreen(int row, int column) {
  return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns;
}
// Valid only for on-screen positions: row 2, column 1 gives 80, and row 25, column 80 gives 1999,
// the last cell.
constexpr size_t IndexOf(int row, int column) {
  return static_cast<size_t>(row - 1) * kScreenColumns + static_cast<size_t>(column - 1);
}
}  // namespace

TextScreen::TextScreen() { cells_.fill(Cell{}); }

Cell TextScreen::At(int row, int column) const {
  if (!OnScreen(row, column)) return Cell{' ', 0x07};
  return cells_[IndexOf(row, column)];
}

void TextScreen::Set(int row, int column, Cell cell) {
  if (OnScreen(row, column)) cells_[IndexOf(row, column)] = cell;
}

void TextScreen::PutText(int row, int column, uint8_t attr, std::string_view text) {
  for (char c : text) {
    // A start left of column 1 loses characters until the text reaches the screen.
    Set(row, column++, Cell{static_cast<uint8_t>(c), attr});
    if (column > kScreenColumns) break;
  }
}

void TextScreen::ScrollWindowUp(int n) {
  int height = windowBottom - windowTop + 1;
  if (n <= 0 || height <= 0) return;
  // Keeps first + shift from passing end; with n equal to the height nothing is copied and the
  // whole window is blanked.
  n = std::min(n, height);
  auto first = cells_.begin() + static_cast<ptrdiff_t>(IndexOf(windowTop, 1));
  auto end = cells_.begin() + static_cast<ptrdiff_t>(IndexOf(windowBottom, 1)) + kScreenColumns;
  const auto shift = static_cast<ptrdiff_t>(n) * kScreenColumns;
  // Copying forwards suits the overlap because the target lies before the source. For window 3-10
  // and n = 2, rows 5-10 land on 3-8 and 9-10 are blanked.
  std::copy(first + shift, end, first);
  std::fill(end - shift, end, Cell{' ', attribute});
}

void TextScreen::ClearWindow() {
  for (int row = windowTop; row <= windowBottom; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) Set(row, column, Cell{' ', attribute});
  cursorRow = windowTop;
  cursorColumn = 1;
}

void TextScreen::PutGlyph(uint8_t ch) {
  Set(cursorRow, cursorColumn, Cell{ch, attribute});
  // Wraps at once, so a glyph in column 80 of the window's bottom row already scrolls.
  if (++cursorColumn > kScreenColumns) LineFeed();
}

void TextScreen::LineFeed() {
  cursorColumn = 1;
  Index();
}

void TextScreen::Index() {
  if (cursorRow == windowBottom)
    ScrollWindowUp(1);
  else if (cursorRow < kScreenRows)
    ++cursorRow;
}

std::string TextScreen::Dump() const {
  std::string out;
  char line[96];
  std::snprintf(line, sizeof line, "cursor %d,%d%s attr %02x window %d-%d\n", cursorRow,
                cursorColumn, cursorVisible ? "" : " hidden", attribute, windowTop, windowBottom);
  out += line;
  for (int row = 1; row <= kScreenRows; ++row) {
    int last = kScreenColumns;
    while (last >= 1 && At(row, last) == Cell{}) --last;
    if (last == 0) continue;  // blank rows in the default colour say nothing
    std::snprintf(line, sizeof line, "%2d |", row);
    out += line;
    for (int column = 1; column <= last; ++column) AppendCp437Utf8(out, At(row, column).ch);
    out += "|";
    // Attribute runs: attr*count, so one odd cell stands out.
    for (int column = 1; column <= last;) {
      // Three cells of 07 followed by two of 1f print as " 07*3 1f*2".
      int runEnd = column;
      while (runEnd < last && At(row, runEnd + 1).attr == At(row, column).attr) ++runEnd;
      std::snprintf(line, sizeof line, " %02x*%d", At(row, column).attr, runEnd - column + 1);
      out += line;
      column = runEnd + 1;
    }
    out += "\n";
  }
  return out;
}

}  // namespace lintel::platform
