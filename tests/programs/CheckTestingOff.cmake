# Configures the sources with BUILD_TESTING=OFF, as the run command and the package build do, and
# checks that the build then makes the programs alone: no test suite, no benchmark.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... -DPROGRAMS=a,b,...
#         -P CheckTestingOff.cmake
string(REPLACE "," ";" expected "${PROGRAMS}")
list(SORT expected)
file(REMOVE_RECURSE ${BINARY_DIR})
# CMake's file API tells each target's type, whatever the generator.
file(WRITE ${BINARY_DIR}/.cmake/api/v1/query/codemodel-v2 "")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
                        -DBUILD_TESTING=OFF
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Configuring with BUILD_TESTING=OFF failed:\n${output}")
endif()

file(GLOB index ${BINARY_DIR}/.cmake/api/v1/reply/index-*.json)
file(READ "${index}" index)
string(JSON codemodel GET "${index}" reply codemodel-v2 jsonFile)
set(reply ${BINARY_DIR}/.cmake/api/v1/reply)
file(READ ${reply}/${codemodel} codemodel)
string(JSON targets GET "${codemodel}" configurations 0 targets)
string(JSON count LENGTH "${targets}")
math(EXPR last "${count} - 1")
set(executables "")
foreach(at RANGE ${last})
    string(JSON target_file GET "${targets}" ${at} jsonFile)
    file(READ ${reply}/${target_file} target)
    string(JSON type GET "${target}" type)
    if(type STREQUAL "EXECUTABLE")
        string(JSON name GET "${target}" name)
        list(APPEND executables ${name})
    endif()
endforeach()
list(SORT executables)
file(REMOVE_RECURSE ${BINARY_DIR})
if(NOT executables STREQUAL expected)
    message(FATAL_ERROR "With BUILD_TESTING=OFF the build makes ${executables}, not ${expected}")
endif()
