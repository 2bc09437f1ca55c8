// ErrorText's table and ShowErrorMessage.
#include "screen/error_text.h"

#include <array>
#include <string>

#include "door/base/door_error.h"

namespace lintel {
namespace {

// The views point at string literals, so a text handed out by ErrorText stays valid for the whole
// run and the caller frees nothing.
struct ErrorEntry {
  ErrorNumber number;
  std::string_view text;
};

// The capitalisation differs from entry to entry and is part of the texts.
constexpr std::array<ErrorEntry, 31> kErrorTexts{{
    {.number = kNextWithoutFor, .text = "NEXT without FOR"},
    {.number = kSyntaxError, .text = "Syntax Error"},
    {.number = kReturnWithoutGosub, .text = "RETURN without GOSUB"},
    {.number = kOutOfData, .text = "Out of DATA"},
    {.number = kIllegalFunctionCall, .text = "Illegal Function Call"},
    {.number = kOverflow, .text = "Overflow"},
    {.number = kOutOfMemory, .text = "Out of Memory"},
    {.number = kSubscriptOutOfRange, .text = "Subscript out of range"},
    {.number = kDuplicateDefinition, .text = "Duplicate Definition"},
    {.number = kDivisionByZero, .text = "Division by Zero"},
    {.number = kTypeMismatch, .text = "Type Mismatch"},
    {.number = kOutOfStringSpace, .text = "Out of String Space"},
    {.number = kDeviceTimeout, .text = "Device Timeout"},
    {.number = kForWithoutNext, .text = "FOR without NEXT"},
    {.number = kWhileWithoutWend, .text = "WHILE without WEND"},
    {.number = kWendWithoutWhile, .text = "WEND without WHILE"},
    {.number = kFieldOverflow, .text = "FIELD overflow"},
    {.number = kBadFileNumber, .text = "Bad File Number"},
    {.number = kFileNotFound, .text = "File not found"},
    {.number = kBadFileMode, .text = "Bad File Mode"},
    {.number = kFileAlreadyOpen, .text = "File already OPEN"},
    {.number = kDeviceIoError, .text = "Device I/O Error"},
    {.number = kFileAlreadyExists, .text = "File Already Exists"},
    {.number = kDiskFull, .text = "Disk Full"},
    {.number = kInputPastEnd, .text = "Input Past End"},
    {.number = kBadRecordNumber, .text = "Bad record number"},
    {.number = kBadFileName, .text = "Bad file name"},
    {.number = kDeviceUnavailable, .text = "Device unavailable"},
    {.number = kPermissionDenied, .text = "Permission denied"},
    {.number = kPathFileAccess, .text = "Path/File access error"},
    {.number = kPathNotFound, .text = "Path not found"},
}};

// Also the answer for 0 and negative numbers, since the lookup never fails.
constexpr std::string_view kUndefinedError = "Undefined error";

}  // namespace

// Scans the table from the top and returns the first match, so the order of the entries is free,
// but a second entry for the same number would never be reached.
std::string_view ErrorText(int16_t errNumber) {
  for (const ErrorEntry& entry : kErrorTexts) {
    if (entry.number == errNumber) return entry.text;
  }
  return kUndefinedError;
}

// The number is caught before the lookup because the table has no entry for it. Adding one there
// would also change what ShowErrorMessage puts on the screen.
std::string_view SysopErrorText(int16_t errNumber) {
  if (errNumber == kTooManyFiles) return "Too many files";
  return ErrorText(errNumber);
}

void ShowErrorMessage(Door& door, int16_t errNumber) {
  // 28 is 16 + 12: 12 is light red and the added 16 makes it blink.
  door.local.SetColour(28, 0);
  door.local.Bell();
  // Starts a fresh line, so the text does not run on behind whatever the cursor last followed.
  door.local.Print("\r\n");
  door.local.Print(ErrorText(errNumber));
  // Switches to steady bright white before the second piece, so that only the error text blinks.
  // This colour is still set when the function returns.
  door.local.SetColour(15, 0);
  door.local.Print("  Aborting.......\r\n");
  door.local.Bell();
}

}  // namespace lintel
