// PCBOARD.SYS, USERS.SYS, the PCBoard data file and the PCBoard user file.
// Records are explicit little-endian byte layouts; the write-backs change
// their own fields in the record read at start-up and write that record
// alone at its offset, so every other byte stays as the BBS left it.
//
// Error labels: 2800 ReadPcboardSys, 2810 reading the record, 2820 the
// fields; 2850 ReadUsersSys, 2860 its PCBOARD.SYS, 2870 the USERS.SYS
// record; 2880 ReadPcboardData; 2890 ReadPcboardUser; 3800
// WritePcboardSys; 3850 WriteUsersSys, 3860 its PCBOARD.SYS, 3870 the
// USERS.SYS record.
#include "dropfile/pcboard.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "door/base/text_record_file.h"
#include "dropfile/refusal.h"
#include "dropfile/text_rules.h"
#include "platform/os/diagnostic.h"
#include "platform/os/file_fault.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace lintel {
namespace {

// A field of a record: its offset from the record's start and its width in bytes.
struct Field {
  size_t offset;
  size_t width;
};

// PCBOARD.SYS, record 1 of 128 bytes.
namespace pcbsys {
constexpr Field kLocalDisplay{0, 2};
constexpr Field kPrinterOn{2, 2};
constexpr Field kPageBell{4, 2};
constexpr Field kCallerAlarm{6, 2};
constexpr Field kSysopFlag{8, 1};
constexpr Field kErrorCorrecting{9, 2};
constexpr Field kGraphics{11, 1};
constexpr Field kNodeChat{12, 1};
constexpr Field kPortSpeed{13, 5};
constexpr Field kConnectSpeed{18, 5};
constexpr Field kUserRecord{23, 2};
constexpr Field kFirstName{25, 15};
constexpr Field kPassword{40, 12};
constexpr Field kLogonMinute{52, 2};
constexpr Field kMinutesUsed{54, 2};
constexpr Field kLogonTime{56, 5};
constexpr Field kMinutesAllowed{61, 2};
constexpr Field kDownloadK{63, 2};
constexpr Field kConference{65, 1};
// Bytes 66 to 79 have no entry in this table, so the write-back returns them as they were read.
constexpr Field kLanguage{80, 4};
constexpr Field kFullName{84, 25};
constexpr Field kMinutesLeft{109, 2};
constexpr Field kNode{111, 1};
constexpr Field kPortDigit{125, 1};
}  // namespace pcbsys

// The PCBoard user file, records of 400 bytes.
namespace pcbuser {
// Records are numbered from 1, so record 3 starts at byte 400 * 2 = 800.
constexpr size_t kRecordSize = 400;
constexpr Field kCity{25, 24};
constexpr Field kDataPhone{61, 13};
constexpr Field kHomePhone{74, 13};
constexpr Field kLastCallDate{87, 6};
constexpr Field kExpertMode{98, 1};
constexpr Field kProtocol{99, 1};
constexpr Field kNewFilesDate{101, 6};
constexpr Field kSecurityLevel{107, 1};
constexpr Field kTimesOn{108, 2};
constexpr Field kScreenLines{110, 1};
constexpr Field kUploads{111, 2};
constexpr Field kDownloads{113, 2};
constexpr Field kComment{123, 30};
constexpr Field kExpiry{185, 6};
}  // namespace pcbuser

// USERS.SYS, record 1 of 258 bytes.
namespace userssys {
// Not read at start-up; WriteUsersSys sets it to 1 in the record it writes back.
constexpr Field kUpdateMarker{39, 1};
constexpr Field kName{40, 26};
constexpr Field kCity{66, 25};
constexpr Field kPassword{91, 13};
constexpr Field kDataPhone{104, 14};
constexpr Field kHomePhone{118, 14};
constexpr Field kLastCallTime{134, 6};
constexpr Field kExpertMode{140, 1};
constexpr Field kProtocol{141, 1};
constexpr Field kSecurityLevel{145, 2};
constexpr Field kTimesOn{147, 2};
constexpr Field kScreenLines{149, 1};
constexpr Field kUploads{150, 2};
constexpr Field kDownloads{152, 2};
constexpr Field kLong154{154, 4};
constexpr Field kComment{158, 31};
constexpr Field kEarlierMinutes{220, 2};
constexpr Field kWord226{226, 2};
constexpr Field kLong228{228, 4};
constexpr Field kLong232{232, 4};
constexpr Field kByte236{236, 1};
constexpr Field kLong250{250, 4};
constexpr Field kMessagesLeft{254, 4};
}  // namespace userssys

using Bytes = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;

// The low byte comes first: bytes 2C 01 give 300 and FF FF gives -1. Two bytes are taken whatever
// the field's width says, and the offset is not checked against the span.
int16_t GetInt16(Bytes r, Field f) {
  return static_cast<int16_t>(static_cast<uint16_t>(r[f.offset] | r[f.offset + 1] << 8));
}

// Put together in unsigned arithmetic and made signed at the end, so four FF bytes read as -1.
int32_t GetInt32(Bytes r, Field f) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(r[f.offset + i]) << (8 * i);
  return static_cast<int32_t>(v);
}

uint8_t GetByte(Bytes r, Field f) { return r[f.offset]; }

// Returns exactly the field's width in bytes, padding included, so callers either trim the result
// or compare it with text of the full width.
std::string GetText(Bytes r, Field f) {
  return std::string(reinterpret_cast<const char*>(r.data() + f.offset), f.width);
}

// NUL bytes become blanks, then the text is trimmed.
std::string GetCleanText(Bytes r, Field f) {
  std::string text = GetText(r, f);
  // A NUL inside the text also becomes a blank and stays, while those that pad the end are trimmed
  // off with the blanks.
  std::replace(text.begin(), text.end(), '\0', ' ');
  return Trim(text);
}

// The reverse of GetInt16: 300 goes out as 2C 01, and a negative value as its two's complement, so
// -1 is FF FF.
void PutInt16(MutableBytes r, Field f, int16_t value) {
  auto v = static_cast<uint16_t>(value);
  r[f.offset] = static_cast<uint8_t>(v & 0xFF);
  r[f.offset + 1] = static_cast<uint8_t>(v >> 8);
}

void PutInt32(MutableBytes r, Field f, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) r[f.offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutByte(MutableBytes r, Field f, uint8_t value) { r[f.offset] = value; }

// A text cut to the field's width or padded with blanks.
void PutText(MutableBytes r, Field f, std::string_view text) {
  for (size_t i = 0; i < f.width; ++i) {
    r[f.offset + i] = static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
  }
}

// A 32-bit value held in a 16-bit field: written back as it was read while
// the field still holds what was read, so a count above 32767 survives.
void PutWidened(MutableBytes r, Field f, int16_t field) {
  // A stored 40000 was read as 32767; while the field is still 32767 the two match and 40000 stays
  // in the record, but a field changed to 5 is written as 5. This works only while r holds these
  // bytes as they were read.
  if (Clamp16(GetInt32(r, f)) != field) PutInt32(r, f, field);
}

// Reads record bytes at offset; got says how many the file held there.
int16_t ReadBytes(const std::string& dosPath, int64_t offset, MutableBytes out, size_t& got) {
  // Set before the early returns, so a path that does not resolve or open still leaves the caller
  // a defined count.
  got = 0;
  platform::Resolved where = platform::ResolvePath(dosPath, false);
  if (where.errNumber != 0) return where.errNumber;
  int16_t err = 0;
  platform::FileHandle file = platform::OpenFile(where.path, platform::OpenHow::Read, err);
  if (err != 0) return err;
  // A file that ends early is left to the callers, which compare got with the size they need.
  return file.ReadAt(offset, out.data(), out.size(), got);
}

// All or nothing: a failed read raises its own error number, and a record cut short raises
// shortError. The caller picks that one: kInputPastEnd for USERS.SYS, kBadRecordNumber for the
// user file.
void ReadWholeRecord(const std::string& dosPath, int64_t offset, MutableBytes out,
                     int16_t shortError) {
  size_t got = 0;
  int16_t err = ReadBytes(dosPath, offset, out, got);
  if (err != 0)
    RaiseDoorError(err, platform::DescribeFileFault(dosPath, err, platform::FileAction::Read));
  // A user file of 600 bytes holds only 200 of the 400 bytes of record 2, so a caller with that
  // number ends here.
  if (got < out.size()) {
    RaiseDoorError(shortError, dosPath + " holds no whole record of " + std::to_string(out.size()) +
                                   " bytes at byte " + std::to_string(offset));
  }
}

// Writes the span at its offset; a failure to resolve, open or write raises an error that names
// the path, so a normal return means that all three steps reported success.
void WriteRecordAt(const std::string& dosPath, int64_t offset, Bytes record) {
  platform::Resolved where = platform::ResolvePath(dosPath, true);
  if (where.errNumber != 0) {
    RaiseDoorError(where.errNumber, platform::DescribeFileFault(dosPath, where.errNumber,
                                                                platform::FileAction::Write));
  }
  int16_t err = 0;
  platform::FileHandle file = platform::OpenFile(where.path, platform::OpenHow::ReadWrite, err);
  // The write is tried only after a good open and reports into the same err, so the one check
  // below covers both.
  if (err == 0) err = file.WriteAt(offset, record.data(), record.size());
  if (err != 0)
    RaiseDoorError(err, platform::DescribeFileFault(dosPath, err, platform::FileAction::Write));
}

// Both bytes must match "-1"; blanks, " 0" or other text count as off. The state keeps -1 for on,
// as the file does.
int16_t MinusOneFlag(Bytes r, Field f) { return GetText(r, f) == "-1" ? -1 : 0; }

// Reads PCBOARD.SYS into the fields that both kinds take, and those of kind 1.
void FillFromPcboardSys(Door& door, const std::string& path, const std::string& tooShortText) {
  DoorState& s = door.state;
  // A reference into the state, not a copy: the bytes read here are what WritePcboardSysRecord
  // later starts from.
  auto& record = s.pcboardSysRecord;
  size_t got = 0;
  int16_t err = Labelled(2810, [&] { return ReadBytes(path, 0, record, got); });
  // A file that is not there is treated like one that is too short and refused below with a screen
  // message; other read errors are raised as door errors.
  if (err != 0 && err != kFileNotFound) {
    RaiseDoorError(err, platform::DescribeFileFault(path, err, platform::FileAction::Read));
  }
  if (err == kFileNotFound || got < record.size()) {
    Refuse({.screenText = tooShortText + "\r\n",
            .diagnostic =
                tooShortText + ": " +
                (err != 0 ? platform::DescribeFileFault(path, err, platform::FileAction::Read)
                          : path + " holds " + std::to_string(got) +
                                " bytes, and PCBOARD.SYS has " + std::to_string(record.size()))});
  }
  Labelled(2820, [&] {
    using namespace pcbsys;
    // Both callers set dropFileKind before they come here. For USERS.SYS the password, the
    // caller's name, the minutes used and the language are passed over; the first two come later
    // from the USERS.SYS record.
    const bool kind1 = s.dropFileKind == PcboardSys;
    s.baudRate = UpperCase(Trim(GetText(record, kConnectSpeed)));
    s.lockedBaudRate = Trim(GetText(record, kPortSpeed));
    // A blank connect speed: the BBS did not mean the door to run.
    if (s.baudRate.empty()) {
      // With no screenText, ShowRefusal neither beeps nor prints, so the diagnostic is the only
      // trace of this end.
      Refuse({.diagnostic = path + " has no connect speed: the BBS wrote it for no call, so the "
                                   "door ends at once"});
    }
    s.localDisplay = MinusOneFlag(record, kLocalDisplay);
    s.printerOn = MinusOneFlag(record, kPrinterOn);
    s.pageBell = MinusOneFlag(record, kPageBell);
    s.callerAlarm = MinusOneFlag(record, kCallerAlarm);
    s.sysopFlagText = Trim(GetText(record, kSysopFlag));
    // On is 1 here, not -1 as in the flags above; the SFDOORS.DAT reader and writer use 1 as well.
    s.errorCorrecting = GetText(record, kErrorCorrecting) == "-1" ? 1 : 0;
    // Only a capital "Y" turns graphics on. Other values become "N" in the state, and the
    // write-back puts that "N" in the record.
    const bool graphics = GetText(record, kGraphics) == "Y";
    s.graphicsText = graphics ? "Y" : "N";
    s.colorEnabled = graphics ? -1 : 0;
    s.nodeChatText = GetText(record, kNodeChat);
    s.userRecordNumber = GetInt16(record, kUserRecord);
    s.firstName = Trim(GetText(record, kFirstName));
    if (kind1) s.password = Trim(GetText(record, kPassword));
    s.logonMinute = GetInt16(record, kLogonMinute);
    if (kind1) s.minutesUsed = GetInt16(record, kMinutesUsed);
    s.logonTimeText = GetText(record, kLogonTime);
    s.timeAllowedToday = GetInt16(record, kMinutesAllowed);
    // The record counts in units of 1024 bytes and the state in bytes: 300 becomes 307200. The
    // largest value, 32767, gives 33553408, which fits 32 bits.
    s.downloadBytesAllowed = int32_t{GetInt16(record, kDownloadK)} * 1024;
    s.conferenceExited = GetText(record, kConference);
    if (kind1) s.callerName = Trim(GetText(record, kFullName));
    s.minutesLeftAtStart = GetInt16(record, kMinutesLeft);
    s.nodeNumber = GetByte(record, kNode);
    // The port is a character, not a binary number, unlike the node number in the byte read just
    // before.
    s.comPort = Number16(GetText(record, kPortDigit));
    if (kind1) s.languageText = GetText(record, kLanguage);
  });
}

void WritePcboardSysRecord(Door& door, const std::string& path, bool writeLanguage) {
  using namespace pcbsys;
  const DoorState& s = door.state;
  // Works on a copy, so the state keeps the record as it was read, and bytes that no Put call
  // touches go back unchanged.
  std::array<uint8_t, 128> record = s.pcboardSysRecord;
  PutText(record, kLocalDisplay, NumberLineWithBlank(s.localDisplay));
  PutText(record, kPrinterOn, NumberLineWithBlank(s.printerOn));
  PutText(record, kPageBell, NumberLineWithBlank(s.pageBell));
  PutText(record, kCallerAlarm, NumberLineWithBlank(s.callerAlarm));
  PutText(record, kSysopFlag, s.sysopFlagText);
  PutText(record, kGraphics, s.graphicsText);
  PutText(record, kNodeChat, s.nodeChatText);
  PutInt16(record, kMinutesUsed, s.minutesUsed);
  // Back to units of 1024 with the remainder dropped: 307200 gives 300, but 307199 gives 299. The
  // clamp keeps a large allowance from wrapping into a negative 16-bit number.
  PutInt16(record, kDownloadK, Clamp16(s.downloadBytesAllowed / 1024));
  // True only for PCBOARD.SYS, the kind for which languageText was read from this field; for
  // USERS.SYS the four bytes stay as read.
  if (writeLanguage) PutText(record, kLanguage, Trim(s.languageText));
  // The reader put this field into minutesLeftAtStart; what goes back is the separate minutesLeft.
  PutInt16(record, kMinutesLeft, s.minutesLeft);
  WriteRecordAt(path, 0, record);
}

}  // namespace

std::string PcboardSysBeside(const std::string& usersSysPath) {
  // Nine is the length of "USERS.SYS", so C:\PCB\USERS.SYS becomes C:\PCB\PCBOARD.SYS. The min
  // keeps the unsigned subtraction from wrapping when the path is shorter than that.
  return Left(usersSysPath, usersSysPath.size() - std::min<size_t>(9, usersSysPath.size())) +
         "PCBOARD.SYS";
}

// The order is a chain: the kind decides which fields are taken, PCBOARD.SYS gives the caller's
// record number, the data file gives the user file's path, and only with both of these can
// ReadPcboardUser find the record.
void ReadPcboardSys(Door& door, const std::string& path) {
  Labelled(2800, [&] {
    door.state.dropFileKind = PcboardSys;
    FillFromPcboardSys(door, path, "Error reading " + path);
    ReadPcboardData(door, path);
    ReadPcboardUser(door);
  });
}

// Follows the same chain as ReadPcboardSys from the PCBOARD.SYS in the same directory, then fills
// the caller's own fields from USERS.SYS. The kind is set first so that the shared steps leave
// those fields out.
void ReadUsersSys(Door& door, const std::string& path) {
  Labelled(2850, [&] {
    DoorState& s = door.state;
    s.dropFileKind = UsersSys;
    const std::string pcboardSys = PcboardSysBeside(path);
    Labelled(2860, [&] { FillFromPcboardSys(door, pcboardSys, "Error reading PCBOARD.SYS"); });
    ReadPcboardData(door, pcboardSys);
    ReadPcboardUser(door);
    Labelled(2870, [&] {
      using namespace userssys;
      // Also a reference into the state, kept whole for WriteUsersSys.
      auto& record = s.usersSysRecord;
      ReadWholeRecord(path, 0, record, kInputPastEnd);
      s.callerName = GetCleanText(record, kName);
      s.callerCity = GetCleanText(record, kCity);
      s.password = GetCleanText(record, kPassword);
      s.dataPhone = Trim(GetText(record, kDataPhone));
      s.homePhone = Trim(GetText(record, kHomePhone));
      // Expert mode is a binary 1 here, while the user file's byte is taken as text; the state
      // holds text in both cases.
      s.expertMode = GetByte(record, kExpertMode) == 1 ? "Y" : "N";
      s.defaultProtocol = GetText(record, kProtocol);
      s.securityLevel = GetInt16(record, kSecurityLevel);
      s.timesOn = GetInt16(record, kTimesOn);
      s.screenLines = GetByte(record, kScreenLines);
      s.totalUploads = GetInt16(record, kUploads);
      s.totalDownloads = GetInt16(record, kDownloads);
      s.usersSysLong154 = GetInt32(record, kLong154);
      s.userComment = GetCleanText(record, kComment);
      s.earlierMinutesToday = GetInt16(record, kEarlierMinutes);
      s.usersSysWord226 = GetInt16(record, kWord226);
      s.usersSysLong228 = GetInt32(record, kLong228);
      s.usersSysLong232 = GetInt32(record, kLong232);
      s.usersSysByte236 = GetByte(record, kByte236);
      // 32-bit counts in 16-bit fields: clamped, never wrapped.
      s.usersSysWord250 = Clamp16(GetInt32(record, kLong250));
      s.messagesLeft = Clamp16(GetInt32(record, kMessagesLeft));
    });
  });
}

void ReadPcboardData(Door& door, const std::string& pcboardSysPath) {
  Labelled(2880, [&] {
    // The environment setting wins; the path beside PCBOARD.SYS is worked out only when it is
    // empty.
    std::string path = door.dos.GetEnv("PCBDAT");
    if (path.empty()) {
      std::string sysPath = Trim(pcboardSysPath);
      // Only the last three characters are exchanged, so C:\PCB\PCBOARD.SYS gives
      // C:\PCB\PCBOARD.DAT.
      path = Left(sysPath, sysPath.size() - std::min<size_t>(3, sysPath.size())) + "DAT";
    }
    TextRecordFile file = TextRecordFile::OpenForInput(path, Sharing::Shared);
    for (int line = 1; line <= 119; ++line) {
      std::string text = file.ReadLine();
      if (line == 29) door.state.usersSysPath = std::move(text);
    }
    file.Close();
  });
}

void ReadPcboardUser(Door& door) {
  Labelled(2890, [&] {
    using namespace pcbuser;
    DoorState& s = door.state;
    // Number 0 would put the record at byte -400, so it is stopped before the offset is worked
    // out.
    if (s.userRecordNumber < 1) {
      RaiseDoorError(kBadRecordNumber, "the caller's record number " +
                                           std::to_string(s.userRecordNumber) + " in " +
                                           s.usersSysPath + " is below 1");
    }
    std::array<uint8_t, kRecordSize> record{};
    // A record that the user file does not hold whole is as bad as a number below 1.
    ReadWholeRecord(s.usersSysPath, static_cast<int64_t>(kRecordSize) * (s.userRecordNumber - 1),
                    record, kBadRecordNumber);
    const bool kind1 = s.dropFileKind == PcboardSys;
    const std::string date = Trim(GetText(record, kLastCallDate));  // yymmdd
    // Mid counts from 1, so characters 3-4 and 5-6 are month and day: yymmdd becomes mm-dd-yy.
    s.lastCallDate = Mid(date, 3, 2) + "-" + Mid(date, 5, 2) + "-" + Left(date, 2);
    s.lastNewFilesDate = GetText(record, kNewFilesDate);
    s.expirationDate = GetText(record, kExpiry);
    // For USERS.SYS only the three dates above come from the user file; ReadUsersSys fills the
    // rest from its own record next.
    if (!kind1) return;
    s.callerCity = Trim(GetText(record, kCity));
    s.dataPhone = Trim(GetText(record, kDataPhone));
    s.homePhone = Trim(GetText(record, kHomePhone));
    s.expertMode = GetText(record, kExpertMode);
    s.defaultProtocol = GetText(record, kProtocol);
    // One unsigned byte, 0 to 255, where USERS.SYS has a signed 16-bit level.
    s.securityLevel = GetByte(record, kSecurityLevel);
    s.timesOn = GetInt16(record, kTimesOn);
    s.screenLines = GetByte(record, kScreenLines);
    s.totalUploads = GetInt16(record, kUploads);
    s.totalDownloads = GetInt16(record, kDownloads);
    s.userComment = GetText(record, kComment);
  });
}

void WritePcboardSys(Door& door) {
  Labelled(3800, [&] { WritePcboardSysRecord(door, door.state.dropFilePath, true); });
}

void WriteUsersSys(Door& door) {
  Labelled(3850, [&] {
    const DoorState& s = door.state;
    Labelled(3860, [&] { WritePcboardSysRecord(door, PcboardSysBeside(s.dropFilePath), false); });
    Labelled(3870, [&] {
      using namespace userssys;
      std::array<uint8_t, 258> record = s.usersSysRecord;
      PutByte(record, kUpdateMarker, 1);
      // The added blank is for the sixth byte of the field, after a five-character time.
      PutText(record, kLastCallTime, HoursMinutesText(door) + " ");
      PutText(record, kProtocol, Left(s.defaultProtocol, 1));
      PutInt16(record, kSecurityLevel, Clamp16(s.securityLevel));
      // The field is one byte, so a larger count is clamped instead of losing its high bits.
      PutByte(record, kScreenLines, ClampByte(s.screenLines));
      PutInt16(record, kUploads, Clamp16(s.totalUploads));
      PutInt16(record, kDownloads, Clamp16(s.totalDownloads));
      PutInt32(record, kLong154, s.usersSysLong154);
      // The sum is clamped: 32760 + 20 is stored as 32767 and does not wrap to a negative number.
      PutInt16(record, kEarlierMinutes, Clamp16(s.earlierMinutesToday + s.minutesAdjust));
      PutInt16(record, kWord226, s.usersSysWord226);
      PutInt32(record, kLong228, s.usersSysLong228);
      PutInt32(record, kLong232, s.usersSysLong232);
      PutByte(record, kByte236, ClampByte(s.usersSysByte236));
      // PutWidened compares with the bytes as read, so nothing before this point may write to
      // bytes 250 to 257 of the copy.
      PutWidened(record, kLong250, s.usersSysWord250);
      PutWidened(record, kMessagesLeft, s.messagesLeft);
      WriteRecordAt(s.dropFilePath, 0, record);
    });
  });
}

}  // namespace lintel
