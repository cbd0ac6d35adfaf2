# The page in real headless Chromium, driven through chromedriver by python3-selenium, against
# this build's orbits-trace. The page is built once, with emscripten, by the web_page set-up,
# and every web test loads that one file. Runs on Linux, where the browser and the reference
# programs are.
if(NOT ORBITS_SYSTEM STREQUAL "posix")
    return()
endif()

add_executable(orbits-png-pixels ${CMAKE_CURRENT_LIST_DIR}/tools/png_pixels.cpp)
target_link_libraries(orbits-png-pixels PRIVATE orbits_png)

set(web_e2e_dir ${CMAKE_CURRENT_LIST_DIR})
set(web_page_dir ${CMAKE_CURRENT_BINARY_DIR}/web-page)

add_test(NAME web_page COMMAND bash ${web_e2e_dir}/build_page.sh ${PROJECT_SOURCE_DIR}
    ${web_page_dir})
# It compiles with two jobs, as the package test does.
set_tests_properties(web_page PROPERTIES FIXTURES_SETUP web_page TIMEOUT 900 LABELS web
    PROCESSORS 2)

set(web_environment "ORBITS_TRACE=$<TARGET_FILE:orbits-trace>"
    "PNG_PIXELS=$<TARGET_FILE:orbits-png-pixels>" "ORBITS_PAGE=${web_page_dir}/orbits.html")

# The scenario every window passes, typed through chromedriver.
include(${PROJECT_SOURCE_DIR}/tests/e2e/window_scenario.cmake)
window_scenario_tests(web ${web_e2e_dir}/page_driver.py
    CASES geometry_96dpi geometry_120dpi keys typeahead disk_full error_box
    PROPERTIES ENVIRONMENT "${web_environment}" FIXTURES_REQUIRED web_page TIMEOUT 120 LABELS web)

# What only the page does. Debian's python3, for which python3-selenium is installed, whatever
# python3 the PATH finds; -B: running the tests writes nothing into the source tree.
foreach(case IN ITEMS page_file downloads save_csv device_pixel_ratio_2 ten_thousand_keys
        cannot_start save_picture_without_an_image)
    add_test(NAME web_${case} COMMAND /usr/bin/python3 -B ${web_e2e_dir}/web_test.py ${case}
        ${web_page_dir}/orbits.html)
    set_tests_properties(web_${case} PROPERTIES ENVIRONMENT "${web_environment}"
        FIXTURES_REQUIRED web_page TIMEOUT 120 LABELS web)
endforeach()

# The page on phones, a tablet and desktops, in the browser's device emulation.
foreach(screen IN ITEMS phone small_phone tablet laptop desktop smallest)
    add_test(NAME web_screen_${screen} COMMAND /usr/bin/python3 -B ${web_e2e_dir}/web_test.py
        screen_${screen} ${web_page_dir}/orbits.html)
    set_tests_properties(web_screen_${screen} PROPERTIES ENVIRONMENT "${web_environment}"
        FIXTURES_REQUIRED web_page TIMEOUT 120 LABELS web)
endforeach()
