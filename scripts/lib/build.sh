# shellcheck shell=bash
# Configures and builds Varnolt.
# Source this file, then call build_project [builddir] [extra cmake arguments...] to build
# every target, or configure_project with the same arguments and build only some targets
# with cmake --build. A relative builddir is taken from the top of the source tree.

VARNOLT_SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The build folder of the arguments, as an absolute path.
project_build_dir() {
  local builddir=${1:-build}
  case $builddir in /*) ;; *) builddir=$VARNOLT_SOURCE_DIR/$builddir ;; esac
  echo "$builddir"
}

configure_project() {
  local builddir
  builddir=$(project_build_dir "${1:-}")
  shift || true
  # A new folder is built with Ninja; one configured before keeps its generator.
  CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja} \
    cmake -S "$VARNOLT_SOURCE_DIR" -B "$builddir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

build_project() {
  configure_project "$@"
  cmake --build "$(project_build_dir "${1:-}")" -j"$(nproc)"
}
