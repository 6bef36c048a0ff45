source=openjpeg2
needs=""

# The library alone. Its header marks the functions as imported from a DLL
# unless OPJ_STATIC is defined, which its pkg-config file does not say.
build() {
  cmake_build "$src" -DBUILD_CODEC=OFF -DBUILD_JPIP=OFF -DBUILD_JPWL=OFF -DBUILD_MJ2=OFF \
    -DBUILD_DOC=OFF -DBUILD_PKGCONFIG_FILES=ON -DBUILD_STATIC_LIBS=ON
  sed -i 's/^Cflags: .*/& -DOPJ_STATIC/' "$prefix/lib/pkgconfig/libopenjp2.pc"
}
