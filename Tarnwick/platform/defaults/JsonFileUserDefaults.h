#pragma once

// User defaults kept in one JSON file that records each value's type. Two copies of the program
// may run side by side, so every change re-reads the file under an flock, changes one key and
// replaces the file atomically; reads come from a cache filled on first use.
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

private:
    Result<void> change(std::string_view key, const DefaultsValue* value);

    std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    mutable std::optional<DefaultsValue::Dictionary> m_cache;
};

// The file's text form, exposed for tests: each value is an object with one member whose name
// gives the type ("bool", "int", "double", "string", "data" (base64), "array", "dict").
// A document that is not such an object decodes as empty; entries of unknown form are skipped.
DefaultsValue::Dictionary decodeDefaults(std::string_view json);
Result<std::string> encodeDefaults(const DefaultsValue::Dictionary& values);

} // namespace tarnwick::platform
