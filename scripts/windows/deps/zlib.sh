source=zlib
needs=""

# zlib's configure, for the static library alone.
build() {
  cd "$work"
  CHOST=$host "$src/configure" --static --prefix="$prefix"
  make -j "$jobs" libz.a
  make install-libs install
  rm -rf "$prefix/share/man"
}
