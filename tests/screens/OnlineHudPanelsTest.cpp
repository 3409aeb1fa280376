// The online match's two HUD panels, built by the HUD template over a real match: the
// wait-for-opponent notice with its delayed home button, and the emoji panel with the
// opponent's emoji bubble.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/GameHudPrefab.h"
#include "screens/OnlineRoomLink.h"
#include "screens/UI_GameMessage.h"
#include "screens/UI_GameUI.h"
#include "screens/UI_WaitForOpponent.h"
#include "screens/widgets/GUI_Button.h"
#include "shooting/ShooterTestSupport.h"

namespace vantor::test {
namespace {

// Stands in for the online room: it registers itself as the room link while it lives and counts
// how often it is asked to leave. It never reports a disconnect, so leaving is the only thing a
// test sees from it.
class RoomLeaver final : public Component, public OnlineRoomLink {
public:
    int leaves = 0;
    void Awake() override { OnlineRoomLink::Register(this, this); }
    // Withdraws the link with the component, so nobody is left holding a pointer to a destroyed
    // object.
    void OnDestroy() override { OnlineRoomLink::Unregister(this); }
    bool Isplayerdisconnect() const override { return false; }
    void ClearPlayerDisconnect() override {}
    void LeaveRoom() override { ++leaves; }
};

class OnlineHudPanels : public ShooterTest {
protected:
    // An online battle on the master client at turn 1 (its own), both ready, with the HUD.
    UI_GameUI* StartOnlineHud() {
        // The room and both players are in place before the shooter and the HUD, which are built
        // over them.
        room = GameObject::Create("Room")->AddComponent<FakeRoom>();
        room->turnNumber = 1;
        GameController::mPlayer = std::make_shared<ShootingPlayer>();
        GameController::mPlayer->playerName = "Ann";
        GameController::oPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer->playerName = "Kestrel";
        GameController::oPlayer->isready = true;
        shooterLive = StartShooter(MakeLevel(ShootingGameMode::OnlineBattle));
        GameHud::Build();
        Frame();
        // May be null if the HUD did not come up, which is why tests assert on the returned
        // pointer before using the helpers below; those read through `hud` and `message`
        // unchecked.
        hud = UI_GameUI::instance().get();
        // The `true` includes inactive objects, so the panel is found even when it is hidden at
        // the start.
        message = hud ? hud->gameObject()->GetComponentInChildren<UI_GameMessage>(true) : nullptr;
        return hud;
    }
    UI_WaitForOpponent* Wait() const { return hud->WaitforopponentUI->GetComponent<UI_WaitForOpponent>(); }
    bool HomeShown() const { return Wait()->_home->gameObject()->activeSelf(); }
    bool BubbleShown() const { return message->_opponentemojiobject->activeSelf(); }
    // Each face gets a picture of its own, so the bubble's picture tells which face it shows.
    void NameFaces() {
        for (std::size_t i = 0; i < message->_emojilist.size(); ++i) {
            Transform* t = message->_emojilist[i]->transform();
            // A failed ASSERT in a helper leaves only the helper. The test itself carries on, and
            // its later checks on the face names would then fail.
            ASSERT_GT(t->childCount(), 0u);
            auto* face = t->GetChild(0)->gameObject()->GetComponent<Image>();
            ASSERT_NE(face, nullptr);
            face->sprite(std::make_shared<Sprite>("face " + std::to_string(i), std::make_shared<Texture>("t", 8, 8),
                                                  Rect{0, 0, 8, 8}));
        }
    }
    // Gives the name of the sprite in the bubble, or an empty string while it has none, so a
    // comparison fails cleanly instead of reading through null.
    std::string BubbleFace() const {
        const auto& sprite = message->_opponentemojiicon->sprite();
        return sprite ? sprite->name() : std::string();
    }
    void Receive(const std::string& content, NetEventCode code = NetEventCode::SendChatEmojiMessage) {
        // Raised directly on the room's event, so the handlers have run by the time this returns
        // and tests can check the bubble without a frame.
        room->onGameEvent.Raise(code, content, 2);
    }

    FakeRoom* room = nullptr;
    ShootingPlayerController* shooterLive = nullptr;
    UI_GameUI* hud = nullptr;
    UI_GameMessage* message = nullptr;
};

TEST_F(OnlineHudPanels, TheNoticeShowsItsTextAndOffersHomeAfterTenSeconds) {
    ASSERT_NE(StartOnlineHud(), nullptr);
    ASSERT_TRUE(hud->WaitforopponentUI);
    EXPECT_FALSE(hud->WaitforopponentUI->activeSelf()) << "hidden at start";
    // The cast turns the HUD pointer into its wait-panel base, so both sides of the comparison
    // have the same type and address.
    EXPECT_EQ(OpponentWaitPanel::current(), static_cast<OpponentWaitPanel*>(hud));

    // The second round reuses the same panel. If hiding did not reset the wait, the button would
    // already be there right after the notice came back.
    for (const char* text : {"Opponent Disconnected", "Network Disconnected"}) {
        SCOPED_TRACE(text);
        hud->ShowWaitNotice(text);
        EXPECT_TRUE(hud->waitPanelShowing());
        EXPECT_EQ(Wait()->_txt->text(), text);
        Frame();
        EXPECT_FALSE(HomeShown());
        // Together with the single frame before it this stops just short of ten seconds, and the
        // next 0.3 s carries it over.
        Seconds(9.8);
        EXPECT_FALSE(HomeShown());
        Seconds(0.3);
        EXPECT_TRUE(HomeShown());
        // Hidden and shown again, the wait starts over.
        hud->HideWaitNotice();
        EXPECT_FALSE(hud->waitPanelShowing());
    }
}

TEST_F(OnlineHudPanels, HomeLeavesTheRoomForTheMainMenu) {
    int menuLoads = 0;
    // Scenes are numbered in the order they are registered, so "Boot" has to come first for
    // "Level" to get the menu's number.
    engine().scenes().Register("Boot", [](Engine&, const Scene&) {});
    engine().scenes().Register("Level", [&](Engine&, const Scene&) { ++menuLoads; });
    auto* leaver = GameObject::Create("RoomLink")->AddComponent<RoomLeaver>();
    ASSERT_NE(StartOnlineHud(), nullptr);
    hud->ShowWaitNotice("Opponent Disconnected");
    Seconds(10.2);
    ASSERT_TRUE(HomeShown());
    Wait()->_home->OnClick();
    // The room is left within the click itself, while the scene load takes effect on the next
    // frame, hence the Frame() before the menu is checked.
    EXPECT_EQ(leaver->leaves, 1);
    Frame();
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(engine().scenes().GetActiveScene().buildIndex, UI_WaitForOpponent::kMenuBuildIndex);
}

TEST_F(OnlineHudPanels, TheControllersNoticeHoldsTheShooterUntilTheLostSideIsBack) {
    ASSERT_NE(StartOnlineHud(), nullptr);
    room->room = false;
    // The controller notices the lost room while the frame runs; nothing in the test calls the
    // notice directly.
    Frame();
    ASSERT_TRUE(hud->waitPanelShowing());
    EXPECT_EQ(Wait()->_txt->text(), "Network Disconnected");
    Press();
    EXPECT_EQ(shooterLive->status(), PlayerStatus::Wait) << "no aiming while the notice is up";
    // Ends the refused touch, so the later Press() counts as a new one.
    Release();

    room->room = true;
    // The room is back before the disconnect is cancelled, so the notice has no reason to come up
    // again.
    controller->CancelDisconnect();
    EXPECT_FALSE(hud->waitPanelShowing());
    Press();
    EXPECT_EQ(shooterLive->status(), PlayerStatus::ToAim);
}

TEST_F(OnlineHudPanels, TheEmojiButtonTogglesThePanelAndAFaceGoesToTheOpponent) {
    ASSERT_NE(StartOnlineHud(), nullptr);
    ASSERT_NE(message, nullptr);
    // Later tests send faces up to "5", which needs at least six in the list.
    ASSERT_GE(message->_emojilist.size(), 6u);
    EXPECT_TRUE(hud->emojiButton->gameObject()->activeSelf()) << "shown in online battles";
    EXPECT_EQ(message->_emojibutton.get(), hud->emojiButton.get());
    GameObject* panel = message->_emojipanel.get();
    EXPECT_FALSE(panel->activeSelf());
    hud->emojiButton->OnClick();
    EXPECT_TRUE(panel->activeSelf());
    hud->emojiButton->OnClick();
    EXPECT_FALSE(panel->activeSelf());

    // Face 0 is included because an index of zero must be sent like the others. The panel is
    // opened again each time, since choosing a face closes it.
    for (const int face : {3, 0}) {
        hud->emojiButton->OnClick();
        message->_emojilist[static_cast<std::size_t>(face)]->OnClick();
        EXPECT_FALSE(panel->activeSelf());
        ASSERT_FALSE(room->events.empty());
        // What travels is the face's place in the list, written as decimal text.
        EXPECT_EQ(room->events.back(), std::make_pair(NetEventCode::SendChatEmojiMessage, std::to_string(face)));
    }
    EXPECT_EQ(room->events.size(), 2u);
    EXPECT_FALSE(BubbleShown()) << "the player's own face is not shown here";
}

TEST_F(OnlineHudPanels, TheOpponentsFaceShowsForFiveSecondsAndANewOneRestartsThem) {
    ASSERT_NE(StartOnlineHud(), nullptr);
    NameFaces();
    EXPECT_FALSE(BubbleShown());
    Receive("2");
    EXPECT_TRUE(BubbleShown());
    EXPECT_EQ(BubbleFace(), "face 2");
    Seconds(3);
    // The second face arrives at 3 s and must last until 8 s. At 7.8 s it is still up, though the
    // first face's own five seconds ended at 5 s; at 8.1 s it is gone.
    Receive("5");
    EXPECT_EQ(BubbleFace(), "face 5");
    Seconds(4.8);  // 7.8 s after the first
    EXPECT_TRUE(BubbleShown());
    Seconds(0.3);
    EXPECT_FALSE(BubbleShown());
    // Sent after the bubble has closed, to show that an expired timer does not keep the next face
    // from getting its full time.
    Receive("0");
    Seconds(4.8);
    EXPECT_TRUE(BubbleShown());
    EXPECT_EQ(BubbleFace(), "face 0");
    Seconds(0.3);
    EXPECT_FALSE(BubbleShown());
}

TEST_F(OnlineHudPanels, AFaceThatNamesNoneOfTheListIsIgnored) {
    ASSERT_NE(StartOnlineHud(), nullptr);
    NameFaces();
    // Indices start at zero, so the size of the list is the first number that names no face.
    const std::string past = std::to_string(message->_emojilist.size());
    // The first eight rows carry the right code with unusable text: out of range, not a number,
    // trailing or leading extras, or too large for a 32-bit int. The last two turn it round, a
    // usable index under a code that is not for emojis.
    const struct Case {
        std::string content;
        NetEventCode code;
    } cases[] = {{past, NetEventCode::SendChatEmojiMessage},          {"-1", NetEventCode::SendChatEmojiMessage},
                 {"abc", NetEventCode::SendChatEmojiMessage},         {"2x", NetEventCode::SendChatEmojiMessage},
                 {"", NetEventCode::SendChatEmojiMessage},            {" 3", NetEventCode::SendChatEmojiMessage},
                 {"2.0", NetEventCode::SendChatEmojiMessage},         {"99999999999", NetEventCode::SendChatEmojiMessage},
                 {"1", NetEventCode::Iquite},                         {"1", NetEventCode::BulletFire}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content + " code " + std::to_string(static_cast<int>(c.code)));
        Receive(c.content, c.code);
        EXPECT_FALSE(BubbleShown());
    }
    // A bad one while a face shows leaves it and its time alone.
    Receive("1");
    Seconds(2);
    Receive("abc");
    EXPECT_EQ(BubbleFace(), "face 1");
    // 5.1 s after face 1. Had the bad message restarted the time, the bubble would stay up until 7
    // s.
    Seconds(3.1);
    EXPECT_FALSE(BubbleShown());
}

TEST_F(OnlineHudPanels, ReceivedFacesStopWithThePanel) {
    ASSERT_NE(StartOnlineHud(), nullptr);
    EXPECT_TRUE(room->onGameEvent.HasSubscribers());
    engine().world().Destroy(hud->transform()->root()->gameObject());
    // Lets the frame finish the destruction, after which the panel must have given up its
    // subscription to the room, which lives on.
    Frame();
    EXPECT_FALSE(room->onGameEvent.HasSubscribers());
    Receive("1");  // reaches nothing, and nothing breaks
}

TEST(EmojiIndex, OnlyAWholeDecimalNumberWithinTheListCounts) {
    // With a list of eight, 7 is the last valid index and 8 the first refused. Leading zeros are
    // accepted, so "07" gives 7, but signs, spaces, hexadecimal and empty text give no index.
    const struct Case {
        const char* content;
        std::optional<int> index;
    } cases[] = {{"0", 0}, {"7", 7}, {"8", std::nullopt}, {"-1", std::nullopt}, {"+1", std::nullopt},
                 {"07", 7}, {"", std::nullopt}, {"3 ", std::nullopt}, {"0x1", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(UI_GameMessage::EmojiIndex(c.content, 8), c.index) << c.content;
}

}  // namespace
}  // namespace vantor::test
