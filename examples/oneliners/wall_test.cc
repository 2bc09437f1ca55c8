// How a door author tests a door on Lintel: the door's own part run on the
// installed platform fakes, in a scratch folder made current as the BBS
// makes the door's folder current. A whole call is scripted by answering
// what the door sends, and several nodes visit the wall at once.
#include "wall.h"

#include <gtest/gtest.h>
#include <lintel/lintel.h>
#include <lintel/platform/fakes/fake_clock.h>
#include <lintel/platform/fakes/fake_dos.h>
#include <lintel/platform/fakes/fake_keyboard.h>
#include <lintel/platform/fakes/fake_line.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// A remote ANSI caller as start-up leaves the door, on the platform fakes.
struct FakeCall {
  lintel::DoorState state;
  lintel::platform::FakeClock clock;
  lintel::platform::FakeLine line;
  lintel::platform::FakeKeyboard keyboard;
  lintel::platform::LocalScreen local;
  lintel::platform::FakeDos dos;
  lintel::platform::CarrierLossEvent carrier;
  lintel::Door door{state, clock, line, keyboard, local, dos, carrier};
  // What the caller types when the door sends a text holding the key.
  std::map<std::string, std::string> answers;

  FakeCall(const std::string& caller, int node) {
    state.callerName = caller;
    state.nodeNumber = static_cast<int16_t>(node);
    state.ansiDetected = -1;
    state.colorEnabled = -1;
    state.localDisplay = -1;
    state.crlf = "\r\n";
    state.cursorRow = 1;
    state.cursorColumn = 1;
    state.keyboardTimeout = 180;
    // The time accounting recomputes minutesLeft from these on the way.
    state.minutesLeftAtStart = 60;
    state.minutesLeft = 60;
    state.startMinute = static_cast<int16_t>(clock.SecondsOfDay() / 60);
    line.SetCarrierEvent(&carrier);
    line.Open(1, 0, 8, 0, 0, 2);
    // Keys typed before the door asks would be flushed by start-up or the
    // ANSI probe in a real call: answer what the door sends instead.
    line.onSend = [this](lintel::platform::FakeLine& l, std::string_view sent) {
      for (const auto& [prompt, typed] : answers) {
        if (sent.find(prompt) != std::string_view::npos) l.Type(typed);
      }
    };
  }
};

// A scratch folder, current for the test: the door's folder.
class WallTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("oneliners-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_, previous_;
};

TEST_F(WallTest, ACallerAddsAOneLinerAndSeesItOnTheWall) {
  FakeCall call("ANN \"ACE\" SMITH", 2);
  call.answers = {{"Add a one-liner?", "y"},
                  // Left, Delete, then the last character: the editor's keys.
                  {"Your one-liner:", "Hello @all@?\x1b[D\x1b[3~!\r"},
                  {"Press any key", " "}};
  oneliners::VisitWall(call.door, oneliners::WallSettings{});
  EXPECT_EQ(Read("ONELINER.DAT"), "\"ANN 'ACE' SMITH\",\"Hello @all@!\"\r\n");
  // The second wall shows it: the name in light cyan, the words as typed.
  EXPECT_NE(call.line.sent.find("\x1b[1;36;40mANN 'ACE' SMITH"), std::string::npos);
  EXPECT_NE(call.line.sent.find("Hello @all@!"), std::string::npos);
  const std::string log = Read("ONELINER.LOG");
  EXPECT_NE(log.find(" node 2 ANN \"ACE\" SMITH: wrote \"Hello @all@!\"\r\n"), std::string::npos)
      << log;
}

TEST_F(WallTest, TheWallShowsTheLastOnesAndKeepsAsSet) {
  for (int i = 1; i <= 12; ++i) {
    FakeCall call("CALLER " + std::to_string(i), 1);
    oneliners::AddOneLiner(call.door, {.name = call.state.callerName, .text = "line"}, 11);
  }
  FakeCall call("READER", 1);
  EXPECT_EQ(oneliners::ReadWall(call.door).size(), 11u) << "the oldest is dropped";
  call.answers = {{"Add a one-liner?", "\r"}, {"Press any key", "x"}};
  oneliners::VisitWall(call.door, {.shown = 3});
  EXPECT_EQ(call.line.sent.find("CALLER 9:"), std::string::npos);
  EXPECT_NE(call.line.sent.find("CALLER 10"), std::string::npos);
  EXPECT_NE(call.line.sent.find("CALLER 12"), std::string::npos);
  EXPECT_EQ(Read("ONELINER.LOG"), "") << "nothing was written";
}

TEST_F(WallTest, SettingsComeFromTheDoorsFile) {
  std::ofstream("ONELINER.INI") << "; the wall\r\nTitle = Graffiti\r\nShown = 5\r\n";
  const oneliners::WallSettings s = oneliners::LoadWallSettings("ONELINER.INI");
  EXPECT_EQ(s.title, "Graffiti");
  EXPECT_EQ(s.shown, 5);
  EXPECT_EQ(s.maxLength, 60);
}

// Nodes at once, each a process of its own as on a BBS: every one-liner
// gets onto the wall.
TEST_F(WallTest, SeveralNodesAddAtOnce) {
  constexpr int kNodes = 5;
  std::vector<pid_t> nodes;
  for (int node = 1; node <= kNodes; ++node) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      FakeCall call("NODE " + std::to_string(node), node);
      call.answers = {{"Add a one-liner?", "y"},
                      {"Your one-liner:", "from node " + std::to_string(node) + "\r"},
                      {"Press any key", " "}};
      try {
        oneliners::VisitWall(call.door, oneliners::WallSettings{});
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    nodes.push_back(pid);
  }
  for (pid_t pid : nodes) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  FakeCall reader("READER", 9);
  const std::vector<oneliners::OneLiner> wall = oneliners::ReadWall(reader.door);
  ASSERT_EQ(wall.size(), static_cast<size_t>(kNodes));
  for (int node = 1; node <= kNodes; ++node) {
    const bool found = std::any_of(wall.begin(), wall.end(), [&](const oneliners::OneLiner& l) {
      return l.text == "from node " + std::to_string(node);
    });
    EXPECT_TRUE(found) << node;
  }
}

}  // namespace
