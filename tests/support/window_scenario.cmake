# The window scenario (orbits_testing/window_scenario.py), run by each system's driver: one
# test a case.
#
#   window_scenario_tests(PREFIX DRIVER [OWN_CASES] [PROPERTIES PROPERTY VALUE...])
#
# registers PREFIX_NAME for every case the scenario lists for the driver's system (what the
# driver, SYSTEM_driver.py, declares it cannot do and where it writes the trace), running the
# Python DRIVER with that case's arguments, and with OWN_CASES every case of the driver's own,
# which `DRIVER --list` lists: what only that system does or meets. Among the scenario's cases
# are PREFIX_skipped_STEP, one for each step the driver says its system cannot do: a case that
# ends as a skip with its reason (status 77), so that ctest's summary counts it. PROPERTIES go
# to every one of them (environment, labels, time limit, fixtures); the ENVIRONMENT among them
# holds ORBITS_PYTHON_ENVIRONMENT, as every Python test's does, for the driver's imports. The
# lists are read at configure; an edit of the scenario or of a driver configures again.
# Debian's python3, for which python3-selenium is installed, whatever python3 the PATH finds;
# -B: running the tests writes nothing into the source tree.

set(window_scenario ${CMAKE_CURRENT_LIST_DIR}/orbits_testing/window_scenario.py)
set(window_scenario_python ${CMAKE_COMMAND} -E env ${ORBITS_PYTHON_ENVIRONMENT}
    /usr/bin/python3 -B -m orbits_testing.window_scenario)

# window_scenario_cases(LISTER... OUT): the lines the LISTER command prints, NAME ARGUMENT...
# each, as a list.
function(window_scenario_cases)
    list(POP_BACK ARGV out)
    execute_process(COMMAND ${ARGV} OUTPUT_VARIABLE lines RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT lines)
        string(REPLACE ";" " " command "${ARGV}")
        message(FATAL_ERROR "no cases listed by ${command} (status ${status})")
    endif()
    string(STRIP "${lines}" lines)
    string(REPLACE "\n" ";" lines "${lines}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# What every driver skips, against the count it declares beside it: a system that skips one
# more step fails here until its count says so. Every driver under tests/system, registered
# once, with the first system's scenario.
function(window_scenario_skips_test)
    get_property(registered GLOBAL PROPERTY window_scenario_skips_registered)
    if(registered)
        return()
    endif()
    set_property(GLOBAL PROPERTY window_scenario_skips_registered TRUE)
    file(GLOB drivers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/system/*/*_driver.py)
    add_test(NAME window_scenario_skips COMMAND /usr/bin/python3 -B -m
        orbits_testing.window_scenario check ${drivers})
    set_tests_properties(window_scenario_skips PROPERTIES
        ENVIRONMENT "${ORBITS_PYTHON_ENVIRONMENT}" LABELS unit)
endfunction()

function(window_scenario_tests prefix driver)
    cmake_parse_arguments(PARSE_ARGV 2 scenario "OWN_CASES" "" "PROPERTIES")
    window_scenario_skips_test()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${window_scenario} ${driver})
    window_scenario_cases(${window_scenario_python} --list ${driver} scenario_cases)
    set(own_cases)
    if(scenario_OWN_CASES)
        window_scenario_cases(${CMAKE_COMMAND} -E env ${ORBITS_PYTHON_ENVIRONMENT}
            /usr/bin/python3 -B ${driver} --list own_cases)
    endif()
    foreach(line IN LISTS scenario_cases own_cases)
        separate_arguments(arguments UNIX_COMMAND "${line}")
        list(POP_FRONT arguments name)
        add_test(NAME ${prefix}_${name} COMMAND /usr/bin/python3 -B ${driver} ${arguments})
        set_tests_properties(${prefix}_${name} PROPERTIES ${scenario_PROPERTIES}
            SKIP_RETURN_CODE 77)
    endforeach()
endfunction()
