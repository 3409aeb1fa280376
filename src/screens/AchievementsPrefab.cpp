/*
 * Builds menu objects in code: the achievements screen with the template for its rows, the claim
 * marker on a tab, and the rank-up panel. Each builder lays out boxes, adds skins and labels, and
 * stores the parts a script has to change in that script's fields; the scripts UI_AboutUI,
 * UI_AchievementList and UI_RankUP take over from there. BuildAchievementsScreen makes no rows
 * itself but hands BuildRow on as a prefab. The screen it returns is what AttachAchievementMarker
 * expects, so the marker comes after it. Screen, marker and rank-up panel are all left hidden.
 */
#include "screens/AchievementsPrefab.h"

#include <cmath>
#include <string>

#include "platform/core/Animator.h"
#include "platform/core/Core.h"
#include "platform/core/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/MenuLayout.h"
#include "screens/UI_AboutUI.h"
#include "screens/UI_AchievementList.h"
#include "screens/UI_RankUP.h"
#include "screens/achievementAnim.h"
#include "screens/widgets/GUI_Alpha.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/GUI_ButtonPlaySound.h"
#include "screens/widgets/GUI_DragPanel.h"
#include "screens/widgets/UI_ButtonTabGroup.h"
#include "screens/widgets/UiKit.h"

namespace vantor::mainmenu {

using namespace ui;

namespace {

constexpr float kPanelWidth = 1032;
constexpr float kPanelHeight = 1392;
constexpr float kListTop = 144;  // below the ribbon
// 1392 - 144 - 24 = 1224, which leaves 24 units of panel below the list.
constexpr float kListHeight = kPanelHeight - kListTop - 24;
constexpr float kButtonWidth = 240;
constexpr float kButtonHeight = 132;
// The icon frame is 168 wide and centred at 108, so it ends at 192; the text starts 24 units after
// it.
constexpr float kTextLeft = 216;
constexpr float kBarWidth = 312;
constexpr Color kTrough{0.12f, 0.15f, 0.22f, 1};
constexpr Color kXpBlue{0.56f, 0.82f, 1, 1};

// A box pinned by its top-left corner `at` units right of and below its parent's.
RectTransform* TopLeft(const char* name, Transform* parent, Vector2 at, Vector2 size) {
    // The vertical axis points up, so a distance down from the top edge is negated: {216, 24} is
    // placed at {216, -24}.
    return UiBox(name, parent, {0, 1}, size, {at.x, -at.y});
}

// Makes one complete row in its starting state: empty name and experience texts, an empty bar, the
// claim button showing and the claimed badge hidden. Every part that depends on the achievement is
// reachable through the UI_AchievementList fields set here, so a part added for the script needs a
// field too.
GameObject* BuildRow(Transform* parent) {
    RectTransform* rowBox = UiBox("AchievementRow", parent, {0.5f, 1}, {kAchievementRowWidth, kAchievementRowHeight}, {0, 0});
    GameObject* go = rowBox->gameObject();
    auto* row = go->AddComponent<UI_AchievementList>();
    go->AddComponent<achievementAnim>();
    go->AddComponent<GUI_Alpha>();  // a finished achievement's row fades back

    // The gold rim of a row that can be claimed, behind everything else.
    RectTransform* glow = Fill("ReadyToClaim", rowBox->transform(), -10);
    // The inset of -10 lets the rim stand out 10 units beyond the row on each side; the background
    // made next covers its middle, so only the edge shows.
    SkinImage(glow->gameObject(), PanelSprite("UI/Panel/panel"), kGold)->raycastTarget(false);
    row->ready_to_claim_background = glow->gameObject();
    RectTransform* back = Fill("Background", rowBox->transform());
    SkinImage(back->gameObject(), PanelSprite("UI/Panel/panel_dark"))->raycastTarget(false);

    RectTransform* frame = CentredBox("IconFrame", rowBox->transform(), {0, 0.5f}, {168, 168}, {108, 0});
    SkinImage(frame->gameObject(), PanelSprite("UI/Panel/panel"))->raycastTarget(false);
    row->icon = PictureImage(Fill("Icon", frame->transform(), 16)->gameObject(), PictureSprite("UI/star"));

    // The 48 is the button's 24-unit margin at the right edge plus a 24-unit gap between text and
    // button.
    const float textWidth = kAchievementRowWidth - kTextLeft - kButtonWidth - 48;
    RectTransform* name = TopLeft("Name", rowBox->transform(), {kTextLeft, 24}, {textWidth, 96});
    Text* nameText = FitLabel("Text", name->transform(), "", 40, 24, TextAnchor::MiddleLeft);
    nameText->color(kGold);
    nameText->supportRichText(true);
    row->achievementtext = nameText;

    RectTransform* trough = TopLeft("Progress", rowBox->transform(), {kTextLeft, 138}, {kBarWidth, 48});
    SkinImage(trough->gameObject(), ButtonSprite("UI/Button/button_grey"), kTrough)->pixelsPerUnitMultiplier(2);
    // The inset of 9 keeps the trough visible as a border: the bar itself is 294 by 30 inside 312
    // by 48.
    RectTransform* fill = Fill("Fill", trough->transform(), 9);
    Image* bar = fill->gameObject()->AddComponent<Image>();
    bar->color(kGreen);
    // With a horizontal fill from the left, the script only has to set fillAmount between 0 and 1;
    // the box keeps its size. At 0.25 the left quarter is drawn.
    bar->type(Image::Type::Filled);
    bar->fillMethod(Image::FillMethod::Horizontal);
    bar->fillOrigin(Image::Left);
    bar->fillAmount(0);
    bar->raycastTarget(false);
    row->slider = bar;

    // Starts 20 units after the bar, and its width gives up the same 312 + 20, so its right edge
    // lines up with the name's.
    RectTransform* xp = TopLeft("Experience", rowBox->transform(), {kTextLeft + kBarWidth + 20, 138},
                                {textWidth - kBarWidth - 20, 48});
    Text* xpText = FitLabel("Text", xp->transform(), "", 36, 20, TextAnchor::MiddleLeft);
    xpText->color(kXpBlue);
    row->ValueText = xpText;

    // The claim button: a coin and the reward.
    GUI_Button* buy = MenuButton("ClaimButton", rowBox->transform(), {1, 0.5f}, {kButtonWidth, kButtonHeight},
                                 {-24 - kButtonWidth / 2, 0}, "", "UI/Button/button_green", nullptr, true);
    RectTransform* coin = CentredBox("Coin", buy->transform(), {0, 0.5f}, {72, 72}, {54, 4});
    row->coin = PictureImage(coin->gameObject(), "UI/coin");
    // Anchor and pivot are both the lower left corner, so the offset is where the box begins. It
    // runs from 96 to 228 in the 240-unit button, clear of the coin, which ends at 90.
    RectTransform* amount = UiBox("Amount", buy->transform(), {0, 0}, {kButtonWidth - 108, kButtonHeight - 32}, {96, 20});
    amount->pivot({0, 0});
    row->gold = FitLabel("Text", amount->transform(), "0", 52, 26);
    // The button's caption and the row's reward are one and the same Text, so writing either
    // changes both.
    buy->buttonText = row->gold.get();
    // The pulse takes its parameter name from the row script's own constant, so the two cannot
    // drift apart.
    AddRewardPulse(buy->gameObject(), UI_AchievementList::kPlayParameter);
    // The button was made with a null click handler; the row script gets at it through this field.
    row->BuyButton = buy;

    // The claimed badge in the same place.
    RectTransform* badgeBox = CentredBox("Claimed", rowBox->transform(), {1, 0.5f}, {kButtonWidth, kButtonHeight},
                                         {-24 - kButtonWidth / 2, 0});
    Image* badgeFace = SkinImage(badgeBox->gameObject(), ButtonSprite("UI/Button/button_grey"));
    auto* badge = badgeBox->gameObject()->AddComponent<Button>();
    badge->targetGraphic(badgeFace);
    // The badge is a Button that takes no presses: it only fills the claim button's place, with
    // the same size and offset.
    badge->interactable(false);
    RectTransform* badgeText = Fill("CaptionArea", badgeBox->transform(), 20);
    FitLabel("Caption", badgeText->transform(), "Claimed", 44, 24);
    badgeBox->gameObject()->SetActive(false);
    row->Choosebutton = badge;
    return go;
}

}  // namespace

UI_AboutUI* BuildAchievementsScreen(Transform* canvas) {
    // The holder stays active for the whole menu: the list and the marker are made at once.
    RectTransform* holder = Fill("AchievementsTab", canvas);
    auto* about = holder->gameObject()->AddComponent<UI_AboutUI>();
    RectTransform* area = ScreenArea("Achievements", holder->transform());
    // The script sits on the holder and this area is the part to show or hide, so hiding it does
    // not deactivate the script's own object.
    about->screen = area->gameObject();

    RectTransform* panel = Box("Panel", area->transform(), {0.5f, 0.5f}, {kPanelWidth, kPanelHeight}, {0, 0});
    SkinImage(panel->gameObject(), PanelSprite("UI/Panel/panel"));
    RibbonTitle(panel->transform(), 696, "Achievements", 60);

    RectTransform* view = UiBox("List", panel->transform(), {0.5f, 1}, {kAchievementRowWidth + 24, kListHeight}, {0, -kListTop});
    // Nearly clear, but it takes the drags between the rows.
    view->gameObject()->AddComponent<Image>()->color({1, 1, 1, 0.004f});
    // Clips rows that are dragged beyond the list's edges.
    view->gameObject()->AddComponent<RectMask2D>();
    // Zero height is enough to start with: the box is pinned to the top of the view and rows are
    // anchored to its top edge.
    RectTransform* root = UiBox("Rows", view->transform(), {0.5f, 1}, {kAchievementRowWidth, 0}, {0, 0});
    about->Root = root->transform();
    auto* drag = view->gameObject()->AddComponent<GUI_DragPanel>();
    drag->moveContent = root->transform();
    about->dragPanel = drag;
    // These figures repeat the layout for the script. viewHeight has to equal the height given to
    // the List box, and the pitch has to suit the row height used in BuildRow.
    about->rowTop = 16;
    about->rowPitch = kAchievementRowPitch;
    about->viewHeight = kListHeight;
    about->AchievementTemplate = Prefab{"AchievementRow", BuildRow};

    // A child of the view and not of Rows, so dragging the rows does not move the notice.
    RectTransform* empty = Box("AllComplete", view->transform(), {0.5f, 0.5f}, {840, 240}, {0, 0});
    BodyText("Text", empty->transform(), "Every achievement is complete.\nWell shot!", 52);
    empty->gameObject()->SetActive(false);
    about->emptyNotice = empty->gameObject();

    AppearTween(panel->gameObject());
    // Hidden once everything below it is built; the holder above it remains active.
    area->gameObject()->SetActive(false);
    return about;
}

void AttachAchievementMarker(UI_AboutUI* screen, UI_ButtonTabGroup* tabs) {
    if (!screen || !tabs) return;
    for (const Handle<UI_ButtonTab>& tab : tabs->buttons) {
        UI_ButtonTab* t = tab.get();
        // An emptied handle is skipped, and only the first About tab gets a marker because the
        // loop returns there. With no such tab the screen's notificationImage is left as it was.
        if (!t || t->uiType != UIType::About) continue;
        // On the icon's shoulder, clear of the tab's name.
        RectTransform* dot = CentredBox("ClaimMarker", t->transform(), {0.5f, 0.5f}, {52, 52}, {50, 2});
        Image* face = SkinImage(dot->gameObject(), ButtonSprite("UI/Button/button_red"));
        face->pixelsPerUnitMultiplier(1.6f);
        face->raycastTarget(false);
        FitLabel("Text", dot->transform(), "!", 40, 24);
        dot->gameObject()->SetActive(false);
        // The Image handed over sits on the object just hidden, so the screen can reach that
        // object through it.
        screen->notificationImage = face;
        return;
    }
}

// Builds the panel closed and returns its root; activating that root is what opens it.
GameObject* BuildRankUpPanel(Transform* canvas) {
    Modal modal = BuildModal("RankUpPanel", canvas, {840, 1104}, "Rank up!");
    // Hidden before the panel's script is added: it wakes, counts and plays when it opens.
    modal.root->SetActive(false);
    auto* rankUp = modal.root->AddComponent<UI_RankUP>();
    // The script has not woken yet, as its object is inactive, so it is registered from here and
    // can be found before the first opening.
    RankUpLink::Register(rankUp, rankUp);
    Resources& resources = Engine::current().resources();
    rankUp->BgaudioClip = resources.Load<AudioClip>("Sound/win");

    RectTransform* badge = CentredBox("Badge", modal.panel, {0.5f, 1}, {288, 288}, {0, -300});
    rankUp->rankIcon = PictureImage(badge->gameObject(), PictureSprite("UI/rank_01"));
    // The order is part of the data: rank_01 lands at index 0 and rank_05 at index 4.
    for (const char* art : {"UI/rank_01", "UI/rank_02", "UI/rank_03", "UI/rank_04", "UI/rank_05"})
        rankUp->rankIcons.push_back(PictureSprite(art));

    // Offsets are measured from the panel's top to each box's centre. The badge covers 156 to 444,
    // this caption 456 to 516, the rank 522 to 642 and the reward 678 to 810, so a change in one
    // height has to be checked against its neighbours.
    RectTransform* caption = CentredBox("Caption", modal.panel, {0.5f, 1}, {600, 60}, {0, -486});
    BodyText("Text", caption->transform(), "Your new rank", 44);
    RectTransform* rank = CentredBox("Rank", modal.panel, {0.5f, 1}, {600, 120}, {0, -582});
    Text* rankText = FitLabel("Text", rank->transform(), "0", 110, 48);
    rankText->color(kGold);
    rankUp->rankText = rankText;

    RectTransform* reward = CentredBox("Reward", modal.panel, {0.5f, 1}, {552, 132}, {0, -744});
    SkinImage(reward->gameObject(), PanelSprite("UI/Panel/panel_dark"))->raycastTarget(false);
    RectTransform* coin = CentredBox("Coin", reward->transform(), {0, 0.5f}, {96, 96}, {84, 0});
    PictureImage(coin->gameObject(), "UI/coin");
    // The coin ends at 132 and this box runs from 144 to 528, leaving 24 units at the right of the
    // 552-unit strip and 12 above and below.
    RectTransform* amount = UiBox("Amount", reward->transform(), {0, 0}, {552 - 168, 108}, {144, 12});
    amount->pivot({0, 0});
    Text* amountText = FitLabel("Text", amount->transform(), "+0", 76, 40, TextAnchor::MiddleLeft);
    amountText->color(kGold);
    rankUp->AmountText = amountText;

    // The handler holds a plain pointer to the script. That holds as long as button and script
    // belong to the same modal and go away together.
    GUI_Button* claim = MenuButton("ClaimButton", modal.panel, {0.5f, 0}, {456, 156}, {0, 72}, "CLAIM",
                                   "UI/Button/button_green", [rankUp](GameObject*) { rankUp->claim(); });
    AddRewardPulse(claim->gameObject(), UI_RankUP::kPlayParameter);
    // Fetched after the pulse is set up with UI_RankUP's own parameter name, so the script can
    // drive this animator by that name.
    rankUp->claimAnimator = claim->GetComponent<Animator>();
    claim->gameObject()->AddComponent<GUI_ButtonPlaySound>()->audioClip = resources.Load<AudioClip>("Sound/coin");
    return modal.root;
}

}  // namespace vantor::mainmenu
