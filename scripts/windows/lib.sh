# Shared by scripts/build-windows and scripts/windows/build-dep: where the
# Windows libraries are cached, how their sources are fetched from Debian and
# how each one's cache key is made.
#
# A library's recipe is scripts/windows/deps/NAME.sh. It sets
#   source=   the Debian source package
#   needs=    the libraries (recipe names) it is built against
# and defines build(), which runs with these set:
#   $src      the unpacked source, patched as Debian ships it (read only:
#             a recipe that builds inside its tree copies it to $work first)
#   $work     an empty folder to build in
#   $prefix   the folder to install into (include/, lib/, lib/pkgconfig/)
#   $version  the upstream version, for pkg-config files
#   $jobs     how many compilers to run at once
#   $prefixes the install folders of the libraries in $needs, ;-separated
# A folder NAME/ beside the recipe holds its own files (build files, patches);
# they count in the key like the recipe itself.

windows_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
toolchain=$windows_dir/mingw-w64-x86_64.cmake
host=x86_64-w64-mingw32
cache=${BRISNEL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brisnel-windows}

export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-gcc-ar-posix RANLIB=$host-gcc-ranlib-posix
export RC=$host-windres WINDRES=$host-windres STRIP=$host-strip
# Every library is built the same way; a change here rebuilds them all.
export CFLAGS="-O2" CXXFLAGS="-O2" LDFLAGS=""

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Adds source entries for the Debian archives the machine already installs
# from, so apt-get source reads the same mirror, suites and components.
ensure_deb_src() {
  if [ -n "$(apt-cache showsrc --only-source zlib 2>/dev/null | head -1)" ]; then
    return 0
  fi
  local d822 one
  d822=$(awk '
    BEGIN { RS = ""; ORS = "\n\n" }
    /(^|\n)Types:([^\n]* )?deb( [^\n]*)?(\n|$)/ && /(^|\n)URIs:[^\n]*\/debian/ {
      sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print
    }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  one=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        sed -n 's/^[[:space:]]*deb\([[:space:]].*\/debian[^[:space:]]*[[:space:]].*\)$/deb-src\1/p' || true)
  if [ -z "$d822$one" ]; then
    echo "no Debian archive found in /etc/apt/sources.list*; add a deb-src entry by hand" >&2
    return 1
  fi
  echo "adding deb-src entries for the machine's Debian archives"
  if [ -n "$d822" ]; then
    printf '%s\n' "$d822" | as_root tee /etc/apt/sources.list.d/brisnel-deb-src.sources >/dev/null
  fi
  if [ -n "$one" ]; then
    printf '%s\n' "$one" | as_root tee /etc/apt/sources.list.d/brisnel-deb-src.list >/dev/null
  fi
  as_root apt-get update -q >/dev/null
}

# The versions of a source package the archive lists, newest first.
source_versions() {
  local vs=() v i j t
  mapfile -t vs < <(apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u)
  for ((i = 1; i < ${#vs[@]}; i++)); do
    for ((j = i; j > 0; j--)); do
      if dpkg --compare-versions "${vs[j]}" gt "${vs[j - 1]}"; then
        t=${vs[j]}; vs[j]=${vs[j - 1]}; vs[j - 1]=$t
      else
        break
      fi
    done
  done
  printf '%s\n' "${vs[@]}"
}

# Finds the unpacked source of package $1, fetching it when it is not
# cached: the newest version the mirror serves. Prints "VERSION DIR".
# A mirror may list a version whose files it does not have; the next older
# one is then taken and a warning printed.
fetch_source() {
  local pkg=$1 v dir tmp newest="" dsc tree
  mkdir -p "$cache/sources"
  while read -r v; do
    [ -n "$v" ] || continue
    [ -n "$newest" ] || newest=$v
    dir=$cache/sources/${pkg}_${v#*:}
    if [ ! -f "$dir/.complete" ]; then
      tmp=$(mktemp -d "$cache/sources/.fetch.XXXXXX")
      if (cd "$tmp" && apt-get source -q --download-only "$pkg=$v" >"$tmp/fetch.log" 2>&1); then
        dsc=$(ls "$tmp"/*.dsc)
        (cd "$tmp" && dpkg-source -x "$dsc" tree >>"$tmp/fetch.log" 2>&1) || {
          cat "$tmp/fetch.log" >&2; rm -rf "$tmp"; return 1; }
        rm -rf "$dir"
        mkdir -p "$dir"
        mv "$tmp/tree" "$dir/tree"
        cp "$dsc" "$dir/"
        touch "$dir/.complete"
      fi
      rm -rf "$tmp"
    fi
    if [ -f "$dir/.complete" ]; then
      if [ "$v" != "$newest" ]; then
        echo "warning: $pkg $newest is listed but not served by the mirror; using $v" >&2
      fi
      echo "$v $dir/tree"
      return 0
    fi
  done < <(source_versions "$pkg")
  echo "no source of $pkg could be fetched (is there a deb-src entry?)" >&2
  return 1
}

# What every library's key holds besides its own recipe: this file, the
# toolchain file and the compilers' versions.
common_key() {
  {
    cat "${BASH_SOURCE[0]}" "$toolchain"
    $CC --version | head -1
    $CXX --version | head -1
    $host-ld --version | head -1
    cmake --version | head -1
  } | sha256sum | cut -c1-16
}

recipe_files() {
  local name=$1
  echo "$windows_dir/deps/$name.sh"
  if [ -d "$windows_dir/deps/$name" ]; then
    find "$windows_dir/deps/$name" -type f | LC_ALL=C sort
  fi
}

# Upstream part of a Debian version: no epoch, no Debian revision, no
# repacking suffix (+dfsg, +ds...).
upstream_version() {
  local v=${1#*:}
  v=${v%-*}
  echo "${v%%+*}" | sed 's/\.dfsg$//'
}

# pkg-config file for a library whose own build writes none.
write_pc() {
  local name=$1 desc=$2 libs=$3 private=${4:-} requires=${5:-}
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/$name.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $desc
Version: $version
Requires.private: $requires
Libs: -L\${libdir} $libs
Libs.private: $private
Cflags: -I\${includedir}
EOF
}

# The usual CMake build: static, release, no programs, into $prefix.
# A recipe whose project has its own idea of the library folder sets
# libdir_arg.
cmake_build() {
  local from=$1
  shift
  cmake -S "$from" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DBRISNEL_WINDOWS_PREFIXES="$prefixes" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$CFLAGS -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELEASE="$CXXFLAGS -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${libdir_arg:--DCMAKE_INSTALL_LIBDIR=lib}" \
    -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TESTING=OFF \
    "$@"
  cmake --build "$work/build" -j "$jobs"
  cmake --install "$work/build"
}

# Waits for every background job of the caller; fails if any failed.
wait_all() {
  local pid rc=0
  for pid in $(jobs -p); do
    wait "$pid" || rc=1
  done
  return $rc
}

# The install folder of library $1 in this run.
prefix_of() {
  (. "$run/$1.env" && echo "$prefix")
}

# pkg-config's search path for the libraries in $prefixes.
pc_dirs() {
  local p out=""
  IFS=';' read -ra ps <<<"$prefixes"
  for p in "${ps[@]}"; do
    out+="${out:+:}$p/lib/pkgconfig:$p/share/pkgconfig"
  done
  echo "$out"
}
