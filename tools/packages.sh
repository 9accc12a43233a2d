# Debian 12 packages the build and the tests need; sourced by setup.sh and test.sh.
GLIMMERLATH_PACKAGES=(
    g++ cmake ninja-build pkg-config ccache
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev valgrind
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libfreetype-dev
    xvfb xauth x11-utils x11-apps
    dpf-plugins-vst lsp-plugins-vst
    clang libclang-rt-14-dev
)

# The Windows cross build and its test run under Wine (tools/windows/).
GLIMMERLATH_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev
    wine64 wine
    googletest dpkg-dev xz-utils
)

# Installs whatever of the lists is missing; does nothing when all are there.
install_missing_packages()
{
    local missing=()
    for package in "${GLIMMERLATH_PACKAGES[@]}" "${GLIMMERLATH_WINDOWS_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
