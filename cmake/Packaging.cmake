# A Debian package of the installed program: `cpack -G DEB` in a build tree.
set(CPACK_PACKAGE_NAME velkora)
set(CPACK_PACKAGE_VENDOR "The Velkora developers")
set(CPACK_PACKAGE_CONTACT "The Velkora developers <developers@velkora.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "venomous snakes of the continents (Bulgarian school program)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack indents these lines and marks the blank one as Debian's control format wants.
set(CPACK_PACKAGE_DESCRIPTION
    "Velkora (Велкора) is a small educational program in Bulgarian that joins
biology and informatics. Its one window shows which venomous snakes live on
which continent: pick a continent to list its snakes, or pick a snake to see
its continent. It works by mouse, by keyboard and with a screen reader.

Велкора е малка училищна програма, която свързва биология и информатика:
показва кои отровни змии живеят на всеки континент.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian's Qt only recommends its X11 platform plugin; the font is the metric-compatible
# "Times New Roman" with Cyrillic that the window is drawn in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, ${VELKORA_FONT_DEPENDENCY}")
# A recommendation, not a dependency: wherever there is an X server the program can run through
# XWayland, and does where Qt's Wayland platform is missing; it needs that platform only on a
# Wayland desktop without XWayland, and runs natively with it where the compositor draws the
# frames. apt installs recommendations by default, so such desktops get it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

include(CPack)
