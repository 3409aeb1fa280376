#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/MenuScreenLink.h"
#include "screens/widgets/TutorialPanelLink.h"
#include "screens/widgets/UI_ButtonTab.h"
#include "screens/widgets/UI_ButtonTabGroup.h"

namespace vantor {
namespace {

// A screen that writes what the bar asked of it into a shared log ("+2" shown, "-2" hidden).
class RecordingScreen : public Component, public MenuScreen {
public:
    UIType type = UIType::GameLevel;
    // Not owned. It must be set before the first Show or Hide, since both write through it without
    // a null check.
    std::vector<std::string>* log = nullptr;
    void Show() override {
        log->push_back("+" + std::to_string(static_cast<int>(type)));
        gameObject()->SetActive(true);
    }
    // The entry is written even when the object is already inactive, so the log shows what was
    // asked of the screen and not just what changed.
    void Hide() override {
        log->push_back("-" + std::to_string(static_cast<int>(type)));
        gameObject()->SetActive(false);
    }
    // Leaves the link under the same type it was registered with, so a lookup after destruction
    // gives null and not a dangling pointer.
    void OnDestroy() override { MenuScreenLink::Unregister(type, this); }
};

class RecordingTutorial : public Component, public TutorialPanelLink {
public:
    int hides = 0;
    // Registering here means that adding the component is enough for the bar to reach it, with no
    // call from the test.
    void Awake() override { TutorialPanelLink::Register(this, this); }
    void OnDestroy() override { TutorialPanelLink::Unregister(this); }
    void Hide() override { ++hides; }
};

// Builds the hierarchy a tab expects: a face image with a button on the root and children called
// Name and Icon. With the flag set, the icon's image sits one level deeper, on Icon/IconImage.
UI_ButtonTab* MakeTab(Engine& engine, Transform* bar, UIType type, bool iconImageBelowIcon = false) {
    GameObject* go = engine.world().CreateGameObject("Tab", bar);
    go->AddComponent<RectTransform>();
    auto* face = go->AddComponent<Image>();
    GameObject* name = engine.world().CreateGameObject("Name", go->transform());
    name->AddComponent<RectTransform>();
    name->AddComponent<Text>();
    GameObject* icon = engine.world().CreateGameObject("Icon", go->transform());
    icon->AddComponent<RectTransform>();
    if (iconImageBelowIcon) {
        GameObject* inner = engine.world().CreateGameObject("IconImage", icon->transform());
        inner->AddComponent<RectTransform>();
        inner->AddComponent<Image>();
    } else {
        icon->AddComponent<Image>();
    }
    auto* button = go->AddComponent<GUI_Button>();
    button->targetGraphic(face);
    // The tab goes on last because it looks up its button, name and icon as it is added. Tests
    // read those fields straight after this function with no frame in between, so the children
    // must already exist.
    auto* tab = go->AddComponent<UI_ButtonTab>();
    tab->uiType = type;
    return tab;
}

struct TabBarFixture : ::testing::Test {
    Engine engine;
    UI_ButtonTabGroup* bar = nullptr;
    // Indexed by the number of the UIType. The entries stay usable when a test takes a tab out of
    // the bar's own list.
    std::array<UI_ButtonTab*, kUITypeCount> tabs{};
    std::vector<std::string> log;

    void SetUp() override {
        GameObject* go = GameObject::Create("TabBar");
        // The width is chosen to divide evenly: five tabs, with the current one counted twice,
        // make 1080 / 6 = 180 for each share.
        go->AddComponent<RectTransform>()->sizeDelta({1080, 200});
        bar = go->AddComponent<UI_ButtonTabGroup>();
        // The list order has to match the UIType numbers, as the tests use one index for the tab,
        // its type and its id.
        for (int i = 0; i < kUITypeCount; ++i) {
            tabs[i] = MakeTab(engine, go->transform(), static_cast<UIType>(i));
            bar->buttons.emplace_back(tabs[i]);
        }
    }
    // Call it before the first tick if the screen should take part in the opening round of hides.
    // The type and the log are set before registration, so the screen is complete as soon as the
    // bar can find it.
    RecordingScreen* AddScreen(UIType type) {
        GameObject* go = GameObject::Create("Screen");
        auto* screen = go->AddComponent<RecordingScreen>();
        screen->type = type;
        screen->log = &log;
        MenuScreenLink::Register(type, screen, screen);
        return screen;
    }
    // Raises the button's event directly, so no pointer position, raycast or layout affects the
    // outcome.
    void Click(UIType type) { tabs[static_cast<int>(type)]->button->onClick.Raise(); }
};

TEST_F(TabBarFixture, TheCurrentTabIsTwiceAsWideAndRaisedTheOthersFillTheRest) {
    struct Case {
        UIType current;
        std::array<float, kUITypeCount> x;  // local x of each tab about the bar's centre
    };
    // Worked for Battle: the bar starts at -540, two tabs of 180 have their centres at -450 and
    // -270, the current one runs from -180 to 180 with its centre at 0, and the last two land on
    // 270 and 450.
    const Case cases[] = {
        {UIType::GameLevel, {-360, -90, 90, 270, 450}},
        {UIType::About, {-450, -180, 90, 270, 450}},
        {UIType::Battle, {-450, -270, 0, 270, 450}},
        {UIType::Arsenal, {-450, -270, -90, 180, 450}},
        {UIType::Store, {-450, -270, -90, 90, 360}},
    };
    engine.Tick(1.0 / 30);  // first frame lays the bar out
    // All cases run on one bar, so each step also proves that the previous tab went back to its
    // normal size, height and highlight. No screen is registered, and the layout must still
    // follow.
    for (const Case& c : cases) {
        bar->ShowUI(c.current);
        SCOPED_TRACE(static_cast<int>(c.current));
        EXPECT_EQ(bar->currentButtonID(), c.current);
        EXPECT_FLOAT_EQ(bar->groupWidth, 1080);
        for (int i = 0; i < kUITypeCount; ++i) {
            SCOPED_TRACE(i);
            const bool current = static_cast<UIType>(i) == c.current;
            const Vector3 p = tabs[i]->transform()->localPosition();
            const Vector2 size = tabs[i]->GetComponent<RectTransform>()->sizeDelta();
            EXPECT_FLOAT_EQ(p.x, c.x[i]);
            // The current tab is 20 taller and raised by half of that. With a centred pivot its
            // bottom is at 10 - 60 = -50, level with the others at 0 - 50, so the extra height
            // shows at the top.
            EXPECT_FLOAT_EQ(p.y, current ? 10.0f : 0.0f);
            EXPECT_FLOAT_EQ(size.x, current ? 360.0f : 180.0f);
            EXPECT_FLOAT_EQ(size.y, current ? 120.0f : 100.0f);
            EXPECT_EQ(tabs[i]->highlighted(), current);
            EXPECT_EQ(tabs[i]->id(), i);
        }
    }
}

TEST_F(TabBarFixture, TheWidthIsTheBarsOwnAndSharedOutByTabCount) {
    // The size, the tab list and the height are changed before the first tick, so the layout done
    // in that frame has to read them and not fixed defaults.
    bar->GetComponent<RectTransform>()->sizeDelta({720, 200});
    bar->buttons.pop_back();  // four tabs: w = 720 / 5 = 144
    tabs[4]->gameObject()->SetActive(false);
    // Shows that the current tab gains a fixed 20 in height: 144 becomes 164, just as 100 becomes
    // 120. A factor of 1.2 would give 172.8.
    bar->buttonHigh = 144;
    engine.Tick(1.0 / 30);
    EXPECT_FLOAT_EQ(bar->groupWidth, 720);
    // The bar runs from -360 to 360. The current tab takes 288 and ends at -72, so its centre is
    // -216; the next three follow in steps of 144.
    const float x[] = {-216, 0, 144, 288};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(tabs[i]->transform()->localPosition().x, x[i]);
        EXPECT_FLOAT_EQ(tabs[i]->GetComponent<RectTransform>()->sizeDelta().x, i == 0 ? 288.0f : 144.0f);
        EXPECT_FLOAT_EQ(tabs[i]->GetComponent<RectTransform>()->sizeDelta().y, i == 0 ? 164.0f : 144.0f);
    }
}

TEST_F(TabBarFixture, TheFirstFrameHidesEveryScreenThenShowsTheCurrentOne) {
    AddScreen(UIType::GameLevel);
    AddScreen(UIType::Battle);
    AddScreen(UIType::Store);
    engine.Tick(1.0 / 30);
    // All hides come first, in type order, so the current screen is hidden too before it is shown.
    // Types 1 and 3 have no screen here and leave no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"-0", "-2", "-4", "+0"}));
}

TEST_F(TabBarFixture, ClickingAnotherTabSwapsTheScreensAndTheCurrentOneDoesNothing) {
    RecordingScreen* levels = AddScreen(UIType::GameLevel);
    RecordingScreen* battle = AddScreen(UIType::Battle);
    AddScreen(UIType::Arsenal);
    GameObject::Create("Tutorial")->AddComponent<RecordingTutorial>();
    auto* tutorial = GameObject::Find("Tutorial")->GetComponent<RecordingTutorial>();
    engine.Tick(1.0 / 30);
    // Drops the entries of the opening frame so that the comparisons below see just the clicks.
    log.clear();

    Click(UIType::GameLevel);
    EXPECT_TRUE(log.empty()) << "the current tab's screen is neither hidden nor re-shown";
    EXPECT_EQ(bar->currentButtonID(), UIType::GameLevel);

    Click(UIType::Battle);
    EXPECT_EQ(log, (std::vector<std::string>{"-0", "+2"}));
    EXPECT_EQ(bar->currentButtonID(), UIType::Battle);
    EXPECT_FALSE(levels->gameObject()->activeSelf());
    EXPECT_TRUE(battle->gameObject()->activeSelf());
    EXPECT_TRUE(tabs[2]->highlighted());
    EXPECT_FALSE(tabs[0]->highlighted());
    // The click on the tab that was already current counts as well: it leaves the screens alone
    // but still closes the tutorial.
    EXPECT_EQ(tutorial->hides, 2) << "every tab click closes the tutorial";

    // A screen that is not there is skipped; the bar still moves on to its tab.
    log.clear();
    Click(UIType::Store);
    EXPECT_EQ(log, (std::vector<std::string>{"-2"}));
    EXPECT_EQ(bar->currentButtonID(), UIType::Store);
    // Store had no screen, so leaving it adds no hide and the log grows by the show alone.
    Click(UIType::Arsenal);
    EXPECT_EQ(log, (std::vector<std::string>{"-2", "+3"}));
}

TEST_F(TabBarFixture, AScreenThatIsGoneIsSkipped) {
    AddScreen(UIType::GameLevel);
    RecordingScreen* about = AddScreen(UIType::About);
    engine.Tick(1.0 / 30);
    engine.world().Destroy(about->gameObject());
    // A frame runs after the destruction, so OnDestroy has taken the screen out of the link before
    // the click.
    engine.Tick(1.0 / 30);
    log.clear();
    Click(UIType::About);
    EXPECT_EQ(log, (std::vector<std::string>{"-0"}));
    EXPECT_EQ(MenuScreenLink::current(UIType::About), nullptr);
}

TEST_F(TabBarFixture, AGreyTabIgnoresClicks) {
    AddScreen(UIType::Battle);
    engine.Tick(1.0 / 30);
    log.clear();
    tabs[2]->button->SetGrayShader();
    // The event is raised directly, so the refusal can't come from pointer handling being switched
    // off.
    Click(UIType::Battle);
    EXPECT_EQ(bar->currentButtonID(), UIType::GameLevel);
    EXPECT_TRUE(log.empty());
}

// The parameter is passed on to MakeTab and chooses where the icon image sits; the expected look
// is the same for both places.
struct TabLookFixture : ::testing::TestWithParam<bool> {
    Engine engine;
};

TEST_P(TabLookFixture, HighlightAndClearHighlightSetTheFaceNameAndIcon) {
    struct Case {
        bool highlight;
        Color face;
        float iconScale;
        Color iconColor;
    };
    const Color green{0, 1, 0, 1}, white{1, 1, 1, 1}, dim{0.7f, 0.7f, 0.7f, 1};
    // The highlight is applied a second time after a clear, which catches a colour or scale that
    // the clear changed for good.
    const Case cases[] = {{true, green, 0.8f, white}, {false, white, 0.7f, dim}, {true, green, 0.8f, white}};
    GameObject* root = GameObject::Create("Bar");
    root->AddComponent<RectTransform>();
    UI_ButtonTab* tab = MakeTab(engine, root->transform(), UIType::Store, GetParam());
    ASSERT_TRUE(tab->iconImage) << "the icon image is found on Icon or Icon/IconImage";
    ASSERT_TRUE(tab->nameUI);
    ASSERT_TRUE(tab->iconUI);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highlight);
        // Name and icon are disturbed before each call, so both calls must put them right
        // themselves and can't pass on leftovers from the case before.
        tab->nameUI->gameObject()->SetActive(false);
        tab->iconUI->localPosition({5, 5, 0});
        if (c.highlight)
            tab->Highlight();
        else
            tab->ClearHighlight();
        EXPECT_EQ(tab->background->color(), c.face);
        EXPECT_TRUE(tab->nameUI->gameObject()->activeSelf());
        EXPECT_EQ(tab->iconUI->localPosition(), (Vector3{0, -20, 0}));
        // No frame runs in this test and the pop time keeps its default, so the full scale has to
        // be in place as soon as the call returns.
        EXPECT_FLOAT_EQ(tab->iconUI->localScale().x, c.iconScale);
        EXPECT_FLOAT_EQ(tab->iconUI->localScale().y, c.iconScale);
        EXPECT_EQ(tab->iconImage->color(), c.iconColor);
    }
}

INSTANTIATE_TEST_SUITE_P(IconImagePlacement, TabLookFixture, ::testing::Values(false, true));

TEST(TabPop, ANewlyCurrentTabsIconGrowsIntoItsSizeAndAClearStopsIt) {
    Engine engine;
    GameObject* root = GameObject::Create("Bar");
    root->AddComponent<RectTransform>();
    UI_ButtonTab* tab = MakeTab(engine, root->transform(), UIType::Battle);
    tab->highlightPopTime = 0.25f;
    engine.Tick(1.0 / 30);
    // Puts the icon at its resting size and makes the next Highlight a real change, which is what
    // starts the pop.
    tab->ClearHighlight();
    tab->Highlight();
    EXPECT_FLOAT_EQ(tab->iconUI->localScale().x, 0.7f) << "the pop starts from the resting size";
    // This is 0.1 of 0.25 seconds, so the pop is still under way. The upper bound of 0.85 lies
    // above the final 0.8 and leaves room for an easing that overshoots a little.
    engine.Tick(0.1);
    const float midway = tab->iconUI->localScale().x;
    EXPECT_GT(midway, 0.7f);
    EXPECT_LT(midway, 0.85f);
    // Highlighting the current tab again neither restarts the pop nor jumps to its end.
    tab->Highlight();
    EXPECT_FLOAT_EQ(tab->iconUI->localScale().x, midway);
    // Ten frames add a third of a second to the 0.1 already run, well past the 0.25 the pop takes.
    for (int i = 0; i < 10; ++i) engine.Tick(1.0 / 30);
    EXPECT_FLOAT_EQ(tab->iconUI->localScale().x, 0.8f);

    tab->ClearHighlight();
    tab->Highlight();
    // Stops the pop after a fifth of its time. The frames that follow are long enough for it to
    // have finished, so a pop that was still running would leave 0.8 here.
    engine.Tick(0.05);
    tab->ClearHighlight();
    for (int i = 0; i < 10; ++i) engine.Tick(1.0 / 30);
    EXPECT_FLOAT_EQ(tab->iconUI->localScale().x, 0.7f) << "a cleared tab's icon stays at its resting size";
}

}  // namespace
}  // namespace vantor
