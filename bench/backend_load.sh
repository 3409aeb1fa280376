#!/usr/bin/env bash
# Load benchmarks of vantor-backend with our own load tool (vantor-load), on loopback only.
# Every server runs in a temporary folder that this script makes, starts, stops and deletes.
#
#   bench/backend_load.sh [login|leaderboard|all] [build-dir]
#
#   login        guest login + user-data write, durable, server on one request thread,
#                the per-address account cap off.
#   leaderboard  1,000,000 seeded players: top 10 + around-me over 64 connections against
#                vantor-backend --threads 1 and redis-server with the same players in a sorted
#                set (ZREVRANGE 0 9 + ZREVRANK), in alternating rounds of the same run; then the
#                server's resident memory with the players loaded.
#
# Defaults: all, build/release. Knobs (environment): PLAYERS (1000000), CONNECTIONS of the
# leaderboard (64), LOGIN_CONNECTIONS (each in turn, "64 256": group commit carries more
# writes per fsync the more players wait), DURATION seconds per round (10), ROUNDS (3),
# CLIENT_THREADS (4), LOG_LEVEL of the server (info: the request log is on, as in
# production; it goes to a file).
#
# The durable writes wait for the disk: each round of the login benchmark is preceded by a
# line timing 200 synced 4 KiB writes to the same disk, so a busy disk shows in the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
build=${2:-build/release}
players=${PLAYERS:-1000000}
connections=${CONNECTIONS:-64}
login_connections=${LOGIN_CONNECTIONS:-64 256}
duration=${DURATION:-10}
rounds=${ROUNDS:-3}
client_threads=${CLIENT_THREADS:-4}
log_level=${LOG_LEVEL:-info}
backend="$build/services/backend/vantor-backend"
load="$build/services/loadtest/vantor-load"
for tool in "$backend" "$load"; do
    [[ -x "$tool" ]] || { echo "no $tool (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
done
case "$what" in login|leaderboard|all) ;; *) echo "unknown benchmark \"$what\"" >&2; exit 2 ;; esac

work=$(mktemp -d)
server_pid=""
redis_pid=""
cleanup() {
    [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
    [[ -n "$redis_pid" ]] && kill "$redis_pid" 2>/dev/null && wait "$redis_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
head -c 48 /dev/urandom | base64 > "$work/secret"
# The load tests create accounts far faster than any one address should: the cap is off.
printf 'new-accounts-per-minute = 0\nlog-level = "%s"\n' "$log_level" > "$work/backend.toml"

# Starts the server on DATA_DIR with a free port; sets server_pid and server_addr.
start_server() {
    local data=$1 out="$work/server.out"
    : > "$out"
    "$backend" --listen 127.0.0.1:0 --data-dir "$data" --token-secret-file "$work/secret" --threads 1 \
        --config "$work/backend.toml" > "$out" 2>> "$work/server.log" &
    server_pid=$!
    for _ in $(seq 600); do
        server_addr=$(sed -n 's/^listening on //p' "$out")
        [[ -n "$server_addr" ]] && return 0
        kill -0 "$server_pid" 2>/dev/null || { echo "vantor-backend did not start:" >&2; tail -5 "$work/server.log" >&2; exit 1; }
        sleep 0.1
    done
    echo "vantor-backend did not listen within 60 s" >&2
    exit 1
}
stop_server() {
    kill -TERM "$server_pid"
    wait "$server_pid" || { echo "vantor-backend exited with $?" >&2; exit 1; }
    server_pid=""
}
# VmHWM and VmRSS of a process, in MiB.
memory_of() {
    awk '/^VmHWM|^VmRSS/ { printf "%s %.1f MiB  ", $1, $2 / 1024 }' "/proc/$1/status"
}
# Seconds since a `date +%s.%N` stamp.
since() {
    awk -v from="$1" -v to="$(date +%s.%N)" 'BEGIN { printf "%.1f", to - from }'
}
# Runs vantor-load, bounded in time whatever happens.
run_load() {
    timeout 900 "$load" "$@"
}

# How long 200 synced 4 KiB writes take on the disk of the temporary folder, just now.
disk_sync_probe() {
    local took
    took=$(dd if=/dev/zero of="$work/sync-probe" bs=4k count=200 oflag=dsync 2>&1 | sed -n 's/.* copied, \([0-9.]*\) s.*/\1/p')
    rm -f "$work/sync-probe"
    echo "disk: 200 synced 4 KiB writes took ${took} s"
}

if [[ "$what" == login || "$what" == all ]]; then
    for login_connection_count in $login_connections; do
        echo "== guest login + user-data write: vantor-backend --threads 1, $login_connection_count connections, ${duration} s x $rounds"
        rm -rf "$work/login-data"
        start_server "$work/login-data"
        for round in $(seq "$rounds"); do
            disk_sync_probe
            echo -n "round $round: "
            run_load login-write --http "$server_addr" --connections "$login_connection_count" \
                --client-threads "$client_threads" --duration "$duration" --warmup 1
        done
        echo "accounts created: $(sqlite3 "$work/login-data/backend.sqlite3" 'SELECT COUNT(*) FROM accounts')"
        echo "server memory after the rounds: $(memory_of "$server_pid")"
        stop_server
    done
fi

if [[ "$what" == leaderboard || "$what" == all ]]; then
    echo "== leaderboard with $players players: vantor-backend --threads 1 vs redis-server, $connections connections"
    data="$work/board-data"
    # The server makes its own tables; the sqlite3 shell then fills them in one transaction.
    start_server "$data"
    stop_server
    started=$(date +%s.%N)
    run_load seed-sql --players "$players" | sqlite3 "$data/backend.sqlite3"
    echo "seeded the server's database in $(since "$started") s ($(du -m "$data/backend.sqlite3" | cut -f1) MiB)"

    started=$(date +%s.%N)
    start_server "$data"
    echo "server started with the players in $(since "$started") s (leaderboards rebuilt)"
    echo "server memory, $players accounts loaded, before load: $(memory_of "$server_pid")"

    mkdir "$work/redis"
    redis_port=""
    for _ in $(seq 20); do
        port=$(shuf -i 20000-60000 -n 1)
        redis-server --bind 127.0.0.1 --port "$port" --dir "$work/redis" --save "" --appendonly no \
            --logfile "$work/redis/redis.log" --daemonize no &
        redis_pid=$!
        for _ in $(seq 50); do
            redis-cli -p "$port" ping 2>/dev/null | grep -q PONG && { redis_port=$port; break 2; }
            kill -0 "$redis_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$redis_pid" 2>/dev/null || true
        wait "$redis_pid" 2>/dev/null || true
        redis_pid=""
    done
    [[ -n "$redis_port" ]] || { echo "redis-server did not start" >&2; exit 1; }
    started=$(date +%s.%N)
    run_load seed-redis --redis "127.0.0.1:$redis_port" --players "$players"
    members=$(redis-cli -p "$redis_port" zcard leaderboard:Rank)
    echo "seeded redis-server $(redis-server --version | cut -d' ' -f3) with $members members in $(since "$started") s"
    [[ "$members" == "$players" ]] || { echo "redis holds $members members, not $players" >&2; exit 1; }

    run_load leaderboard --http "$server_addr" --redis "127.0.0.1:$redis_port" --players "$players" \
        --connections "$connections" --client-threads "$client_threads" --duration "$duration" --warmup 1 --rounds "$rounds"
    echo "server memory, $players accounts loaded, after load: $(memory_of "$server_pid")"
    echo "redis-server memory, $players members: $(memory_of "$redis_pid")"
    stop_server
fi
