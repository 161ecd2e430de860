# Fails unless the program loads nothing at run time and keeps its hardening: no program
# interpreter (the dynamic loader) and no shared library needed, and position independent, with
# its relocated data made read-only (RELRO) once bound, which is all at the start (BIND_NOW).
#   -DREADELF=...  the readelf program
#   -DPROGRAM=...  the program

execute_process(COMMAND ${READELF} --file-header --program-headers --dynamic -W ${PROGRAM}
    RESULT_VARIABLE status OUTPUT_VARIABLE headers ERROR_VARIABLE error)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM}: readelf failed: ${error}")
endif()

function(require pattern what)
    if(NOT headers MATCHES "${pattern}")
        message(SEND_ERROR "${PROGRAM}: ${what}")
    endif()
endfunction()
function(refuse pattern what)
    string(REGEX MATCH "${pattern}" found "${headers}")
    if(NOT found STREQUAL "")
        message(SEND_ERROR "${PROGRAM}: ${what}: ${found}")
    endif()
endfunction()

refuse("\n +INTERP [^\n]*\n[^\n]*" "has a program interpreter")
refuse("\\(NEEDED\\)[^\n]*" "needs a shared library")
require("\n +Type: +DYN " "is not position independent")
require("\n +GNU_RELRO " "has no RELRO segment")
require("\\(FLAGS\\)[^\n]*BIND_NOW" "is not bound at its start (BIND_NOW)")
