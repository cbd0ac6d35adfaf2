# emscripten builds for the browser.
if(EMSCRIPTEN)
    set(default ON)
endif()
