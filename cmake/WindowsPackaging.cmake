# The Windows build's folder as it is shipped (cmake --install): velkora.exe, the Qt and MinGW
# runtime DLLs, Windows' platform plugin and style, and the licence texts; scripts/windows makes
# the portable zip and the installer of it.
set(qt_bins ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
set(qt_plugins ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
install(FILES ${qt_bins}/Qt6Core.dll ${qt_bins}/Qt6Gui.dll ${qt_bins}/Qt6Widgets.dll
    DESTINATION .)
install(FILES ${qt_plugins}/platforms/qwindows.dll DESTINATION platforms)
# Windows' own look for the controls, as the system's other programs have it.
install(FILES ${qt_plugins}/styles/qwindowsvistastyle.dll DESTINATION styles)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "The MinGW runtime's ${dll} is missing (g++-mingw-w64-x86-64-posix)")
    endif()
    install(FILES ${path} DESTINATION .)
endforeach()

# The licences: the program's; Qt's LGPL 3 (with the GPL 3 it builds on) and the copyright of
# Qt's source with the libraries it bundles; the MinGW runtime's (GCC's runtime library
# exception, MinGW-w64's winpthreads), as Debian's packages of what was built state them.
set(licences
    ${PROJECT_SOURCE_DIR}/LICENSE:velkora.txt
    /usr/share/common-licenses/LGPL-3:Qt-LGPL-3.0.txt
    /usr/share/common-licenses/GPL-3:GPL-3.0.txt
    /usr/share/doc/libqt6core6/copyright:Qt-copyright.txt
    /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright:MinGW-GCC-runtime-copyright.txt
    /usr/share/doc/mingw-w64-x86-64-dev/copyright:MinGW-w64-copyright.txt)
foreach(entry ${licences})
    string(REPLACE ":" ";" pair ${entry})
    list(GET pair 0 file)
    list(GET pair 1 name)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "The licence text ${file} is missing")
    endif()
    install(FILES ${file} DESTINATION licences RENAME ${name})
endforeach()
