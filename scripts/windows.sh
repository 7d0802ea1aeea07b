# Shared by scripts/build-windows and scripts/test: the Windows x64 cross-build with mingw-w64.
# Sourced after common.sh, not run.

# The Debian packages the cross-build uses: the mingw-w64 compiler (posix threads), binutils,
# headers and zlib; CMake and JUCE (whose CMake package and juceaide serve the cross build too);
# dpkg-dev and xz-utils to unpack the Debian source packages of libpng and libjpeg; googletest,
# the source of GoogleTest, for the test programs.
QUILLMERE_WINDOWS_PACKAGES="cmake make juce-modules-source g++-mingw-w64-x86-64-posix
 binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev libz-mingw-w64-dev dpkg-dev xz-utils googletest"
# What the tests of the Windows build run under: Wine in a headless X server, and xwininfo to
# see the standalone program's window.
QUILLMERE_WINE_PACKAGES="wine wine64 xvfb xauth x11-utils"

QUILLMERE_WINDOWS_TOOLCHAIN="$QUILLMERE_ROOT/cmake/mingw-w64-x86_64.cmake"
QUILLMERE_WINDOWS_DEPENDENCIES="$QUILLMERE_ROOT/build/windows-dependencies"
QUILLMERE_WINDOWS_PREFIX="$QUILLMERE_WINDOWS_DEPENDENCIES/prefix"
QUILLMERE_MINGW_ROOT=/usr/x86_64-w64-mingw32

# Change this when the recipe below changes, so that existing prefixes are rebuilt.
QUILLMERE_WINDOWS_RECIPE="libpng, libjpeg and GoogleTest, static, recipe 2"
QUILLMERE_GOOGLETEST_SOURCE=/usr/src/googletest

# Debian has no mingw builds of libpng and libjpeg, which Debian's JUCE needs, nor of GoogleTest,
# which the test programs need: they are cross-built from Debian's own sources into
# $QUILLMERE_WINDOWS_PREFIX, once. A private apt configuration lists the machine's Debian archives
# as source archives, so the system's apt sources stay untouched.
quillmere_windows_dependencies()
(
    set -e
    stamp="$QUILLMERE_WINDOWS_PREFIX/quillmere-recipe"
    if [ -f "$stamp" ] && [ "$(sed -n 1p "$stamp")" = "$QUILLMERE_WINDOWS_RECIPE" ]; then
        return 0
    fi

    work="$QUILLMERE_WINDOWS_DEPENDENCIES"
    rm -rf "$work"
    mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" \
        "$work/source" "$work/build"

    quillmere_debian_source_list > "$work/apt/sources.list"
    if [ ! -s "$work/apt/sources.list" ]; then
        echo "apt knows no Debian archive (run apt-get update); cannot fetch the libpng and libjpeg sources." >&2
        return 1
    fi

    echo "Cross-building libpng, libjpeg and GoogleTest for Windows into $QUILLMERE_WINDOWS_PREFIX"
    quillmere_private_apt_get update > "$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }

    png=$(quillmere_fetch_source libpng1.6 "$work/source/libpng")
    jpeg=$(quillmere_fetch_source libjpeg-turbo "$work/source/libjpeg")

    # Debian's own default settings (the libjpeg 6.2 interface), without the SIMD code (nasm)
    # and the TurboJPEG interface, which JUCE does not use.
    quillmere_cross_cmake "$work/source/libjpeg" "$work/build/libjpeg" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    # JUCE defines JPEG_INTERNALS, which makes jpeglib.h include jpegint.h.
    cp "$work/source/libjpeg/jpegint.h" "$QUILLMERE_WINDOWS_PREFIX/include/"
    # JUCE includes windows.h first and puts jpeglib.h in a namespace of its own that must declare
    # "boolean"; the Windows jconfig.h leaves it out once windows.h has declared its own.
    quillmere_unguard_boolean "$QUILLMERE_WINDOWS_PREFIX/include/jconfig.h"

    quillmere_cross_cmake "$work/source/libpng" "$work/build/libpng" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_INCLUDE_DIR="$QUILLMERE_MINGW_ROOT/include" -DZLIB_LIBRARY="$QUILLMERE_MINGW_ROOT/lib/libz.a"

    # GoogleTest and GoogleMock as Debian ships their source; the tests link them statically.
    quillmere_cross_cmake "$QUILLMERE_GOOGLETEST_SOURCE" "$work/build/googletest" \
        -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -DBUILD_SHARED_LIBS=OFF

    for library in libjpeg.a libpng16.a libgtest.a libgmock.a; do
        [ -f "$QUILLMERE_WINDOWS_PREFIX/lib/$library" ] || { echo "$library was not built." >&2; exit 1; }
    done
    rm -rf "$work/source" "$work/build" "$work/apt" "$work/apt.log"
    printf '%s\n%s\n%s\n%s\n' "$QUILLMERE_WINDOWS_RECIPE" "libpng1.6 $png" "libjpeg-turbo $jpeg" \
        "googletest $(dpkg-query -W -f='${Version}' googletest)" > "$stamp"
)

# The machine's Debian archives (as apt knows them, whatever the format of its source files),
# as source archives.
quillmere_debian_source_list()
{
    apt-get indextargets --format '$(ORIGIN)|$(TARGET_OF)|$(REPO_URI)|$(RELEASE)|$(COMPONENT)' \
        | awk -F'|' '$1 == "Debian" && $2 == "deb" { print "deb-src " $3 " " $4 " " $5 }' | sort -u
}

quillmere_private_apt_get()
(
    apt="$QUILLMERE_WINDOWS_DEPENDENCIES/apt"
    tool=apt-get
    if [ "$1" = "apt-cache" ]; then
        tool=apt-cache
        shift
    fi
    # The private folders belong to whoever runs this, so apt's download user is that user too.
    "$tool" -q \
        -o Dir::Etc::SourceList="$apt/sources.list" \
        -o Dir::Etc::SourceParts="$apt/sources.list.d" \
        -o Dir::State::Lists="$apt/lists" \
        -o Dir::Cache="$apt/cache" \
        -o APT::Sandbox::User="$(id -un)" \
        "$@"
)

# quillmere_fetch_source <source package> <folder>: unpacks the newest version that the archive
# can deliver into <folder> and prints that version. A mirror may list a version whose files it
# no longer has, so older versions are tried in turn.
quillmere_fetch_source()
(
    package="$1"
    folder="$2"
    download="$QUILLMERE_WINDOWS_DEPENDENCIES/download-$package"
    versions=$(quillmere_private_apt_get apt-cache madison "$package" \
        | awk -F'|' '$3 ~ /Sources/ { gsub(/ /, "", $2); print $2 }')
    for version in $versions; do
        rm -rf "$download"
        mkdir -p "$download"
        # apt has checked the files against the signed archive index, so dpkg-source need not.
        if (cd "$download" && quillmere_private_apt_get source --download-only "$package=$version") \
            > "$download.log" 2>&1 \
            && dpkg-source --no-check -x "$download/${package}_${version#*:}.dsc" "$folder" >> "$download.log" 2>&1; then
            rm -rf "$download" "$download.log"
            echo "$version"
            return 0
        fi
        echo "Source of $package $version could not be fetched; trying an older version." >&2
    done
    [ -f "$download.log" ] && cat "$download.log" >&2
    echo "No source of $package could be fetched." >&2
    return 1
)

# quillmere_cross_cmake <source> <build> [options]: builds with the mingw-w64 toolchain and installs
# into the prefix.
quillmere_cross_cmake()
(
    source="$1"
    build="$2"
    shift 2
    cmake -S "$source" -B "$build" -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$QUILLMERE_WINDOWS_TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$QUILLMERE_WINDOWS_PREFIX" \
        "$@" > "$build.log" 2>&1 \
        && cmake --build "$build" --parallel "$QUILLMERE_JOBS" >> "$build.log" 2>&1 \
        && cmake --install "$build" >> "$build.log" 2>&1 \
        || { cat "$build.log" >&2; echo "Building $source for Windows failed." >&2; return 1; }
)

# Makes the typedef of "boolean" in a Windows jconfig.h unconditional.
quillmere_unguard_boolean()
(
    awk '/^#ifndef __RPCNDR_H__/ { guarded = 1; next }
         guarded && /^#endif/ { guarded = 0; next }
         { print }' "$1" > "$1.new" && mv "$1.new" "$1"
    grep -q '^typedef unsigned char boolean;' "$1"
)

# quillmere_windows_configure <build folder> [cmake options...]
quillmere_windows_configure()
{
    folder="$1"
    shift
    quillmere_configure "$folder" -DCMAKE_TOOLCHAIN_FILE="$QUILLMERE_WINDOWS_TOOLCHAIN" \
        -DQUILLMERE_WINDOWS_DEPENDENCIES="$QUILLMERE_WINDOWS_PREFIX" "$@"
}
