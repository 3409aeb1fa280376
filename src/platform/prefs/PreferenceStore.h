#pragma once
// The key-value preference store the game keeps its progress in.
//
// Contract (every implementation):
//  - Integers, floats and strings live under text keys; a key holds one type at a time,
//    and setting it with another type replaces the old value.
//  - Reading a missing key, or a key stored with another type, returns the caller's default.
//  - A setter is durable against the process being killed as soon as it returns;
//    Save() makes everything written so far durable against power loss too.
//  - No method throws; storage failures are logged, and state() tells what the player
//    must be told about their progress.
// Thread: the game's main thread only.
#include <string>
#include <string_view>

namespace vantor {

// Whether the player's progress is safe, as the game must tell them.
enum class StorageState {
    Saved,        // every change is on disk
    Pending,      // some changes could not be written yet: kept in memory, retried on each write
    MemoryOnly,   // the data folder cannot hold a file: nothing this session does is kept
    Unavailable,  // the saved file exists but cannot be opened: nothing of it was read
};

// The player-facing sentence for a state, empty for Saved.
std::string StorageProblemText(StorageState state);

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // Stores that only live in memory by design (tests) report Saved.
    virtual StorageState state() const { return StorageState::Saved; }

    virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") = 0;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    virtual void Save() = 0;
};

}  // namespace vantor
