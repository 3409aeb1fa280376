#pragma once
// The game's one audio manager: plays music and sound effects on pooled voices
// (Zarn_AudioObject children of its object) and keeps the player's music and sound
// switches. Reach it through inter(), which creates it on first use and keeps it across
// scene loads.
//
// The two switches are stored as "True"/"False" under musiceSaveID and soundSaveID; they
// are read once when the manager is created and written on quit and whenever the manager
// is disabled or destroyed, not on every toggle.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Zarn_AudioObject.h"
#include "framework/Zarn_AudioSetting.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class Zarn_AudioManager : public Component {
public:
    // Every key the manager persists lives here.
    static constexpr const char* musiceSaveID = "AudionSetting_MusiceOff";
    static constexpr const char* soundSaveID = "AudionSetting_SoundOff";

    // The pause screen (a higher layer) installs this: true while a live pause screen holds
    // its singleton slot, even when it is hidden. Switching music back on then stays silent
    // until the next music cue. Empty means "none registered".
    static inline std::function<bool()> isPauseScreenRegistered;

    // The manager, creating "Zarn_AudioManger" (kept across loads) and loading the switches
    // when there is none or the last one was destroyed.
    static Zarn_AudioManager* inter();

    static bool musiceOff();
    // Turning music off stops the music voice; turning it back on restarts it unless a
    // pause screen is registered.
    static void musiceOff(bool value);
    static bool soundOff();
    static void soundOff(bool value);

    // The voice currently assigned to music, or nullptr.
    static Zarn_AudioObject* musicAudioObject();

    // Voices handed out and voices waiting for reuse. Process-wide; entries whose object is
    // gone (its engine shut down, or someone destroyed it) are dropped as they are met.
    static std::vector<Handle<Zarn_AudioObject>>& playAudios();
    static std::vector<Handle<Zarn_AudioObject>>& hideAudios();

    // Each returns the voice now playing the cue, or nullptr (no clip, or switched off).
    Zarn_AudioObject* Play(const Zarn_AudioSetting& setting);
    Zarn_AudioObject* Play(const std::string& audionName);
    Zarn_AudioObject* Play(const std::string& audionName, bool isMusice);
    // Loads "Musice/<name>" or "Sound/<name>". A path holding no audio clip plays nothing,
    // quietly; a clip that is there but cannot be loaded logs "Not Found Audion:<path>".
    Zarn_AudioObject* Play(const std::string& audionName, bool isMusice, bool isOnlyOne);
    Zarn_AudioObject* Play(std::shared_ptr<AudioClip> clip, bool isMusice, bool isOnlyOne);
    // Kept for callers written against the delayed form; the delay is ignored.
    Zarn_AudioObject* Play(std::shared_ptr<AudioClip> clip, bool isMusice, bool isOnlyOne, float waitTime);

    // The first voice handed out for `clip`, or nullptr.
    Zarn_AudioObject* PlayListHaveAudio(const std::shared_ptr<AudioClip>& clip);
    // A free voice (reused when one is waiting, else a new child), now counted as playing.
    Zarn_AudioObject* GetAudioObject();
    // A voice's clip finished: it waits for reuse.
    void OnAudioPlayFinish(Zarn_AudioObject* finishAudio);
    // Hides a voice; it stays handed out, so an only-one cue can restart it.
    void Stop(Zarn_AudioObject* audionObj);
    void StopMusice();

    void Load();
    void Save();

    void OnApplicationQuit() override { Save(); }
    void OnDisable() override { Save(); }
    void OnDestroy() override { Save(); }

private:
    static inline Handle<Zarn_AudioManager> _inter;
    bool _musiceOff = false;
    bool _soundOff = false;
};

}  // namespace vantor
