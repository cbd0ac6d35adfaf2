# The system the programs are built for, as two backends under src/system:
#
#   platform/NAME  the process, standard output and its codes, the system's words, files
#                  (system.h): linux, win32, browser, memory
#   toolkit/NAME   the native window (native_window.h): fltk, win32, canvas, memory
#
# Both are chosen here and nowhere else, by ORBITS_PLATFORM and ORBITS_TOOLKIT, which follow
# the compiler unless the command line sets them: emscripten builds for the browser, a Windows
# toolchain for Windows, any other compiler for Linux. Each backend says for which compiler it
# is the default, in its folder's default.cmake (see orbits_default_backend below). A program
# takes its two backends from orbits_use_backends below; one that leaves them out stops the
# configure step, naming what it lacks.

# Found from this file: the build tools of a cross build include it from a project of their own.
get_filename_component(ORBITS_SYSTEM_DIR ${CMAKE_CURRENT_LIST_DIR}/../src/system ABSOLUTE)

# orbits_default_backend(KIND OUT): the backend of KIND (platform or toolkit) that this build's
# compiler makes by default. A backend that is some compiler's default says so in
# KIND/NAME/default.cmake, which sets `default` to ON when this build's compiler is its own
# (EMSCRIPTEN, CMAKE_SYSTEM_NAME, ...), or to FALLBACK when it takes every compiler that no
# other backend claims; a backend that is nobody's default (memory) has no such file. Two
# claims of one compiler stop the configure step, naming both.
function(orbits_default_backend kind out)
    file(GLOB claims RELATIVE ${ORBITS_SYSTEM_DIR}/${kind} CONFIGURE_DEPENDS
        ${ORBITS_SYSTEM_DIR}/${kind}/*/default.cmake)
    set(own)
    set(fallback)
    foreach(claim IN LISTS claims)
        get_filename_component(name ${claim} DIRECTORY)
        set(default OFF)
        include(${ORBITS_SYSTEM_DIR}/${kind}/${claim})
        if(default STREQUAL "FALLBACK")
            list(APPEND fallback ${name})
        elseif(default)
            list(APPEND own ${name})
        endif()
    endforeach()
    foreach(chosen IN ITEMS own fallback)
        list(LENGTH ${chosen} count)
        if(count GREATER 1)
            list(JOIN ${chosen} " and " names)
            message(FATAL_ERROR "The ${kind}s ${names} each claim to be the default for this "
                                "compiler (${kind}/NAME/default.cmake): at most one may")
        endif()
    endforeach()
    if(own)
        set(${out} ${own} PARENT_SCOPE)
    elseif(fallback)
        set(${out} ${fallback} PARENT_SCOPE)
    else()
        string(TOUPPER ${kind} option)
        message(FATAL_ERROR "No ${kind} is the default for this compiler: name one with "
                            "-DORBITS_${option}=NAME")
    endif()
endfunction()

# The defaults are looked for only where nothing (the command line, the cache, a project that
# includes this file) names the backend.
if(NOT DEFINED ORBITS_PLATFORM)
    orbits_default_backend(platform default_platform)
endif()
if(NOT DEFINED ORBITS_TOOLKIT)
    orbits_default_backend(toolkit default_toolkit)
endif()
set(ORBITS_PLATFORM "${default_platform}" CACHE STRING "The platform backend, src/system/platform/NAME")
set(ORBITS_TOOLKIT "${default_toolkit}" CACHE STRING "The window backend, src/system/toolkit/NAME")

file(GLOB platforms LIST_DIRECTORIES true RELATIVE ${ORBITS_SYSTEM_DIR}/platform
    ${ORBITS_SYSTEM_DIR}/platform/*)
file(GLOB toolkits LIST_DIRECTORIES true RELATIVE ${ORBITS_SYSTEM_DIR}/toolkit
    ${ORBITS_SYSTEM_DIR}/toolkit/*)
set_property(CACHE ORBITS_PLATFORM PROPERTY STRINGS ${platforms})
set_property(CACHE ORBITS_TOOLKIT PROPERTY STRINGS ${toolkits})
if(NOT ORBITS_PLATFORM IN_LIST platforms)
    list(JOIN platforms ", " known)
    message(FATAL_ERROR "ORBITS_PLATFORM is '${ORBITS_PLATFORM}', which names no platform "
                        "backend: src/system/platform holds ${known}")
endif()
if(NOT ORBITS_TOOLKIT IN_LIST toolkits)
    list(JOIN toolkits ", " known)
    message(FATAL_ERROR "ORBITS_TOOLKIT is '${ORBITS_TOOLKIT}', which names no window backend: "
                        "src/system/toolkit holds ${known}")
endif()

# What the platform cannot have (a page has no command line and no package), how its
# programs are packaged (the file under packaging/ that does it, OFF for none; the Debian
# package unless the platform says otherwise), and the platforms the toolkit's windows open on.
set(ORBITS_COMMAND_LINE_PROGRAMS ON)
set(ORBITS_PACKAGING packaging/packaging.cmake)
include(${ORBITS_SYSTEM_DIR}/platform/${ORBITS_PLATFORM}/build_settings.cmake)
include(${ORBITS_SYSTEM_DIR}/toolkit/${ORBITS_TOOLKIT}/build_settings.cmake)
if(NOT ORBITS_PLATFORM IN_LIST ORBITS_TOOLKIT_PLATFORMS)
    list(JOIN ORBITS_TOOLKIT_PLATFORMS ", " known)
    message(FATAL_ERROR "The window backend '${ORBITS_TOOLKIT}' runs on ${known}, not on the "
                        "platform '${ORBITS_PLATFORM}': set ORBITS_TOOLKIT to one for it")
endif()

# orbits_use_backends(TARGET PLATFORM NAME [TOOLKIT NAME]): the program TARGET runs on the
# platform backend orbits_platform_NAME and, when it opens a window, the window backend
# orbits_toolkit_NAME. The libraries of the app and window modules name the system's functions
# without defining them; they link the backends a program names here, after themselves, so
# that the same library runs in the program on the build's system and in the tests on memory.
function(orbits_use_backends target)
    cmake_parse_arguments(PARSE_ARGV 1 use "" "PLATFORM;TOOLKIT" "")
    if(NOT use_PLATFORM)
        message(FATAL_ERROR "orbits_use_backends(${target}) names no PLATFORM")
    endif()
    set_target_properties(${target} PROPERTIES ORBITS_PLATFORM_LIBRARY orbits_platform_${use_PLATFORM})
    target_link_libraries(${target} PRIVATE orbits_platform_${use_PLATFORM})
    if(use_TOOLKIT)
        set_target_properties(${target} PROPERTIES
            ORBITS_TOOLKIT_LIBRARY orbits_toolkit_${use_TOOLKIT})
    endif()
endfunction()

# Every executable of the build that links a library needing a backend names one, checked
# once every target is defined: a program that forgets stops the configure step here, with
# the program and what it lacks, rather than its link with undefined references.
function(orbits_backend_need library out)
    set(need)
    if(library STREQUAL "orbits_window")
        set(need TOOLKIT PLATFORM)
    elseif(library STREQUAL "orbits_app")
        set(need PLATFORM)
    endif()
    set(${out} ${need} PARENT_SCOPE)
endfunction()

function(orbits_collect_needs target seen_var needs_var)
    set(seen ${${seen_var}})
    set(needs ${${needs_var}})
    if(target IN_LIST seen OR NOT TARGET ${target})
        return()
    endif()
    list(APPEND seen ${target})
    orbits_backend_need(${target} need)
    list(APPEND needs ${need})
    get_target_property(type ${target} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${target} LINK_LIBRARIES)
        if(direct)
            list(APPEND links ${direct})
        endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
        list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
        if(NOT link MATCHES "^\\$<")
            orbits_collect_needs(${link} seen needs)
        endif()
    endforeach()
    set(${seen_var} ${seen} PARENT_SCOPE)
    set(${needs_var} ${needs} PARENT_SCOPE)
endfunction()

function(orbits_check_backends directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "EXECUTABLE")
            continue()
        endif()
        set(seen)
        set(needs)
        orbits_collect_needs(${target} seen needs)
        foreach(kind PLATFORM TOOLKIT)
            get_target_property(named ${target} ORBITS_${kind}_LIBRARY)
            if(kind IN_LIST needs AND NOT named)
                string(TOLOWER ${kind} what)
                message(FATAL_ERROR "The program ${target} links the shared code but names no "
                                    "${what} backend: call orbits_use_backends(${target} "
                                    "PLATFORM ... TOOLKIT ...) after add_executable")
            endif()
        endforeach()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        orbits_check_backends(${subdirectory})
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL orbits_check_backends ${CMAKE_SOURCE_DIR})
