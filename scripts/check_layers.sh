#!/usr/bin/env bash
# Fails when a lower library includes a header of a library above it. Each
# checked folder may include its own headers and those of the folders listed
# beside it; the libraries above the table (fountain, app, cli, ui) are free
# to use everything below them and are not checked.
#
#   folder     may include
#   platform   (nothing: the bottom)
#   jcode      platform
#   macro      platform
#   search     jcode platform   (grep recognises each file's character code)
#   editor     search platform
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)

declare -A allowed=(
  [platform]=""
  [jcode]="platform"
  [macro]="platform"
  [search]="jcode platform"
  [editor]="search platform"
)
folders=(platform jcode macro search editor fountain app cli ui)

status=0
for lib in "${!allowed[@]}"; do
  ok=" $lib ${allowed[$lib]} "
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    dir=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+)\/.*/\1/' <<<"${rest#*:}")
    case " ${folders[*]} " in *" $dir "*) ;; *) continue ;; esac
    if [[ "$ok" != *" $dir "* ]]; then
      echo "${file#"$root"/}:$line: src/$lib includes a header of src/$dir, which is not below it" >&2
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$root/src/$lib" || true)
done
if [ "$status" -eq 0 ]; then echo "layers: every include goes down"; fi
exit "$status"
