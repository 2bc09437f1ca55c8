// CheckStartup: the door's own start-up, run whole on the inert door, then
// what it read said back to the sysop: the configuration's first line as
// written and as resolved, the drop file, the caller and the call's line.
#include "app/check/check_parts.h"
#include "app/count_file.h"

namespace beckon {
namespace {

namespace platform = lintel::platform;

void TakeOver(std::vector<std::string>& captured, Findings& findings) {
  for (const std::string& line : captured) findings.FromDiagnostic(line);
  captured.clear();
}

std::string LinuxPath(const std::string& path) {
  const platform::Resolved resolved = platform::ResolvePath(path, false);
  return resolved.errNumber == 0 ? platform::AbsolutePath(resolved.path) : "";
}

// The variables line 1 has put in, as start-up puts them in.
std::string VariablesUsed(const std::string& line, platform::Dos& dos) {
  std::string used;
  for (const std::string& each : lintel::DropFilePathFromLine(line, dos).used)
    used += (used.empty() ? "" : ", ") + each;
  return used.empty() ? "" : " (" + used + ")";
}

std::string Age(int64_t seconds) {
  if (seconds < 120) return std::to_string(seconds) + " seconds";
  if (seconds < int64_t{2} * 3600) return std::to_string(seconds / 60) + " minutes";
  if (seconds < int64_t{2} * 86400) return std::to_string(seconds / 3600) + " hours";
  return std::to_string(seconds / 86400) + " days";
}

void ReportConfiguration(lintel::Door& door, Findings& findings) {
  const std::string bbsdev = door.dos.GetEnv("BBSDEV_DRP");
  std::string text = "configuration " + door.configName + " (" + LinuxPath(door.configName) +
                     "): line 1 \"" + door.dropFileLine + "\"";
  if (!bbsdev.empty()) {
    text += ", in whose place BBSDEV_DRP=" + bbsdev + " is read";
  } else {
    text += " is the drop file " + LinuxPath(door.state.dropFilePath) +
            VariablesUsed(door.dropFileLine, door.dos);
  }
  findings.Ok(text + "; the BBS is \"" + door.state.bbsName + "\"");
}

void ReportDropFile(lintel::Door& door, Findings& findings) {
  const lintel::DoorState& s = door.state;
  const std::string path =
      door.dos.GetEnv("BBSDEV_DRP").empty() ? s.dropFilePath : door.dos.GetEnv("BBSDEV_DRP");
  const std::string linux = LinuxPath(path);
  const platform::FileAccess file = platform::ProbeFile(linux);
  auto in = lintel::TextRecordFile::OpenForInput(path, lintel::Sharing::Shared);
  const size_t lines = ReadAllLines(in).size();
  in.Close();
  const bool binary = s.dropFileKind == lintel::PcboardSys || s.dropFileKind == lintel::UsersSys;
  const std::string lineCount = binary ? "" : ": " + std::to_string(lines) + " lines";
  findings.Ok(
      "drop file " + linux + lineCount + ", written " +
      Age(platform::NowSeconds() - file.modified) + " ago; the caller is \"" + s.callerName +
      "\", " +
      (s.localMode == 1 ? "a local call" : "a remote call on port " + std::to_string(s.comPort)));
}

void ReportLine(InertDoor& inert, Findings& findings) {
  if (inert.line.openedPort == 0) return;
  const platform::LineSettingResult looked =
      platform::LookUpLineSetting(inert.door.dos, inert.line.openedPort);
  const std::string& fromDropFile = inert.line.defaults.line;
  if (!looked.setting.value.empty() || fromDropFile.empty()) {
    // A setting that is set was looked at with the others.
    if (looked.setting.value.empty()) {
      findings.Ok(platform::ProbeLine(looked.setting).said);
    } else {
      findings.Ok("the call's line is " + looked.setting.name + "=" + looked.setting.value);
    }
    return;
  }
  const platform::LineSettingResult parsed =
      platform::ParseLineSetting("the drop file's line", fromDropFile);
  const platform::LineProbe probe = platform::ProbeLine(parsed.setting);
  if (probe.ok || parsed.setting.kind != platform::LineKind::Descriptor) {
    findings.Ok(probe.said);
  } else {
    // Run by hand, the descriptor the BBS hands a call is not there.
    findings.Warn(probe.said + " (run by hand, that is expected: the BBS passes it to a call)");
  }
}

}  // namespace

StartupFacts CheckStartup(InertDoor& inert, std::vector<std::string>& captured,
                          Findings& findings) {
  StartupFacts facts;
  lintel::Door& door = inert.door;
  try {
    lintel::DoorStartup(door);
    facts.started = true;
  } catch (const lintel::DoorError& e) {
    TakeOver(captured, findings);
    findings.Fail(ErrorLine(e));
  } catch (const lintel::DoorExit&) {
    // A refusal: its diagnostic line says what and why.
  }
  if (door.configFile.IsOpen()) door.configFile.Close();
  facts.configName = door.configName;
  TakeOver(captured, findings);
  if (!facts.started) return facts;
  ReportConfiguration(door, findings);
  try {
    ReportDropFile(door, findings);
  } catch (const lintel::DoorError& e) {
    findings.Fail(ErrorLine(e));
  }
  ReportLine(inert, findings);
  return facts;
}

}  // namespace beckon
