#pragma once

// The drawing module's front door: an orbit run as the trace's text, the CSV's rows and the
// plot, a start value read from text, a value's binary digits, and the program's icon. Each
// header below holds one idea; a file includes the one it uses.
//
// Errors: the drawing raises none of its own. A failed write comes through as the runtime's
// EInOutError, raised by the check after each line or row (TextOutput::CheckIoResult), and
// ends the run where it failed; everything else here cannot fail, and a broken precondition
// is an assert. A start text that cannot be read is a result (start_text.h), for the caller
// to put into words.

#include "binary_digits.h"
#include "byte_order.h"
#include "csv_row.h"
#include "main_icon.h"
#include "orbit_run.h"
#include "real_text.h"
#include "shortest_decimal.h"
#include "start_text.h"
#include "trace_line.h"
