source=freetype
needs="zlib"

# As Debian builds it (zlib, no bzip2, no HarfBuzz), also without PNG and
# Brotli, which only colour-bitmap and WOFF2 fonts use.
build() {
  cmake_build "$src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
