# The window scenario (window_scenario.py), run by each system's driver: one test a case.
#
#   window_scenario_tests(PREFIX DRIVER CASES NAME... [PROPERTIES PROPERTY VALUE...])
#
# registers PREFIX_NAME for every NAME given, running the Python DRIVER with that case's
# arguments; PROPERTIES go to every one of them (environment, labels, time limit, fixtures).
# It also registers PREFIX_skipped_STEP for every step the scenario's table says the system
# (DRIVER's name before _driver.py) cannot do, a case of the scenario among them: a case
# that ends as a skip with its reason (status 77), so that ctest's summary counts it.
# Debian's python3, for which python3-selenium is installed, whatever python3 the PATH finds;
# -B: running the tests writes nothing into the source tree.

set(window_scenario_arguments
    geometry_96dpi "geometry 96"
    geometry_120dpi "geometry 120"
    keys_stdout_file "keys file"
    keys_stdout_pipe "keys pipe"
    keys_stdout_null "keys null"
    keys "keys page"
    typeahead "typeahead"
    disk_full "disk_full"
    error_box "error_box"
    tail_fails "tail_fails"
    stdout_closed "stdout_closed")

set(window_scenario ${CMAKE_CURRENT_LIST_DIR}/window_scenario.py)
set(window_scenario_python ${CMAKE_COMMAND} -E env PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/support
    /usr/bin/python3 -B ${window_scenario})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${window_scenario})

# The table of what each system skips, against the counts written beside it: a system that
# skips one more step fails here until its count says so.
# Registered once, by the first directory that includes this file.
get_property(window_scenario_skips_registered GLOBAL PROPERTY window_scenario_skips_registered)
if(NOT window_scenario_skips_registered)
    set_property(GLOBAL PROPERTY window_scenario_skips_registered TRUE)
    add_test(NAME window_scenario_skips COMMAND ${window_scenario_python} check)
    set_tests_properties(window_scenario_skips PROPERTIES LABELS unit)
endif()

function(window_scenario_tests prefix driver)
    cmake_parse_arguments(PARSE_ARGV 2 scenario "" "" "CASES;PROPERTIES")
    get_filename_component(system ${driver} NAME_WE)
    string(REGEX REPLACE "_driver$" "" system ${system})
    execute_process(COMMAND ${window_scenario_python} skipped ${system}
        OUTPUT_VARIABLE skipped_steps RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the window scenario cannot say what ${system} skips")
    endif()
    string(REPLACE "\n" ";" skipped_steps "${skipped_steps}")
    foreach(step IN LISTS skipped_steps)
        if(step IN_LIST scenario_CASES)
            message(FATAL_ERROR "${system} cannot do ${step}: it is ${prefix}_skipped_${step}")
        endif()
        if(step)
            add_test(NAME ${prefix}_skipped_${step}
                COMMAND /usr/bin/python3 -B ${driver} cannot ${step})
            set_tests_properties(${prefix}_skipped_${step} PROPERTIES ${scenario_PROPERTIES}
                SKIP_RETURN_CODE 77)
        endif()
    endforeach()
    foreach(case IN LISTS scenario_CASES)
        list(FIND window_scenario_arguments ${case} index)
        if(index LESS 0)
            message(FATAL_ERROR "the window scenario has no case ${case}")
        endif()
        math(EXPR index "${index} + 1")
        list(GET window_scenario_arguments ${index} arguments)
        separate_arguments(arguments UNIX_COMMAND "${arguments}")
        add_test(NAME ${prefix}_${case} COMMAND /usr/bin/python3 -B ${driver} ${arguments})
        set_tests_properties(${prefix}_${case} PROPERTIES ${scenario_PROPERTIES}
            SKIP_RETURN_CODE 77)
    endforeach()
endfunction()
