# What Debian's dpkg-buildflags gives with hardening=+all: stack protector, fortified libc
# calls in optimised builds, position-independent executables, and full RELRO (BIND_NOW).
option(VELKORA_HARDENING "Build with stack protector, _FORTIFY_SOURCE, PIE and full RELRO" ON)
if(NOT VELKORA_HARDENING)
    return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# Not every architecture has these.
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "VELKORA_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
        add_compile_options(${flag})
    endif()
endforeach()
# _FORTIFY_SOURCE needs optimisation; a distribution's flags may have defined it already.
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro LINKER:-z,now)
