# The Windows programs as users get them: the resources both executables carry (the icon, the
# manifest and the version information) and the zip file that ships them. Included from the
# top level once both programs are defined, as the Windows platform's build settings ask
# (ORBITS_PACKAGING).

set(orbits_windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)
set(orbits_windows_out ${PROJECT_BINARY_DIR}/packaging/windows)

# The icon, drawn by the shared code: orbits-icon runs on the build machine and writes it as
# an icon file. A build of it may be given; otherwise it is built here as a project of its
# own with the build machine's compiler.
set(ORBITS_ICON_TOOL "" CACHE FILEPATH "orbits-icon for the build machine (built when empty)")
set(orbits_icon_file ${orbits_windows_out}/orbits.ico)
if(ORBITS_ICON_TOOL)
    set(orbits_icon_tool ${ORBITS_ICON_TOOL})
    set(orbits_icon_tool_dependency ${ORBITS_ICON_TOOL})
else()
    include(ExternalProject)
    set(orbits_tools_dir ${orbits_windows_out}/build-tools)
    set(orbits_icon_tool ${orbits_tools_dir}/src/orbits-icon)
    ExternalProject_Add(orbits_build_tools
        SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/build_tools
        BINARY_DIR ${orbits_tools_dir}
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DORBITS_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        BUILD_BYPRODUCTS ${orbits_icon_tool}
        INSTALL_COMMAND ""
        # The drawing may have changed: the tools' own build decides what to remake.
        BUILD_ALWAYS ON)
    set(orbits_icon_tool_dependency orbits_build_tools ${orbits_icon_tool})
endif()
add_custom_command(OUTPUT ${orbits_icon_file}
    COMMAND ${orbits_icon_tool} ${orbits_icon_file}
    DEPENDS ${orbits_icon_tool_dependency} VERBATIM)

# The resources, compiled into an object that both programs link whole: a resource in a
# library would be left out, as nothing refers to it. The window's class takes its icon from
# the resource MAINICON, as Explorer and the task bar do.
set(ORBITS_ICON_FILE ${orbits_icon_file})
set(ORBITS_MANIFEST_FILE ${orbits_windows_out}/orbits.manifest)
set(orbits_patch_version ${PROJECT_VERSION_PATCH})
if(NOT orbits_patch_version)
    set(orbits_patch_version 0)
endif()
set(ORBITS_VERSION_QUAD
    ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${orbits_patch_version}.0)
string(REPLACE "." "," ORBITS_VERSION_COMMAS ${ORBITS_VERSION_QUAD})
configure_file(${orbits_windows_dir}/orbits.manifest.in ${ORBITS_MANIFEST_FILE} @ONLY)
configure_file(${orbits_windows_dir}/resources.rc.in ${orbits_windows_out}/resources.rc @ONLY)
set(orbits_resources_object ${orbits_windows_out}/resources.o)
add_custom_command(OUTPUT ${orbits_resources_object}
    COMMAND ${CMAKE_RC_COMPILER} --output-format=coff
        --input=${orbits_windows_out}/resources.rc --output=${orbits_resources_object}
    DEPENDS ${orbits_windows_out}/resources.rc ${ORBITS_MANIFEST_FILE} ${orbits_icon_file}
    VERBATIM)
add_custom_target(orbits_resources DEPENDS ${orbits_resources_object})
set(orbits_shipped_programs orbits-trace)
if(TARGET orbits)
    list(PREPEND orbits_shipped_programs orbits)
endif()
foreach(program IN LISTS orbits_shipped_programs)
    add_dependencies(${program} orbits_resources)
    target_link_libraries(${program} PRIVATE ${orbits_resources_object})
endforeach()

# The zip file for users: orbits-VERSION-win32.zip or -win64.zip, with both programs, a
# README.txt for Windows users and the pages and pictures under docs/, and the licence with
# the notices of what the programs carry linked in.
if(TARGET orbits)
    file(GLOB orbits_zip_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md
        ${PROJECT_SOURCE_DIR}/docs/*.png)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(orbits_zip_folder orbits-${PROJECT_VERSION}-win64)
    else()
        set(orbits_zip_folder orbits-${PROJECT_VERSION}-win32)
    endif()
    set(orbits_zip_file ${PROJECT_BINARY_DIR}/${orbits_zip_folder}.zip)
    add_custom_command(OUTPUT ${orbits_zip_file}
        COMMAND ${CMAKE_COMMAND} -DZIP=${orbits_zip_file} -DFOLDER=${orbits_zip_folder}
            "-DPROGRAMS=$<TARGET_FILE:orbits>;$<TARGET_FILE:orbits-trace>" -DSTRIP=${CMAKE_STRIP}
            -DVERSION=${PROJECT_VERSION}
            -DREADME=${orbits_windows_dir}/readme.txt
            "-DDOCS=${orbits_zip_docs}"
            -DCOPYRIGHT=${PROJECT_SOURCE_DIR}/packaging/copyright
            -DNOTICES=${orbits_windows_dir}/notices.txt
            -P ${orbits_windows_dir}/zip.cmake
        DEPENDS orbits orbits-trace ${orbits_windows_dir}/zip.cmake
            ${orbits_windows_dir}/readme.txt ${orbits_zip_docs}
            ${PROJECT_SOURCE_DIR}/packaging/copyright
            ${orbits_windows_dir}/notices.txt
        VERBATIM)
    add_custom_target(orbits_zip ALL DEPENDS ${orbits_zip_file})
endif()
