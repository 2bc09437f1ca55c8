// What the drop-file tests share: a temporary node directory reached as
// drive P:, a door of fakes at 10:20 on 12-20-1992, file helpers, and the
// DoorState fields by name so that fixtures can list what a reader fills.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "dropfile/local_message.h"
#include "dropfile/refusal.h"
#include "dropfile/select.h"
#include "tests/support/fake_door.h"

namespace lintel::testing {

namespace fs = std::filesystem;

// A reader run as start-up runs it: a refusal is shown and ends the program.
template <class Read>
void AsStartUp(Door& door, Read read) {
  try {
    // Only DropFileRefusal is handled here; any other exception passes through to the test.
    read();
  } catch (const DropFileRefusal& refusal) {
    // Whatever ShowRefusal throws leaves AsStartUp, because a handler is not covered by its own
    // try block.
    ShowRefusal(door, refusal);
  }
}

inline void ReadDropFileAsStartUp(Door& door, const std::string& path) {
  AsStartUp(door, [&] { ReadDropFile(door, path); });
}

inline std::string ReadBytes(const fs::path& path) {
  // Binary mode and istreambuf_iterator keep CR, LF and blanks as they are on disk. A file that
  // cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
  // Truncation leaves no tail of a longer earlier file, and the stream closes on return, so a
  // reader that opens the file next finds the bytes written out.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline fs::path FixtureDir(const std::string& name) {
  return fs::path(LINTEL_FIXTURES) / "dropfile" / name;
}

// A fresh directory that is drive P: for the duration of a test.
class NodeDirTest : public ::testing::Test {
 protected:
  // A derived fixture with its own SetUp must call this one first: until then dir_ is empty and
  // fake_ is null.
  void SetUp() override {
    std::random_device rd;
    // Two random numbers keep test processes that run side by side out of each other's
    // directories.
    dir_ = fs::temp_directory_path() /
           ("lintel-dropfile-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
    // The 1 replaces a value already in the environment. The variable belongs to the whole
    // process, so two of these fixtures cannot be live in one process at once.
    setenv("LINTEL_DRIVE_P", dir_.c_str(), 1);
    fake_ = std::make_unique<platform::FakeDoor>();
    fake_->clock.SetTime(10, 20, 0);
    // FakeDoor's constructor sets skipPauses to false, so this has to follow every construction.
    fake_->door.skipPauses = true;
  }
  void TearDown() override {
    unsetenv("LINTEL_DRIVE_P");
    // With an error_code, remove_all reports failure there instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A fresh door, as for a second run over the same directory.
  void NewDoor() {
    // The old door is destroyed here, so references taken earlier from door(), state() or fake()
    // dangle. The directory, its files and the drive variable stay.
    fake_ = std::make_unique<platform::FakeDoor>();
    fake_->clock.SetTime(10, 20, 0);
    fake_->door.skipPauses = true;
  }
  Door& door() { return fake_->door; }
  DoorState& state() { return fake_->state; }
  platform::FakeDoor& fake() { return *fake_; }
  fs::path Node(const std::string& name) const { return dir_ / name; }
  // Node and DosPath name one file from two sides: for "A.TXT", dir_/A.TXT for the test and
  // P:\A.TXT for the door.
  std::string DosPath(const std::string& name) const { return "P:\\" + name; }
  void Put(const std::string& name, std::string_view bytes) { WriteBytes(Node(name), bytes); }
  std::string ScreenText() const { return fake_->local.Screen().Dump(); }

  fs::path dir_;
  std::unique_ptr<platform::FakeDoor> fake_;
};

// Lines ended by CR LF.
inline std::string CrLfLines(std::initializer_list<std::string_view> lines) {
  std::string out;
  // The inner += returns out, so the line and its ending are appended in turn: {"A", ""} gives
  // "A\r\n\r\n", and an empty list gives an empty string.
  for (std::string_view l : lines) (out += l) += "\r\n";
  return out;
}

// Every DoorState field that a reader fills, by its name, as text.
inline std::string FieldText(const DoorState& s, const std::string& name) {
  using Getter = std::function<std::string(const DoorState&)>;
  // Overloads pick the conversion by the field's type. A float or 64-bit field would be ambiguous
  // between the two integer versions and not compile, so it needs its own overload.
  struct Local {
    static std::string ToText(const std::string& v) { return v; }
    static std::string ToText(int16_t v) { return std::to_string(v); }
    static std::string ToText(int32_t v) { return std::to_string(v); }
  };
  // clang-format off
#define LINTEL_FIELD(f) {#f, [](const DoorState& st) { return Local::ToText(st.f); }}
  // Built once, on the first call; the getters capture nothing and take the state as an argument,
  // so one map serves every door. Each key is the member's exact spelling, and a new field can be
  // looked up only after it is listed here.
  static const std::map<std::string, Getter> kFields = {
      LINTEL_FIELD(dropFileKind), LINTEL_FIELD(comPort), LINTEL_FIELD(comPortText),
      LINTEL_FIELD(baudRate), LINTEL_FIELD(lockedBaudRate), LINTEL_FIELD(baudRateLine),
      LINTEL_FIELD(doorSysBaudText), LINTEL_FIELD(localMode), LINTEL_FIELD(localDisplay),
      LINTEL_FIELD(ansiDetected), LINTEL_FIELD(colorEnabled), LINTEL_FIELD(errorCorrecting),
      LINTEL_FIELD(connectionType), LINTEL_FIELD(nodeNumber), LINTEL_FIELD(systemName),
      LINTEL_FIELD(callerName), LINTEL_FIELD(firstName), LINTEL_FIELD(lastName),
      LINTEL_FIELD(callerAlias), LINTEL_FIELD(callerCity), LINTEL_FIELD(homePhone),
      LINTEL_FIELD(dataPhone), LINTEL_FIELD(password), LINTEL_FIELD(birthDate),
      LINTEL_FIELD(securityLevel), LINTEL_FIELD(userRecordNumber), LINTEL_FIELD(timesOn),
      LINTEL_FIELD(lastCallDate), LINTEL_FIELD(lastNewFilesDate), LINTEL_FIELD(expirationDate),
      LINTEL_FIELD(expertMode), LINTEL_FIELD(defaultProtocol), LINTEL_FIELD(screenLines),
      LINTEL_FIELD(graphicsText), LINTEL_FIELD(userComment), LINTEL_FIELD(conferenceExited),
      LINTEL_FIELD(languageText), LINTEL_FIELD(messagesLeft), LINTEL_FIELD(doorsOpened),
      LINTEL_FIELD(printerOn), LINTEL_FIELD(pageBell), LINTEL_FIELD(callerAlarm),
      LINTEL_FIELD(sysopFlagText), LINTEL_FIELD(nodeChatText), LINTEL_FIELD(earlierMinutesToday),
      LINTEL_FIELD(totalUploads), LINTEL_FIELD(totalDownloads), LINTEL_FIELD(totalUploadK),
      LINTEL_FIELD(totalDownloadK), LINTEL_FIELD(downloadBytesAllowed),
      LINTEL_FIELD(minutesLeftAtStart), LINTEL_FIELD(logonMinute), LINTEL_FIELD(logonTimeText),
      LINTEL_FIELD(logonSecond), LINTEL_FIELD(logonStampText), LINTEL_FIELD(minutesUsed),
      LINTEL_FIELD(timeAllowedToday), LINTEL_FIELD(secondsLeftText), LINTEL_FIELD(dataBits),
      LINTEL_FIELD(ansiSupportText), LINTEL_FIELD(callinfoLine16), LINTEL_FIELD(callinfoLine32),
      LINTEL_FIELD(dorinfoLine13), LINTEL_FIELD(sfdoorsAnsiText), LINTEL_FIELD(usersSysLong154),
      LINTEL_FIELD(usersSysWord226), LINTEL_FIELD(usersSysLong228), LINTEL_FIELD(usersSysLong232),
      LINTEL_FIELD(usersSysByte236), LINTEL_FIELD(usersSysWord250), LINTEL_FIELD(usersSysPath),
  };
  // clang-format on
#undef LINTEL_FIELD
  auto it = kFields.find(name);
  // An unknown name comes back as text rather than an exception, so a misspelt "comport" shows up
  // in a failed comparison as "<no field comport>".
  return it == kFields.end() ? "<no field " + name + ">" : it->second(s);
}

}  // namespace lintel::testing
