#!/bin/bash
# Process-level figures of the Release build on the sample game: the time from exec to the
# first present and out again (a replay that closes the window after the first frame), with and
# without the glyph cache, and the peak resident memory playing the sample's story headless and
# sitting on its first page in a window under Xvfb. Beside each, the baseline of a bare
# `true` started the same way.
# Run: bench/startup.sh [build folder, default build-bench]
set -euo pipefail
build=$(realpath "${1:-build-bench}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{config,runtime,cache}
cp -r "$build/sample/ソルヴェナA" "$work/"
cd "$work"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime XDG_CACHE_HOME=$work/cache HOME=$work

echo "1 quit" >first-frame.txt
{
    for page in $(seq 0 19); do
        echo "$((30 + 30 * page)) press left 640 360"
        echo "$((31 + 30 * page)) release left 640 360"
    done
    echo "641 quit"
} >story.txt

# Median wall time in milliseconds of five runs of the command.
median_ms() {
    local times=()
    for _ in 1 2 3 4 5; do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        times+=($(((end - start) / 1000000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 3p
}

without_cache() {
    rm -f ソルヴェナA/_FONTSET.*
    TOLV_KIT=headless TOLV_REPLAY=first-frame.txt "$build/tolv"
}

baseline=$(median_ms env true)
cold=$(median_ms without_cache)
TOLV_KIT=headless TOLV_REPLAY=first-frame.txt "$build/tolv" >/dev/null 2>&1 || true
warm=$(median_ms env TOLV_KIT=headless TOLV_REPLAY=first-frame.txt "$build/tolv")
echo "exec to first present and out, with the glyph cache:    ${warm} ms (bare exec ${baseline} ms)"
echo "exec to first present and out, without the glyph cache: ${cold} ms"

/usr/bin/time -o rss.txt -f %M env TOLV_KIT=headless TOLV_REPLAY=story.txt "$build/tolv" >/dev/null 2>&1 || true
echo "peak RSS playing the story headless: $(($(tail -1 rss.txt) / 1024)) MB"
xvfb-run -a -s "-screen 0 1920x1080x24" /usr/bin/time -o rss.txt -f %M timeout -s INT 5 "$build/tolv" >/dev/null 2>&1 || true
echo "peak RSS on the first page in a window under Xvfb: $(($(tail -1 rss.txt) / 1024)) MB"
