// CheckSettings: the environment's LINTEL_ variables by name, then each
// setting's value by the rules the door applies when it uses it.
#include <algorithm>

#include "app/check/check_parts.h"

namespace beckon {
namespace {

namespace platform = lintel::platform;

std::string Assigned(const std::string& name, const std::string& value) {
  return name + "=" + value;
}

void CheckLineSetting(const std::string& name, const std::string& value, Findings& findings) {
  const platform::LineSettingResult parsed = platform::ParseLineSetting(name, value);
  if (!parsed.ok()) {
    findings.Fail(Assigned(name, value) + ": " + parsed.error);
    return;
  }
  const platform::LineProbe probe = platform::ProbeLine(parsed.setting);
  if (probe.ok) {
    findings.Ok(probe.said);
  } else {
    findings.Fail(probe.said);
  }
}

void CheckDirectory(const std::string& name, const std::string& value, Findings& findings) {
  const platform::FileAccess dir = platform::ProbeFile(value);
  if (dir.exists && dir.kind == "directory") {
    findings.Ok(Assigned(name, value) + ": a directory");
  } else {
    findings.Fail(Assigned(name, value) +
                  ": no such directory: name the directory the drive "
                  "stands for");
  }
}

// A log file is appended to, or created in its directory.
void CheckLog(const std::string& value, Findings& findings) {
  if (value == "none") return;
  const platform::FileAccess file = platform::ProbeFile(value);
  const std::string dir = platform::DirectoryPart(value);
  const bool usable =
      file.exists ? file.kind == "file" && file.writable : platform::ProbeFile(dir).writable;
  if (usable) {
    findings.Ok(Assigned("LINTEL_LOG", value) + ": can be appended to");
  } else {
    findings.Warn(Assigned("LINTEL_LOG", value) + ": this user, " + platform::UserName() +
                  ", cannot append to it or create it: diagnostics would miss it; make it "
                  "writable or name another file");
  }
}

void CheckValue(const std::string& name, const std::string& value, Findings& findings) {
  if (name.starts_with("LINTEL_COM") || name.starts_with("LINTEL_PORT_")) {
    CheckLineSetting(name, value, findings);
  } else if (name.starts_with("LINTEL_DRIVE_")) {
    CheckDirectory(name, value, findings);
  } else if (name == "LINTEL_LOG") {
    CheckLog(value, findings);
  } else if (name == "LINTEL_TELNET" || name == "LINTEL_STDERR") {
    if (!platform::OnOffValue(value))
      findings.Fail(Assigned(name, value) + ": wants on or off (or yes/no, true/false, 1/0)");
  } else if (name == "LINTEL_CHARSET") {
    if (!platform::Utf8Choice(value))
      findings.Fail(Assigned(name, value) + ": wants cp437 or utf-8");
  }
}

}  // namespace

void CheckSettings(platform::Dos& dos, Findings& findings) {
  for (const std::string& warning : platform::SettingWarnings(dos)) findings.Warn(warning);
  std::vector<std::string> names = dos.EnvironmentNames();
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (platform::IsSetting(name)) CheckValue(name, dos.GetEnv(name), findings);
  }
}

}  // namespace beckon
