#pragma once

// The runtime layer every build shares, whatever system it runs on: the picture (an image
// control holding a canvas on a bitmap), buffered text output with its error model, and text
// between encodings. Pure: no system header.
//
// Errors: the runtime's one error is an I/O error code (io_error.h). An output device returns
// it, TextOutput records it, and the check after each line raises it as EInOutError, which
// carries it in ErrorCode. Nothing else here fails: drawing clips at every edge for any int
// coordinates, and text that does not convert becomes U+FFFD. A broken precondition is an
// assert.

#include "bitmap.h"
#include "canvas.h"
#include "geometry.h"
#include "image.h"
#include "io_error.h"
#include "output_device.h"
#include "text_output.h"
#include "unicode.h"
