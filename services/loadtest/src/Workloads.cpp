/*
 * Runs closed-loop workloads: each connection is a Player that sends a request, waits for the
 * answer, checks it and goes on to the next, so the load follows the speed of the server. A
 * player's callbacks form a chain from Start through Ready, then round NextOperation, Operation
 * and OperationDone until it is stopped or loses its connection. Run spreads the players over
 * single-threaded io_contexts and steers them from its own thread through the atomics in Control.
 * Each tally belongs to one player and is read only after the threads have joined, so it needs no
 * lock.
 */
#include "Workloads.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include "Connections.h"
#include "Seed.h"

namespace vantor::load {
namespace {

namespace net = boost::asio;
using Clock = std::chrono::steady_clock;

// When this runs out the run goes on with the connections that are ready; a late one starts its
// operations as soon as its setup ends.
constexpr auto kSetupTimeout = std::chrono::seconds(30);

// What every connection of one run shares.
struct Control {
    // Set by Run at the end of the window, or by a player that finds the operation budget used up.
    // Players look at it between operations, so one under way is finished first.
    std::atomic<bool> stop{false};
    std::atomic<bool> recording{false};
    // Signed because it goes below zero: each player that asks after the budget is spent still
    // subtracts one.
    std::atomic<std::int64_t> operationsLeft{0};
    // Not atomic: Run writes it before any thread starts, and afterwards it is only read.
    bool limited = false;
    std::atomic<int> ready{0};     // connections through their setup
    std::atomic<int> lost{0};      // connections that failed and stopped
};

// One connection's player: connects, does its setup, then runs operations back to back
// until told to stop. Lives on one io_context thread.
class Player {
public:
    Player(Control& control) : control_(control) {}
    virtual ~Player() = default;
    virtual void Start() = 0;

    Tally tally;
    // Stays at the clock's epoch when no operation was recorded, which Run's maximum with the
    // start time then ignores.
    Clock::time_point lastDone{};

protected:
    // Call once setup is over; then operations begin.
    void Ready() {
        // Operations begin at once, without waiting for the other connections. Until Run sets
        // recording they serve as warm-up load and leave no trace in the tally.
        control_.ready.fetch_add(1);
        NextOperation();
    }
    void NextOperation() {
        if (control_.stop.load()) return Finish();
        // Fixed for the whole operation, so one that began in the warm-up is left out entirely
        // even if it ends inside the measured window, and counts of requests and operations stay
        // consistent.
        recordingOp_ = control_.recording.load();
        // fetch_sub returns the value before the subtraction. With a budget of 3 the callers see
        // 3, 2 and 1 and go ahead; the next sees 0 and stops everyone. Warm-up operations do not
        // reach the subtraction, so they cost no budget.
        if (recordingOp_ && control_.limited && control_.operationsLeft.fetch_sub(1) <= 0) {
            control_.stop.store(true);
            return Finish();
        }
        opFailed_ = false;
        Operation();
    }
    // The operation's requests report through Sent; it calls OperationDone at its end.
    virtual void Operation() = 0;
    // Ends the chain: no further request is issued, so the player's io_context can run out of work
    // and its thread can return.
    virtual void Finish() = 0;

    // One timestamp is enough because a connection has one request in flight. It must be called
    // before every Send, or the next sample would reach back to the previous request.
    void Began() { sentAt_ = Clock::now(); }
    // One request answered: ok says whether it succeeded (status and reply checked).
    void Answered(bool ok) {
        // The caller has checked the reply by now, as the check is the argument, so its cost is
        // part of the latency. Failed answers leave a sample too.
        auto now = Clock::now();
        if (!ok) opFailed_ = true;
        if (!recordingOp_) return;
        ++tally.requests;
        if (!ok) ++tally.errors;
        tally.Record(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - sentAt_).count()));
    }
    // One failed request makes the whole operation failed, whatever its other requests did. Failed
    // ones also move lastDone, as they used time in the window.
    void OperationDone() {
        if (recordingOp_) {
            if (opFailed_) ++tally.failedOperations;
            else ++tally.operations;
            lastDone = Clock::now();
        }
        NextOperation();
    }
    // For a broken connection or a failed setup: it does not go on to NextOperation, so the player
    // is out for the rest of the run. fetch_add returns the earlier count, so the first five
    // losses are printed and the others only counted. During setup recordingOp_ is still false and
    // no operation is charged.
    void Lost(const ErrorCode& ec, const char* what) {
        if (control_.lost.fetch_add(1) < 5) std::fprintf(stderr, "vantor-load: connection lost (%s): %s\n", what, ec.message().c_str());
        if (recordingOp_) ++tally.failedOperations;
        Finish();
    }

    Control& control_;
    bool recordingOp_ = false;
    bool opFailed_ = false;
    Clock::time_point sentAt_{};
};

// An empty string stands for every kind of refusal: another status, a body that is not JSON, or a
// ticket that is absent or not a string. The false argument makes parse return a discarded value
// instead of throwing, and is_object then rejects it.
std::string TicketOf(const HttpReply& reply) {
    if (reply.status != 200) return {};
    auto json = nlohmann::json::parse(reply.body, nullptr, false);
    if (!json.is_object() || !json.contains("ticket") || !json["ticket"].is_string()) return {};
    return json["ticket"].get<std::string>();
}

std::string LoginBody(const std::string& customId, bool create) {
    return nlohmann::json{{"customId", customId}, {"create", create}}.dump();
}

// One operation is two requests: a login under a custom id not used before in this run, then a
// user-data write with the ticket it returned.
class GuestLoginWrite final : public Player {
public:
    GuestLoginWrite(Control& control, net::io_context& ioc, tcp::endpoint endpoint, std::string idPrefix)
        : Player(control), http_(ioc, endpoint), idPrefix_(std::move(idPrefix)) {}

    void Start() override {
        http_.Connect([this](ErrorCode ec) {
            if (ec) return Lost(ec, "connect");
            Ready();
        });
    }

private:
    void Operation() override {
        // The connection's index is already in idPrefix_, so the counter only has to be unique
        // within the connection. With the prefix "run", the third operation of connection 2 logs
        // in as "run-c2-3".
        std::string customId = idPrefix_ + "-" + std::to_string(++count_);
        Began();
        http_.Send(http_.Post("/v1/login/custom", "", LoginBody(customId, true)), [this](HttpReply& reply) {
            if (reply.error) return Lost(reply.error, "login");
            std::string ticket = TicketOf(reply);
            Answered(!ticket.empty());
            // A refused login ends the operation after one request, as there is no ticket to write
            // with, but the connection stays in use. Only a transport error gives it up.
            if (ticket.empty()) return OperationDone();
            // Level cycles through 1 to 50: count 49 gives 50 and count 50 gives 1. The body can
            // be put together by hand because the only inserted part is a number.
            std::string body = R"({"data":{"Level":")" + std::to_string(count_ % 50 + 1) +
                               R"(","Coins":"500"},"permission":"public"})";
            Began();
            http_.Send(http_.Post("/v1/userdata", ticket, body), [this](HttpReply& write) {
                if (write.error) return Lost(write.error, "user-data write");
                Answered(write.status == 200);
                OperationDone();
            });
        });
    }
    void Finish() override { http_.Close(); }

    HttpConnection http_;
    std::string idPrefix_;
    std::uint64_t count_ = 0;
};

// A small fast generator per connection: which seeded player to look up next.
class PlayerPicker {
public:
    // Xorshift would stay at 0 for good, so 1 is added: seed 0 starts at state 1. The
    // multiplication sets neighbouring connection indexes far apart. Seeds are the indexes, so the
    // HTTP and Redis workloads look up the same sequence of players per connection.
    PlayerPicker(std::uint64_t seed, std::uint64_t players) : state_(seed * 0x9e3779b97f4a7c15ULL + 1), players_(players) {}
    std::uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        // players_ must not be 0; the leaderboard entry points refuse that before any picker is
        // made.
        return state_ % players_;
    }

private:
    std::uint64_t state_;
    std::uint64_t players_;
};

// One operation is the top ten followed by the surroundings of one picked player. The paths are
// put together once in the constructor, and connections beyond the number of players share
// accounts: with 100 players, connection 250 logs in as player 50.
class HttpLeaderboard final : public Player {
public:
    HttpLeaderboard(Control& control, net::io_context& ioc, tcp::endpoint endpoint, const LeaderboardOptions& board,
                    std::uint64_t index)
        : Player(control), http_(ioc, endpoint), self_(index % board.players), picker_(index, board.players),
          topPath_("/v1/leaderboard/" + board.statistic + "?start=0&max=10"),
          aroundPrefix_("/v1/leaderboard/" + board.statistic + "/around/") {}

    void Start() override {
        http_.Connect([this](ErrorCode ec) {
            if (ec) return Lost(ec, "connect");
            // Each connection is one seeded player with its own session, as on real phones.
            http_.Send(http_.Post("/v1/login/custom", "", LoginBody(SeedCustomId(self_), false)), [this](HttpReply& reply) {
                if (reply.error) return Lost(reply.error, "login");
                ticket_ = TicketOf(reply);
                if (ticket_.empty()) {
                    std::fprintf(stderr, "vantor-load: login as %s failed with %d: %s\n", SeedCustomId(self_).c_str(),
                                 reply.status, reply.body.c_str());
                    return Lost(ErrorCode{}, "seeded login");
                }
                Ready();
            });
        });
    }

private:
    void Operation() override {
        Began();
        http_.Send(http_.Get(topPath_, ticket_), [this](HttpReply& top) {
            if (top.error) return Lost(top.error, "top");
            // Ten entries, whatever order the server writes their fields in.
            Answered(top.status == 200 && top.body.rfind(R"({"entries":[{)", 0) == 0 &&
                     top.body.find(R"("position":9)") != std::string::npos);
            std::string id = SeedAccountHex(picker_.Next());
            Began();
            // id is captured by value because the reply arrives after this callback has returned.
            // The search is case-sensitive, so it relies on SeedAccountHex writing ids as the
            // server does. This request goes out even when the top list failed its check;
            // opFailed_ remembers that.
            http_.Send(http_.Get(aroundPrefix_ + id + "?max=1", ticket_), [this, id](HttpReply& around) {
                if (around.error) return Lost(around.error, "around");
                Answered(around.status == 200 && around.body.find(id) != std::string::npos);
                OperationDone();
            });
        });
    }
    void Finish() override { http_.Close(); }

    HttpConnection http_;
    std::uint64_t self_;
    PlayerPicker picker_;
    std::string topPath_, aroundPrefix_, ticket_;
};

// Puts the same two questions to Redis directly, with the same picks, as a comparison for
// HttpLeaderboard. There is no login, so a connection is ready once connected.
class RedisLeaderboard final : public Player {
public:
    RedisLeaderboard(Control& control, net::io_context& ioc, tcp::endpoint endpoint, const LeaderboardOptions& board,
                     std::uint64_t index)
        : Player(control), redis_(ioc, endpoint), board_(board), picker_(index, board.players),
          topCommand_(RespCommand({"ZREVRANGE", board.redisKey, "0", "9"})) {}

    void Start() override {
        redis_.Connect([this](ErrorCode ec) {
            if (ec) return Lost(ec, "connect");
            Ready();
        });
    }

private:
    void Operation() override {
        Began();
        redis_.Send(topCommand_, [this](ErrorCode ec, const RespReply& top) {
            if (ec) return Lost(ec, "ZREVRANGE");
            // A set with fewer than ten players returns them all, so 4 players make 4 elements the
            // right answer.
            Answered(top.type == '*' && top.elements == std::min<std::uint64_t>(10, board_.players));
            std::string id = SeedAccountHex(picker_.Next());
            Began();
            // RespCommand returns a string of its own, so id may go out of scope while the command
            // is under way. top is no longer used here, as its bytes are valid only during this
            // call.
            redis_.Send(RespCommand({"ZREVRANK", board_.redisKey, id}), [this](ErrorCode rankError, const RespReply& rank) {
                if (rankError) return Lost(rankError, "ZREVRANK");
                Answered(rank.type == ':' && !rank.nil);
                OperationDone();
            });
        });
    }
    void Finish() override { redis_.Close(); }

    RespConnection redis_;
    // A reference to the caller's options, which outlive the player because Run returns only after
    // its threads have joined.
    const LeaderboardOptions& board_;
    PlayerPicker picker_;
    std::string topCommand_;
};

// One GET of a fixed path, logged in first when asked: the cost of a route on its own.
class HttpGet final : public Player {
public:
    HttpGet(Control& control, net::io_context& ioc, tcp::endpoint endpoint, std::string path, std::string customId)
        : Player(control), http_(ioc, endpoint), path_(std::move(path)), customId_(std::move(customId)) {}

    void Start() override {
        http_.Connect([this](ErrorCode ec) {
            if (ec) return Lost(ec, "connect");
            // Without a custom id there is no login, and the requests go out with an empty ticket.
            if (customId_.empty()) return Ready();
            http_.Send(http_.Post("/v1/login/custom", "", LoginBody(customId_, true)), [this](HttpReply& reply) {
                if (reply.error) return Lost(reply.error, "login");
                ticket_ = TicketOf(reply);
                if (ticket_.empty()) return Lost(ErrorCode{}, "login refused");
                Ready();
            });
        });
    }

private:
    void Operation() override {
        Began();
        http_.Send(http_.Get(path_, ticket_), [this](HttpReply& reply) {
            if (reply.error) return Lost(reply.error, "get");
            Answered(reply.status == 200);
            OperationDone();
        });
    }
    void Finish() override { http_.Close(); }

    HttpConnection http_;
    std::string path_, customId_, ticket_;
};

template <class MakePlayer>
RunReport Run(const std::string& workload, const std::string& target, const RunOptions& options, MakePlayer make) {
    Control control;
    control.limited = options.maxOperations > 0;
    control.operationsLeft.store(static_cast<std::int64_t>(options.maxOperations));
    // No more threads than connections, since a context without a player would have nothing to do,
    // and at least one so that c % threads is defined.
    int threads = std::max(1, std::min(options.threads, options.connections));
    // Declared before players and so destroyed after them: the sockets in the players must go
    // before the contexts they were made on.
    std::vector<std::unique_ptr<net::io_context>> contexts;
    for (int t = 0; t < threads; ++t) contexts.push_back(std::make_unique<net::io_context>(1));
    std::vector<std::unique_ptr<Player>> players;
    for (int c = 0; c < options.connections; ++c)
        players.push_back(make(control, *contexts[static_cast<std::size_t>(c % threads)], static_cast<std::uint64_t>(c)));
    // Must come before the threads start: run() returns as soon as a context has no work, and
    // Start gives it the pending connect.
    for (auto& player : players) player->Start();
    std::vector<std::thread> running;
    for (auto& ioc : contexts) running.emplace_back([&ioc] { ioc->run(); });

    // Setup first (connections, logins), then the warm-up, then the measured window.
    auto setupDeadline = Clock::now() + kSetupTimeout;
    while (control.ready.load() + control.lost.load() < options.connections && Clock::now() < setupDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::duration<double>(options.warmupSeconds));
    // Taken before recording is switched on, so no recorded operation can begin ahead of the
    // window.
    auto started = Clock::now();
    control.recording.store(true);
    auto deadline = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.durationSeconds));
    // Ends early when a player has used up the budget or when no connection is left.
    while (!control.stop.load() && Clock::now() < deadline && control.lost.load() < options.connections)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    control.stop.store(true);
    // Waits for the operations in flight. Those that began while recording was on still count,
    // even when they end after the deadline.
    for (auto& thread : running) thread.join();

    RunReport report;
    report.workload = workload;
    report.target = target;
    report.connections = options.connections;
    // The window closes with the last recorded operation, not at the deadline: if that ends 10.02
    // s after the start of a 10 s run, the rates are divided by 10.02. With nothing recorded the
    // length is 0, for which the report gives rates of 0.
    Clock::time_point ended = started;
    for (auto& player : players) {
        report.tally.Merge(player->tally);
        ended = std::max(ended, player->lastDone);
    }
    report.seconds = std::chrono::duration<double>(ended - started).count();
    report.latency = ComputePercentiles(report.tally.latencyNs);
    if (control.lost.load() > 0)
        std::fprintf(stderr, "vantor-load: %d of %d connections were lost\n", control.lost.load(), options.connections);
    return report;
}

}  // namespace

RunReport RunGuestLoginWrite(const std::string& httpTarget, const std::string& idPrefix, const RunOptions& options) {
    tcp::endpoint endpoint = ParseEndpoint(httpTarget);
    return Run("guest-login-write", "http://" + httpTarget, options,
               [&](Control& control, net::io_context& ioc, std::uint64_t index) -> std::unique_ptr<Player> {
                   return std::make_unique<GuestLoginWrite>(control, ioc, endpoint, idPrefix + "-c" + std::to_string(index));
               });
}

RunReport RunHttpLeaderboard(const std::string& httpTarget, const LeaderboardOptions& board, const RunOptions& options) {
    // Both the choice of the login account and the picker take a remainder by players, so 0 has to
    // be refused here.
    if (board.players == 0) throw std::invalid_argument("the leaderboard workload needs the seeded player count");
    tcp::endpoint endpoint = ParseEndpoint(httpTarget);
    return Run("leaderboard-top10-around", "http://" + httpTarget, options,
               [&](Control& control, net::io_context& ioc, std::uint64_t index) -> std::unique_ptr<Player> {
                   return std::make_unique<HttpLeaderboard>(control, ioc, endpoint, board, index);
               });
}

RunReport RunRedisLeaderboard(const std::string& redisTarget, const LeaderboardOptions& board, const RunOptions& options) {
    if (board.players == 0) throw std::invalid_argument("the leaderboard workload needs the seeded player count");
    tcp::endpoint endpoint = ParseEndpoint(redisTarget);
    return Run("leaderboard-zrevrange-zrevrank", "redis://" + redisTarget, options,
               [&](Control& control, net::io_context& ioc, std::uint64_t index) -> std::unique_ptr<Player> {
                   return std::make_unique<RedisLeaderboard>(control, ioc, endpoint, board, index);
               });
}

}  // namespace vantor::load

namespace vantor::load {

RunReport RunHttpGet(const std::string& httpTarget, const std::string& path, const std::string& loginPrefix,
                     const RunOptions& options) {
    tcp::endpoint endpoint = ParseEndpoint(httpTarget);
    return Run("get " + path, "http://" + httpTarget, options,
               [&](Control& control, net::io_context& ioc, std::uint64_t index) -> std::unique_ptr<Player> {
                   // Each connection gets an account of its own, such as "p-7" for prefix "p" and
                   // index 7. An empty prefix passes on an empty id, which makes HttpGet skip the
                   // login.
                   std::string customId = loginPrefix.empty() ? "" : loginPrefix + "-" + std::to_string(index);
                   return std::make_unique<HttpGet>(control, ioc, endpoint, path, customId);
               });
}

}  // namespace vantor::load
