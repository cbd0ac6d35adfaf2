#pragma once

// The runtime layer every build shares, whatever system it runs on: the picture (an image
// control holding a canvas on a bitmap) and buffered text output with its error model.

#include "bitmap.h"
#include "canvas.h"
#include "geometry.h"
#include "image.h"
#include "io_error.h"
#include "output_device.h"
#include "text_output.h"
