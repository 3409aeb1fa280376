/*
 * Plays a match without a person at the controls. Request checks the level text and stores the
 * level, Begin selects it and loads its scene, and AddPlayer puts an AutoPlayer into that scene.
 * The stored request is a static that outlives the scene change, which is how AddPlayer still
 * finds it. AutoPlayer then watches the match each frame, fires in one of two styles, and at the
 * end prints one JSON line and quits. Online play is handed over to OnlineAutoPlay.
 */
#include "content/AutoPlay.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "content/GameContent.h"
#include "content/OnlineAutoPlay.h"
#include "match/GameController.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "profile/PlayerDataManager.h"
#include "shooting/ShootingPlayerController.h"
#include "targets/GameLevel.h"
#include "targets/ShootingTarget.h"

namespace vantor {

namespace {

struct PendingLevel {
    std::string levelName;
    std::shared_ptr<GameLevel> level;
    AutoPlay::Style style = AutoPlay::Style::Computer;
};

// Holds one request; a later one replaces it. Neither Begin nor AddPlayer empties it, so each
// scene that calls AddPlayer gets a player until Cancel is called.
std::optional<PendingLevel>& Pending() {
    static std::optional<PendingLevel> request;
    return request;
}

std::optional<int> ParseIndex(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end check is what refuses
    // "3x". Empty text and numbers too large for an int come back as errors, and "-1" is refused
    // by its sign.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// Everything but LevelComplete reads as a loss, so call it only with a final status.
const char* StatusName(GameController::GameStatus status) {
    return status == GameController::GameStatus::LevelComplete ? "LevelComplete" : "LevelLose";
}

// Waits for the shooter to stand ready, picks what to shoot and hands it the shot; reports
// the outcome when the match ends.
class AutoPlayer final : public Component {
public:
    // The player's style: how long the finger waits before it presses, and holds the aim.
    static constexpr float kPressAfter = 0.5f;
    static constexpr float kHoldAim = 2.5f;

    std::string levelName;
    AutoPlay::Style style = AutoPlay::Style::Computer;

    void Update() override {
        Handle<GameController> gc = GameController::instance();
        if (!gc || reported_) return;
        // The end of the match is checked before the Gaming test below, which would otherwise
        // return first and leave the result unreported.
        if (GameController::IsFinal(gc->gameStatus)) {
            Report(*gc);
            return;
        }
        if (gc->gameStatus != GameController::GameStatus::Gaming) return;
        Handle<ShootingPlayerController> shooter = ShootingPlayerController::instance();
        if (!shooter) return;
        if (style == AutoPlay::Style::Player) {
            PlayLikeAPlayer(*shooter);
            return;
        }
        // A new shot is set up only while the shooter waits and no computer shot is under way, so
        // shots do not overlap.
        if (shooter->status() != PlayerStatus::Wait || shooter->isAIControl()) return;
        GameObject* target = ChooseTarget(*shooter);
        if (!target) return;  // nothing in view yet (a spawning range): wait for one
        // The target's fields are filled in before AIAim() starts the shot, and missshot is
        // cleared so that an earlier value does not carry over.
        shooter->temp = target;
        shooter->t = target->transform();
        shooter->bottlePos = target->transform()->position();
        shooter->missshot = false;
        shooter->AIAim();
        spdlog::info("autoplay: aiming at '{}' at {:.1f} s", target->name(), engine().time().time());
    }

private:
    // A finger on the middle of the screen: press, hold while the rifle comes up and the aim
    // settles, release to fire; the view stays where it is.
    void PlayLikeAPlayer(ShootingPlayerController& shooter) {
        PointerInput& input = engine().input();
        const Screen& screen = engine().screen();
        const Vector2 middle{static_cast<float>(screen.width) / 2, static_cast<float>(screen.height) / 2};
        const float now = engine().time().time();
        if (shooter.status() == PlayerStatus::Wait && !pressed_) {
            // -1 means the wait is not being timed yet. The first waiting frame starts the clock:
            // ready at 12.0 s, the finger presses at 12.5 s.
            if (waitSince_ < 0) waitSince_ = now;
            if (now - waitSince_ < kPressAfter) return;
            input.QueuePointerDown(middle);
            pressed_ = true;
            spdlog::info("autoplay: pressing at {:.1f} s", now);
        } else if (shooter.status() == PlayerStatus::Aim && pressed_ && now - shooter.aimStartTime >= kHoldAim) {
            input.QueuePointerUp(middle);
            pressed_ = false;
            // Cleared after each release, so the next shot gets its full delay again.
            waitSince_ = -1;
        } else if (shooter.status() == PlayerStatus::Wait && pressed_ && !input.GetMouseButton()) {
            pressed_ = false;  // the press was refused or cancelled
            waitSince_ = -1;
        }
    }

    bool pressed_ = false;
    float waitSince_ = -1;

    // A bottle if one stands, else the ring target nearest the middle of the view.
    GameObject* ChooseTarget(ShootingPlayerController& shooter) const {
        // A bottle already chosen is kept while it is active, so the aim stays on it from shot to
        // shot.
        if (shooter.temp && shooter.temp->activeInHierarchy() && shooter.temp->CompareTag("bottle")) return shooter.temp.get();
        // Takes the first bottle found; with none, the loop ends at once and the ring targets are
        // tried.
        for (GameObject* bottle : engine().world().FindGameObjectsWithTag("bottle")) return bottle;
        Camera* view = shooter.mainCamera();
        return view ? AutoPlay::NearestTargetInView(*view, engine().world()) : nullptr;
    }

    void Report(const GameController& gc) {
        // Set first, so later frames cannot print a second line if the engine runs on for a while
        // after Quit().
        reported_ = true;
        const GamingData* match = gc.gamingData();
        nlohmann::ordered_json line;
        line["level"] = levelName;
        line["status"] = StatusName(gc.gameStatus);
        line["score"] = match ? match->gameScore : 0;
        line["stars"] = match ? match->starLevel : 0;
        line["bonusGold"] = match ? match->bounsGold : 0;
        line["shots"] = match ? match->fireCount : 0;
        line["gold"] = PlayerDataManager::inter().gold();
        std::printf("%s\n", line.dump().c_str());
        // Pushes the line out at once, since output to a pipe is buffered and a reader may be
        // waiting for it.
        std::fflush(stdout);
        engine().application().Quit();
    }

    bool reported_ = false;
};

}  // namespace

// An empty result means success; text is the reason for refusal.
std::optional<std::string> AutoPlay::Request(std::string_view levelName, Style style, int startCoins) {
    if (levelName == "online") {
        if (style != Style::Computer) return "--autoplay online plays with the computer's aim only";
        OnlineAutoPlay::Request({.startCoins = startCoins});
        return std::nullopt;
    }
    // Splits at the first colon: "1:2" gives chapter 1, level 2. Without a colon both halves are
    // empty, and "1:2:3" fails because "2:3" is not a number.
    const std::size_t colon = levelName.find(':');
    const auto group = colon == std::string_view::npos ? std::nullopt : ParseIndex(levelName.substr(0, colon));
    const auto index = colon == std::string_view::npos ? std::nullopt : ParseIndex(levelName.substr(colon + 1));
    if (!group || !index) return "--autoplay takes GROUP:LEVEL, two numbers from 0, such as 0:0; not \"" + std::string(levelName) + "\"";
    const GameContent* content = GameContent::current();
    // Each step passes a null on to the next, so missing data, chapter or level all end in the
    // same message below.
    GameLevelManager* manager = content ? content->levels().manager() : nullptr;
    GameLevelGroup* chapter = manager ? manager->GetGroup(*group) : nullptr;
    std::shared_ptr<GameLevel> level = chapter ? chapter->GetLevel(*index) : nullptr;
    if (!level) return "there is no level " + std::string(levelName) + " to play";
    Pending() = PendingLevel{std::string(levelName), std::move(level), style};
    return std::nullopt;
}

bool AutoPlay::requested() { return Pending().has_value(); }

void AutoPlay::Cancel() {
    Pending().reset();
    OnlineAutoPlay::Cancel();
}

void AutoPlay::Begin(Engine& engine) {
    if (!Pending()) return;
    // Must be set before the scene loads, so that the match finds its level.
    GameController::selectedLevel = Pending()->level;
    std::string scene = Pending()->level->loadSceneName();
    if (scene.empty()) scene = "Scene01";
    spdlog::info("autoplay: level {} in scene '{}'", Pending()->levelName, scene);
    engine.scenes().LoadScene(scene);
}

void AutoPlay::AddPlayer() {
    if (!Pending()) return;
    auto* player = GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
    player->levelName = Pending()->levelName;
    player->style = Pending()->style;
}

GameObject* AutoPlay::NearestTargetInView(const Camera& view, World& world) {
    GameObject* best = nullptr;
    float bestOff = std::numeric_limits<float>::infinity();
    for (ShootingTarget* target : world.FindObjectsOfType<ShootingTarget>()) {
        const Vector3 p = view.WorldToViewportPoint(target->transform()->position());
        // The depth test is needed as well as the bounds, because a point behind the camera can
        // still project into the 0 to 1 square.
        if (p.z <= 0 || p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1) continue;
        if (target->transform()->position().y < 0.2f) continue;  // landed, half in the grass
        // Distance from the middle in viewport shares, not pixels: a target at (0.6, 0.5) scores
        // 0.1 and beats one at (0.5, 0.7) with 0.2. On a tie the first one found stays.
        const float off = glm::length(Vector2(p.x - 0.5f, p.y - 0.5f));
        if (off < bestOff) {
            bestOff = off;
            best = target->gameObject();
        }
    }
    return best;
}

}  // namespace vantor
