#include "limits/ProviderCatalog.h"

namespace tarnwick::limits::ProviderCatalog {
namespace {

using Auth = ProviderAuth;
using Connectivity = ProviderConnectivity;

// OpenRouter's key-information endpoint: what the key has used of its credit limit.
APIUsageSpec openRouterUsage()
{
    return APIUsageSpec{
        "https://openrouter.ai/api/v1/key", "data.usage", "data.limit", "data.limit_remaining", std::nullopt, "Credits",
    };
}

std::vector<ProviderDescriptor> makeCatalog()
{
    // Ids key the enabled list, the keyring items and the logos: never change or reuse one.
    return {
        {"codex", "Codex", "4C8DFF", Auth::oauth, Connectivity::live, ProviderGlyph::ring, ProviderKind::codex},
        {"claude", "Claude", "FF7A50", Auth::oauth, Connectivity::live, ProviderGlyph::asterisk, ProviderKind::claude},
        {"cursor", "Cursor", "9AA3B8", Auth::local, Connectivity::localActivity, ProviderGlyph::cursor},
        {"openrouter", "OpenRouter", "6E7CF0", Auth::apiKey, Connectivity::connectable, ProviderGlyph::letter,
         std::nullopt, openRouterUsage()},
        {"gemini", "Gemini", "A78BFA", Auth::oauth, Connectivity::cataloged},
        {"copilot", "Copilot", "3DDBB4", Auth::deviceFlow, Connectivity::cataloged},
        {"opencode", "OpenCode", "E0A458", Auth::cookies, Connectivity::cataloged},
        {"droid", "Droid", "6FD0C2", Auth::cookies, Connectivity::cataloged},
        {"antigravity", "Antigravity", "8FA3B0", Auth::local, Connectivity::cataloged},
        {"devin", "Devin", "5C7CFA", Auth::bearer, Connectivity::cataloged},
        {"zai", "Z.ai", "C77DFF", Auth::apiKey, Connectivity::cataloged},
        {"minimax", "MiniMax", "F06595", Auth::apiKey, Connectivity::cataloged},
        {"kimi", "Kimi", "6EE7B7", Auth::bearer, Connectivity::cataloged},
        {"kilo", "Kilo", "9CC5FF", Auth::apiKey, Connectivity::cataloged},
        {"kiro", "Kiro", "D4D4D8", Auth::cli, Connectivity::cataloged},
        {"vertex", "Vertex AI", "5C9EFF", Auth::gcloud, Connectivity::cataloged},
        {"augment", "Augment", "7DD3FC", Auth::cli, Connectivity::cataloged},
        {"amp", "Amp", "C0C0C8", Auth::cookies, Connectivity::cataloged},
        {"ollama", "Ollama", "D8D8DE", Auth::apiKey, Connectivity::cataloged},
        {"synthetic", "Synthetic", "B197FC", Auth::apiKey, Connectivity::cataloged},
        {"jetbrains", "JetBrains AI", "F98EC8", Auth::local, Connectivity::cataloged},
        {"warp", "Warp", "5EC8F0", Auth::apiKey, Connectivity::cataloged},
        {"elevenlabs", "ElevenLabs", "D6D6DE", Auth::apiKey, Connectivity::cataloged},
        {"litellm", "LiteLLM", "F0883E", Auth::apiKey, Connectivity::cataloged},
        {"perplexity", "Perplexity", "5CC8C8", Auth::cookies, Connectivity::cataloged},
        {"abacus", "Abacus AI", "8CB4FF", Auth::cookies, Connectivity::cataloged},
        {"mistral", "Mistral", "FF8C42", Auth::apiKey, Connectivity::cataloged},
        {"deepseek", "DeepSeek", "6EA8FE", Auth::apiKey, Connectivity::cataloged},
        {"deepinfra", "DeepInfra", "9775FA", Auth::apiKey, Connectivity::cataloged},
        {"t3chat", "T3 Chat", "E64980", Auth::cookies, Connectivity::cataloged},
        {"codebuff", "Codebuff", "63E6BE", Auth::apiKey, Connectivity::cataloged},
        {"poe", "Poe", "B0A0FF", Auth::apiKey, Connectivity::cataloged},
        {"chutes", "Chutes", "9AE6B4", Auth::apiKey, Connectivity::cataloged},
        {"zed", "Zed", "7CA0FF", Auth::local, Connectivity::cataloged},
        {"mistralcode", "Alibaba", "FF9F45", Auth::cookies, Connectivity::cataloged},
    };
}

} // namespace

const std::vector<ProviderDescriptor>& all()
{
    static const std::vector<ProviderDescriptor> catalog = makeCatalog();
    return catalog;
}

std::optional<ProviderDescriptor> descriptor(std::string_view id)
{
    for (const auto& entry : all()) {
        if (entry.identity.id == id)
            return entry;
    }
    return std::nullopt;
}

std::vector<ProviderDescriptor> connectable()
{
    std::vector<ProviderDescriptor> result;
    for (const auto& entry : all()) {
        if (entry.connectivity == ProviderConnectivity::connectable && entry.apiUsage)
            result.push_back(entry);
    }
    return result;
}

} // namespace tarnwick::limits::ProviderCatalog
