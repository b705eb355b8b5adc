#!/bin/sh
# The expansions of tazel-cli against the emmet package's, on the table in
# cases.txt. The package is installed once into BUILD_DIR/emmet-reference
# (a pinned version, so that the reference does not move under the test);
# without node, npm or the network the test is skipped (exit 77).
# usage: emmet_diff.sh TAZEL_CLI BUILD_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cli=$1
folder=$2/emmet-reference
version=2.4.11
if ! command -v node >/dev/null 2>&1; then
    echo "skipped: node is not installed"
    exit 77
fi
if [ ! -f "$folder/node_modules/emmet/package.json" ] ||
   ! grep -q "\"version\": \"$version\"" "$folder/node_modules/emmet/package.json"; then
    if ! command -v npm >/dev/null 2>&1; then
        echo "skipped: npm is not installed"
        exit 77
    fi
    mkdir -p "$folder"
    if ! npm install --prefix "$folder" --no-audit --no-fund --no-save "emmet@$version" >"$folder/npm.log" 2>&1; then
        echo "skipped: the emmet package could not be installed (see $folder/npm.log)"
        exit 77
    fi
fi
exec node "$here/compare.js" "$cli" "$folder" "$here/cases.txt"
