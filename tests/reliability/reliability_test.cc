// Reliability of the real beckon binary under the ways a BBS really runs
// it: many nodes counting at once in one directory, runs killed outright at
// random moments, and callers who hang up at random moments. Counts are
// bounded for CI; RELIABILITY_FULL=1 runs the full counts. RELIABILITY_SEED
// replays one sequence of random moments (each test prints its seed).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <thread>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

int Count(int bounded, int full) {
  const char* f = std::getenv("RELIABILITY_FULL");
  return f != nullptr && std::string(f) == "1" ? full : bounded;
}

uint32_t Seed() {
  const char* s = std::getenv("RELIABILITY_SEED");
  return s != nullptr ? static_cast<uint32_t>(std::strtoul(s, nullptr, 10))
                      : std::random_device{}();
}

// The count file read back; nullopt unless it is whole: the entry count,
// then exactly that many "NAME",count lines, every line ended by CR LF.
std::optional<std::vector<std::pair<std::string, int>>> ReadCounts(const fs::path& file) {
  const std::string text = ReadFile(file);
  std::vector<std::string> lines;
  size_t at = 0, end;
  while ((end = text.find("\r\n", at)) != std::string::npos) {
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  if (at != text.size() || lines.empty()) return std::nullopt;
  char* stop = nullptr;
  const long entries = std::strtol(lines[0].c_str(), &stop, 10);
  if (*stop != '\0' || entries != static_cast<long>(lines.size()) - 1) return std::nullopt;
  std::vector<std::pair<std::string, int>> table;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const size_t close = l.rfind("\",");
    if (l.size() < 4 || l[0] != '"' || close == std::string::npos) return std::nullopt;
    const long count = std::strtol(l.c_str() + close + 2, &stop, 10);
    if (*stop != '\0') return std::nullopt;
    table.emplace_back(l.substr(1, close - 1), static_cast<int>(count));
  }
  return table;
}

int TotalRuns(const std::vector<std::pair<std::string, int>>& table) {
  int total = 0;
  for (const auto& [name, count] : table) total += count;
  return total;
}

// Whether the door's process has ended (a zombie not yet reaped).
bool HasEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  return close == std::string::npos || text.size() < close + 3 || text[close + 2] == 'Z';
}

// Nothing is left of the door's session (it leads its own, on the pty).
bool SessionGone(pid_t pid) { return kill(-pid, 0) != 0 && errno == ESRCH; }

// The runs counted in a node's BECK!.USR, or -1 when it does not read back whole.
int Runs(const TestNode& node) {
  auto table = ReadCounts(node.dir / "BECK!.USR");
  return table ? TotalRuns(*table) : -1;
}

// The drop file read back whole: the 52 lines of the caller, each ended by CR LF.
bool DropFileWhole(const fs::path& file) {
  const std::string text = ReadFile(file);
  size_t lines = 0, at = 0, end;
  while ((end = text.find("\r\n", at)) != std::string::npos) {
    ++lines;
    at = end + 2;
  }
  return at == text.size() && lines == 52 && text.find("\r\nJOHN DOE\r\n") != std::string::npos;
}

TEST(Reliability, ManyDoorsAtOnceInOneNodeDirectoryCountEveryRun) {
  const int doors = Count(20, 50);
  TestNode node("many", "38400", "7");  // mode 7 never pleas: a run counts and ends
  std::vector<std::unique_ptr<DoorProcess>> running;
  // Each on a node of its own: one drop file serves one call at a time.
  for (int i = 0; i < doors; ++i)
    running.push_back(std::make_unique<DoorProcess>(node.RunAsNode(i + 1)));
  // Every caller's terminal answers its door while the others run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (bool all = false; !all && std::chrono::steady_clock::now() < deadline;) {
    all = true;
    for (auto& door : running) {
      door->Pump(0);
      if (!HasEnded(door->pid())) all = false;
    }
    if (!all) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (int i = 0; i < doors; ++i) {
    EXPECT_EQ(running[i]->Wait(5000), 0) << "door " << i << ":\n" << running[i]->Caller().Text();
  }
  auto table = ReadCounts(node.dir / "BECK!.USR");
  ASSERT_TRUE(table) << ReadFile(node.dir / "BECK!.USR");
  ASSERT_EQ(table->size(), 1u);
  EXPECT_EQ(table->front().first, "JOHN DOE");
  EXPECT_EQ(table->front().second, doors);
  for (int i = 0; i < doors; ++i) {
    EXPECT_TRUE(DropFileWhole(node.dir / ("NODE" + std::to_string(i + 1)) / "DOOR.SYS")) << i;
  }
}

// Doors that all fail at once append to the same LINTEL.ERR and LINTEL.LOG:
// each line is one write at the end of the file, so none is lost or torn.
TEST(Reliability, ManyDoorsLoggingAtOnceKeepEveryLine) {
  const int doors = Count(60, 200);
  TestNode node("logging");
  std::vector<std::unique_ptr<DoorProcess>> running;
  for (int i = 0; i < doors; ++i) {
    DoorRun run = node.Run();
    run.args = {"NOPE.CFG"};
    running.push_back(std::make_unique<DoorProcess>(run));
  }
  for (int i = 0; i < doors; ++i) EXPECT_EQ(running[i]->Wait(10'000), 0) << "door " << i;
  auto count = [](const std::string& text, const std::regex& line) {
    int whole = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) ++whole;
    return whole;
  };
  const std::string err = ReadFile(node.dir / "LINTEL.ERR");
  const std::string log = ReadFile(node.dir / "LINTEL.LOG");
  const int errLines = count(err, std::regex("Lintel: ERROR #  53  in Line 30  ON \\d\\d-\\d\\d-"
                                             "\\d{4} AT \\d\\d:\\d\\d:\\d\\d\r\n"));
  const int logLines =
      count(log, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d node \\?: error 53 "
                            "\\(File not found\\) at line 30: NOPE.CFG not found in [^\n]+\n"));
  std::printf("%d doors at once: %d LINTEL.ERR lines and %d LINTEL.LOG lines kept whole\n", doors,
              errLines, logLines);
  EXPECT_EQ(errLines, doors) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), doors) << "nothing but whole lines";
  EXPECT_EQ(logLines, doors) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), doors);
}

enum class OtherHolder {
  // holds BECK!.USR for 2 s: half the doors start meanwhile and queue behind
  // it, the other half the moment it lets go, so every door contends at once
  LongHold,
  // takes it again and again, 20 ms at a time with 1 ms between, all along:
  // a waiting door must be handed the lock as it comes free
  BusyNeighbour,
};

// Takes and gives back BECK!.USR's lock as the row says, until told to stop.
void HoldLikeAnotherProgram(const fs::path& file, OtherHolder how, std::atomic<bool>& stop,
                            std::atomic<bool>& firstHeld) {
  do {
    // Opened afresh each time: each door's rewrite puts a new file there.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) return;
    firstHeld = true;
    const auto hold = how == OtherHolder::LongHold ? std::chrono::milliseconds(2000)
                                                   : std::chrono::milliseconds(20);
    std::this_thread::sleep_for(hold);
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (how == OtherHolder::BusyNeighbour && !stop);
}

class LockContention : public testing::TestWithParam<OtherHolder> {};

// Every door counts exactly once, within the lock's wait budget.
TEST_P(LockContention, EveryDoorCounts) {
  const int doors = Count(60, 200);
  TestNode node("contention", "38400", "7");
  std::atomic<bool> stop{false}, firstHeld{false};
  std::thread other(HoldLikeAnotherProgram, node.dir / "BECK!.USR", GetParam(), std::ref(stop),
                    std::ref(firstHeld));
  while (!firstHeld) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::vector<std::unique_ptr<DoorProcess>> running;
  auto pumpAll = [&] {
    bool all = true;
    for (auto& door : running) {
      door->Pump(0);
      if (!HasEnded(door->pid())) all = false;
    }
    return all;
  };
  const auto start = std::chrono::steady_clock::now();
  // Each on a node of its own: one drop file serves one call at a time.
  for (int i = 0; i < doors / 2; ++i)
    running.push_back(std::make_unique<DoorProcess>(node.RunAsNode(i + 1)));
  if (GetParam() == OtherHolder::LongHold) {
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1990)) {
      pumpAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  for (int i = doors / 2; i < doors; ++i)
    running.push_back(std::make_unique<DoorProcess>(node.RunAsNode(i + 1)));
  const auto deadline = start + std::chrono::seconds(60);
  for (bool all = false; !all && std::chrono::steady_clock::now() < deadline;) {
    all = pumpAll();
    if (!all) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const int lastEndedMs = MsSince(start);
  stop = true;
  other.join();
  for (int i = 0; i < doors; ++i) {
    EXPECT_EQ(running[i]->Wait(5000), 0) << "door " << i << ":\n" << running[i]->Caller().Text();
  }
  std::printf("%d doors: the last ended %d ms after the first started\n", doors, lastEndedMs);
  EXPECT_FALSE(fs::exists(node.dir / "LINTEL.ERR")) << ReadFile(node.dir / "LINTEL.ERR");
  auto table = ReadCounts(node.dir / "BECK!.USR");
  ASSERT_TRUE(table) << ReadFile(node.dir / "BECK!.USR");
  ASSERT_EQ(table->size(), 1u);
  EXPECT_EQ(table->front().second, doors);
}

INSTANTIATE_TEST_SUITE_P(AnotherProgram, LockContention,
                         testing::Values(OtherHolder::LongHold, OtherHolder::BusyNeighbour),
                         [](const testing::TestParamInfo<OtherHolder>& row) {
                           return row.param == OtherHolder::LongHold ? "HoldsItTwoSeconds"
                                                                     : "TakesItAgainAndAgain";
                         });

TEST(Reliability, RunsKilledAtRandomMomentsLeaveTheFilesWhole) {
  const int runs = Count(40, 200);
  const uint32_t seed = Seed();
  std::printf("seed %u\n", seed);
  std::mt19937 random(seed);
  TestNode node("killed", "38400", "7");
  // How long a whole run takes here, so the kills fall across all of it.
  int runMs = 0;
  {
    const auto t0 = std::chrono::steady_clock::now();
    DoorProcess door(node.Run());
    ASSERT_EQ(door.Wait(10'000), 0);
    runMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count());
  }
  ASSERT_EQ(Runs(node), 1);
  for (int i = 0; i < runs; ++i) {
    const int before = Runs(node);
    const int at = std::uniform_int_distribution<int>(0, runMs + 2)(random);
    SCOPED_TRACE("run " + std::to_string(i) + ", killed after " + std::to_string(at) + " ms");
    DoorProcess door(node.Run());
    door.Pump(at);
    door.Signal(SIGKILL);
    door.Wait(5000);
    const int after = Runs(node);
    ASSERT_NE(after, -1) << "BECK!.USR is not whole:\n" << ReadFile(node.dir / "BECK!.USR");
    ASSERT_TRUE(after == before || after == before + 1) << before << " -> " << after;
    ASSERT_TRUE(DropFileWhole(node.dir / "DOOR.SYS")) << ReadFile(node.dir / "DOOR.SYS");
  }
}

TEST(Reliability, CallersHangingUpAtRandomMomentsEndEveryDoorInOrder) {
  const int runs = Count(40, 200);
  const uint32_t seed = Seed();
  std::printf("seed %u\n", seed);
  std::mt19937 random(seed);
  // Mode 0 pleas on every run, so a door that is not hung up on early waits at the prompt.
  TestNode node("hangup", "38400", "0");
  int reachedPrompt = 0, counted = 0;
  for (int i = 0; i < runs; ++i) {
    const int before = Runs(node);
    // The door goes from its first byte to the prompt in a few milliseconds.
    const int at = std::uniform_int_distribution<int>(0, 6000)(random);
    SCOPED_TRACE("run " + std::to_string(i) + ", hung up " + std::to_string(at) + " us in");
    DoorProcess door(node.Run());
    // A hang-up before the program's first byte would reach it before it
    // can install its handlers, as for any program; the call starts with that byte.
    for (int waited = 0; door.CallerBytes().empty() && waited < 5000; waited += 1) door.Pump(1);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::microseconds(at)) door.Pump(0);
    const bool sawPlea = door.Caller().Text().find("time(s) so far.") != std::string::npos;
    reachedPrompt += sawPlea ? 1 : 0;
    door.HangUp();
    ASSERT_EQ(door.Wait(1000), 0) << "within a second of the hang-up";
    EXPECT_TRUE(SessionGone(door.pid())) << "a process of the door's session is left";
    const int after = Runs(node);
    ASSERT_NE(after, -1) << "BECK!.USR is not whole:\n" << ReadFile(node.dir / "BECK!.USR");
    ASSERT_TRUE(after == before || after == before + 1) << before << " -> " << after;
    counted += after - before;
    if (sawPlea) {
      ASSERT_EQ(after, before + 1) << "the plea showed the count, so the run is counted";
    }
    ASSERT_TRUE(DropFileWhole(node.dir / "DOOR.SYS")) << ReadFile(node.dir / "DOOR.SYS");
  }
  std::printf("%d of %d runs counted, %d of them hung up at the prompt\n", counted, runs,
              reachedPrompt);
}

}  // namespace
}  // namespace e2e
