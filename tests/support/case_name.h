// One way to name the rows of a table of test cases: the row's own name (its
// `name` or `label` field) as the test's name, and as what the runner prints
// for the row, so that test lists show "Ascii" and not a hex dump of the row.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace casename {

template <class Case>
concept NamedRow = requires(const Case& row) {
  std::string_view(row.name);
}
|| requires(const Case& row) { std::string_view(row.label); };

template <NamedRow Case>
std::string_view RowName(const Case& row) {
  if constexpr (requires { std::string_view(row.label); }) {
    return row.label;  // a row with both names the case by its label
  } else {
    return row.name;
  }
}

// Test names take letters, digits and underscores only. An object, so that
// it can be passed to INSTANTIATE_TEST_SUITE_P for rows of any type.
struct CaseNameOfRow {
  template <NamedRow Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string name(RowName(info.param));
    for (char& c : name) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      if (!ok) c = '_';
    }
    return name;
  }
};
inline constexpr CaseNameOfRow CaseName{};

// Brought into a test file's namespace with `using casename::PrintTo;` so that
// the runner finds it beside the row's type.
template <NamedRow Case>
void PrintTo(const Case& row, std::ostream* out) {
  *out << RowName(row);
}

}  // namespace casename
