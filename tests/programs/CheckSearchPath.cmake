# Fails when a program's RPATH or RUNPATH holds an entry that is not an absolute path.
#   -DREADELF=...   the readelf program
#   -DPROGRAMS=...  a file naming one built program a line, every one of which must exist; or
#   -DBUILD_DIR=... -DPREFIX=...  install the build tree into PREFIX and check each ELF file there

function(check_program file)
    execute_process(COMMAND ${READELF} -d -W ${file}
        RESULT_VARIABLE status OUTPUT_VARIABLE dynamic ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(SEND_ERROR "${file}: readelf failed: ${error}")
        return()
    endif()
    string(REGEX MATCHALL "Library (rpath|runpath): \\[[^]\n]*\\]" entries "${dynamic}")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "^Library (rpath|runpath): \\[(.*)\\]$" "\\2" value "${entry}")
        # Entries are separated by ":"; every one must start with "/" (so "", "." and
        # "$ORIGIN" fail).
        if(NOT value MATCHES "^/[^:]*(:/[^:]*)*$")
            message(SEND_ERROR "${file}: ${entry}")
        endif()
    endforeach()
endfunction()

if(DEFINED PROGRAMS)
    file(STRINGS ${PROGRAMS} files)
    foreach(file IN LISTS files)
        if(NOT EXISTS ${file})
            message(SEND_ERROR "${file}: not built")
        endif()
    endforeach()
else()
    file(REMOVE_RECURSE ${PREFIX})
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
        RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cmake --install failed")
    endif()
    file(GLOB_RECURSE installed LIST_DIRECTORIES false ${PREFIX}/*)
    set(files "")
    foreach(file IN LISTS installed)
        file(READ ${file} magic LIMIT 4 HEX)
        if(magic STREQUAL "7f454c46")
            list(APPEND files ${file})
        endif()
    endforeach()
    if(files STREQUAL "")
        message(FATAL_ERROR "no program installed into ${PREFIX}")
    endif()
endif()

foreach(file IN LISTS files)
    if(EXISTS ${file})
        check_program(${file})
    endif()
endforeach()
list(LENGTH files count)
message(STATUS "checked ${count} programs")
