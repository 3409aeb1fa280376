// The achievements tab and the rank-up panel as the menu builds them: rows and their order,
// claims, the tab's marker and the tutorial's reward page, the top bar's rank rule, and the
// rank-up reward that is paid once and kept until it is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/core/Core.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/AchievementManager.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "screens/AchievementsPrefab.h"
#include "screens/AdvertLink.h"
#include "screens/LeaderboardLink.h"
#include "screens/UI_AboutUI.h"
#include "screens/UI_AchievementList.h"
#include "screens/UI_MainTopUI.h"
#include "screens/UI_RankUP.h"
#include "screens/UI_TutorialPanel.h"
#include "screens/achievementAnim.h"
#include "screens/widgets/GUI_Alpha.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/GUI_DragPanel.h"
#include "screens/widgets/UiKit.h"
#include "support/SavedProfileTest.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

// A power of two, so frame times add up without rounding error, and half a second is exactly 16
// frames.
constexpr double kFrame = 1.0 / 32.0;

// Stands in for the advert controller and the leaderboards.
class Services final : public Component, public AdvertLink, public LeaderboardLink {
public:
    int interstitials = 0, uploads = 0;
    // Registers for both links, so that what the screens ask of adverts and leaderboards ends up
    // in the two counters.
    void Awake() override {
        AdvertLink::Register(this, this);
        LeaderboardLink::Register(this, this);
    }
    void ShowInterstitial() override { ++interstitials; }
    void UpdateScore(int) override { ++uploads; }
};

// One achievement with a target per tier. Both rewards are per unit of the target: with the
// defaults, target 5 pays 5 x 100 = 500 coins and 5 x 10 = 50 experience. The X in the name is the
// place where the row shows the current target.
AchievementData Ladder(AchievementType type, std::vector<int> targets, int amount = 100, int xp = 10,
                       std::string name = "Win X battles") {
    AchievementData a;
    a.name = std::move(name);
    a.status = type;
    a.amount = amount;
    a.XP = xp;
    a.TargetCount = std::move(targets);
    return a;
}

// Builds the menu parts on a saved profile and steps the engine by hand, so that animations and
// counters can be checked at known times. Canvas and services are made anew by Restart, and
// pointers to screens built before it must not be used afterwards.
struct AchievementsScreen : test::SavedProfileTest {
    Transform* canvas = nullptr;
    Services* services = nullptr;

    // A new run of the game on the same saved data, with a fresh menu canvas.
    void Restart() override {
        // The base goes first, since the objects below have to be created in the new run's world.
        SavedProfileTest::Restart();
        canvas = ui::CreateCanvas("MenuCanvas");
        services = GameObject::Create("Services")->AddComponent<Services>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Tick(kFrame);
    }
    // Rounds to the nearest frame: 1.2 s is 38.4 frames and becomes 38.
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    // The achievements tab over `list`, shown, after its first frames.
    UI_AboutUI* Screen(std::vector<AchievementData> list) {
        // The manager has to be in place before the screen is built, because the rows are made
        // from its list. A second call to Create replaces the list.
        AchievementManager::Create(std::move(list));
        UI_AboutUI* about = mainmenu::BuildAchievementsScreen(canvas);
        Frames(2);
        about->Show();
        Frames(1);
        return about;
    }
    // The achievement numbers in display order. An empty entry shows as -1, so a comparison fails
    // instead of the test crashing.
    std::vector<int> Listed(const UI_AboutUI* about) {
        std::vector<int> numbers;
        for (const auto& row : about->rows()) numbers.push_back(row ? row->Number : -1);
        return numbers;
    }
    // All four signs of a claimable row must agree. A false result does not tell which one is
    // missing, so tests that care check the button's visibility on its own.
    static bool Claimable(const UI_AchievementList* row) {
        return row->BuyButton->gameObject()->activeSelf() && row->BuyButton->interactable() &&
               !row->BuyButton->isGray() && row->ready_to_claim_background->activeSelf();
    }
    // A top bar with the texts the rank rule writes.
    UI_MainTopUI* TopBar() {
        GameObject* go = GameObject::Create("Top");
        // Kept inactive while its parts are bound, so the first refresh, which may already rank
        // up, waits until the test activates the bar.
        go->SetActive(false);
        auto* top = go->AddComponent<UI_MainTopUI>();
        top->expText = engine->world().CreateGameObject("Exp", go->transform())->AddComponent<Text>();
        top->RankText = engine->world().CreateGameObject("Rank", go->transform())->AddComponent<Text>();
        top->goldText = engine->world().CreateGameObject("Gold", go->transform())->AddComponent<Text>();
        top->Fillimage = engine->world().CreateGameObject("Bar", go->transform())->AddComponent<Slider>();
        return top;
    }
};

// Two battles are enough for target 1 but not for 5, so one claim takes the row through both
// states. After it the bar stands at 2 / 5 = 0.4, and the texts show the rewards multiplied by the
// new target.
TEST_F(AchievementsScreen, ARowShowsItsTargetAndRewardsAndAClaimMovesItToTheNextTarget) {
    profile().TotalbattleComplete(2);
    UI_AboutUI* about = Screen({Ladder(AchievementType::Battle, {1, 5, 20})});
    ASSERT_EQ(about->rows().size(), 1u);
    UI_AchievementList* row = about->rows()[0].get();
    EXPECT_EQ(row->achievementtext->text(), "Win <color='White'>1</color> battles");
    EXPECT_EQ(row->ValueText->text(), "10 XP");
    EXPECT_EQ(row->BuyButton->buttonText->text(), "100");
    EXPECT_TRUE(Claimable(row));
    // Two battles against a target of one: the fill stops at 1.
    EXPECT_FLOAT_EQ(row->slider->fillAmount(), 1);
    EXPECT_FALSE(row->Choosebutton->gameObject()->activeSelf());
    Frames(1);
    EXPECT_EQ(row->BuyButton->GetComponent<Animator>()->currentState(), "play") << "the claim button pulses";

    const int gold = profile().gold();
    row->BuyButton->onClick.Raise();
    EXPECT_EQ(profile().gold(), gold + 100);
    EXPECT_EQ(profile().exp(), 10);
    EXPECT_EQ(row->achievementtext->text(), "Win <color='White'>5</color> battles");
    EXPECT_EQ(row->BuyButton->buttonText->text(), "500");
    EXPECT_EQ(row->ValueText->text(), "50 XP");
    EXPECT_FLOAT_EQ(row->slider->fillAmount(), 0.4f);
    EXPECT_FALSE(Claimable(row));
    EXPECT_TRUE(row->BuyButton->gameObject()->activeSelf()) << "shown, waiting for the next target";
    EXPECT_TRUE(row->GetComponent<achievementAnim>()->isFlipping());
    Frames(1);
    EXPECT_EQ(row->BuyButton->GetComponent<Animator>()->currentState(), "idle");
    row->BuyButton->onClick.Raise();  // a tap on the waiting button pays nothing
    EXPECT_EQ(profile().gold(), gold + 100);
    EXPECT_FALSE(about->notificationImage) << "no tab bar here: no marker, and nothing fails";
}

// Five achievements, numbered 0 to 4 by their place in the list. Number 1 is marked as completed
// in the preferences before the manager exists and so gets no row; 3 and 4 have reached a target
// and move ahead of 0 and 2, each pair keeping its order.
TEST_F(AchievementsScreen, ClaimableRowsComeFirstAndCompletedOnesAreLeftOut) {
    profile().TotalhitsComplete(60);
    profile().TotalgoldComplete(1);
    engine->prefs().SetInt(AchievementManager::TierKey(1), AchievementManager::kCompletedTier);
    UI_AboutUI* about = Screen({Ladder(AchievementType::Battle, {1, 5}), Ladder(AchievementType::Levels, {1}),
                                Ladder(AchievementType::Bronze, {1}), Ladder(AchievementType::Hits, {10, 50, 200}),
                                Ladder(AchievementType::Gold, {1, 3})});
    // Hits and Gold reached their targets since the last listing: listed first, in order.
    EXPECT_EQ(Listed(about), (std::vector<int>{3, 4, 0, 2}));
    for (std::size_t i = 0; i < about->rows().size(); ++i) {
        EXPECT_EQ(Claimable(about->rows()[i].get()), i < 2) << i;
        const auto* rt = about->rows()[i]->GetComponent<RectTransform>();
        // Positions follow the display order, not the achievement's number: row i hangs rowTop
        // plus i pitches below the top.
        EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -about->rowTop - about->rowPitch * static_cast<float>(i));
        EXPECT_FLOAT_EQ(about->rows()[i]->GetComponent<achievementAnim>()->index, static_cast<float>(i));
    }
    // Gold's last target: its row keeps the claimed look, and the next listing leaves it out.
    UI_AchievementList* gold = about->rows()[1].get();
    profile().TotalgoldComplete(3);
    gold->BuyButton->onClick.Raise();  // target 1
    ASSERT_TRUE(Claimable(gold));     // 3 reached as well
    gold->BuyButton->onClick.Raise();
    // After the last claim the row stays in place until the list is rebuilt. The claim button
    // gives way to the other button, which is visible but cannot be pressed.
    EXPECT_FALSE(gold->BuyButton->gameObject()->activeSelf());
    EXPECT_TRUE(gold->Choosebutton->gameObject()->activeSelf());
    EXPECT_FALSE(gold->Choosebutton->interactable());
    EXPECT_FLOAT_EQ(gold->GetComponent<GUI_Alpha>()->alpha(), UI_AchievementList::kCompletedAlpha) << "faded back";
    EXPECT_FLOAT_EQ(gold->achievementtext->color().a, UI_AchievementList::kCompletedAlpha);
    EXPECT_FLOAT_EQ(about->rows()[0]->GetComponent<GUI_Alpha>()->alpha(), 1) << "the others stay";
    about->RefreshList();
    Frames(1);
    EXPECT_EQ(Listed(about), (std::vector<int>{3, 0, 2}));
}

// The scroll range is the height of the rows less the height of the view. For a single row that
// difference is not positive, and the range has to end at 0 instead of running backwards.
TEST_F(AchievementsScreen, TheListScrollsOnlyAsFarAsItsRows) {
    std::vector<AchievementData> list;
    for (int i = 0; i < 12; ++i) list.push_back(Ladder(AchievementType::Hits, {100 + i}));
    UI_AboutUI* about = Screen(list);
    GUI_DragPanel* drag = about->dragPanel.get();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->moveContent.get(), about->Root.get());
    EXPECT_FLOAT_EQ(drag->minZ, 0);
    EXPECT_FLOAT_EQ(drag->maxZ, about->rowTop + 12 * about->rowPitch - about->viewHeight);

    // The first screen is removed and the manager replaced, so the second screen is built from the
    // list of one.
    engine->world().Destroy(about->gameObject());
    AchievementManager::Create({Ladder(AchievementType::Hits, {100})});
    UI_AboutUI* few = mainmenu::BuildAchievementsScreen(canvas);
    Frames(2);
    EXPECT_FLOAT_EQ(few->dragPanel->maxZ, 0) << "one row fits: no scrolling";
    EXPECT_FALSE(few->emptyNotice->activeSelf());
}

TEST_F(AchievementsScreen, AFingerDragScrollsTheListAndItStopsAtItsLastRow) {
    // Set before the screen is built; the finger positions below are pixels of this resolution.
    engine->screen().SetResolution(540, 960, false);
    std::vector<AchievementData> list;
    for (int i = 0; i < 12; ++i) list.push_back(Ladder(AchievementType::Hits, {100 + i}));
    UI_AboutUI* about = Screen(list);
    Transform* rows = about->Root.get();
    const float end = about->dragPanel->maxZ;
    ASSERT_GT(end, 0);
    EXPECT_FLOAT_EQ(rows->localPosition().y, 0);
    // Upwards, in screen points (origin bottom-left), starting over a row's claim button.
    const Vector2 start{444, 560};
    engine->input().QueuePointerDown(start);
    Frames(1);
    // One move per frame, 8 x 12 = 96 pixels in all, ending where the finger is lifted, so the
    // release itself adds no jump.
    for (int step = 1; step <= 8; ++step) {
        engine->input().QueuePointerMove(start + Vector2{0, 12.0f * static_cast<float>(step)});
        Frames(1);
    }
    engine->input().QueuePointerUp(start + Vector2{0, 96});
    Frames(2);
    // Measured shortly after the release, so whatever is gained over the next 60 frames is the
    // glide and not the drag.
    const float moved = rows->localPosition().y;
    EXPECT_GT(moved, 0) << "the content follows the finger up";
    Frames(60);
    EXPECT_GT(rows->localPosition().y, moved) << "and glides on";
    EXPECT_LE(rows->localPosition().y, end);

    // A long fling ends at the last row, never past it.
    for (int fling = 0; fling < 4; ++fling) {
        // Each fling covers 6 x 80 = 480 pixels, from 300 to 780, and then gets 90 frames, almost
        // three seconds, to come to rest before the next one.
        engine->input().QueuePointerDown({270, 300});
        Frames(1);
        for (int step = 1; step <= 6; ++step) {
            engine->input().QueuePointerMove({270, 300.0f + 80.0f * static_cast<float>(step)});
            Frames(1);
        }
        engine->input().QueuePointerUp({270, 780});
        Frames(90);
    }
    EXPECT_NEAR(rows->localPosition().y, end, 1.0f);
    EXPECT_FLOAT_EQ(rows->localPosition().x, 0);
}

// Follows the marker and the tutorial page through three states: nothing to claim, something to
// claim, and claimed. The page is tied to a saved preference, so the second counter refresh with
// the same claimable row leaves it closed.
TEST_F(AchievementsScreen, TheMarkerShowsWhileSomethingIsClaimableAndTheRewardPageOpensOnce) {
    GameObject* tutorialObject = GameObject::Create("Tutorial");
    auto* tutorial = tutorialObject->AddComponent<UI_TutorialPanel>();
    tutorial->title = engine->world().CreateGameObject("Title", tutorialObject->transform())->AddComponent<Text>();
    // The tutorial panel starts active and hides itself within its first frame. Waiting for that
    // makes sure that a later appearance comes from the achievements screen.
    Frames(1);
    ASSERT_FALSE(tutorialObject->activeSelf());
    AchievementManager::Create({Ladder(AchievementType::Battle, {1, 5})});
    UI_AboutUI* about = mainmenu::BuildAchievementsScreen(canvas);
    GameObject* marker = GameObject::Create("Marker");
    // Bound by hand, since no tab bar is built here to supply the marker.
    about->notificationImage = marker->AddComponent<Image>();
    Frames(3);
    EXPECT_FALSE(marker->activeSelf()) << "nothing to claim";
    EXPECT_FALSE(tutorialObject->activeSelf());

    profile().TotalbattleComplete(1);
    about->RefreshList();
    about->RefreshCounter();
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_TRUE(tutorial->isshow);
    EXPECT_EQ(tutorial->title->text(), "Reward");
    EXPECT_EQ(engine->prefs().GetInt(UI_AboutUI::kTutorialShownKey), 1);
    tutorial->Hide();
    about->RefreshCounter();
    EXPECT_FALSE(tutorial->isshow) << "the reward page opens the first time only";

    // The handler is called without a button, which it has to accept. Battle 1 is paid, the next
    // target is 5, so nothing claimable is left and the marker goes without a further call from
    // the test.
    about->rows()[0]->BuyButton_OnClick(nullptr);
    EXPECT_FALSE(marker->activeSelf()) << "claimed: the claim refreshes the marker";
}

// Both pages want to open on the same first frame. The welcome page was asked for first and keeps
// the panel, and the preference stays at 0, so the reward page is not used up without being seen.
TEST_F(AchievementsScreen, TheRewardPageWaitsForAWelcomePageAlreadyShowing) {
    GameObject* tutorialObject = GameObject::Create("Tutorial");
    auto* tutorial = tutorialObject->AddComponent<UI_TutorialPanel>();
    tutorial->title = engine->world().CreateGameObject("Title", tutorialObject->transform())->AddComponent<Text>();
    profile().TotalbattleComplete(1);
    AchievementManager::Create({Ladder(AchievementType::Battle, {1})});
    mainmenu::BuildAchievementsScreen(canvas);
    tutorial->Show(1);  // the menu's start, on the same first frame
    Frames(3);
    EXPECT_EQ(tutorial->title->text(), "Welcome");
    EXPECT_EQ(engine->prefs().GetInt(UI_AboutUI::kTutorialShownKey), 0) << "still to be seen";
}

// A rank costs 100 x rank + 100 experience, and each refresh takes at most one. From rank 0 with
// 350, the first refresh leaves 350 - 100 = 250 at rank 1 and the second 250 - 200 = 50 at rank 2.
// Exactly reaching the cost is enough, as 600 at rank 5 shows.
TEST_F(AchievementsScreen, TheTopBarRanksUpOncePerRefreshAtOneHundredTimesRankPlusOneHundred) {
    struct Case {
        int rank, exp;
        int rankAfter, expAfter;          // after one refresh
        int rankAfterNext, expAfterNext;  // after another
    };
    const Case cases[] = {
        {0, 99, 0, 99, 0, 99},  {0, 100, 1, 0, 1, 0},     {2, 350, 3, 50, 3, 50},
        {5, 600, 6, 0, 6, 0},   {0, 350, 1, 250, 2, 50},  // surplus: one rank per refresh
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.rank) + ", experience " + std::to_string(c.exp));
        Restart();
        // Rank and experience are set directly, which leaves no reward behind; rewards come from
        // the refresh alone.
        profile().Rank(c.rank);
        profile().exp(c.exp);
        // Nothing is claimed between cases, so rewards pile up over the restarts. The checks below
        // look at the increase, and the panel may open for an old reward even without a new rank.
        const int waiting = profile().rankUpRewards();  // the cases share one profile
        UI_MainTopUI* top = TopBar();
        // The panel has to exist before the bar becomes active, because the bar's first refresh is
        // what opens it.
        GameObject* panel = mainmenu::BuildRankUpPanel(canvas);
        top->gameObject()->SetActive(true);
        Frames(1);  // the bar's first frame refreshes
        EXPECT_EQ(profile().Rank(), c.rankAfter);
        EXPECT_EQ(profile().exp(), c.expAfter);
        EXPECT_EQ(top->RankText->text(), "RANK <color=orange>" + std::to_string(c.rankAfter) + "</color>")
            << "the bar shows the new rank";
        EXPECT_EQ(top->expText->text(), std::to_string(c.expAfter / 10) + " %");
        EXPECT_EQ(panel->activeSelf(), c.rankAfter > c.rank || waiting > 0);
        EXPECT_EQ(profile().rankUpRewards() - waiting, c.rankAfter - c.rank);
        top->Refresh();
        EXPECT_EQ(profile().Rank(), c.rankAfterNext);
        EXPECT_EQ(profile().exp(), c.expAfterNext);
        EXPECT_EQ(profile().rankUpRewards() - waiting, c.rankAfterNext - c.rank);
    }
}

// Follows the panel's sequence: it opens with an uploaded score, counts up for about a second,
// starts the claim button's animation, and asks for the advert a little later. The claim pays what
// the profile has waiting, so a repeated one finds nothing.
TEST_F(AchievementsScreen, TheRankUpPanelCountsUpThenAsksForAnAdvertAndItsClaimPaysOnce) {
    GameObject* panel = mainmenu::BuildRankUpPanel(canvas);
    auto* rankUp = panel->GetComponent<UI_RankUP>();
    // The link is in place although the panel is still hidden; without that, nobody could reach it
    // to open it the first time.
    ASSERT_EQ(RankUpLink::current(), rankUp) << "registered before it ever opened";
    profile().exp(100);
    // Turns the 100 experience into rank 1 and one waiting reward, the work that the top bar does
    // in other tests.
    profile().ResetXp();
    rankUp->ShowRankUp();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(rankUp->rankText->text(), "1");
    EXPECT_EQ(rankUp->AmountText->text(), "+0");
    EXPECT_EQ(services->uploads, 1);
    Seconds(0.5);
    // Drops the plus sign before reading the number. The wide range around 500 leaves the exact
    // shape of the count-up open.
    const int midway = std::stoi(rankUp->AmountText->text().substr(1));
    EXPECT_GT(midway, 300);
    EXPECT_LT(midway, 700);
    Seconds(0.5);
    EXPECT_EQ(rankUp->AmountText->text(), "+1000");
    EXPECT_EQ(services->interstitials, 0);
    Frames(2);
    EXPECT_EQ(rankUp->claimAnimator->currentState(), "play");
    Seconds(0.5);
    EXPECT_EQ(services->interstitials, 1);

    const int gold = profile().gold();
    GUI_Button* claim = rankUp->claimAnimator->GetComponent<GUI_Button>();
    claim->onClick.Raise();
    EXPECT_EQ(profile().gold(), gold + 1000);
    EXPECT_FALSE(panel->activeSelf());
    rankUp->claim();  // a second claim, however it comes
    EXPECT_EQ(profile().gold(), gold + 1000);
}

// The 300 experience covers two ranks: 100 for the first, and the remaining 200 is exactly the
// cost of the second. The second waits for the next refresh, which comes while the panel is still
// open, so its reward joins the first and one claim pays both.
TEST_F(AchievementsScreen, ASecondRankUpWhileThePanelIsOpenAddsToTheReward) {
    GameObject* panel = mainmenu::BuildRankUpPanel(canvas);
    auto* rankUp = panel->GetComponent<UI_RankUP>();
    UI_MainTopUI* top = TopBar();
    top->gameObject()->SetActive(true);
    profile().exp(100 + 200);
    Frames(1);  // rank 1, 200 left: a full bar again
    ASSERT_TRUE(panel->activeSelf());
    // Time alone does not rank up again; the amount stays at one reward until something refreshes
    // the bar.
    Seconds(1.5);
    EXPECT_EQ(rankUp->AmountText->text(), "+1000");
    top->Refresh();  // whatever refreshes the bar next
    EXPECT_EQ(profile().Rank(), 2);
    EXPECT_EQ(rankUp->rankText->text(), "2");
    Seconds(1.2);
    EXPECT_EQ(rankUp->AmountText->text(), "+2000");
    const int gold = profile().gold();
    rankUp->claim();
    EXPECT_EQ(profile().gold(), gold + 2000);
    EXPECT_FALSE(panel->activeSelf());
}

// The claim pays the waiting reward and then refreshes the bar, which takes the remaining 200
// experience and opens the panel for rank 2. If the claim hid the panel after that without looking
// again, the new reward would be out of sight.
TEST_F(AchievementsScreen, AClaimWhoseRefreshBringsTheNextRankLeavesThePanelOpenForIt) {
    GameObject* panel = mainmenu::BuildRankUpPanel(canvas);
    UI_MainTopUI* top = TopBar();
    top->gameObject()->SetActive(true);
    profile().exp(100 + 200);
    Frames(1);
    ASSERT_EQ(profile().Rank(), 1);
    const int gold = profile().gold();
    // Claimed right after the first frame, before the count-up is over: the full 1000 is paid,
    // because the amount comes from the profile and not from the number on display.
    panel->GetComponent<UI_RankUP>()->claim();  // its refresh ranks up again
    EXPECT_EQ(profile().Rank(), 2);
    EXPECT_EQ(profile().gold(), gold + 1000);
    EXPECT_TRUE(panel->activeSelf()) << "the new reward is shown, not closed away";
    EXPECT_EQ(panel->GetComponent<UI_RankUP>()->AmountText->text(), "+0");
}

// The rank-up happens without a panel, then the game restarts. The saved 50 experience is below
// the 200 that rank 1 costs, so the only reason for the panel to open is the saved reward.
TEST_F(AchievementsScreen, ARewardLeftUnclaimedOpensThePanelAgainAfterARestart) {
    profile().exp(150);
    profile().ResetXp();
    Restart();  // the game was closed with the panel open
    GameObject* panel = mainmenu::BuildRankUpPanel(canvas);
    UI_MainTopUI* top = TopBar();
    top->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(profile().Rank(), 1);
    EXPECT_EQ(profile().exp(), 50) << "no second rank-up";
    ASSERT_TRUE(panel->activeSelf()) << "the reward is still there to take";
    const int gold = profile().gold();
    panel->GetComponent<UI_RankUP>()->claim();
    EXPECT_EQ(profile().gold(), gold + 1000);
    Restart();
    EXPECT_EQ(profile().rankUpRewards(), 0);
    // A counter-check in a third run: with the reward paid and saved, the same steps leave the
    // panel closed.
    GameObject* again = mainmenu::BuildRankUpPanel(canvas);
    UI_MainTopUI* nextTop = TopBar();
    nextTop->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_FALSE(again->activeSelf());
}

// Parts and managers may be absent, and each call has to pass over what is not there. The order
// matters: the first calls run without an achievement manager, later ones with a manager but still
// without parts.
TEST_F(AchievementsScreen, PartsLeftOutAreSkippedAndNothingDividesByZero) {
    // A row with none of its parts, a screen with no template or rows, no manager at all.
    GameObject* bare = GameObject::Create("BareRow");
    auto* row = bare->AddComponent<UI_AchievementList>();
    row->Set(0);
    row->SetPositionWiseData(0);
    row->BuyButton_OnClick(nullptr);
    GameObject* screen = GameObject::Create("BareScreen");
    auto* about = screen->AddComponent<UI_AboutUI>();
    about->RefreshList();
    about->RefreshCounter();
    about->Show();
    about->Hide();

    AchievementManager::Create({Ladder(AchievementType::Battle, {1})});
    profile().TotalbattleComplete(1);
    row->Set(0);
    // With a manager present the claim goes through even on a bare row. The ladder has a single
    // target, so this one claim completes it.
    row->BuyButton_OnClick(nullptr);
    EXPECT_TRUE(AchievementManager::inter()->IsCompleted(0)) << "claimed without any of its parts";
    // Rows now have a place to go but no template to be copied from, so the list must stay empty.
    about->Root = GameObject::Create("Rows")->transform();
    about->RefreshList();
    EXPECT_TRUE(about->rows().empty()) << "no template: no rows";

    // A rank-up panel with nothing bound and no time to count in.
    GameObject* panelObject = GameObject::Create("BarePanel");
    panelObject->SetActive(false);
    auto* rankUp = panelObject->AddComponent<UI_RankUP>();
    // A count-up of no length must end at once instead of dividing by zero. The twenty frames
    // below are enough to get through the rest of the sequence, so the advert is still asked for
    // once.
    rankUp->duration = 0;
    profile().exp(100);
    profile().ResetXp();
    rankUp->ShowRankUp();
    Frames(20);
    EXPECT_EQ(services->interstitials, 1);
    rankUp->claim();
    EXPECT_FALSE(panelObject->activeSelf());
}

}  // namespace
}  // namespace vantor
