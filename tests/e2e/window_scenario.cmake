# The window scenario (window_scenario.py), run by each system's driver: one test a case.
#
#   window_scenario_tests(PREFIX DRIVER CASES NAME... [PROPERTIES PROPERTY VALUE...])
#
# registers PREFIX_NAME for every NAME given, running the Python DRIVER with that case's
# arguments; PROPERTIES go to every one of them (environment, labels, time limit, fixtures).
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

function(window_scenario_tests prefix driver)
    cmake_parse_arguments(PARSE_ARGV 2 scenario "" "" "CASES;PROPERTIES")
    foreach(case IN LISTS scenario_CASES)
        list(FIND window_scenario_arguments ${case} index)
        if(index LESS 0)
            message(FATAL_ERROR "the window scenario has no case ${case}")
        endif()
        math(EXPR index "${index} + 1")
        list(GET window_scenario_arguments ${index} arguments)
        separate_arguments(arguments UNIX_COMMAND "${arguments}")
        add_test(NAME ${prefix}_${case} COMMAND /usr/bin/python3 -B ${driver} ${arguments})
        set_tests_properties(${prefix}_${case} PROPERTIES ${scenario_PROPERTIES})
    endforeach()
endfunction()
