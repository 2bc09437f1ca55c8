// The sysop's local screen as the door uses it: the console device (an
// ANSI.SYS interpreter writing at the cursor) and direct access as the BIOS
// gave it. The screen lives in memory; when the console is a terminal a
// presenter mirrors it there: at once where the door asks for it
// (Present), and otherwise once output has settled, so that a burst is one
// update and the caller's bytes never wait behind the sysop's screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/console/text_screen.h"

namespace lintel::platform {

class AnsiConsole;
class Presenter;

class LocalScreen {
 public:
  LocalScreen();
  ~LocalScreen();
  LocalScreen(const LocalScreen&) = delete;
  LocalScreen& operator=(const LocalScreen&) = delete;

  // The console device: bytes with ANSI.SYS sequences, written at the cursor.
  void Write(std::string_view bytes);
  // Teletype output at the cursor in the current attribute: CR, LF, BS and BEL
  // act, every other byte shows its glyph; wraps and scrolls in the window.
  void Print(std::string_view text);
  // Colour for later Print and Clear: foreground (16 added blinks) on background.
  void SetColour(int foreground, int background);
  void SetAttribute(uint8_t attr);
  void PutText(int row, int column, uint8_t attr, std::string_view text);
  void SetWindow(int top, int bottom);
  // Blanks the text window in the current attribute; cursor to the window's top-left.
  void Clear();
  void SetCursor(int row, int column);
  void SetCursorVisible(bool visible);
  Cell ReadCell(int row, int column) const;
  void Bell();

  // Shows what changed on the sysop's terminal, if there is one, and waits
  // a short while at most until the terminal has taken it: before a pause,
  // a shell or the end of the program, where the sysop must see it exactly.
  void Present();
  // The input loop's present, called whenever it is about to wait with
  // nothing from the caller waiting: draws what changed once the loop has
  // found it pending for kSettleMs, so a burst of output is one update, at
  // most one per kSettleMs, and never skipped. Never waits for the
  // terminal. Returns how many milliseconds until it wants to be called
  // again, or -1 when the terminal is up to date.
  int PresentWhenIdle(int64_t monotonicMs);
  static constexpr int kSettleMs = 10;
  // Mirrors the screen on a terminal from now on (nullptr: headless).
  void AttachPresenter(std::unique_ptr<Presenter> presenter);
  bool HasTerminal() const { return presenter_ != nullptr; }
  // The sysop's terminal the screen is mirrored on, or -1 when headless.
  int TerminalFd() const;
  // Suspends the mirror (normal terminal mode) for a shell, and takes it back.
  void SuspendTerminal();
  void ResumeTerminal();
  int BellCount() const { return bells_; }

  TextScreen& Screen() { return screen_; }
  const TextScreen& Screen() const { return screen_; }

 private:
  TextScreen screen_;
  std::unique_ptr<AnsiConsole> console_;
  std::unique_ptr<Presenter> presenter_;
  int64_t pendingSince_ = -1;  // when PresentWhenIdle first found the terminal behind
  int bells_ = 0;
};

}  // namespace lintel::platform
