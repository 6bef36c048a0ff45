# Cross build for 64-bit Windows with Debian's mingw-w64 (POSIX threads).
#
# BRISNEL_WINDOWS_PREFIXES lists the folders the Windows libraries were
# installed into (one per library, see scripts/build-windows). They take the
# place that /usr has on Linux: their headers and libraries are found without
# naming them, their CMake packages and pkg-config files are the only ones
# seen, and nothing of the build machine's own /usr is.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRISNEL_WINDOWS_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRISNEL_WINDOWS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRISNEL_WINDOWS_TRIPLE}-g++-posix)
set(CMAKE_ASM_COMPILER ${BRISNEL_WINDOWS_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${BRISNEL_WINDOWS_TRIPLE}-windres)
set(CMAKE_AR ${BRISNEL_WINDOWS_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${BRISNEL_WINDOWS_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# try_compile projects read this file again; the prefixes go with them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRISNEL_WINDOWS_PREFIXES)

set(CMAKE_FIND_ROOT_PATH /usr/${BRISNEL_WINDOWS_TRIPLE} ${BRISNEL_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the libraries' own files, and with their private
# requirements: every library is static.
set(brisnel_pc_dirs)
foreach(p IN LISTS BRISNEL_WINDOWS_PREFIXES)
  list(APPEND brisnel_pc_dirs ${p}/lib/pkgconfig ${p}/share/pkgconfig)
endforeach()
string(REPLACE ";" ":" brisnel_pc_dirs "${brisnel_pc_dirs}")
if(brisnel_pc_dirs)
  string(PREPEND brisnel_pc_dirs ":")
endif()
# Never empty: pkg-config would then read the build machine's own files.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/${BRISNEL_WINDOWS_TRIPLE}/lib/pkgconfig${brisnel_pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)

# Headers and libraries that Linux finds in /usr without being named.
set(brisnel_includes)
set(brisnel_lib_flags)
foreach(p IN LISTS BRISNEL_WINDOWS_PREFIXES)
  if(EXISTS ${p}/include)
    list(APPEND brisnel_includes ${p}/include)
  endif()
  if(EXISTS ${p}/lib)
    string(APPEND brisnel_lib_flags " -L${p}/lib")
  endif()
endforeach()
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${brisnel_includes})
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${brisnel_includes})

# The C and C++ runtimes and the thread library are linked in, so the
# programs and pdfium.dll run without the compiler's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static${brisnel_lib_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static${brisnel_lib_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static${brisnel_lib_flags}")

# The test programs are Windows programs: their tests are listed when ctest
# runs them (under Wine), not by running them after each link.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
