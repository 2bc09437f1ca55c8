// CheckDoorFiles: the plea mode, the exempt list and the run counts read by
// the run counter's own readers, and what they mean for this caller.
#include "app/check/check_parts.h"
#include "app/count_file.h"
#include "app/run_counter.h"

namespace beckon {
namespace {

void CheckPleaMode(Findings& findings) {
  const float mode = WithAdvice(kModeFile, [] { return ReadPleaMode(); });
  findings.Ok(std::string(kModeFile) + ": plea mode " + lintel::Digits(mode));
}

void CheckExempt(const lintel::DoorState& state, Findings& findings) {
  const bool exempt = WithAdvice(kExemptFile, [&] { return IsExempt(state.callerName); });
  if (exempt) {
    findings.Ok(std::string(kExemptFile) + " names \"" + state.callerName +
                "\": the caller is never counted");
  } else {
    findings.Ok(std::string(kExemptFile) + ": the caller is not exempt");
  }
}

void CheckCounts(const lintel::DoorState& state, Findings& findings) {
  PlayCountTable table;
  ReadCountFile(lintel::Sharing::Shared, table);
  if (table.entryCount > kMaxEntries) {
    findings.Warn(std::string(kCountFile) + " says " + lintel::Digits(table.entryCount) +
                  " callers, more than " + std::to_string(kMaxEntries) +
                  ": nobody is counted until it holds " + std::to_string(kMaxEntries) +
                  " or fewer");
  } else {
    const int entry = table.FindCaller(StoredName(state.callerName));
    findings.Ok(std::string(kCountFile) + ": " + lintel::Digits(table.entryCount) + " callers; " +
                (entry == 0 ? "this caller would be added"
                            : "this caller has run the door " +
                                  lintel::Digits(table.counts[entry - 1]) + " times"));
  }
}

}  // namespace

void CheckDoorFiles(const lintel::DoorState& state, Findings& findings) {
  const auto each = [&](auto&& check) {
    try {
      check();
    } catch (const lintel::DoorError& e) {
      findings.Fail(ErrorLine(e));
    }
  };
  each([&] { CheckPleaMode(findings); });
  each([&] { CheckExempt(state, findings); });
  each([&] { CheckCounts(state, findings); });
}

}  // namespace beckon
