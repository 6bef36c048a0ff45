source=mupdf
needs="zlib libjpeg-turbo openjpeg2 jbig2dec freetype harfbuzz"

# The PDF side of MuPDF, which is all pdfium.dll uses: no JavaScript, no
# HTML, EPUB, XPS, SVG, CBZ or image documents, no document writers, and no
# ICC profiles (as in Debian's build). Without the HTML engine nothing needs
# Gumbo, and xml-without-gumbo.patch lets xml.c build without its header.
#
# Debian's source carries no fonts: its build links them in from Debian's
# font packages (debian/replace-fonts.sh). The same is done here for the
# fonts a PDF can need, the base 14 (URW, converted to CFF with the same
# afdko tx command) and the CJK fallbacks; -DTOFU leaves out the rest.
key_extra() {
  dpkg-query -W -f='${Package} ${Version}\n' fonts-urw-base35 fonts-droid-fallback fonts-noto-cjk afdko-bin
}

build() {
  cp -a "$src/." "$work/src"
  cd "$work/src"
  patch -p1 <"$windows_dir/deps/mupdf/xml-without-gumbo.patch"
  place_fonts
  mkdir -p source/pdf/cmaps
  sh scripts/runcmapdump.sh >/dev/null

  local pc="pkg-config --static" features
  features="-DTOFU -DFZ_ENABLE_ICC=0 -DFZ_ENABLE_JS=0 -DFZ_ENABLE_HTML=0 -DFZ_ENABLE_EPUB=0"
  features+=" -DFZ_ENABLE_XPS=0 -DFZ_ENABLE_SVG=0 -DFZ_ENABLE_CBZ=0 -DFZ_ENABLE_IMG=0"
  features+=" -DFZ_ENABLE_OCR_OUTPUT=0 -DFZ_ENABLE_DOCX_OUTPUT=0 -DFZ_ENABLE_ODT_OUTPUT=0"
  export PKG_CONFIG_LIBDIR
  PKG_CONFIG_LIBDIR=$(pc_dirs)
  make -j "$jobs" OS=mingw64-cross build=release verbose=no \
    CC="$CC" CXX="$CXX" AR="$AR" LD="$host-ld" RANLIB="$RANLIB" \
    OBJCOPY_CMD='$(QUIET_OBJCOPY) $(MKTGTDIR) ; $(LD) -r -b binary -o $@ $<' \
    HAVE_OBJCOPY=yes HAVE_X11=no HAVE_GLUT=no HAVE_CURL=no HAVE_LIBCRYPTO=no \
    USE_SYSTEM_LIBS=yes USE_SYSTEM_MUJS=yes USE_SYSTEM_LCMS2=yes \
    SYS_FREETYPE_CFLAGS="$($pc --cflags freetype2)" SYS_FREETYPE_LIBS="$($pc --libs freetype2)" \
    SYS_HARFBUZZ_CFLAGS="$($pc --cflags harfbuzz)" SYS_HARFBUZZ_LIBS="$($pc --libs harfbuzz)" \
    SYS_LIBJPEG_CFLAGS="$($pc --cflags libjpeg)" SYS_LIBJPEG_LIBS="$($pc --libs libjpeg)" \
    SYS_OPENJPEG_CFLAGS="$($pc --cflags libopenjp2)" SYS_OPENJPEG_LIBS="$($pc --libs libopenjp2)" \
    SYS_JBIG2DEC_CFLAGS="$($pc --cflags jbig2dec)" SYS_JBIG2DEC_LIBS="$($pc --libs jbig2dec)" \
    SYS_ZLIB_CFLAGS="$($pc --cflags zlib)" SYS_ZLIB_LIBS="$($pc --libs zlib)" \
    ZLIB_CFLAGS="$($pc --cflags zlib)" \
    XCFLAGS="$CFLAGS $features" \
    OUT=build/windows \
    build/windows/libmupdf.a build/windows/libmupdf-third.a
  install -d "$prefix/include" "$prefix/lib"
  cp -r include/mupdf "$prefix/include/"
  install -m 644 build/windows/libmupdf.a build/windows/libmupdf-third.a "$prefix/lib/"
}

place_fonts() {
  ln -s /usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf \
    /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf resources/fonts/droid/
  ln -s /usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc \
    resources/fonts/han/SourceHanSerif-Regular.ttc
  (
    cd resources/fonts/urw
    mkdir -p input
    local f
    for f in /usr/share/fonts/type1/urw-base35/*; do
      ln -s "$f" "input/$(basename "$f")"
    done
    mv input/D050000L.afm input/Dingbats.afm
    mv input/D050000L.t1 input/Dingbats.t1
    PATH=$PATH:/usr/libexec/afdko
    for f in input/Nimbus*.t1; do
      tx -cff +S +T -b -n -g "$(cat subset.mes)" -A "$f" &
    done
    for f in input/*Dingbats*.t1 input/*Symbol*.t1; do
      tx -cff +S +T -b -n -A "$f" &
    done
    wait_all
    mv D050000L.cff Dingbats.cff
  ) >/dev/null
}
