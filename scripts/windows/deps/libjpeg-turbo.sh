source=libjpeg-turbo
needs=""

# The libjpeg v6b interface as Debian's libjpeg62-turbo has it, with the
# SIMD code (built by nasm).
build() {
  # Its own GNUInstallDirs takes a relative CMAKE_INSTALL_LIBDIR as relative
  # to the working folder.
  libdir_arg=-DCMAKE_INSTALL_DEFAULT_LIBDIR=lib
  cmake_build "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG8=OFF -DWITH_JPEG7=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DWITH_CRT_DLL=ON \
    -DCMAKE_ASM_NASM_COMPILER=nasm
  rm -rf "$prefix/bin" "$prefix/share/man" "$prefix/share/doc"
}
