# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX
# threads flavour, g++-mingw-w64-x86-64-posix, for std::thread):
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# ORBA_WINDOWS_DEPS names a folder laid out like a prefix (include/, lib/,
# lib/cmake/, share/cmake/) that holds the libraries built for Windows:
# scripts/windows makes one with GoogleTest built from Debian's sources and
# the header-only nlohmann-json and CLI11. Nothing of the build machine's own
# /usr is searched, so no Linux library or header can slip into the build.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORBA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORBA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORBA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORBA_MINGW_TRIPLE}-windres)

set(ORBA_WINDOWS_DEPS "" CACHE PATH "Prefix holding the Windows builds of the libraries")
set(CMAKE_FIND_ROOT_PATH /usr/${ORBA_MINGW_TRIPLE} ${ORBA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe with no DLL beside it: the C++ runtime and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and build-time helpers run under Wine.
find_program(ORBA_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ORBA_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORBA_WINE64})
endif()
