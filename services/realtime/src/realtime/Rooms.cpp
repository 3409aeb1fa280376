/*
 * Runs the rooms of this node, from matchmaking to the last shot, and optionally mirrors them into
 * Redis so that other nodes can find them. Handle picks the operation by name; operations that
 * change who sits where take the directory lock, while those inside a room go through Locate and
 * lock only that room. Locks nest in the order directory, room, client. Calls to Redis are made
 * with a callback that starts over under fresh locks and rechecks what may have changed meanwhile.
 * Replies and events are sent while the room is locked, so players see them in one order.
 */
#include "realtime/Rooms.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <vector>

#include <boost/asio/steady_timer.hpp>
#include <spdlog/spdlog.h>

#include "common/Crypto.h"
#include "common/JsonText.h"
#include "realtime/Battle.h"
#include "realtime/Redis.h"

namespace vantor::realtime {

namespace net = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

// These limits count bytes, not characters, so a text outside ASCII reaches them sooner.
constexpr std::size_t kMaxNameBytes = 32;
constexpr std::size_t kMaxPropKeyBytes = 32;
constexpr std::size_t kMaxPropTextBytes = 1024;
constexpr std::size_t kMaxCustomProps = 16;
constexpr std::size_t kMaxMoveBytes = 512;
constexpr std::size_t kMaxEventBytes = 1024;
// Past this count Move drops the oldest kept move, so this is also the most a rejoin can replay.
constexpr std::size_t kMaxKeptMoves = 256;
constexpr int kDefaultTurnSeconds = 20;
constexpr int kQuitEventCode = 184;  // the game's "I quit" notice, sent just before leaving
constexpr auto kVerdictKept = std::chrono::seconds(60);
constexpr std::size_t kMailboxPruneAt = 256;  // verdicts nobody came back for are dropped past this

// Properties only the server writes: the turn manager's and the battle's level.
bool ServerOwned(const std::string& key) { return key == "Turn" || key == "TStart" || key == "gamelvl"; }

// ASCII letters, digits, underscore and hyphen only. A name therefore holds no colon, which is
// what separates the parts of the Redis keys it is appended to.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Null passes because SetProps reads it as a request to remove the key. Arrays and objects are
// refused, which keeps a property flat and, for text, bounded in size.
bool ValidPropValue(const Json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>().size() <= kMaxPropTextBytes;
    return value.is_number() || value.is_boolean() || value.is_null();
}

// Wall-clock time, because the value leaves the process: as a turn's start for the devices and as
// the creation time that orders rooms in Redis. Deadlines inside the node use the steady clock
// instead.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Send(const std::shared_ptr<Client>& client, const Json& message) { client->Send(message.dump()); }

Json Ok(const std::string& op, const Json& id) { return Json{{"reply", op}, {"id", id}, {"ok", true}}; }

// The busiest messages, written directly with the bytes Json::dump() gave them (keys in
// order): a move is relayed to every player and kept for rejoins, and building it as a tree
// cost several times what relaying it does.
std::string OkText(std::string_view op, const Json& id) {
    // For a move with id 7 the text is {"id":7,"ok":true,"reply":"move"}, the same bytes that
    // dumping Ok would give. A field added to one must be added to the other, in key order.
    std::string text = R"({"id":)";
    text += id.dump();
    text += R"(,"ok":true,"reply":)";
    common::AppendJsonString(text, op);
    text += '}';
    return text;
}

// A shot in turn 3 gives {"actor":1,"content":"+Move
// -1","ev":"move","finished":false,"seq":5,"turn":3}. The content comes from a player, so it goes
// through AppendJsonString; the other values are numbers and literals that need no escaping.
std::string MoveEvent(int turn, int actor, std::string_view content, bool finished, std::uint64_t seq) {
    std::string text;
    text.reserve(96 + content.size());
    text += R"({"actor":)";
    text += std::to_string(actor);
    text += R"(,"content":)";
    common::AppendJsonString(text, content);
    text += R"(,"ev":"move","finished":)";
    text += finished ? "true" : "false";
    text += R"(,"seq":)";
    text += std::to_string(seq);
    text += R"(,"turn":)";
    text += std::to_string(turn);
    text += '}';
    return text;
}
Json Fail(const std::string& op, const Json& id, const char* code) {
    return Json{{"reply", op}, {"id", id}, {"ok", false}, {"error", code}};
}

// The shared directory in Redis. Per world (appId + version, hex): a string per room
// holding its entry (JSON, below) with a time to live the owning node keeps refreshing, a
// sorted set of the room keys by creation time, and per room a hash of held seats
// (account -> until, in Redis's milliseconds) for joiners on their way from another node.
const std::string kKeyPrefix = "vantor-realtime:";

// KEYS: room, world index, held seats. ARGV: entry, ttl ms, node, "create" or "refresh",
// order, an account whose held seat is now taken ("" for none). Another node's room of the
// same name is left alone; "create" wants the name free.
constexpr const char* kPublishScript = R"lua(
local v = redis.call('GET', KEYS[1])
if v then
  if ARGV[4] == 'create' then return 0 end
  if cjson.decode(v).node ~= ARGV[3] then return 0 end
end
redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2])
redis.call('ZADD', KEYS[2], ARGV[5], KEYS[1])
if ARGV[6] ~= '' then redis.call('HDEL', KEYS[3], ARGV[6]) end
return 1
)lua";

// KEYS: room, world index, held seats. ARGV: node.
constexpr const char* kUnpublishScript = R"lua(
local v = redis.call('GET', KEYS[1])
if v and cjson.decode(v).node ~= ARGV[1] then return 0 end
redis.call('DEL', KEYS[1], KEYS[3])
redis.call('ZREM', KEYS[2], KEYS[1])
return 1
)lua";

// Shared by the two claims: whether the room described by entry `v` (key `key`) has a seat
// for ARGV[1] once the seats held for others count, and if so holds one for ARGV[2] ms.
constexpr const char* kHoldFunction = R"lua(
local function hold(key, r, seats)
  local t = redis.call('TIME')
  local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
  local held = 0
  local holds = redis.call('HGETALL', seats)
  for i = 1, #holds, 2 do
    if tonumber(holds[i + 1]) <= now then redis.call('HDEL', seats, holds[i])
    elseif holds[i] ~= ARGV[1] then held = held + 1 end
  end
  if r.players + held >= r.max then return false end
  redis.call('HSET', seats, ARGV[1], now + tonumber(ARGV[2]))
  redis.call('PEXPIRE', seats, tonumber(ARGV[2]))
  return true
end
)lua";

// KEYS: room, held seats. ARGV: account, hold ms. {0} no such room, {2, entry} closed,
// {3, entry} full, {1, entry} a seat is held.
constexpr const char* kClaimBody = R"lua(
local v = redis.call('GET', KEYS[1])
if not v then return {0} end
local r = cjson.decode(v)
if not r.open then return {2, v} end
if not hold(KEYS[1], r, KEYS[2]) then return {3, v} end
return {1, v}
)lua";

// KEYS: world index. ARGV: account, hold ms, expected properties (JSON), this node, the held
// seats' key prefix. The oldest open, visible room of another node that matches and has a
// seat: {1, entry}, or {0}. Keys of rooms whose node died are dropped on the way.
constexpr const char* kFindBody = R"lua(
local expected = cjson.decode(ARGV[3])
for _, key in ipairs(redis.call('ZRANGE', KEYS[1], 0, 199)) do
  local v = redis.call('GET', key)
  if not v then
    redis.call('ZREM', KEYS[1], key)
  else
    local r = cjson.decode(v)
    local fits = r.open and r.visible and r.active > 0 and r.node ~= ARGV[4]
    if fits then
      for k, want in pairs(expected) do
        if r.props[k] ~= want then fits = false end
      end
    end
    if fits and hold(key, r, ARGV[5] .. r.name) then return {1, v} end
  end
end
return {0}
)lua";

// The world is turned to hex so that whatever bytes it holds, a colon included, cannot blur the
// borders between the parts of a key; v1 becomes 7631.
std::string WorldHex(const std::string& world) {
    return common::ToHex(reinterpret_cast<const std::uint8_t*>(world.data()), world.size());
}
std::string RoomKey(const std::string& world, const std::string& name) { return kKeyPrefix + "room:" + WorldHex(world) + ":" + name; }
std::string IndexKey(const std::string& world) { return kKeyPrefix + "rooms:" + WorldHex(world); }
// Only a prefix: callers append the room name, and the find script does the same with the name
// from the entry. Both must build the same key, or a held seat would not be seen by the node that
// owns the room.
std::string SeatsPrefix(const std::string& world) { return kKeyPrefix + "seats:" + WorldHex(world) + ":"; }

// The first element of a script's array reply, -1 when there is none (Redis failed).
std::int64_t ScriptCode(const common::RespReply* reply) {
    // The type characters are those of the Redis protocol: * for an array, : for an integer. The
    // scripts answer 0 to 3, so -1 cannot be mistaken for one of their codes.
    if (!reply || reply->type != '*' || reply->items.empty() || reply->items[0].type != ':') return -1;
    return reply->items[0].integer;
}
Json ScriptEntry(const common::RespReply* reply) {
    if (!reply || reply->items.size() < 2 || reply->items[1].type != '$') return Json();
    // With exceptions turned off, bad text yields a discarded value instead of a throw. Like the
    // null returned above it is not an object, so one is_object test in the caller covers both.
    return Json::parse(reply->items[1].text, nullptr, false);
}

}  // namespace

// One seat of a room, guarded by the room's mutex. It outlives a lost connection: until the grace
// period ends the seat stays in the map with active false and still counts against maxPlayers.
struct Player {
    int actor = 0;
    std::string account;
    std::shared_ptr<Client> client;
    bool active = true;
    bool quitting = false;   // sent the quit event before it went
    // Turns count from 0, so -1 equals none of them and a new player has finished nothing.
    int finishedTurn = -1;
    // Set by Lost and cancelled by Rejoin or RemovePlayer. Cancelling may come too late for a
    // handler already queued, so that handler checks the seat again itself.
    std::shared_ptr<net::steady_timer> grace;
};

// The mutex guards what changes after creation; world and name are set once in CreateHere. Since
// nextActor only grows, an actor number is not given out twice in a room, and a rejoining player
// keeps its own.
struct Room {
    explicit Room(net::io_context& ioc) : turnTimer(ioc) {}

    std::mutex mutex;
    // A handler can fetch the room pointer and then wait for the mutex while another removes the
    // room. It must look at this flag once it has the lock, or it would act on a room nobody can
    // find.
    bool gone = false;  // removed from the directory
    std::string world, name;
    // Creation rank on this node, used by BestHere to prefer the oldest room. The counter means
    // nothing to other nodes, so the Redis index sorts by createdMs instead.
    std::uint64_t order = 0;
    std::int64_t createdMs = 0;
    int maxPlayers = 2;
    bool open = true, visible = true;
    std::vector<std::string> lobbyProps;
    Json props = Json::object();
    int turnDuration = kDefaultTurnSeconds;
    int nextActor = 1;
    // Actor 0 stands for nobody, as numbering starts at 1; Enter gives the role to the first
    // player.
    int master = 0;
    std::map<int, Player> players;

    int turn = 0;
    std::int64_t turnStartMs = 0;
    bool timeEnded = false;
    net::steady_timer turnTimer;
    // Starts at 1 so that a rejoin with lastSeq 0, also the default, gets every move still kept.
    std::uint64_t nextSeq = 1;
    // The last moves as sent, for a player who rejoins: their numbers and their text.
    struct KeptMove {
        std::uint64_t seq;
        std::string text;
    };
    std::deque<KeptMove> moves;
    Battle battle;

    bool IsBattle() const { return battle.level != nullptr; }
    // From the moment both devices have their match scene (both moved on turn 0, the game's
    // "READY"), leaving cuts the battle short; before that it is still matchmaking.
    bool BattleInPlay() const { return IsBattle() && !battle.over && (turn >= 1 || battle.ready.size() >= 2); }

    // The server's own values are laid over the stored ones. TStart appears only from turn 1 on,
    // because no turn has a start time before that.
    Json Props() const {
        Json all = props;
        all["Turn"] = turn;
        if (turn >= 1) all["TStart"] = turnStartMs;
        return all;
    }
    Json Describe() const {
        Json list = Json::array();
        for (const auto& [actor, p] : players) list.push_back({{"actor", actor}, {"account", p.account}, {"active", p.active}});
        return {{"name", name},   {"maxPlayers", maxPlayers}, {"open", open},     {"visible", visible},
                {"lobbyProps", lobbyProps}, {"props", Props()}, {"turnDuration", turnDuration},
                {"master", master}, {"players", list}};
    }
    // Shared by BeginTurn and Rejoin, so a returning player gets the same event, with the original
    // start time, that the others got.
    Json TurnBegunEvent() const {
        return {{"ev", "turnBegins"}, {"turn", turn}, {"duration", turnDuration},
                {"props", {{"Turn", turn}, {"TStart", turnStartMs}}}};
    }
    void ToActive(const Json& message, int except = 0) const { ToActive(message.dump(), except); }
    // The text is built once and sent unchanged to each active player. The default except of 0
    // matches no actor, so it leaves nobody out.
    void ToActive(const std::string& text, int except = 0) const {
        for (const auto& [actor, p] : players)
            if (p.active && actor != except) p.client->Send(text);
    }
};

// Held by shared_ptr so that timers and Redis callbacks can keep a weak pointer: if the directory
// has gone when they fire, they do nothing.
struct Directory::Impl : std::enable_shared_from_this<Directory::Impl> {
    Impl(net::io_context& c, std::optional<SharedDirectory> sh, common::OnlineLevels l, Limits lim, RoomStats& s)
        : ioc(c), shared(std::move(sh)), levels(std::move(l)), limits(lim), stats(s) {}

    struct Pending {
        // Weak, so a waiting rejoin does not keep a removed room alive; a dead pointer is treated
        // as no room.
        std::weak_ptr<Room> room;
        int actor = 0;
    };
    struct Mail {
        Json verdict;
        Clock::time_point until;
    };

    net::io_context& ioc;
    std::optional<SharedDirectory> shared;
    const common::OnlineLevels levels;
    const Limits limits;
    RoomStats& stats;

    // Guards the maps and nextOrder. Move, Raise, SetProps and BeginTurn do without it, so play in
    // one room does not hold up another. Code that already holds a room's mutex must not take this
    // one, since the reverse order elsewhere would deadlock.
    mutable std::mutex mutex;
    // Atomic because Publish also runs from SetProps, which holds the room's lock but not the
    // directory's.
    std::atomic<bool> withdrawn{false};  // the node is going away: announce nothing more
    std::map<std::string, std::map<std::string, std::shared_ptr<Room>>> worlds;
    // An entry may point at a connection that was already replaced; Lost erases it only when it
    // still names the connection being lost.
    std::map<std::string, std::weak_ptr<Client>> accounts;  // account -> its live connection
    std::map<std::string, Pending> pending;                 // account -> the room it may rejoin
    std::map<std::string, Mail> mailbox;                    // account -> a verdict it missed
    std::uint64_t nextOrder = 1;

    // --- helpers; each says which locks it needs -------------------------------------------

    std::shared_ptr<Room> RoomOf(const std::shared_ptr<Client>& client) {
        std::lock_guard lock(client->mutex);
        // The returned copy keeps the room alive after the client's lock is released, but the
        // client may leave in the meantime. Whoever locks the room next has to check membership
        // again.
        return client->room;
    }
    void SetRoom(const std::shared_ptr<Client>& client, std::shared_ptr<Room> room, int actor) {
        // Room and actor change under one lock, so a reader never pairs an actor number with the
        // wrong room.
        std::lock_guard lock(client->mutex);
        client->room = std::move(room);
        client->actor = actor;
    }

    // --- the shared directory (all no-ops on a node alone) -------------------------------

    bool SharedUp() const { return shared && shared->redis->Up(); }

    // The field names are a contract with the Lua scripts, which read node, name, players, active,
    // max, open, visible and props from the decoded entry. Empty props are written as an object
    // and not as null, because the find script looks keys up in them.
    static Json Entry(const std::string& node, const std::string& name, std::size_t players, std::size_t active,
                      int maxPlayers, bool open, bool visible, const Json& props, const std::vector<std::string>& lobbyProps) {
        return {{"node", node},   {"name", name},       {"players", players}, {"active", active}, {"max", maxPlayers},
                {"open", open},   {"visible", visible}, {"props", props.empty() ? Json::object() : props},
                {"lobbyProps", lobbyProps}};
    }

    // Room locked: its current entry, with its time to live renewed. `seatTaken`: the account
    // that just took a seat held for it.
    void Publish(const Room& room, const std::string& seatTaken = "") {
        // A room already erased, or a node that has withdrawn, must not be announced again by a
        // late refresh or a property change.
        if (!shared || room.gone || withdrawn) return;
        // The find script skips rooms with no active player, so those waiting out a grace period
        // are counted apart from the seats they occupy.
        std::size_t active = static_cast<std::size_t>(
            std::count_if(room.players.begin(), room.players.end(), [](const auto& p) { return p.second.active; }));
        Json entry = Entry(shared->nodeUrl, room.name, room.players.size(), active, room.maxPlayers, room.open, room.visible,
                           room.props, room.lobbyProps);
        // The 3 tells EVAL how many of the following words are KEYS; the rest become ARGV in the
        // order the script reads them. No callback is given: if this announcement is lost, the
        // next refresh repeats it.
        shared->redis->Command({"EVAL", kPublishScript, "3", RoomKey(room.world, room.name), IndexKey(room.world),
                                SeatsPrefix(room.world) + room.name, entry.dump(), std::to_string(shared->ttl.count()),
                                shared->nodeUrl, "refresh", std::to_string(room.createdMs), seatTaken});
    }

    // Directory locked.
    void WithdrawAll() {
        if (!shared) return;
        // Set before the loop, so a room already withdrawn cannot be put back by a concurrent
        // change while the others are still being handled.
        withdrawn = true;
        for (const auto& [world, rooms] : worlds)
            for (const auto& [name, room] : rooms) {
                std::lock_guard lock(room->mutex);
                Unpublish(*room);
            }
    }

    void Unpublish(const Room& room) {
        if (!shared) return;
        // The script deletes the keys only if the entry is this node's or has already expired, so
        // a room of the same name on another node survives.
        shared->redis->Command({"EVAL", kUnpublishScript, "3", RoomKey(room.world, room.name), IndexKey(room.world),
                                SeatsPrefix(room.world) + room.name, shared->nodeUrl});
    }

    // Every room again, a third of the time to live apart: a node that dies stops this, and
    // its rooms leave the directory when their time runs out.
    void StartRefresh() {
        if (!shared) return;
        // The timer lives on the Redis thread's context, so the refresh of all rooms runs there
        // and not on a thread serving clients.
        auto timer = std::make_shared<net::steady_timer>(shared->redis->context());
        // With a time to live of 10000 ms the rooms are announced about every 3333 ms, so one lost
        // refresh does not make them vanish.
        ScheduleRefresh(weak_from_this(), timer, shared->ttl / 3);
    }
    static void ScheduleRefresh(std::weak_ptr<Impl> weak, std::shared_ptr<net::steady_timer> timer,
                                std::chrono::milliseconds every) {
        timer->expires_after(every);
        // The handler holds the timer that runs it, and passes it on to the next round. The chain
        // ends, and the timer with it, on an error or when the weak pointer finds no directory.
        timer->async_wait([weak, timer, every](const boost::system::error_code& ec) {
            auto self = weak.lock();
            if (ec || !self) return;
            {
                std::lock_guard dir(self->mutex);
                for (const auto& [world, rooms] : self->worlds)
                    for (const auto& [name, room] : rooms) {
                        std::lock_guard lock(room->mutex);
                        self->Publish(*room);
                    }
            }
            ScheduleRefresh(weak, timer, every);
        });
    }

    // Expects an entry whose node and name are already known to be strings. The seat over there is
    // held for this account, and the client is meant to repeat its join at the given address.
    void Redirect(const std::shared_ptr<Client>& client, const std::string& op, const Json& id, const Json& entry) {
        stats.redirects.fetch_add(1, std::memory_order_relaxed);
        spdlog::info("redirect account={} room={} node={}", client->account, entry["name"].get<std::string>(),
                     entry["node"].get<std::string>());
        Json reply = Fail(op, id, "redirect");
        // The reply stays a failure with two extra fields, so ok is false although the search
        // succeeded.
        reply["url"] = entry["node"];
        reply["room"] = entry["name"];
        Send(client, reply);
    }

    // Directory and room locked.
    void Erase(Room& room) {
        Unpublish(room);
        // Callers must hold their own shared_ptr to the room: removing it from the map below may
        // drop the last other reference while its mutex is still locked.
        room.gone = true;
        room.turnTimer.cancel();
        auto world = worlds.find(room.world);
        if (world == worlds.end()) return;
        world->second.erase(room.name);
        // A world with no rooms is removed too, so the outer map does not grow with worlds nobody
        // plays in any more.
        if (world->second.empty()) worlds.erase(world);
    }

    // Room locked: a new master when the old one is gone or inactive.
    void PickMaster(Room& room) {
        // An active master keeps the role. If actor 1 is master and loses its connection, actor 2
        // takes over and stays master when 1 returns. With nobody active the old number stays
        // until Enter calls this again.
        auto current = room.players.find(room.master);
        if (current != room.players.end() && current->second.active) return;
        for (const auto& [actor, p] : room.players)
            if (p.active) {
                room.master = actor;
                room.ToActive({{"ev", "master"}, {"actor", actor}});
                return;
            }
    }

    // Directory and room locked: the battle ends early because `leaver` went.
    void GiveVerdict(Room& room, const Player& leaver, bool quit) {
        // Once the last turn's shot is in, both sides have seen every shot: the watcher may
        // leave before the shooter's FINISH without cutting anything short.
        if (!room.BattleInPlay() || room.battle.lastShotTurn >= kShotsPerBattle) return;
        if (room.turn == 0) {
            // Seats as turn 1 would have set them: the master shoots first.
            int first = room.battle.ready.count(room.master) ? room.master : *room.battle.ready.begin();
            room.battle.oddSeat = first;
            for (int actor : room.battle.ready)
                if (actor != first) room.battle.evenSeat = actor;
        }
        // Only a departure from one of the two seats ends a battle.
        if (leaver.actor != room.battle.oddSeat && leaver.actor != room.battle.evenSeat) return;
        // A player who sent the quit event and then simply dropped still counts as having quit.
        // Before turn 1 the score map may be empty, and CutShort reads a missing score as 0.
        Verdict v = CutShort(room.battle.oddSeat, room.battle.evenSeat, room.battle.scores, leaver.actor,
                             quit || leaver.quitting, room.battle.shots);
        // Set before anyone is removed, so the second contestant leaving afterwards does not
        // produce a second verdict.
        room.battle.over = true;
        Json scores = Json::object();
        // JSON object keys are text, hence the conversion of the actor numbers.
        for (const auto& [actor, points] : v.scores) scores[std::to_string(actor)] = points;
        Json message = {{"ev", "verdict"}, {"reason", v.reason == Verdict::Reason::Quit ? "quit" : "lost"},
                        {"scores", scores}, {"winner", v.winner == 0 ? Json(nullptr) : Json(v.winner)}, {"shots", v.shots}};
        stats.verdicts.fetch_add(1, std::memory_order_relaxed);
        spdlog::info("verdict room={} reason={} winner={} shots={}", room.name, message["reason"].get<std::string>(),
                     v.winner, v.shots);
        // A contestant still connected (the quitter too) hears it now; a lost one when it
        // next connects.
        for (const auto& [actor, p] : room.players) {
            if (actor != room.battle.oddSeat && actor != room.battle.evenSeat) continue;
            if (p.active) p.client->Send(message.dump());
            else mailbox[p.account] = Mail{message, Clock::now() + kVerdictKept};
        }
    }

    // Directory and room locked: `actor` is gone for good.
    void RemovePlayer(Room& room, int actor, bool quit) {
        auto it = room.players.find(actor);
        if (it == room.players.end()) return;
        // Comes before the player is erased, because the verdict also goes to the one leaving:
        // directly if still active, otherwise into the mailbox under its account.
        GiveVerdict(room, it->second, quit);
        if (it->second.grace) it->second.grace->cancel();
        // Copied because erasing the player destroys the original, and the account is needed for
        // the pending entry after that.
        std::string account = it->second.account;
        room.players.erase(it);
        // The account may meanwhile have a seat waiting in a different room, so the entry goes
        // only if it points at this one.
        if (auto p = pending.find(account); p != pending.end() && p->second.room.lock().get() == &room) pending.erase(p);
        room.ToActive({{"ev", "playerLeft"}, {"actor", actor}, {"inactive", false}});
        if (room.players.empty()) {
            Erase(room);
            return;
        }
        PickMaster(room);
        Publish(room);
    }

    // Room locked: the turn-completed callback once every active player has finished.
    void AnnounceCompletedIfAll(Room& room) {
        // Inactive players are skipped, so a lost connection does not hold back the callback for
        // those still playing.
        for (const auto& [actor, p] : room.players)
            if (p.active && p.finishedTurn != room.turn) return;
        room.ToActive({{"ev", "turnCompleted"}, {"turn", room.turn}});
    }

    // Directory locked. Joins `client` to `room` (room locked by the caller).
    void Enter(Room& room, const std::shared_ptr<Room>& shared, const std::shared_ptr<Client>& client, const std::string& op,
               const Json& id, bool created = false) {
        // The caller has already checked that the room has a free seat and that the client sits in
        // no room; nothing is verified here.
        int actor = room.nextActor++;
        Player& player = room.players[actor];
        player.actor = actor;
        player.account = client->account;
        player.client = client;
        if (room.master == 0) room.master = actor;
        SetRoom(client, shared, actor);
        PickMaster(room);  // a newcomer takes over from a master whose connection is lost
        // Naming the account removes the seat held for it in Redis. It is now counted among the
        // players, and leaving the hold would count it twice and could make the room look full.
        Publish(room, client->account);
        // The newcomer is left out of the event since it learns of itself through the reply, which
        // describes the room with its seat already in it.
        room.ToActive({{"ev", "playerEntered"}, {"actor", actor}, {"account", client->account}}, actor);
        Json reply = Ok(op, id);
        reply["room"] = room.Describe();
        reply["actor"] = actor;
        // Lets the caller of joinRandom tell a room it found from one that was just made for it.
        if (created) reply["created"] = true;
        Send(client, reply);
    }

    // --- operations ---------------------------------------------------------------------

    void Connect(const std::shared_ptr<Client>& client, const Json& id) {
        std::shared_ptr<Client> older;
        {
            std::lock_guard lock(mutex);
            auto live = accounts.find(client->account);
            if (live != accounts.end()) older = live->second.lock();
            // The new connection is entered before the old one is dropped, so Lost finds that the
            // entry no longer names the old client and leaves it in place.
            accounts[client->account] = client;
        }
        if (older && older != client) {
            // Runs with the directory unlocked because Lost takes that mutex itself, and before
            // the reply so that the seat is already pending when the rejoin offer is looked up.
            Lost(older);  // its seat is kept for the rejoin below
            older->Close("replaced by a newer connection");
        }
        std::lock_guard lock(mutex);
        Json reply = Ok("connect", id);
        reply["accountId"] = client->account;
        if (auto p = pending.find(client->account); p != pending.end()) {
            auto room = p->second.room.lock();
            // The offer is made only in the same world; Rejoin would refuse a room of another.
            if (room && room->world == client->world) reply["rejoin"] = {{"room", room->name}};
        }
        Send(client, reply);
        if (mailbox.size() > kMailboxPruneAt)
            std::erase_if(mailbox, [now = Clock::now()](const auto& entry) { return entry.second.until <= now; });
        // A missed verdict follows the connect reply. The entry is erased whether it was sent or
        // had expired, so it is delivered at most once.
        if (auto mail = mailbox.find(client->account); mail != mailbox.end()) {
            if (mail->second.until > Clock::now()) Send(client, mail->second.verdict);
            mailbox.erase(mail);
        }
    }

    // The connection died (or was replaced): the player turns inactive for the grace period.
    void Lost(const std::shared_ptr<Client>& client) {
        std::lock_guard dir(mutex);
        if (auto live = accounts.find(client->account); live != accounts.end() && live->second.lock() == client)
            accounts.erase(live);
        auto room = RoomOf(client);
        if (!room) return;
        std::lock_guard lock(room->mutex);
        int actor;
        {
            std::lock_guard c(client->mutex);
            actor = client->actor;
            client->room.reset();
            client->actor = 0;
        }
        auto it = room->players.find(actor);
        // If a newer connection has taken the seat through Rejoin, the seat names that client, and
        // the late end of the old connection must not mark it inactive.
        if (room->gone || it == room->players.end() || it->second.client != client) return;
        Player& player = it->second;
        // Without a grace period a lost connection counts as leaving for good, though not as
        // quitting.
        if (limits.rejoinGrace.count() == 0) {
            RemovePlayer(*room, actor, false);
            return;
        }
        player.active = false;
        spdlog::info("player lost room={} actor={} account={} grace_ms={}", room->name, actor, player.account,
                     limits.rejoinGrace.count());
        // This is what lets Connect offer the room and Rejoin find the seat; it is keyed by
        // account because the next connection will be a new client object.
        pending[player.account] = Pending{room, actor};
        room->ToActive({{"ev", "playerLeft"}, {"actor", actor}, {"inactive", true}});
        PickMaster(*room);
        Publish(*room);
        player.grace = std::make_shared<net::steady_timer>(ioc, limits.rejoinGrace);
        std::weak_ptr<Room> weakRoom = room;
        std::weak_ptr<Impl> weakSelf = shared_from_this();
        // The client is captured to recognise this particular loss. Holding it also keeps its
        // address from being reused by a newer connection, which would defeat the comparison
        // below.
        player.grace->async_wait([weakSelf, weakRoom, actor, client](const boost::system::error_code& ec) {
            auto self = weakSelf.lock();
            auto r = weakRoom.lock();
            if (ec || !self || !r) return;
            std::lock_guard d(self->mutex);
            std::lock_guard l(r->mutex);
            auto p = r->players.find(actor);
            // Cancelling does not stop a handler that is already queued, so a player who returned
            // in the last moment is recognised here by being active, or by a different client if
            // lost once more.
            if (r->gone || p == r->players.end() || p->second.active || p->second.client != client) return;
            spdlog::info("rejoin grace over room={} actor={}", r->name, actor);
            self->RemovePlayer(*r, actor, false);
        });
    }

    void Leave(const std::shared_ptr<Client>& client, const Json& id) {
        std::lock_guard dir(mutex);
        auto room = RoomOf(client);
        if (!room) return Send(client, Fail("leave", id, "notInRoom"));
        std::lock_guard lock(room->mutex);
        int actor;
        {
            std::lock_guard c(client->mutex);
            actor = client->actor;
        }
        // The client is cut loose first, so it is free to join elsewhere even if the room turns
        // out to be gone already.
        SetRoom(client, nullptr, 0);
        spdlog::info("player left room={} actor={} account={}", room->name, actor, client->account);
        // Leaving on purpose counts as quitting: in a battle under way the other seat wins. The
        // leaver is still an active player when the verdict is sent, so it gets that before the
        // reply to leave.
        if (!room->gone) RemovePlayer(*room, actor, true);
        Send(client, Ok("leave", id));
    }

    // Twelve hex digits.
    static std::string RandomRoomName() {
        std::uint64_t bits = common::RandomU64();
        // Six of the eight random bytes are used, two digits each. The result satisfies ValidName,
        // as a name given by a player has to.
        return common::ToHex(reinterpret_cast<const std::uint8_t*>(&bits), 6);
    }

    // A room's options as createRoom (or joinRandom's "create") gives them.
    struct RoomOptions {
        // Empty asks for a random name.
        std::string name;
        int maxPlayers = 2;
        int duration = kDefaultTurnSeconds;
        bool open = true, visible = true;
        Json props = Json::object();
        std::vector<std::string> lobbyProps;
        // Filled in by ReadOptions from the gamelvl property. Null makes a plain room, in which
        // moves are relayed without shot or seat checks.
        const common::OnlineLevel* level = nullptr;
    };
    enum class OptionsRead { Ok, Malformed, Invalid };  // Malformed closes the connection; Invalid is badRequest
    // Shapes are checked before any value is read, because value() throws when a field has the
    // wrong type. Limits come second and are only collected in a flag, as breaking them merely
    // gets an error reply.
    OptionsRead ReadOptions(const Json& m, RoomOptions& options) const {
        if (m.contains("name") && !m["name"].is_string()) return OptionsRead::Malformed;
        for (const char* key : {"open", "visible"})
            if (m.contains(key) && !m[key].is_boolean()) return OptionsRead::Malformed;
        for (const char* key : {"maxPlayers", "turnDuration"})
            if (m.contains(key) && !m[key].is_number_integer()) return OptionsRead::Malformed;
        if ((m.contains("props") && !m["props"].is_object()) || (m.contains("lobbyProps") && !m["lobbyProps"].is_array()))
            return OptionsRead::Malformed;
        options.name = m.value("name", std::string());
        options.maxPlayers = m.value("maxPlayers", 2);
        options.duration = m.value("turnDuration", kDefaultTurnSeconds);
        options.open = m.value("open", true);
        options.visible = m.value("visible", true);
        options.props = m.value("props", Json::object());
        for (const Json& key : m.value("lobbyProps", Json::array())) {
            if (!key.is_string()) return OptionsRead::Malformed;
            options.lobbyProps.push_back(key);
        }
        bool valid = options.maxPlayers >= 1 && options.maxPlayers <= 2 && options.duration >= 1 &&
                     options.duration <= 600 && options.props.size() <= kMaxCustomProps &&
                     options.lobbyProps.size() <= kMaxCustomProps && (options.name.empty() || ValidName(options.name));
        for (const auto& [key, value] : options.props.items()) {
            // Unlike ServerOwned this lets gamelvl through: the creator chooses the level once,
            // and SetProps refuses to change it afterwards.
            if (key.empty() || key.size() > kMaxPropKeyBytes || !ValidPropValue(value) || key == "Turn" || key == "TStart")
                valid = false;
        }
        if (options.props.contains("gamelvl")) {
            const Json& level = options.props["gamelvl"];
            // A level that is no integer or that Find does not know leaves the pointer null, and
            // the whole request becomes invalid.
            options.level = level.is_number_integer() ? levels.Find(level.get<long long>()) : nullptr;
            if (!options.level) valid = false;
        }
        return valid ? OptionsRead::Ok : OptionsRead::Invalid;
    }

    // Returns false only for a malformed message; a request that is merely invalid has been
    // answered and returns true.
    bool CreateRoomCall(const std::shared_ptr<Client>& client, const Json& m, const Json& id) {
        RoomOptions options;
        switch (ReadOptions(m, options)) {
            case OptionsRead::Malformed: return false;
            case OptionsRead::Invalid: return Send(client, Fail("createRoom", id, "badRequest")), true;
            case OptionsRead::Ok: break;
        }
        CreateRoom(client, std::move(options), id, false, "createRoom");
        return true;
    }

    // `claimed`: the name is this node's in the shared directory (or Redis is not there).
    // `op`: the call answered, createRoom or a joinRandom that found no room.
    void CreateRoom(const std::shared_ptr<Client>& client, RoomOptions options, const Json& id, bool claimed,
                    const std::string& op) {
        // With Redis up this runs twice: the first pass claims the name there, and the callback
        // calls again with claimed set, which goes straight to the local part.
        if (!claimed && SharedUp()) {
            // Names are unique across the nodes: the directory takes the name first.
            {
                std::lock_guard dir(mutex);
                if (RoomOf(client)) return Send(client, Fail(op, id, "inRoom"));
                auto world = worlds.find(client->world);
                if (!options.name.empty() && world != worlds.end() && world->second.count(options.name))
                    return Send(client, Fail(op, id, "exists"));
            }
            // The claim needs a concrete name, so a random one is chosen now instead of in
            // CreateHere.
            if (options.name.empty()) options.name = RandomRoomName();
            // Announced with one active player, the creator, although the room does not exist yet;
            // Enter publishes the real state as soon as it does.
            Json entry = Entry(shared->nodeUrl, options.name, 1, 1, options.maxPlayers, options.open, options.visible,
                               options.props, options.lobbyProps);
            std::weak_ptr<Impl> weak = shared_from_this();
            std::vector<std::string> publish = {"EVAL", kPublishScript, "3", RoomKey(client->world, options.name),
                                                IndexKey(client->world), SeatsPrefix(client->world) + options.name,
                                                entry.dump(), std::to_string(shared->ttl.count()), shared->nodeUrl,
                                                "create", std::to_string(NowMs()), ""};
            shared->redis->Command(std::move(publish),
                                   [weak, client, options = std::move(options), id, op](const common::RespReply* reply) {
                                       auto self = weak.lock();
                                       // A creator whose connection is gone gets no room. The
                                       // claimed name is then not refreshed and lapses with its
                                       // time to live.
                                       if (!self || !client->peer.lock()) return;
                                       // No answer: Redis is gone, and this node decides alone.
                                       if (reply && reply->type == ':' && reply->integer == 0)
                                           return Send(client, Fail(op, id, "exists"));
                                       self->CreateRoom(client, options, id, true, op);
                                   });
            return;
        }

        std::lock_guard dir(mutex);
        // Checked again after the wait for Redis, because the client may have entered a room
        // through another call in between.
        if (RoomOf(client)) return Send(client, Fail(op, id, "inRoom"));
        CreateHere(client, std::move(options), id, op);
    }

    // Directory locked.
    void CreateHere(const std::shared_ptr<Client>& client, RoomOptions options, const Json& id, const std::string& op) {
        // This may create the world's entry. The refusal below cannot leave it empty, since a name
        // can only be taken if the world already has a room.
        auto& rooms = worlds[client->world];
        std::string name = std::move(options.name);
        if (name.empty()) {
            do name = RandomRoomName();
            while (rooms.count(name));
        } else if (rooms.count(name)) {
            return Send(client, Fail(op, id, "exists"));
        }
        auto room = std::make_shared<Room>(ioc);
        std::lock_guard lock(room->mutex);
        room->world = client->world;
        room->name = name;
        room->order = nextOrder++;
        room->createdMs = NowMs();
        room->maxPlayers = options.maxPlayers;
        room->open = options.open;
        room->visible = options.visible;
        room->lobbyProps = std::move(options.lobbyProps);
        room->props = std::move(options.props);
        room->turnDuration = options.duration;
        if (options.level) {
            room->battle.level = options.level;
            // One flag per bottle, sized together with setting the level, because ParseShotRecord
            // uses the level's bottle index directly on this vector.
            room->battle.broken.assign(options.level->bottles.size(), false);
        }
        rooms[name] = room;
        stats.roomsCreated.fetch_add(1, std::memory_order_relaxed);
        spdlog::info("room created world=\"{}\" room={} account={}", client->world, name, client->account);
        Enter(*room, room, client, op, id, /*created=*/true);
    }

    // Directory locked: the oldest open room of the client's world here with a free seat, an
    // active player and every expected property.
    std::shared_ptr<Room> BestHere(const std::shared_ptr<Client>& client, const Json& expected) {
        // The room is returned unlocked. Players enter and leave only under the directory lock, so
        // a caller that still holds it finds the free seat there when it locks the room.
        std::shared_ptr<Room> best;
        auto world = worlds.find(client->world);
        if (world == worlds.end()) return best;
        for (const auto& [name, room] : world->second) {
            std::lock_guard lock(room->mutex);
            // Seats are counted with inactive players included, as a lost player may still come
            // back to its own.
            if (!room->open || !room->visible || static_cast<int>(room->players.size()) >= room->maxPlayers) continue;
            // A room whose only player lost its connection would keep a joiner waiting.
            if (std::none_of(room->players.begin(), room->players.end(), [](const auto& entry) { return entry.second.active; }))
                continue;
            bool matches = true;
            // Every expected key must be present with an equal value; extra properties of the room
            // do not matter, and an empty expectation fits any room.
            for (const auto& [key, value] : expected.items())
                if (!room->props.contains(key) || room->props[key] != value) matches = false;
            if (matches && (!best || room->order < best->order)) best = room;
        }
        return best;
    }

    bool Join(const std::shared_ptr<Client>& client, const Json& m, const Json& id, bool random) {
        const std::string op = random ? "joinRandom" : "joinRoom";
        if (random && m.contains("expected") && !m["expected"].is_object()) return false;
        if (!random && (!m.contains("name") || !m["name"].is_string())) return false;
        // joinRandom's "create": the room to make when none fits, in the same step, so two
        // players searching at the same moment meet instead of each waiting in a room of its own.
        std::optional<RoomOptions> create;
        if (random && m.contains("create")) {
            if (!m["create"].is_object()) return false;
            RoomOptions options;
            const OptionsRead read = ReadOptions(m["create"], options);
            if (read == OptionsRead::Malformed) return false;
            // A room made by a random join must not bring a name: it gets a random one, so the
            // request cannot fail because the name is taken.
            if (read == OptionsRead::Invalid || !options.name.empty())
                return Send(client, Fail(op, id, "badRequest")), true;
            create = std::move(options);
        }
        if (!SharedUp()) return JoinHere(client, m, id, random, op, create), true;
        // Several nodes: a seat here is taken through the directory too, so that a joiner
        // sent here from another node keeps the seat held for it.
        Json expected = m.value("expected", Json::object());
        // The search only notes a name and then lets go of the lock. The room may change before
        // Redis answers, which is why JoinHere checks it all again.
        std::string candidate;
        {
            std::lock_guard dir(mutex);
            if (RoomOf(client)) return Send(client, Fail(op, id, "inRoom")), true;
            if (random) {
                if (auto best = BestHere(client, expected)) candidate = best->name;
            } else if (auto world = worlds.find(client->world);
                       world != worlds.end() && world->second.count(m["name"].get<std::string>())) {
                candidate = m["name"];
            }
        }
        if (!candidate.empty()) {
            ClaimHere(client, op, id, candidate, random, expected, create);
        } else {
            // The fifth argument has two meanings: the expected properties for a random join, the
            // room's name otherwise.
            LookElsewhere(client, op, id, random, random ? expected : m["name"], create);
        }
        return true;
    }

    void ClaimHere(const std::shared_ptr<Client>& client, const std::string& op, const Json& id, const std::string& name,
                   bool random, const Json& expected, const std::optional<RoomOptions>& create) {
        std::weak_ptr<Impl> weak = shared_from_this();
        // The hold function is put in front of the script that calls it. It reads the account and
        // the hold time from ARGV 1 and 2, so every script joined to it must receive those two
        // first.
        std::string body = std::string(kHoldFunction) + kClaimBody;
        shared->redis->Command(
            {"EVAL", body, "2", RoomKey(client->world, name), SeatsPrefix(client->world) + name, client->account,
             std::to_string(shared->seatHold.count())},
            [weak, client, op, id, name, random, expected, create](const common::RespReply* reply) {
                auto self = weak.lock();
                if (!self || !client->peer.lock()) return;
                // Code 2 is closed and 3 is full. A random join then tries other nodes, while a
                // join by name is told full here or closed by JoinHere.
                std::int64_t code = ScriptCode(reply);
                // Full or closed once the seats held for joiners of other nodes count.
                if ((code == 2 || code == 3) && random) return self->LookElsewhere(client, op, id, true, expected, create);
                if (code == 3) return Send(client, Fail(op, id, "full"));
                // Held (1), not in the directory yet (0) or no answer (-1): this node decides.
                self->JoinHere(client, Json{{"name", name}}, id, false, op);
            });
    }

    // Not here: the directory's rooms of other nodes. A fit is answered with a redirect, its
    // seat held for the joiner. A random join with `create` that finds none makes the room here;
    // across nodes, two searches at the same moment may still each make one.
    void LookElsewhere(const std::shared_ptr<Client>& client, const std::string& op, const Json& id, bool random,
                       const Json& what, const std::optional<RoomOptions>& create) {
        std::weak_ptr<Impl> weak = shared_from_this();
        auto done = [weak, client, op, id, random, create](const common::RespReply* reply) {
            auto self = weak.lock();
            if (!self || !client->peer.lock()) return;
            std::int64_t code = ScriptCode(reply);
            Json entry = ScriptEntry(reply);
            // An entry that names this node does not count: redirecting there would send the
            // client back to where it just failed to find the room.
            bool elsewhere = entry.is_object() && entry.contains("node") && entry["node"].is_string() &&
                             entry["node"] != self->shared->nodeUrl && entry.contains("name") && entry["name"].is_string();
            if (code == 1 && elsewhere) return self->Redirect(client, op, id, entry);
            // Made with claimed false, so the new room's random name is first taken in Redis like
            // any other.
            if (random && create) return self->CreateRoom(client, *create, id, false, op);
            if (random) return Send(client, Fail(op, id, "noMatch"));
            if (code == 2 && elsewhere) return Send(client, Fail(op, id, "closed"));
            if (code == 3 && elsewhere) return Send(client, Fail(op, id, "full"));
            // Covers a join by name that found nothing, got no answer from Redis, or met only an
            // entry of this node.
            Send(client, Fail(op, id, "noRoom"));
        };
        std::string hold = std::to_string(shared->seatHold.count());
        if (random) {
            shared->redis->Command({"EVAL", std::string(kHoldFunction) + kFindBody, "1", IndexKey(client->world),
                                    client->account, hold, what.dump(), shared->nodeUrl, SeatsPrefix(client->world)},
                                   done);
        } else {
            std::string name = what;
            // No room can have been created under a name that fails this test, so it is answered
            // without asking Redis, and the key is built only from accepted characters.
            if (!ValidName(name)) return Send(client, Fail(op, id, "noRoom"));
            shared->redis->Command({"EVAL", std::string(kHoldFunction) + kClaimBody, "2", RoomKey(client->world, name),
                                    SeatsPrefix(client->world) + name, client->account, hold},
                                   done);
        }
    }

    // This node's rooms only. `create`: the room a random join makes when none fits.
    void JoinHere(const std::shared_ptr<Client>& client, const Json& m, const Json& id, bool random, const std::string& op,
                  const std::optional<RoomOptions>& create = std::nullopt) {
        std::lock_guard dir(mutex);
        if (RoomOf(client)) return Send(client, Fail(op, id, "inRoom"));
        if (random) {
            auto best = BestHere(client, m.value("expected", Json::object()));
            // Search and creation happen under one hold of the directory lock. A second search on
            // this node therefore starts after the room exists and can find it.
            if (!best && create) return CreateHere(client, *create, id, op);
            if (!best) return Send(client, Fail(op, id, "noMatch"));
            std::lock_guard lock(best->mutex);
            return Enter(*best, best, client, op, id);
        }
        auto world = worlds.find(client->world);
        std::string name = m["name"];
        std::shared_ptr<Room> room;
        if (world != worlds.end())
            if (auto it = world->second.find(name); it != world->second.end()) room = it->second;
        if (!room) return Send(client, Fail(op, id, "noRoom"));
        std::lock_guard lock(room->mutex);
        // Lost players still in their grace period count, so their seats cannot be taken by a
        // newcomer. A room both full and closed is reported as full.
        if (static_cast<int>(room->players.size()) >= room->maxPlayers) return Send(client, Fail(op, id, "full"));
        if (!room->open) return Send(client, Fail(op, id, "closed"));
        Enter(*room, room, client, op, id);
    }

    bool Rejoin(const std::shared_ptr<Client>& client, const Json& m, const Json& id) {
        if (!m.contains("room") || !m["room"].is_string()) return false;
        // Negative numbers are not unsigned here and are treated as malformed.
        if (m.contains("lastSeq") && !m["lastSeq"].is_number_unsigned()) return false;
        if (m.contains("lastTurn") && !m["lastTurn"].is_number_unsigned()) return false;
        std::uint64_t lastSeq = m.value("lastSeq", std::uint64_t{0});
        std::optional<std::uint64_t> lastTurn;
        if (m.contains("lastTurn")) lastTurn = m["lastTurn"].get<std::uint64_t>();
        std::lock_guard dir(mutex);
        if (RoomOf(client)) return Send(client, Fail("rejoin", id, "inRoom")), true;
        auto p = pending.find(client->account);
        auto room = p == pending.end() ? nullptr : p->second.room.lock();
        if (!room || room->name != m["room"] || room->world != client->world) return Send(client, Fail("rejoin", id, "noRoom")), true;
        std::lock_guard lock(room->mutex);
        auto it = room->players.find(p->second.actor);
        // An active seat means another connection has already reclaimed it. Every refusal gives
        // the same noRoom code.
        if (room->gone || it == room->players.end() || it->second.active) return Send(client, Fail("rejoin", id, "noRoom")), true;
        Player& player = it->second;
        if (player.grace) player.grace->cancel();
        player.grace.reset();
        // From now on the seat names the new client, so a late Lost of the old connection or its
        // queued grace handler no longer matches it.
        player.client = client;
        player.active = true;
        int actor = player.actor;
        // Erased only after the actor number has been read through the same iterator.
        pending.erase(p);
        SetRoom(client, room, actor);
        stats.rejoins.fetch_add(1, std::memory_order_relaxed);
        spdlog::info("rejoined room={} actor={} account={}", room->name, actor, client->account);
        room->ToActive({{"ev", "playerReturned"}, {"actor", actor}}, actor);
        Publish(*room);
        Json reply = Ok("rejoin", id);
        reply["room"] = room->Describe();
        reply["actor"] = actor;
        Send(client, reply);
        // Follows the reply, so the device knows the room before the moves arrive. With moves 3 to
        // 7 kept and lastSeq 4, it gets 5, 6 and 7 in that order.
        for (const Room::KeptMove& move : room->moves)
            if (move.seq > lastSeq) client->Send(move.text);
        // A turn begun while the player was away comes after the moves of the turns before it,
        // as it did for the others; without it the player's device would still be in its
        // last turn. So does the end of its time.
        if (lastTurn && room->turn >= 1) {
            // If the player last saw turn 2 and the room is in turn 3, it gets turnBegins for 3
            // only; turns skipped in between are not replayed one by one.
            if (static_cast<std::uint64_t>(room->turn) > *lastTurn)
                client->Send(room->TurnBegunEvent().dump());
            if (room->timeEnded) client->Send(Json{{"ev", "turnTimeEnds"}, {"turn", room->turn}}.dump());
        }
        return true;
    }

    // The room the client is in, locked, with its player; or an error reply sent.
    struct InRoom {
        std::shared_ptr<Room> room;
        // Declared after room, so it is destroyed first: the mutex is unlocked before the last
        // reference to the room can go. The player pointer below is valid only as long as this
        // lock is held.
        std::unique_lock<std::mutex> lock;
        Player* player = nullptr;
    };
    InRoom Locate(const std::shared_ptr<Client>& client, const std::string& op, const Json& id) {
        InRoom found;
        found.room = RoomOf(client);
        if (found.room) {
            found.lock = std::unique_lock(found.room->mutex);
            int actor;
            {
                std::lock_guard c(client->mutex);
                // The client may have changed rooms between RoomOf and the lock. It then gets
                // actor 0, which matches no player, and the call ends as notInRoom.
                actor = client->room == found.room ? client->actor : 0;
            }
            auto it = found.room->players.find(actor);
            // The seat must still belong to this very connection, so one that has been replaced
            // can no longer act for the player.
            if (!found.room->gone && it != found.room->players.end() && it->second.client == client) found.player = &it->second;
        }
        if (!found.player) Send(client, Fail(op, id, "notInRoom"));
        return found;
    }

    bool SetProps(const std::shared_ptr<Client>& client, const Json& m, const Json& id) {
        if (m.contains("props") && !m["props"].is_object()) return false;
        for (const char* key : {"open", "visible"})
            if (m.contains(key) && !m[key].is_boolean()) return false;
        Json changes = m.value("props", Json::object());
        auto in = Locate(client, "setProps", id);
        if (!in.player) return true;
        Room& room = *in.room;
        // Changes go into a copy, so a bad key halfway through the list leaves the room exactly as
        // it was.
        Json merged = room.props;
        for (const auto& [key, value] : changes.items()) {
            if (ServerOwned(key)) return Send(client, Fail("setProps", id, "readOnly")), true;
            if (key.empty() || key.size() > kMaxPropKeyBytes || !ValidPropValue(value))
                return Send(client, Fail("setProps", id, "badRequest")), true;
            // Null removes a key and is not stored. The limit below therefore applies to the
            // result: a full room can swap one property for another in a single call.
            if (value.is_null()) merged.erase(key);
            else merged[key] = value;
        }
        if (merged.size() > kMaxCustomProps) return Send(client, Fail("setProps", id, "badRequest")), true;
        room.props = std::move(merged);
        room.open = m.value("open", room.open);
        room.visible = m.value("visible", room.visible);
        Publish(room);
        Send(client, Ok("setProps", id));
        // Carries only what changed, nulls included, and goes to the sender as well, after its
        // reply.
        room.ToActive({{"ev", "props"}, {"props", changes}, {"open", room.open}, {"visible", room.visible}, {"by", in.player->actor}});
        return true;
    }

    bool Raise(const std::shared_ptr<Client>& client, const Json& m, const Json& id) {
        if (!m.contains("code") || !m["code"].is_number_integer()) return false;
        if (m.contains("reliable") && !m["reliable"].is_boolean()) return false;
        int code = m["code"];
        if (code < 0 || code > 255) return false;
        Json content = m.value("content", Json(nullptr));
        auto in = Locate(client, "raise", id);
        if (!in.player) return true;
        if (content.dump().size() > kMaxEventBytes) return Send(client, Fail("raise", id, "badRequest")), true;
        // Remembered on the seat because the connection may die before a leave arrives;
        // GiveVerdict then still treats the departure as quitting.
        if (code == kQuitEventCode) in.player->quitting = true;
        stats.eventsRelayed.fetch_add(1, std::memory_order_relaxed);
        Send(client, Ok("raise", id));
        // The sender does not get its own event back. Events are not kept either, so unlike moves
        // they are not replayed on a rejoin.
        in.room->ToActive({{"ev", "event"}, {"code", code}, {"content", content}, {"sender", in.player->actor}}, in.player->actor);
        return true;
    }

    void BeginTurn(const std::shared_ptr<Client>& client, const Json& id) {
        auto in = Locate(client, "beginTurn", id);
        if (!in.player) return;
        Room& room = *in.room;
        Player& player = *in.player;
        if (room.master != player.actor) return Send(client, Fail("beginTurn", id, "notMaster"));
        if (room.IsBattle()) {
            if (room.battle.over || room.turn >= kShotsPerBattle) return Send(client, Fail("beginTurn", id, "battleOver"));
            if (room.turn == 0) {
                int other = 0;
                for (const auto& [actor, p] : room.players)
                    if (actor != player.actor && p.active) other = actor;
                // A battle starts only against an opponent who is connected right now, since both
                // seats are fixed at this moment for all its turns.
                if (other == 0) return Send(client, Fail("beginTurn", id, "badRequest"));
                // The master shoots the odd turns. If actor 2 is master and actor 1 the other, 2
                // shoots turns 1, 3, 5, 7 and 9 and 1 shoots the even ones, even if the master
                // changes later.
                room.battle.oddSeat = player.actor;
                room.battle.evenSeat = other;
                room.battle.scores = {{player.actor, 0}, {other, 0}};
            } else {
                auto shooter = room.players.find(room.battle.ShooterOf(room.turn));
                // The shooter may have left the room, so it is looked up first. Without its finish
                // only the end of the turn's time allows the next turn.
                bool shooterDone = shooter != room.players.end() && shooter->second.finishedTurn == room.turn;
                if (!shooterDone && !room.timeEnded) return Send(client, Fail("beginTurn", id, "finished"));
            }
        }
        room.turn += 1;
        room.turnStartMs = NowMs();
        room.timeEnded = false;
        int turn = room.turn;
        Json reply = Ok("beginTurn", id);
        reply["turn"] = turn;
        reply["duration"] = room.turnDuration;
        Send(client, reply);
        room.ToActive(room.TurnBegunEvent());
        // Setting a new expiry cancels the wait for the previous turn, so one timer serves the
        // room throughout.
        room.turnTimer.expires_after(std::chrono::seconds(room.turnDuration));
        // The timer is a member of the room; a shared pointer in its handler would keep the room
        // alive through itself.
        std::weak_ptr<Room> weak = in.room;
        room.turnTimer.async_wait([weak, turn](const boost::system::error_code& ec) {
            auto r = weak.lock();
            if (ec || !r) return;
            std::lock_guard lock(r->mutex);
            // A handler of the previous turn may already be queued when the timer is set anew;
            // comparing turn numbers keeps it from ending the new turn.
            if (r->gone || r->turn != turn || r->timeEnded) return;
            r->timeEnded = true;
            r->ToActive({{"ev", "turnTimeEnds"}, {"turn", turn}});
        });
    }

    bool Move(const std::shared_ptr<Client>& client, const Json& m, const Json& id) {
        if (!m.contains("turn") || !m["turn"].is_number_integer() || !m.contains("content") || !m["content"].is_string())
            return false;
        if (m.contains("finished") && !m["finished"].is_boolean()) return false;
        int turn = m["turn"];
        const std::string& content = m["content"].get_ref<const std::string&>();
        bool finished = m.value("finished", false);
        auto in = Locate(client, "move", id);
        if (!in.player) return true;
        Room& room = *in.room;
        Player& player = *in.player;
        // Returns true because a refused move has been answered and the connection goes on. The
        // room is left as it was.
        auto refuse = [&](const char* code) {
            stats.refused.fetch_add(1, std::memory_order_relaxed);
            spdlog::info("move refused room={} actor={} turn={} error={}", room.name, player.actor, turn, code);
            Send(client, Fail("move", id, code));
            return true;
        };
        if (content.size() > kMaxMoveBytes) return refuse("badRequest");
        // Rejects a move that was still on its way when the next turn began, as well as one sent
        // ahead.
        if (turn != room.turn) return refuse("wrongTurn");
        if (player.finishedTurn == turn) return refuse("finished");
        bool shot = content.rfind(kShotPrefix, 0) == 0;
        if (room.IsBattle()) {
            if (room.battle.over) return refuse("battleOver");
            // On turn 0 both players may move, which is how each one reports ready; from turn 1 on
            // only the turn's shooter may.
            if (turn >= 1 && room.battle.ShooterOf(turn) != player.actor) return refuse("notYourTurn");
            if (shot) {
                // One shot per turn and none on turn 0. Other content from the shooter is relayed
                // in a battle without further checks.
                if (turn < 1 || room.battle.lastShotTurn == turn) return refuse("badShot");
                auto hits = ParseShotRecord(std::string_view(content).substr(kShotPrefix.size()), *room.battle.level,
                                            room.battle.broken);
                if (!hits) return refuse("badShot");
                // Reached only when the whole record is valid, so the flags and the score change
                // together or not at all.
                for (int hit : *hits) room.battle.broken[static_cast<std::size_t>(hit)] = true;
                // Two bottles bring 2 * 5 = 10 points. A miss gives an empty list and no points,
                // yet still counts as the turn's shot.
                room.battle.scores[player.actor] += kPointsPerBottle * static_cast<int>(hits->size());
                room.battle.shots += 1;
                room.battle.lastShotTurn = turn;
            }
            if (turn == 0) room.battle.ready.insert(player.actor);
        }
        // Numbered under the room's lock, so the numbers rise in the order the moves are sent,
        // which the replay in Rejoin relies on. Refused moves use up no number.
        const std::uint64_t seq = room.nextSeq++;
        std::string event = MoveEvent(turn, player.actor, content, finished, seq);
        room.moves.push_back({seq, event});
        if (room.moves.size() > kMaxKeptMoves) room.moves.pop_front();
        stats.movesRelayed.fetch_add(1, std::memory_order_relaxed);
        client->Send(OkText("move", id));
        // The mover receives its own move too, after the reply, in the same bytes kept for a
        // replay.
        room.ToActive(event);
        if (finished) {
            player.finishedTurn = turn;
            room.ToActive({{"ev", "playerFinished"}, {"turn", turn}, {"actor", player.actor}});
            AnnounceCompletedIfAll(room);
            // The battle ends when the shooter of turn 10, the even seat, finishes it. The shot
            // alone is not enough, as the shooter may still send other moves in that turn.
            if (room.IsBattle() && turn == kShotsPerBattle && room.battle.ShooterOf(turn) == player.actor)
                room.battle.over = true;
        }
        return true;
    }

    void JoinLobby(const std::shared_ptr<Client>& client, const Json& id) {
        // Answers once with the rooms of this node as they are now; the client is not signed up
        // for later changes. Closed rooms are listed with open false, hidden ones are left out.
        std::lock_guard dir(mutex);
        Json list = Json::array();
        if (auto world = worlds.find(client->world); world != worlds.end())
            for (const auto& [name, room] : world->second) {
                std::lock_guard lock(room->mutex);
                if (!room->visible) continue;
                Json listed = Json::object();
                // Only properties the creator named in lobbyProps are shown, and those not set at
                // the moment are skipped.
                for (const std::string& key : room->lobbyProps)
                    if (room->props.contains(key)) listed[key] = room->props[key];
                list.push_back({{"name", name}, {"players", room->players.size()}, {"maxPlayers", room->maxPlayers},
                                {"open", room->open}, {"props", listed}});
            }
        Json reply = Ok("joinLobby", id);
        reply["rooms"] = list;
        Send(client, reply);
    }
};

Directory::Directory(net::io_context& ioc, common::OnlineLevels levels, Limits limits, std::optional<SharedDirectory> shared)
    : impl_(std::make_shared<Impl>(ioc, std::move(shared), std::move(levels), limits, stats_)) {
    // Cannot move into Impl's constructor: weak_from_this yields a usable pointer only once a
    // shared_ptr owns the object.
    impl_->StartRefresh();
}

// Rooms and their clients point at each other while players sit in them; part them so both go.
Directory::~Directory() {
    std::lock_guard dir(impl_->mutex);
    for (auto& [world, rooms] : impl_->worlds)
        for (auto& [name, room] : rooms) {
            std::lock_guard lock(room->mutex);
            // Tells a handler that still holds the room pointer to stop once it gets the lock.
            // Nothing is taken out of the shared directory here; that is left to Withdraw.
            room->gone = true;
            room->turnTimer.cancel();
            for (auto& [actor, player] : room->players) {
                if (player.grace) player.grace->cancel();
                impl_->SetRoom(player.client, nullptr, 0);
            }
            room->players.clear();
        }
    impl_->worlds.clear();
}

void Directory::Connect(const std::shared_ptr<Client>& client, const Json& id) { impl_->Connect(client, id); }

// Returns false when the message breaks the protocol, and true once the operation has taken it on,
// even if the answer is an error or comes later from a Redis callback.
bool Directory::Handle(const std::shared_ptr<Client>& client, const Json& m) {
    if (!m.contains("op") || !m["op"].is_string()) return false;
    const std::string& op = m["op"].get_ref<const std::string&>();
    // Echoed in the reply so the client can match it to its request; it may be an integer or left
    // out, which gives null.
    Json id = m.value("id", Json(nullptr));
    if (!id.is_null() && !id.is_number_integer()) return false;
    if (op == "connect") return false;  // only once, and the session handles it
    if (op == "joinLobby") return impl_->JoinLobby(client, id), true;
    if (op == "createRoom") return impl_->CreateRoomCall(client, m, id);
    if (op == "joinRandom") return impl_->Join(client, m, id, true);
    if (op == "joinRoom") return impl_->Join(client, m, id, false);
    if (op == "rejoin") return impl_->Rejoin(client, m, id);
    if (op == "setProps") return impl_->SetProps(client, m, id);
    if (op == "leave") return impl_->Leave(client, id), true;
    if (op == "raise") return impl_->Raise(client, m, id);
    if (op == "beginTurn") return impl_->BeginTurn(client, id), true;
    if (op == "move") return impl_->Move(client, m, id);
    return false;
}

void Directory::Disconnected(const std::shared_ptr<Client>& client) { impl_->Lost(client); }

// Takes the node's rooms out of the shared directory while leaving them in place here, so players
// already seated go on playing. There is no way back: withdrawn is not cleared again.
void Directory::Withdraw() {
    std::lock_guard dir(impl_->mutex);
    impl_->WithdrawAll();
}

std::size_t Directory::RoomCount() const {
    std::lock_guard lock(impl_->mutex);
    std::size_t count = 0;
    for (const auto& [world, rooms] : impl_->worlds) count += rooms.size();
    return count;
}

}  // namespace vantor::realtime
