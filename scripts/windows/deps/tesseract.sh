source=tesseract
needs="leptonica"

# The library and its program, without training tools, viewer, archive or
# download support. Tesseract's CMake build would compile its generic dot
# product for the building machine's processor (-march=native), which the
# autotools build Debian uses does not; that test is answered no here.
# The library uses the Windows sockets library, which its pkg-config file
# does not say.
build() {
  cp -a "$src/." "$work/src"
  patch -d "$work/src" -p1 <"$windows_dir/deps/tesseract/lowercase-ws2_32.patch"
  cmake_build "$work/src" -DSW_BUILD=OFF -DBUILD_TRAINING_TOOLS=OFF -DBUILD_TESTS=OFF \
    -DGRAPHICS_DISABLED=ON -DDISABLE_ARCHIVE=ON -DDISABLE_CURL=ON -DOPENMP_BUILD=OFF \
    -DENABLE_LTO=OFF -DCOMPILER_SUPPORTS_MARCH_NATIVE=OFF -DINSTALL_CONFIGS=OFF \
    -DLeptonica_DIR="$(prefix_of leptonica)/lib/cmake/leptonica"
  sed -i 's/^Libs.private:.*/Libs.private: -lws2_32/' "$prefix/lib/pkgconfig/tesseract.pc"
}
