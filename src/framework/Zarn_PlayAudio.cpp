/*
 * Hands its clip to the audio manager with both flags off.
 */
#include "framework/Zarn_PlayAudio.h"

#include "framework/Zarn_AudioManager.h"

namespace vantor {

void Zarn_PlayAudio::Play() { Zarn_AudioManager::inter()->Play(audioClip, false, false); }

}  // namespace vantor
