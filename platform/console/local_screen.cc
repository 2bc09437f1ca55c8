// LocalScreen: the console device and direct access over one text screen,
// and the hand-over to the presenter when the sysop has a terminal.
#include "platform/console/local_screen.h"

#include <algorithm>

#include "platform/console/ansi_console.h"
#include "platform/console/presenter.h"

namespace lintel::platform {

namespace {

// Keeps the sysop's screen in memory and mirrors it on a terminal while a presenter is attached.
// Write goes through the ANSI interpreter, while Print, PutText and the setters change the same
// TextScreen directly, so both ways share one cursor and attribute. Changes to the screen are not
// drawn as they are made: the terminal catches up in Present, or in PresentWhenIdle, which uses
// pendingSince_ to gather a burst into one update. A bell goes to the presenter at once.
constexpr int kStalledRetryMs = 100;

}  // namespace

// The console keeps a reference to screen_ and the lambda keeps this, so the object must not move.
// screen_ is declared first and so outlives the console.
LocalScreen::LocalScreen() : console_(std::make_unique<AnsiConsole>(screen_, [this] { Bell(); })) {}

// Defined here because the header only forward-declares the types its unique_ptrs must delete.
LocalScreen::~LocalScreen() = default;

void LocalScreen::Write(std::string_view bytes) { console_->Write(bytes); }

// Bypasses the parser, so ESC and TAB show as glyphs and a sequence half received by Write is not
// disturbed.
void LocalScreen::Print(std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\r': screen_.cursorColumn = 1; break;
      case '\n': screen_.Index(); break;
      case '\b': screen_.cursorColumn = std::max(1, screen_.cursorColumn - 1); break;
      case '\a': Bell(); break;
      default: screen_.PutGlyph(static_cast<uint8_t>(c)); break;
    }
  }
}

void LocalScreen::SetColour(int foreground, int background) {
  SetAttribute(MakeAttribute(foreground, background));
}

void LocalScreen::SetAttribute(uint8_t attr) { screen_.attribute = attr; }

void LocalScreen::PutText(int row, int column, uint8_t attr, std::string_view text) {
  screen_.PutText(row, column, attr, text);
}

void LocalScreen::SetWindow(int top, int bottom) {
  screen_.windowTop = std::clamp(top, 1, kScreenRows);
  // Clamped against the corrected top, so the window keeps at least one row: top 10 with bottom 5
  // gives row 10 alone.
  screen_.windowBottom = std::clamp(bottom, screen_.windowTop, kScreenRows);
}

void LocalScreen::Clear() { screen_.ClearWindow(); }

void LocalScreen::SetCursor(int row, int column) {
  screen_.cursorRow = std::clamp(row, 1, kScreenRows);
  screen_.cursorColumn = std::clamp(column, 1, kScreenColumns);
}

void LocalScreen::SetCursorVisible(bool visible) { screen_.cursorVisible = visible; }

Cell LocalScreen::ReadCell(int row, int column) const { return screen_.At(row, column); }

void LocalScreen::Bell() {
  ++bells_;
  if (presenter_) presenter_->Ring();
}

void LocalScreen::Present() {
  if (!presenter_) return;
  presenter_->PresentAll(screen_);
  pendingSince_ = -1;
}

int LocalScreen::PresentWhenIdle(int64_t monotonicMs) {
  if (!presenter_ || !presenter_->Behind(screen_)) {
    pendingSince_ = -1;
    return -1;
  }
  // Later output does not move the start, so a steady stream cannot put off the update. Found
  // behind at 1000, the terminal is due at 1010, and a call at 1004 returns 6.
  if (pendingSince_ < 0) pendingSince_ = monotonicMs;
  const int64_t due = pendingSince_ + kSettleMs;
  if (monotonicMs < due) return static_cast<int>(due - monotonicMs);
  presenter_->Present(screen_);
  if (!presenter_->Behind(screen_)) {
    pendingSince_ = -1;
    return -1;
  }
  // A terminal that has not taken it all is looked at again only a while
  // later, so one that has stopped reading costs the door few wake-ups.
  const int again = presenter_->Writing() ? kStalledRetryMs : kSettleMs;
  // Shifts the start so that start plus kSettleMs falls on the next try: at 2000 with a wait of
  // 100 it becomes 2090, due at 2100.
  pendingSince_ = monotonicMs + again - kSettleMs;
  return again;
}

void LocalScreen::AttachPresenter(std::unique_ptr<Presenter> presenter) {
  // Text may have been written before a terminal was attached, so the whole screen is shown at
  // once; with nullptr Present does nothing.
  presenter_ = std::move(presenter);
  Present();
}

int LocalScreen::TerminalFd() const { return presenter_ ? presenter_->Fd() : -1; }

void LocalScreen::SuspendTerminal() {
  if (presenter_) presenter_->Suspend();
}

void LocalScreen::ResumeTerminal() {
  if (!presenter_) return;
  presenter_->Resume();
  presenter_->PresentAll(screen_);
}

}  // namespace lintel::platform
