/*
 * Plays online battles unattended by queuing finger presses into the game's own input and turning
 * the shooter's view directly. Request stores the options, and Begin, which does nothing without
 * them, adds a component that outlives scene loads. Its Update moves through menu, search, match
 * and result and then back to the menu; a failure prints an error line and returns there too. The
 * facts of one battle gather in a single Seat, begun when the match appears and completed at its
 * result, then printed as JSON. Stop requests arrive as flags from a signal handler and a reader
 * thread, which Update polls before anything else.
 */
#include "content/OnlineAutoPlay.h"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>

#include <algorithm>
#include <iterator>

#include "ads/UI_AdvertOverlay.h"
#include "content/AutoPlay.h"
#include "match/GameController.h"
#include "online/OnlineManager.h"
#include "online/OnlineMatch.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/ui/RectTransform.h"
#include "profile/PlayerDataManager.h"
#include "screens/UI_Game_BattleCompleteUI.h"
#include "screens/UI_LevelCompleteUI.h"
#include "screens/widgets/GUI_Button.h"
#include "shooting/ShootingBullet.h"
#include "shooting/ShootingGun.h"
#include "shooting/ShootingPlayerController.h"

namespace vantor {

namespace {

// The one stored request, shared by Request, Begin and PrintLine. An empty optional means the mode
// is off. As a local static it is created on first use, so it does not depend on the
// initialisation order of other globals.
std::optional<OnlineAutoPlay::Options>& Pending() {
    static std::optional<OnlineAutoPlay::Options> request;
    return request;
}

// Set by SIGTERM or by standard input reaching its end; read once a frame.
std::atomic<bool> gStop{false};
// A signal handler may portably write only a few kinds of object, and this type is one of them.
// That is why SIGTERM has its own flag beside the atomic one.
volatile std::sig_atomic_t gTerm = 0;

extern "C" void OnTerm(int) { gTerm = 1; }

// Installs both stop sources. The thread is detached because it can block in read for the whole
// run and nobody joins it; it touches nothing but its own buffer and gStop.
void WatchForStop() {
    struct sigaction action {};
    action.sa_handler = OnTerm;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    // The parent closes our standard input to stop us; whatever it writes is ignored.
    std::thread([] {
        char buffer[256];
        // Zero means end of input and a negative result an error; either one ends the loop and
        // asks for the stop.
        while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        gStop = true;
    }).detach();
}

bool StopAsked() { return gStop || gTerm != 0; }

// A crash still tells the parent in a line of its own. Only write(2) here; then the handler
// that was there before (the default, or a sanitizer's) takes the signal as it would have.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Runs parallel to kCrashSignals: entry i holds the action that was in place for signal i before
// ReportCrashes replaced it.
struct sigaction gBeforeCrash[std::size(kCrashSignals)];

// Runs inside a crashed process, where heap, locks and stdio may be unusable, so the text is a
// constant and goes out through write.
extern "C" void OnCrash(int signal) {
    static constexpr char kLine[] = "{\"error\":\"the game crashed\"}\n";
    // The size less one leaves out the terminating zero byte.
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, kLine, sizeof kLine - 1);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        if (kCrashSignals[i] == signal) sigaction(signal, &gBeforeCrash[i], nullptr);
    // The signal is blocked while its own handler runs, so this raise stays pending until the
    // handler returns. By then the earlier action is back in place and receives it.
    raise(signal);
}

void ReportCrashes() {
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &action, &gBeforeCrash[i]);
}

// Hands the line to the caller's print function if one was given. Otherwise it goes to standard
// output with a flush, since a pipe is normally block buffered and a parent would not see the line
// until much later.
void PrintLine(const std::string& line) {
    if (Pending() && Pending()->print) {
        Pending()->print(line);
        return;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A descendant of `root` named `name` (depth first), or null.
GameObject* FindDescendant(Transform* root, std::string_view name) {
    if (!root) return nullptr;
    // The root's own name is not tested. Each child is compared before its subtree is searched, so
    // with duplicate names the first in that order wins.
    for (std::size_t i = 0; i < root->childCount(); ++i) {
        Transform* child = root->GetChild(i);
        if (child->gameObject()->name() == name) return child->gameObject();
        if (GameObject* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}

// Accepts null, so the result of a lookup can be passed straight in.
bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }

// Angles in degrees that match the view's rotation: yaw is 0 along +z and 90 along +x. Pitch is
// negated, so looking up is negative; a direction of (0, 1, 0) gives -90. The clamp keeps rounding
// just past 1 from turning asin into NaN.
float YawOf(Vector3 v) { return glm::degrees(std::atan2(v.x, v.z)); }
float PitchOf(Vector3 v) { return -glm::degrees(std::asin(std::clamp(glm::normalize(v).y, -1.0f, 1.0f))); }

class OnlineAutoPlayer final : public Component {
public:
    // A player's rhythm: a look before pressing, the scope held steady for a moment.
    static constexpr float kPressAfter = 0.6f;
    static constexpr float kHoldAim = 1.0f;
    static constexpr float kRefusedAfter = 0.5f;
    static constexpr float kMenuSettle = 1.0f;
    static constexpr float kResultLook = 1.0f;
    static constexpr float kAccountWait = 30;
    static constexpr int kRefusalsReported = 5;

    // Its own draws, so the game's replayable sequence is left as it would be.
    void Awake() override { rng_.seed(static_cast<std::uint32_t>(engine().seed())); }

    void Update() override {
        // Stopping comes before all play, and quitting_ makes sure Quit is asked for once although
        // the flags stay set on later frames.
        if (StopAsked()) {
            if (!quitting_) {
                quitting_ = true;
                spdlog::info("online autoplay: asked to stop");
                engine().application().Quit();
            }
            return;
        }
        // Finishes the tap begun on an earlier frame. The frame is spent on the release alone, so
        // no phase can queue another press before the finger is up.
        if (tapUp_) {
            engine().input().QueuePointerUp(*tapUp_);
            tapUp_.reset();
            return;
        }
        // Unscaled time keeps the waits and limits independent of the game's time scale.
        const float now = engine().time().unscaledTime();
        const std::string& scene = engine().scenes().GetActiveScene().name;
        switch (phase_) {
            case Phase::Menu:
                InMenu(scene, now);
                break;
            case Phase::Searching:
                WhileSearching(scene, now);
                break;
            case Phase::Match:
                InMatch(now);
                break;
            case Phase::Result:
                AtResult(scene, now);
                break;
        }
    }

private:
    enum class Phase { Menu, Searching, Match, Result };

    // A finger's tap in the middle of an object's rect: down now, up on the next frame.
    void Tap(GameObject* go) {
        auto* rect = go->GetComponent<RectTransform>();
        if (!rect) return;
        const auto c = rect->GetWorldCorners();
        // Opposite corners averaged give the centre: (100, 200) and (300, 260) give (200, 230).
        const Vector2 p = (c[0] + c[2]) * 0.5f;
        spdlog::info("online autoplay: tapping '{}' at ({:.0f}, {:.0f})", go->name(), p.x, p.y);
        engine().input().QueuePointerDown(p);
        tapUp_ = p;
    }

    std::string Account() const {
        OnlineManager* online = OnlineManager::instance.get();
        return online ? online->AccountId : std::string();
    }

    // Changes phase and restarts the clock that the phase's limits are measured from, so the two
    // must be set together.
    void Enter(Phase phase, float now) {
        phase_ = phase;
        since_ = now;
    }

    // Panels a player closes before reaching the tab bar.
    bool DismissPanels() {
        for (UI_InterstitialAd* ad : engine().world().FindObjectsOfType<UI_InterstitialAd>()) {
            // A present ad ends the check with true whether or not it could be closed, which holds
            // the menu back until the ad is gone.
            if (ad->closable() && Shown(ad->closeButton.get())) Tap(ad->closeButton.get());
            return true;  // still counting down: wait
        }
        struct Closer {
            const char* panel;
            const char* button;
        };
        static constexpr Closer kClosers[] = {
            {"TutorialPanel", "OkButton"}, {"RatePanel", "NotNow"}, {"NoInternetPanel", "OkButton"}};
        for (const Closer& closer : kClosers) {
            GameObject* panel = engine().world().Find(closer.panel);
            if (!Shown(panel)) continue;
            if (GameObject* button = FindDescendant(panel->transform(), closer.button); Shown(button)) {
                Tap(button);
                return true;
            }
        }
        return false;
    }

    // Works by retrying: each frame it takes the first step that is possible, so opening the
    // battle tab and tapping the online button happen on separate passes.
    void InMenu(const std::string& scene, float now) {
        if (scene != "Level") {
            // Pushing the clock forward while another scene is active makes the settling time
            // count from the arrival on the menu.
            since_ = now;
            return;
        }
        if (now - since_ < kMenuSettle) return;
        if (DismissPanels()) return;
        // The account is what a seat is known by; it comes soon after the first start, or
        // never without a backend, so it is waited for once.
        if (firstMenuAt_ < 0) firstMenuAt_ = now;
        // The wait runs from the first settled menu frame free of panels, not from each visit. If
        // that was at 4 s, an empty account no longer holds anything back from 34 s on.
        if (Account().empty() && now - firstMenuAt_ < kAccountWait) return;
        if (now - lastTap_ < 0.5f) return;
        // The online button is tried before the tab: when it shows, the battle tab is already open
        // and needs no tap.
        if (GameObject* online = engine().world().Find("BattleLobby/OnlineButton"); Shown(online)) {
            Tap(online);
            lastTap_ = now;
            Enter(Phase::Searching, now);
            spdlog::info("online autoplay: searching at {:.1f} s", now);
            return;
        }
        if (GameObject* tab = engine().world().Find("TabBar/Tab_Battle"); Shown(tab)) {
            Tap(tab);
            lastTap_ = now;
        }
    }

    void WhileSearching(const std::string& scene, float now) {
        // The controller's existence is the sign that a match scene has been built, for a remote
        // opponent and for the bot alike.
        if (Handle<GameController> gc = GameController::instance()) {
            refusals_ = 0;
            // A fresh Seat keeps the room, scores and opponent of the previous battle out of this
            // one's line.
            match_ = OnlineAutoPlay::Seat{};
            match_.account = Account();
            match_.botFallback = GameController::IsonlinebotBattle || gc->gameMode() != ShootingGameMode::OnlineBattle;
            Enter(Phase::Match, now);
            waitSince_ = -1;
            pressed_ = false;
            spdlog::info("online autoplay: match in scene '{}'{}", scene, match_.botFallback ? " against the bot" : "");
            return;
        }
        // The search was refused (no coins, no connection): the error panel says so.
        if (scene == "Level" && Shown(engine().world().Find("NoInternetPanel"))) {
            spdlog::warn("online autoplay: the search did not start; trying again");
            // Said once per run of refusals, so a client that can never search is seen.
            if (++refusals_ == kRefusalsReported)
                PrintLine(OnlineAutoPlay::ErrorLine(Account(), "the online search was refused " +
                                                                   std::to_string(kRefusalsReported) + " times in a row"));
            Enter(Phase::Menu, now);
            return;
        }
        if (now - since_ > OnlineAutoPlay::kSearchLimitSeconds) Fail("no battle began within the search limit", now);
    }

    void InMatch(float now) {
        Handle<GameController> gc = GameController::instance();
        if (!gc) {
            Fail("the match scene went away before the battle ended", now);
            return;
        }
        // Read on every frame and kept in the Seat, because the room may already be gone when the
        // result is reported. An empty name does not overwrite a known one.
        if (const OnlineMatch* room = OnlineMatch::current())
            if (std::string name = room->roomName(); !name.empty()) match_.room = std::move(name);
        if (GameController::IsFinal(gc->gameStatus)) {
            // A battle can end while the finger is down, for example when it is cut short, so the
            // press is released before the result screen is used.
            if (pressed_) {
                engine().input().QueuePointerUp(Middle());
                pressed_ = false;
            }
            Handle<UI_LevelCompleteUI> result = UI_LevelCompleteUI::instance();
            if (result && Shown(result->main_menu ? result->main_menu->gameObject() : nullptr)) {
                Report(*result);
                Enter(Phase::Result, now);
            }
        } else if (gc->gameStatus == GameController::GameStatus::Gaming) {
            PlayTurn(*gc, now);
        }
        // The phase is tested again because the code above may just have moved on to the result,
        // and a reported battle must not also be reported as failed.
        if (phase_ == Phase::Match && now - since_ > OnlineAutoPlay::kBattleLimitSeconds)
            Fail("the battle did not finish within the battle limit", now);
    }

    void AtResult(const std::string& scene, float now) {
        if (scene == "Level") {
            Enter(Phase::Menu, now);
            return;
        }
        // The first tap waits for the look at the result. After that the button is tapped at most
        // once a second until the menu scene is active or the limit of 30 seconds has passed.
        if (now - since_ < kResultLook || now - lastTap_ < 1) return;
        Handle<UI_LevelCompleteUI> result = UI_LevelCompleteUI::instance();
        GameObject* button = result && result->main_menu ? result->main_menu->gameObject() : nullptr;
        if (Shown(button)) {
            Tap(button);
            lastTap_ = now;
        }
        if (now - since_ > 30) Fail("the result screen did not lead back to the menu", now);
    }

    // The common way out of a search, match or result that went wrong. It reports first, then
    // lifts a held finger, leaves the room if there is a lobby, and loads the menu, so that the
    // next search starts with no press or room left over.
    void Fail(const std::string& what, float now) {
        spdlog::error("online autoplay: {}", what);
        PrintLine(OnlineAutoPlay::ErrorLine(Account(), what));
        if (pressed_) engine().input().QueuePointerUp(Middle());
        pressed_ = false;
        if (OnlineLobby* online = OnlineLobby::current()) online->LeaveRoom();
        engine().scenes().LoadScene("Level");
        Enter(Phase::Menu, now);
    }

    void Report(UI_LevelCompleteUI& result) {
        const ShootingPlayer* me = GameController::mPlayer.get();
        const ShootingPlayer* other = GameController::oPlayer.get();
        match_.myScore = me ? me->rounds[0].score : 0;
        match_.opponentScore = other ? other->rounds[0].score : 0;
        if (!match_.botFallback && other) match_.opponentAccount = other->accountid;
        // The winner follows from rounds won, not from the scores above. Equal counts give a draw,
        // and so does a missing panel, which leaves both at 0.
        int wm = 0, wo = 0;
        if (const UI_Game_BattleCompleteUI* panel = result.battleResult.get()) {
            wm = panel->roundsWonByMe();
            wo = panel->roundsWonByOther();
        }
        match_.winner = wm > wo ? "me" : (wm < wo ? "opponent" : "draw");
        // The result screen pays as it opens, before its main-menu button shows.
        match_.coins = PlayerDataManager::inter().gold();
        if (Handle<GameController> gc = GameController::instance()) {
            switch (gc->cutShort()) {
                case GameController::CutShort::No: match_.verdict = "none"; break;
                case GameController::CutShort::ServerVerdict: match_.verdict = "server"; break;
                case GameController::CutShort::OwnRule: match_.verdict = "own"; break;
            }
        }
        PrintLine(OnlineAutoPlay::SeatLine(match_));
    }

    Vector2 Middle() const {
        const Screen& screen = engine().screen();
        return {static_cast<float>(screen.width) / 2, static_cast<float>(screen.height) / 2};
    }

    // Only this device's contestant is played here; the other seat is the server's or the bot's.
    void PlayTurn(GameController& gc, float now) {
        ShootingPlayerController* shooter = ShootingPlayerController::instance().get();
        const GamingData* data = gc.gamingData();
        if (!shooter || !data) return;
        // The first test keeps two empty handles from comparing equal and passing as our turn.
        const bool mine = data->currentPlayer && data->currentPlayer == GameController::mPlayer;
        const PlayerStatus status = shooter->status();
        if (!mine || shooter->isAIControl()) {
            if (pressed_) {
                engine().input().QueuePointerUp(Middle());
                pressed_ = false;
            }
            waitSince_ = -1;
            return;
        }
        if (status == PlayerStatus::Wait && !pressed_) {
            // A negative value means that the wait has not begun. If it starts at 12.0 s, the
            // press comes at 12.6 s.
            if (waitSince_ < 0) waitSince_ = now;
            if (now - waitSince_ < kPressAfter) return;
            target_ = ChooseTarget(*shooter);
            // waitSince_ is kept, so the choice is tried again on the next frame without another
            // pause.
            if (!target_) return;  // nothing standing yet
            AimAt(*shooter);
            spdlog::debug("online autoplay: aiming at '{}'", target_->name());
            engine().input().QueuePointerDown(Middle());
            pressed_ = true;
            pressedAt_ = now;
            return;
        }
        if (!pressed_) return;
        if (status == PlayerStatus::Wait) {
            // The press was refused (not our turn on the server yet, the opponent not ready).
            if (now - pressedAt_ >= kRefusedAfter) {
                engine().input().QueuePointerUp(Middle());
                pressed_ = false;
                // Restarting the wait spaces out the attempts: 0.5 s until the finger is lifted,
                // then 0.6 s before the next press.
                waitSince_ = now;
            }
            return;
        }
        if (status == PlayerStatus::ToAim || status == PlayerStatus::Aim) {
            // The target may fall or vanish while the finger is held, so it is checked on each
            // frame and replaced if needed. Aiming is repeated as well, which follows a moving
            // target.
            if (!target_ || !target_->activeInHierarchy()) target_ = ChooseTarget(*shooter);
            if (target_) AimAt(*shooter);
            // Released only in Aim, not in ToAim, and only after the hold has lasted long enough.
            if (status == PlayerStatus::Aim && now - shooter->aimStartTime >= kHoldAim) {
                engine().input().QueuePointerUp(Middle());
                pressed_ = false;
                waitSince_ = -1;
            }
            return;
        }
        pressed_ = false;  // the shot is under way
        waitSince_ = -1;
    }

    // The computer's choice: the bottle the shooter picked for this shot, with its chance of a
    // deliberate miss (by the player's rank); without bottles, the ring target nearest the
    // view's middle.
    GameObject* ChooseTarget(ShootingPlayerController& shooter) {
        // Cleared first so that a miss chosen for an earlier bottle cannot shift the aim at a ring
        // target.
        miss_ = false;
        missOffset_ = {0, 0, 0};
        const auto standing = [&] { return shooter.temp && shooter.temp->activeInHierarchy() && shooter.temp->CompareTag("bottle"); };
        // The shooter is asked for a new bottle only if its present one no longer stands and the
        // world still has some. The pick is then tested again, since the search may leave none
        // standing.
        if (!standing() && !engine().world().FindGameObjectsWithTag("bottle").empty()) shooter.FindBottle();
        if (standing()) {
            miss_ = shooter.missshot;
            // A miss without wind to carry it off is aimed beside and below the bottle.
            std::uniform_real_distribution<float> side(-1, 1), down(-1, 0), spread(0.3f, 0.8f);
            float x = 0;
            while (x == 0) x = side(rng_);
            const float y = down(rng_);
            // Normalising separates direction from distance: (0.6, -0.8) with a spread of 0.5
            // becomes an offset of (0.3, -0.4), half a unit from the bottle.
            missOffset_ = glm::normalize(Vector3(x, y, 0)) * spread(rng_);
            return shooter.temp.get();
        }
        Camera* view = shooter.mainCamera();
        return view ? AutoPlay::NearestTargetInView(*view, engine().world()) : nullptr;
    }

    // Turns the view as a drag would until the camera looks at the target; the camera sits
    // off the turning point, so a few corrections close the gap.
    void AimAt(ShootingPlayerController& shooter) {
        Camera* cam = shooter.mainCamera();
        if (!cam || !target_) return;
        Vector3 goal = target_->transform()->position();
        // The shot's line is the view bent by the wind; the computer knows the wind and aims
        // off by it, unless it means to miss.
        Vector3 drift{0, 0, 0};
        Handle<GameController> gc = GameController::instance();
        const bool windy = gc && gc->gameWind() && !shooter.useClearWind();
        // In wind a deliberate miss needs no offset: leaving the drift at zero below is enough to
        // send the shot astray.
        if (miss_ && !windy) goal += missOffset_;
        if (windy && !miss_) {
            const ShootingGun* gun = shooter.gunController();
            const ShootingBullet* bullet = gun && gun->bullet ? gun->bullet->GetComponent<ShootingBullet>() : nullptr;
            // Resistance is a percentage: 25 leaves 0.75 of the wind's push, and 100 cancels it.
            // Without a bullet component the full wind counts.
            const float k = 1 - (bullet ? bullet->windResistance.value : 0) / 100;
            drift = gc->gameWind()->direction * gc->gameWind()->intensity * k;
        }
        for (int i = 0; i < 4; ++i) {
            // Measured anew on each pass, because turning the shooter also moves the camera.
            const Vector3 line = goal - cam->transform()->position();
            // A goal at the camera's own position has no direction, and normalising it would put
            // NaN into the view angles. The check on the wanted vector below guards the same step.
            if (glm::length(line) < 1e-3f) return;
            // The drift is subtracted at the length of the aim vector, so that adding the wind to
            // the view's line brings it back onto the goal.
            const Vector3 want = glm::normalize(line) * ShootingPlayerController::kAimVectorLength - drift;
            const Vector3 have = cam->transform()->forward();
            if (glm::length(want) < 1e-3f) return;
            // Adds the remaining angle error to the present rotation: a view yaw of 5 with 12
            // wanted and 9 measured becomes 8. The clamps keep both angles within the controller's
            // own limits.
            shooter.rotateViewX = std::clamp(shooter.rotateViewX + YawOf(want) - YawOf(have),
                                             -ShootingPlayerController::kMaxYaw, ShootingPlayerController::kMaxYaw);
            shooter.rotateViewY = std::clamp(shooter.rotateViewY + PitchOf(want) - PitchOf(have),
                                             ShootingPlayerController::kMinPitch, ShootingPlayerController::kMaxPitch);
            // Must be applied inside the loop, since the next pass reads the camera's new position
            // and direction. Pitch turns about x and yaw about y.
            shooter.transform()->localEulerAngles({shooter.rotateViewY, shooter.rotateViewX, 0});
        }
    }

    Phase phase_ = Phase::Menu;
    float since_ = 0;
    // Far enough in the past that the pause between taps does not hold back the first one.
    float lastTap_ = -100;
    // Where a tap's finger is still down; empty when no release is owed.
    std::optional<Vector2> tapUp_;
    bool quitting_ = false;
    int refusals_ = 0;
    float firstMenuAt_ = -1;
    OnlineAutoPlay::Seat match_;
    bool pressed_ = false;
    float pressedAt_ = 0;
    float waitSince_ = -1;
    Handle<GameObject> target_;
    bool miss_ = false;
    Vector3 missOffset_{0, 0, 0};
    std::mt19937 rng_;
};

}  // namespace

void OnlineAutoPlay::Request(const Options& options) { Pending() = options; }

bool OnlineAutoPlay::requested() { return Pending().has_value(); }

void OnlineAutoPlay::Cancel() { Pending().reset(); }

// Coins are only ever raised: with 500 asked for, a profile of 200 goes to 500 and one of 800
// stays. The player object is marked to survive scene loads because its phases span the menu and
// the match scenes.
void OnlineAutoPlay::Begin(Engine& engine) {
    if (!Pending()) return;
    PlayerDataManager& profile = PlayerDataManager::inter();
    if (profile.gold() < Pending()->startCoins) profile.gold(Pending()->startCoins);
    if (Pending()->watchForStop) {
        WatchForStop();
        ReportCrashes();
    }
    GameObject* go = engine.world().CreateGameObject("OnlineAutoPlayer");
    engine.world().DontDestroyOnLoad(go);
    go->AddComponent<OnlineAutoPlayer>();
    spdlog::info("online autoplay: {} coins", profile.gold());
}

std::string OnlineAutoPlay::SeatLine(const Seat& seat) {
    // The ordered type writes the keys in the order they are assigned here; the plain json type
    // would sort them by name.
    nlohmann::ordered_json line;
    line["room"] = seat.room;
    line["account"] = seat.account;
    line["botFallback"] = seat.botFallback;
    line["myScore"] = seat.myScore;
    line["opponentScore"] = seat.opponentScore;
    line["winner"] = seat.winner;
    // An unknown opponent, as in a battle against the bot, is written as null and not as an empty
    // string, and the key is still present.
    line["opponentAccount"] = seat.opponentAccount.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(seat.opponentAccount);
    line["coins"] = seat.coins;
    line["verdict"] = seat.verdict;
    return line.dump();
}

std::string OnlineAutoPlay::ErrorLine(const std::string& account, const std::string& what) {
    nlohmann::ordered_json line;
    line["error"] = what;
    line["account"] = account;
    return line.dump();
}

}  // namespace vantor
