// The console interpreter: controls, the {final, handler} table and the
// handlers that move the cursor, erase and set colours.
#include "platform/console/ansi_console.h"

#include <algorithm>
#include <utility>

namespace lintel::platform {

namespace {

// Turns bytes written to the console into changes of one TextScreen. The parser calls Print for a
// glyph, Execute for a control and Dispatch for a finished CSI sequence, and Dispatch finds the
// handler by its final byte in a sorted table. The handlers work directly on the screen's 1-based
// cursor and on its attribute, which other code may also set. Sgr therefore compares the screen's
// attribute with the last one composed here before it builds on its own colour state.
struct CsiHandler {
  uint8_t final;
  void (AnsiConsole::*handler)(const CsiSequence&);
};

// Sorted by final byte.
constexpr CsiHandler kHandlers[] = {
    {'A', &AnsiConsole::Cuu}, {'B', &AnsiConsole::Cud}, {'C', &AnsiConsole::Cuf},
    {'D', &AnsiConsole::Cub}, {'H', &AnsiConsole::Cup}, {'J', &AnsiConsole::Ed},
    {'K', &AnsiConsole::El},  {'f', &AnsiConsole::Cup}, {'m', &AnsiConsole::Sgr},
    {'s', &AnsiConsole::Scp}, {'u', &AnsiConsole::Rcp},
};
// Dispatch searches with std::lower_bound, which relies on this order; a misplaced row stops the
// build instead of leaving a sequence unfound.
static_assert(std::is_sorted(std::begin(kHandlers), std::end(kHandlers),
                             [](const CsiHandler& a, const CsiHandler& b) {
                               return a.final < b.final;
                             }));

constexpr int kTabWidth = 8;

// SGR numbers colours red-first, the PC blue-first: ANSI 1 red is PC 4.
constexpr int kAnsiToPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// The screen is held by reference and must outlive the console. The parser only stores its
// reference to this object, so nothing is called before construction ends.
AnsiConsole::AnsiConsole(TextScreen& screen, std::function<void()> bell)
    : screen_(screen), bell_(std::move(bell)), parser_(*this) {}

void AnsiConsole::Print(uint8_t ch) { screen_.PutGlyph(ch); }

void AnsiConsole::Execute(uint8_t control) {
  switch (control) {
    case '\a': bell_(); break;
    case '\b': screen_.cursorColumn = std::max(1, screen_.cursorColumn - 1); break;
    case '\t':
      // Tab stops are columns 1, 9, 17 and so on: columns 1 to 8 lead to 9, column 9 to 17. At the
      // right edge the cursor stops in the last column and does not wrap.
      screen_.cursorColumn = std::min(
          kScreenColumns, (screen_.cursorColumn - 1) / kTabWidth * kTabWidth + kTabWidth + 1);
      break;
    case '\n': screen_.Index(); break;  // down only, as ANSI.SYS: the door sends CR LF
    case '\r': screen_.cursorColumn = 1; break;
    default: break;
  }
}

void AnsiConsole::Dispatch(const CsiSequence& s) {
  // The parser collects private markers as intermediates too, so ESC[?2J ends here and does not
  // erase the screen.
  if (s.intermediateCount != 0) return;  // ANSI.SYS knew no private or intermediate forms
  auto it = std::lower_bound(std::begin(kHandlers), std::end(kHandlers), s.final,
                             [](const CsiHandler& h, uint8_t f) { return h.final < f; });
  // The search yields the first row not below the final byte, which for 'E' is the row of 'H', so
  // equality must be checked as well.
  if (it != std::end(kHandlers) && it->final == s.final) (this->*(it->handler))(s);
}

void AnsiConsole::Cup(const CsiSequence& s) {
  // Param turns a missing, empty or zero value into 1, so ESC[H goes to the top left and only the
  // upper bounds need a check.
  screen_.cursorRow = std::min(kScreenRows, s.Param(0, 1));
  screen_.cursorColumn = std::min(kScreenColumns, s.Param(1, 1));
}

void AnsiConsole::Cuu(const CsiSequence& s) {
  screen_.cursorRow = std::max(1, screen_.cursorRow - s.Param(0, 1));
}

void AnsiConsole::Cud(const CsiSequence& s) {
  // Stops at the last row without scrolling. The parser caps a parameter at kParamLimit, so the
  // sum cannot overflow before it is clamped.
  screen_.cursorRow = std::min(kScreenRows, screen_.cursorRow + s.Param(0, 1));
}

void AnsiConsole::Cuf(const CsiSequence& s) {
  screen_.cursorColumn = std::min(kScreenColumns, screen_.cursorColumn + s.Param(0, 1));
}

void AnsiConsole::Cub(const CsiSequence& s) {
  screen_.cursorColumn = std::max(1, screen_.cursorColumn - s.Param(0, 1));
}

// There is one slot, which a second save overwrites, and it holds no colours. It starts at 1,1, so
// a restore without a save goes to the top left.
void AnsiConsole::Scp(const CsiSequence&) {
  savedRow_ = screen_.cursorRow;
  savedColumn_ = screen_.cursorColumn;
}

void AnsiConsole::Rcp(const CsiSequence&) {
  screen_.cursorRow = savedRow_;
  screen_.cursorColumn = savedColumn_;
}

void AnsiConsole::Ed(const CsiSequence& s) {
  // Tests the raw count and value, so ESC[J, ESC[0J and ESC[2;2J all change nothing.
  if (s.paramCount != 1 || s.params[0] != 2) return;  // ANSI.SYS erased only the whole screen
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      screen_.Set(row, column, Cell{' ', screen_.attribute});
  screen_.cursorRow = 1;
  screen_.cursorColumn = 1;
}

void AnsiConsole::El(const CsiSequence&) {
  // The cell under the cursor is erased too and the cursor stays. Parameters are not looked at, so
  // ESC[1K also erases to the right.
  for (int column = screen_.cursorColumn; column <= kScreenColumns; ++column)
    screen_.Set(screen_.cursorRow, column, Cell{' ', screen_.attribute});
}

void AnsiConsole::Sgr(const CsiSequence& s) {
  // A differing attribute was set from outside, so the state is read back from its bits: 0x1F
  // gives foreground 7, bold, background 1. Otherwise ESC[1m would bring back older colours.
  // Reverse and conceal cannot be told from an attribute and are dropped.
  if (screen_.attribute != composed_) {
    uint8_t a = screen_.attribute;
    foreground_ = a & 7;
    bold_ = (a & 8) != 0;
    background_ = (a >> 4) & 7;
    blink_ = (a & 0x80) != 0;
    reverse_ = conceal_ = false;
  }
  if (s.paramCount == 0) SelectRendition(0);
  // An empty parameter is stored as -1 and counts as 0, so ESC[;1m resets everything and then sets
  // bold.
  for (int i = 0; i < s.paramCount; ++i) SelectRendition(std::max(0, s.params[i]));
  composed_ = ComposeAttribute();
  screen_.attribute = composed_;
}

void AnsiConsole::SelectRendition(int code) {
  if (code >= 30 && code <= 37) {
    foreground_ = kAnsiToPcColour[code - 30];
  } else if (code >= 40 && code <= 47) {
    background_ = kAnsiToPcColour[code - 40];
  } else {
    switch (code) {
      case 0:
        foreground_ = 7;
        background_ = 0;
        bold_ = blink_ = reverse_ = conceal_ = false;
        break;
      case 1: bold_ = true; break;
      case 5: blink_ = true; break;
      case 7: reverse_ = true; break;
      case 8: conceal_ = true; break;
      case 22: bold_ = false; break;
      case 25: blink_ = false; break;
      case 27: reverse_ = false; break;
      case 39: foreground_ = 7; break;
      case 49: background_ = 0; break;
      default: break;  // codes ANSI.SYS did not know change nothing
    }
  }
}

// Reverse swaps only the colours, while intensity stays with the foreground: foreground 7 on
// background 1, bold and reversed, gives 0x79.
uint8_t AnsiConsole::ComposeAttribute() const {
  int fg = foreground_;
  int bg = background_;
  if (reverse_) std::swap(fg, bg);
  int intensity = bold_ ? 8 : 0;
  if (conceal_) {  // the glyph in its own background colour: nothing to see
    fg = bg;
    intensity = 0;
  }
  return static_cast<uint8_t>((blink_ ? 0x80 : 0) | (bg << 4) | intensity | fg);
}

}  // namespace lintel::platform
