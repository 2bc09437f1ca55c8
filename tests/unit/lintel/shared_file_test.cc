// UpdateSharedFile on real files in a temporary node directory: a missing
// file refused or created, an update kept or written back, a lock held
// elsewhere, the record-file quoting rule, and several nodes counting in
// one file at once with no count lost.
#include "lintel/shared_file.h"

#include <sys/file.h>
#include <unistd.h>

#include "door/base/door_error.h"
#include "tests/support/dropfile_support.h"
#include "tests/support/nodes_at_once.h"

namespace lintel::testing {
namespace {

class SharedFileTest : public NodeDirTest {
 protected:
  // Adds one to the count on the file's first line.
  void Count(const SharedFileOptions& options = {}) {
    UpdateSharedFile(
        door(), DosPath("COUNT.DAT"),
        [](TextRecordFile& in, TextRecordFile& out) {
          const float count = in.AtEnd() ? 0 : in.ReadNumber();
          out.WriteRecord({count + 1});
          return SharedFileChange::Replace;
        },
        options);
  }
  int16_t ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const DoorError& e) {
      return e.errNumber;
    }
    return 0;
  }
};

TEST_F(SharedFileTest, AMissingFileIsRefusedOrCreated) {
  EXPECT_EQ(ErrorOf([&] { Count(); }), kFileNotFound);
  EXPECT_FALSE(fs::exists(Node("COUNT.DAT")));
  Count({.ifMissing = IfMissing::Create});
  EXPECT_EQ(ReadBytes(Node("COUNT.DAT")), "1\r\n");
  Count();
  EXPECT_EQ(ReadBytes(Node("COUNT.DAT")), "2\r\n");
}

TEST_F(SharedFileTest, KeepLeavesTheFileAsItWas) {
  Put("COUNT.DAT", "7\r\n");
  UpdateSharedFile(door(), DosPath("COUNT.DAT"), [](TextRecordFile& in, TextRecordFile& out) {
    out.WriteRecord({in.ReadNumber() + 1});
    return SharedFileChange::Keep;
  });
  EXPECT_EQ(ReadBytes(Node("COUNT.DAT")), "7\r\n");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST_F(SharedFileTest, ALockHeldElsewhereEndsTheWaitWithError70) {
  Put("COUNT.DAT", "1\r\n");
  const int fd = open(Node("COUNT.DAT").c_str(), O_RDONLY);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  EXPECT_EQ(ErrorOf([&] { Count({.lockWaitMs = 30}); }), kPermissionDenied);
  close(fd);
  EXPECT_EQ(ReadBytes(Node("COUNT.DAT")), "1\r\n");
}

TEST_F(SharedFileTest, RecordTextsComeBackAsWritten) {
  const std::string name = "JOHN \"THE MAN\" DOE,\r\nJR";
  Put("NAMES.DAT", "");
  UpdateSharedFile(door(), DosPath("NAMES.DAT"), [&](TextRecordFile&, TextRecordFile& out) {
    out.WriteRecord({RecordText(name), int16_t{5}});
    return SharedFileChange::Replace;
  });
  std::string field;
  float number = 0;
  UpdateSharedFile(door(), DosPath("NAMES.DAT"), [&](TextRecordFile& in, TextRecordFile&) {
    field = in.ReadField();
    number = in.ReadNumber();
    return SharedFileChange::Keep;
  });
  EXPECT_EQ(field, "JOHN 'THE MAN' DOE,  JR");
  EXPECT_EQ(number, 5);
}

// Nodes counting at once: the lock makes every read-count-write whole.
TEST_F(SharedFileTest, SeveralNodesAtOnceLoseNoCount) {
  constexpr int kNodes = 6, kRuns = 40;
  Put("COUNT.DAT", "0\r\n");
  RunNodesAtOnce(1, kNodes, [&](int) {
    for (int i = 0; i < kRuns; ++i) Count();
  });
  EXPECT_EQ(ReadBytes(Node("COUNT.DAT")), std::to_string(kNodes * kRuns) + "\r\n");
}

}  // namespace
}  // namespace lintel::testing
