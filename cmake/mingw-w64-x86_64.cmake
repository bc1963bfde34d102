# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which has
# std::thread and std::mutex). The libraries come from LUMAROC_WINDOWS_DEPS (the prefix that
# scripts/windows-deps.sh fills) and the MinGW sysroot, never from the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${triple}-gcc-ranlib-posix CACHE FILEPATH "")

# Try-compiles run this file again: pass the prefix on to them.
set(LUMAROC_WINDOWS_DEPS "" CACHE PATH "Prefix holding the Windows builds of the dependencies")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LUMAROC_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH ${LUMAROC_WINDOWS_DEPS} /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the Windows .pc files alone; the build machine's would name Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR}
    "${LUMAROC_WINDOWS_DEPS}/lib/pkgconfig:${LUMAROC_WINDOWS_DEPS}/share/pkgconfig:/usr/${triple}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Debian ships zlib for MinGW both static and as an import library: the game links it in.
set(ZLIB_USE_STATIC_LIBS ON)

# Test programs run through Wine; wine64 itself, as the wrapper script only adds a hint about
# 32-bit Wine to every run.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
