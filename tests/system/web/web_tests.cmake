# The page in real headless Chromium, driven through chromedriver by python3-selenium, against
# this build's orbits-trace. The page is the one make web built (make test builds it first),
# and every web test loads that one file. Runs on Linux, where the browser and the reference
# programs are.
if(NOT ORBITS_PLATFORM STREQUAL "linux")
    return()
endif()

add_executable(orbits-png-pixels ${CMAKE_CURRENT_LIST_DIR}/tools/png_pixels.cpp)
target_link_libraries(orbits-png-pixels PRIVATE orbits_png)

set(web_e2e_dir ${CMAKE_CURRENT_LIST_DIR})
set(web_page_dir ${ORBITS_USER_BUILDS}/web)

add_test(NAME web_page COMMAND bash ${made_by} "make web" ${web_page_dir}/orbits.html)
set_tests_properties(web_page PROPERTIES FIXTURES_SETUP web_page TIMEOUT 10 LABELS web)

# axe-core, the accessibility audit run inside the page, from npm at the version
# package-lock.json pins: installed once into the test build, used offline from then on.
set(web_axe_dir ${CMAKE_CURRENT_BINARY_DIR}/web-axe)
add_test(NAME web_axe COMMAND bash ${web_e2e_dir}/install_axe.sh ${web_e2e_dir} ${web_axe_dir})
set_tests_properties(web_axe PROPERTIES FIXTURES_SETUP web_axe TIMEOUT 300 LABELS web)

set(web_environment "ORBITS_TRACE=$<TARGET_FILE:orbits-trace>"
    "PNG_PIXELS=$<TARGET_FILE:orbits-png-pixels>" "ORBITS_PAGE=${web_page_dir}/orbits.html"
    "ORBITS_AXE=${web_axe_dir}/node_modules/axe-core/axe.min.js")

# The scenario every window passes, typed through chromedriver. The key table types some 150
# keys, each a round trip through chromedriver: about a minute alone, and near two on a
# machine busy with the rest of the tests.
include(${PROJECT_SOURCE_DIR}/tests/e2e/window_scenario.cmake)
window_scenario_tests(web ${web_e2e_dir}/page_driver.py
    CASES geometry_96dpi geometry_120dpi keys typeahead disk_full error_box
    PROPERTIES ENVIRONMENT "${web_environment}" FIXTURES_REQUIRED web_page TIMEOUT 300 LABELS web)

# What only the page does. Debian's python3, for which python3-selenium is installed, whatever
# python3 the PATH finds; -B: running the tests writes nothing into the source tree.
foreach(case IN ITEMS page_file downloads save_csv device_pixel_ratio_2 ten_thousand_keys
        cannot_start save_picture_without_an_image)
    add_test(NAME web_${case} COMMAND /usr/bin/python3 -B ${web_e2e_dir}/web_test.py ${case}
        ${web_page_dir}/orbits.html)
    set_tests_properties(web_${case} PROPERTIES ENVIRONMENT "${web_environment}"
        FIXTURES_REQUIRED web_page TIMEOUT 120 LABELS web)
endforeach()

# The page for every reader: axe-core's audit at start, after runs, with the error box open
# and shut; the console by keyboard; the picture's words.
add_test(NAME web_accessibility COMMAND /usr/bin/python3 -B ${web_e2e_dir}/web_test.py
    accessibility ${web_page_dir}/orbits.html)
set_tests_properties(web_accessibility PROPERTIES ENVIRONMENT "${web_environment}"
    FIXTURES_REQUIRED "web_page;web_axe" TIMEOUT 120 LABELS web)

# The page by touch, on the touch screens below: a tap on Run as a typed character.
foreach(screen IN ITEMS phone small_phone tablet smallest)
    add_test(NAME web_touch_${screen} COMMAND /usr/bin/python3 -B ${web_e2e_dir}/web_test.py
        touch_${screen} ${web_page_dir}/orbits.html)
    set_tests_properties(web_touch_${screen} PROPERTIES ENVIRONMENT "${web_environment}"
        FIXTURES_REQUIRED web_page TIMEOUT 120 LABELS web)
endforeach()

# The page on phones, a tablet and desktops, in the browser's device emulation.
foreach(screen IN ITEMS phone small_phone tablet laptop desktop smallest)
    add_test(NAME web_screen_${screen} COMMAND /usr/bin/python3 -B ${web_e2e_dir}/web_test.py
        screen_${screen} ${web_page_dir}/orbits.html)
    set_tests_properties(web_screen_${screen} PROPERTIES ENVIRONMENT "${web_environment}"
        FIXTURES_REQUIRED web_page TIMEOUT 120 LABELS web)
endforeach()
