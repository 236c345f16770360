#include "app/ClaudeDiagnosisMode.h"

#include "limits/ClaudeUsageClient.h"
#include "platform/clock/Clock.h"
#include "platform/files/Paths.h"
#include "platform/http/CurlHttpTransport.h"
#include "platform/secrets/LibsecretSecrets.h"

namespace tarnwick::app {

int runDiagnoseClaude(const std::vector<std::string>&, CommandLineIO io)
{
    platform::LibsecretSecrets secrets;
    platform::CurlHttpTransport transport;
    const platform::SystemClock clock;
    const limits::ClaudeUsageClient client(secrets, transport, platform::Paths::fromEnvironment(), clock);

    platform::json::JsonValue document = platform::json::JsonValue::object();
    for (auto& [key, line] : client.diagnose())
        document.set(key, line);
    printDocument(document, io.out);
    return 0;
}

} // namespace tarnwick::app
