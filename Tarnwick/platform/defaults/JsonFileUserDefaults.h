#pragma once

// User defaults kept in one JSON file that records each value's type. Two copies of the program
// may run side by side, so every change re-reads the file under an flock, changes one key and
// replaces the file atomically; reads come from a cache filled on first use.
// A file that exists but cannot be read as settings is never written over: when it is unreadable,
// not JSON, cut short or too deeply nested, it is first renamed to "<name>.unreadable-<date>" and
// its leading whole entries are kept; any other failure (too large, out of descriptors) leaves it
// alone and the store runs on what it holds in memory, refusing writes. problem() says which.
// A symbolic link is followed: writes replace the file it points to.
#include "platform/defaults/UserDefaults.h"

#include <filesystem>
#include <mutex>

namespace tarnwick::platform {

class JsonFileUserDefaults final : public UserDefaults
{
public:
    explicit JsonFileUserDefaults(std::filesystem::path file);

    // The process's standard store (the defaults file of Paths::fromEnvironment()), made on first use.
    static JsonFileUserDefaults& standard();

    std::optional<DefaultsValue> value(std::string_view key) const override;
    Result<void> set(std::string_view key, const DefaultsValue& value) override;
    Result<void> remove(std::string_view key) override;
    std::optional<std::string> problem() const override;

private:
    Result<void> change(std::string_view key, const DefaultsValue* value);
    // Reads the file; the caller holds m_mutex and the file lock. Sets a broken file aside.
    DefaultsValue::Dictionary load() const;
    DefaultsValue::Dictionary setAside(const std::filesystem::path& file, const std::string& reason,
                                       DefaultsValue::Dictionary kept) const;

    std::filesystem::path m_file;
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
