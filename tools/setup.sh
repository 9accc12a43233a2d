#!/usr/bin/env bash
# Installs everything the project needs and builds both modules and the stand-in
# engine: natively into build/, and for 64-bit Windows into build-windows/.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

install_missing_packages
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"

GLIMMERLATH_WINDOWS_BUILD_ONLY=1 GLIMMERLATH_WINDOWS_JOBS="$(nproc)" bash tools/windows/test.sh

# Shows the built module at work: the command-line VST3 host loads it (with the
# stand-in engine inside the bundle) and lists its parameters and programs.
build/tools/glimmerlath-vst3host build/modules/Glimmerlath.vst3
