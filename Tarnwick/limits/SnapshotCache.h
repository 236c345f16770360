#pragma once

// Keeps the last merged LimitsState across launches as a JSON data value in the user defaults.
// Owned by the usage coordinator; it stores and returns the state unchanged.
#include "limits/LimitsState.h"
#include "platform/defaults/UserDefaults.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::limits {

class SnapshotCache
{
public:
    // The ".v3" ending is the format's version; a document under another key is never read.
    static constexpr std::string_view defaultKey = "com.quillmoor.tarnwick.snapshot.v3";

    // Touches no storage.
    explicit SnapshotCache(platform::UserDefaults& defaults) : m_defaults(defaults) {}

    const std::string& key() const { return m_key; }

    // The stored state, or absent when nothing is stored, the value is not data, or the document
    // does not decode. The stored value is never changed here.
    std::optional<LimitsState> load() const;
    // Replaces the stored value. A state that cannot be encoded, or a failed write, leaves the
    // previous value in place; neither is reported.
    void save(const LimitsState& state);

private:
    platform::UserDefaults& m_defaults;
    std::string m_key{defaultKey};
};

} // namespace tarnwick::limits
