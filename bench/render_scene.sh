#!/usr/bin/env bash
# Frame time, start-up time and peak memory of one scene in a real window, on a private Xvfb
# display with Mesa's software renderer (llvmpipe), so numbers do not depend on whatever GPU
# the machine has.
#
#   bench/render_scene.sh [scene] [path/to/vantor] [frames]
#
# Defaults: the showcase, build/release/src/vantor, 300 frames per size ("uilist" is the
# 200-row scroll list, "uitest" the interface's masks and layers). The scene is measured with the
# game's real art and sound, the resources/ folder of the same build. Prints one line per window size
# (median and 95th percentile frame time of unpaced frames after ten warm-up frames,
# time from exec to the first presented frame as the median of five launches, and the peak
# resident set size).
set -euo pipefail
cd "$(dirname "$0")/.."
scene=${1:-showcase}
game=${2:-build/release/src/vantor}
frames=${3:-300}
[[ -x "$game" ]] || { echo "no game executable at $game (build the release preset first)" >&2; exit 2; }
resources="$(dirname "$game")/../resources"
[[ -f "$resources/manifest.json" ]] || { echo "no generated resources at $resources (build the game first)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to fd 3.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1200x2000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p"; }

for size in 540x960 1080x1920; do
    w=${size%x*}
    h=${size#*x}
    run=("$game" --scene "$scene" --width "$w" --height "$h" --data-dir "$work/data" --resources "$resources")

    /usr/bin/time -v -o "$work/time" "${run[@]}" --bench-frames "$frames" > "$work/out" 2>&1
    line=$(grep '^bench ' "$work/out")
    rss_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")

    starts=()
    for _ in 1 2 3 4 5; do
        t0=$(date +%s%N)
        "${run[@]}" --bench-frames 1 > "$work/start" 2>&1
        t1=$(field first_frame_unix_ns < "$work/start")
        starts+=($(( (t1 - t0) / 1000000 )))
    done
    start_ms=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n 3p)

    median=$(field median_ms <<< "$line")
    p95=$(field p95_ms <<< "$line")
    fps=$(awk -v m="$median" 'BEGIN { printf "%.0f", 1000 / m }')
    printf '%-9s  frame median %6.2f ms (%s fps)  p95 %6.2f ms  first frame %4d ms  peak RSS %5.1f MB\n' \
        "$size" "$median" "$fps" "$p95" "$start_ms" "$(awk -v k="$rss_kb" 'BEGIN { print k / 1024 }')"
done
