source=jbig2dec
needs=""

# The decoder library only, from the file list of its Makefile.am; the
# autotools build would also make the program and its tests. The two
# configuration headers say that <stdint.h> exists and that the compiler
# knows inline: jbig2.h otherwise defines inline away, and MinGW's inline
# functions in <stdlib.h> then become definitions in every object.
build() {
  local objs=() f
  cd "$work"
  printf '#define HAVE_STDINT_H 1\n#define inline inline\n' >config.h
  printf '#include <stdint.h>\n' >config_types.h
  for f in jbig2 jbig2_arith jbig2_arith_int jbig2_arith_iaid jbig2_huffman jbig2_hufftab \
           jbig2_segment jbig2_page jbig2_symbol_dict jbig2_text jbig2_generic \
           jbig2_refinement jbig2_mmr jbig2_halftone jbig2_image jbig2_image_pbm; do
    $CC $CFLAGS -DHAVE_CONFIG_H -I"$work" -I"$src" -c "$src/$f.c" -o "$f.o" &
    objs+=("$f.o")
  done
  wait_all
  $AR rcs libjbig2dec.a "${objs[@]}"
  install -d "$prefix/include" "$prefix/lib"
  install -m 644 "$src/jbig2.h" "$prefix/include/"
  install -m 644 libjbig2dec.a "$prefix/lib/"
  write_pc jbig2dec "JBIG2 decoder library" "-ljbig2dec"
}
