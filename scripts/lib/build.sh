# shellcheck shell=bash
# Configures and builds Varnolt.
# Source this file, then call build_project [builddir] [extra cmake arguments...].
# A relative builddir is taken from the top of the source tree.

VARNOLT_SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

build_project() {
  local builddir=${1:-build}
  shift || true
  case $builddir in /*) ;; *) builddir=$VARNOLT_SOURCE_DIR/$builddir ;; esac
  # A new folder is built with Ninja; one configured before keeps its generator.
  CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja} \
    cmake -S "$VARNOLT_SOURCE_DIR" -B "$builddir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$builddir" -j"$(nproc)"
}
