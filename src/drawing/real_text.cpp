// Placeholder: being written.
#include "orbit_drawing.h"

namespace orbits {

RealTextChars RealText(double) {
    RealTextChars text;
    text.fill('?');
    return text;
}

}  // namespace orbits
