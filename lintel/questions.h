// The questions every door asks: yes or no with a default, a choice of
// hot keys, a pause for any key, and the "more" pause between screens of a
// long display. Each reads one key at a time without echo, takes letters in
// either case, passes over any key it has no use for, and keeps every rule
// of the input loop (the keyboard timeout, the caller's time, the sysop's
// keys, the carrier).
#pragma once

#include <string_view>

#include "door/base/door_context.h"
#include "lintel/output.h"

namespace lintel {

// The question, then " (Y/n) " or " (y/N) " by the default; Y or N, or
// ENTER for the default. The answer is shown as "Yes" or "No" with a line end.
bool AskYesNo(Door& door, std::string_view question, bool defaultYes,
              const TextOptions& options = {.foreground = 14});

// The prompt, then one of keys (letters in either case); ENTER gives
// enterKey unless it is 0. The key is shown and the line ended. Returns the
// key as keys lists it.
char AskHotKey(Door& door, std::string_view prompt, std::string_view keys, char enterKey = 0,
               const TextOptions& options = {.foreground = 14});

// The text at the current position until any key; an ANSI caller's line is
// then erased and the cursor put back where the text began, a plain
// caller's line ended.
void Pause(Door& door, std::string_view text = "Press any key to continue . . .",
           const TextOptions& options = {.foreground = 15});

enum class MoreAnswer { Continue, NonStop, Quit };

// "More: (C)ontinue, (N)on-stop, (Q)uit?" at the current position, erased
// like Pause's; ENTER continues.
MoreAnswer AskMore(Door& door, const TextOptions& options = {.foreground = 14});

}  // namespace lintel
