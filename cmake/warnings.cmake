# The warnings every build of ours compiles with, and with ORBITS_WERROR as errors. Included by
# the top project and by the projects that build parts of the program for another machine (the
# Windows tests' helpers), so that what they compile is held to the same warnings.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(ORBITS_WERROR)
    add_compile_options(-Werror)
endif()
