// AskYesNo, AskHotKey, Pause and AskMore over ReadKey. A prompt that is
// taken away again is erased from where it began to the end of its row.
#include "lintel/questions.h"

#include <string>

#include "door/input.h"
#include "screen/clear.h"
#include "screen/display.h"

namespace lintel {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The next key of keys (compared upper-cased), or enterKey for ENTER.
char WaitForKeyOf(Door& door, std::string_view keys, char enterKey) {
  for (;;) {
    const InputEnd end = ReadKey(door, 0);
    if (end == InputEnd::Enter && enterKey != 0) return enterKey;
    if (end != InputEnd::Full) continue;
    const char typed = Upper(door.state.inputResult[0]);
    for (char k : keys) {
      if (Upper(k) == typed) return k;
    }
  }
}

// Shows a prompt that is taken away after the key: where it began is
// remembered, and erased from there once the key has come.
class TransientPrompt {
 public:
  TransientPrompt(Door& door, std::string_view text, const TextOptions& options)
      : door_(door), row_(door.state.cursorRow), column_(door.state.cursorColumn) {
    Show(door, text, options);
  }
  void TakeAway() {
    DoorState& s = door_.state;
    if (s.ansiDetected == -1 && column_ <= 79) {
      ClearToEndOfLine(door_, row_, column_, 0);
    } else {
      NewLines(door_, 1);
    }
  }

 private:
  Door& door_;
  int16_t row_, column_;
};

}  // namespace

bool AskYesNo(Door& door, std::string_view question, bool defaultYes, const TextOptions& options) {
  TextOptions plain = options;
  plain.colourCodes = false;
  Show(door, std::string(question) + (defaultYes ? " (Y/n) " : " (y/N) "), plain);
  const bool yes = WaitForKeyOf(door, "YN", defaultYes ? 'Y' : 'N') == 'Y';
  Show(door, yes ? "Yes" : "No", {.foreground = 15, .lineEnd = true});
  return yes;
}

char AskHotKey(Door& door, std::string_view prompt, std::string_view keys, char enterKey,
               const TextOptions& options) {
  Show(door, prompt, options);
  const char key = WaitForKeyOf(door, keys, enterKey);
  Show(door, std::string(1, key), {.foreground = 15, .lineEnd = true, .colourCodes = false});
  return key;
}

void Pause(Door& door, std::string_view text, const TextOptions& options) {
  TransientPrompt prompt(door, text, options);
  ReadKey(door, 0);
  prompt.TakeAway();
}

MoreAnswer AskMore(Door& door, const TextOptions& options) {
  TransientPrompt prompt(door, "More: (C)ontinue, (N)on-stop, (Q)uit? ", options);
  const char key = WaitForKeyOf(door, "CNQ", 'C');
  prompt.TakeAway();
  if (key == 'N') return MoreAnswer::NonStop;
  if (key == 'Q') return MoreAnswer::Quit;
  return MoreAnswer::Continue;
}

}  // namespace lintel
