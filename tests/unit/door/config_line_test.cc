// The configuration's first line as the drop file's path: the PCBoard
// markers, any other variable of the environment, and names that are not set.
#include "door/config_line.h"

#include <gtest/gtest.h>

#include "platform/fakes/fake_dos.h"

namespace lintel {
namespace {

// Two forms of one path are compared per row. In "path" the line's own letters are expected in
// capitals and the values put in keep their case: "%SBBSNODE%door.sys" gives /sbbs/node1/DOOR.SYS.
// In "written" the line's letters stay as they were typed.
TEST(DropFilePathFromLine, Variables) {
  platform::FakeDos dos;
  // The names are stored in capitals, so a row that writes %pcbdrive% or %sbbsnode% passes only if
  // the name is looked up in capitals.
  dos.env = {{"PCBDRIVE", "c:"},
             {"PCBDIR", "\\pcb"},
             {"SBBSNODE", "/sbbs/node1/"},
             {"NODE", "2"},
             {"BECKON_DROP", "/home/wwiv/e/1/temp/chain.txt"}};
  struct Case {
    const char* name;
    const char* line;
    const char* path;
    const char* written;
    // Holds the names without a value, percent signs included, as they stand in the line. A
    // percent sign that pairs with nothing, or a pair with nothing between, is plain text and adds
    // no entry.
    std::vector<std::string> unset;
  };
  const Case cases[] = {
      {"markers keep the values' case",
       " %pcbdrive%%PCBDIR%\\pcboard.sys ",
       "c:\\pcb\\PCBOARD.SYS",
       "c:\\pcb\\pcboard.sys",
       {}},
      {"any variable", "%SBBSNODE%door.sys", "/sbbs/node1/DOOR.SYS", "/sbbs/node1/door.sys", {}},
      {"a lower-case name is the upper-case variable",
       "%sbbsnode%door.sys",
       "/sbbs/node1/DOOR.SYS",
       "/sbbs/node1/door.sys",
       {}},
      {"each one", "/bbs/node%NODE%/%NODE%.sys", "/BBS/NODE2/2.SYS", "/bbs/node2/2.sys", {}},
      {"not set: left as written and named",
       "%NOSUCH%DOOR.SYS",
       "%NOSUCH%DOOR.SYS",
       "%NOSUCH%DOOR.SYS",
       {"%NOSUCH%"}},
      {"a lone percent is text",
       "/bbs/100%/%NODE%door.sys",
       "/BBS/100%/2DOOR.SYS",
       "/bbs/100%/2door.sys",
       {}},
      {"no name between two", "/bbs/%%/door.sys", "/BBS/%%/DOOR.SYS", "/bbs/%%/door.sys", {}},
      {"a whole path in a variable keeps its case",
       "%BECKON_DROP%",
       "/home/wwiv/e/1/temp/chain.txt",
       "/home/wwiv/e/1/temp/chain.txt",
       {}},
      {"an unset marker is empty", "%PCBDIR%x%PCBDRIVE%", "\\pcbXc:", "\\pcbxc:", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropFilePath p = DropFilePathFromLine(c.line, dos);
    EXPECT_EQ(p.path, c.path);
    EXPECT_EQ(p.written, c.written);
    EXPECT_EQ(p.unset, c.unset);
  }
  // Erased only after the table has run, because its rows need the value c:.
  dos.env.erase("PCBDRIVE");
  EXPECT_EQ(DropFilePathFromLine("%PCBDRIVE%\\DOOR.SYS", dos).path, "\\DOOR.SYS")
      << "PCBDRIVE and PCBDIR count as empty when not set";
  // An unset marker gives empty text and is not reported, unlike %NOSUCH%, which stays in the path
  // and is named.
  EXPECT_TRUE(DropFilePathFromLine("%PCBDRIVE%\\DOOR.SYS", dos).unset.empty());
}

// What beckon --check says line 1 put in: each variable once, by the name
// start-up looks up.
TEST(DropFilePathFromLine, NamesTheVariablesItPutsIn) {
  platform::FakeDos dos;
  dos.env = {{"PCBDRIVE", "c:"}, {"PCBDIR", "\\pcb"}, {"SBBSNODE", "/sbbs/node1/"}, {"NODE", "2"}};
  // The second half of a pair is the expected list of NAME=value entries. They come in the order
  // of first use, so %NODE% written twice gives one NODE=2, and a name that is not set gives none.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"%sbbsnode%door.sys", {"SBBSNODE=/sbbs/node1/"}},
      {"/bbs/node%NODE%/%NODE%.sys", {"NODE=2"}},
      {"%pcbdrive%%PCBDIR%\\pcboard.sys", {"PCBDRIVE=c:", "PCBDIR=\\pcb"}},
      {"%NOSUCH%DOOR.SYS", {}},
  };
  for (const auto& [line, used] : cases) {
    EXPECT_EQ(DropFilePathFromLine(line, dos).used, used) << line;
  }
}

}  // namespace
}  // namespace lintel
