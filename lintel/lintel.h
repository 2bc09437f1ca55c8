// Lintel, the door toolkit, in one include: the door's context and state,
// RunDoor, the routines of a door's life (start-up, output, input, time,
// carrier, shutdown), the routines on top of them (named text options,
// formatted text, questions, a line editor, file display), the error trap,
// the sysop's diagnostics, the files a door keeps for itself (its settings,
// its log, data files shared by every node and the lock on such a file),
// and what a door's own set-up check looks at (the settings, the line,
// files and the sysop's terminal, changing nothing). docs/toolkit.md tells
// how they fit.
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
#include "door/config_line.h"
#include "door/error_trap.h"
#include "door/file_lock.h"
#include "door/input.h"
#include "door/prompts.h"
#include "door/run_door.h"
#include "door/shell.h"
#include "door/shutdown.h"
#include "door/startup.h"
#include "dropfile/formats.h"
#include "dropfile/neighbours.h"
#include "lintel/activity_log.h"
#include "lintel/door_settings.h"
#include "lintel/file_display.h"
#include "lintel/line_editor.h"
#include "lintel/output.h"
#include "lintel/questions.h"
#include "lintel/shared_file.h"
#include "platform/console/local_screen.h"
#include "platform/console/terminal_probe.h"
#include "platform/line/charset.h"
#include "platform/line/line_choices.h"
#include "platform/line/line_probe.h"
#include "platform/line/serial_setting.h"
#include "platform/os/diagnostic.h"
#include "platform/os/file_access.h"
#include "platform/os/file_fault.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "platform/os/settings_check.h"
#include "screen/boxit.h"
#include "screen/clear.h"
#include "screen/display.h"
#include "screen/error_text.h"
#include "screen/status_line.h"
