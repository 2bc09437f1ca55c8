// ErrorText's table and ShowErrorMessage.
#include "screen/error_text.h"

#include <array>
#include <string>

namespace lintel {
namespace {

struct ErrorEntry {
  int16_t number;
  std::string_view text;
};

// The capitalisation differs from entry to entry and is part of the texts.
constexpr std::array<ErrorEntry, 31> kErrorTexts{{
    {.number = 1, .text = "NEXT without FOR"},
    {.number = 2, .text = "Syntax Error"},
    {.number = 3, .text = "RETURN without GOSUB"},
    {.number = 4, .text = "Out of DATA"},
    {.number = 5, .text = "Illegal Function Call"},
    {.number = 6, .text = "Overflow"},
    {.number = 7, .text = "Out of Memory"},
    {.number = 9, .text = "Subscript out of range"},
    {.number = 10, .text = "Duplicate Definition"},
    {.number = 11, .text = "Division by Zero"},
    {.number = 13, .text = "Type Mismatch"},
    {.number = 14, .text = "Out of String Space"},
    {.number = 24, .text = "Device Timeout"},
    {.number = 26, .text = "FOR without NEXT"},
    {.number = 29, .text = "WHILE without WEND"},
    {.number = 30, .text = "WEND without WHILE"},
    {.number = 50, .text = "FIELD overflow"},
    {.number = 52, .text = "Bad File Number"},
    {.number = 53, .text = "File not found"},
    {.number = 54, .text = "Bad File Mode"},
    {.number = 55, .text = "File already OPEN"},
    {.number = 57, .text = "Device I/O Error"},
    {.number = 58, .text = "File Already Exists"},
    {.number = 61, .text = "Disk Full"},
    {.number = 62, .text = "Input Past End"},
    {.number = 63, .text = "Bad record number"},
    {.number = 64, .text = "Bad file name"},
    {.number = 68, .text = "Device unavailable"},
    {.number = 70, .text = "Permission denied"},
    {.number = 75, .text = "Path/File access error"},
    {.number = 76, .text = "Path not found"},
}};

constexpr std::string_view kUndefinedError = "Undefined error";

}  // namespace

std::string_view ErrorText(int16_t errNumber) {
  for (const ErrorEntry& entry : kErrorTexts) {
    if (entry.number == errNumber) return entry.text;
  }
  return kUndefinedError;
}

void ShowErrorMessage(Door& door, int16_t errNumber) {
  door.local.SetColour(28, 0);
  door.local.Bell();
  door.local.Print("\r\n");
  door.local.Print(ErrorText(errNumber));
  door.local.SetColour(15, 0);
  door.local.Print("  Aborting.......\r\n");
  door.local.Bell();
}

}  // namespace lintel
