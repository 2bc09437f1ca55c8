// The key sequence table, one row per sequence a terminal sends.
#include "platform/keys/key_table.h"

namespace lintel::platform {

namespace {

// clang-format off
constexpr KeySequence kKeySequences[] = {
    // xterm and tmux: F1-F4 in SS3 form, F5-F10 as CSI n ~.
    {.bytes = "\x1bOP", .scan = kScanF1},
    {.bytes = "\x1bOQ", .scan = kScanF2},
    {.bytes = "\x1bOR", .scan = kScanF3},
    {.bytes = "\x1bOS", .scan = kScanF4},
    {.bytes = "\x1b[15~", .scan = kScanF5},
    {.bytes = "\x1b[17~", .scan = kScanF6},
    {.bytes = "\x1b[18~", .scan = kScanF7},
    {.bytes = "\x1b[19~", .scan = kScanF8},
    {.bytes = "\x1b[20~", .scan = kScanF9},
    {.bytes = "\x1b[21~", .scan = kScanF10},
    // rxvt and screen: F1-F4 as CSI 11-14 ~.
    {.bytes = "\x1b[11~", .scan = kScanF1},
    {.bytes = "\x1b[12~", .scan = kScanF2},
    {.bytes = "\x1b[13~", .scan = kScanF3},
    {.bytes = "\x1b[14~", .scan = kScanF4},
    // The Linux console: F1-F5 as CSI [ letter.
    {.bytes = "\x1b[[A", .scan = kScanF1},
    {.bytes = "\x1b[[B", .scan = kScanF2},
    {.bytes = "\x1b[[C", .scan = kScanF3},
    {.bytes = "\x1b[[D", .scan = kScanF4},
    {.bytes = "\x1b[[E", .scan = kScanF5},
    // Cursor keys, normal (CSI) and application (SS3) mode.
    {.bytes = "\x1b[A", .scan = kScanUp},
    {.bytes = "\x1bOA", .scan = kScanUp},
    {.bytes = "\x1b[B", .scan = kScanDown},
    {.bytes = "\x1bOB", .scan = kScanDown},
    {.bytes = "\x1b[C", .scan = kScanRight},
    {.bytes = "\x1bOC", .scan = kScanRight},
    {.bytes = "\x1b[D", .scan = kScanLeft},
    {.bytes = "\x1bOD", .scan = kScanLeft},
    {.bytes = "\x1b[H", .scan = kScanHome},
    {.bytes = "\x1bOH", .scan = kScanHome},
    {.bytes = "\x1b[F", .scan = kScanEnd},
    {.bytes = "\x1bOF", .scan = kScanEnd},
    // The editing keypad: VT220 forms, with rxvt's and the Linux console's Home and End.
    {.bytes = "\x1b[1~", .scan = kScanHome},
    {.bytes = "\x1b[2~", .scan = kScanIns},
    {.bytes = "\x1b[3~", .scan = kScanDel},
    {.bytes = "\x1b[4~", .scan = kScanEnd},
    {.bytes = "\x1b[5~", .scan = kScanPgUp},
    {.bytes = "\x1b[6~", .scan = kScanPgDn},
    {.bytes = "\x1b[7~", .scan = kScanHome},
    {.bytes = "\x1b[8~", .scan = kScanEnd},
    // Alt + letter: ESC and the letter, either case.
    {.bytes = "\x1b" "Q", .scan = kScanAltQ},
    {.bytes = "\x1b" "q", .scan = kScanAltQ},
    {.bytes = "\x1b" "W", .scan = kScanAltW},
    {.bytes = "\x1b" "w", .scan = kScanAltW},
    {.bytes = "\x1b" "E", .scan = kScanAltE},
    {.bytes = "\x1b" "e", .scan = kScanAltE},
    {.bytes = "\x1b" "R", .scan = kScanAltR},
    {.bytes = "\x1b" "r", .scan = kScanAltR},
    {.bytes = "\x1b" "T", .scan = kScanAltT},
    {.bytes = "\x1b" "t", .scan = kScanAltT},
    {.bytes = "\x1b" "Y", .scan = kScanAltY},
    {.bytes = "\x1b" "y", .scan = kScanAltY},
    {.bytes = "\x1b" "U", .scan = kScanAltU},
    {.bytes = "\x1b" "u", .scan = kScanAltU},
    {.bytes = "\x1b" "I", .scan = kScanAltI},
    {.bytes = "\x1b" "i", .scan = kScanAltI},
    {.bytes = "\x1b" "O", .scan = kScanAltO},
    {.bytes = "\x1b" "o", .scan = kScanAltO},
    {.bytes = "\x1b" "P", .scan = kScanAltP},
    {.bytes = "\x1b" "p", .scan = kScanAltP},
    {.bytes = "\x1b" "A", .scan = kScanAltA},
    {.bytes = "\x1b" "a", .scan = kScanAltA},
    {.bytes = "\x1b" "S", .scan = kScanAltS},
    {.bytes = "\x1b" "s", .scan = kScanAltS},
    {.bytes = "\x1b" "D", .scan = kScanAltD},
    {.bytes = "\x1b" "d", .scan = kScanAltD},
    {.bytes = "\x1b" "F", .scan = kScanAltF},
    {.bytes = "\x1b" "f", .scan = kScanAltF},
    {.bytes = "\x1b" "G", .scan = kScanAltG},
    {.bytes = "\x1b" "g", .scan = kScanAltG},
    {.bytes = "\x1b" "H", .scan = kScanAltH},
    {.bytes = "\x1b" "h", .scan = kScanAltH},
    {.bytes = "\x1b" "J", .scan = kScanAltJ},
    {.bytes = "\x1b" "j", .scan = kScanAltJ},
    {.bytes = "\x1b" "K", .scan = kScanAltK},
    {.bytes = "\x1b" "k", .scan = kScanAltK},
    {.bytes = "\x1b" "L", .scan = kScanAltL},
    {.bytes = "\x1b" "l", .scan = kScanAltL},
    {.bytes = "\x1b" "Z", .scan = kScanAltZ},
    {.bytes = "\x1b" "z", .scan = kScanAltZ},
    {.bytes = "\x1b" "X", .scan = kScanAltX},
    {.bytes = "\x1b" "x", .scan = kScanAltX},
    {.bytes = "\x1b" "C", .scan = kScanAltC},
    {.bytes = "\x1b" "c", .scan = kScanAltC},
    {.bytes = "\x1b" "V", .scan = kScanAltV},
    {.bytes = "\x1b" "v", .scan = kScanAltV},
    {.bytes = "\x1b" "B", .scan = kScanAltB},
    {.bytes = "\x1b" "b", .scan = kScanAltB},
    {.bytes = "\x1b" "N", .scan = kScanAltN},
    {.bytes = "\x1b" "n", .scan = kScanAltN},
    {.bytes = "\x1b" "M", .scan = kScanAltM},
    {.bytes = "\x1b" "m", .scan = kScanAltM},
};
// clang-format on

}  // namespace

// Hands out the table above as a read-only view of an array with static storage, so nothing is
// copied and the span stays good for the whole run. No two rows share their bytes, but several may
// share a scan code: Home comes as ESC [ H, ESC O H, ESC [ 1 ~ and ESC [ 7 ~. One row is the start
// of others: ESC O is Alt-O and also opens the SS3 keys, so a match on it alone does not settle
// the key. Alt rows split their literal because a hex escape takes every hex digit after it:
// "\x1bA" would be read as one escape, not ESC and A.
std::span<const KeySequence> KeySequences() { return kKeySequences; }

}  // namespace lintel::platform
