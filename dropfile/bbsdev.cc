// BBSDEV.DRP reader: the version and the connection checked first, the
// caller's fields from one line table, then what the file says about the
// line (socket, character set) and the minutes left until the logoff time.
//
// Choices: "no limit" (an empty logoff time) is 1440 minutes, and so is a
// logoff time further away: a door call does not last a day, and the
// sysop's added minutes then stay far inside 16 bits. A logoff time of
// another form counts as no limit and is reported on standard error. A
// socket carries telnet, as a DOOR32.SYS telnet socket does; a serial call
// is on stdio unless a setting names the device. Only "N" hides the call
// from the local screen. "sysop" and "cosysop" are the levels 255 and 254.
//
// Error labels: 2950 ReadBbsdevDrp, 2960 reading the lines, 2970 the
// version and the connection, 2980 filling the fields, 2990 the line and
// the time.
#include "dropfile/bbsdev.h"

#include <optional>

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "door/base/numbers.h"
#include "dropfile/refusal.h"
#include "dropfile/text_rules.h"
#include "dropfile/utc_time.h"
#include "platform/os/ascii.h"
#include "platform/os/cp437.h"
#include "platform/os/diagnostic.h"
#include "platform/os/utf8.h"

namespace lintel {
namespace {

constexpr int16_t kBbsdevLines = 19;
constexpr int16_t kNoLimitMinutes = 1440;
constexpr size_t kShownValue = 24;  // a refused value is cut so each line fits the screen

enum class Connection { Local, Stdio, Socket, Serial };

struct ConnectionName {
  std::string_view name;
  Connection connection;
  const char* baudRate;  // what the status line shows for the call
};

constexpr ConnectionName kConnections[] = {
    {.name = "local", .connection = Connection::Local, .baudRate = "LOCAL"},
    {.name = "stdio", .connection = Connection::Stdio, .baudRate = "STDIO"},
    {.name = "socket", .connection = Connection::Socket, .baudRate = "SOCKET"},
    {.name = "serial", .connection = Connection::Serial, .baudRate = "SERIAL"},
};

struct LevelName {
  std::string_view name;
  int32_t level;
};

constexpr LevelName kLevels[] = {
    {.name = "sysop", .level = 255},
    {.name = "cosysop", .level = 254},
};

// The character sets the line driver knows; any other leaves the door's own.
struct CharsetName {
  std::string_view name;
  const char* charset;
};

constexpr CharsetName kCharsets[] = {
    {.name = "utf-8", .charset = "utf-8"},
    {.name = "utf8", .charset = "utf-8"},
    {.name = "ibm437", .charset = "cp437"},
    {.name = "cp437", .charset = "cp437"},
};

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Refused the way the configuration error is, with the reason also in the
// diagnostic for the BBS's log.
[[noreturn]] void RefuseFile(const std::string& reason, const std::string& advice) {
  Refuse(
      {.screenText = "\r\n" + Utf8TextToCp437(reason) + "\r\n" + Utf8TextToCp437(advice) + "\r\n",
       .diagnostic = reason + " " + advice,
       .delaySeconds = 3});
}

// A value from the file as part of a message: control bytes (a lone CR or
// LF inside a line) would break the one-line diagnostic.
std::string Printable(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return out;
}

std::string Quoted(std::string_view value) {
  return "\"" + Printable(Left(value, kShownValue)) + "\"";
}

// Version 1 and every 1.x; a new major version may mean anything.
void CheckVersion(const std::string& version) {
  if (version.substr(0, version.find('.')) == "1") return;
  RefuseFile("BBSDEV.DRP version " + Quoted(version) + " is not supported.",
             "This door reads version 1.x.");
}

const ConnectionName& FindConnection(const std::string& type) {
  const std::string lower = ascii::LowerCase(type);
  for (const ConnectionName& c : kConnections) {
    if (c.name == lower) return c;
  }
  RefuseFile("BBSDEV.DRP connection type " + Quoted(type) + " is not supported.",
             "This door takes local, stdio, socket or serial.");
}

void ReadConnection(Door& door, const std::string& type, const std::string& parameter) {
  DoorState& s = door.state;
  const ConnectionName& c = FindConnection(type);
  s.baudRate = c.baudRate;
  s.comPort = c.connection == Connection::Local ? 0 : 1;
  if (c.connection != Connection::Socket) return;
  if (!AllDigits(parameter)) {
    RefuseFile("BBSDEV.DRP socket connection without a descriptor.",
               "Line 3 holds " + Quoted(parameter) + ", not a descriptor number.");
  }
  door.lineDefaults.line = "fd:" + Digits(Number32(parameter));
  door.lineDefaults.telnet = true;
}

template <auto Field>
void ReadUtf8Text(DoorState& s, const std::string& v) {
  s.*Field = Utf8TextToCp437(v);
}

// The alias is also the name the run counter knows the caller by.
void ReadAlias(DoorState& s, const std::string& v) {
  s.callerAlias = Utf8TextToCp437(v);
  s.callerName = s.callerAlias;
}

void ReadAnsi(DoorState& s, const std::string& v) {
  s.graphicsText = v;
  const bool ansi = v == "Y";
  s.ansiDetected = ansi ? -1 : 0;
  s.colorEnabled = ansi ? -1 : 0;
}

void ReadAccessLevel(DoorState& s, const std::string& v) {
  const std::string lower = ascii::LowerCase(v);
  for (const LevelName& l : kLevels) {
    if (l.name == lower) {
      s.securityLevel = l.level;
      return;
    }
  }
  s.securityLevel = Number32(v);
}

void ReadLocalDisplay(DoorState& s, const std::string& v) { s.localDisplay = v == "N" ? 0 : -1; }

using S = DoorState;

// Lines 1 to 3, 11 and 12 concern the door and its line, not the state;
// lines 5 (user key), 6 (width), 9 (RIP), 10 (CTerm), 14 (BBS software)
// and 16 (sysop alias) fill no field.
constexpr LineRule kLines[] = {
    {.line = 4, .read = ReadAlias, .write = nullptr},
    {.line = 7, .read = ReadInteger<&S::screenLines>, .write = nullptr},
    {.line = 8, .read = ReadAnsi, .write = nullptr},
    {.line = 13, .read = ReadUtf8Text<&S::languageText>, .write = nullptr},
    {.line = 15, .read = ReadUtf8Text<&S::systemName>, .write = nullptr},
    {.line = 17, .read = ReadAccessLevel, .write = nullptr},
    {.line = 18, .read = ReadInteger<&S::nodeNumber>, .write = nullptr},
    {.line = 19, .read = ReadLocalDisplay, .write = nullptr},
};

std::string CharsetOf(const std::string& name) {
  const std::string lower = ascii::LowerCase(name);
  for (const CharsetName& c : kCharsets) {
    if (c.name == lower) return c.charset;
  }
  return {};
}

// Whole minutes until the logoff time, so the door ends before it.
int16_t MinutesUntil(Door& door, const std::string& logoff) {
  if (logoff.empty()) return kNoLimitMinutes;
  std::optional<int64_t> at = ParseUtcTime(logoff);
  if (!at) {
    platform::Diagnostic("BBSDEV.DRP logoff time \"" + Printable(logoff) +
                         "\" is not of the form YYYY-MM-DDTHH:MM:SSZ; no time limit");
    return kNoLimitMinutes;
  }
  const int64_t seconds = *at - door.clock.UnixSeconds();
  if (seconds <= 0) return 0;
  return static_cast<int16_t>(std::min<int64_t>(seconds / 60, kNoLimitMinutes));
}

// Decodes the character at text[at]; returns the bytes it took (at least
// one), with codePoint empty when they are no well-formed character.
size_t DecodeOne(std::string_view text, size_t at, std::optional<char32_t>& codePoint) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  codePoint.reset();
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  const std::optional<platform::Utf8Lead> l = platform::FindUtf8Lead(lead);
  if (!l) return 1;
  const int length = l->continuations + 1;
  char32_t value = lead & (0xFF >> (length + 1));
  for (int k = 1; k < length; ++k) {
    const size_t i = at + static_cast<size_t>(k);
    const uint8_t low = k == 1 ? l->secondLow : 0x80;
    const uint8_t high = k == 1 ? l->secondHigh : 0xBF;
    // A broken sequence is one "?"; the byte that broke it starts afresh.
    if (i >= text.size() || byte(i) < low || byte(i) > high) return static_cast<size_t>(k);
    value = (value << 6) | (byte(i) & 0x3F);
  }
  codePoint = value;
  return static_cast<size_t>(length);
}

void CheckVersionAndConnection(Door& door, const std::vector<std::string>& lines) {
  CheckVersion(lines[0]);
  ReadConnection(door, lines[1], lines[2]);
}

void AfterTable(Door& door, std::vector<std::string>& lines, const std::string& /*path*/) {
  door.state.minutesLeftAtStart = MinutesUntil(door, lines[10]);
  door.lineDefaults.charset = CharsetOf(lines[11]);
}

}  // namespace

std::string Utf8TextToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    std::optional<char32_t> codePoint;
    at += DecodeOne(utf8, at, codePoint);
    // Printable ASCII is itself; controls have no glyph of their own here.
    std::optional<uint8_t> glyph;
    if (codePoint && *codePoint >= 0x20 && *codePoint < 0x7F) {
      glyph = static_cast<uint8_t>(*codePoint);
    } else if (codePoint && *codePoint >= 0x80) {
      glyph = platform::UnicodeToCp437(*codePoint);
    }
    out += glyph ? static_cast<char>(*glyph) : '?';
  }
  return out;
}

constexpr LineFormat kBbsdevFormat{.kind = BbsdevDrp,
                                   .label = 2950,
                                   .lineCount = kBbsdevLines,
                                   .missing = MissingLines::Empty,
                                   .minimumSize = 0,
                                   .rules = kLines,
                                   .check = CheckVersionAndConnection,
                                   .after = AfterTable};

void ReadBbsdevDrp(Door& door, const std::string& path) {
  ReadLineFormat(door, path, kBbsdevFormat);
}

}  // namespace lintel
