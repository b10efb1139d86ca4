#!/usr/bin/env bash
# Quillmark's one build script.
#   ./build.sh run      install what building and running need, build, start the program
#   ./build.sh test     install that and the test kit, build, run every test
#   ./build.sh bench    as test, then print the benchmark figures instead
#   ./build.sh package  build the Debian package quillmark_VERSION_ARCH.deb
#   ./build.sh deps run|test|package   only install what that command needs
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${BUILD_DIR:-build}

# What building and running the program need, one package a line (what
# the package depends on and recommends: Export to Git runs git and
# cvs-fast-export).
RUN_PACKAGES=(
    cmake
    g++
    make
    qt6-base-dev
    qt6-base-dev-tools
    qt6-base-private-dev
    libgl-dev
    libxkbcommon-dev
    zlib1g-dev
    rcs
    rcs-blame
    fonts-dejavu-core
    qt6-wayland
    git
    cvs-fast-export
)
# What making the Debian package needs besides.
PACKAGE_PACKAGES=(
    dpkg-dev
    file
)
# The test kit: what the tests, the fuzz targets and the benchmarks need
# besides (the package tests build the package too).
TEST_PACKAGES=(
    libgtest-dev
    cvs
    xvfb
    xauth
    xdotool
    x11-utils
    openbox
    weston
    imagemagick
    desktop-file-utils
    groff-base
    appstream
    lintian
    librsvg2-bin
    python3-debian
    clang-14
    libclang-rt-14-dev
    pkg-config
    libfuse3-dev
    fuse3
)

# Installs the packages of the list that are not installed: quietly (what
# apt and dpkg say is shown only when they fail), as root or through sudo;
# without either it says in one line what to run instead.
install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "build.sh: packages are missing; as root, run: apt-get update && apt-get install ${missing[*]}" >&2
            exit 1
        fi
        as_root=(sudo)
        # The password is asked before the output is set aside.
        sudo -v
    fi
    echo "Installing ${missing[*]}"
    local log
    log=$(mktemp)
    if ! { "${as_root[@]}" apt-get -qq update &&
           "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -y -o Dpkg::Progress-Fancy=0 \
               -o Dpkg::Use-Pty=0 install "${missing[@]}"; } >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "build.sh: the packages could not be installed" >&2
        exit 1
    fi
    rm -f "$log"
}

setup() {
    case "$1" in
        run) install_missing "${RUN_PACKAGES[@]}" ;;
        package) install_missing "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" ;;
        test) install_missing "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}" ;;
    esac
}

build() {
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$BUILD_DIR" -j "$(nproc)"
}

# The whole suite again, built with AddressSanitizer (leaks included) and
# UBSan in a build directory of its own, within SANITIZED_MINUTES: each test
# program whole (what one test leaves behind meets the next) and every
# script. The fuzz targets run sanitized already, and the package tests
# look at the installed tree rather than at the code.
sanitized_tests() {
    local BUILD_DIR=$BUILD_DIR/asan
    build -DBUILD_TESTING=ON -DQUILLMARK_FUZZ=OFF -DQUILLMARK_WERROR=ON -DQUILLMARK_SANITIZE=address,undefined
    (cd "$BUILD_DIR" &&
        timeout "${SANITIZED_MINUTES:-30}m" ctest -LE "each|package" --output-on-failure -j "$(nproc)" --timeout 300)
}

# The programs alone need no test kit; a build directory that the tests
# were built in keeps them.
programs=()
grep -q '^BUILD_TESTING:BOOL=ON$' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null || programs=(-DBUILD_TESTING=OFF)

case "${1:-}" in
    run)
        setup run; build "${programs[@]}"
        shift
        exec "$BUILD_DIR/quillmark" "$@"
        ;;
    test)
        # Every test, the fuzz targets included, whatever an earlier
        # configure of the build directory chose; the warnings are errors
        # here, for CI, and nowhere else.
        setup test; build -DBUILD_TESTING=ON -DQUILLMARK_FUZZ=ON -DQUILLMARK_WERROR=ON
        (cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)" --timeout 300)
        sanitized_tests
        ;;
    bench)
        setup test; build -DBUILD_TESTING=ON
        exec bench/run "$BUILD_DIR"
        ;;
    package)
        setup package; build "${programs[@]}"
        (cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
        ls "$BUILD_DIR"/quillmark_*.deb
        ;;
    deps)
        case "${2:-}" in
            run | test | package) setup "$2" ;;
            *) echo "usage: $0 deps run|test|package" >&2; exit 2 ;;
        esac
        ;;
    *)
        echo "usage: $0 run|test|bench|package|deps" >&2
        exit 2
        ;;
esac
