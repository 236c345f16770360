#pragma once

// User defaults kept in one JSON file that records each value's type. Two copies of the program
// may run side by side, so every change re-reads the file under an flock, changes one key and
// replaces the file atomically; reads come from a cache filled on first use.
// A file that exists but cannot be read as settings is never written over: when it is unreadable,
// not JSON, cut short or too deeply nested, it is first renamed to "<name>.unreadable-<date>" and
// its whole entries before the first broken one are kept; any other failure (too large, out of
// descriptors) leaves it alone and the store runs on what it holds in memory, refusing writes.
// problem() says which. A symbolic link is followed only to a regular file of this user (writes
// replace that file); a link to anything else (a device, a pipe, a folder, another user's file)
// is neither read nor written, and the store runs on defaults, refusing writes. Only names in the
// settings folder are ever renamed. The first read removes hidden copies that writes cut short by
// a kill left behind. The file lock is waited for at most `LockWaiting::limit`: past it a write
// fails naming the holder, and a first read goes ahead without it. A wait that ran out is not
// repeated: until the store next gets the lock, each change tries it once and fails at once while
// it is still held, so an action that changes several keys (or the start) waits once in all.
#include "platform/defaults/UserDefaults.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace tarnwick::platform {

struct FileLockHold;

// How the store waits for another holder of the settings lock: the steady clock and a pause, real
// by default; tests pass a fake clock that each pause moves on.
struct LockWaiting
{
    std::chrono::milliseconds limit{1500};
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    std::function<void(std::chrono::steady_clock::duration)> pause = [](std::chrono::steady_clock::duration length) {
        std::this_thread::sleep_for(length);
    };
};

class JsonFileUserDefaults final : public UserDefaults
{
public:
    explicit JsonFileUserDefaults(std::filesystem::path file, LockWaiting waiting = {});

    // The process's standard store (the defaults file of Paths::fromEnvironment()), made on first use.
    static JsonFileUserDefaults& standard();

    std::optional<DefaultsValue> value(std::string_view key) const override;
    Result<void> set(std::string_view key, const DefaultsValue& value) override;
    Result<void> remove(std::string_view key) override;
    std::optional<std::string> problem() const override;

private:
    Result<void> change(std::string_view key, const DefaultsValue* value);
    // Takes the file lock, waiting for another holder unless a wait for it already ran out and the
    // lock was not had since; the caller holds m_mutex.
    FileLockHold lockFile() const;
    // Reads the file; the caller holds m_mutex and the file lock. Sets a broken file aside.
    DefaultsValue::Dictionary load() const;
    // Renames m_file aside and keeps `kept` as the new file.
    DefaultsValue::Dictionary setAside(const std::string& reason, DefaultsValue::Dictionary kept) const;

    std::filesystem::path m_file;
    LockWaiting m_waiting;
    mutable bool m_lockHeldElsewhere = false; // the last wait for the lock ran out
    mutable std::filesystem::path m_target; // m_file, or the file its link leads to
    mutable bool m_swept = false;           // leftovers of killed writes removed
    mutable std::mutex m_mutex;
    mutable std::optional<DefaultsValue::Dictionary> m_cache;
    mutable std::optional<std::string> m_problem;
    mutable bool m_leftAlone = false; // the file is not to be replaced during this run
};

// The file's text form, exposed for tests: each value is an object with one member whose name
// gives the type ("bool", "int", "double", "string", "data" (base64), "array", "dict").
// A document that is not such an object gives none; entries of unknown form are skipped.
std::optional<DefaultsValue::Dictionary> decodeDefaults(std::string_view json);
Result<std::string> encodeDefaults(const DefaultsValue::Dictionary& values);

} // namespace tarnwick::platform
