# Installation (`cmake --install`) and the Debian package (`make package`, which runs cpack).
# Included from the top level: CPack must be included there for the `package` target.

include(GNUInstallDirs)

set(orbits_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(orbits_packaging_out ${PROJECT_BINARY_DIR}/packaging)

# The package's directories must not depend on the umask of whoever builds it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The changelog names the version it describes; a new version in project() without a
# changelog entry would ship a changelog that contradicts the package.
file(STRINGS ${orbits_packaging_dir}/changelog orbits_changelog_top LIMIT_COUNT 1)
if(NOT orbits_changelog_top MATCHES "^orbits \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog does not start with an entry for version "
                        "${PROJECT_VERSION}: '${orbits_changelog_top}'")
endif()

# Manual pages and the changelog are installed compressed with gzip -9n: the highest level,
# and no name or time stamp in the header, so that two builds give the same package.
set(orbits_packaging_files)
function(orbits_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "gzip -9nc \"$1\" >\"$2\"" sh ${source} ${output}
        DEPENDS ${source} VERBATIM)
    set(orbits_packaging_files ${orbits_packaging_files} ${output} PARENT_SCOPE)
endfunction()

set(orbits_man_pages orbits-trace)
if(TARGET orbits)
    list(APPEND orbits_man_pages orbits)
endif()
foreach(page IN LISTS orbits_man_pages)
    configure_file(${orbits_packaging_dir}/man/${page}.1.in ${orbits_packaging_out}/${page}.1
        @ONLY)
    orbits_gzip(${orbits_packaging_out}/${page}.1 ${orbits_packaging_out}/${page}.1.gz)
    install(FILES ${orbits_packaging_out}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
orbits_gzip(${orbits_packaging_dir}/changelog ${orbits_packaging_out}/changelog.gz)

install(TARGETS orbits-trace RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET orbits)
    install(TARGETS orbits RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${orbits_packaging_dir}/orbits.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The icon the window shows, written by the program that draws it.
    set(orbits_icon ${orbits_packaging_out}/orbits.png)
    add_custom_command(OUTPUT ${orbits_icon}
        COMMAND orbits-icon ${orbits_icon}
        DEPENDS orbits-icon VERBATIM)
    list(APPEND orbits_packaging_files ${orbits_icon})
    install(FILES ${orbits_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
endif()
add_custom_target(orbits_packaging_files ALL DEPENDS ${orbits_packaging_files})

install(FILES README.md ${orbits_packaging_dir}/copyright ${orbits_packaging_out}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pages and pictures the README links to, at the same relative place, so that its links
# work where it is installed.
file(GLOB orbits_readme_documents CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${orbits_readme_documents} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbits)
set(CPACK_PACKAGE_VENDOR "orbits developers")
set(CPACK_PACKAGE_CONTACT "orbits developers <orbits@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plots orbits of three maps of the unit interval")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${orbits_packaging_dir}/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from the libraries the programs really link, through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
