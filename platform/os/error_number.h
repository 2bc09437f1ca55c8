// The door's error numbers, one name each. They sit at the bottom of the
// layers because the platform's file and line operations report them;
// DoorError carries them and the error texts are keyed by them.
#pragma once

#include <cstdint>

namespace lintel {

// An unscoped enum on int16_t, so a name stands wherever a 16-bit error
// number does (DoorError, the log line, the platform's results).
enum ErrorNumber : int16_t {
  kNoError = 0,
  kNextWithoutFor = 1,
  kSyntaxError = 2,
  kReturnWithoutGosub = 3,
  kOutOfData = 4,
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kDuplicateDefinition = 10,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kDeviceTimeout = 24,
  kForWithoutNext = 26,
  kWhileWithoutWend = 29,
  kWendWithoutWhile = 30,
  kFieldOverflow = 50,
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kTooManyFiles = 67,  // has no text of its own: shown as "Undefined error"
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,  // also: a file that stayed locked
  kPathFileAccess = 75,
  kPathNotFound = 76,
};

}  // namespace lintel
