// Text for the caller with its options named: the colours, the position,
// centring, a line end, the case, and whether the text's colour codes are
// read. ShowFormatted fills {} placeholders with its arguments, which are
// always shown as they stand, so a caller's name or line can never colour
// or break the text around it.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "door/base/door_context.h"

namespace lintel {

enum class TextCase : int8_t { AsIs, Upper, Lower };

struct TextOptions {
  int16_t foreground = 7;  // PC colours 0-15
  int16_t background = 0;  // 0-7
  bool blink = false;
  bool bell = false;        // the caller's terminal beeps once
  int16_t row = 0;          // 1-23; 0: where the last output ended
  int16_t column = 0;       // 1-80; 0: where the last output ended
  bool centre = false;      // on the row, when the text fits in 80 columns
  bool lineEnd = false;     // a line end after the text
  bool colourCodes = true;  // false: ~ ` @ ^ | { } * % are shown as they stand
  TextCase textCase = TextCase::AsIs;
};

// The text on both screens, colour codes read unless the options say not.
void Show(Door& door, std::string_view text, const TextOptions& options = {});

// One argument of ShowFormatted as text.
inline std::string FormatArgument(std::string_view text) { return std::string(text); }
inline std::string FormatArgument(const char* text) { return std::string(text); }
inline std::string FormatArgument(char c) { return std::string(1, c); }
template <std::integral T>
requires(!std::same_as<T, char> && !std::same_as<T, bool>) std::string FormatArgument(T number) {
  return std::to_string(number);
}

// The format with each {} replaced by the next argument, as one text (no
// colour codes are read here): for files, logs and the like. A {} with no
// argument left stays as it is; arguments beyond the last {} are dropped.
std::string FormatText(std::string_view format, const std::vector<std::string>& arguments);
template <class... Args>
std::string Format(std::string_view format, const Args&... arguments) {
  return FormatText(format, {FormatArgument(arguments)...});
}

// The format's colour codes read as Show reads them, each {} filled with
// the next argument shown as it stands, in the colour of the place it
// fills. Centring counts the text as the caller sees it.
void ShowFormattedText(Door& door, const TextOptions& options, std::string_view format,
                       const std::vector<std::string>& arguments);
template <class... Args>
void ShowFormatted(Door& door, const TextOptions& options, std::string_view format,
                   const Args&... arguments) {
  ShowFormattedText(door, options, format, {FormatArgument(arguments)...});
}

}  // namespace lintel
