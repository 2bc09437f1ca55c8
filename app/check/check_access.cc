// CheckAccess: each file a call reads or writes, and the folders it creates
// files in, looked at as the user who runs the check, with owner and mode.
#include "app/check/check_parts.h"
#include "app/count_file.h"

namespace beckon {
namespace {

namespace platform = lintel::platform;

constexpr const char* kErrorLog = "LINTEL.ERR";

enum class Use { Read, ReadWrite };

struct NeededFile {
  std::string label;  // as the sysop knows it
  std::string path;   // as the door opens it
  Use use;
};

// Whether the call writes the caller's data back into the drop file.
bool WrittenBack(int16_t kind) {
  const lintel::DropFileFormat* format = lintel::FormatOfKind(kind);
  return format != nullptr && format->write != nullptr;
}

std::string Fix(const platform::FileAccess& a) {
  if (a.readOnlyFileSystem) return ": it is on a read-only file system: mount it read-write";
  return ": give that user access (chown or chmod), or run the door as the owner";
}

// The error log is never written through a link, even one that points nowhere.
bool LogIsALink(Findings& findings) {
  const platform::FileAccess log = platform::ProbeFile(kErrorLog);
  if (!log.symbolicLink) return false;
  findings.Fail(std::string(kErrorLog) + " (" + platform::AbsolutePath(kErrorLog) +
                ") is a symbolic link, which the door never writes through: remove it");
  return true;
}

void CheckFile(const NeededFile& f, Findings& findings) {
  const platform::Resolved resolved = platform::ResolvePath(f.path, false);
  if (resolved.errNumber != 0) return;  // missing: said where it was read
  const std::string where = platform::AbsolutePath(resolved.path);
  const platform::FileAccess a = platform::ProbeFile(resolved.path);
  const std::string named = f.label + " (" + where + ": " + platform::OwnerAndMode(a) + ")";
  const std::string user = "this user, " + platform::UserName() + ",";
  if (!a.readable) {
    findings.Fail(user + " may not read " + named + Fix(a));
  } else if (f.use == Use::ReadWrite && !a.writable) {
    findings.Fail(user + " may not write " + named + Fix(a));
  } else {
    findings.Ok(named + (f.use == Use::ReadWrite ? ": read and written" : ": read"));
  }
}

// A rewrite goes through a new file beside the old one; without that the
// door rewrites in place, which a crash could leave half written.
void CheckFolder(const std::string& label, const std::string& path, Findings& findings) {
  const platform::Resolved resolved = platform::ResolvePath(path, false);
  if (resolved.errNumber != 0) return;
  const platform::FileAccess a = platform::ProbeFile(resolved.path);
  const std::string where =
      path == "." ? platform::CurrentDirectory() : platform::AbsolutePath(resolved.path);
  const std::string named = label + " " + where + " (" + platform::OwnerAndMode(a) + ")";
  if (a.writable) {
    findings.Ok(named + ": new files can be made there");
  } else {
    findings.Warn("this user, " + platform::UserName() + ", may not create files in " + named +
                  ": the door rewrites its files in place, and cannot create LINTEL.ERR" + Fix(a));
  }
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void CheckAccess(const StartupFacts& facts, const lintel::DoorState& state, Findings& findings) {
  if (platform::UserName().ends_with("(uid 0)")) {
    findings.Warn(
        "running as root, whom no file's mode stops: run beckon --check as the user the BBS "
        "runs the door as (sudo -u USER beckon --check ...)");
  }
  std::vector<NeededFile> files;
  if (!facts.configName.empty()) files.push_back({"configuration", facts.configName, Use::Read});
  if (facts.started && state.dropFileKind != lintel::BbsdevDrp) {
    files.push_back({"drop file", state.dropFilePath,
                     WrittenBack(state.dropFileKind) ? Use::ReadWrite : Use::Read});
  }
  files.push_back({kModeFile, kModeFile, Use::Read});
  files.push_back({kExemptFile, kExemptFile, Use::Read});
  files.push_back({kCountFile, kCountFile, Use::ReadWrite});
  if (!LogIsALink(findings)) files.push_back({kErrorLog, kErrorLog, Use::ReadWrite});
  for (const NeededFile& f : files) CheckFile(f, findings);
  CheckFolder("the door's folder", ".", findings);
  const std::string dropFolder = FolderOf(state.dropFilePath);
  if (facts.started && WrittenBack(state.dropFileKind) && dropFolder != ".")
    CheckFolder("the drop file's folder", dropFolder, findings);
}

}  // namespace beckon
