// The real beckon binary run as a Linux BBS runs a door: the caller on its
// stdio through a pty with libvterm as the caller's terminal, the sysop's
// screen on a second pty or nowhere.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/support/door_process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

using Node = TestNode;

// The plain path from start to finish: loading line, plea, ENTER, exit code 0, then the two files
// the door leaves behind. The later tests each vary one condition of this call.
TEST(BeckonE2E, RemoteCallInModeZeroShowsThePleaAndEndsOnEnter) {
  Node node("plea");
  DoorRun run = node.Run();
  // The pauses stay in for this run, so the loading line stands long enough to be inspected before
  // the plea is drawn.
  run.env.erase("LINTEL_TEST_NO_PAUSES");
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("Loading Beckon! v1.00 please wait.....", 5000))
      << door.Caller().Text();
  // The cell is read before the wait for the plea, so the blink and background checked here are
  // those of the loading line.
  VirtualTerminal::CellInfo cell = door.Caller().Cell(1, 1);
  EXPECT_EQ(cell.ch, 'L');
  EXPECT_TRUE(cell.blink);
  EXPECT_EQ(cell.bg, 4) << "blue, in the ANSI palette order";
  ASSERT_TRUE(door.WaitForText("this door 1 time(s) so far.", 8000)) << door.Caller().Text();
  // Index 39 is column 40, as rows and columns count from 1 but the string from 0. The comparison
  // covers the rest of the row, so stray text to the right of the greeting fails too.
  EXPECT_EQ(door.Caller().Row(15).substr(39), "JOHN DOE you have played");
  EXPECT_NE(door.Caller().Text().find("Press <ENTER> to Continue"), std::string::npos);
  door.Send("\r");
  EXPECT_EQ(door.Wait(5000), 0);
  // The counter file starts with its number of entries, followed by one quoted name and count per
  // line. Here that is one entry with a count of 1.
  EXPECT_EQ(node.Counts(), "1\r\n\"JOHN DOE\",1\r\n");
  std::vector<std::string> lines = node.DropLines();
  // This must be an ASSERT, because the next line indexes into the vector. Index 9 is the tenth
  // line of the drop file.
  ASSERT_EQ(lines.size(), 52u) << "the drop file is written back whole";
  EXPECT_EQ(lines[9], "JOHN DOE");
}

// The five runs share one node folder, since the count has to carry over from run to run. Runs 1
// to 4 must end without a key, and the 5 in the last plea proves that those silent runs were
// counted as well.
TEST(BeckonE2E, ModeFiveShowsThePleaOnTheFifthRunOnly) {
  Node node("mode5", "38400", "5");
  for (int run = 1; run <= 5; ++run) {
    SCOPED_TRACE(run);
    DoorProcess door(node.Run());
    if (run < 5) {
      EXPECT_EQ(door.Wait(8000), 0);
      EXPECT_EQ(door.Caller().Text().find("time(s) so far"), std::string::npos);
    } else {
      ASSERT_TRUE(door.WaitForText("this door 5 time(s) so far.", 8000)) << door.Caller().Text();
      door.Send("\r");
      EXPECT_EQ(door.Wait(5000), 0);
    }
  }
}

TEST(BeckonE2E, ExemptCallerAndFullTableLeaveWithoutAPlea) {
  Node exempt("exempt");
  // The name is in lower case while the counter file elsewhere shows JOHN DOE, so this also checks
  // that the exemption ignores case.
  WriteFile(exempt.dir / "BECK!.SPE", "john doe\r\n");
  {
    DoorProcess door(exempt.Run());
    EXPECT_EQ(door.Wait(8000), 0);
    EXPECT_EQ(door.Caller().Text().find("time(s) so far"), std::string::npos);
  }
  // An exempt caller is not counted either: the table still has 0 entries.
  EXPECT_EQ(exempt.Counts(), "0\r\n");

  Node full("full");
  std::string table = "500\r\n";
  // Fills the table with 500 names, USER 1 to USER 500, none of them the caller's. With no entry
  // to raise and no room for a new one, the door must leave without a plea.
  for (int i = 1; i <= 500; ++i) table += "\"USER " + std::to_string(i) + "\",1\r\n";
  WriteFile(full.dir / "BECK!.USR", table);
  DoorProcess door(full.Run());
  EXPECT_EQ(door.Wait(8000), 0);
  EXPECT_EQ(door.Caller().Text().find("time(s) so far"), std::string::npos);
  // Compares the whole file, so neither an added entry nor a changed count among the 500 would go
  // unnoticed.
  EXPECT_EQ(full.Counts(), table);
}

TEST(BeckonE2E, CallerWithoutAnsiGetsAClearedScreenAndIsNotCounted) {
  Node node("noansi");
  DoorRun run = node.Run();
  // The caller's terminal leaves the door's cursor-position probe unanswered, which is how the
  // door comes to treat the caller as having no ANSI.
  run.answerProbe = false;
  DoorProcess door(run);
  EXPECT_EQ(door.Wait(8000), 0);
  EXPECT_EQ(door.Caller().Text().find("Loading"), std::string::npos);
  // The form feed is looked for in the raw bytes, because a control character leaves no text on
  // the emulated screen.
  EXPECT_NE(door.CallerBytes().find('\f'), std::string::npos) << "a form feed for a plain caller";
  EXPECT_EQ(node.Counts(), "0\r\n");
}

// No key is ever sent here, so the count of 1 shows that the counter file is written before the
// plea waits for an answer.
TEST(BeckonE2E, CallerWhoHangsUpDuringThePleaHasBeenCounted) {
  Node node("hangup");
  DoorProcess door(node.Run());
  ASSERT_TRUE(door.WaitForText("time(s) so far.", 8000));
  door.HangUp();
  EXPECT_EQ(door.Wait(3000), 0);
  EXPECT_EQ(node.Counts(), "1\r\n\"JOHN DOE\",1\r\n");
  EXPECT_EQ(node.DropLines().size(), 52u);
}

TEST(BeckonE2E, HangUpSignalsAtThePromptEndTheDoorInAnOrderlyWay) {
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    // Each signal gets a folder of its own, such as signal1 and signal15 on Linux, so the second
    // pass starts with fresh files.
    Node node("signal" + std::to_string(sig));
    fs::remove(node.dir / "DOOR.SYS");
    // The 45 minutes are a recognisable figure. Finding 45 again at index 18, the nineteenth line,
    // shows that the time left survived the signal.
    WriteFile(node.dir / "DOOR.SYS", DoorSys("JOHN DOE", "38400", 45));
    DoorProcess door(node.Run());
    ASSERT_TRUE(door.WaitForText("time(s) so far.", 8000));
    door.Signal(sig);
    // The short limit is part of the test: the door has to react to the signal itself and not run
    // on until some longer timeout ends it.
    EXPECT_EQ(door.Wait(1500), 0);
    std::vector<std::string> lines = node.DropLines();
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[18], "45") << "minutes left written back, not 0";
  }
}

TEST(BeckonE2E, KeyboardTimeoutThroughTheTestHook) {
  Node node("timeout");
  DoorRun run = node.Run();
  run.env["LINTEL_TEST_KEYBOARD_TIMEOUT"] = "2";
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("time(s) so far.", 8000));
  // No key is sent, so the door can only end by its own timeout.
  EXPECT_EQ(door.Wait(8000), 0);
  // Searches everything sent to the caller and not the final screen, where a later clear or redraw
  // could have removed the message.
  EXPECT_NE(door.CallerBytes().find("Keyboard timeout after"), std::string::npos);
  EXPECT_NE(door.CallerBytes().find("Thank you for using "), std::string::npos);
}

TEST(BeckonE2E, SysopScreenOnItsOwnTerminal) {
  Node node("sysop");
  DoorRun run = node.Run();
  // Without this setting the sysop's screen is free to open on the second pty, which the sysopPty
  // flag below provides.
  run.env.erase("LINTEL_CONSOLE");
  run.sysopPty = true;
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("time(s) so far.", 8000));
  ASSERT_TRUE(door.WaitForSysopText("JOHN DOE you have played", 3000)) << door.Sysop().Text();
  // Row 24 carries the caller's name and row 25 the HOME=Help hint, both drawn by StatusUpdate, so
  // the two checks cover both status lines.
  EXPECT_NE(door.Sysop().Row(24).find("JOHN DOE"), std::string::npos) << door.Sysop().Text();
  EXPECT_NE(door.Sysop().Row(25).find("HOME=Help"), std::string::npos);
  door.Send("\r");
  EXPECT_EQ(door.Wait(5000), 0);
}

TEST(BeckonE2E, MissingConfigurationIsLoggedAndEndsWithZero) {
  Node node("nocfg");
  DoorRun run = node.Run();
  run.args = {"MISSING.CFG"};
  DoorProcess door(run);
  // The exit code is 0 even for this failure, so the log is the only place where the test can see
  // it.
  EXPECT_EQ(door.Wait(5000), 0);
  std::string log = ReadFile(node.dir / "LINTEL.ERR");
  // A search backwards limited to position 0 is a prefix test: the log must begin with this
  // message, not merely contain it.
  EXPECT_EQ(log.rfind("Lintel: ERROR #  53  in Line", 0), 0u) << log;
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// As Linux BBS software sets a native door up: an absolute path in the
// configuration, a lower-case drop file with LF line ends, a cooked pty.
TEST(BeckonE2E, LinuxStyleDropFileAndPaths) {
  Node node("linuxstyle");
  std::string doorSys = DoorSys("JANE ROE", "38400");
  std::string lf;
  for (char c : doorSys) {
    // Dropping each CR turns the CR LF line ends into bare LF.
    if (c != '\r') lf += c;
  }
  // The upper-case file has to go first. Otherwise the door could read that one, and the last
  // check of this test would fail as well.
  fs::remove(node.dir / "DOOR.SYS");
  WriteFile(node.dir / "door.sys", lf);
  WriteFile(node.dir / "DOOR.CFG", (node.dir / "door.sys").string() + "\nLinux BBS\nSam\nSysop\n");
  DoorProcess door(node.Run());
  ASSERT_TRUE(door.WaitForText("JANE ROE you have played", 8000)) << door.Caller().Text();
  door.Send("\r");
  EXPECT_EQ(door.Wait(5000), 0);
  std::string back = ReadFile(node.dir / "door.sys");
  // Seven characters are just enough for COM1: and its CR LF. The file went in with LF alone, so
  // the CR can only come from the door's rewrite.
  EXPECT_EQ(back.substr(0, 7), "COM1:\r\n") << "written back in place, with CR LF";
  EXPECT_FALSE(fs::exists(node.dir / "DOOR.SYS"));
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

TEST(BeckonE2E, Utf8CallerSeesTheBoxFrameAsUnicode) {
  Node node("utf8");
  DoorRun run = node.Run();
  run.env["LINTEL_CHARSET"] = "utf-8";
  // Goes together with the charset setting above: the door sends UTF-8 and the terminal must
  // decode it as such, or the cells would hold the wrong characters.
  run.callerUtf8 = true;
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("time(s) so far.", 8000)) << door.Caller().Text();
  // The samples span the box from its top left at row 15, column 5 to its bottom right at row 20,
  // column 30. Horizontals are double and verticals single, so each corner is a mixed one.
  EXPECT_EQ(door.Caller().Cell(15, 5).ch, 0x2552u) << "top left";
  EXPECT_EQ(door.Caller().Cell(15, 6).ch, 0x2550u) << "double horizontal";
  EXPECT_EQ(door.Caller().Cell(15, 11).ch, 0x2561u) << "left end of the title";
  EXPECT_EQ(door.Caller().Cell(16, 5).ch, 0x2502u) << "single vertical";
  EXPECT_EQ(door.Caller().Cell(20, 30).ch, 0x255Bu) << "bottom right";
  door.Send("\r");
  EXPECT_EQ(door.Wait(5000), 0);
}

TEST(BeckonE2E, HelpAndVersion) {
  const std::string bin = BeckonBinary().string();
  struct Case {
    const char* arg;
    const char* expect;
  };
  for (const Case& c :
       {Case{"--help", "Usage: beckon CONFIG"}, Case{"--version", "Beckon! v1.00"}}) {
    SCOPED_TRACE(c.arg);
    // The pipe carries standard output alone, so the expected text has to be printed there and not
    // on standard error.
    FILE* p = popen((bin + " " + c.arg).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // The loop above has read to the end of the output before this call collects the exit status,
    // and 0 means the command succeeded.
    EXPECT_EQ(pclose(p), 0);
    EXPECT_NE(out.find(c.expect), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A local call: the sysop is the caller, on the screen LINTEL_CONSOLE names.
TEST(BeckonE2E, LocalCallOnTheSysopsTerminal) {
  // LOCAL takes the place of the baud rate and makes this a local call.
  TestNode node("local", "LOCAL");
  DoorRun run = node.Run();
  run.env.erase("LINTEL_CONSOLE");
  run.env.erase("LINTEL_TEST_NO_PAUSES");
  run.sysopPty = true;
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForSysopText("Loading Beckon! v1.00 please wait.....", 5000))
      << door.Sysop().Text();
  VirtualTerminal::CellInfo cell = door.Sysop().Cell(1, 1);
  EXPECT_TRUE(cell.blink);
  EXPECT_EQ(cell.bg, 4) << "blue";
  ASSERT_TRUE(door.WaitForSysopText("this door 1 time(s) so far.", 8000)) << door.Sysop().Text();
  // Checked once the plea is up, when both the loading line and the plea have been drawn. By then
  // any output meant for the line would have shown.
  EXPECT_EQ(door.CallerBytes(), "") << "nothing goes to the line in a local call";
  // The answer comes from the sysop's keyboard, since in a local call that is where the caller
  // sits.
  door.SendSysop("\r");
  EXPECT_EQ(door.Wait(5000), 0);
  EXPECT_EQ(node.Counts(), "1\r\n\"JOHN DOE\",1\r\n");
  EXPECT_EQ(node.DropLines().size(), 52u);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A DOOR32.SYS whose socket handle this process was not given: the caller
// is on stdio, and the sysop's mirror stays off the caller's screen.
TEST(BeckonE2E, Door32HandleTheDoorLacksMeansStdio) {
  TestNode node("door32-stdio");
  WriteFile(node.dir / "DOOR.CFG", "DOOR32.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n");
  // In DOOR32.SYS the first line is the connection type, 2 for telnet, and the second the socket
  // handle. 987 stands for a handle that is not open in the door's process.
  WriteFile(node.dir / "DOOR32.SYS",
            "2\r\n987\r\n38400\r\nSome BBS\r\n1\r\nJOHN DOE\r\nJD\r\n"
            "100\r\n60\r\n1\r\n1\r\n");
  DoorRun run = node.Run();
  // Neither a console setting nor a second pty is given, so the door has to find out by itself
  // that the only terminal at hand is the caller's.
  run.env.erase("LINTEL_CONSOLE");
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("JOHN DOE you have played", 8000)) << door.Caller().Text();
  // HOME=Help belongs to the sysop's status row. Seeing it here would mean that the mirror had
  // been drawn over the caller's screen.
  EXPECT_EQ(door.Caller().Text().find("HOME=Help"), std::string::npos) << door.Caller().Text();
  EXPECT_EQ(door.CallerBytes().find("\x1b[?1049h"), std::string::npos) << "no alternate screen";
  door.Send("\r");
  EXPECT_EQ(door.Wait(5000), 0);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// SIGTERM while the loading line pauses: the pause ends, the door ends
// through the carrier-loss path, uncounted, with the drop file written back.
TEST(BeckonE2E, HangUpSignalDuringThePause) {
  TestNode node("signal-pause");
  WriteFile(node.dir / "DOOR.SYS", DoorSys("JOHN DOE", "38400", 45));
  DoorRun run = node.Run();
  run.env.erase("LINTEL_TEST_NO_PAUSES");
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForText("Loading Beckon!", 5000));
  // Sent as soon as the loading line is seen, so it arrives while the door is still in its pause.
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Wait(1500), 0) << "ended well before the pause and the plea";
  EXPECT_EQ(node.Counts(), "0\r\n") << "the counter was not reached";
  std::vector<std::string> lines = node.DropLines();
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[18], "45");
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The BBS had the sysop's display off. The caller's time left is worked out
// before the first key is awaited all the same, so a caller with an hour
// left is not told that the time has expired.
TEST(BeckonE2E, DisplayOffInTheDropFileLeavesTheCallerTheTime) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; all they change
    // comes in through the node and the run.
    void (*setUp)(TestNode&, DoorRun&);
  };
  const Case cases[] = {
      {"DOOR.SYS line 6 N",
       [](TestNode& n, DoorRun&) {
         WriteFile(n.dir / "DOOR.SYS", WithLine(DoorSys("JOHN DOE", "38400", 60), 6, "N"));
       }},
      {"PCBOARD.SYS display flag off",
       [](TestNode& n, DoorRun& r) {
         const fs::path fixture = fs::path(LINTEL_FIXTURES) / "dropfile" / "pcboard-remote";
         for (const char* f : {"PCBOARD.DAT", "USERS"}) fs::copy_file(fixture / f, n.dir / f);
         std::string sys = ReadFile(fixture / "PCBOARD.SYS");
         // Makes sure the fixture starts with the flag switched on; otherwise the replacement
         // below could overwrite something else or change nothing.
         ASSERT_EQ(sys.substr(0, 2), "-1");
         // The new value is padded to the same two characters, so the fields behind it keep their
         // offsets in the file.
         sys.replace(0, 2, " 0");
         WriteFile(n.dir / "PCBOARD.SYS", sys);
         WriteFile(n.dir / "DOOR.CFG", "PCBOARD.SYS\r\nTest BBS\r\nSam\r\nSysop\r\n");
         r.env["LINTEL_DRIVE_P"] = n.dir.string();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestNode node("display-off");
    DoorRun run = node.Run();
    // Has to come before the process starts, as it rewrites files in the node folder and may add
    // to the run's environment.
    c.setUp(node, run);
    DoorProcess door(run);
    ASSERT_TRUE(door.WaitForText("time(s) so far.", 8000)) << door.Caller().Text();
    // Lets the door run on with no key pressed. A wrong time figure would end the call in this
    // span, and the next two checks would catch it.
    door.Pump(1500);
    EXPECT_FALSE(door.Exited()) << door.Caller().Text();
    EXPECT_EQ(door.Caller().Text().find("time has expired"), std::string::npos);
    door.Send("\r");
    EXPECT_EQ(door.Wait(5000), 0);
  }
}

// A key typed while the loading line shows, by the caller or by the sysop,
// is no answer to the plea: the plea still waits once it is drawn.
TEST(BeckonE2E, KeysTypedAheadDoNotAnswerThePlea) {
  for (bool sysop : {false, true}) {
    SCOPED_TRACE(sysop ? "the sysop types in a local call" : "the caller types");
    TestNode node("typeahead", sysop ? "LOCAL" : "38400");
    DoorRun run = node.Run();
    // The pauses are needed here, since they give the time in which a key can be typed ahead of
    // the plea.
    run.env.erase("LINTEL_TEST_NO_PAUSES");
    if (sysop) {
      run.env.erase("LINTEL_CONSOLE");
      run.sysopPty = true;
    }
    DoorProcess door(run);
    const std::string loading = "Loading Beckon!";
    ASSERT_TRUE(sysop ? door.WaitForSysopText(loading, 5000) : door.WaitForText(loading, 5000));
    if (sysop) {
      door.SendSysop("x");
    } else {
      door.Send("x");
    }
    const std::string plea = "time(s) so far.";
    ASSERT_TRUE(sysop ? door.WaitForSysopText(plea, 8000) : door.WaitForText(plea, 8000));
    // Gives the door time to take the early key as an answer. Without this wait the check that it
    // is still running could pass too soon.
    door.Pump(1500);
    EXPECT_FALSE(door.Exited()) << "the key typed ahead ended the plea";
    if (sysop) {
      door.SendSysop("\r");
    } else {
      door.Send("\r");
    }
    EXPECT_EQ(door.Wait(5000), 0);
    // The early key does not disturb the counting either: the call is entered once.
    EXPECT_EQ(node.Counts(), "1\r\n\"JOHN DOE\",1\r\n");
  }
}

// Each credit line keeps at least one blank inside the box's frame on both
// sides, at its own row and column.
TEST(BeckonE2E, CreditLinesKeepABlankInsideTheFrame) {
  TestNode node("credits");
  DoorProcess door(node.Run());
  ASSERT_TRUE(door.WaitForText("time(s) so far.", 8000)) << door.Caller().Text();
  struct Credit {
    int row, column;
  };
  // Only columns 7 to 28 may hold text, as 5 and 30 are frame and 6 and 29 must be blank. The
  // credit on row 18 starts at column 7, so it can be at most 22 characters long.
  for (Credit c : {Credit{17, 12}, Credit{18, 7}, Credit{19, 12}}) {
    SCOPED_TRACE(c.row);
    VirtualTerminal& t = door.Caller();
    EXPECT_NE(t.Cell(c.row, 5).ch, uint32_t{' '}) << "left frame";
    EXPECT_NE(t.Cell(c.row, 30).ch, uint32_t{' '}) << "right frame";
    EXPECT_EQ(t.Cell(c.row, 6).ch, uint32_t{' '});
    EXPECT_EQ(t.Cell(c.row, 29).ch, uint32_t{' '}) << t.Row(c.row);
    // For the credits at column 12 this looks at column 11 and pins the start of the text. For the
    // one at column 7 it is column 6 again, the blank next to the frame.
    EXPECT_EQ(t.Cell(c.row, c.column - 1).ch, uint32_t{' '}) << t.Row(c.row);
    EXPECT_NE(t.Cell(c.row, c.column).ch, uint32_t{' '}) << t.Row(c.row);
    EXPECT_EQ(t.Cell(c.row, c.column).fg, 3) << "yellow: bold brown, in the ANSI palette order";
    EXPECT_TRUE(t.Cell(c.row, c.column).bold);
  }
  door.Send("\r");
  EXPECT_EQ(door.Wait(5000), 0);
}

}  // namespace
}  // namespace e2e
