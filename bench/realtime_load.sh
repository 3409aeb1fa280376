#!/usr/bin/env bash
# Load benchmarks of vantor-realtime with our own load tool (vantor-load), on loopback only.
# The servers run in a temporary folder that this script makes, starts, stops and deletes;
# it makes the token secret there, and vantor-load signs each account's token with it.
#
#   bench/realtime_load.sh [idle|relay|all] [build-dir]
#
#   idle   IDLE_CONNECTIONS WebSockets (connect + token each) opened against
#          vantor-realtime --threads 1 and held for HOLD seconds (longer than the server's
#          idle timeout, so its keep-alive pings come and are answered); then the server's
#          resident memory.
#   relay  for each count in BATTLES: that many battles (two players in a room, moving in
#          turn, INTERVAL_MS between a move's arrival and the answer), each move timed from
#          its send to its arrival at the other player; in alternating rounds of the same run,
#          the same pairs and frames against vantor-ws-echo (one thread), each frame timed
#          from its send to its echo.
#
# Defaults: all, build/release. Knobs (environment): IDLE_CONNECTIONS (50000), HOLD (15),
# BATTLES ("1000 5000 10000"), INTERVAL_MS (250), DURATION seconds per round (10),
# ROUNDS (3), CLIENT_THREADS (4), REALTIME_THREADS of the room server in the relay
# benchmark (1: core for core with the echo server), SOURCE_ADDRESSES (8).
#
# Every process here needs a descriptor per socket. The script lifts the open-file limit as
# far as it may; where the hard limit is lower than a run needs, the run is cut to fit and
# says so (the tool and each server share the one limit).
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
build=${2:-build/release}
idle_connections=${IDLE_CONNECTIONS:-50000}
hold=${HOLD:-15}
battles_list=${BATTLES:-1000 5000 10000}
interval_ms=${INTERVAL_MS:-250}
duration=${DURATION:-10}
rounds=${ROUNDS:-3}
client_threads=${CLIENT_THREADS:-4}
realtime_threads=${REALTIME_THREADS:-1}
source_addresses=${SOURCE_ADDRESSES:-8}
realtime="$build/services/realtime/vantor-realtime"
echo_server="$build/services/loadtest/vantor-ws-echo"
load="$build/services/loadtest/vantor-load"
for tool in "$realtime" "$echo_server" "$load"; do
    [[ -x "$tool" ]] || { echo "no $tool (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
done
case "$what" in idle|relay|all) ;; *) echo "unknown benchmark \"$what\"" >&2; exit 2 ;; esac

# As many descriptors as we may have: 1,000,000 if the hard limit can be lifted, else the hard limit.
ulimit -Hn 1000000 2>/dev/null || true
ulimit -Sn "$(ulimit -Hn)"
fd_limit=$(ulimit -Sn)
# A few descriptors go to the listener, the poller, logs and the like.
usable=$((fd_limit - 64))
echo "open-file limit: $fd_limit"

work=$(mktemp -d)
realtime_pid=""
echo_pid=""
cleanup() {
    [[ -n "$realtime_pid" ]] && kill "$realtime_pid" 2>/dev/null && wait "$realtime_pid" 2>/dev/null || true
    [[ -n "$echo_pid" ]] && kill "$echo_pid" 2>/dev/null && wait "$echo_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
head -c 48 /dev/urandom | base64 > "$work/secret"

# Waits for "listening on HOST:PORT" in OUT from PID; prints HOST:PORT.
wait_listening() {
    local out=$1 pid=$2 name=$3 addr
    for _ in $(seq 300); do
        addr=$(sed -n 's/^listening on //p' "$out")
        [[ -n "$addr" ]] && { echo "$addr"; return 0; }
        kill -0 "$pid" 2>/dev/null || { echo "$name did not start:" >&2; tail -5 "$work/$name.log" >&2; exit 1; }
        sleep 0.1
    done
    echo "$name did not listen within 30 s" >&2
    exit 1
}
start_realtime() {
    : > "$work/realtime.out"
    "$realtime" --listen 127.0.0.1:0 --token-secret-file "$work/secret" --assets assets --threads "$1" \
        --log-level warn > "$work/realtime.out" 2>> "$work/vantor-realtime.log" &
    realtime_pid=$!
    realtime_addr=$(wait_listening "$work/realtime.out" "$realtime_pid" vantor-realtime)
}
stop_realtime() {
    kill -TERM "$realtime_pid"
    wait "$realtime_pid" || { echo "vantor-realtime exited with $?" >&2; exit 1; }
    realtime_pid=""
    # A server at its descriptor limit says so on every refused accept: show how often.
    local warned
    warned=$(grep -c 'accept failed' "$work/vantor-realtime.log" || true)
    [[ "$warned" == 0 ]] || echo "vantor-realtime logged $warned failed accepts"
    : > "$work/vantor-realtime.log"
}
start_echo() {
    : > "$work/echo.out"
    "$echo_server" --listen 127.0.0.1:0 > "$work/echo.out" 2>> "$work/vantor-ws-echo.log" &
    echo_pid=$!
    echo_addr=$(wait_listening "$work/echo.out" "$echo_pid" vantor-ws-echo)
}
stop_echo() {
    kill -TERM "$echo_pid"
    wait "$echo_pid" 2>/dev/null || true
    echo_pid=""
}
memory_of() {
    awk '/^VmHWM|^VmRSS/ { printf "%s %.1f MiB  ", $1, $2 / 1024 }' "/proc/$1/status"
}
run_load() {
    timeout 900 "$load" "$@"
}

if [[ "$what" == idle || "$what" == all ]]; then
    count=$idle_connections
    if (( count > usable )); then
        echo "idle: $count connections asked, the open-file limit allows $usable: running $usable"
        count=$usable
    fi
    echo "== idle connections: vantor-realtime --threads 1, $count connections held ${hold} s"
    start_realtime 1
    echo "server memory before: $(memory_of "$realtime_pid")"
    run_load rt-idle --ws "$realtime_addr" --connections "$count" --hold "$hold" --server-pid "$realtime_pid" \
        --token-secret-file "$work/secret" --client-threads "$client_threads" --source-addresses "$source_addresses" || true
    echo "server memory after: $(memory_of "$realtime_pid")"
    stop_realtime
fi

if [[ "$what" == relay || "$what" == all ]]; then
    for battles in $battles_list; do
        if (( battles * 2 > usable )); then
            echo "relay: $battles battles asked, the open-file limit allows $((usable / 2)): running $((usable / 2))"
            battles=$((usable / 2))
        fi
        echo "== move relay: $battles battles, vantor-realtime --threads $realtime_threads vs vantor-ws-echo (one thread), ${duration} s x $rounds"
        start_realtime "$realtime_threads"
        start_echo
        run_load rt-relay --ws "$realtime_addr" --echo "$echo_addr" --battles "$battles" --interval-ms "$interval_ms" \
            --duration "$duration" --warmup 2 --rounds "$rounds" --token-secret-file "$work/secret" \
            --client-threads "$client_threads" --source-addresses "$source_addresses" || true
        echo "server memory after: vantor-realtime $(memory_of "$realtime_pid")| vantor-ws-echo $(memory_of "$echo_pid")"
        stop_realtime
        stop_echo
    done
fi
