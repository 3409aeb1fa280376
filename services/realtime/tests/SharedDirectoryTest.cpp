// Several room servers on one Redis: players on different nodes meet in one room, names are
// unique across nodes, a last seat goes to one joiner only, versions stay apart, a node shut
// down takes its rooms out of the directory, and a lost Redis leaves each node working alone.
#include <future>
#include <set>
#include <thread>

#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include "RealtimeTestSupport.h"

namespace vantor::realtime::testing {
namespace {

constexpr int kTtlMs = 1500;

std::uint16_t PortOf(const std::string& url) {
    auto colon = url.rfind(':');
    return static_cast<std::uint16_t>(std::stoi(url.substr(colon + 1)));
}

class SharedDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        if (RedisProcess::Executable().empty()) GTEST_SKIP() << "redis-server is not installed; the shared directory needs it";
        redis_ = std::make_unique<RedisProcess>();
        node1_ = StartNode();
        node2_ = StartNode();
    }

    std::unique_ptr<TestServer> StartNode() {
        RealtimeConfig config = TestServer::Defaults();
        config.redisUri = redis_->Uri();
        config.redisTtlMs = kTtlMs;
        auto node = std::make_unique<TestServer>(config);
        // The node is useful once its Redis connection is up; until then it works alone.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline && !Metric(*node, "vantor_realtime_redis_up 1"))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return node;
    }

    // Whether /metrics of the node holds this line.
    static bool Metric(TestServer& node, const std::string& line) {
        namespace net = boost::asio;
        net::io_context ioc;
        net::ip::tcp::socket socket(ioc);
        socket.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), node.port));
        std::string request = "GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        net::write(socket, net::buffer(request));
        std::string body;
        char chunk[4096];
        boost::system::error_code ec;
        while (true) {
            std::size_t n = socket.read_some(net::buffer(chunk), ec);
            if (ec) break;
            body.append(chunk, n);
        }
        return body.find("\n" + line + "\n") != std::string::npos;
    }

    // A client connected to the node, in a room it created.
    static std::unique_ptr<WsClient> Creator(TestServer& node, const std::string& account, Json options,
                                            const std::string& version = "1.4") {
        auto client = std::make_unique<WsClient>(node.port);
        EXPECT_EQ(client->Connect(account, version)["ok"], true);
        options["op"] = "createRoom";
        Json reply = client->Call(options);
        EXPECT_EQ(reply["ok"], true) << reply.dump();
        return client;
    }

    std::unique_ptr<RedisProcess> redis_;
    std::unique_ptr<TestServer> node1_, node2_;
};

TEST_F(SharedDirectory, JoinRandomOnAnotherNodeIsSentToTheRoomAndPlaysThere) {
    auto host = Creator(*node1_, "host", {{"props", {{"pc", 500}}}, {"lobbyProps", {"pc"}}});
    // A room of another stake on the same node must not be picked.
    auto other = Creator(*node1_, "other", {{"props", {{"pc", 100}}}});

    WsClient joiner(node2_->port);
    ASSERT_EQ(joiner.Connect("joiner")["ok"], true);
    Json sent = joiner.Call({{"op", "joinRandom"}, {"expected", {{"pc", 500}}}});
    ASSERT_EQ(sent["error"], "redirect") << sent.dump();
    EXPECT_EQ(sent["url"], "ws://127.0.0.1:" + std::to_string(node1_->port));
    ASSERT_TRUE(sent["room"].is_string());

    WsClient there(PortOf(sent["url"]));
    ASSERT_EQ(there.Connect("joiner")["ok"], true);
    Json joined = there.Call({{"op", "joinRoom"}, {"name", sent["room"]}});
    ASSERT_EQ(joined["ok"], true) << joined.dump();
    EXPECT_EQ(joined["room"]["props"]["pc"], 500);
    EXPECT_EQ(joined["actor"], 2);
    ASSERT_TRUE(host->Await("playerEntered"));

    EXPECT_EQ(there.Call({{"op", "raise"}, {"code", 176}, {"content", 3}})["ok"], true);
    auto event = host->Await("event");
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["content"], 3);
    EXPECT_EQ(host->Call({{"op", "beginTurn"}})["ok"], true);
    EXPECT_EQ(host->Call({{"op", "move"}, {"turn", 1}, {"content", "aim 1 2"}, {"finished", true}})["ok"], true);
    auto move = there.Await("move");
    ASSERT_TRUE(move);
    EXPECT_EQ((*move)["content"], "aim 1 2");
    EXPECT_EQ((*move)["actor"], 1);

    // The room is full now: nobody else is sent there.
    WsClient late(node2_->port);
    ASSERT_EQ(late.Connect("late")["ok"], true);
    EXPECT_EQ(late.Call({{"op", "joinRandom"}, {"expected", {{"pc", 500}}}})["error"], "noMatch");
}

TEST_F(SharedDirectory, ASearchThatMayCreateMakesItsRoomWhereNoNodeHasOneAndIsSentToOneThatDoes) {
    const Json search{{"op", "joinRandom"}, {"expected", {{"pc", 500}}}, {"create", {{"props", {{"pc", 500}}}}}};
    WsClient first(node1_->port);
    ASSERT_EQ(first.Connect("first")["ok"], true);
    Json made = first.Call(search);
    ASSERT_EQ(made["ok"], true) << made.dump();
    EXPECT_EQ(made["created"], true);

    WsClient second(node2_->port);
    ASSERT_EQ(second.Connect("second")["ok"], true);
    Json sent = second.Call(search);
    ASSERT_EQ(sent["error"], "redirect") << sent.dump();
    EXPECT_EQ(sent["room"], made["room"]["name"]);
}

TEST_F(SharedDirectory, NamesAreUniqueAcrossNodesAndJoinableFromAnyNode) {
    auto host = Creator(*node2_, "host", {{"name", "private-42"}});

    WsClient rival(node1_->port);
    ASSERT_EQ(rival.Connect("rival")["ok"], true);
    EXPECT_EQ(rival.Call({{"op", "createRoom"}, {"name", "private-42"}})["error"], "exists");

    WsClient friendOf(node1_->port);
    ASSERT_EQ(friendOf.Connect("friend")["ok"], true);
    Json sent = friendOf.Call({{"op", "joinRoom"}, {"name", "private-42"}});
    ASSERT_EQ(sent["error"], "redirect") << sent.dump();
    EXPECT_EQ(sent["room"], "private-42");
    WsClient there(PortOf(sent["url"]));
    ASSERT_EQ(there.Connect("friend")["ok"], true);
    EXPECT_EQ(there.Call({{"op", "joinRoom"}, {"name", "private-42"}})["ok"], true);

    const struct {
        const char* name;
        const char* error;
    } misses[] = {{"private-43", "noRoom"}, {"private-42", "full"}};
    for (const auto& miss : misses) {
        WsClient third(node1_->port);
        ASSERT_EQ(third.Connect("third")["ok"], true);
        EXPECT_EQ(third.Call({{"op", "joinRoom"}, {"name", miss.name}})["error"], miss.error) << miss.name;
    }
}

// Joins the room by name from the node the client is on, following a redirect; true when it
// ended in the room.
bool JoinFollowing(std::uint16_t port, const std::string& account, const std::string& room) {
    WsClient client(port);
    if (client.Connect(account)["ok"] != true) return false;
    Json reply = client.Call({{"op", "joinRoom"}, {"name", room}});
    if (reply.value("error", "") == "redirect") {
        WsClient there(PortOf(reply["url"]));
        if (there.Connect(account)["ok"] != true) return false;
        return there.Call({{"op", "joinRoom"}, {"name", reply["room"]}})["ok"] == true;
    }
    return reply["ok"] == true;
}

TEST_F(SharedDirectory, TheLastSeatGoesToOneJoinerOnly) {
    for (int round = 0; round < 5; ++round) {
        std::string name = "race-" + std::to_string(round);
        auto host = Creator(*node1_, "host" + std::to_string(round), {{"name", name}});
        // One joiner on the room's node, one on the other, at once; then two from the other node.
        auto local = std::async(std::launch::async, JoinFollowing, node1_->port, "near" + std::to_string(round), name);
        auto remote = std::async(std::launch::async, JoinFollowing, node2_->port, "far" + std::to_string(round), name);
        EXPECT_EQ(int(local.get()) + int(remote.get()), 1) << name;
    }
    auto host = Creator(*node1_, "host", {{"props", {{"pc", 7}}}});
    auto a = std::async(std::launch::async, [&] {
        WsClient c(node2_->port);
        c.Connect("a");
        return c.Call({{"op", "joinRandom"}, {"expected", {{"pc", 7}}}}).value("error", "");
    });
    auto b = std::async(std::launch::async, [&] {
        WsClient c(node2_->port);
        c.Connect("b");
        return c.Call({{"op", "joinRandom"}, {"expected", {{"pc", 7}}}}).value("error", "");
    });
    std::multiset<std::string> outcomes{a.get(), b.get()};
    EXPECT_EQ(outcomes, (std::multiset<std::string>{"noMatch", "redirect"}));
}

TEST_F(SharedDirectory, VersionsNeverMeetAcrossNodes) {
    auto host = Creator(*node1_, "host", {{"name", "v14"}, {"props", {{"pc", 500}}}}, "1.4");
    WsClient newer(node2_->port);
    ASSERT_EQ(newer.Connect("newer", "1.5")["ok"], true);
    EXPECT_EQ(newer.Call({{"op", "joinRandom"}, {"expected", {{"pc", 500}}}})["error"], "noMatch");
    EXPECT_EQ(newer.Call({{"op", "joinRoom"}, {"name", "v14"}})["error"], "noRoom");
    // The same name is free in the other version's world.
    EXPECT_EQ(newer.Call({{"op", "createRoom"}, {"name", "v14"}})["ok"], true);
    WsClient same(node2_->port);
    ASSERT_EQ(same.Connect("same", "1.4")["ok"], true);
    EXPECT_EQ(same.Call({{"op", "joinRandom"}, {"expected", {{"pc", 500}}}})["error"], "redirect");
}

// A node that is shut down takes its rooms out of the directory on its way out, not a time to
// live later, and announces nothing after (its players' lost connections re-announce nothing).
// A killed node's rooms time out instead (the process test covers that).
TEST_F(SharedDirectory, ANodeShutDownTakesItsRoomsOutOfTheDirectoryAtOnce) {
    auto node3 = StartNode();
    auto host = Creator(*node3, "host", {{"name", "doomed"}});
    // Kept alive by the refresh well past one time to live (the host reads meanwhile, so it
    // answers the server's pings).
    EXPECT_FALSE(host->Await("nothing comes", std::chrono::milliseconds(kTtlMs * 2)));
    WsClient seeker(node1_->port);
    ASSERT_EQ(seeker.Connect("seeker")["ok"], true);
    EXPECT_EQ(seeker.Call({{"op", "joinRandom"}})["error"], "redirect");
    ASSERT_FALSE(redis_->Command({"KEYS", "vantor-realtime:room:*"}).empty());
    node3.reset();
    EXPECT_EQ(redis_->Command({"KEYS", "vantor-realtime:room:*"}), "");
    EXPECT_EQ(redis_->Command({"KEYS", "vantor-realtime:rooms:*"}), "") << "the world's index is empty too";
    WsClient late(node1_->port);
    ASSERT_EQ(late.Connect("late")["ok"], true);
    EXPECT_EQ(late.Call({{"op", "joinRoom"}, {"name", "doomed"}})["error"], "noRoom");
    EXPECT_EQ(late.Call({{"op", "joinRandom"}})["error"], "noMatch");
}

TEST_F(SharedDirectory, WithoutRedisEachNodeMatchesAloneAndTheyMeetAgainOnceItIsBack) {
    redis_->Kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto host = Creator(*node1_, "host", {{"props", {{"pc", 500}}}});
    WsClient joiner(node1_->port);
    ASSERT_EQ(joiner.Connect("joiner")["ok"], true);
    EXPECT_EQ(joiner.Call({{"op", "joinRandom"}, {"expected", {{"pc", 500}}}})["ok"], true);
    WsClient elsewhere(node2_->port);
    ASSERT_EQ(elsewhere.Connect("elsewhere")["ok"], true);
    EXPECT_EQ(elsewhere.Call({{"op", "joinRandom"}})["error"], "noMatch");

    // A room made while Redis was away is announced once it is back (an empty Redis, as
    // after a restart), and a joiner on the other node is sent to it.
    auto waiting = Creator(*node1_, "waiting", {{"props", {{"pc", 250}}}});
    redis_->Restart();
    bool up = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!up && std::chrono::steady_clock::now() < deadline) {
        up = Metric(*node1_, "vantor_realtime_redis_up 1") && Metric(*node2_, "vantor_realtime_redis_up 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(up);
    // Keep the players' sockets answering pings over the refresh period.
    waiting->Await("nothing comes", std::chrono::milliseconds(kTtlMs / 3 + 300));
    WsClient later(node2_->port);
    ASSERT_EQ(later.Connect("later")["ok"], true);
    Json sent = later.Call({{"op", "joinRandom"}, {"expected", {{"pc", 250}}}});
    EXPECT_EQ(sent["error"], "redirect") << sent.dump();
    EXPECT_EQ(sent["url"], "ws://127.0.0.1:" + std::to_string(node1_->port));
}

}  // namespace
}  // namespace vantor::realtime::testing
