#include "platform/secrets/PromptReportingService.h"

#include <memory>

namespace tarnwick::platform {
namespace {

struct ReportingService
{
    SecretService parent;
};
struct ReportingServiceClass
{
    SecretServiceClass parent;
};
SecretServiceClass* serviceClass;
constexpr const char* callKey = "tarnwick-keyring-call";

KeyringGate::Call* callOf(SecretService* service)
{
    return static_cast<KeyringGate::Call*>(g_object_get_data(G_OBJECT(service), callKey));
}

// Marks the prompt open for as long as this lives.
class OpenPrompt
{
public:
    explicit OpenPrompt(KeyringGate::Call* call) : m_call(call)
    {
        if (m_call)
            m_call->promptOpened();
    }
    ~OpenPrompt()
    {
        if (m_call)
            m_call->promptClosed();
    }
    OpenPrompt(const OpenPrompt&) = delete;
    OpenPrompt& operator=(const OpenPrompt&) = delete;

private:
    KeyringGate::Call* m_call;
};

GVariant* promptSync(SecretService* self, SecretPrompt* prompt, GCancellable* cancellable,
                     const GVariantType* returnType, GError** error)
{
    const OpenPrompt open(callOf(self));
    return serviceClass->prompt_sync(self, prompt, cancellable, returnType, error);
}

struct PendingPrompt
{
    std::unique_ptr<OpenPrompt> open;
    GAsyncReadyCallback callback;
    gpointer data;
};

void promptAsync(SecretService* self, SecretPrompt* prompt, const GVariantType* returnType, GCancellable* cancellable,
                 GAsyncReadyCallback callback, gpointer data)
{
    auto* pending = new PendingPrompt{std::make_unique<OpenPrompt>(callOf(self)), callback, data};
    serviceClass->prompt_async(
        self, prompt, returnType, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer raw) {
            std::unique_ptr<PendingPrompt> pending(static_cast<PendingPrompt*>(raw));
            pending->open.reset();
            pending->callback(source, result, pending->data);
        },
        pending);
}

} // namespace

GType promptReportingServiceType()
{
    static const GType type = [] {
        const GTypeInfo info = {
            sizeof(ReportingServiceClass),
            nullptr,
            nullptr,
            [](gpointer klass, gpointer) {
                serviceClass = static_cast<SecretServiceClass*>(g_type_class_peek_parent(klass));
                auto* service = static_cast<SecretServiceClass*>(klass);
                service->prompt_sync = promptSync;
                service->prompt_async = promptAsync;
            },
            nullptr,
            nullptr,
            sizeof(ReportingService),
            0,
            nullptr,
            nullptr,
        };
        return g_type_register_static(SECRET_TYPE_SERVICE, "TarnwickReportingSecretService", &info, GTypeFlags(0));
    }();
    return type;
}

void reportPromptsTo(SecretService* service, KeyringGate::Call& call)
{
    g_object_set_data(G_OBJECT(service), callKey, &call);
}

} // namespace tarnwick::platform
