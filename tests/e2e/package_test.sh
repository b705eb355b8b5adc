#!/usr/bin/env bash
# The Debian package, checked as a user would meet it:
#   tests/e2e/package_test.sh BUILD_DIR
# packs the already-built tree BUILD_DIR with CPack (no second compile; the
# Release package of scripts/package.sh is made the same way), checks it with
# lintian (no errors), desktop-file-validate and appstreamcli, renders the
# manual pages with every groff warning on, unpacks it into a private root and
# there runs tazel-cli and the editor under Xvfb with a fresh HOME and no
# TAZEL_HOME: the keyword files must come from the seeded configuration
# folder, and a file the user changed there must survive the next start.
# Prints one line per check and "package: N passed, M failed".
set -uo pipefail

build=${1:-}
if [ -z "$build" ] || [ ! -f "$build/CPackConfig.cmake" ]; then
    echo "usage: $0 BUILD_DIR (a configured and built tree)" >&2
    exit 2
fi
build=$(cd "$build" && pwd)
for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli man groff Xvfb xdotool xprop import convert; do
    command -v "$tool" >/dev/null || { echo "package: missing $tool" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
pass() { echo "ok   - $1"; passed=$((passed + 1)); }
fail() { echo "FAIL - $1: $2"; failed=$((failed + 1)); }
finish() {
    echo "package: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}

# --------------------------------------------------------------- the package
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1; then
    fail "cpack builds the package" "$(tail -5 "$work/cpack.log")"
    finish
fi
deb=$(ls "$work"/pkg/tazel_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { fail "cpack builds the package" "no .deb in $work/pkg"; finish; }
pass "cpack builds $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"

lintian --allow-root --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1
if grep -q '^E:' "$work/lintian.log"; then
    fail "lintian finds no errors" "$(grep '^E:' "$work/lintian.log" | head -10)"
else
    pass "lintian finds no errors ($(grep -c '^W:' "$work/lintian.log") warnings)"
fi

# The libraries the programs load: Qt's SVG plugin by name, HTML Tidy (the
# validation) and Qt WebEngine (the live preview) by linking.
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6svg6 libtidy5deb1 libqt6webenginewidgets6; do
    if grep -qE "(^|, )$dep( |,|$)" <<<"$depends"; then
        pass "the package depends on $dep"
    else
        fail "the package depends on $dep" "Depends: $depends"
    fi
done

root="$work/root"
dpkg-deb -x "$deb" "$root" || { fail "the package unpacks" "dpkg-deb failed"; finish; }
for f in usr/bin/tazel usr/bin/tazel-cli usr/share/tazel/HTML.KWD \
         usr/share/tazel/HELP/index.html usr/share/tazel/HELP/HLP000001.html \
         usr/share/applications/org.tazel.Tazel.desktop \
         usr/share/icons/hicolor/scalable/apps/org.tazel.Tazel.svg usr/share/metainfo/org.tazel.Tazel.metainfo.xml \
         usr/share/man/man1/tazel.1.gz usr/share/man/man1/tazel-cli.1.gz \
         usr/share/man/ja/man1/tazel.1.gz usr/share/man/ja/man1/tazel-cli.1.gz \
         usr/share/doc/tazel/copyright; do
    [ -e "$root/$f" ] || fail "the package holds /$f" "missing"
done
# The live preview's engine module, in the program's own library folder.
[ -n "$(find "$root/usr/lib" -name libtazel_preview.so 2>/dev/null)" ] ||
    fail "the package holds the live preview's module" "no libtazel_preview.so under /usr/lib"
desktop="$root/usr/share/applications/org.tazel.Tazel.desktop"

if out=$(desktop-file-validate "$desktop" 2>&1) && ! grep -q 'error' <<<"$out"; then
    pass "desktop-file-validate accepts the desktop entry"
else
    fail "desktop-file-validate accepts the desktop entry" "$out"
fi
if out=$(appstreamcli validate --no-net "$root/usr/share/metainfo/org.tazel.Tazel.metainfo.xml" 2>&1); then
    pass "appstreamcli accepts the metadata"
else
    fail "appstreamcli accepts the metadata" "$out"
fi

for page in "$root"/usr/share/man/man1/*.1.gz "$root"/usr/share/man/ja/man1/*.1.gz; do
    rel=${page#"$root"}
    groff_err=$(zcat "$page" | groff -ww -man -Tutf8 -k 2>&1 >/dev/null)
    man_err=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
    lines=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | wc -l)
    if [ -z "$groff_err$man_err" ] && [ "$lines" -gt 20 ]; then
        pass "man -l renders $rel without warnings"
    else
        fail "man -l renders $rel without warnings" "${groff_err:-$man_err} ($lines lines)"
    fi
done

# ------------------------------------------------------------ the programs
version=$(sed -n 's/^Version: //p' <(dpkg-deb -f "$deb"))
out=$("$root/usr/bin/tazel-cli" --version 2>&1)
[ "$out" = "tazel-cli $version" ] && pass "tazel-cli --version" || fail "tazel-cli --version" "$out"
out=$("$root/usr/bin/tazel" --version 2>&1)
[ "$out" = "tazel $version" ] && pass "tazel --version" || fail "tazel --version" "$out"
out=$("$root/usr/bin/tazel-cli" --help 2>/dev/null) && grep -q '^  convert \[--from' <<<"$out" &&
    pass "tazel-cli --help on standard output" || fail "tazel-cli --help on standard output" "$out"

printf '<p>\xc6\xfc\xcb\xdc\xb8\xec</p>\n' >"$work/euc.html"   # 日本語 in EUC-JP
out=$("$root/usr/bin/tazel-cli" detect "$work/euc.html" 2>&1)
[ "$out" = "$work/euc.html	EUC LF" ] && pass "tazel-cli detect" || fail "tazel-cli detect" "$out"

# ---------------------------------------------- the editor, first and second start
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/private_x.sh"
if ! start_private_x "$work"; then
    fail "Xvfb starts" "see above"
    finish
fi
unset TAZEL_HOME XDG_CONFIG_HOME
export HOME="$work/user"
mkdir -p "$HOME"
config="$HOME/.config/tazel"

page="$work/page.html"
{
    printf '<html>\n<body>\n'
    for _ in 1 2 3 4 5 6; do printf '<table><tr><td>cell</td></tr></table>\n'; done
    printf '</body>\n</html>\n'
} >"$page"

# Starts the unpacked editor on the page, takes a screenshot into $1 (after
# $2 seconds, default 1) and closes it; answers whether a window of class
# "Tazel" came up.
run_editor() {
    local shot=$1 win=""
    "$root/usr/bin/tazel" "$page" >"$work/app.log" 2>&1 &
    app_pid=$!
    for _ in $(seq 400); do
        win=$(xdotool search --onlyvisible --pid "$app_pid" --class '^Tazel$' 2>/dev/null | head -1)
        [ -n "$win" ] && break
        sleep 0.05
    done
    if [ -z "$win" ]; then
        kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; app_pid=""
        return 1
    fi
    sleep "${2:-1}"
    # The window may have been made anew meanwhile (the preview's OpenGL).
    win=$(xdotool search --onlyvisible --pid "$app_pid" --class '^Tazel$' 2>/dev/null | head -1)
    xprop -id "$win" WM_CLASS _NET_WM_ICON >"$work/xprop.log" 2>&1
    import -window "$win" "$shot" 2>/dev/null
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
    return 0
}

# Pixels of the reserved-word colour (blue by default; the text's edges are
# smoothed, hence the tolerance) in a screenshot.
blue_pixels() {
    convert "$1" -fuzz 35% -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' \
            -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}

if ! run_editor "$work/first.png"; then
    fail "the unpacked editor starts with a fresh HOME" "no window of class Tazel: $(head -5 "$work/app.log")"
    finish
fi
pass "the unpacked editor starts with a fresh HOME (window class Tazel)"
if grep -q 'WM_CLASS.*"tazel", "Tazel"' "$work/xprop.log" && grep -q '_NET_WM_ICON(CARDINAL)' "$work/xprop.log" &&
   grep -q '^StartupWMClass=Tazel$' "$desktop"; then
    pass "the window carries the icon and the desktop entry's class"
else
    fail "the window carries the icon and the desktop entry's class" "$(head -c 300 "$work/xprop.log")"
fi
# Every help page the package ships, and each one reaches the user's folder.
help_shipped=$(cd "$root/usr/share/tazel/HELP" 2>/dev/null && ls | sort)
help_seeded=$(cd "$config/HELP" 2>/dev/null && ls | sort)
if [ -n "$help_shipped" ] && [ "$help_shipped" = "$help_seeded" ]; then
    pass "the help pages are installed and seeded ($(wc -l <<<"$help_shipped") files)"
else
    fail "the help pages are installed and seeded" "shipped: $(wc -l <<<"$help_shipped"), seeded: $(wc -l <<<"$help_seeded")"
fi
if cmp -s "$config/HTML.KWD" "$root/usr/share/tazel/HTML.KWD"; then
    pass "first start seeds ~/.config/tazel from /usr/share/tazel"
else
    fail "first start seeds ~/.config/tazel from /usr/share/tazel" "$(ls -la "$config" 2>&1 | head -5)"
fi
first_blue=$(blue_pixels "$work/first.png")
if [ "${first_blue:-0}" -gt 50 ]; then
    pass "the tags are coloured from the seeded HTML.KWD ($first_blue blue pixels)"
else
    fail "the tags are coloured from the seeded HTML.KWD" "${first_blue:-0} blue pixels"
fi

# The user's own keyword list: no tag of the page is in it any more.
printf 'blink\r\n' >"$config/HTML.KWD"
if ! run_editor "$work/second.png"; then
    fail "the second start" "no window: $(head -5 "$work/app.log")"
    finish
fi
second_blue=$(blue_pixels "$work/second.png")
if [ "$(cat "$config/HTML.KWD")" = $'blink\r' ] && [ "${second_blue:-0}" -lt $((first_blue / 4)) ]; then
    pass "the second start keeps the user's HTML.KWD and uses it ($second_blue blue pixels)"
else
    fail "the second start keeps the user's HTML.KWD and uses it" \
         "$(od -c "$config/HTML.KWD" | head -2); $second_blue blue pixels"
fi

# The live preview as the settings file left it: shown at start, rendering a
# page with an orange background through Qt WebEngine (its sandbox and GPU
# off under Xvfb as root, for the test only).
printf '<body style="background:#ff8000">preview</body>\n' >"$page"
printf '[Win]\r\nLivePreview=1\r\nWidth=900\r\nHeight=600\r\n' >>"$config/Tazel.ini"
orange=0
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
if run_editor "$work/preview.png" 8; then
    orange=$(convert "$work/preview.png" -fill black +opaque '#ff8000' -fill white -opaque '#ff8000' \
             -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null)
fi
if [ "${orange:-0}" -gt 20000 ]; then
    pass "the unpacked editor shows the live preview ($orange orange pixels)"
else
    fail "the unpacked editor shows the live preview" "${orange:-0} orange pixels; $(grep -v '^  \*' "$work/app.log" | head -5)"
fi
if [ -n "${TAZEL_E2E_SHOTS:-}" ]; then
    mkdir -p "$TAZEL_E2E_SHOTS" && cp "$work/first.png" "$work/second.png" "$work/preview.png" "$TAZEL_E2E_SHOTS/"
fi
finish
