// One-line diagnostics: the name the application gave, the message and a
// line end, on standard error.
#include "platform/os/diagnostic.h"

#include <gtest/gtest.h>

namespace lintel::platform {
namespace {

TEST(Diagnostic, OpensWithTheProgramNameTheApplicationGave) {
  ::testing::internal::CaptureStderr();
  Diagnostic("before any name");
  SetProgramName("mydoor");
  Diagnostic("error 53");
  SetProgramName("");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "before any name\nmydoor: error 53\n");
}

}  // namespace
}  // namespace lintel::platform
