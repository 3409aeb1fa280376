/*
 * Routes a cue by name, setting or clip to a voice, after checking the music or sound switch.
 * Voices move between two process-wide lists: GetAudioObject takes one from the hidden list and
 * puts it in the playing list, and the voice's finish event brings it back. A voice that is merely
 * stopped raises no such event and stays in the playing list, which is how music can be found
 * again and restarted. The lists hold handles, so dead entries are swept out before a list is
 * searched or drawn from.
 */
#include "framework/Zarn_AudioManager.h"

#include <algorithm>
#include <spdlog/spdlog.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace vantor {

namespace {

void DropDead(std::vector<Handle<Zarn_AudioObject>>& list) {
    std::erase_if(list, [](const Handle<Zarn_AudioObject>& h) { return !h; });
}

// Compares identities only, so entries whose object is gone do no harm here.
bool Contains(const std::vector<Handle<Zarn_AudioObject>>& list, const Zarn_AudioObject* audio) {
    return std::any_of(list.begin(), list.end(), [&](const auto& h) { return h.identity() == audio; });
}

}  // namespace

Zarn_AudioManager* Zarn_AudioManager::inter() {
    if (!_inter) {
        World& world = Engine::current().world();
        GameObject* go = world.CreateGameObject("Zarn_AudioManger");
        auto* manager = go->AddComponent<Zarn_AudioManager>();
        world.DontDestroyOnLoad(go);
        _inter = manager;
        manager->Load();
    }
    return _inter.get();
}

bool Zarn_AudioManager::musiceOff() { return inter()->_musiceOff; }

void Zarn_AudioManager::musiceOff(bool value) {
    Zarn_AudioManager* manager = inter();
    // Setting the same value again must not restart music that is already playing.
    if (manager->_musiceOff == value) return;
    // The voice is driven directly, because the manager's own Play would still refuse music:
    // _musiceOff changes only at the end. Stopping leaves the voice in the playing list with its
    // clip, so switching back on finds it and starts that clip from the beginning.
    if (Zarn_AudioObject* music = musicAudioObject()) {
        if (value)
            music->Stop();
        else if (!(isPauseScreenRegistered && isPauseScreenRegistered()))
            music->Play(music->audioClip, music->isMusice);
    }
    manager->_musiceOff = value;
}

bool Zarn_AudioManager::soundOff() { return inter()->_soundOff; }
void Zarn_AudioManager::soundOff(bool value) { inter()->_soundOff = value; }

std::vector<Handle<Zarn_AudioObject>>& Zarn_AudioManager::playAudios() {
    static std::vector<Handle<Zarn_AudioObject>> list;
    return list;
}

std::vector<Handle<Zarn_AudioObject>>& Zarn_AudioManager::hideAudios() {
    static std::vector<Handle<Zarn_AudioObject>> list;
    return list;
}

Zarn_AudioObject* Zarn_AudioManager::musicAudioObject() {
    auto& playing = playAudios();
    DropDead(playing);
    for (auto& h : playing)
        if (h->isMusice) return h.get();
    return nullptr;
}

Zarn_AudioObject* Zarn_AudioManager::Play(const Zarn_AudioSetting& setting) {
    return Play(setting.audioClip, setting.isMusic, setting.isOnlyOnePlay);
}

Zarn_AudioObject* Zarn_AudioManager::Play(const std::string& audionName) { return Play(audionName, false, false); }

Zarn_AudioObject* Zarn_AudioManager::Play(const std::string& audionName, bool isMusice) {
    return Play(audionName, isMusice, false);
}

Zarn_AudioObject* Zarn_AudioManager::Play(const std::string& audionName, bool isMusice, bool isOnlyOne) {
    const std::string path = (isMusice ? "Musice/" : "Sound/") + audionName;
    std::string failure;
    auto clip = engine().resources().Load<AudioClip>(path, failure);
    if (!clip) {
        // Only a loader that failed is worth a line; a path with no clip is simply silent.
        if (!failure.empty()) {
            spdlog::warn("{}: {}", path, failure);
            spdlog::error("Not Found Audion:{}", path);
        }
        return nullptr;
    }
    return Play(std::move(clip), isMusice, isOnlyOne);
}

Zarn_AudioObject* Zarn_AudioManager::Play(std::shared_ptr<AudioClip> clip, bool isMusice, bool isOnlyOne,
                                          float /*waitTime*/) {
    return Play(std::move(clip), isMusice, isOnlyOne);
}

Zarn_AudioObject* Zarn_AudioManager::Play(std::shared_ptr<AudioClip> clip, bool isMusice, bool isOnlyOne) {
    if (!clip) return nullptr;
    if (isMusice) {
        // A refused cue is not remembered: switching music on later restarts the clip the music
        // voice already had, if there is one.
        if (_musiceOff) return nullptr;
        // One music voice for the whole game: a new track replaces the old one on it.
        if (Zarn_AudioObject* music = musicAudioObject()) {
            music->gameObject()->SetActive(true);
            music->audioClip = clip;
            music->Play(clip, music->isMusice);
            return music;
        }
        Zarn_AudioObject* audio = GetAudioObject();
        // This Play marks the voice as music, which is what lets musicAudioObject find it for the
        // next track.
        audio->Play(clip, true);
        return audio;
    }
    if (_soundOff) return nullptr;
    // The match is on the same clip object among handed-out voices, so a voice hidden by Stop is
    // woken and reused too. Without a match the cue takes a voice like any other.
    if (isOnlyOne)
        if (Zarn_AudioObject* audio = PlayListHaveAudio(clip)) {
            audio->Play(clip, false);
            return audio;
        }
    Zarn_AudioObject* audio = GetAudioObject();
    audio->Play(clip, false);
    return audio;
}

Zarn_AudioObject* Zarn_AudioManager::PlayListHaveAudio(const std::shared_ptr<AudioClip>& clip) {
    auto& playing = playAudios();
    DropDead(playing);
    for (auto& h : playing)
        if (h->audioClip == clip) return h.get();
    return nullptr;
}

Zarn_AudioObject* Zarn_AudioManager::GetAudioObject() {
    auto& hidden = hideAudios();
    DropDead(hidden);
    DropDead(playAudios());
    // A new voice goes through the hidden list so that both cases share the hand-over below. It is
    // subscribed once, at creation, and keeps that subscription through every reuse.
    if (hidden.empty()) {
        GameObject* go = engine().world().CreateGameObject("Zarn_AudioObject", transform());
        auto* audio = go->AddComponent<Zarn_AudioObject>();
        hidden.emplace_back(audio);
        audio->onPlayFinish.Subscribe(Handle<Object>(this), [this](Zarn_AudioObject* finished) {
            OnAudioPlayFinish(finished);
        });
    }
    // Leaving one list before entering the other keeps a voice from being free and in use at once.
    Handle<Zarn_AudioObject> audio = hidden.back();
    hidden.pop_back();
    playAudios().push_back(audio);
    return audio.get();
}

// Runs inside the finishing voice's Update, before that voice hides itself. The check for an
// existing entry matters because a voice listed twice as free could be handed to two cues, the
// second cutting off the first.
void Zarn_AudioManager::OnAudioPlayFinish(Zarn_AudioObject* finishAudio) {
    auto& playing = playAudios();
    auto it = std::find_if(playing.begin(), playing.end(), [&](const auto& h) { return h.identity() == finishAudio; });
    if (it != playing.end()) playing.erase(it);
    auto& hidden = hideAudios();
    if (!Contains(hidden, finishAudio)) hidden.emplace_back(finishAudio);
}

void Zarn_AudioManager::Stop(Zarn_AudioObject* audionObj) {
    if (!audionObj) return;
    audionObj->time = engine().time().time();
    audionObj->gameObject()->SetActive(false);
}

// The stopped voice remains the music voice, so the next music cue reuses it.
void Zarn_AudioManager::StopMusice() {
    if (Zarn_AudioObject* music = musicAudioObject()) Stop(music);
}

// Only the exact text "True" switches something off; any other stored value leaves it on.
void Zarn_AudioManager::Load() {
    PreferenceStore& prefs = engine().prefs();
    _musiceOff = prefs.GetString(musiceSaveID) == "True";
    _soundOff = prefs.GetString(soundSaveID) == "True";
}

void Zarn_AudioManager::Save() {
    PreferenceStore& prefs = engine().prefs();
    prefs.SetString(musiceSaveID, _musiceOff ? "True" : "False");
    prefs.SetString(soundSaveID, _soundOff ? "True" : "False");
}

}  // namespace vantor
