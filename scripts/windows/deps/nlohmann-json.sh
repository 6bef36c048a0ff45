source=nlohmann-json3
needs=""

build() {
  cmake_build "$src" -DJSON_BuildTests=OFF -DJSON_Install=ON -DJSON_MultipleHeaders=ON
}
