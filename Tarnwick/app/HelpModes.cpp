#include "app/HelpModes.h"

#include "app/CommandLine.h"

namespace tarnwick::app {

const char* programVersion()
{
    return TARNWICK_VERSION;
}

std::string helpText()
{
    return "Usage: tarnwick [MODE]\n"
           "\n"
           "Without a mode Tarnwick runs as a tray program: its tray icon shows how much of the Codex\n"
           "and Claude limits is left; a left click opens the quick panel, a right click its menu.\n"
           "\n"
           "Modes that do one job, print one JSON document and exit (the first one given wins):\n"
           "  --self-test              the pricing and dashboard self-checks\n"
           "  --check-live-limits      one live reading of Codex and of Claude\n"
           "  --diagnose-claude        what the Claude reading finds, step by step (never a token)\n"
           "  --verify-report          checks the saved usage history report\n"
           "  --scan-analytics         scans the session logs for what is new and saves the report\n"
           "  --rebuild-analytics      the same, reading every log from its start\n"
           "  --render-previews DIR    draws the quick panel and the dashboard into DIR as PNG files\n"
           "\n"
           "Options of the tray program:\n"
           "  --dashboard, --show      open the dashboard (in the copy already running, if any)\n"
           "  --panel                  open the quick panel\n"
           "  --panel-preview          show the quick panel in an ordinary window, without the tray icon\n"
           "  --no-status-item         run without the tray icon\n"
           "\n"
           "  -h, --help               print this help and exit\n"
           "  --version                print the version and exit\n";
}

std::optional<int> runHelpMode(const std::vector<std::string>& arguments, std::FILE* out)
{
    std::string text;
    if (hasFlag(arguments, "--help") || hasFlag(arguments, "-h"))
        text = helpText();
    else if (hasFlag(arguments, "--version"))
        text = std::string("tarnwick ") + programVersion() + "\n";
    else
        return std::nullopt;
    std::fputs(text.c_str(), out);
    std::fflush(out);
    return 0;
}

} // namespace tarnwick::app
