#!/usr/bin/env bash
# Quillmark's one build script.
#   ./build.sh run    install what is missing, build, start the program
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh bench  build and print the benchmark figures
#   ./build.sh package  build the Debian package quillmark_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${BUILD_DIR:-build}
PACKAGES=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
          libgtest-dev rcs cvs xvfb xauth xdotool fonts-dejavu-core
          zlib1g-dev dpkg-dev desktop-file-utils groff-base weston qt6-wayland qt6-base-private-dev
          imagemagick openbox x11-utils file clang-14 libclang-rt-14-dev)

setup() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo=sudo
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

# The test run builds every test, the fuzz targets included, whatever an
# earlier configure of the build directory chose.
build() {
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$BUILD_DIR" -j "$(nproc)"
}

case "${1:-}" in
    run)
        setup; build
        shift
        exec "$BUILD_DIR/quillmark" "$@"
        ;;
    test)
        setup; build -DBUILD_TESTING=ON -DQUILLMARK_FUZZ=ON
        cd "$BUILD_DIR"
        ctest --output-on-failure -j "$(nproc)" --timeout 300
        ;;
    bench)
        setup; build
        exec bench/run "$BUILD_DIR"
        ;;
    package)
        setup; build
        (cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
        ls "$BUILD_DIR"/quillmark_*.deb
        ;;
    *)
        echo "usage: $0 run|test|bench|package" >&2
        exit 2
        ;;
esac
