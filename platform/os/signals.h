// Hang-up signals (SIGHUP, SIGTERM, SIGINT) end the call as a carrier loss
// does: the handler only marks it and wakes any wait. SIGPIPE and SIGXFSZ
// are ignored: a vanished caller and a file-size limit are write errors.
#pragma once

namespace lintel::platform {

void InstallHangupHandlers();
bool HangupSignalled();
// Readable once a hang-up signal has arrived; waits include it.
int HangupWakeFd();
// For tests that raise the mark by hand.
void MarkHangupForTest(bool on);

}  // namespace lintel::platform
