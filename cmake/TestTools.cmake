# Tests need tools that building the program does not. A missing tool leaves its tests out
# with one message naming the Debian package that brings it, unless VELKORA_REQUIRE_TEST_TOOLS
# is on (scripts/test and CI), where a missing tool is an error: nothing is skipped silently.
option(VELKORA_REQUIRE_TEST_TOOLS "Fail at configure when a test tool is missing" OFF)

function(velkora_tests_left_out what package)
    if(VELKORA_REQUIRE_TEST_TOOLS)
        message(FATAL_ERROR "${what} need the Debian package ${package}, which is missing")
    else()
        message(NOTICE "-- ${what} are left out: install the Debian package ${package}")
    endif()
endfunction()

# Sets <variable> to the program's path, or leaves its tests out.
function(velkora_find_test_program variable program package what)
    find_program(${variable} ${program})
    if(NOT ${variable})
        velkora_tests_left_out("${what}" ${package})
    endif()
endfunction()
