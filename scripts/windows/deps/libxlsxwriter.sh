source=libxlsxwriter
needs="zlib"

# Debian links the system's minizip and OpenSSL's MD5; here the copies the
# source carries for both are built in. Numbers are printed with MinGW's C99
# printf, as glibc's would print them, not with the old C runtime's (which
# writes three exponent digits); LXW_HAS_SNPRINTF makes the library's own
# snprintf calls go there too instead of to the builtin.
# The library takes file names in UTF-8 and opens them through the wide
# Windows calls when built with Microsoft's compiler only; with MinGW it
# would hand the bytes to the narrow calls, which read them in the ANSI code
# page, so a folder with a Japanese name could not be written to.
# wide-file-names.patch takes the wide road with MinGW too, and lets the
# workbook file be created while the project holds it open: the project
# reserves the temporary file's name by keeping it open until it is moved
# to its final name.
build() {
  cp -a "$src/." "$work/src"
  patch -d "$work/src" -p1 <"$windows_dir/deps/libxlsxwriter/wide-file-names.patch"
  cmake_build "$work/src" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_SYSTEM_MINIZIP=OFF \
    -DUSE_OPENSSL_MD5=OFF -DCMAKE_C_FLAGS="-D__USE_MINGW_ANSI_STDIO=1 -DLXW_HAS_SNPRINTF"
}
