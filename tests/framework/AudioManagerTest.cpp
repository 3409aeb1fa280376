/*
 * Tests the audio manager on a real engine whose audio back end records each play instead of
 * sounding it. The tests compare what the manager and its voices report with what that record
 * holds, moving time on by ticking the engine. The manager's voice lists, switches and pause hook
 * are reached through static members, so the fixture starts a new engine wherever a case needs a
 * clean state. Voices are child objects of the manager and are reused, which is why many checks
 * compare pointers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "framework/Zarn_AudioManager.h"
#include "framework/Zarn_PlayAudio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Core.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace vantor;

namespace {

// At this step the 0.2 s clip lasts about 6 frames, the 0.5 s clip about 15 and the 1 s music 30.
// The frame counts in the tests are picked to fall clearly before or after those ends.
constexpr double kFrame = 1.0 / 30.0;

// An engine whose audio is written down, with clips "shot" (0.5 s), "reload" (0.2 s) and
// music "menu" and "level" (1 s; music loops).
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override { StartEngine(); }
    // The hook is static and would carry over into the next test if it were not cleared here.
    void TearDown() override {
        Zarn_AudioManager::isPauseScreenRegistered = nullptr;
        engine.reset();
    }

    // Also called in the middle of tests to start over for each case. Voices, the manager and the
    // back end pointer from before the call must not be used after it.
    void StartEngine(std::unique_ptr<PreferenceStore> prefs = nullptr) {
        // The old engine goes first, so that two engines never exist side by side.
        engine.reset();
        Engine::Options o;
        // The back end is built before the engine it takes its time from. The clock therefore
        // looks the engine up at each call and answers 0 while there is none.
        auto backend = std::make_unique<RecordingAudioBackend>(
            [this] { return engine ? engine->time().unscaledTimeAsDouble() : 0.0; });
        // Taken before ownership moves into the options. It only observes, and is renewed with
        // each new engine.
        audio = backend.get();
        o.audio = std::move(backend);
        o.prefs = std::move(prefs);
        engine = std::make_unique<Engine>(std::move(o));
        // A cue played by name is looked up under "Sound/" or "Musice/" according to its music
        // flag, so these prefixes must be spelled as the manager spells them.
        shot = Register("Sound/shot", "shot", 0.5f);
        reload = Register("Sound/reload", "reload", 0.2f);
        menu = Register("Musice/menu", "menu", 1.0f);
        level = Register("Musice/level", "level", 1.0f);
    }

    // Hands back the registered clip itself, so a test can play it without a name and compare it
    // with a voice's clip.
    std::shared_ptr<AudioClip> Register(const std::string& path, const std::string& name, float length) {
        auto clip = std::make_shared<AudioClip>(name, length);
        engine->resources().Register(path, clip);
        return clip;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Tick(kFrame);
    }

    // The last voice the back end opened for `clip` is sounding now.
    bool Sounding(const std::string& clip) const {
        // Goes from the newest record to the oldest and stops at the clip's last play. An earlier
        // layered voice that still sounds is not noticed, and a clip never played gives false.
        const auto& records = audio->records();
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            if (it->kind == RecordingAudioBackend::Record::Kind::Play && it->clip == clip)
                return audio->IsPlaying(it->voice);
        return false;
    }

    // Creates the manager if there is none yet, so even counting voices can add an object to the
    // world.
    Zarn_AudioManager* manager() { return Zarn_AudioManager::inter(); }
    // Counts finished voices waiting for reuse as well as sounding ones, since both stay children
    // of the manager.
    std::size_t voiceCount() { return manager()->transform()->childCount(); }

    std::unique_ptr<Engine> engine;
    RecordingAudioBackend* audio = nullptr;
    std::shared_ptr<AudioClip> shot, reload, menu, level;
};

}  // namespace

TEST_F(AudioManagerTest, InterCreatesOnePersistentManagerAndRecreatesItAfterDestruction) {
    Zarn_AudioManager* first = Zarn_AudioManager::inter();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "Zarn_AudioManger");
    EXPECT_EQ(first->gameObject()->sceneId(), kPersistentSceneId);
    EXPECT_EQ(Zarn_AudioManager::inter(), first);

    // A handle turns false once its object is destroyed, which a plain pointer could not show. Its
    // identity can still be compared afterwards.
    Handle<Zarn_AudioManager> old(first);
    engine->world().Destroy(first->gameObject());
    Frames(1);
    ASSERT_FALSE(old);
    Zarn_AudioManager* second = Zarn_AudioManager::inter();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, old.identity());
}

TEST_F(AudioManagerTest, TheManagerAndItsMusicSurviveASceneLoad) {
    engine->scenes().Register("Menu", [](Engine& e, const Scene&) { e.world().CreateGameObject("menu ui"); });
    engine->scenes().Register("Scene01", [](Engine& e, const Scene&) { e.world().CreateGameObject("range"); });
    ASSERT_TRUE(engine->scenes().LoadScene("Menu"));
    Frames(1);
    Handle<Zarn_AudioManager> before(manager());
    Handle<Zarn_AudioObject> music(manager()->Play("menu", true));
    ASSERT_TRUE(music);

    ASSERT_TRUE(engine->scenes().LoadScene("Scene01"));
    Frames(2);
    // The new object is there and the old one gone, which proves the scene really changed; without
    // that, the manager's survival would mean little.
    ASSERT_NE(GameObject::Find("range"), nullptr);
    EXPECT_EQ(GameObject::Find("menu ui"), nullptr);
    ASSERT_TRUE(before);
    EXPECT_EQ(Zarn_AudioManager::inter(), before.get());
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(Sounding("menu"));
}

TEST_F(AudioManagerTest, OnlyOneCuesRestartTheirVoiceWhileOrdinaryCuesLayer) {
    struct Case {
        bool onlyOne;
        bool sameVoice;
        std::size_t voices;
    };
    for (const Case c : {Case{true, true, 1}, Case{false, false, 2}}) {
        SCOPED_TRACE(c.onlyOne ? "only one" : "ordinary");
        // A new engine for each case, so the voice and play counts start from zero.
        StartEngine();
        Zarn_AudioObject* first = manager()->Play("shot", false, c.onlyOne);
        Frames(1);
        Zarn_AudioObject* second = manager()->Play("shot", false, c.onlyOne);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first == second, c.sameVoice);
        EXPECT_EQ(voiceCount(), c.voices);
        // A restart is a new play to the back end too, so both cases count 2; only the number of
        // voices tells them apart.
        EXPECT_EQ(audio->playCount("shot"), 2u);
        // A restart replaces the first voice; layered shots both keep sounding.
        EXPECT_EQ(audio->IsPlaying(audio->records().front().voice), !c.sameVoice);
        EXPECT_EQ(Zarn_AudioManager::playAudios().size(), c.voices);
    }
}

TEST_F(AudioManagerTest, AFinishedSoundHandsItsVoiceToTheNextCue) {
    int finishes = 0;
    Zarn_AudioObject* voice = manager()->Play(shot, false, false);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->gameObject()->name(), "shot");
    voice->onPlayFinish.Subscribe([&](Zarn_AudioObject* finished) {
        EXPECT_EQ(finished, voice);
        ++finishes;
    });
    Frames(10);  // 0.33 s of a 0.5 s clip
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_EQ(finishes, 0);

    // Now 20 frames, about 0.67 s, have passed and the clip is over. The finish is reported once,
    // and the voice moves from the playing list to the hidden one.
    Frames(10);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_FALSE(voice->gameObject()->activeSelf());
    // This is the game time at which the voice finished, not a position in the clip, so it lies
    // between 0.5 and the current 0.67 or so.
    EXPECT_GE(voice->time, 0.5f);
    EXPECT_LE(voice->time, engine->time().time());
    EXPECT_TRUE(Zarn_AudioManager::playAudios().empty());
    ASSERT_EQ(Zarn_AudioManager::hideAudios().size(), 1u);

    Zarn_AudioObject* next = manager()->Play(reload, false, false);
    // The same object comes back, switched on again and renamed after its new clip. A pointer kept
    // from an earlier cue may therefore be playing something else by now.
    EXPECT_EQ(next, voice);
    EXPECT_EQ(voiceCount(), 1u);
    EXPECT_TRUE(next->gameObject()->activeSelf());
    EXPECT_EQ(next->gameObject()->name(), "reload");
    EXPECT_TRUE(Sounding("reload"));
    EXPECT_TRUE(Zarn_AudioManager::hideAudios().empty());
}

TEST_F(AudioManagerTest, TheMostRecentlyFreedVoiceIsReusedFirst) {
    Zarn_AudioObject* longer = manager()->Play(shot, false, false);  // frees second
    Zarn_AudioObject* shorter = manager()->Play(reload, false, false);
    Frames(20);
    ASSERT_FALSE(longer->isPlaying());
    ASSERT_FALSE(shorter->isPlaying());
    // The reload ended near 0.2 s and the shot near 0.5 s, so the shot's voice was freed last and
    // comes out first. The second cue takes the other one, and the third finds none waiting and
    // gets a new voice.
    EXPECT_EQ(manager()->Play(reload, false, false), longer);
    EXPECT_EQ(manager()->Play(reload, false, false), shorter);
    Zarn_AudioObject* third = manager()->Play(reload, false, false);
    EXPECT_NE(third, longer);
    EXPECT_NE(third, shorter);
    EXPECT_EQ(voiceCount(), 3u);
}

TEST_F(AudioManagerTest, ACueChainedFromTheFinishEventKeepsPlaying) {
    Zarn_AudioObject* voice = manager()->Play(shot, false, false);
    Zarn_AudioObject* chained = nullptr;
    // The voice is already free when the event is raised, so a cue played from the handler can get
    // that very voice. Hiding it after the event would cut the new sound off.
    voice->onPlayFinish.Subscribe([&](Zarn_AudioObject*) {
        // Chains only once; a handler still subscribed when the reload finishes must not start
        // another.
        if (!chained) chained = manager()->Play(reload, false, false);
    });
    // 20 frames are 0.67 s: past the shot's end at 0.5 s, but before the chained reload ends at
    // about 0.7 s. Ten more frames take it past that.
    Frames(20);
    ASSERT_EQ(chained, voice) << "the freed voice is the one handed back out";
    EXPECT_TRUE(chained->isPlaying());
    EXPECT_TRUE(chained->gameObject()->activeSelf());
    EXPECT_TRUE(Sounding("reload"));
    Frames(10);
    EXPECT_FALSE(chained->isPlaying()) << "and it still finishes on its own";
}

TEST_F(AudioManagerTest, MusicLoopsOnOneReusedVoice) {
    Zarn_AudioObject* music = manager()->Play("menu", true);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isMusice);
    EXPECT_EQ(Zarn_AudioManager::musicAudioObject(), music);
    Frames(60);  // twice the clip's length
    EXPECT_TRUE(music->isPlaying()) << "music never finishes by itself";
    EXPECT_TRUE(Sounding("menu"));

    // Another piece of music takes over the one music voice even though the only-one flag is
    // false; the flag does not make music layer.
    Zarn_AudioObject* next = manager()->Play(level, true, false);
    EXPECT_EQ(next, music);
    EXPECT_EQ(voiceCount(), 1u);
    EXPECT_EQ(music->audioClip, level);
    EXPECT_FALSE(Sounding("menu"));
    EXPECT_TRUE(Sounding("level"));
    EXPECT_TRUE(audio->records().back().loop);

    // Stopping switches the voice's object off but leaves it in the music slot, so the next music
    // cue gets the same voice back.
    manager()->StopMusice();
    EXPECT_FALSE(music->gameObject()->activeSelf());
    EXPECT_FALSE(Sounding("level"));
    EXPECT_EQ(Zarn_AudioManager::musicAudioObject(), music) << "stopped music keeps its voice";
    EXPECT_EQ(manager()->Play(menu, true, false), music);
    EXPECT_TRUE(Sounding("menu"));
}

TEST_F(AudioManagerTest, AStoppedVoiceStaysHandedOutAndReportsNoFinish) {
    int finishes = 0;
    Zarn_AudioObject* voice = manager()->Play(shot, false, true);
    voice->onPlayFinish.Subscribe([&](Zarn_AudioObject*) { ++finishes; });
    Frames(2);
    // Stopping notes the current game time on the voice and hides it. The finish event is kept for
    // clips that run out, so code waiting on it hears nothing after a stop.
    manager()->Stop(voice);
    EXPECT_FLOAT_EQ(voice->time, engine->time().time());
    EXPECT_FALSE(voice->gameObject()->activeSelf());
    EXPECT_FALSE(Sounding("shot"));
    // A full second, twice the clip's length, so a finish that was merely late would have shown
    // up.
    Frames(30);
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(manager()->Play(shot, false, true), voice) << "an only-one cue restarts the stopped voice";
    EXPECT_TRUE(Sounding("shot"));

    // The voice's own stop must be as silent as the manager's: no finish event follows here
    // either.
    voice->Stop();
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_FALSE(Sounding("shot"));
    Frames(30);
    EXPECT_EQ(finishes, 0);
}

TEST_F(AudioManagerTest, SwitchedOffCuesReturnNullAndCreateNothing) {
    struct Case {
        const char* name;
        bool music;
    };
    for (const Case c : {Case{"music", true}, Case{"sound", false}}) {
        SCOPED_TRACE(c.name);
        StartEngine();
        if (c.music)
            Zarn_AudioManager::musiceOff(true);
        else
            Zarn_AudioManager::soundOff(true);
        // Counted after the switch is set, because that call has already brought the manager into
        // being. Otherwise the manager() call below would add an object and upset the comparison.
        const std::size_t objects = engine->world().objectCount();
        // Both ways of asking, by name and by clip, must respect the switch. Callers have to
        // expect null whenever a kind is switched off.
        EXPECT_EQ(manager()->Play(c.music ? "menu" : "shot", c.music), nullptr);
        EXPECT_EQ(manager()->Play(c.music ? menu : shot, c.music, false), nullptr);
        EXPECT_EQ(engine->world().objectCount(), objects);
        EXPECT_TRUE(audio->records().empty());
        // The other kind still plays.
        EXPECT_NE(manager()->Play(c.music ? "shot" : "menu", !c.music), nullptr);
    }
}

TEST_F(AudioManagerTest, SwitchingMusicBackOnRestartsItUnlessAPauseScreenIsRegistered) {
    struct Case {
        const char* name;
        bool pauseShown;  // a pause screen holds its slot (shown or hidden)
    };
    for (const Case c : {Case{"playing", false}, Case{"paused", true}}) {
        SCOPED_TRACE(c.name);
        StartEngine();
        // Captures the flag by value because the hook outlives this pass of the loop. It stays set
        // until the next pass or the teardown replaces it.
        Zarn_AudioManager::isPauseScreenRegistered = [shown = c.pauseShown] { return shown; };
        Zarn_AudioObject* music = manager()->Play("menu", true);
        Zarn_AudioManager::musiceOff(true);
        EXPECT_FALSE(Sounding("menu"));
        EXPECT_FALSE(music->isPlaying());

        // With no pause screen the music starts a second time, so the count goes from 1 to 2. With
        // one registered the count stays at 1, and the music waits for the next cue.
        Zarn_AudioManager::musiceOff(false);
        EXPECT_FALSE(Zarn_AudioManager::musiceOff());
        EXPECT_EQ(Sounding("menu"), !c.pauseShown);
        EXPECT_EQ(audio->playCount("menu"), c.pauseShown ? 1u : 2u);
        Zarn_AudioManager::musiceOff(false);  // no change: nothing restarts
        EXPECT_EQ(audio->playCount("menu"), c.pauseShown ? 1u : 2u);

        EXPECT_EQ(manager()->Play("menu", true), music) << "the next music cue brings it back";
        EXPECT_TRUE(Sounding("menu"));
    }
}

TEST_F(AudioManagerTest, AMissingOrWrongTypedClipPlaysNothingQuietlyAndAnUnreadableOneLogsItsPath) {
    // A resource exists at this path but is not a clip, which must be treated like a missing one.
    engine->resources().Register("Sound/crosshair", std::make_shared<Texture>("crosshair", 4, 4));
    test::TempDir folder;
    std::filesystem::create_directories(folder / "Sound");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything tries to load it.
    std::ofstream(folder / "Sound" / "broken.wav") << "not a wave file";
    engine->resources().AddLoader(std::make_unique<FolderResourceLoader>(folder.Path()));
    struct Case {
        const char* name;
        bool music;
        const char* path;
        bool logged;
    };
    // Only a file that is there but can't be read is worth an error. The fourth case asks for
    // "shot" as music and so looks for Musice/shot, which does not exist, although Sound/shot
    // does.
    for (const Case c : {Case{"nope", false, "Sound/nope", false}, Case{"nope", true, "Musice/nope", false},
                         Case{"crosshair", false, "Sound/crosshair", false}, Case{"shot", true, "Musice/shot", false},
                         Case{"broken", false, "Sound/broken", true}}) {
        SCOPED_TRACE(c.path);
        test::LogCapture log;
        EXPECT_EQ(manager()->Play(c.name, c.music, false), nullptr);
        EXPECT_EQ(log.Count(spdlog::level::err, std::string("Not Found Audion:") + c.path), c.logged ? 1u : 0u);
        // The check above counts messages with this path and this one counts them for any path.
        // Together they show that nothing else was reported.
        EXPECT_EQ(log.Count(spdlog::level::err, "Not Found Audion:"), c.logged ? 1u : 0u);
    }
    EXPECT_TRUE(audio->records().empty());
    // The failed cues left no empty voices behind.
    EXPECT_EQ(voiceCount(), 0u);
    EXPECT_EQ(manager()->Play(std::shared_ptr<AudioClip>(), false, false), nullptr);
}

TEST_F(AudioManagerTest, SettingsAndPlayAudioCuesGoThroughTheSameRules) {
    // The two flags after the clip are only-one and music, in that order; swapping them still
    // compiles.
    Zarn_AudioObject* a = manager()->Play(Zarn_AudioSetting{shot, true, false});
    Zarn_AudioObject* b = manager()->Play(Zarn_AudioSetting{shot, true, false});
    EXPECT_EQ(a, b) << "isOnlyOnePlay is honoured";
    Zarn_AudioObject* m = manager()->Play(Zarn_AudioSetting{menu, false, true});
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isMusice) << "isMusic is honoured";

    auto* button = GameObject::Create("fire button")->AddComponent<Zarn_PlayAudio>();
    button->audioClip = reload;
    button->Play();
    button->Play();
    EXPECT_EQ(audio->playCount("reload"), 2u);
    // One voice shared by the two shots, one for the music and two for the layered reloads make 4.
    EXPECT_EQ(voiceCount(), 4u) << "a button cue is an ordinary sound effect";
    int reloadVoices = 0;
    for (auto& h : Zarn_AudioManager::playAudios())
        if (h->audioClip == reload) {
            ++reloadVoices;
            EXPECT_FALSE(h->isMusice);
        }
    EXPECT_EQ(reloadVoices, 2);
    // The switch reaches cues played through the component as well, so the count stays at 2.
    Zarn_AudioManager::soundOff(true);
    button->Play();
    EXPECT_EQ(audio->playCount("reload"), 2u);
}

TEST_F(AudioManagerTest, SwitchesAreWrittenOnSaveOnQuitAndOnDestroyButNotOnToggle) {
    PreferenceStore& prefs = engine->prefs();
    Zarn_AudioManager::musiceOff(true);
    EXPECT_FALSE(prefs.HasKey(Zarn_AudioManager::musiceSaveID)) << "toggling alone does not write";
    // Writes both switches, including the one that was never touched, as the words "True" and
    // "False".
    manager()->Save();
    EXPECT_EQ(prefs.GetString(Zarn_AudioManager::musiceSaveID), "True");
    EXPECT_EQ(prefs.GetString(Zarn_AudioManager::soundSaveID), "False");

    Zarn_AudioManager::soundOff(true);
    engine->NotifyQuit();
    EXPECT_EQ(prefs.GetString(Zarn_AudioManager::soundSaveID), "True");

    Zarn_AudioManager::musiceOff(false);
    // Destroying the manager writes the switches too. The getters below then need a new manager,
    // which reads them from the same store: music on again, sound still off.
    engine->world().Destroy(manager()->gameObject());
    Frames(1);
    EXPECT_EQ(prefs.GetString(Zarn_AudioManager::musiceSaveID), "False");
    EXPECT_FALSE(Zarn_AudioManager::musiceOff()) << "a new manager reads the switches back";
    EXPECT_TRUE(Zarn_AudioManager::soundOff());
}

TEST_F(AudioManagerTest, StoredSwitchesLoadOnlyFromAnExactTrue) {
    struct Case {
        const char* stored;  // nullptr: never saved
        bool off;
    };
    // The comparison is exact: "True" switches a kind off, while "true" in small letters leaves it
    // on, as does a value never saved.
    for (const Case c : {Case{nullptr, false}, Case{"True", true}, Case{"False", false}, Case{"true", false},
                         Case{"", false}}) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        auto prefs = std::make_unique<MemoryPreferenceStore>();
        if (c.stored) {
            prefs->SetString(Zarn_AudioManager::musiceSaveID, c.stored);
            prefs->SetString(Zarn_AudioManager::soundSaveID, c.stored);
        }
        // The store is filled before it is handed over, because the manager reads its switches
        // when it is created, not later.
        StartEngine(std::move(prefs));
        EXPECT_EQ(Zarn_AudioManager::musiceOff(), c.off);
        EXPECT_EQ(Zarn_AudioManager::soundOff(), c.off);
    }
}

TEST_F(AudioManagerTest, VoicesFromAnEarlierEngineAreNotHandedOut) {
    Zarn_AudioObject* old = manager()->Play(shot, false, false);
    ASSERT_NE(old, nullptr);
    Frames(20);  // finished: waiting for reuse in the process-wide list
    ASSERT_EQ(Zarn_AudioManager::hideAudios().size(), 1u);

    // The finished voice was destroyed with its engine while the list holding it is static. An
    // entry from the old world must be passed over, or the next cue would get a dead voice.
    StartEngine();
    Zarn_AudioObject* fresh = manager()->Play(shot, false, false);
    ASSERT_NE(fresh, nullptr);
    // Being a child of the current manager shows that the voice was made in this engine.
    EXPECT_EQ(fresh->transform()->parent(), manager()->transform());
    EXPECT_TRUE(Sounding("shot"));
    EXPECT_EQ(Zarn_AudioManager::playAudios().size(), 1u);
}
