#!/usr/bin/env bash
# Builds libjpeg-turbo and libpng as static MinGW-w64 libraries from Debian's
# own source packages, for the Windows cross build of JUCE:
#   build-image-libs.sh OUTDIR
# leaves OUTDIR/include and OUTDIR/lib (libjpeg.a, libpng16.a). zlib comes from
# libz-mingw-w64-dev. A finished OUTDIR is left alone, so a build tree builds
# them once; a change of this script builds them again.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
toolchain="$(cd "$here/../../cmake/toolchains" && pwd)/x86_64-w64-mingw32.cmake"
out="$(realpath -m "${1:?usage: build-image-libs.sh OUTDIR}")"
stamp="$out/.built-$(cat "$0" "$toolchain" | sha256sum | cut -c1-16)"
jobs="${GLIMMERLATH_JOBS:-4}"

[ -e "$stamp" ] && exit 0

work="$out/work"
rm -rf "$out"
mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"

# Source entries mirroring the machine's own binary entries: every active
# apt source file, with its type changed to deb-src. Nothing is written
# outside this build tree.
derive_source_lists()
{
    local sourcelist sourceparts file name
    eval "$(apt-config shell sourcelist Dir::Etc::sourcelist/f sourceparts Dir::Etc::sourceparts/d)"

    : > "$work/apt/sources.list"
    if [ -f "$sourcelist" ]; then
        sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$sourcelist" >> "$work/apt/sources.list"
    fi

    for file in "$sourceparts"/*.list "$sourceparts"/*.sources; do
        [ -f "$file" ] || continue
        name="$(basename "$file")"
        case "$name" in
            *.list)    sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$file" > "$work/apt/sources.list.d/$name" ;;
            *.sources) sed -E 's/^Types:.*$/Types: deb-src/I' "$file" > "$work/apt/sources.list.d/$name" ;;
        esac
    done
}

apt_options=(
    -o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
    -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt/cache"
    -o "APT::Sandbox::User=root"
    -o "Acquire::Languages=none"
    -q
)

derive_source_lists
# A source without deb-src indexes is no failure; the packages below are.
apt-get "${apt_options[@]}" update >"$work/apt-update.log" 2>&1 || true
# The newest version first; an older one when a mirror lacks a file of it.
fetch_source()
{
    local package="$1" version
    for version in $(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null                      | sed -n 's/^Version: //p' | sort -rV | uniq); do
        rm -rf "${work:?}/src/$package"
        mkdir -p "$work/src/$package"
        (cd "$work/src/$package" && apt-get "${apt_options[@]}" source "$package=$version") \
            >>"$work/apt-source.log" 2>&1 && return 0
    done
    echo "build-image-libs.sh: apt-get source $package failed:" >&2
    tail -n 20 "$work/apt-update.log" "$work/apt-source.log" >&2
    return 1
}

fetch_source libjpeg-turbo
fetch_source libpng1.6

jpeg_src="$(find "$work/src/libjpeg-turbo" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)"
png_src="$(find "$work/src/libpng1.6" -mindepth 1 -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)"
[ -n "$jpeg_src" ] && [ -n "$png_src" ] || { echo "build-image-libs.sh: sources not unpacked" >&2; exit 1; }

cross=(-G Ninja --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$out" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

# libjpeg-turbo: plain C, no SIMD (the SIMD code needs nasm and is not needed here).
cmake -S "$jpeg_src" -B "$work/jpeg-build" "${cross[@]}" \
      -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=0 -DWITH_TURBOJPEG=OFF \
      -DWITH_JAVA=OFF >"$work/jpeg.log" 2>&1
cmake --build "$work/jpeg-build" -j"$jobs" >>"$work/jpeg.log" 2>&1
cmake --install "$work/jpeg-build" >>"$work/jpeg.log" 2>&1

# JUCE reads the library with JPEG_INTERNALS inside a namespace of its own:
# it needs jpegint.h, and a boolean type declared in that namespace even
# when the Windows headers already declared one.
cp "$jpeg_src/jpegint.h" "$out/include/"
perl -0pi -e 's/#ifndef __RPCNDR_H__[^\n]*\ntypedef unsigned char boolean;\n#endif\n/typedef unsigned char boolean;\n/ or die "jconfig.h: the guarded boolean typedef was not found\n"' \
     "$out/include/jconfig.h"

# libpng against the MinGW zlib.
cmake -S "$png_src" -B "$work/png-build" "${cross[@]}" \
      -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
      -DPNG_BUILD_ZLIB=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
      -DPNG_ARM_NEON=off >"$work/png.log" 2>&1
cmake --build "$work/png-build" -j"$jobs" >>"$work/png.log" 2>&1
cmake --install "$work/png-build" >>"$work/png.log" 2>&1

for lib in libjpeg.a libpng16.a; do
    [ -f "$out/lib/$lib" ] || { echo "build-image-libs.sh: $lib missing" >&2; exit 1; }
done

rm -rf "$work/src" "$work/jpeg-build" "$work/png-build" "$work/apt/cache" "$work/apt/lists"
touch "$stamp"
