# The Windows build's folder as it is shipped: velkora.exe, the Qt and MinGW runtime DLLs, the
# platform plugin and the licence texts; scripts/windows makes the zip and the installer of it.
