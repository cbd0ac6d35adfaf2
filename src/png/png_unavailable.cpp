// The PNG functions of a build without libpng (ORBITS_PNG=OFF, for example a 32-bit build
// where the distribution has no libpng for the target) and without an encoder of its system's:
// the trace is unchanged, and every picture fails with a message that says why.

#include "png_file.h"

namespace orbits {

namespace {
constexpr const char* kUnavailable = "this build has no PNG support";
}

bool PngAvailable() { return false; }

std::string WritePng(std::FILE*, const Bitmap&) { return kUnavailable; }

}  // namespace orbits
