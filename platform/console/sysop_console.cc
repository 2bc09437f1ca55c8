// SysopConsole: the keyboard forwarded to the console's, the choice made
// once the line allows it, and the router told where the screen is drawn.
#include "platform/console/sysop_console.h"

#include "platform/console/console_select.h"
#include "platform/console/presenter.h"
#include "platform/os/diagnostic.h"

namespace lintel::platform {

// Holds at most one choice of terminal and keyboard for the sysop and drops both if the decided
// line proves to be that terminal. Keys() hands out a single forwarding object, so a caller's
// reference stays good while LineKnown and Detach swap the keyboard inside it. With none inside,
// reads give an empty string and the wait calls give -1.
class SysopConsole::ForwardingKeyboard final : public Keyboard {
 public:
  void Use(std::unique_ptr<Keyboard> keyboard) { inner_ = std::move(keyboard); }
  std::string ReadKey() override { return inner_ ? inner_->ReadKey() : std::string(); }
  int WaitFd() const override { return inner_ ? inner_->WaitFd() : -1; }
  int PendingMs() override { return inner_ ? inner_->PendingMs() : -1; }

 private:
  std::unique_ptr<Keyboard> inner_;
};

SysopConsole::SysopConsole(std::string setting, LocalScreen& local, Clock& clock)
    : setting_(std::move(setting)),
      local_(local),
      clock_(clock),
      keys_(std::make_unique<ForwardingKeyboard>()) {}

SysopConsole::~SysopConsole() = default;

Keyboard& SysopConsole::Keys() { return *keys_; }

void SysopConsole::LineKnown(const std::vector<FileIdentity>& line, bool decided) {
  if (settled_) {
    // Detach sets terminalFd_ to -1, so repeated calls neither detach nor warn again.
    if (terminalFd_ >= 0 && decided && FdIsAmong(terminalFd_, line)) {
      Detach();
      Diagnostics().SetDrawnTerminal(-1);
      Warning("LINTEL_CONSOLE=" + setting_ +
              " is the caller's own line; the call goes on headless");
    }
    return;
  }
  // Without a setting the console depends on the line; a setting is used
  // at once unless it may be the caller's line.
  if (setting_.empty() && !decided) return;
  ConsoleChoice choice = SelectConsole(setting_, line, clock_);
  // Leaves settled_ false, so the next call selects again with the line known by then.
  if (choice.callerLine && !decided) return;
  settled_ = true;
  if (!choice.error.empty()) Warning(choice.error + "; the call goes on headless");
  if (choice.presenter) {
    const int rows = choice.presenter->Rows(), columns = choice.presenter->Columns();
    if (rows < kScreenRows || columns < kScreenColumns) {
      Warning("the sysop's terminal (LINTEL_CONSOLE=" + (setting_.empty() ? "tty" : setting_) +
              ") is " + std::to_string(columns) + "x" + std::to_string(rows) +
              ", smaller than the door's 80x25 screen: the plea, the ENTER prompt and the "
              "status lines are cut off; make it at least 80 columns by 25 rows");
    }
    // Read before the move below empties choice.presenter.
    terminalFd_ = choice.presenter->Fd();
    Diagnostics().SetDrawnTerminal(terminalFd_);
    local_.AttachPresenter(std::move(choice.presenter));
  }
  keys_->Use(std::move(choice.keyboard));
}

// Leaves settled_ alone: once a choice was made, a later LineKnown does not pick another terminal.
void SysopConsole::Detach() {
  local_.AttachPresenter(nullptr);
  keys_->Use(nullptr);
  terminalFd_ = -1;
}

// Detach goes first, since text let out on the alternate screen would vanish with it.
void SysopConsole::GiveBack() {
  Detach();
  Diagnostics().Finish();
}

}  // namespace lintel::platform
