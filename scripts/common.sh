# Shared by scripts/run and scripts/test: installs what is missing and knows the build folders.
# Sourced, not run.

QUILLMERE_ROOT=$(cd "$(dirname "$0")/.." && pwd)
QUILLMERE_JOBS=${QUILLMERE_JOBS:-$(nproc 2>/dev/null || echo 4)}

# The Debian packages the Linux build uses: the compiler, CMake, the compiler cache, JUCE with the
# libraries it is built against, and the test tools.
QUILLMERE_BUILD_PACKAGES="build-essential cmake ccache pkg-config juce-modules-source
 patch libcurl4-openssl-dev libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
 libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev
 libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libgl-dev libgtk-3-dev"
QUILLMERE_TEST_PACKAGES="libgtest-dev libgmock-dev xvfb xauth clang libclang-rt-14-dev"

# Installs each Debian package that is not installed yet (apt-get update first when the package
# lists are empty). Uses sudo when not running as root.
quillmere_install_packages()
{
    missing=""
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $package"
        fi
    done
    [ -z "$missing" ] && return 0

    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing:$missing"
    if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e '^lock$' -e '^partial$' -e '^auxfiles$')" ]; then
        $sudo apt-get update
    fi
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing || {
        $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
    }
}

# quillmere_configure <build folder> [cmake options...]
quillmere_configure()
{
    folder="$1"
    shift
    cmake -S "$QUILLMERE_ROOT" -B "$folder" "$@"
}

# quillmere_build <build folder> [targets...]
quillmere_build()
{
    folder="$1"
    shift
    if [ $# -gt 0 ]; then
        cmake --build "$folder" --parallel "$QUILLMERE_JOBS" --target "$@"
    else
        cmake --build "$folder" --parallel "$QUILLMERE_JOBS"
    fi
}
