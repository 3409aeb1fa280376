/*
 * Maps each storage state to the sentence shown to the player. Saved gives an empty string, so
 * callers can test for emptiness to see whether there is anything to tell.
 */
#include "platform/prefs/PreferenceStore.h"

namespace vantor {

std::string StorageProblemText(StorageState state) {
    switch (state) {
        case StorageState::Saved:
            return "";
        case StorageState::Pending:
            return "Your progress could not be saved yet. It is kept and will be saved as soon as possible.";
        case StorageState::MemoryOnly:
            return "Your progress cannot be saved on this device. It will be lost when the game closes.";
        case StorageState::Unavailable:
            return "Your saved progress is in use or cannot be opened. Close any other copy of Vantor 3D and start "
                   "the game again.";
    }
    // Reached only if the value matches no enumerator.
    return "";
}

}  // namespace vantor
