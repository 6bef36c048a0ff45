source=leptonlib
needs=""

# Tesseract is handed pixels in memory, so none of Leptonica's image file
# libraries is linked.
build() {
  cmake_build "$src" -DSW_BUILD=OFF -DBUILD_PROG=OFF
}
