# Cross-building for ARM64 Linux with Debian's aarch64 compiler and the arm64 libraries that
# multiarch installs beside the build machine's (libsdl2-dev:arm64 and the like). The test
# programs run through qemu-user, which finds the arm64 loader and libraries where multiarch
# puts them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})

# The libraries and headers of the arm64 packages; programs are the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_FIND_ROOT_PATH /usr/${triple} /)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu)

# pkg-config reads the arm64 .pc files alone; the build machine's name x86-64 libraries.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${triple}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
