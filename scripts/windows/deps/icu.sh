source=icu
needs=""

# The common library alone (libicuuc.a with icu-uc.pc), which is what the
# project uses: it folds header texts to lower case in the root locale, and
# the case-mapping tables are compiled into the common library itself. ICU's
# own cross build would first build all of ICU for the building machine to
# make its data; here the data library is ICU's stub, which holds none.
build() {
  local s=$src/source objs=()
  cd "$work"
  mkdir -p obj
  local flags=(-std=c++17 $CXXFLAGS -DU_COMMON_IMPLEMENTATION -DU_STATIC_IMPLEMENTATION
               -DU_ATTRIBUTE_DEPRECATED= -DU_HAVE_STRTOD_L=0 -DUNISTR_FROM_CHAR_EXPLICIT=explicit
               -DUNISTR_FROM_STRING_EXPLICIT=explicit -I"$s/common")
  find "$s/common" -maxdepth 1 -name '*.cpp' -print0 | LC_ALL=C sort -z |
    xargs -0 -P "$jobs" -I{} sh -c 'f=$1; shift; exec "$0" "$@" -c "$f" -o "obj/$(basename "$f" .cpp).o"' \
      "$CXX" {} "${flags[@]}"
  $CXX "${flags[@]}" -I"$s/common" -c "$s/stubdata/stubdata.cpp" -o obj/stubdata.o
  $AR rcs libicuuc.a obj/*.o
  install -d "$prefix/include/unicode" "$prefix/lib"
  install -m 644 "$s"/common/unicode/*.h "$prefix/include/unicode/"
  install -m 644 libicuuc.a "$prefix/lib/"
  write_pc icu-uc "International Components for Unicode: common library" "-licuuc" "-ladvapi32"
}
