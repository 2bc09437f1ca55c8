// RenderDiff: walks the cells, moving the cursor only over gaps and changing
// only the parts of the colour that differ from the last cell drawn.
#include "platform/console/render_diff.h"

#include <algorithm>
#include <cstdio>

#include "platform/os/cp437.h"

namespace lintel::platform {

namespace {

// PC colour number -> ANSI colour number (the same swap both ways).
constexpr int kPcToAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

class Renderer {
 public:
  Renderer(int rows, int columns)
      : rows_(std::clamp(rows, 1, kScreenRows)), columns_(std::clamp(columns, 1, kScreenColumns)) {}

  std::string Run(const TextScreen* shown, const TextScreen& wanted) {
    if (shown != nullptr) {
      row_ = std::min(shown->cursorRow, rows_);
      column_ = std::min(shown->cursorColumn, columns_);
    }
    for (int row = 1; row <= rows_; ++row)
      for (int column = 1; column <= columns_; ++column) {
        Cell cell = wanted.At(row, column);
        if (shown == nullptr || shown->At(row, column) != cell) Draw(row, column, cell);
      }
    int row = std::min(wanted.cursorRow, rows_);
    int column = std::min(wanted.cursorColumn, columns_);
    if (row != row_ || column != column_) MoveTo(row, column);
    if (shown == nullptr || shown->cursorVisible != wanted.cursorVisible)
      out_ += wanted.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    return std::move(out_);
  }

 private:
  void Draw(int row, int column, Cell cell) {
    if (row != row_ || column != column_) MoveTo(row, column);
    SetAttribute(cell.attr);
    AppendCp437Utf8(out_, cell.ch);
    // After the last column the terminal's cursor waits to wrap: position unknown.
    if (column == columns_)
      row_ = column_ = -1;
    else
      ++column_;
  }

  void MoveTo(int row, int column) {
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row, column);
    out_.append(buf, static_cast<size_t>(n));
    row_ = row;
    column_ = column;
  }

  void SetAttribute(uint8_t attr) {
    if (attr == attr_) return;
    int fg = attr & 15;
    int bg = (attr >> 4) & 7;
    bool blink = (attr & 0x80) != 0;
    std::string codes;
    auto add = [&codes](int code) {
      if (!codes.empty()) codes += ';';
      codes += std::to_string(code);
    };
    if (attr_ < 0) {
      add(0);  // the terminal's colours are unknown: start from a known state
      if (blink) add(5);
      add(FgCode(fg));
      add(40 + kPcToAnsiColour[bg]);
    } else {
      bool wasBlink = (attr_ & 0x80) != 0;
      if (blink != wasBlink) add(blink ? 5 : 25);
      if (fg != (attr_ & 15)) add(FgCode(fg));
      if (bg != ((attr_ >> 4) & 7)) add(40 + kPcToAnsiColour[bg]);
    }
    out_ += "\x1b[";
    out_ += codes;
    out_ += 'm';
    attr_ = attr;
  }

  static int FgCode(int fg) { return (fg < 8 ? 30 : 90) + kPcToAnsiColour[fg & 7]; }

  int rows_;
  int columns_;
  int row_ = -1;
  int column_ = -1;
  int attr_ = -1;
  std::string out_;
};

}  // namespace

std::string RenderDiff(const TextScreen& shown, const TextScreen& wanted, int rows, int columns) {
  return Renderer(rows, columns).Run(&shown, wanted);
}

std::string RenderDiff(const TextScreen& shown, const TextScreen& wanted) {
  return RenderDiff(shown, wanted, kScreenRows, kScreenColumns);
}

std::string RenderFull(const TextScreen& wanted, int rows, int columns) {
  return Renderer(rows, columns).Run(nullptr, wanted);
}

}  // namespace lintel::platform
