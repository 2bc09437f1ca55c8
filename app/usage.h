// The texts of --help and --version, and the usage lines a wrong command
// line is answered with.
#pragma once

namespace beckon {

const char* UsageLine();
const char* UsageText();
const char* VersionText();

}  // namespace beckon
