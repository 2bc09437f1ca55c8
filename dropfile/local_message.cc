// ShowLocalMessage, PauseForKey and ShowRefusal.
#include "dropfile/local_message.h"

#include <algorithm>
#include <array>

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "platform/os/diagnostic.h"
#include "platform/os/signals.h"

namespace lintel {

// Speaks to the sysop and ends a refused run. ShowRefusal takes the refusal a reader threw, sends
// out its diagnostic first, then the optional screen text, the fixed delay and the key pause, and
// finishes with EndProgram, so its caller gets no control back. PauseForKey does nothing when the
// door's skipPauses is set.
void ShowLocalMessage(Door& door, const std::string& text, int foreground, int background) {
  door.local.Bell();
  if (foreground >= 0) door.local.SetColour(foreground, background);
  door.local.Print(text + "\r\n");
  door.local.Present();
}

void PauseForKey(Door& door, int ms) {
  if (door.skipPauses) return;
  const int64_t deadline = MonotonicMs(door) + ms;
  while (door.keyboard.ReadKey().empty() && !platform::HangupSignalled()) {
    int64_t remaining = deadline - MonotonicMs(door);
    if (remaining <= 0) return;
    std::array<int, 2> fds{door.keyboard.WaitFd(), platform::HangupWakeFd()};
    // A wait is asked for in slices of at most 100 ms, after which the loop looks again at the
    // key, the hang-up and the deadline.
    WaitFor(door, fds, static_cast<int>(std::min<int64_t>(remaining, 100)));
  }
}

void ShowRefusal(Door& door, const DropFileRefusal& refusal) {
  if (!refusal.diagnostic.empty()) platform::Diagnostic(refusal.diagnostic);
  if (!refusal.trapMessage.empty()) {
    platform::Diagnostics().SetTrapMessage(refusal.trapMessage, refusal.diagnostic);
  }
  if (!refusal.screenText.empty()) {
    door.local.Bell();
    if (refusal.foreground >= 0) door.local.SetColour(refusal.foreground, refusal.background);
    door.local.Print(refusal.screenText);
    door.local.Present();
  }
  if (refusal.delaySeconds > 0) Delay(door, static_cast<int16_t>(refusal.delaySeconds));
  if (refusal.keyPauseMs > 0) PauseForKey(door, refusal.keyPauseMs);
  EndProgram();
}

}  // namespace lintel
