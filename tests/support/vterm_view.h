// A real terminal emulator (libvterm) read back as a text screen, so tests
// of the mirror compare what a sysop's terminal would show, cell by cell.
#pragma once

#include <vterm.h>

#include <string_view>

#include "platform/console/text_screen.h"
#include "platform/os/cp437.h"

namespace lintel::platform {

class VTermView {
 public:
  VTermView(int rows, int columns) : rows_(rows), columns_(columns), vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      if (prop == VTERM_PROP_CURSORVISIBLE)
        static_cast<VTermView*>(user)->cursorVisible_ = value->boolean;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~VTermView() { vterm_free(vt_); }
  VTermView(const VTermView&) = delete;
  VTermView& operator=(const VTermView&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // The terminal's cells as CP437 bytes and PC attributes; cells beyond the
  // terminal read as blank.
  TextScreen Read() const {
    static constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    TextScreen s;
    for (int row = 0; row < rows_ && row < kScreenRows; ++row)
      for (int column = 0; column < columns_ && column < kScreenColumns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        char32_t c = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        uint8_t fg = 7, bg = 0;
        if (VTERM_COLOR_IS_INDEXED(&cell.fg))
          fg = static_cast<uint8_t>(kAnsiToPc[cell.fg.indexed.idx & 7] | (cell.fg.indexed.idx & 8));
        if (VTERM_COLOR_IS_INDEXED(&cell.bg)) bg = kAnsiToPc[cell.bg.indexed.idx & 7];
        uint8_t attr = static_cast<uint8_t>((cell.attrs.blink ? 0x80 : 0) | (bg << 4) | fg);
        s.Set(row + 1, column + 1, Cell{UnicodeToCp437(c).value_or('?'), attr});
      }
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    s.cursorRow = pos.row + 1;
    s.cursorColumn = pos.col + 1;
    s.cursorVisible = cursorVisible_;
    return s;
  }

 private:
  int rows_;
  int columns_;
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
};

// What a terminal of rows x columns can show of a screen: the cells inside,
// the cursor held inside, glyph 0 as the blank it looks like. Window and
// attribute are not the terminal's business.
inline TextScreen Visible(const TextScreen& wanted, int rows, int columns) {
  TextScreen s;
  for (int row = 1; row <= rows && row <= kScreenRows; ++row)
    for (int column = 1; column <= columns && column <= kScreenColumns; ++column) {
      Cell c = wanted.At(row, column);
      if (c.ch == 0) c.ch = ' ';
      s.Set(row, column, c);
    }
  s.cursorRow = wanted.cursorRow < rows ? wanted.cursorRow : rows;
  s.cursorColumn = wanted.cursorColumn < columns ? wanted.cursorColumn : columns;
  s.cursorVisible = wanted.cursorVisible;
  return s;
}

}  // namespace lintel::platform
