# The Windows build's tools that run on the build machine, for a project that has the shared
# modules (orbits_app): the project below, which the Windows build makes with the build
# machine's compiler, and the host test build, which tests them.

add_library(orbits_icon_file STATIC ${CMAKE_CURRENT_LIST_DIR}/icon_file.cpp)
target_include_directories(orbits_icon_file PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orbits_icon_file PUBLIC orbits_runtime)

add_executable(orbits-ico ${CMAKE_CURRENT_LIST_DIR}/icon_tool.cpp)
target_link_libraries(orbits-ico PRIVATE orbits_icon_file orbits_app)
