source=sqlite3
needs=""

# The amalgamation is generated from Debian's patched tree by a native
# configure (it needs tclsh), then compiled for Windows with the options
# Debian's libsqlite3 is built with.
build() {
  mkdir -p "$work/native"
  cd "$work/native"
  CC=gcc CFLAGS="-O2" "$src/configure" --disable-tcl --disable-readline >configure.log
  CC=gcc make sqlite3.c sqlite3.h >make.log
  $CC $CFLAGS -fno-strict-aliasing \
    -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA \
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS \
    -DSQLITE_ENABLE_FTS4 -DSQLITE_ENABLE_FTS5 \
    -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1 \
    -DSQLITE_ENABLE_UNLOCK_NOTIFY \
    -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB \
    -DSQLITE_ALLOW_ROWID_IN_VIEW \
    -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 \
    -DSQLITE_ENABLE_LOAD_EXTENSION \
    -DSQLITE_ENABLE_JSON1 \
    -DSQLITE_LIKE_DOESNT_MATCH_BLOBS \
    -DSQLITE_THREADSAFE=1 \
    -DSQLITE_ENABLE_FTS3_TOKENIZER=1 \
    -DSQLITE_USE_URI=1 \
    -DSQLITE_MAX_SCHEMA_RETRY=25 \
    -DSQLITE_ENABLE_PREUPDATE_HOOK \
    -DSQLITE_ENABLE_SESSION \
    -DSQLITE_ENABLE_STMTVTAB \
    -DSQLITE_MAX_VARIABLE_NUMBER=250000 \
    -c sqlite3.c -o sqlite3.o
  $AR rcs libsqlite3.a sqlite3.o
  install -d "$prefix/include" "$prefix/lib"
  install -m 644 sqlite3.h "$src/src/sqlite3ext.h" "$prefix/include/"
  install -m 644 libsqlite3.a "$prefix/lib/"
  write_pc sqlite3 "SQL database engine" "-lsqlite3"
}
