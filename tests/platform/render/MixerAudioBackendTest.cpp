// The SDL2_mixer back end on SDL's "disk" audio driver: a real device that writes the mixed
// output to a file at the speed a sound card would play it, so the tests hear what a
// player would.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sstream>
#include <thread>

#include "RenderTestSupport.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/core/Assets.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// A mono 16-bit sine, `seconds` long.
void WriteWav(const std::filesystem::path& file, float seconds, float amplitude = 0.5f) {
    // The header below is for uncompressed mono 16-bit samples at this rate. A 0.25 second clip
    // holds 5512 samples (5512.5 cut down), so 11024 bytes of data and a RIFF size of 36 + 11024 =
    // 11060.
    const int rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(file, std::ios::binary);
    // Both helpers copy the bytes as they lie in memory. WAV fields are little-endian, so this
    // relies on a little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(amplitude * 32767 * std::sin(i * 2 * 3.14159265 * 440 / rate))));
}

// Each test gets a fresh folder, fresh clips and its own open device. The device's file in that
// folder is the evidence that PeakWritten reads back.
class render_MixerAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // Both variables must be set before Open, because SDL looks at them when it opens the
        // audio device.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output().c_str(), 1);
        WriteWav(folder.Path() / "shot.wav", 0.25f);
        WriteWav(folder.Path() / "quiet.wav", 0.25f, 0.0f);
        std::filesystem::create_directories(folder.Path() / "Musice");
        // The music test loops this clip and expects IsMusic to tell it apart from shot.wav in the
        // folder above.
        WriteWav(folder.Path() / "Musice" / "menu.wav", 0.3f);
        backend = MixerAudioBackend::Open();
        ASSERT_TRUE(backend) << "the disk driver is always there";
    }
    void TearDown() override {
        // Does nothing if PeakWritten has already closed the back end.
        backend.reset();
        unsetenv("SDL_DISKAUDIOFILE");
        // Later tests in this process get the dummy driver, whatever was set before SetUp.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    std::string output() const { return (folder.Path() / "out.raw").string(); }
    AudioClip Clip(const char* name, float length) const { return AudioClip(name, length, folder.Path() / name); }

    // Waits on the real clock until `done` or `seconds` pass; true when it came true.
    template <class F>
    static bool WaitFor(F done, double seconds) {
        // Real time is needed here, because the disk driver plays at the pace of a sound card and
        // a voice ends only when its samples have gone out.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A last look, so that a condition which came true during the final sleep still counts.
        return done();
    }

    // The loudest sample the device was given (signed 16-bit stereo at the mixer's format).
    int PeakWritten() {
        // A test can call this only as its last use of the back end, which is null afterwards.
        backend.reset();  // closes the device, flushing the file
        std::ifstream in(output(), std::ios::binary);
        int peak = 0;
        // Samples are widened to int before abs, since -32768 has no positive counterpart in 16
        // bits.
        std::int16_t s;
        while (in.read(reinterpret_cast<char*>(&s), 2)) peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    }

    // Declared before the back end, so it is destroyed after it and the output file's folder
    // outlives the device.
    TempDir folder;
    std::unique_ptr<MixerAudioBackend> backend;
};

}  // namespace

TEST_F(render_MixerAudio, AClipIsHeardAndStopsPlayingWhenItEnds) {
    const AudioClip clip = Clip("shot.wav", 0.25f);
    const auto start = std::chrono::steady_clock::now();
    const VoiceId voice = backend->Play(clip, false, 1);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(backend->IsPlaying(voice));
    ASSERT_TRUE(WaitFor([&] { return !backend->IsPlaying(voice); }, 3));
    // The clip lasts 0.25 seconds. The lower bound leaves slack for buffering but still catches a
    // voice that ends at once.
    EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.15);
    // The sine peaks at 0.5 * 32767, about 16383, so 8000 passes even if the mix loses half of it.
    EXPECT_GT(PeakWritten(), 8000) << "a half-scale sine reached the device";
}

TEST_F(render_MixerAudio, SilenceIsWrittenForASilentClipAtFullVolume) {
    // The same path as above with a clip that holds nothing: the peak above is the clip's.
    const VoiceId voice = backend->Play(Clip("quiet.wav", 0.25f), false, 1);
    ASSERT_NE(voice, 0u);
    ASSERT_TRUE(WaitFor([&] { return !backend->IsPlaying(voice); }, 3));
    EXPECT_LT(PeakWritten(), 100);
}

TEST_F(render_MixerAudio, LoopsPlayOnUntilStoppedAndStaleVoicesAreHarmless) {
    const VoiceId loop = backend->Play(Clip("shot.wav", 0.25f), true, 0.5f);
    ASSERT_NE(loop, 0u);
    // WaitFor returns true as soon as the voice stops, so false means it was still playing through
    // all 0.6 seconds, more than twice the 0.25 second clip.
    EXPECT_FALSE(WaitFor([&] { return !backend->IsPlaying(loop); }, 0.6)) << "still playing after two lengths";
    backend->Stop(loop);
    EXPECT_FALSE(backend->IsPlaying(loop));
    // The id is stale from here on: stopping it again or setting its volume must not crash.
    backend->Stop(loop);
    backend->SetVolume(loop, 1);
    EXPECT_FALSE(backend->IsPlaying(12345));
    EXPECT_FALSE(backend->IsPlaying(0));
}

TEST_F(render_MixerAudio, PausingHoldsSoundsWhereTheyAreUntilResumed) {
    const VoiceId voice = backend->Play(Clip("shot.wav", 0.25f), false, 1);
    backend->SetPaused(true);
    EXPECT_FALSE(WaitFor([&] { return !backend->IsPlaying(voice); }, 0.5)) << "a paused sound does not run out";
    const VoiceId during = backend->Play(Clip("shot.wav", 0.25f), false, 1);
    EXPECT_FALSE(WaitFor([&] { return !backend->IsPlaying(during); }, 0.4)) << "one started while paused waits too";
    backend->SetPaused(false);
    // Neither clip may have been lost in the pause, and both must run out once resumed.
    EXPECT_TRUE(WaitFor([&] { return !backend->IsPlaying(voice) && !backend->IsPlaying(during); }, 3));
}

TEST_F(render_MixerAudio, WhenEveryChannelIsBusyTheOldestOneShotMakesWay) {
    std::vector<VoiceId> voices;
    // Only the first voice is a one-shot (i > 0 is the loop flag), so the channels are all taken
    // and there is just one candidate to give way.
    for (int i = 0; i < MixerAudioBackend::kChannels; ++i) voices.push_back(backend->Play(Clip("shot.wav", 0.25f), i > 0, 1));
    const VoiceId extra = backend->Play(Clip("shot.wav", 0.25f), false, 1);
    ASSERT_NE(extra, 0u);
    EXPECT_TRUE(backend->IsPlaying(extra));
    EXPECT_FALSE(backend->IsPlaying(voices[0])) << "the only one-shot gave up its channel";
    for (std::size_t i = 1; i < voices.size(); ++i) EXPECT_TRUE(backend->IsPlaying(voices[i])) << "loop " << i;
    // With nothing but loops left, a new sound finds no channel rather than cutting one.
    backend->Stop(extra);
    // This loop takes the channel that extra has just freed, so every channel now holds a loop and
    // the next Play must return 0.
    const VoiceId loop = backend->Play(Clip("shot.wav", 0.25f), true, 1);
    EXPECT_NE(loop, 0u);
    EXPECT_EQ(backend->Play(Clip("shot.wav", 0.25f), false, 1), 0u);
}

TEST_F(render_MixerAudio, LoopingMusicStreamsAndStopsLikeAnyVoice) {
    const AudioClip menu("menu", 0.3f, folder.Path() / "Musice" / "menu.wav");
    EXPECT_TRUE(MixerAudioBackend::IsMusic(menu, true));
    EXPECT_FALSE(MixerAudioBackend::IsMusic(menu, false)) << "a one-off sting plays on a channel";
    EXPECT_FALSE(MixerAudioBackend::IsMusic(Clip("shot.wav", 0.25f), true));
    const VoiceId music = backend->Play(menu, true, 0.8f);
    ASSERT_NE(music, 0u);
    // 0.7 seconds is more than two lengths of the 0.3 second file.
    EXPECT_FALSE(WaitFor([&] { return !backend->IsPlaying(music); }, 0.7)) << "music loops";
    backend->Stop(music);
    EXPECT_FALSE(backend->IsPlaying(music));
}

TEST_F(render_MixerAudio, AClipThatCannotBeReadPlaysNothingAndIsLoggedOnce) {
    std::ostringstream log;
    auto previous = spdlog::default_logger();
    // The sink keeps a reference to the local log stream, so the previous logger has to be back in
    // place before this test returns.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(log)));
    std::ofstream(folder.Path() / "broken.wav") << "not a wave";
    // Three ways to fail: a file that does not exist, a file that is not a wave, and a clip with
    // no file at all.
    const AudioClip missing = Clip("missing.wav", 1), broken = Clip("broken.wav", 1), nofile("nofile", 1);
    // The second round must fail in the same way without adding a second log line.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(backend->Play(missing, false, 1), 0u);
        EXPECT_EQ(backend->Play(broken, true, 1), 0u);
        EXPECT_EQ(backend->Play(nofile, false, 1), 0u);
    }
    spdlog::set_default_logger(previous);
    const std::string text = log.str();
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("missing.wav"), 1u) << text;
    EXPECT_EQ(count("broken.wav"), 1u) << text;
    EXPECT_EQ(count("nofile"), 1u) << text;
}

TEST(render_MixerAudioDevice, WithoutAnAudioDeviceOpenGivesNothingSoTheGameRunsSilent) {
    // A plain TEST without the fixture, so it picks the driver itself and puts the dummy one back
    // afterwards.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(MixerAudioBackend::Open(), nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
