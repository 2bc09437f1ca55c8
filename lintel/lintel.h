// Lintel, the door toolkit, in one include: the door's context and state,
// RunDoor, the routines of a door's life (start-up, output, input, time,
// carrier, shutdown), the error trap, the sysop's diagnostics and the
// files a door keeps for itself. docs/toolkit.md tells how they fit.
#pragma once

#include "door/base/clock_delay.h"
#include "door/base/door_context.h"
#include "door/base/door_error.h"
#include "door/base/door_state.h"
#include "door/base/numbers.h"
#include "door/base/text_record_file.h"
#include "door/base/texts.h"
#include "door/carrier.h"
#include "door/chat.h"
#include "door/error_trap.h"
#include "door/input.h"
#include "door/prompts.h"
#include "door/run_door.h"
#include "door/shell.h"
#include "door/shutdown.h"
#include "door/startup.h"
#include "lintel/output.h"
#include "lintel/questions.h"
#include "platform/line/charset.h"
#include "platform/os/diagnostic.h"
#include "platform/os/file_fault.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "screen/boxit.h"
#include "screen/clear.h"
#include "screen/display.h"
#include "screen/error_text.h"
#include "screen/status_line.h"
