#!/usr/bin/env bash
# Fails when a C++ source is not formatted by the root .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' '*.hpp' '*.h.in' | grep -v '^data/' || true)
[ -z "$files" ] && exit 0
clang-format --dry-run --Werror $files
