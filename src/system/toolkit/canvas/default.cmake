# emscripten builds the page's canvas.
if(EMSCRIPTEN)
    set(default ON)
endif()
