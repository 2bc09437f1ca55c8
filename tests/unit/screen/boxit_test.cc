// DrawBox: the plea box as the caller's terminal (libvterm) shows it, and
// the title, fill, style and shadow rules on the local screen.
#include "screen/boxit.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <string>

#include "platform/console/text_screen.h"
#include "screen/display.h"
#include "tests/support/screen_test_support.h"

namespace lintel {
namespace {

using platform::MakeAttribute;
using testing::LocalText;
using testing::ScreenDoor;

// An 80 x 25 terminal fed the caller's bytes. Bytes from 128 up are given
// as the code points of the same number, so a cell reads back its CP437 byte.
class CallerTerminal {
 public:
  explicit CallerTerminal(const std::string& bytes) : vt_(vterm_new(25, 80), vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    vterm_screen_reset(screen_, 1);
    std::string utf8;
    for (unsigned char b : bytes) {
      if (b < 0x80) {
        utf8.push_back(static_cast<char>(b));
      } else {
        utf8.push_back(static_cast<char>(0xC0 | (b >> 6)));
        utf8.push_back(static_cast<char>(0x80 | (b & 0x3F)));
      }
    }
    vterm_input_write(vt_.get(), utf8.data(), utf8.size());
  }

  struct Shown {
    int ch;
    int foreground;  // PC colour 0-15
    int background;  // PC colour 0-7
  };

  Shown At(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return {static_cast<int>(cell.chars[0]), PcColour(cell.fg) + (cell.attrs.bold ? 8 : 0),
            PcColour(cell.bg)};
  }

 private:
  // ANSI colour order (red first) against the PC's (blue first).
  static int PcColour(const VTermColor& colour) {
    static constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 7) return -1;
    return kAnsiToPc[colour.indexed.idx];
  }

  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_;
};

// Rows 14-22 hold text in light cyan on both screens before the box comes.
void DrawBackdrop(Door& door) {
  for (int16_t row = 14; row <= 22; ++row) {
    ShowText(door, std::string(40, static_cast<char>('a' + row - 14)), 11, 0, /*blink=*/0,
             /*bell=*/0, row, /*column=*/1, /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
  }
}

std::string Repeat(int n, char c) { return std::string(static_cast<size_t>(n), c); }

const std::string kPleaTop =
    "\xd5" + Repeat(5, '\xcd') + "\xb5 Written By \xc6" + Repeat(5, '\xcd') + "\xb8";

TEST(DrawBox, PleaBoxAsTheCallerSeesIt) {
  ScreenDoor d;
  d.state.localDisplay = -1;
  DrawBackdrop(d.door);
  DrawBox(d.door, 15, 5, 20, 30, 4, 12, 1, 14, 1, 32, 1, "Written By", 14, 1);
  CallerTerminal caller(d.line.sent);

  for (int c = 5; c <= 30; ++c) {
    const auto shown = caller.At(15, c);
    EXPECT_EQ(shown.ch, static_cast<unsigned char>(kPleaTop[c - 5])) << "column " << c;
    const bool title = c >= 12 && c <= 23;
    EXPECT_EQ(shown.foreground, title ? 14 : 12) << "column " << c;
    EXPECT_EQ(shown.background, 1) << "column " << c;
  }
  for (int r = 16; r <= 19; ++r) {
    EXPECT_EQ(caller.At(r, 5).ch, 0xb3);
    EXPECT_EQ(caller.At(r, 5).foreground, 12);
    EXPECT_EQ(caller.At(r, 30).ch, 0xb3);
    for (int c = 6; c <= 29; ++c) {
      EXPECT_EQ(caller.At(r, c).ch, ' ') << r << "," << c;
      EXPECT_EQ(caller.At(r, c).background, 1) << r << "," << c;
    }
  }
  EXPECT_EQ(caller.At(20, 5).ch, 0xd4);
  EXPECT_EQ(caller.At(20, 17).ch, 0xcd);
  EXPECT_EQ(caller.At(20, 30).ch, 0xbe);

  // The shadow: what was there, in cyan on black, right of rows 16-20 and
  // under the box from column 7; row 15 and columns 5-6 of row 21 keep theirs.
  const struct {
    int row, first, last, foreground;
  } kRuns[] = {{15, 31, 32, 11}, {16, 31, 32, 3}, {20, 31, 32, 3},
               {21, 5, 6, 11},   {21, 7, 32, 3},  {21, 33, 33, 11}};
  for (const auto& run : kRuns) {
    for (int c = run.first; c <= run.last; ++c) {
      const auto shown = caller.At(run.row, c);
      EXPECT_EQ(shown.ch, 'a' + run.row - 14) << run.row << "," << c;
      EXPECT_EQ(shown.foreground, run.foreground) << run.row << "," << c;
      EXPECT_EQ(shown.background, 0) << run.row << "," << c;
    }
  }

  // The sysop sees the same cells as the caller.
  for (int r = 14; r <= 22; ++r) {
    for (int c = 1; c <= 40; ++c) {
      const platform::Cell local = d.local.ReadCell(r, c);
      const auto shown = caller.At(r, c);
      EXPECT_EQ(local.ch, shown.ch) << r << "," << c;
      EXPECT_EQ(local.attr & 15, shown.foreground) << r << "," << c;
      EXPECT_EQ((local.attr >> 4) & 7, shown.background) << r << "," << c;
    }
  }
  EXPECT_EQ(d.local.Screen().attribute, MakeAttribute(14, 1));
}

// Boxes on the local screen alone: W = 24 between columns 5 and 30.
struct LocalBox : ScreenDoor {
  LocalBox() {
    state.localMode = 1;
    state.localDisplay = -1;
  }
  std::string Top() { return LocalText(local, 2, 5, 26); }
};

TEST(DrawBox, TitleFitsUpToTheInsideWidthLessFour) {
  // clang-format off
  const struct {
    const char* name;
    std::string title;
    std::string top;
    bool kept;
  } kCases[] = {
      {"OddRemainderGoesRight", "Eleven Char",
       "\xd5" + Repeat(4, '\xcd') + "\xb5 Eleven Char \xc6" + Repeat(5, '\xcd') + "\xb8", true},
      {"ExactlyWidthLessFour", Repeat(20, 'T'), "\xd5\xb5 " + Repeat(20, 'T') + " \xc6\xb8",
       true},
      {"OneTooMany", Repeat(21, 'T'), "\xd5" + Repeat(24, '\xcd') + "\xb8", false},
  };
  // clang-format on
  for (const auto& c : kCases) {
    LocalBox d;
    std::string title = c.title;
    DrawBox(d.door, 2, 5, 6, 30, 4, 12, 1, 0, 0, 32, 0, title, 14, 1);
    EXPECT_EQ(d.Top(), c.top) << c.name;
    EXPECT_EQ(title, c.kept ? c.title : std::string()) << c.name;
  }
}

TEST(DrawBox, FrameStyles) {
  const struct {
    int16_t style;
    std::string top, middle, bottom;
  } kCases[] = {
      {1, "\xda\xc4\xc4\xbf", "\xb3  \xb3", "\xc0\xc4\xc4\xd9"},
      {2, "\xc9\xcd\xcd\xbb", "\xba  \xba", "\xc8\xcd\xcd\xbc"},
      {3, "\xd6\xc4\xc4\xb7", "\xba  \xba", "\xd3\xc4\xc4\xbd"},
      {4, "\xd5\xcd\xcd\xb8", "\xb3  \xb3", "\xd4\xcd\xcd\xbe"},
      {0, "    ", "    ", "    "},
      {5, "    ", "    ", "    "},
  };
  for (const auto& c : kCases) {
    LocalBox d;
    DrawBox(d.door, 2, 10, 4, 13, c.style, 15, 1, 7, 1, 32, 0, std::string(), 0, 0);
    EXPECT_EQ(LocalText(d.local, 2, 10, 4), c.top) << c.style;
    EXPECT_EQ(LocalText(d.local, 3, 10, 4), c.middle) << c.style;
    EXPECT_EQ(LocalText(d.local, 4, 10, 4), c.bottom) << c.style;
    EXPECT_EQ(d.local.ReadCell(2, 10).attr, MakeAttribute(15, 1)) << c.style;
  }
}

TEST(DrawBox, FillBlackOnBlackLeavesTheInsideAlone) {
  LocalBox d;
  ShowText(d.door, "keep this", 10, 0, /*blink=*/0, /*bell=*/0, /*row=*/3, /*column=*/6,
           /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
  DrawBox(d.door, 2, 5, 4, 30, 1, 15, 1, 0, 0, '#', 0, std::string(), 0, 0);
  EXPECT_EQ(LocalText(d.local, 3, 6, 9), "keep this");
  EXPECT_EQ(d.local.ReadCell(3, 6).attr, MakeAttribute(10, 0));
}

TEST(DrawBox, FillCharacterInTheFillColours) {
  LocalBox d;
  DrawBox(d.door, 2, 5, 4, 9, 1, 15, 1, 14, 2, 0xb0, 0, std::string(), 0, 0);
  EXPECT_EQ(LocalText(d.local, 3, 6, 3), "\xb0\xb0\xb0");
  EXPECT_EQ(d.local.ReadCell(3, 7).attr, MakeAttribute(14, 2));
}

TEST(DrawBox, ShadowStopsAtTheRightEdge) {
  LocalBox d;
  for (int16_t row = 1; row <= 8; ++row)
    ShowText(d.door, Repeat(80, 'z'), 9, 0, /*blink=*/0, /*bell=*/0, row, /*column=*/1,
             /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
  DrawBox(d.door, 2, 60, 5, 79, 1, 15, 1, 7, 1, 32, 1, std::string(), 0, 0);
  EXPECT_EQ(d.local.ReadCell(3, 79).ch, 0xb3);
  EXPECT_EQ(d.local.ReadCell(3, 80), (platform::Cell{'z', MakeAttribute(1, 0)}));
  EXPECT_EQ(d.local.ReadCell(6, 62), (platform::Cell{'z', MakeAttribute(1, 0)}));
  EXPECT_EQ(d.local.ReadCell(6, 80), (platform::Cell{'z', MakeAttribute(1, 0)}));
  EXPECT_EQ(d.local.ReadCell(6, 61), (platform::Cell{'z', MakeAttribute(9, 0)}));
}

TEST(DrawBox, ShadowOverBlankCellsIsDarkGrey) {
  LocalBox d;
  DrawBox(d.door, 2, 5, 4, 9, 1, 15, 1, 7, 1, 32, 1, std::string(), 0, 0);
  EXPECT_EQ(d.local.ReadCell(3, 10), (platform::Cell{' ', MakeAttribute(8, 0)}));
  EXPECT_EQ(d.local.ReadCell(5, 7), (platform::Cell{' ', MakeAttribute(8, 0)}));
}

TEST(DrawBox, RightColumnNotPastLeftDrawsNothing) {
  LocalBox d;
  const platform::TextScreen before = d.local.Screen();
  DrawBox(d.door, 2, 10, 4, 10, 1, 15, 1, 7, 1, 32, 1, std::string("x"), 0, 0);
  EXPECT_EQ(d.local.Screen().Dump(), before.Dump());
}

// A caller without ANSI gets the box as lines of characters: no escape
// sequence, blanks to the left column and inside, a line end after each
// row, and the shadow beside and below it; the local screen is drawn as for
// any caller.
TEST(DrawBox, PlainCallerGetsTheBoxInLines) {
  struct PlainCase {
    const char* name;
    int16_t fillBackground;
    int16_t shadow;
  };
  for (const PlainCase& c :
       {PlainCase{"unfilled", 0, 0}, PlainCase{"filled with a shadow", 1, 1}}) {
    SCOPED_TRACE(c.name);
    LocalBox d;
    d.state.localMode = 0;
    d.state.ansiDetected = 0;
    const auto fillForeground = static_cast<int16_t>(c.fillBackground != 0 ? 7 : 0);
    DrawBox(d.door, 2, 3, 5, 12, 1, 15, 1, fillForeground, c.fillBackground, '.', c.shadow,
            std::string("Hi"), 14, 1);
    EXPECT_EQ(d.line.sent.find('\x1b'), std::string::npos);
    const CallerTerminal caller(d.line.sent);
    const std::string inside = c.fillBackground != 0 ? "........" : "        ";
    const std::string rows[] = {"\xda\xc4\xb4 Hi \xc3\xc4\xbf", "\xb3" + inside + "\xb3",
                                "\xb3" + inside + "\xb3", "\xc0" + Repeat(8, '\xc4') + "\xd9"};
    auto shown = [&](int row, int column) {
      const int ch = caller.At(row, column).ch;
      return ch == 0 ? ' ' : ch;
    };
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(shown(r + 1, 2), ' ') << "row " << r + 1;
      for (int col = 0; col < 10; ++col) {
        const int want = static_cast<unsigned char>(rows[r][static_cast<size_t>(col)]);
        EXPECT_EQ(shown(r + 1, col + 3), want) << "row " << r + 1 << " column " << col + 3;
      }
    }
    EXPECT_EQ(shown(7, 3), ' ') << "nothing runs on past the box";
    EXPECT_EQ(d.local.ReadCell(2, 3).ch, 0xda) << "the local screen has the box where it belongs";
    EXPECT_EQ(d.local.ReadCell(5, 12).ch, 0xd9);
  }
}

}  // namespace
}  // namespace lintel
