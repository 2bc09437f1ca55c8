// A text or ANSI art file shown to the caller: .ANS files as drawn (the
// SAUCE record and everything from the first Ctrl-Z left off), other files
// (.ASC, .TXT) as plain text, in screens with a "more" question between
// them. The line turns the file's CP437 into UTF-8 for a UTF-8 caller; a
// caller without ANSI gets the text with every escape sequence taken out.
// The tracked cursor ends where the file left the cursor, so the door's
// next output goes on from there.
#pragma once

#include <cstdint>
#include <string>

#include "door/base/door_context.h"

namespace lintel {

struct FileDisplayOptions {
  bool more = true;  // the more question after each screen
  // Rows a screen holds: 0 for the caller's screen length from the drop
  // file, at most 23 (the rows of the door's text).
  int16_t screenRows = 0;
};

enum class DisplayEnd { Shown, Quit };

// Shows the file (a DOS or Linux path, found as every door file is); Quit
// when the caller answered the more question so. A missing or unreadable
// file ends the door through the error trap, with a diagnostic naming it.
DisplayEnd ShowFile(Door& door, const std::string& path, const FileDisplayOptions& options = {});

// The displayable part of a file's bytes: cut at the first Ctrl-Z, or
// before a SAUCE record (and its comment block) that has none in front.
std::string DisplayableText(std::string bytes);

}  // namespace lintel
