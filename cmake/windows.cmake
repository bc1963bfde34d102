# What the Windows build needs beyond the Linux one: static libraries found through pkg-config,
# a game exe that needs no DLL beside it, and the paths by which its test programs, run under
# Wine, reach the build machine's files.

# The game's resources (icon, version information) are compiled by windres.
enable_language(RC)

# Every program links everything in: Windows has none of these libraries, and the MinGW runtime
# (libstdc++, libgcc, winpthread) would otherwise have to travel beside each exe.
add_link_options(-static)

# An imported target PkgConfig::NAME with the static flags of pkg-config's modules, as
# pkg_check_modules(IMPORTED_TARGET) makes for shared ones. SDL's own entry point is left out:
# the game has its own main on every system.
function(lumaroc_static_pkg name)
  pkg_check_modules(${name} REQUIRED ${ARGN})
  set(libraries ${${name}_STATIC_LDFLAGS})
  list(REMOVE_ITEM libraries -lSDL2main -lmingw32 -mwindows)
  set(options ${${name}_STATIC_CFLAGS_OTHER})
  list(REMOVE_ITEM options -Dmain=SDL_main)
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${${name}_STATIC_INCLUDE_DIRS}"
    INTERFACE_COMPILE_OPTIONS "${options}"
    INTERFACE_LINK_LIBRARIES "${libraries}")
endfunction()

lumaroc_static_pkg(VORBIS vorbisfile vorbisenc vorbis ogg)

# libmpg123 is LGPL-2.1: the game links it as the DLL beside the exe, through its import library,
# so that a player can put another build of it in its place. The DLL was built with 64-bit file
# offsets, which its header names by _FILE_OFFSET_BITS.
find_library(MPG123_IMPORT_LIBRARY NAMES libmpg123.dll.a REQUIRED)
find_file(MPG123_DLL NAMES libmpg123.dll PATH_SUFFIXES bin REQUIRED)
find_path(MPG123_INCLUDE_DIR mpg123.h REQUIRED)
add_library(PkgConfig::MPG123 SHARED IMPORTED GLOBAL)
set_target_properties(PkgConfig::MPG123 PROPERTIES
  IMPORTED_IMPLIB "${MPG123_IMPORT_LIBRARY}"
  IMPORTED_LOCATION "${MPG123_DLL}"
  INTERFACE_INCLUDE_DIRECTORIES "${MPG123_INCLUDE_DIR}"
  INTERFACE_COMPILE_DEFINITIONS _FILE_OFFSET_BITS=64)
lumaroc_static_pkg(FREETYPE freetype2)
lumaroc_static_pkg(SDL2 sdl2)
# The score client's libraries, linked in. curl's header declares its functions as a DLL's
# unless told the library is static; its .pc file does not say so.
if(LUMAROC_SEND_PLAYS)
  lumaroc_static_pkg(CURL libcurl)
  set_property(TARGET PkgConfig::CURL APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)
  lumaroc_static_pkg(SODIUM libsodium)
endif()

# Test programs run under Wine, which shows the build machine's root as drive Z:. Paths compiled
# into them start from there, so that they hold whatever the working directory's drive.
set(LUMAROC_HOST_DRIVE "Z:")

# Test discovery runs the test programs, under Wine: at test time, not at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# Every program in one folder, with the Japanese Gothic face the game ships beside it: Wine has
# no MS Gothic, so the game and the tests take ipag.ttf from there, as the package does.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(LUMAROC_WINDOWS_FONT /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf CACHE FILEPATH
  "IPA Gothic, shipped beside lumaroc.exe")
configure_file(${LUMAROC_WINDOWS_FONT} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/ipag.ttf COPYONLY)
# The MP3 decoder's DLL beside every program that loads sounds, as in the package.
configure_file(${MPG123_DLL} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/libmpg123.dll COPYONLY)
