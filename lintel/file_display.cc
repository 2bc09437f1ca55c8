// ShowFile: the file read whole (up to a bound), cut to what is displayable,
// and sent a line at a time to both screens past ShowText, since art places
// itself. A scratch console of the same kind as the local screen follows
// the bytes so the tracked cursor ends where the caller's cursor does.
#include "lintel/file_display.h"

#include <algorithm>

#include "door/base/door_error.h"
#include "door/base/texts.h"
#include "door/carrier.h"
#include "lintel/questions.h"
#include "platform/console/ansi_console.h"
#include "platform/console/text_screen.h"
#include "platform/os/file_fault.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace lintel {
namespace {

// Tested before each read, not after, so the text can pass this bound by less than one buffer;
// whatever follows in the file is dropped without an error.
constexpr size_t kLargestFile = 4u << 20;
constexpr size_t kSauceSize = 128;
constexpr size_t kCommentLine = 64;
constexpr char kCtrlZ = '\x1a';
constexpr int kTextRows = 23;

std::string ReadWhole(const std::string& path) {
  using platform::DescribeFileFault;
  using platform::FileAction;
  const platform::Resolved resolved = platform::ResolvePath(path, false);
  // An error from any step falls through to the one raise at the end: a failed resolve skips the
  // open, a failed open skips the reads, and a failed read discards the bytes gathered so far.
  int16_t err = resolved.errNumber;
  platform::FileHandle file;
  if (err == 0) file = platform::OpenFile(resolved.path, platform::OpenHow::Read, err);
  std::string bytes;
  while (err == 0 && bytes.size() < kLargestFile) {
    char buffer[8192];
    size_t got = 0;
    err = file.Read(buffer, sizeof buffer, got);
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  if (err != 0) RaiseDoorError(err, DescribeFileFault(path, err, FileAction::Read));
  return bytes;
}

// A line as a caller without ANSI is sent it: escape sequences taken out.
std::string WithoutSequences(std::string_view line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\x1b') {
      out.push_back(line[i]);
      continue;
    }
    if (i + 1 < line.size() && line[i + 1] == '[') {
      i += 2;
      // Parameter bytes are skipped up to the final byte, 0x40 to 0x7e, which the for loop's own
      // step then passes: ESC [1;31mHi leaves Hi. A sequence with no final byte swallows the rest
      // of the line.
      while (i < line.size() &&
             (static_cast<uint8_t>(line[i]) < 0x40 || static_cast<uint8_t>(line[i]) > 0x7e)) {
        ++i;
      }
    } else {
      // Any other escape is taken as two bytes, ESC and the one after it.
      ++i;
    }
  }
  return out;
}

bool IsAnsiArt(const std::string& path) { return UpperCase(path).ends_with(".ANS"); }

class FileSender {
 public:
  // The scratch screen and the local screen both start from the tracked cursor, clamped to the
  // text rows, so relative cursor moves in the file land on the same cells in both.
  explicit FileSender(Door& door) : door_(door), console_(scratch_, [] {}) {
    scratch_.windowBottom = kTextRows;
    scratch_.cursorRow = std::clamp<int>(door.state.cursorRow, 1, kTextRows);
    scratch_.cursorColumn = std::clamp<int>(door.state.cursorColumn, 1, platform::kScreenColumns);
    if (door.state.localDisplay == -1)
      door.local.SetCursor(scratch_.cursorRow, scratch_.cursorColumn);
  }
  void Send(const std::string& bytes) {
    if (bytes.empty()) return;
    const DoorState& s = door_.state;
    if (s.localMode == 0) door_.line.Send(bytes);
    if (s.localDisplay == -1) door_.local.Write(bytes);
    console_.Write(bytes);
    // Art may move the cursor below the text rows; the tracked row is held at 23 at most.
    door_.state.cursorRow = static_cast<int16_t>(std::min(scratch_.cursorRow, kTextRows));
    door_.state.cursorColumn = static_cast<int16_t>(scratch_.cursorColumn);
  }

 private:
  Door& door_;
  // Declared before console_, which is built on it: members are initialised in this order.
  platform::TextScreen scratch_;
  platform::AnsiConsole console_;
};

}  // namespace

std::string DisplayableText(std::string bytes) {
  const size_t ctrlZ = bytes.find(kCtrlZ);
  if (ctrlZ != std::string::npos) {
    bytes.resize(ctrlZ);
    return bytes;
  }
  // Only reached without a Ctrl-Z, since a cut there already drops any record behind it.
  if (bytes.size() >= kSauceSize && bytes.compare(bytes.size() - kSauceSize, 7, "SAUCE00") == 0) {
    const size_t comments = static_cast<uint8_t>(bytes[bytes.size() - kSauceSize + 104]);
    size_t end = bytes.size() - kSauceSize;
    // The comment block is a 5-byte mark and 64 bytes a line. In a 1000-byte file with 2 comment
    // lines, end is 872 and block 133, so the text ends at 739. The block is cut only if it fits
    // and its mark is found; otherwise only the record goes.
    const size_t block = 5 + comments * kCommentLine;
    if (comments > 0 && end >= block && bytes.compare(end - block, 5, "COMNT") == 0) end -= block;
    bytes.resize(end);
  }
  return bytes;
}

DisplayEnd ShowFile(Door& door, const std::string& path, const FileDisplayOptions& options) {
  // The whole file is read before anything is sent, so a file that cannot be read raises its error
  // with nothing of it shown.
  const std::string text = Labelled(1400, [&] { return DisplayableText(ReadWhole(path)); });
  const DoorState& s = door.state;
  const bool ansi = s.ansiDetected == -1;
  const bool art = IsAnsiArt(path);
  int rows = options.screenRows > 0 ? options.screenRows : s.screenLines;
  // A length outside 2 to 23 becomes 23, so a caller's 25-line screen pages as 23 rows, and rows -
  // 1 below is at least 1.
  if (rows < 2 || rows > kTextRows) rows = kTextRows;
  bool more = options.more;

  FileSender sender(door);
  int linesThisScreen = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    const bool lineEnd = end != std::string::npos;
    std::string line = text.substr(at, lineEnd ? end - at : std::string::npos);
    at = lineEnd ? end + 1 : text.size();
    // The line gets the door's own line end when sent, so the file's CR must go first.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!ansi) line = WithoutSequences(line);
    sender.Send(line + (lineEnd ? s.crlf : std::string()));
    CheckEvents(door);
    // One row is kept for the question: with 23 rows it comes after 22 lines. Lines are counted by
    // their line ends, so one that wraps counts once, and nothing is asked when no text is left.
    if (lineEnd && more && ++linesThisScreen >= rows - 1 && at < text.size()) {
      linesThisScreen = 0;
      const MoreAnswer answer = AskMore(door);
      if (answer == MoreAnswer::Quit) return DisplayEnd::Quit;
      if (answer == MoreAnswer::NonStop) more = false;
    }
  }
  // Art leaves its last colour set; the door's own output starts from plain.
  if (ansi && art) sender.Send("\x1b[0m");
  return DisplayEnd::Shown;
}

}  // namespace lintel
