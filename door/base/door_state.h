// The one record of caller, BBS, connection and door working state that the
// application, the door core, the drop files and the screen output all share.
// Every field starts at 0 or empty; the readers, the sysop keys and the time
// accounting fill and change it; the write-back reads it at the end.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lintel {

// The drop-file formats, chosen by the drop file's name.
enum DropFileKind : int16_t {
  NoDropFile = 0,
  PcboardSys = 1,
  UsersSys = 2,
  DoorSys = 3,
  CallinfoBbs = 4,
  ChainTxt = 5,
  DorinfoDef = 6,
  SfdoorsDat = 7,
  UserinfoDat = 8,
  GtuserBbs = 9,
  Door32Sys = 10,
  BbsdevDrp = 11,
};

struct DoorState {
  // Set by the application before start-up.
  std::string programName;
  std::string programVersion;
  int16_t keyboardTimeout = 0;

  // Configuration and connection.
  std::string dropFilePath;
  int16_t dropFileKind = NoDropFile;
  std::string bbsName;
  int16_t comPort = 0;
  int16_t irq = 0;
  std::string comPortText;
  std::string baudRate;
  std::string lockedBaudRate;
  std::string baudRateLine;
  std::string doorSysBaudText;
  int16_t localMode = 0;     // 1/0
  int16_t localDisplay = 0;  // -1/0
  int16_t ansiDetected = 0;  // -1/0
  int16_t colorEnabled = 0;  // -1/0
  int16_t errorCorrecting = 0;
  std::string connectionType;
  int16_t nodeNumber = 0;
  std::string crlf;
  std::string systemName;

  // The caller.
  std::string callerName;
  std::string firstName;
  std::string lastName;
  std::string callerAlias;
  std::string callerCity;
  std::string homePhone;
  std::string dataPhone;
  std::string password;  // carried to the write-back only, never shown
  std::string birthDate;
  int32_t securityLevel = 0;
  int16_t userRecordNumber = 0;
  int16_t timesOn = 0;
  std::string lastCallDate;
  std::string lastCallTime;
  std::string lastNewFilesDate;
  std::string expirationDate;
  std::string expertMode;
  std::string defaultProtocol;
  int16_t screenLines = 0;
  std::string graphicsText;
  int16_t defaultColor = 0;
  std::string userComment;
  std::string conferences;
  std::string conferenceExited;
  std::string languageText;
  int16_t messagesLeft = 0;
  int16_t doorsOpened = 0;
  int16_t printerOn = 0;    // -1/0
  int16_t pageBell = 0;     // -1/0
  int16_t callerAlarm = 0;  // -1/0
  std::string sysopFlagText;
  std::string nodeChatText;
  int16_t earlierMinutesToday = 0;

  // Transfer figures.
  int32_t totalUploads = 0;
  int32_t totalDownloads = 0;
  int32_t totalUploadK = 0;
  int32_t totalDownloadK = 0;
  int32_t downloadKToday = 0;
  int32_t maxDailyDownloadK = 0;
  int32_t filesDownloadedToday = 0;
  int16_t maxDailyFiles = 0;
  int16_t timeCreditMinutes = 0;
  int32_t downloadBytesAllowed = 0;

  // Time accounting.
  int16_t startMinute = 0;
  int32_t lastActivitySecond = 0;
  int16_t minutesLeftAtStart = 0;
  int16_t logonMinute = 0;
  std::string logonTimeText;
  int32_t logonSecond = 0;
  std::string logonStampText;
  int16_t currentMinute = 0;
  int16_t minutesInDoor = 0;
  int16_t minutesUsed = 0;
  int16_t minutesAdjust = 0;
  int16_t minutesLeft = 0;
  int16_t timeAllowedToday = 0;
  std::string secondsLeftText;
  std::string eventTime;

  // Screen and input state.
  int16_t cursorRow = 0;
  int16_t cursorColumn = 0;
  std::string inputResult;
  int16_t lastScanCode = 0;
  int16_t rawTextOnce = 0;    // 1/0
  int16_t noNewLineOnce = 0;  // 1/0
  int16_t helpLineShown = 0;  // 1/0
  int16_t chatActive = 0;     // 1/0

  // Values of a single drop-file format, carried from its reader to its writer.
  int16_t dataBits = 0;
  std::string dataBitsLine;
  std::string mainDirectory;
  std::string genDirectory;
  std::string doorSysSysopName;
  std::string ansiSupportText;
  std::string recordLockingText;
  std::string dorinfoSysopFirst;
  std::string dorinfoSysopLast;
  std::string dorinfoLine13;
  std::string callinfoLine10;
  int32_t callinfoLine16 = 0;
  std::string callinfoLine18;
  std::string callinfoLine24;
  std::string callinfoLine27;
  std::string callinfoLine32;
  std::string callinfoLine34;
  std::string callinfoLine36;
  std::string localRemoteText;
  int32_t sfdoorsLine8 = 0;
  std::string sfdoorsLine9;
  std::string sfdoorsAnsiText;
  int32_t sfdoorsLine16 = 0;
  std::string sfdoorsLine17;
  std::string sfdoorsLine18;
  std::string sfdoorsLine19;
  std::string sfdoorsLine20;
  std::string sfdoorsLine22;
  std::string sfdoorsLine23;
  int32_t sfdoorsLine25 = 0;
  int32_t usersSysLong154 = 0;
  int16_t usersSysWord226 = 0;
  int32_t usersSysLong228 = 0;
  int32_t usersSysLong232 = 0;
  int16_t usersSysByte236 = 0;
  int16_t usersSysWord250 = 0;
  std::string usersSysPath;

  // The binary records of PCBOARD.SYS and USERS.SYS as read at start-up;
  // the write-back writes them back with only its own fields changed.
  std::array<uint8_t, 128> pcboardSysRecord{};
  std::array<uint8_t, 258> usersSysRecord{};
  // DOOR.SYS's lines as read: a number the door never changes that does not
  // fit its field goes back as the BBS wrote it.
  std::vector<std::string> doorSysLines;
};

}  // namespace lintel
