// The colour-code renderer: ShowText, AnsiColourParts and NewLines.
#include "screen/display.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "door/base/door_error.h"
#include "platform/os/ascii.h"

namespace lintel {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kReset = "\x1b[0m";

// A code character opens a segment in its bright colour; the next one of the same closes it.
struct ColourCode {
  char code;
  int16_t colour;
};
constexpr std::array<ColourCode, 7> kColourCodes{{
    {.code = '~', .colour = 9},
    {.code = '`', .colour = 10},
    {.code = '@', .colour = 11},
    {.code = '^', .colour = 12},
    {.code = '|', .colour = 13},
    {.code = '{', .colour = 14},
    {.code = '}', .colour = 15},
}};

// Foreground parts for PC colours 0-15, ESC left off; anything else is bright white.
constexpr std::array<std::string_view, 16> kForegroundParts{
    "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
    "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;",
};
constexpr std::string_view kBrightWhitePart = "[1;37;";

// Background parts for PC colours 0-7; anything else is black.
constexpr std::array<std::string_view, 8> kBackgroundParts{
    "40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m",
};

constexpr int kLastTextRow = 23;
constexpr int kLastColumn = 80;

int16_t CodeColour(char c) {
  for (const ColourCode& entry : kColourCodes) {
    if (entry.code == c) return entry.colour;
  }
  return 0;
}

bool IsCode(char c) { return CodeColour(c) != 0; }

bool IsPrefix(char c) { return c == '*' || c == '%'; }

bool IsDoublePrefix(char a, char b) { return (a == '%' && b == '*') || (a == '*' && b == '%'); }

// Blinking: a normal colour gets 5 for its intensity digit; a bright colour is
// sent as itself followed by the same sequence with 5 in place of 1.
void ApplyBlink(Door& door, std::string& s, int16_t foreground, int16_t background) {
  if (foreground <= 7) {
    s[2] = '5';
  } else {
    s.insert(0, AnsiColourParts(door, foreground, background).Joined());
    s[12] = '5';
  }
}

// The text as a caller without colour sees it: prefixed code characters lose
// their prefix and themselves; the colour pass removes the rest.
std::string PlainText(std::string p) {
  const size_t length = p.size();
  for (size_t i = 0; i < length; ++i) {
    if (i + 2 < p.size() && IsDoublePrefix(p[i], p[i + 1]) && IsCode(p[i + 2])) p.erase(i, 3);
    if (i + 1 < p.size() && IsPrefix(p[i]) && IsCode(p[i + 1])) p.erase(i, 2);
  }
  return p;
}

// The first code character of c that has a partner later on, and that partner.
bool FindSegment(const std::string& c, size_t& open, size_t& close) {
  std::array<size_t, 256> last{};
  for (size_t i = 0; i < c.size(); ++i) last[static_cast<unsigned char>(c[i])] = i;
  for (size_t i = 0; i < c.size(); ++i) {
    if (IsCode(c[i]) && last[static_cast<unsigned char>(c[i])] > i) {
      open = i;
      close = c.find(c[i], i + 1);
      return true;
    }
  }
  return false;
}

void EraseFirst(std::string& s, char c) {
  size_t at = s.find(c);
  if (at != std::string::npos) s.erase(at, 1);
}

// One segment: the text between a code character and its partner gets the
// segment's colour, the text after it the base colour again.
void ColourSegment(Door& door, std::string& coloured, std::string& plain, size_t open, size_t close,
                   int16_t foreground, int16_t background, int16_t blink) {
  const char code = coloured[open];
  int16_t n = CodeColour(code);
  EraseFirst(plain, code);
  EraseFirst(plain, code);

  bool segmentBlinks = false;
  size_t prefix = 0;
  if (open >= 2 && IsDoublePrefix(coloured[open - 2], coloured[open - 1])) {
    segmentBlinks = true;
    n = static_cast<int16_t>(n - 8);
    prefix = 2;
  } else if (open >= 1 && coloured[open - 1] == '*') {
    n = static_cast<int16_t>(n - 8);
    prefix = 1;
  } else if (open >= 1 && coloured[open - 1] == '%') {
    segmentBlinks = true;
    prefix = 1;
  }

  std::string before = coloured.substr(0, open - prefix);
  std::string inner =
      AnsiColourParts(door, n, background).Joined() + coloured.substr(open + 1, close - open - 1);
  if (segmentBlinks) ApplyBlink(door, inner, n, background);
  std::string after =
      AnsiColourParts(door, foreground, background).Joined() + coloured.substr(close + 1);
  if (blink != 0) ApplyBlink(door, after, foreground, background);

  coloured = std::move(before);
  coloured.append(kReset).append(inner).append(kReset).append(after);
}

void ApplyCase(std::string& text, int16_t caseMode) {
  if (caseMode == 1) {
    ascii::ToUpper(text);
  } else if (caseMode == -1) {
    ascii::ToLower(text);
  }
}

// The column a text of some length leaves the cursor at, kept on the screen.
int16_t ColumnWithin(size_t value, int lo, int hi) {
  return static_cast<int16_t>(std::clamp<long long>(static_cast<long long>(value), lo, hi));
}

// The colour pair's two pieces straight from the tables, ESC left off.
struct PartViews {
  std::string_view foreground;
  std::string_view background;
};

PartViews ColourPartViews(const Door& door, int16_t foreground, int16_t background) {
  if (door.state.colorEnabled == 0) return {kBrightWhitePart, kBackgroundParts[0]};
  return {foreground >= 0 && foreground <= 15 ? kForegroundParts[foreground] : kBrightWhitePart,
          background >= 0 && background <= 7 ? kBackgroundParts[background] : kBackgroundParts[0]};
}

// The bytes of one ShowText, gathered on the stack while they fit, so that
// the echo of a key is built without allocation.
class OutBytes {
 public:
  OutBytes& operator<<(std::string_view piece) {
    if (!large_.empty() || size_ + piece.size() > small_.size()) {
      if (large_.empty()) large_.assign(small_.data(), size_);
      large_.append(piece);
    } else {
      std::copy(piece.begin(), piece.end(), small_.begin() + static_cast<ptrdiff_t>(size_));
    }
    size_ += piece.size();
    return *this;
  }
  OutBytes& operator<<(char c) { return *this << std::string_view(&c, 1); }
  OutBytes& operator<<(int number) {
    char digits[12];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    (void)ec;
    return *this << std::string_view(digits, static_cast<size_t>(end - digits));
  }
  std::string_view View() const {
    return large_.empty() ? std::string_view(small_.data(), size_) : std::string_view(large_);
  }

 private:
  std::array<char, 160> small_{};
  size_t size_ = 0;
  std::string large_;  // all of it, once it outgrew small_
};

// ShowText on a text already in its case.
void Show(Door& door, std::string_view text, int16_t foreground, int16_t background, int16_t blink,
          int16_t bell, int16_t row, int16_t column, int16_t newLineAfter, int16_t centre) {
  Labelled(1000, [&] {
    DoorState& s = door.state;
    if (row != 0) s.cursorRow = row;
    if (column != 0) s.cursorColumn = column;

    // A raw text without blink is its colour pair and itself, sent as it
    // stands. A raw text keeps its prefixes too, for a caller without colour
    // and for the tracked column alike.
    const PartViews parts = ColourPartViews(door, foreground, background);
    const bool asItStands = s.rawTextOnce != 0 && blink == 0;
    std::string coloured, plainText;
    std::string_view plain = text;
    if (!asItStands) {
      coloured.append(1, kEsc).append(parts.foreground).append(parts.background).append(text);
      if (blink != 0) ApplyBlink(door, coloured, foreground, background);
      if (s.rawTextOnce == 0) {
        plainText = PlainText(std::string(text));
        size_t open = 0, close = 0;
        while (FindSegment(coloured, open, close)) {
          ColourSegment(door, coloured, plainText, open, close, foreground, background, blink);
        }
        plain = plainText;
      }
    }

    s.cursorRow = static_cast<int16_t>(std::clamp<int>(s.cursorRow, 1, kLastTextRow));
    s.cursorColumn = static_cast<int16_t>(std::clamp<int>(s.cursorColumn, 1, kLastColumn));
    if (centre == 1 && plain.size() <= kLastColumn) {
      s.cursorColumn = static_cast<int16_t>(
          std::max<int>(1, (kLastColumn - static_cast<int>(plain.size())) / 2));
    }

    OutBytes out;
    if (s.ansiDetected == -1) {
      out << kEsc << '[' << int{s.cursorRow} << ';' << int{s.cursorColumn} << 'f';
      if (s.colorEnabled != -1) {
        out << plain;
      } else if (asItStands) {
        out << kEsc << parts.foreground << parts.background << text;
      } else {
        out << std::string_view(coloured);
      }
      out << kReset;
    } else {
      out << plain;
    }

    // The caller's bytes go out first. The bell is the caller's alone; the
    // sysop's screen stays silent.
    const std::string_view shown = out.View();
    if (s.localMode == 0) {
      if (bell != 0) {
        out << '\a';
        door.line.Send(out.View());
      } else {
        door.line.Send(shown);
      }
    }
    if (s.localDisplay == -1) {
      door.local.SetCursor(s.cursorRow, s.cursorColumn);
      door.local.Write(out.View().substr(0, shown.size()));
    }

    s.cursorColumn =
        ColumnWithin(static_cast<size_t>(s.cursorColumn) + plain.size(), 1, kLastColumn);
    if (newLineAfter != 0) NewLines(door, 1);
    door.local.SetColour(15, 0);
    s.rawTextOnce = 0;
  });
}

}  // namespace

int16_t ColourCodeColour(char c) { return CodeColour(c); }

AnsiParts AnsiColourParts(Door& door, int16_t foreground, int16_t background) {
  const PartViews parts = ColourPartViews(door, foreground, background);
  AnsiParts out;
  out.foreground.append(1, kEsc).append(parts.foreground);
  out.background = std::string(parts.background);
  return out;
}

void ShowText(Door& door, std::string& text, int16_t foreground, int16_t background, int16_t blink,
              int16_t bell, int16_t row, int16_t column, int16_t newLineAfter, int16_t centre,
              int16_t caseMode) {
  ApplyCase(text, caseMode);
  Show(door, text, foreground, background, blink, bell, row, column, newLineAfter, centre);
}

// Only a change of case needs a copy of the text.
void ShowText(Door& door, const std::string& text, int16_t foreground, int16_t background,
              int16_t blink, int16_t bell, int16_t row, int16_t column, int16_t newLineAfter,
              int16_t centre, int16_t caseMode) {
  if (caseMode == 0) {
    Show(door, text, foreground, background, blink, bell, row, column, newLineAfter, centre);
    return;
  }
  std::string copy = text;
  ShowText(door, copy, foreground, background, blink, bell, row, column, newLineAfter, centre,
           caseMode);
}

void NewLines(Door& door, int16_t count) {
  Labelled(1050, [&] {
    if (count < 1) return;
    DoorState& s = door.state;
    for (int16_t i = 0; i < count; ++i) {
      if (s.localMode == 0) door.line.Send(s.crlf);
      if (s.localDisplay == -1) door.local.Print("\r\n");
      s.cursorRow = static_cast<int16_t>(s.cursorRow + 1);
      if (s.cursorRow > kLastTextRow) {
        // The tracked row stays on 23; one more line end keeps the caller's
        // screen scrolling, except after an input that was a lone CR.
        if (s.inputResult != "\r") door.line.Send(s.crlf);
        s.cursorRow = kLastTextRow;
      }
    }
    s.cursorColumn = 1;
  });
}

}  // namespace lintel
