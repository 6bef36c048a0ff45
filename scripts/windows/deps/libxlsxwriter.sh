source=libxlsxwriter
needs="zlib"

# Debian links the system's minizip and OpenSSL's MD5; here the copies the
# source carries for both are built in. Numbers are printed with MinGW's C99
# printf, as glibc's would print them, not with the old C runtime's (which
# writes three exponent digits); LXW_HAS_SNPRINTF makes the library's own
# snprintf calls go there too instead of to the builtin.
build() {
  cmake_build "$src" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_SYSTEM_MINIZIP=OFF \
    -DUSE_OPENSSL_MD5=OFF -DCMAKE_C_FLAGS="-D__USE_MINGW_ANSI_STDIO=1 -DLXW_HAS_SNPRINTF"
}
