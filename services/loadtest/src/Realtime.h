#pragma once
// WebSocket workloads against vantor-realtime: idle connections held by the server, and the
// relay latency of moves between the two players of a battle, measured side by side with a
// plain WebSocket echo server (vantor-ws-echo) so the figure has a yardstick.
#include <cstdint>
#include <string>
#include <vector>

#include "Report.h"

namespace vantor::load {

struct RealtimeOptions {
    std::string secretFile;         // the realtime token secret: this tool signs its own tokens
    std::string appId = "vantor";
    std::string version = "1.4";
    std::string accountPrefix;      // accounts are PREFIX-N; unique per run by default
    int sourceAddresses = 8;        // spread sockets over 127.0.0.1 .. 127.0.0.N (ports per address run out)
    int threads = 4;
    int inFlight = 512;             // handshakes under way at once, over all threads
};

struct IdleReport {
    int asked = 0, opened = 0, failed = 0, closedWhileHeld = 0;
    double openSeconds = 0, heldSeconds = 0;
    long serverRssKiBOpened = -1, serverRssKiBHeld = -1;  // -1: no --server-pid
};

// Opens `connections` WebSockets, each through connect with its own token, then holds them
// for holdSeconds with a read pending (so the server's keep-alive pings are answered).
IdleReport RunRealtimeIdle(const std::string& target, int connections, double holdSeconds, int serverPid,
                           const RealtimeOptions& options);
std::string FormatIdleReport(const IdleReport& report, const std::string& target);

struct RelayOptions {
    int battles = 100;
    double intervalMs = 250;    // a player's wait after the other's move arrived, before its own
    double durationSeconds = 10;
    double warmupSeconds = 2;
};

// Realtime: B rooms of two players in turn 1; the players move in turn, each move timed from
// its send to its arrival at the other player. Echo: the same pairs, the same frames and the
// same pacing, each frame timed from its send to its echo coming back to the sender.
RunReport RunRelay(const std::string& target, bool echo, const RelayOptions& relay, const RealtimeOptions& options);

// Lifts the soft (and, with the privilege, the hard) open-file limit to at least `wanted`.
// Returns the soft limit now in force.
std::uint64_t RaiseOpenFileLimit(std::uint64_t wanted);

// Resident memory of a process in KiB (from /proc), -1 when unreadable.
long ResidentKiB(int pid);

}  // namespace vantor::load
