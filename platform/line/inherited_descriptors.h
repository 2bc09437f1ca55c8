// The descriptors the BBS passed to the door, noted before the door opens
// anything of its own (its log, the system log's socket, the hang-up pipe,
// the sysop's terminal): a line named by descriptor number must be one of
// them, so that a number the BBS did not pass can never land on a file of
// the door's.
#pragma once

namespace lintel::platform {

// Notes which descriptors are open now and which of them a line could use
// (a socket or a tty). The first thing a door program does.
void NoteInheritedDescriptors();

enum class Inherited {
  Usable,     // open at the start, a socket or a tty
  Unusable,   // open at the start, something else
  NotPassed,  // not open at the start
};

// What fd is now: open or not, a socket or a tty or something else.
Inherited JudgeDescriptor(int fd);
// What fd was when the door started (a usable one only while it is still
// the same file); until the note is taken, what it is now.
Inherited InheritedDescriptor(int fd);

}  // namespace lintel::platform
