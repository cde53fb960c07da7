#!/bin/bash
# Process-level figures of the Release build on the sample game: the time from exec to the
# first frames (a replay writes the variables at frame 2, after the first presents; the file's
# time stamp marks the moment) and to the end of the run, with and without the glyph cache,
# beside a bare exec run just before each run, and the first frames' time as a ratio of it; and
# the peak resident memory playing the sample's whole story (sample/story.replay) headless, with
# and without the glyph cache, and sitting on its first page in a window under Xvfb.
# Run: bench/startup.sh [build folder, default build-bench]
set -euo pipefail
build=$(realpath "${1:-build-bench}")
story=$(realpath "$(dirname "$0")/../sample/story.replay")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{config,runtime,cache}
cp -r "$build/sample/ソルヴェナA" "$work/"
cd "$work"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime XDG_CACHE_HOME=$work/cache HOME=$work

printf '2 variables %s/frame2.txt\n3 quit\n' "$work" >first-frame.txt

# Medians of seven runs of the command, in milliseconds: "to the first frames / to the end /
# a bare exec", the bare exec run just before each run of the command, so that both see the
# same load on a shared machine.
median_ms() {
    local firsts=() totals=() bares=()
    for _ in 1 2 3 4 5 6 7; do
        local start end
        start=$(date +%s%N)
        env true
        end=$(date +%s%N)
        bares+=($(((end - start) / 1000000)))
        rm -f frame2.txt
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        totals+=($(((end - start) / 1000000)))
        if [ -f frame2.txt ]; then
            firsts+=($((($(stat -c %.9Y frame2.txt | tr -d .) - start) / 1000000)))
        fi
    done
    local first total bare
    first=$(printf '%s\n' "${firsts[@]:-0}" | sort -n | sed -n 4p)
    total=$(printf '%s\n' "${totals[@]}" | sort -n | sed -n 4p)
    bare=$(printf '%s\n' "${bares[@]}" | sort -n | sed -n 4p)
    echo "${first:-?} ms / ${total} ms / ${bare} ms"
}

delete_cache() {
    find "$work/cache" -name '_FONTSET.*' -delete
}

without_cache() {
    delete_cache
    TOLV_KIT=headless TOLV_REPLAY=first-frame.txt "$build/tolv"
}

cold=$(median_ms without_cache)
TOLV_KIT=headless TOLV_REPLAY=first-frame.txt "$build/tolv" >/dev/null 2>&1 || true
warm=$(median_ms env TOLV_KIT=headless TOLV_REPLAY=first-frame.txt "$build/tolv")
echo "exec to the first frames / to the end / a bare exec, with the glyph cache:    ${warm}"
echo "exec to the first frames / to the end / a bare exec, without the glyph cache: ${cold}"
awk -v warm="${warm%% *}" -v cold="${cold%% *}" -v warmBare="${warm##* / }" -v coldBare="${cold##* / }" 'BEGIN {
    warmBare += 0; coldBare += 0
    if (warmBare > 0 && coldBare > 0) printf "first frames as a multiple of the bare exec: %.1f x with the glyph cache, %.1f x without\n", warm / warmBare, cold / coldBare
}'

peak_mb() {
    /usr/bin/time -o rss.txt -f %M "$@" >/dev/null 2>&1 || true
    echo "$(($(tail -1 rss.txt) / 1024)) MB"
}
echo "peak RSS playing the story headless: $(peak_mb env TOLV_KIT=headless TOLV_REPLAY="$story" "$build/tolv")"
delete_cache
echo "the same without the glyph cache (completed at the end): $(peak_mb env TOLV_KIT=headless TOLV_REPLAY="$story" "$build/tolv")"
echo "peak RSS on the first page in a window under Xvfb: $(peak_mb xvfb-run -a -s "-screen 0 1920x1080x24" timeout -s INT 5 "$build/tolv")"
