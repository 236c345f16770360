#include "platform/secrets/LibsecretSecrets.h"

#include "platform/secrets/KeyringGate.h"
#include "platform/secrets/KeyringWatch.h"
#include "platform/secrets/PromptReportingService.h"

// Opening an item by its object path is in libsecret's "unstable" part, unchanged since 2012.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <algorithm>
#include <atomic>
#include <libsecret/secret.h>
#include <memory>
#include <optional>
#include <utility>

namespace tarnwick::platform {
namespace {

// Items we add carry this schema name; searches never ask for it, so items that other programs
// wrote with the same two attributes are found as well.
const SecretSchema& itemSchema()
{
    static const SecretSchema schema = {
        "com.quillmoor.tarnwick.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
    };
    return schema;
}

struct Unref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T> using Ref = std::unique_ptr<T, Unref>;
using Items = std::vector<Ref<::SecretItem>>;

struct FreeError
{
    void operator()(GError* error) const { g_error_free(error); }
};
using OwnedError = std::unique_ptr<GError, FreeError>;

KeyringGate& sessionKeyringGate();
using Prompts = LibsecretSecrets::Prompts;

// A Secret Service answered in this run: one missing later is away for a while, not absent.
std::atomic<bool>& serviceSeen()
{
    static std::atomic<bool> seen{false};
    return seen;
}

Error secretsError(long code, std::string message)
{
    return Error{std::string(SecretsStatus::domain), code, std::move(message)};
}

long statusOf(const GError* error)
{
    // Cancelled: the caller stopped waiting, past its deadline.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT))
        return SecretsStatus::timedOut;
    if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED))
        return SecretsStatus::interactionNotAllowed;
    if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_NO_SUCH_OBJECT))
        return SecretsStatus::itemNotFound;
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        // Nobody owns the Secret Service name, and it cannot be started.
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
            return serviceSeen().load() ? SecretsStatus::serviceAway : SecretsStatus::noService;
        // It can be started, but starting it failed.
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_NO_MEMORY:
            return SecretsStatus::serviceAway;
        // The object path names no item (any more).
        case G_DBUS_ERROR_UNKNOWN_OBJECT:
        case G_DBUS_ERROR_UNKNOWN_METHOD:
            return SecretsStatus::itemNotFound;
        default:
            break;
        }
    }
    return SecretsStatus::failed;
}

Error fromGError(GError* error, std::string_view what)
{
    if (!error)
        return secretsError(SecretsStatus::failed, std::string(what));
    const OwnedError owned(error);
    return secretsError(statusOf(error), std::string(what) + ": " + error->message);
}

// Attribute values travel as D-Bus strings: UTF-8 without NUL.
bool isAttributeText(std::string_view text)
{
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

Error notAttributeText()
{
    return secretsError(SecretsStatus::failed, "Keyring service and account must be UTF-8 text without NUL");
}

std::optional<std::string> attribute(::SecretItem* item, const char* name)
{
    GHashTable* attributes = secret_item_get_attributes(item);
    if (!attributes)
        return std::nullopt;
    std::optional<std::string> value;
    if (const auto* text = static_cast<const char*>(g_hash_table_lookup(attributes, name)))
        value = text;
    g_hash_table_unref(attributes);
    return value;
}

// A private main context for one worker: GDBus and libsecret deliver their callbacks to it instead
// of the process's default context, and whatever is still queued is run off before the thread ends.
class MainContextScope
{
public:
    MainContextScope() : m_context(g_main_context_new()) { g_main_context_push_thread_default(m_context); }
    ~MainContextScope()
    {
        while (g_main_context_iteration(m_context, FALSE)) {
        }
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }
    MainContextScope(const MainContextScope&) = delete;
    MainContextScope& operator=(const MainContextScope&) = delete;

private:
    GMainContext* m_context;
};

// One call's Secret Service proxy and the session-bus connection under it, made and released on
// the worker thread. GLib keeps the session connection only while someone holds it, so a call
// made after the last one ended connects afresh and sees a restarted bus or a changed address.
class ServiceSession
{
public:
    static Result<std::unique_ptr<ServiceSession>> open(Prompts prompts, GCancellable* cancellable,
                                                        KeyringGate::Call& call)
    {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
        if (!bus)
            return busError(error, "No session bus");
        // The shared session connection would otherwise end the whole process when the bus closes.
        g_dbus_connection_set_exit_on_close(bus, FALSE);

        std::unique_ptr<ServiceSession> session(new ServiceSession(bus, prompts));
        SecretService* service = secret_service_open_sync(promptReportingServiceType(), nullptr,
                                                          SECRET_SERVICE_OPEN_SESSION, cancellable, &error);
        if (!service)
            return fromGError(error, "Could not open the keyring service");
        serviceSeen().store(true);
        reportPromptsTo(service, call);
        session->m_service.reset(service);
        return session;
    }

    ~ServiceSession()
    {
        m_service.reset();
        g_object_unref(m_bus);
    }
    ServiceSession(const ServiceSession&) = delete;
    ServiceSession& operator=(const ServiceSession&) = delete;

    SecretService* service() const { return m_service.get(); }
    bool mayPrompt() const { return m_prompts == Prompts::whenNeeded; }

    // Whether storing into the default keyring takes a prompt first: there is none yet, or it is
    // locked. Unknown (nothing) when the keyring could not be asked.
    Result<bool> storingPrompts(GCancellable* cancellable) const
    {
        GError* error = nullptr;
        SecretCollection* collection = secret_collection_for_alias_sync(
            m_service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, &error);
        if (error)
            return fromGError(error, "Could not find the default keyring");
        if (!collection)
            return true;
        const bool locked = secret_collection_get_locked(collection);
        g_object_unref(collection);
        return locked;
    }

    // Items matching the account and, when given, the service, whatever their schema; items the
    // keyring lists as unlocked come first.
    Result<Items> search(const std::string* service, const std::string& account, GCancellable* cancellable) const
    {
        GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
        if (service)
            g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(service->c_str()));
        g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(account.c_str()));
        GError* error = nullptr;
        GList* found =
            secret_service_search_sync(m_service.get(), nullptr, attributes, SECRET_SEARCH_ALL, cancellable, &error);
        g_hash_table_unref(attributes);
        if (error) {
            g_list_free_full(found, g_object_unref);
            return fromGError(error, "Keyring search failed");
        }
        Items items;
        for (GList* node = found; node; node = node->next)
            items.emplace_back(static_cast<::SecretItem*>(node->data));
        g_list_free(found);
        return items;
    }

    // Unlocks whichever of the items are locked; the keyring may show its unlock prompt, unless
    // this session may not prompt, when a locked item is the answer. Never cancelled: a prompt
    // stays until the user answers it.
    Result<void> unlock(const Items& items) const
    {
        GList* locked = nullptr;
        for (const auto& item : items) {
            if (secret_item_get_locked(item.get()))
                locked = g_list_prepend(locked, item.get());
        }
        if (!locked)
            return {};
        if (!mayPrompt()) {
            g_list_free(locked);
            return secretsError(SecretsStatus::interactionNotAllowed, "The keyring is locked");
        }
        const guint wanted = g_list_length(locked);
        GList* unlocked = nullptr;
        GError* error = nullptr;
        secret_service_unlock_sync(m_service.get(), locked, nullptr, &unlocked, &error);
        const guint opened = g_list_length(unlocked);
        g_list_free(locked);
        g_list_free_full(unlocked, g_object_unref);
        // The prompt closed, whatever the user chose: whoever shows the keyring's state looks again.
        sessionKeyringGate().reportChange();
        if (error)
            return fromGError(error, "Could not unlock the keyring");
        if (opened < wanted)
            return secretsError(SecretsStatus::interactionNotAllowed, "The keyring is locked and was not unlocked");
        return {};
    }

    // Every item of the service and account, unlocked; an empty list when there is none.
    Result<Items> unlockedItems(const std::string& service, const std::string& account, GCancellable* cancellable) const
    {
        auto found = search(&service, account, cancellable);
        if (!found)
            return found.error();
        if (auto unlocked = unlock(*found); !unlocked)
            return unlocked.error();
        if (g_cancellable_is_cancelled(cancellable))
            return secretsError(SecretsStatus::timedOut, "The keyring call was given up");
        return found;
    }

    // The item the object path names, unlocked.
    Result<Ref<::SecretItem>> unlockedItemAt(const std::string& path, GCancellable* cancellable) const
    {
        GError* error = nullptr;
        ::SecretItem* item =
            secret_item_new_for_dbus_path_sync(m_service.get(), path.c_str(), SECRET_ITEM_NONE, cancellable, &error);
        if (!item)
            return fromGError(error, "Could not find the keyring item");
        Items items;
        items.emplace_back(item);
        if (auto unlocked = unlock(items); !unlocked)
            return unlocked.error();
        if (g_cancellable_is_cancelled(cancellable))
            return secretsError(SecretsStatus::timedOut, "The keyring call was given up");
        return std::move(items.front());
    }

private:
    ServiceSession(GDBusConnection* bus, Prompts prompts) : m_bus(bus), m_prompts(prompts) {}

    static Error busError(GError* error, std::string_view what)
    {
        Error result = fromGError(error, what);
        if (result.code != SecretsStatus::timedOut)
            result.code = SecretsStatus::noService;
        return result;
    }

    GDBusConnection* m_bus;
    Prompts m_prompts;
    Ref<SecretService> m_service;
};

Result<void> setSecret(::SecretItem* item, const std::string& secret, GCancellable* cancellable)
{
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    GError* error = nullptr;
    const bool stored = secret_item_set_secret_sync(item, value, cancellable, &error);
    secret_value_unref(value);
    if (!stored)
        return fromGError(error, "Could not change the keyring item's secret");
    return {};
}

// The item's secret, loaded afresh; `which` names the item in error texts.
Result<std::string> loadSecret(::SecretItem* item, GCancellable* cancellable, const std::string& which)
{
    GError* error = nullptr;
    if (!secret_item_load_secret_sync(item, cancellable, &error))
        return fromGError(error, "Could not read the keyring item " + which);
    SecretValue* value = secret_item_get_secret(item);
    if (!value)
        return secretsError(SecretsStatus::failed, "The keyring gave no secret " + which);
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string secret(bytes, length);
    secret_value_unref(value);
    return secret;
}

Error notFound(const std::string& service)
{
    return secretsError(SecretsStatus::itemNotFound, "No keyring item for service \"" + service + "\"");
}

// Every instance talks to the same keyring, and so to the same unlock prompt. Never destroyed:
// workers and the watch may still use it while the process ends.
KeyringGate& sessionKeyringGate()
{
    static KeyringGate& gate = *new KeyringGate;
    return gate;
}

// Calls that open no prompt wait for none either: they pass one at a time through a gate of their own.
KeyringGate& quietKeyringGate()
{
    static KeyringGate& gate = *new KeyringGate;
    return gate;
}

// Runs `job` through the gate on a worker that owns everything the job uses. When the caller stops
// waiting, the job's cancellable is cancelled: its remaining bus calls end, an unlock prompt does not.
template <class T, class Job> Result<T> runGated(Prompts prompts, std::chrono::milliseconds wait, Job job)
{
    auto& gate = prompts == Prompts::never ? quietKeyringGate() : sessionKeyringGate();
    return gate.run<T>(wait, [job = std::move(job)](KeyringGate::Call& call) -> Result<T> {
        const MainContextScope scope;
        const std::shared_ptr<GCancellable> cancellable(g_cancellable_new(), g_object_unref);
        call.onAbandon([cancellable] { g_cancellable_cancel(cancellable.get()); });
        return job(cancellable.get(), call);
    });
}

} // namespace

LibsecretSecrets::LibsecretSecrets(std::chrono::milliseconds deadline, Prompts prompts)
    : m_deadline(deadline), m_prompts(prompts)
{
}

Result<std::vector<SecretListing>> LibsecretSecrets::list(std::string_view servicePrefix, std::string_view account)
{
    if (!isAttributeText(servicePrefix) || !isAttributeText(account))
        return notAttributeText();
    auto job = [prompts = m_prompts, prefix = std::string(servicePrefix),
                account = std::string(account)](GCancellable* cancellable, KeyringGate::Call& call) -> Result<std::vector<SecretListing>> {
        auto session = ServiceSession::open(prompts, cancellable, call);
        if (!session)
            return session.error();
        auto found = (*session)->search(nullptr, account, cancellable);
        if (!found)
            return found.error();
        // A keyring loaded locked from disk shows only hashed attributes until it is unlocked.
        const bool hidden = std::any_of(found->begin(), found->end(), [](const auto& item) {
            return secret_item_get_locked(item.get()) && !attribute(item.get(), "service");
        });
        if (hidden) {
            if (auto unlocked = (*session)->unlock(*found); !unlocked)
                return unlocked.error();
            found = (*session)->search(nullptr, account, cancellable);
            if (!found)
                return found.error();
        }
        std::vector<SecretListing> listings;
        for (const auto& item : *found) {
            auto service = attribute(item.get(), "service");
            if (!service || !service->starts_with(prefix))
                continue;
            const guint64 modified = secret_item_get_modified(item.get());
            listings.push_back(SecretListing{
                std::move(*service),
                modified ? std::optional(Date::fromSince1970(static_cast<double>(modified))) : std::nullopt,
            });
        }
        return listings;
    };
    return runGated<std::vector<SecretListing>>(m_prompts, m_deadline, std::move(job));
}

Result<StoredSecret> LibsecretSecrets::get(std::string_view service, std::string_view account)
{
    if (!isAttributeText(service) || !isAttributeText(account))
        return notAttributeText();
    auto job = [prompts = m_prompts, service = std::string(service),
                account = std::string(account)](GCancellable* cancellable, KeyringGate::Call& call) -> Result<StoredSecret> {
        auto session = ServiceSession::open(prompts, cancellable, call);
        if (!session)
            return session.error();
        auto found = (*session)->unlockedItems(service, account, cancellable);
        if (!found)
            return found.error();
        if (found->empty())
            return notFound(service);
        ::SecretItem* item = found->front().get();
        auto secret = loadSecret(item, cancellable, "for service \"" + service + "\"");
        if (!secret)
            return secret.error();
        return StoredSecret{std::move(*secret), g_dbus_proxy_get_object_path(G_DBUS_PROXY(item))};
    };
    return runGated<StoredSecret>(m_prompts, m_deadline, std::move(job));
}

Result<std::string> LibsecretSecrets::read(std::string_view reference)
{
    const std::string path(reference);
    if (!g_variant_is_object_path(path.c_str()) || path.size() != reference.size())
        return secretsError(SecretsStatus::itemNotFound, "Not a keyring item reference");
    auto job = [prompts = m_prompts, path](GCancellable* cancellable, KeyringGate::Call& call) -> Result<std::string> {
        auto session = ServiceSession::open(prompts, cancellable, call);
        if (!session)
            return session.error();
        auto item = (*session)->unlockedItemAt(path, cancellable);
        if (!item)
            return item.error();
        return loadSecret(item->get(), cancellable, "by its reference");
    };
    return runGated<std::string>(m_prompts, m_deadline, std::move(job));
}

Result<void> LibsecretSecrets::update(std::string_view reference, std::string_view secret)
{
    const std::string path(reference);
    if (!g_variant_is_object_path(path.c_str()) || path.size() != reference.size())
        return secretsError(SecretsStatus::itemNotFound, "Not a keyring item reference");
    auto job = [prompts = m_prompts, path, secret = std::string(secret)](GCancellable* cancellable, KeyringGate::Call& call) -> Result<void> {
        auto session = ServiceSession::open(prompts, cancellable, call);
        if (!session)
            return session.error();
        auto item = (*session)->unlockedItemAt(path, cancellable);
        if (!item)
            return item.error();
        return setSecret(item->get(), secret, cancellable);
    };
    return runGated<void>(m_prompts, m_deadline, std::move(job));
}

Result<void> LibsecretSecrets::set(std::string_view service, std::string_view account, std::string_view secret)
{
    if (!isAttributeText(service) || !isAttributeText(account))
        return notAttributeText();
    auto job = [prompts = m_prompts, service = std::string(service), account = std::string(account),
                secret = std::string(secret)](GCancellable* cancellable, KeyringGate::Call& call) -> Result<void> {
        auto session = ServiceSession::open(prompts, cancellable, call);
        if (!session)
            return session.error();
        auto found = (*session)->unlockedItems(service, account, cancellable);
        if (!found)
            return found.error();

        if (!found->empty()) {
            // Change the first item in place, then drop the rest, so the old secret is never lost
            // before the new one is stored.
            if (auto changed = setSecret(found->front().get(), secret, cancellable); !changed)
                return changed;
            for (auto it = found->begin() + 1; it != found->end(); ++it) {
                GError* error = nullptr;
                if (!secret_item_delete_sync(it->get(), cancellable, &error))
                    return fromGError(error, "Could not remove a duplicate keyring item");
            }
            return {};
        }

        // Storing into a keyring that is locked, or not made yet, takes a prompt.
        const auto prompting = (*session)->storingPrompts(cancellable);
        if (!prompting)
            return prompting.error();
        if (*prompting && !(*session)->mayPrompt())
            return secretsError(SecretsStatus::interactionNotAllowed,
                                "The keyring is locked, or none is made yet, so nothing can be added to it");

        GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(service.c_str()));
        g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(account.c_str()));
        SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
        GError* error = nullptr;
        // Not cancelled: storing may unlock or create the default keyring, with its prompt.
        const bool stored =
            secret_service_store_sync((*session)->service(), &itemSchema(), attributes, SECRET_COLLECTION_DEFAULT,
                                      service.c_str(), value, nullptr, &error);
        secret_value_unref(value);
        g_hash_table_unref(attributes);
        if (*prompting)
            sessionKeyringGate().reportChange();
        if (!stored) {
            Error failure = fromGError(error, "Could not add a keyring item for service \"" + service + "\"");
            // No default keyring to add to: making one takes a prompt, which was dismissed or could
            // not be shown.
            if (failure.code == SecretsStatus::itemNotFound)
                failure.code = SecretsStatus::interactionNotAllowed;
            return failure;
        }
        return {};
    };
    return runGated<void>(m_prompts, m_deadline, std::move(job));
}

Result<void> LibsecretSecrets::remove(std::string_view service, std::string_view account)
{
    if (!isAttributeText(service) || !isAttributeText(account))
        return notAttributeText();
    auto job = [prompts = m_prompts, service = std::string(service),
                account = std::string(account)](GCancellable* cancellable, KeyringGate::Call& call) -> Result<void> {
        auto session = ServiceSession::open(prompts, cancellable, call);
        if (!session)
            return session.error();
        auto found = (*session)->unlockedItems(service, account, cancellable);
        if (!found)
            return found.error();
        if (found->empty())
            return notFound(service);
        for (const auto& item : *found) {
            GError* error = nullptr;
            if (!secret_item_delete_sync(item.get(), cancellable, &error))
                return fromGError(error, "Could not remove the keyring item for service \"" + service + "\"");
        }
        return {};
    };
    return runGated<void>(m_prompts, m_deadline, std::move(job));
}

Connection LibsecretSecrets::onChange(std::function<void()> changed)
{
    static const bool watching = startKeyringWatch([](bool serviceAppeared) {
        if (serviceAppeared)
            serviceSeen().store(true);
        sessionKeyringGate().reportChange();
    });
    (void)watching;
    return sessionKeyringGate().onChange(std::move(changed));
}

bool LibsecretSecrets::isPrompting() const
{
    return m_prompts == Prompts::whenNeeded && sessionKeyringGate().isPrompting();
}

} // namespace tarnwick::platform
