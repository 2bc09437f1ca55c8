// The local screen as the video memory held it: 80 x 25 cells of a code
// page 437 byte and a PC attribute (foreground bits 0-3, background 4-6,
// blink 7), a cursor, a current attribute, a text window of rows that
// scroll, and a cursor-visible flag. Rows and columns count from 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lintel::platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// The attribute of a foreground (16 added makes it blink) on a background.
constexpr uint8_t MakeAttribute(int foreground, int background) {
  return static_cast<uint8_t>(((foreground & 16) ? 0x80 : 0) | ((background & 7) << 4) |
                              (foreground & 15));
}

class TextScreen {
 public:
  TextScreen();
  Cell At(int row, int column) const;  // off-screen cells read as blank on black
  void Set(int row, int column, Cell cell);

  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorVisible = true;
  uint8_t attribute = 0x07;
  int windowTop = 1;
  int windowBottom = kScreenRows;

  // Writes text at a cell in an attribute, clipped at the right edge; the cursor does not move.
  void PutText(int row, int column, uint8_t attr, std::string_view text);
  // Scrolls the text window up by n rows, blanking the new rows in the current attribute.
  void ScrollWindowUp(int n);
  // Blanks the text window in the current attribute and homes the cursor to its top.
  void ClearWindow();
  // Writes one glyph at the cursor in the current attribute and advances,
  // wrapping at column 80 and scrolling at the window's bottom.
  void PutGlyph(uint8_t ch);
  // Cursor to column 1 of the next row, scrolling at the window's bottom.
  void LineFeed();
  // Cursor down one row in the same column, scrolling at the window's bottom
  // (a cursor below the window stops at row 25).
  void Index();

  // Rows as text (CP437 bytes as they are) and a compact attribute map, for test failures.
  std::string Dump() const;
  bool operator==(const TextScreen&) const = default;

 private:
  std::array<Cell, kScreenRows * kScreenColumns> cells_;
};

}  // namespace lintel::platform
