// The online manager's turn relay: moves and game events received from the other device,
// the turn callbacks, and what the match sends through the room.
#include <charconv>
#include <cmath>

#include <spdlog/spdlog.h>

#include "match/GameController.h"
#include "match/ShootingPlayer.h"
#include "match/ShootingWindList.h"
#include "online/OnlineManager.h"
#include "platform/core/Engine.h"
#include "shooting/MatchShooter.h"

namespace vantor {

namespace {

void Quietly(const RealtimeStatus& status) {
    if (!status.ok()) spdlog::warn("realtime send refused: {} {}", status.code, status.message);
}

std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The controller of an online battle in play; a bot battle or a level never hears the room.
Handle<GameController> OnlineController() {
    Handle<GameController> gc = GameController::instance();
    if (gc && gc->gameMode() != ShootingGameMode::OnlineBattle) return {};
    return gc;
}

}  // namespace

void OnlineManager::ResetTutnManager() { turns_ = TurnState{}; }

std::string OnlineManager::AddWindData() {
    ShootingWindList list;
    Random& random = engine().random();
    for (ShootingWind& wind : list.entries) {
        float x = 0;
        do {
            x = random.Range(-1.0f, 1.0f);
        } while (x > -0.3f && x < 0.3f);
        const float y = random.Range(-1.0f, 0.0f);
        const float length = std::sqrt(x * x + y * y);
        wind.direction = {x / length, y / length, 0};
        wind.intensity = random.Range(0.5f, 1.0f);
    }
    return list.Format();
}

void OnlineManager::OnEvent(std::uint8_t eventcode, const nlohmann::json& content, int senderid) {
    spdlog::info("Received event: {} Sender ID: {}", eventcode, senderid);
    const std::string text = content.is_string() ? content.get<std::string>() : content.is_null() ? "" : content.dump();
    switch (static_cast<NetEventCode>(eventcode)) {
        case NetEventCode::BeginPrivateGame:
        case NetEventCode::StartGame:
            if (inRoom()) LoadGameScene();
            break;
        case NetEventCode::StartWithBots:
            if (senderid != myActor_ && inRoom() && !sceneLoading_) LoadBots();
            break;
        case NetEventCode::Iquite:
            if (senderid != myActor_) iquit = true;
            break;
        default:
            break;
    }
    onGameEvent.Raise(static_cast<NetEventCode>(eventcode), text, senderid);
}

void OnlineManager::OnTurnBegins(int turn, int duration) {
    spdlog::info("OnTurnBegins turn: {}", turn);
    isTimeout = false;
    turns_.beganTurn = turn;
    turns_.beganAt = engine().time().unscaledTimeAsDouble();
    turns_.duration = duration;
    if (Handle<GameController> gc = OnlineController()) gc->ChangeBattlePlayer();
}

void OnlineManager::OnMove(int turn, int actor, const std::string& move, bool finished) {
    if (finished) {
        spdlog::info("OnTurnFinished: {} turn: {} action: {}", actor, turn, move);
        if (actor == myActor_) turns_.finishedTurn = std::max(turns_.finishedTurn, turn);
        if (move == "FINISH") StartCoroutine(StartNewTurn(search_));
        return;
    }
    spdlog::info("OnPlayerMove: {} turn: {} action: {}", actor, turn, move);
    // Own moves come back from the server too; the actor number tells them, not the name.
    if (actor == myActor_) return;
    spdlog::info("Its Not me");
    Handle<GameController> gc = OnlineController();
    const bool shot = move.starts_with("+M");
    // The opponent's shot and its record belong to the turn they were sent in: a stale or early
    // one is not this shot's and must not score, and at turn 0 (nobody's) a relayed FIRE would
    // pull this device's own trigger. The turn is the one this device heard begin, not the
    // room's: after a rejoin the room is turns ahead while the moves missed are played out.
    if ((shot || move == "FIRE") && (turn != turns_.beganTurn || turn < 1)) {
        spdlog::warn("'{}' of turn {} dropped in turn {}", shot ? "+Move" : "FIRE", turn, turns_.beganTurn);
        return;
    }
    if (shot) {
        if (!gc) return;
        std::string entry = move;
        for (std::size_t at; (at = entry.find("+Move")) != std::string::npos;) entry.erase(at, 5);
        gc->OnAddRoundData(Trimmed(entry), true);
        StartCoroutine(LoadBullet(search_));
    } else if (move == "FIRE") {
        if (gc)
            if (MatchShooter* shooter = MatchShooter::current()) shooter->SetOnlineStatus("FIRE");
    } else if (move == "READY") {
        if (GameController::oPlayer) GameController::oPlayer->isready = true;
    }
}

void OnlineManager::OnPlayerFinished(int turn, int actor) {
    if (actor == myActor_) turns_.finishedTurn = std::max(turns_.finishedTurn, turn);
}

void OnlineManager::OnTurnCompleted(int turn) {
    spdlog::info("OnTurnCompleted turn: {}", turn);
    turns_.completedTurn = turn;
}

void OnlineManager::OnTurnTimeEnds(int turn) {
    if (turn < 1 || turns_.timedOutTurn == turn) return;
    turns_.timedOutTurn = turn;
    isTimeout = true;
    spdlog::info("OnTurnTimeEnds: Calling OnTurnCompleted");
    if (Handle<GameController> gc = OnlineController()) gc->TimeOut();
}

Routine OnlineManager::StartNewTurn(int search) {
    co_await WaitForSeconds{kMoveDelay};
    if (search != search_) co_return;
    // The battle's last shot is finished: there is no turn to begin (the room would refuse it).
    if (turn() >= GameController::kShotsPerRound) co_return;
    if (isMasterClient()) BeginTurn();
}

Routine OnlineManager::LoadBullet(int search) {
    co_await WaitForSeconds{kMoveDelay};
    if (search != search_ || !OnlineController()) co_return;
    if (MatchShooter* shooter = MatchShooter::current()) shooter->SetOnlineStatus("LOADBULLET");
}

bool OnlineManager::isMasterClient() const {
    const RealtimeApi* api = Api();
    return api && api->isMasterClient();
}

int OnlineManager::turn() const {
    const RealtimeApi* api = Api();
    return api ? api->turn() : 0;
}

void OnlineManager::BeginTurn() {
    if (RealtimeApi* api = Api(); api && api->room() && api->isMasterClient()) api->BeginTurn(Quietly);
}

void OnlineManager::SendMove(std::string_view move, bool finished) {
    RealtimeApi* api = Api();
    if (reconnecting_) {
        heldMoves_.push_back({turns_.beganTurn, std::string(move), finished});
        return;
    }
    if (!api || !api->room()) return;
    const int turn = api->turn();
    // A move caught by the drop (not sent, or no reply before the socket closed) is held too;
    // one the server did take is refused when sent again, which changes nothing.
    api->SendMove(turn, std::string(move), finished,
                  [self = Handle<OnlineManager>(this), search = search_, held = HeldMove{turn, std::string(move), finished}](
                      const RealtimeStatus& status) {
                      if (OnlineManager* live = self.get(); live && live->LostToTheDrop(status, search)) {
                          live->heldMoves_.push_back(held);
                          return;
                      }
                      Quietly(status);
                  });
}

bool OnlineManager::LostToTheDrop(const RealtimeStatus& status, int search) const {
    const bool dropped = status.error == RealtimeError::NotConnected || status.error == RealtimeError::Unreachable;
    // The socket's end reports its unanswered calls before the loss itself: hold only what
    // belongs to a battle still in play.
    Handle<GameController> gc = OnlineController();
    const bool playing = gc && !GameController::IsFinal(gc->gameStatus);
    return dropped && playing && search_ == search;
}

void OnlineManager::SendHeldMoves() {
    std::vector<HeldMove> held = std::move(heldMoves_);
    heldMoves_.clear();
    std::set<std::string> keys = std::move(heldPropertyKeys_);
    heldPropertyKeys_.clear();
    RealtimeApi* api = Api();
    if (!api || !api->room()) return;
    for (const std::string& key : keys) {
        spdlog::info("setting the held room property '{}'", key);
        api->SetRoomProperties({{key, wantedProperties_[key]}}, std::nullopt, std::nullopt, Quietly);
    }
    for (const HeldMove& m : held) {
        if (m.turn != api->turn()) continue;  // that turn is over: the server would refuse it
        spdlog::info("sending the held move '{}' of turn {}", m.move, m.turn);
        api->SendMove(m.turn, m.move, m.finished, Quietly);
    }
}

void OnlineManager::SetRoomProperty(std::string_view key, std::string_view value) {
    RealtimeApi* api = Api();
    wantedProperties_[std::string(key)] = std::string(value);
    if (reconnecting_) {
        heldPropertyKeys_.insert(std::string(key));
        return;
    }
    if (!api || !api->room()) return;
    // As with moves: one caught by the drop is held for the rejoin.
    api->SetRoomProperties({{std::string(key), std::string(value)}}, std::nullopt, std::nullopt,
                           [self = Handle<OnlineManager>(this), search = search_,
                            key = std::string(key)](const RealtimeStatus& status) {
                               if (OnlineManager* live = self.get(); live && live->LostToTheDrop(status, search)) {
                                   live->heldPropertyKeys_.insert(key);  // its latest value goes again
                                   return;
                               }
                               Quietly(status);
                           });
}

std::string OnlineManager::RoomProperty(std::string_view key) const {
    const RealtimeApi* api = Api();
    if (!api || !api->room()) return {};
    const nlohmann::json& props = api->room()->props;
    const auto found = props.find(std::string(key));
    if (found == props.end()) return {};
    std::string value = found->is_string() ? found->get<std::string>() : found->dump();
    // The round as the other device wrote it: only ten shot entries are a round.
    if (key == "Round" && !RoomCheck::IsRound(value)) return {};
    return value;
}

void OnlineManager::RaiseEvent(NetEventCode code, std::string_view content) {
    RealtimeApi* api = Api();
    if (!api || !api->room()) return;
    nlohmann::json payload = std::string(content);
    if (code == NetEventCode::SendChatEmojiMessage) {
        // The emoji's index travels as a number.
        std::int32_t index = 0;
        const auto [at, error] = std::from_chars(content.data(), content.data() + content.size(), index);
        if (error != std::errc() || at != content.data() + content.size()) return;
        payload = index;
    }
    api->RaiseEvent(static_cast<std::uint8_t>(code), payload, true, Quietly);
}

bool OnlineManager::isFinishedByMe() const {
    const int now = turn();
    return now > 0 && turns_.finishedTurn == now;
}

bool OnlineManager::isCompletedByAll() const {
    const int now = turn();
    return now > 0 && turns_.completedTurn == now;
}

float OnlineManager::remainingSecondsInTurn() const {
    const int now = turn();
    if (now == 0 || turns_.beganTurn != now) return turnduration;
    const double left = turns_.duration - (engine().time().unscaledTimeAsDouble() - turns_.beganAt);
    return static_cast<float>(std::max(0.0, left));
}

}  // namespace vantor
