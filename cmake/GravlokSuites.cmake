# The suites beyond the programs (tests, benchmarks, the desktop, Wayland and Tiled suites) need
# tools beyond Qt and a compiler. Each is built when its tools are found, and says in one line
# what to install when they are not. GRAVLOK_SUITES=ON, as tools/run-tests.sh and CI set it,
# makes a missing tool a configure error instead, so that nothing is left out unseen there. A
# suite's own variable (AUTO, ON or OFF) overrides GRAVLOK_SUITES for that suite.
set(GRAVLOK_SUITES AUTO CACHE STRING
    "Every suite: AUTO (built when its tools are found), ON (its tools required) or OFF")
set_property(CACHE GRAVLOK_SUITES PROPERTY STRINGS AUTO ON OFF)

# AUTO, ON or OFF for a value as a user may write it (TRUE, yes, 0, ...).
function(gravlok_suite_mode value result)
    string(TOUPPER "${value}" upper)
    if(upper STREQUAL "AUTO")
        set(${result} AUTO PARENT_SCOPE)
    elseif(value)
        set(${result} ON PARENT_SCOPE)
    else()
        set(${result} OFF PARENT_SCOPE)
    endif()
endfunction()

# Declares the suite's variable `suite` and sets `result` to whether the suite is wanted (AUTO
# or ON). Empty, the variable follows GRAVLOK_SUITES, and BUILD_TESTING=OFF leaves the suite out.
function(gravlok_suite_wanted suite description result)
    set(${suite} "" CACHE STRING "${description}: AUTO, ON or OFF; empty follows GRAVLOK_SUITES")
    set_property(CACHE ${suite} PROPERTY STRINGS "" AUTO ON OFF)
    if("${${suite}}" STREQUAL "" AND NOT BUILD_TESTING)
        set(mode OFF)
    elseif("${${suite}}" STREQUAL "")
        gravlok_suite_mode("${GRAVLOK_SUITES}" mode)
    else()
        gravlok_suite_mode("${${suite}}" mode)
    endif()
    set(GRAVLOK_SUITE_MODE_${suite} ${mode} PARENT_SCOPE)
    if(mode STREQUAL "OFF")
        set(${result} FALSE PARENT_SCOPE)
    else()
        set(${result} TRUE PARENT_SCOPE)
    endif()
endfunction()

# Sets `result` to whether the suite can be built: true when `missing` (what was not found) is
# empty. Otherwise the suite is left out with one status line naming what is missing and the
# Debian packages that bring it, or, when the suite is required, configuring stops there.
function(gravlok_suite_ready suite what missing packages result)
    if(missing STREQUAL "")
        set(${result} TRUE PARENT_SCOPE)
        return()
    endif()
    list(JOIN missing ", " names)
    list(JOIN packages " " packages)
    set(install "install ${packages} (tools/setup-deps.sh installs every suite's tools)")
    if(GRAVLOK_SUITE_MODE_${suite} STREQUAL "ON")
        message(FATAL_ERROR "${what} need ${names}: ${install}, or configure with -D${suite}=OFF")
    endif()
    message(STATUS "${what}: left out, no ${names}; ${install}")
    set(${result} FALSE PARENT_SCOPE)
endfunction()

# Appends to the list named `missing_list` each of the programs that is not on the search path,
# and sets <prefix><PROGRAM> (upper case, "-" as "_") to where each one found is. (The parameter's
# name is one no caller uses, so that the caller's list is the one read.)
function(gravlok_find_programs prefix missing_list)
    set(absent ${${missing_list}})
    foreach(program ${ARGN})
        string(TOUPPER "${program}" variable)
        string(MAKE_C_IDENTIFIER "${prefix}${variable}" variable)
        find_program(${variable} ${program})
        if(NOT ${variable})
            list(APPEND absent ${program})
        endif()
    endforeach()
    set(${missing_list} ${absent} PARENT_SCOPE)
endfunction()
