/*
 * Checks a queue that carries work from other threads to the thread that calls Engine::Tick. Tasks
 * go in through Post and wait until a Tick runs them, ahead of that frame's Start and Update. A
 * task posted while others run waits for the next frame. The queue is held by shared pointer and
 * can outlive its Engine, after which it discards tasks and releases whatever they captured.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Core.h"

using namespace vantor;

namespace {

constexpr double kFrame = 1.0 / 30.0;

class StartAndUpdateNotes : public Component {
public:
    explicit StartAndUpdateNotes(std::vector<std::string>& journal) : journal_(journal) {}
    void Start() override { journal_.push_back("Start"); }
    void Update() override { journal_.push_back("Update"); }

private:
    std::vector<std::string>& journal_;
};

}  // namespace

TEST(MainThreadQueue, TasksFromWorkerThreadsRunDuringTickOnTheMainThreadInPostOrder) {
    Engine engine;
    const auto mainThread = std::this_thread::get_id();
    // Makes 4 * 200 = 800 tasks in all.
    constexpr int kThreads = 4, kPerThread = 200;
    std::vector<std::pair<int, int>> ran;  // (thread, sequence); touched by the main thread only
    bool offMainThread = false;
    {
        // The jthreads join when this block ends, so every Post has returned before the checks
        // below.
        std::vector<std::jthread> posters;
        for (int t = 0; t < kThreads; ++t)
            posters.emplace_back([&, t] {
                // The task copies t and i because it runs long after this loop has moved on.
                for (int i = 0; i < kPerThread; ++i)
                    engine.mainThreadQueue()->Post([&, t, i] {
                        offMainThread |= std::this_thread::get_id() != mainThread;
                        ran.emplace_back(t, i);
                    });
            });
    }
    EXPECT_TRUE(ran.empty()) << "nothing runs before the engine's frame";
    engine.Tick(kFrame);
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_FALSE(offMainThread);
    std::vector<int> next(kThreads, 0);
    // Order is checked per poster only, since threads may interleave freely. (2,0), (0,0), (2,1)
    // passes, but (2,1) ahead of (2,0) fails because next[2] is still 0.
    for (auto [t, i] : ran) EXPECT_EQ(i, next[static_cast<std::size_t>(t)]++) << "thread " << t;
    engine.Tick(kFrame);
    EXPECT_EQ(ran.size(), static_cast<std::size_t>(kThreads * kPerThread)) << "each task runs once";
}

TEST(MainThreadQueue, RunsAfterInputAndBeforeStartAndUpdate) {
    std::vector<std::string> journal;
    Engine engine;
    GameObject::Create("a")->AddComponent<StartAndUpdateNotes>(journal);
    engine.mainThreadQueue()->Post([&] { journal.push_back("reply"); });
    engine.Tick(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"reply", "Start", "Update"}));
}

TEST(MainThreadQueue, ATaskThatPostsAgainIsDeliveredNextFrame) {
    Engine engine;
    auto queue = engine.mainThreadQueue();
    std::vector<std::string> ran;
    // If the inner task ran in the same Tick, a task that keeps posting itself would never let the
    // frame end.
    queue->Post([&] {
        ran.push_back("first");
        queue->Post([&] { ran.push_back("again"); });
    });
    queue->Post([&] { ran.push_back("second"); });
    engine.Tick(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    engine.Tick(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "again"}));
}

TEST(MainThreadQueue, TasksLeftAtShutdownOrPostedAfterItAreDroppedNeverRun) {
    bool ran = false;
    auto capture = std::make_shared<int>(0);
    std::weak_ptr<int> captureAlive = capture;
    std::shared_ptr<MainThreadQueue> queue;
    {
        Engine engine;
        queue = engine.mainThreadQueue();
        queue->Post([&ran, capture] { ran = true; });
        // Leaves the queued task as the sole owner, so the weak pointer expires only once the task
        // itself is destroyed.
        capture.reset();
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(captureAlive.expired()) << "a dropped task releases what it holds";

    // A worker that finishes after the engine is gone still holds the queue.
    auto late = std::make_shared<int>(0);
    std::weak_ptr<int> lateAlive = late;
    std::jthread([&, late = std::move(late)]() mutable { queue->Post([&ran, late = std::move(late)] { ran = true; }); })
        .join();
    EXPECT_TRUE(lateAlive.expired());
    // Called directly, as there is no engine left to tick. It shows that the late task was not
    // kept.
    queue->RunPending();
    EXPECT_FALSE(ran);
}
