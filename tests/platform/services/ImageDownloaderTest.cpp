#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/ImageIo.h"
#include "platform/services/CurlHttpClient.h"
#include "platform/services/ImageDownloader.h"
#include "support/ImageBytes.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"

using namespace vantor;
using namespace std::chrono_literals;
using test::LocalHttpServer;

namespace {

constexpr std::size_t kCap = ImageDownloader::kMaxImageBytes;
constexpr auto kTestTimeout = 500ms;

// 3 x 2, every pixel different, first row at the top.
const std::vector<std::uint8_t> kPixelsTopDown{
    10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255,   //
    100, 110, 120, 255, 130, 140, 150, 255, 160, 170, 180, 128,
};
const std::string kPng = test::EncodePng(3, 2, kPixelsTopDown);
const std::string kJpeg = test::EncodeJpeg(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200));

std::string PaddedTo(std::string bytes, std::size_t size) {
    bytes.resize(size, '\0');  // the decoder stops at the PNG's end
    return bytes;
}

std::map<std::string, LocalHttpServer::Reply> Routes() {
    using Reply = LocalHttpServer::Reply;
    std::map<std::string, Reply> routes;
    routes["/avatar.png"] = Reply{.body = kPng, .headers = {{"Content-Type", "image/png"}}};
    routes["/avatar.jpg"] = Reply{.body = kJpeg};
    routes["/at-cap.png"] = Reply{.body = PaddedTo(kPng, kCap)};
    routes["/over-cap.png"] = Reply{.body = PaddedTo(kPng, kCap + 1)};
    // Each of these would run into the timeout, not the cap, if the client waited for the end.
    routes["/announced-huge"] = Reply{.body = kPng, .announcedLength = 2 * kCap, .holdOpenAfterBody = true};
    routes["/endless"] = Reply{.body = PaddedTo(kPng, kCap + 64 * 1024), .sendContentLength = false, .holdOpenAfterBody = true};
    routes["/slow.png"] = Reply{.body = kPng, .stallBeforeBody = 3s};
    routes["/page.html"] = Reply{.body = "<html><body>not a picture</body></html>"};
    routes["/broken.png"] = Reply{.body = kPng.substr(0, 40)};
    routes["/moved"] = Reply{.status = 302, .headers = {{"Location", "/avatar.png"}}};
    routes["/to-file"] = Reply{.status = 302, .headers = {{"Location", "file:///etc/passwd"}}};
    routes["/to-ftp"] = Reply{.status = 302, .headers = {{"Location", "ftp://127.0.0.1/avatar.png"}}};
    return routes;
}

class Avatar : public Component {};

struct Delivery {
    int calls = 0;
    bool allDuringTick = true;
    bool allOnMainThread = true;
    std::shared_ptr<Texture> picture;
};

// Holds replies on the main loop until the test lets them through, so the world can change
// between a reply's arrival and its delivery.
class HeldReplies final : public HttpClient {
public:
    explicit HeldReplies(HttpClient& inner) : inner_(inner) {}
    void Send(HttpRequest request, Done done) override {
        inner_.Send(std::move(request), [this, done](HttpResponse reply) { held_.push_back([done, reply] { done(reply); }); });
    }
    std::size_t held() const { return held_.size(); }
    void ReleaseAll() {
        for (auto& release : held_) release();
        held_.clear();
    }

private:
    HttpClient& inner_;
    std::vector<std::function<void()>> held_;
};

class ImageDownloadTest : public ::testing::Test {
protected:
    // Ticks the engine (as the game loop would) until `done` holds or 5 s of real time pass.
    template <class Condition>
    void TickUntil(Condition done) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            ticking_ = true;
            engine_.Tick(1.0 / 60.0);
            ticking_ = false;
            std::this_thread::sleep_for(1ms);
        }
    }

    ImageDownloader::Done Record(Delivery& d) {
        return [this, &d](std::shared_ptr<Texture> picture) {
            ++d.calls;
            d.allDuringTick &= ticking_;
            d.allOnMainThread &= std::this_thread::get_id() == mainThread_;
            d.picture = std::move(picture);
        };
    }

    std::string Address(const std::string& target) const {
        return target.starts_with("/") ? server_.Url(target) : target;
    }

    // Downloads, waits for the callback, then shuts the client down (the fixture's
    // downloader is done with then) and runs two more frames so a second delivery would show.
    Delivery Fetch(const std::string& target) {
        Delivery d;
        downloader_.Download(Address(target), requester_, Record(d));
        EXPECT_EQ(d.calls, 0) << "never called back from inside Download";
        TickUntil([&] { return d.calls > 0; });
        http_.reset();
        engine_.Tick(1.0 / 60.0);
        engine_.Tick(1.0 / 60.0);
        return d;
    }

    Engine engine_;
    LocalHttpServer server_{Routes()};
    std::unique_ptr<CurlHttpClient> http_ =
        std::make_unique<CurlHttpClient>(engine_.mainThreadQueue(), CurlHttpClient::Options{.timeout = kTestTimeout});
    ImageDownloader downloader_{*http_, &DecodeTexture};
    Avatar* requester_ = GameObject::Create("avatar")->AddComponent<Avatar>();
    std::thread::id mainThread_ = std::this_thread::get_id();
    bool ticking_ = false;
};

struct Case {
    const char* name;
    std::string target;  // a path on the test server, or a whole address
    int width = 0;       // of the picture; 0: expect a failure
    int height = 0;
    const char* reason = nullptr;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ImageDownloadCase : public ImageDownloadTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ImageDownloadCase, DeliversOnTheMainLoopOncePictureOrNullWithOneWarning) {
    const Case& c = GetParam();
    test::LogCapture log;
    const Delivery d = Fetch(c.target);
    EXPECT_EQ(d.calls, 1);
    EXPECT_TRUE(d.allDuringTick);
    EXPECT_TRUE(d.allOnMainThread);
    if (c.width > 0) {
        ASSERT_TRUE(d.picture);
        EXPECT_EQ(d.picture->width(), c.width);
        EXPECT_EQ(d.picture->height(), c.height);
        EXPECT_EQ(d.picture->pixels.size(), static_cast<std::size_t>(c.width * c.height * 4));
        EXPECT_EQ(log.Count(spdlog::level::warn, ""), 0u);
    } else {
        EXPECT_FALSE(d.picture);
        EXPECT_EQ(log.Count(spdlog::level::warn, ""), 1u);
        EXPECT_EQ(log.Count(spdlog::level::warn, Address(c.target) + " failed: " + c.reason), 1u)
            << "one line naming the address and why";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ImageDownloadCase,
    ::testing::Values(Case{"Png", "/avatar.png", 3, 2}, Case{"Jpeg", "/avatar.jpg", 8, 8},
                      Case{"ExactlyAtTheCap", "/at-cap.png", 3, 2}, Case{"RedirectToHttp", "/moved", 3, 2},
                      Case{"OneByteOverTheCap", "/over-cap.png", 0, 0, "too large"},
                      Case{"AnnouncedLengthOverTheCap", "/announced-huge", 0, 0, "too large"},
                      Case{"UnannouncedBodyOverTheCap", "/endless", 0, 0, "too large"},
                      Case{"SlowerThanTheTimeout", "/slow.png", 0, 0, "timed out"},
                      Case{"NotFound", "/missing.png", 0, 0, "HTTP 404"},
                      Case{"NotAnImage", "/page.html", 0, 0, "not an image"},
                      Case{"BrokenPng", "/broken.png", 0, 0, "decode failure"},
                      Case{"RedirectToAFile", "/to-file", 0, 0, "bad scheme"},
                      Case{"RedirectToFtp", "/to-ftp", 0, 0, "bad scheme"},
                      Case{"FileAddress", "file:///etc/passwd", 0, 0, "bad scheme"},
                      Case{"FtpAddress", "ftp://127.0.0.1/avatar.png", 0, 0, "bad scheme"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageDownloadTest, PictureKeepsItsPixelsBottomRowFirstAndIsNamedAfterItsAddress) {
    const Delivery d = Fetch("/avatar.png");
    ASSERT_TRUE(d.picture);
    EXPECT_EQ(d.picture->channels, 4);
    EXPECT_TRUE(d.picture->file().empty()) << "the renderer uploads it from its pixels";
    EXPECT_EQ(d.picture->pixels, (std::vector<std::uint8_t>{100, 110, 120, 255, 130, 140, 150, 255, 160, 170, 180, 128,
                                                            10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255}));
    EXPECT_EQ(d.picture->name(), server_.Url("/avatar.png"));
}

TEST_F(ImageDownloadTest, ARequesterDestroyedBeforeItsReplyIsDeliveredIsNeverCalled) {
    HeldReplies held(*http_);
    ImageDownloader downloader(held, &DecodeTexture);
    Avatar* doomed = GameObject::Create("doomed")->AddComponent<Avatar>();
    Delivery toDoomed, toDoomedFailure, toLive;
    downloader.Download(server_.Url("/avatar.png"), doomed, Record(toDoomed));
    downloader.Download(server_.Url("/page.html"), doomed, Record(toDoomedFailure));
    downloader.Download(server_.Url("/avatar.png"), requester_, Record(toLive));
    TickUntil([&] { return held.held() == 3; });
    ASSERT_EQ(held.held(), 3u);

    engine_.world().Destroy(doomed->gameObject());
    engine_.Tick(1.0 / 60.0);
    test::LogCapture log;
    held.ReleaseAll();
    EXPECT_EQ(toDoomed.calls, 0);
    EXPECT_EQ(toDoomedFailure.calls, 0);
    EXPECT_EQ(log.Count(spdlog::level::warn, ""), 0u) << "nobody is left to care";
    EXPECT_EQ(toLive.calls, 1);
    EXPECT_TRUE(toLive.picture);

    Delivery afterDeath;
    downloader.Download(server_.Url("/avatar.png"), Handle<Component>(), Record(afterDeath));
    engine_.Tick(1.0 / 60.0);
    EXPECT_EQ(held.held(), 0u) << "nothing is fetched for nobody";
}

TEST_F(ImageDownloadTest, ASlowServerHoldsUpNoOtherDownload) {
    CurlHttpClient patient(engine_.mainThreadQueue());  // the game's 10 s timeout
    ImageDownloader downloader(patient, &DecodeTexture);
    Delivery slow, quick;
    downloader.Download(server_.Url("/slow.png"), requester_, Record(slow));
    downloader.Download(server_.Url("/avatar.png"), requester_, Record(quick));
    TickUntil([&] { return quick.calls > 0; });
    EXPECT_TRUE(quick.picture);
    EXPECT_EQ(slow.calls, 0) << "its server stalls for seconds";
}

TEST_F(ImageDownloadTest, DestroyingTheClientMidTransferDropsTheCallback) {
    Delivery d;
    downloader_.Download(server_.Url("/slow.png"), requester_, Record(d));
    engine_.Tick(1.0 / 60.0);
    http_.reset();
    for (int i = 0; i < 3; ++i) engine_.Tick(1.0 / 60.0);
    EXPECT_EQ(d.calls, 0);
}

}  // namespace
