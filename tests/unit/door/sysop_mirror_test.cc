// The sysop's screen on a real pty while GetInput runs on a fake clock: the
// echo reaches the caller before the sysop's terminal is drawn, a burst of
// keys is one update once it has settled, the terminal catches up at the
// next idle moment, and it ends showing the local screen exactly.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "door/input.h"
#include "platform/console/presenter.h"
#include "tests/support/door_fixture.h"
#include "tests/support/vterm_view.h"

namespace lintel::testing {
namespace {

using platform::kScreenColumns;
using platform::kScreenRows;
using platform::LocalScreen;

class SysopMirrorTest : public DoorTest {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_row = kScreenRows;
    ws.ws_col = kScreenColumns;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    std::string error;
    auto presenter =
        platform::Presenter::Open(slave_, platform::Presenter::Ownership::Borrowed, error);
    ASSERT_TRUE(presenter) << error;
    f.local.AttachPresenter(std::move(presenter));
    term_.Feed(Drain());
  }
  void TearDown() override {
    f.local.AttachPresenter(nullptr);
    close(master_);
    close(slave_);
  }
  // What the sysop's terminal has received since the last look.
  std::string Drain() {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(master_, buf, sizeof buf)) > 0;)
      out.append(buf, static_cast<size_t>(n));
    return out;
  }
  // Feeds the terminal; true when it now shows the text somewhere.
  bool Shows(const std::string& bytes, const std::string& text) {
    term_.Feed(bytes);
    return term_.Read().Dump().find(text) != std::string::npos;
  }

  int master_ = -1, slave_ = -1;
  platform::VTermView term_{kScreenRows, kScreenColumns};
};

TEST_F(SysopMirrorTest, EchoGoesFirstAndTheScreenCatchesUpWhenInputRests) {
  // What the sysop's terminal had received when each echo went to the caller.
  struct Echo {
    std::string text, sysopBefore;
  };
  std::vector<Echo> echoes;
  f.line.onSend = [&](platform::FakeLine&, std::string_view text) {
    echoes.push_back({std::string(text), Drain()});
  };
  const int64_t t0 = Now();
  f.line.Type("a");                                        // the caller, at once
  keyboard.PressAt(t0 + LocalScreen::kSettleMs / 3, "b");  // within the settle
  keyboard.PressAt(t0 + 4 * LocalScreen::kSettleMs, "c");  // after a rest
  keyboard.PressAt(t0 + 8 * LocalScreen::kSettleMs, "\r");
  GetInput(door, 0, 0, 10, 0);
  EXPECT_EQ(f.state.inputResult, "abc");

  ASSERT_GE(echoes.size(), 3u);
  EXPECT_NE(echoes[0].text.find('a'), std::string::npos);
  EXPECT_EQ(echoes[0].sysopBefore, "") << "the caller's echo is not held behind the mirror";
  EXPECT_NE(echoes[1].text.find('b'), std::string::npos);
  EXPECT_EQ(echoes[1].sysopBefore, "") << "output that has not settled is not drawn";
  EXPECT_NE(echoes[2].text.find('c'), std::string::npos);
  EXPECT_TRUE(Shows(echoes[2].sysopBefore, "ab")) << "drawn in the rest before c";
  EXPECT_FALSE(Shows("", "abc"));

  for (size_t i = 3; i < echoes.size(); ++i) term_.Feed(echoes[i].sysopBefore);
  f.local.Present();  // as every end of the door does
  term_.Feed(Drain());
  EXPECT_EQ(term_.Read().Dump(),
            platform::Visible(f.local.Screen(), kScreenRows, kScreenColumns).Dump());
}

}  // namespace
}  // namespace lintel::testing
