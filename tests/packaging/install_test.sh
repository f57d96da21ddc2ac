#!/usr/bin/env bash
# `cmake --install` of this build into a scratch prefix gives a complete installation:
#   tests/packaging/install_test.sh BUILD_DIR VERSION GUI
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
"$(dirname "$0")/../../packaging/check_installation.sh" "$prefix" "$2" "$3"
