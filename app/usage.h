// The texts of --help and --version.
#pragma once

namespace beckon {

const char* UsageText();
const char* VersionText();

}  // namespace beckon
