// The plea screen, drawn on white: a credits box at the left and four lines
// of blue text at the right.
#include "app/plea_screen.h"

#include "door/base/numbers.h"
#include "door/carrier.h"
#include "door/prompts.h"
#include "door/shutdown.h"
#include "screen/boxit.h"
#include "screen/clear.h"
#include "screen/display.h"

namespace beckon {
namespace {

struct CreditLine {
  int16_t row;
  int16_t column;
  const char* text;
};
constexpr CreditLine kCredits[] = {
    {.row = 17, .column = 12, .text = "The Beckon team"},
    {.row = 18, .column = 7, .text = "door & Lintel toolkit"},
    {.row = 19, .column = 12, .text = "for Linux BBSes"},
};

// At most this many keys are discarded, so that a flood cannot hold the door here.
constexpr int kMostKeysDiscarded = 4096;

// What the caller or the sysop typed before the plea was shown is no answer to it.
void DiscardTypeAhead(lintel::Door& door) {
  door.line.FlushInput();
  lintel::CheckEvents(door);
  for (int i = 0; i < kMostKeysDiscarded && !door.keyboard.ReadKey().empty(); ++i) {
  }
}

// A caller's name is shown as written: colour codes in it are the caller's
// letters, not colours.
void PleaLine(lintel::Door& door, const std::string& text, int16_t row, bool raw = false) {
  if (raw) door.state.rawTextOnce = 1;
  lintel::ShowText(door, text, 1, 7, /*blink=*/0, /*bell=*/0, row, /*column=*/40,
                   /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
  lintel::CheckEvents(door);
}

}  // namespace

void ShowPleaScreen(lintel::Door& door, const PlayCountTable& table) {
  lintel::ClearScreen(door, 7);
  lintel::CheckEvents(door);
  std::string title = "Written By";
  lintel::DrawBox(door, /*top=*/15, /*left=*/5, /*bottom=*/20, /*right=*/30, /*frameStyle=*/4,
                  /*frameForeground=*/12, /*frameBackground=*/1, /*fillForeground=*/14,
                  /*fillBackground=*/1, /*fillChar=*/32, /*shadow=*/1, title,
                  /*titleForeground=*/14, /*titleBackground=*/1);
  lintel::CheckEvents(door);
  for (const CreditLine& credit : kCredits) {
    lintel::ShowText(door, credit.text, 14, 1, /*blink=*/0, /*bell=*/0, credit.row, credit.column,
                     /*newLineAfter=*/0, /*centre=*/0, /*caseMode=*/0);
    lintel::CheckEvents(door);
  }
  PleaLine(door, table.CallerName() + " you have played", 15, /*raw=*/true);
  PleaLine(door, "this door " + lintel::Digits(table.CallerCount()) + " time(s) so far.", 16);
  PleaLine(door, "How about contributing to help", 17);
  PleaLine(door, "register this fine door program?", 18);
  DiscardTypeAhead(door);
  lintel::PressEnterPrompt(door);
  lintel::CheckEvents(door);
  lintel::ClearScreen(door, 0);
  lintel::CheckEvents(door);
  lintel::DoorShutdown(door, lintel::kNoClosingLines);
}

}  // namespace beckon
