#!/bin/sh
# Builds a corpus of real Japanese text from Debian's Japanese manual pages
# (package manpages-ja): the pages stripped of their formatting requests,
# converted to Shift_JIS (code page 932) and repeated to about MB megabytes,
# cut at a line end. Writes DIR/sjis.txt and DIR/utf8.txt (the same text in
# UTF-8, as iconv gives it), both with LF line ends.
#   bench/real_corpus.sh DIR [MB]      (default 100)
set -eu
dir=$1
mb=${2:-100}
pages=/usr/share/man/ja
if [ ! -d "$pages" ]; then
    echo "installing manpages-ja" >&2
    apt-get install -y manpages-ja >/dev/null
fi
mkdir -p "$dir"
find "$pages" -name '*.gz' | LC_ALL=C sort | while read -r f; do zcat "$f"; done |
    sed -e '/^\.\\"/d' -e "/^'/d" -e 's/^\.[A-Za-z][A-Za-z]* *//' -e 's/\\f[BIRP]//g' -e 's/\\f(..//g' \
        -e 's/\\-/-/g' -e 's/\\(em/--/g' -e 's/\\e/\\/g' -e 's/\\&//g' -e 's/\\ / /g' -e 's/\\(..//g' -e 's/\\//g' |
    grep -v '^[[:space:]]*$' | iconv -c -f UTF-8 -t CP932 > "$dir/base.txt"
python3 - "$dir/base.txt" "$dir/sjis.txt" "$mb" <<'PY'
import sys
base = open(sys.argv[1], "rb").read()
target = int(sys.argv[3]) << 20
with open(sys.argv[2], "wb") as f:
    n = 0
    while n + len(base) <= target:
        f.write(base)
        n += len(base)
    f.write(base[:base.rfind(b"\n", 0, target - n) + 1])
PY
rm -f "$dir/base.txt"
iconv -f CP932 -t UTF-8 "$dir/sjis.txt" > "$dir/utf8.txt"
# The median line length through sort: Debian's default awk (mawk) has no
# array sort.
LC_ALL=C awk '{ print length($0) }' "$dir/sjis.txt" | sort -n |
    awk '{ n[NR] = $1 } END { printf "%d lines, median %d bytes\n", NR, n[int((NR + 1) / 2)] }' >&2
