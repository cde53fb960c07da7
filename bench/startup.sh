#!/bin/bash
# Process-level figures of the Release build on the sample game: the time from exec to the
# first frames (a replay writes the variables at frame 2, after the first presents; the file's
# time stamp marks the moment) and to the end of the run, with and without the glyph cache,
# beside a bare exec; and the peak resident memory playing the sample's story headless and
# sitting on its first page in a window under Xvfb.
# Run: bench/startup.sh [build folder, default build-bench]
set -euo pipefail
build=$(realpath "${1:-build-bench}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{config,runtime,cache}
cp -r "$build/sample/ソルヴェナA" "$work/"
cd "$work"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime XDG_CACHE_HOME=$work/cache HOME=$work

printf '2 variables %s/frame2.txt\n3 quit\n' "$work" >first-frame.txt
{
    for page in $(seq 0 19); do
        echo "$((30 + 30 * page)) press left 640 360"
        echo "$((31 + 30 * page)) release left 640 360"
    done
    echo "641 quit"
} >story.txt

# Median of five runs of the command, in milliseconds: "to the first frames / to the end".
median_ms() {
    local firsts=() totals=()
    for _ in 1 2 3 4 5; do
        local start end
        rm -f frame2.txt
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        totals+=($(((end - start) / 1000000)))
        if [ -f frame2.txt ]; then
            firsts+=($((($(stat -c %.9Y frame2.txt | tr -d .) - start) / 1000000)))
        fi
    done
    local first total
    first=$(printf '%s\n' "${firsts[@]:-0}" | sort -n | sed -n 3p)
    total=$(printf '%s\n' "${totals[@]}" | sort -n | sed -n 3p)
    echo "${first:-?} ms / ${total} ms"
}

without_cache() {
    find "$work/cache" -name '_FONTSET.*' -delete
    TOLV_KIT=headless TOLV_REPLAY=first-frame.txt "$build/tolv"
}

baseline=$(median_ms env true | sed "s/.*\/ //")
cold=$(median_ms without_cache)
TOLV_KIT=headless TOLV_REPLAY=first-frame.txt "$build/tolv" >/dev/null 2>&1 || true
warm=$(median_ms env TOLV_KIT=headless TOLV_REPLAY=first-frame.txt "$build/tolv")
echo "exec to the first frames / to the end, with the glyph cache:    ${warm} (bare exec: ${baseline})"
echo "exec to the first frames / to the end, without the glyph cache: ${cold}"

/usr/bin/time -o rss.txt -f %M env TOLV_KIT=headless TOLV_REPLAY=story.txt "$build/tolv" >/dev/null 2>&1 || true
echo "peak RSS playing the story headless: $(($(tail -1 rss.txt) / 1024)) MB"
xvfb-run -a -s "-screen 0 1920x1080x24" /usr/bin/time -o rss.txt -f %M timeout -s INT 5 "$build/tolv" >/dev/null 2>&1 || true
echo "peak RSS on the first page in a window under Xvfb: $(($(tail -1 rss.txt) / 1024)) MB"
