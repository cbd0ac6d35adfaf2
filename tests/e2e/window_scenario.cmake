# The window scenario (window_scenario.py), run by each system's driver: one test a case.
#
#   window_scenario_tests(PREFIX DRIVER [OWN_CASES] [PROPERTIES PROPERTY VALUE...])
#
# registers PREFIX_NAME for every case the scenario lists for the system (DRIVER's name
# before _driver.py), running the Python DRIVER with that case's arguments, and with OWN_CASES
# every case of the driver's own, which `DRIVER --list` lists: what only that system does or
# meets. Among the scenario's cases are PREFIX_skipped_STEP, one for each step the scenario's
# table says the system cannot do: a case that ends as a skip with its reason (status 77), so
# that ctest's summary counts it. PROPERTIES go to every one of them (environment, labels,
# time limit, fixtures). The lists are read at configure; an edit of the scenario or of a
# driver configures again.
# Debian's python3, for which python3-selenium is installed, whatever python3 the PATH finds;
# -B: running the tests writes nothing into the source tree.

set(window_scenario ${CMAKE_CURRENT_LIST_DIR}/window_scenario.py)
set(window_scenario_python ${CMAKE_COMMAND} -E env PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/support
    /usr/bin/python3 -B ${window_scenario})

# The table of what each system skips, against the counts written beside it: a system that
# skips one more step fails here until its count says so.
# Registered once, by the first directory that includes this file.
get_property(window_scenario_skips_registered GLOBAL PROPERTY window_scenario_skips_registered)
if(NOT window_scenario_skips_registered)
    set_property(GLOBAL PROPERTY window_scenario_skips_registered TRUE)
    add_test(NAME window_scenario_skips COMMAND ${window_scenario_python} check)
    set_tests_properties(window_scenario_skips PROPERTIES LABELS unit)
endif()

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

function(window_scenario_tests prefix driver)
    cmake_parse_arguments(PARSE_ARGV 2 scenario "OWN_CASES" "" "PROPERTIES")
    get_filename_component(system ${driver} NAME_WE)
    string(REGEX REPLACE "_driver$" "" system ${system})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${window_scenario} ${driver})
    window_scenario_cases(${window_scenario_python} --list ${system} scenario_cases)
    set(own_cases)
    if(scenario_OWN_CASES)
        window_scenario_cases(/usr/bin/python3 -B ${driver} --list own_cases)
    endif()
    foreach(line IN LISTS scenario_cases own_cases)
        separate_arguments(arguments UNIX_COMMAND "${line}")
        list(POP_FRONT arguments name)
        add_test(NAME ${prefix}_${name} COMMAND /usr/bin/python3 -B ${driver} ${arguments})
        set_tests_properties(${prefix}_${name} PROPERTIES ${scenario_PROPERTIES}
            SKIP_RETURN_CODE 77)
    endforeach()
endfunction()
