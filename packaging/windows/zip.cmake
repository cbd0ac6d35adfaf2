# Makes the zip file of the Windows programs (cmake -P): a folder FOLDER holding the programs
# PROGRAMS (stripped with STRIP), README.txt made from README (its @VERSION@ replaced by
# VERSION) with the pages and pictures of DOCS in docs/, and the licence taken from the Debian
# copyright file COPYRIGHT followed by the notices of NOTICES, for what the programs carry
# linked in, packed into ZIP.

foreach(variable ZIP FOLDER VERSION PROGRAMS STRIP README DOCS COPYRIGHT NOTICES)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "zip.cmake needs ${variable}")
    endif()
endforeach()

get_filename_component(work ${ZIP} DIRECTORY)
set(stage ${work}/${FOLDER})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})

foreach(program IN LISTS PROGRAMS)
    get_filename_component(name ${program} NAME)
    execute_process(COMMAND ${STRIP} -o ${stage}/${name} ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# A Windows user opens README.txt in Notepad, which before Windows 10 showed a file of bare
# line feeds as one long line: CR LF. The Linux README, with its make commands and Debian
# packages, would speak to someone else.
file(READ ${README} readme)
string(CONFIGURE "${readme}" readme @ONLY)
string(REPLACE "\r\n" "\n" readme "${readme}")
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${stage}/README.txt "${readme}")
# The pages lead back to the README at the top of each page: here that is README.txt.
file(MAKE_DIRECTORY ${stage}/docs)
foreach(page IN LISTS DOCS)
    get_filename_component(name ${page} NAME)
    if(name MATCHES "\\.md$")
        file(READ ${page} text)
        string(REPLACE "](../README.md" "](../README.txt" text "${text}")
        file(WRITE ${stage}/docs/${name} "${text}")
    else()
        file(COPY_FILE ${page} ${stage}/docs/${name})
    endif()
endforeach()

# The licence: the copyright line of the files, then the licence's text, whose lines the
# copyright format indents by one blank and whose empty lines it writes as " .".
file(STRINGS ${COPYRIGHT} lines)
set(holder "")
set(text "")
set(in_licence FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "^Copyright: (.*)$" AND holder STREQUAL "")
        set(holder "Copyright ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^License: " AND NOT line MATCHES "^License: [^ ]+$")
        set(in_licence FALSE)
    elseif(line MATCHES "^License: ")
        set(in_licence TRUE)
        set(text "")
    elseif(in_licence AND line STREQUAL " .")
        string(APPEND text "\n")
    elseif(in_licence AND line MATCHES "^ (.*)$")
        string(APPEND text "${CMAKE_MATCH_1}\n")
    else()
        set(in_licence FALSE)
    endif()
endforeach()
if(holder STREQUAL "" OR text STREQUAL "")
    message(FATAL_ERROR "no copyright line or licence text in ${COPYRIGHT}")
endif()
file(READ ${NOTICES} notices)
file(WRITE ${stage}/LICENSE.txt "${holder}\n\n${text}\n\n${notices}")

file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${FOLDER}
    WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
