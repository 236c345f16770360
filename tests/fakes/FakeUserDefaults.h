#pragma once

// In-memory user defaults for tests: records writes and can be told to hold any value.
#include "platform/defaults/UserDefaults.h"

#include <cmath>
#include <map>
#include <mutex>
#include <optional>

namespace tarnwick::testing {

class FakeUserDefaults final : public platform::UserDefaults
{
public:
    std::optional<platform::DefaultsValue> value(std::string_view key) const override
    {
        std::lock_guard lock(m_mutex);
        const auto it = values.find(std::string(key));
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }

    platform::Result<void> set(std::string_view key, const platform::DefaultsValue& value) override
    {
        std::lock_guard lock(m_mutex);
        if (failWrites)
            return *failWrites;
        if (const double* d = value.get<double>(); d && !std::isfinite(*d))
            return platform::Error{"defaults", 1, "not finite"};
        ++writes;
        values.insert_or_assign(std::string(key), value);
        return {};
    }

    platform::Result<void> remove(std::string_view key) override
    {
        std::lock_guard lock(m_mutex);
        ++writes;
        values.erase(std::string(key));
        return {};
    }

    std::map<std::string, platform::DefaultsValue> values;
    int writes = 0;
    std::optional<platform::Error> failWrites; // set() fails with it while present

private:
    mutable std::mutex m_mutex;
};

} // namespace tarnwick::testing
