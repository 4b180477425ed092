# The core's and the window's tests built for Windows, each run under Wine in a fresh prefix of
# its own (with-wine), with the Qt and MinGW runtime DLLs on its path.
set(VELKORA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (Debian's googletest)")
if(NOT EXISTS ${VELKORA_GOOGLETEST_SOURCE}/CMakeLists.txt)
    velkora_tests_left_out("The core's tests for Windows" googletest)
else()
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${VELKORA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest
        EXCLUDE_FROM_ALL SYSTEM)
endif()

find_program(VELKORA_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT VELKORA_WINE64)
    velkora_tests_left_out("The tests under Wine" wine64)
    return()
endif()
# Where the DLLs of the C++ runtime and of POSIX threads are, beside the compiler's own.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
    OUTPUT_VARIABLE threads OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(runtime ${runtime} DIRECTORY)
get_filename_component(threads ${threads} DIRECTORY)
set(VELKORA_WINDOWS_DLL_DIRS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} ${runtime} ${threads}
    CACHE INTERNAL "The folders of the DLLs the Windows build needs")
set(with_wine ${CMAKE_CURRENT_LIST_DIR}/with-wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${with_wine} --wine ${VELKORA_WINE64}
    --template ${CMAKE_BINARY_DIR}/wine-template --font ${VELKORA_LIBERATION_SERIF})
foreach(folder ${VELKORA_WINDOWS_DLL_DIRS})
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR --dlls ${folder})
endforeach()
# For the tests outside CTest (scripts/windows --test): the emulator's options alone.
set(options ${CMAKE_CROSSCOMPILING_EMULATOR})
list(REMOVE_AT options 0)
set(VELKORA_WINDOWS_EMULATOR "${options}" CACHE INTERNAL "with-wine's options")
if(NOT EXISTS ${VELKORA_LIBERATION_SERIF})
    velkora_tests_left_out("The tests under Wine" ${VELKORA_FONT_PACKAGE})
endif()

if(TARGET GTest::gtest_main)
    add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../core ${CMAKE_CURRENT_BINARY_DIR}/core)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../window ${CMAKE_CURRENT_BINARY_DIR}/window)
