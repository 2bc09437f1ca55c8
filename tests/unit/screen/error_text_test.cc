// The error texts and how the trap's message looks on the local screen.
#include "screen/error_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/text_screen.h"
#include "tests/support/screen_test_support.h"

namespace lintel {
namespace {

using platform::MakeAttribute;
using testing::LocalText;
using testing::ScreenDoor;

// Besides known numbers the cases take gaps between them, zero, the largest int16_t and -53, which
// must not be read as 53. All of these get the fallback text.
TEST(ErrorText, TextsKeepTheirOwnCapitalisation) {
  // clang-format off
  const struct {
    int16_t number;
    const char* text;
  } kCases[] = {
      {1, "NEXT without FOR"},  {14, "Out of String Space"}, {53, "File not found"},
      {55, "File already OPEN"}, {57, "Device I/O Error"},   {62, "Input Past End"},
      {63, "Bad record number"}, {75, "Path/File access error"}, {76, "Path not found"},
      {0, "Undefined error"},    {8, "Undefined error"},     {12, "Undefined error"},
      {67, "Undefined error"},   {-53, "Undefined error"},   {32767, "Undefined error"},
  };
  // clang-format on
  for (const auto& c : kCases) EXPECT_EQ(ErrorText(c.number), c.text) << c.number;
}

TEST(ShowErrorMessage, BlinkingTextThenAbortingOnOneLine) {
  ScreenDoor d;
  d.state.localDisplay = 0;  // the message does not depend on it
  // ClearScreen is not used here, so the test sets the window itself.
  d.local.SetWindow(1, 23);
  d.local.Clear();
  ShowErrorMessage(d.door, 53);
  const std::string line = "File not found  Aborting.......";
  // One cell more than the message is read, to show that nothing follows it.
  EXPECT_EQ(LocalText(d.local, 2, 1, static_cast<int>(line.size()) + 1), line + " ");
  // 28 is light red, 12, plus 16 for blinking. It covers the 14 letters of the error text; from
  // column 15 on, the two spaces and the 15 characters up to column 31 are steady bright white.
  EXPECT_EQ(d.local.ReadCell(2, 1).attr, MakeAttribute(28, 0));
  EXPECT_EQ(d.local.ReadCell(2, 14).attr, MakeAttribute(28, 0));
  EXPECT_EQ(d.local.ReadCell(2, 15).attr, MakeAttribute(15, 0));
  EXPECT_EQ(d.local.ReadCell(2, 31).attr, MakeAttribute(15, 0));
  EXPECT_EQ(d.local.Screen().cursorRow, 3);
  // Both bells sound on the sysop's side, and the caller's line stays silent.
  EXPECT_EQ(d.local.BellCount(), 2);
  EXPECT_EQ(d.line.sent, "");
}

}  // namespace
}  // namespace lintel
