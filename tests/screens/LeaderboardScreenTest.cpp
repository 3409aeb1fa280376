// The statistics upload and the two board reads over a scripted backend, and the leaderboard
// screen's rows for a player inside, outside and not yet on the board.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "online/OnlineLeaderboards.h"
#include "platform/core/Core.h"
#include "platform/core/Resources.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "screens/LeaderboardData.h"
#include "screens/LeaderboardLink.h"
#include "screens/LeaderboardPrefab.h"
#include "screens/LeaderboardService.h"
#include "screens/UI_LeaderbordList.h"
#include "screens/widgets/UiKit.h"
#include "support/FakeBackendApi.h"

namespace vantor {
namespace {

using test::FakeBackendApi;

// Holds the three texts a player sees in a board row. The defaulted equality lets a test compare a
// whole row, or a whole list of rows, in one expectation.
struct Row {
    std::string position, name, rank;
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a mismatch, so it has to
// stay in the same namespace as Row.
void PrintTo(const Row& r, std::ostream* os) { *os << "{" << r.position << ", " << r.name << ", " << r.rank << "}"; }

// Runs the service, the board and the screen over a fake backend that holds replies back until a
// test delivers them. That lets a test look at the state between a request and its answer, or
// choose the order in which answers arrive.
class LeaderboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Options options;
        engine_ = std::make_unique<Engine>(std::move(options));
        engine_->resources().AddLoader(std::make_unique<FolderResourceLoader>(VANTOR_RESOURCE_DIR));
        engine_->scenes().Register("Level", [](Engine&, const Scene&) {});
        SecurePrefs::Init();
        PlayerDataManager::inter().Init();
        GameObject* backendObject = GameObject::Create("Backend");
        // Keeps the backend alive across scene loads; a test that wants it gone has to destroy it
        // explicitly.
        engine_->world().DontDestroyOnLoad(backendObject);
        backend = backendObject->AddComponent<FakeBackendApi>();
        service = LeaderboardService::Create();
        // Fetched after LeaderboardService::Create, by which point the board instance must exist,
        // as the tests use this pointer unchecked.
        board = OnlineLeaderboards::instance().get();
        screen = mainmenu::BuildLeaderboardScreen(ui::CreateCanvas("Menu"));
        Frame();
    }
    void TearDown() override { engine_.reset(); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine_->Tick(1.0 / 30);
    }

    // A board of `count` other players from position 0, ranks falling from 50; the local
    // player ("me-account") at `mine` when it is inside.
    static std::vector<LeaderboardEntry> Board(int count, int mine = -1) {
        // Position and index are the same and start at 0, so the default of -1 matches no entry.
        // Board(10, 3) puts the player at position 3 with rank 50 - 3 = 47.
        std::vector<LeaderboardEntry> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back({i, i == mine ? "me-account" : "acc" + std::to_string(i),
                               i == mine ? "MyBackendName" : "Player" + std::to_string(i), 50 - i});
        return entries;
    }
    // Reads the rows in child order, which is the order on screen. Inactive children and those
    // without LeaderboardData are passed over, and a missing root gives an empty list.
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        Transform* root = screen->Root.get();
        for (std::size_t i = 0; root && i < root->childCount(); ++i) {
            auto* d = root->GetChild(i)->gameObject()->GetComponent<LeaderboardData>();
            if (!d || !d->gameObject()->activeSelf()) continue;
            rows.push_back({d->position->text(), d->name->text(), d->rank->text()});
        }
        return rows;
    }
    // The answers are scripted before the request and delivered before returning, so the caller
    // sees the board after both reads have finished or failed.
    void Read(std::vector<LeaderboardEntry> top, std::vector<LeaderboardEntry> around) {
        backend->top = std::move(top);
        backend->around = std::move(around);
        board->GetLeaderboard();
        backend->DeliverAll();
    }

    // Owns the world and with it the objects the pointers below refer to, so those must not be
    // used once TearDown has reset it.
    std::unique_ptr<Engine> engine_;
    FakeBackendApi* backend = nullptr;
    LeaderboardService* service = nullptr;
    OnlineLeaderboards* board = nullptr;
    UI_LeaderbordList* screen = nullptr;
};

TEST_F(LeaderboardTest, TheScreenWakesHiddenAndTheSettingsLinkOpensIt) {
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    ASSERT_EQ(LeaderboardLink::current(), service);
    EXPECT_TRUE(service->ShowLeaderboard());
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    screen->Hide();
    // The frame after Destroy lets the removal take effect before ShowLeaderboard looks for a
    // backend. The screen was hidden first, so the last check shows that the refused call did not
    // open it.
    engine_->world().Destroy(backend->gameObject());
    Frame();
    EXPECT_FALSE(service->ShowLeaderboard()) << "no backend: the settings panel says so itself";
    EXPECT_FALSE(screen->gameObject()->activeSelf());
}

// Board positions start at 0 and are shown plus one, so 3 reads "4" and 14 reads "15". The
// player's own row takes its rank from the local profile, 7 here, and says "You", ignoring the
// name and rank the backend holds.
TEST_F(LeaderboardTest, TheRowsShowThePlayerInsideOutsideAndNotYetOnTheBoard) {
    PlayerDataManager::inter().Rank(7);
    struct Case {
        const char* what;
        std::vector<LeaderboardEntry> top, around;
        std::size_t rows;
        std::size_t youAt;
        Row you;
    };
    const std::vector<LeaderboardEntry> outside{{14, "me-account", "MyBackendName", 3}};
    const Case cases[] = {
        {"fourth of ten: that row is the player's, nothing added", Board(10, 3), {Board(10, 3)[3]}, 10, 3,
         {"4", "You", "Rank 7"}},
        {"outside the top ten: ten others, then the player", Board(10), outside, 11, 10, {"15", "You", "Rank 7"}},
        {"the player is first", Board(10, 0), {Board(10, 0)[0]}, 10, 0, {"1", "You", "Rank 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one board, so each Read must fully replace what the one before left
        // behind.
        Read(c.top, c.around);
        screen->Show();
        const std::vector<Row> rows = Rows();
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows[c.youAt], c.you);
        // Checks the other rows among the first ten. For an outside player youAt is 10, so nothing
        // is skipped and all ten are compared.
        for (std::size_t i = 0; i < 10; ++i) {
            if (i == c.youAt) continue;
            EXPECT_EQ(rows[i], (Row{std::to_string(i + 1), "Player" + std::to_string(i), "Rank " + std::to_string(50 - i)}));
        }
    }
}

TEST_F(LeaderboardTest, UntilAReplyPlacesThePlayerTheTopRowIsNotTakenForTheirs) {
    PlayerDataManager::inter().Rank(2);
    screen->Show();
    EXPECT_EQ(Rows(), (std::vector<Row>{{"-", "You", "Rank 2"}})) << "nothing read yet";

    // The top list answered; the read around the player found no entry for this account.
    backend->top = Board(3);
    backend->around = {};
    board->GetLeaderboard();
    backend->DeliverAll();
    // An unknown position must stay an empty optional. Position 0 is a real place, the top one, so
    // using it as a default would label Player0's row as the player's.
    EXPECT_FALSE(board->myglobalrank.has_value());
    screen->Show();
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (Row{"1", "Player0", "Rank 50"}));
    // The player is added after the three real rows, with a dash for the position and the rank
    // from the local profile.
    EXPECT_EQ(rows[3], (Row{"-", "You", "Rank 2"}));
}

TEST_F(LeaderboardTest, AFailedReadKeepsWhatWasThereAndOpeningTwiceRebuildsWithoutDuplicates) {
    Read(Board(10, 3), {Board(10, 3)[3]});
    backend->leaderboardError = BackendError::Unreachable;
    // This reply offers two entries and no player. Had any of it been taken over, the list would
    // no longer hold 10 entries or the position would no longer be 3.
    Read(Board(2), {});
    EXPECT_EQ(board->LeaderboardList.size(), 10u);
    EXPECT_EQ(board->myglobalrank, 3);
    screen->Show();
    // The second Show runs with no frame in between, so the child count below catches old rows
    // that merely wait for removal. The later frame then confirms that the new rows survive.
    screen->Show();
    EXPECT_EQ(Rows().size(), 10u);
    EXPECT_EQ(screen->Root->childCount(), 10u) << "the old rows left at once";
    Frame();
    EXPECT_EQ(screen->Root->childCount(), 10u);
}

// Follows the chain from version check to upload to the two reads. The score passed in, 1234, does
// not appear in what is sent: Rank and Challenge come from the local profile.
TEST_F(LeaderboardTest, UpdateScorePublishesRankAndLevelsThenReadsTheBoard) {
    PlayerDataManager::inter().Rank(0);
    PlayerDataManager::inter().TotalLvlComplete(4);
    int checks = 0;
    board->versionCheck = [&checks] { ++checks; };
    service->UpdateScore(1234);
    EXPECT_EQ(checks, 1) << "the version check comes first";
    ASSERT_EQ(backend->statisticsSent.size(), 1u);
    EXPECT_EQ(backend->statisticsSent[0], (std::map<std::string, std::int64_t>{{"Rank", 0}, {"Challenge", 4}}));
    EXPECT_EQ(backend->Count("around"), 0u) << "reads wait for the upload";
    // Delivers the upload's reply alone, and that reply is what sets off both reads. They are left
    // unanswered for now.
    backend->Deliver();
    EXPECT_EQ(backend->Count("around Rank me-account 1"), 1u);
    EXPECT_EQ(backend->Count("top Rank 0 10"), 1u);

    backend->statisticsError = BackendError::Server;
    service->UpdateScore(0);
    // Also answers the two reads still waiting from the first upload. The count of 1 is therefore
    // that earlier request, with none added by the failed upload.
    backend->DeliverAll();
    EXPECT_EQ(backend->Count("around"), 1u) << "a failed upload reads nothing";
}

// The first request is scripted with the player at 20 and the second at 5. With the newest replies
// handed over first, the older ones arrive last and have to be discarded instead of overwriting
// position 5.
TEST_F(LeaderboardTest, TheReadAskedForLastWinsWhateverOrderTheRepliesCome) {
    backend->top = Board(10);
    backend->around = {{20, "me-account", "Me", 1}};
    board->GetLeaderboard();
    backend->top = Board(10, 5);
    backend->around = {Board(10, 5)[5]};
    board->GetLeaderboard();
    // The body is empty because the condition does the work: each call delivers one reply and
    // returns false when none is left.
    while (backend->DeliverNewest()) {
    }
    EXPECT_EQ(board->myglobalrank, 5);
    ASSERT_EQ(board->LeaderboardList.size(), 10u);
    EXPECT_EQ(board->LeaderboardList[5].name, "MyBackendName");
}

// Names of up to 16 characters stay whole; longer ones keep 15 and get an ellipsis, so the result
// is again 16. The 18 two-byte letters keep 15 letters, which is 30 bytes, so the limit counts
// characters and not bytes.
TEST(LeaderboardRow, LongNamesAreCutWholeCharactersWithAnEllipsis) {
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"Sixteen_letters_", "Sixteen_letters_"},
        {"Seventeen_letters", "Seventeen_lette\xE2\x80\xA6"},
        // Two-byte letters: the cut falls between characters, never inside one.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x80\xA6"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LeaderboardData::ShortName(c.name), c.shown) << c.name;
}

// Leaves both a board read and an upload unanswered, then removes the board before the replies
// come. The callbacks have to notice that their owner is gone.
TEST_F(LeaderboardTest, RepliesAfterTheBoardIsGoneAreDropped) {
    board->GetLeaderboard();
    service->UpdateScore(0);
    engine_->world().Destroy(board->gameObject());
    Frame();
    // Destroying the board's object also clears the service's link, so callers of the link get
    // null and not a dead pointer.
    EXPECT_EQ(LeaderboardLink::current(), nullptr);
    backend->DeliverAll();  // must reach nothing that died
    EXPECT_FALSE(OnlineLeaderboards::instance());
}

}  // namespace
}  // namespace vantor
