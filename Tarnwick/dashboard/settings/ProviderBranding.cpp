#include "dashboard/settings/ProviderBranding.h"

#include "dashboard/settings/ProviderLogos.h"
#include "limits/ProviderCatalog.h"

#include <QUrl>

namespace tarnwick::dashboard::ProviderBranding {
namespace {

void removeAll(std::string& text, std::string_view piece)
{
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
}

} // namespace

const std::map<std::string, std::string, std::less<>>& homepages()
{
    static const std::map<std::string, std::string, std::less<>> table{
        {"codex", "https://openai.com/codex"},
        {"claude", "https://claude.ai"},
        {"cursor", "https://cursor.com"},
        {"openrouter", "https://openrouter.ai"},
        {"gemini", "https://gemini.google.com"},
        {"copilot", "https://github.com/features/copilot"},
        {"opencode", "https://opencode.ai"},
        {"droid", "https://factory.ai"},
        {"antigravity", "https://antigravity.google"},
        {"devin", "https://devin.ai"},
        {"zai", "https://z.ai"},
        {"minimax", "https://www.minimax.io"},
        {"kimi", "https://www.kimi.com"},
        {"kilo", "https://kilocode.ai"},
        {"kiro", "https://kiro.dev"},
        {"vertex", "https://cloud.google.com/vertex-ai"},
        {"augment", "https://www.augmentcode.com"},
        {"amp", "https://ampcode.com"},
        {"ollama", "https://ollama.com"},
        {"synthetic", "https://synthetic.new"},
        {"jetbrains", "https://www.jetbrains.com/ai"},
        {"warp", "https://www.warp.dev"},
        {"elevenlabs", "https://elevenlabs.io"},
        {"litellm", "https://www.litellm.ai"},
        {"perplexity", "https://www.perplexity.ai"},
        {"abacus", "https://abacus.ai"},
        {"mistral", "https://mistral.ai"},
        {"deepseek", "https://www.deepseek.com"},
        {"deepinfra", "https://deepinfra.com"},
        {"t3chat", "https://t3.chat"},
        {"codebuff", "https://www.codebuff.com"},
        {"poe", "https://poe.com"},
        {"chutes", "https://chutes.ai"},
        {"zed", "https://zed.dev"},
        {"mistralcode", "https://www.alibabacloud.com"},
    };
    return table;
}

void openHomepage(std::string_view id, platform::Desktop& desktop, std::function<void(const std::string&)> failed)
{
    const auto& table = homepages();
    const auto it = table.find(id);
    if (it == table.end())
        return;
    const QUrl url(QString::fromStdString(it->second), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "https" || url.host().isEmpty())
        return;
    const auto descriptor = limits::ProviderCatalog::descriptor(id);
    desktop.openUrl(it->second, [failed = std::move(failed), name = descriptor ? descriptor->name() : std::string(id)](
                                    const platform::Error& error) {
        if (failed)
            failed(homepageFailedText(name, error));
    });
}

std::string homepageFailedText(std::string_view name, const platform::Error& error)
{
    return "Could not open " + std::string(name) + "'s page: " + error.message;
}

std::string homepageText(std::string_view id)
{
    const auto& table = homepages();
    const auto it = table.find(id);
    if (it == table.end())
        return {};
    std::string text = it->second;
    removeAll(text, "https://");
    removeAll(text, "www.");
    return text;
}

std::optional<QImage> logo(std::string_view id)
{
    return ProviderLogos::shared()->logo(id);
}

} // namespace tarnwick::dashboard::ProviderBranding
