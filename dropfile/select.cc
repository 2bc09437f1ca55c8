// Drop-file selection by the end of the path in any case and the write-back
// by the kind that was read, both from the table of formats.
//
// Error labels: 2000 ReadDropFile, 2010 the chosen reader; 3000 WriteDropFile,
// 3010 the chosen writer.
#include "dropfile/select.h"

#include "door/base/clock_delay.h"
#include "door/base/door_error.h"
#include "dropfile/formats.h"
#include "dropfile/local_message.h"
#include "dropfile/refusal.h"
#include "platform/os/diagnostic.h"

namespace lintel {
namespace {

// After the names of the first five the screen's list goes on a second line.
constexpr int kScreenListWrap = 5;

[[noreturn]] void ConfigurationError(Door& door) {
  Refuse({.screenText = "\r\nConfiguration error!  You must specify the path to one of the "
                        "following:\r\n" +
                        FormatNames(kScreenListWrap) +
                        ",\r\nor set BBSDEV_DRP to the path of a BBSDEV.DRP.\r\n",
          .diagnostic = "Configuration error! No format is known for " + door.dropFileLine +
                        " (line 1 of " + door.configName + "): name one of " + FormatNames() +
                        " there, or set BBSDEV_DRP to the path of a BBSDEV.DRP",
          .trapMessage = "Configuration error!",
          .delaySeconds = 3});
}

}  // namespace

void ReadDropFile(Door& door, const std::string& path) {
  Labelled(2000, [&] {
    const DropFileFormat* format = FormatOfPath(path);
    if (format == nullptr) ConfigurationError(door);
    Labelled(2010, [&] { format->read(door, path); });
  });
}

bool IsDropFileName(const std::string& name) { return FormatOfPath(name) != nullptr; }

void WriteDropFile(Door& door) {
  Labelled(3000, [&] {
    const DropFileFormat* format = FormatOfKind(door.state.dropFileKind);
    Labelled(3010, [&] {
      if (format == nullptr) {
        ShowLocalMessage(door, "Error writing System File!!");
        platform::Diagnostic(
            "Error writing System File!!: no drop file was read, so none is "
            "written back");
        Delay(door, 4);
      } else if (format->write != nullptr) {
        format->write(door);
      }
    });
  });
}

}  // namespace lintel
