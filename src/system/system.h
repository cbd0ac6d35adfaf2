#pragma once

// What every system backend gives the programs: the process set up for them, standard
// output as an output device, and the executable's name. Each backend folder beside this
// file implements it for one system, and a program links exactly one of them.

#include <string>

#include "output_device.h"

namespace orbits {

// Call first thing in main: makes standard output safe to write to (a closed descriptor is
// not handed to the next file opened) and makes a failed write come back as an error code
// instead of ending the process.
void StartProcess();

// Standard output, opened at its first write; lives until the process ends.
OutputDevice& StandardOutput();

// The file name of the running executable, without its folder: "orbits", "orbits.exe".
std::string ExecutableFileName();

}  // namespace orbits
