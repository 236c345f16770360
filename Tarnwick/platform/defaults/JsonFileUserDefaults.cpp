#include "platform/defaults/JsonFileUserDefaults.h"

#include "platform/core/Base64.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileIO.h"
#include "platform/files/Paths.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <simdjson.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::platform {
namespace {

constexpr std::uint64_t maxFileBytes = 16 * 1024 * 1024;

std::optional<DefaultsValue> decodeValue(simdjson::dom::element element, int depth)
{
    simdjson::dom::object object;
    if (depth > 64 || element.get_object().get(object) != simdjson::SUCCESS || object.size() != 1)
        return std::nullopt;
    const auto [tag, value] = *object.begin();
    if (tag == "bool") {
        bool b = false;
        if (value.get_bool().get(b) == simdjson::SUCCESS)
            return DefaultsValue(b);
    } else if (tag == "int") {
        if (value.is_int64())
            return DefaultsValue(std::int64_t(value.get_int64().value_unsafe()));
    } else if (tag == "double") {
        if (const auto d = json::asNumber(value))
            return DefaultsValue(*d);
    } else if (tag == "string" || tag == "data") {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return std::nullopt;
        if (tag == "string")
            return DefaultsValue(std::string(text));
        if (auto bytes = base64Decode(text))
            return DefaultsValue(Data{std::move(*bytes)});
    } else if (tag == "array") {
        simdjson::dom::array items;
        if (value.get_array().get(items) != simdjson::SUCCESS)
            return std::nullopt;
        DefaultsValue::Array array;
        for (const auto item : items) {
            auto decoded = decodeValue(item, depth + 1);
            if (!decoded)
                return std::nullopt;
            array.push_back(std::move(*decoded));
        }
        return DefaultsValue(std::move(array));
    } else if (tag == "dict") {
        simdjson::dom::object members;
        if (value.get_object().get(members) != simdjson::SUCCESS)
            return std::nullopt;
        DefaultsValue::Dictionary dictionary;
        for (const auto [key, member] : members) {
            auto decoded = decodeValue(member, depth + 1);
            if (!decoded)
                return std::nullopt;
            dictionary.insert_or_assign(std::string(key), std::move(*decoded));
        }
        return DefaultsValue(std::move(dictionary));
    }
    return std::nullopt;
}

json::JsonValue encodeValue(const DefaultsValue& value)
{
    struct Visitor
    {
        json::JsonValue operator()(bool b) const { return tagged("bool", b); }
        json::JsonValue operator()(std::int64_t i) const { return tagged("int", static_cast<long long>(i)); }
        json::JsonValue operator()(double d) const { return tagged("double", d); }
        json::JsonValue operator()(const std::string& s) const { return tagged("string", s); }
        json::JsonValue operator()(const Data& d) const { return tagged("data", base64Encode(d.bytes)); }
        json::JsonValue operator()(const DefaultsValue::Array& items) const
        {
            auto array = json::JsonValue::array();
            for (const auto& item : items)
                array.push(encodeValue(item));
            return tagged("array", std::move(array));
        }
        json::JsonValue operator()(const DefaultsValue::Dictionary& members) const
        {
            auto object = json::JsonValue::object();
            for (const auto& [key, member] : members)
                object.set(key, encodeValue(member));
            return tagged("dict", std::move(object));
        }
        static json::JsonValue tagged(const char* tag, json::JsonValue value)
        {
            return json::JsonValue::object().set(tag, std::move(value));
        }
    };
    return std::visit(Visitor{}, value.storage());
}

bool isFinite(const DefaultsValue& value)
{
    if (const double* d = value.get<double>())
        return std::isfinite(*d);
    if (const auto* items = value.get<DefaultsValue::Array>())
        return std::all_of(items->begin(), items->end(), isFinite);
    if (const auto* members = value.get<DefaultsValue::Dictionary>())
        return std::all_of(members->begin(), members->end(), [](const auto& m) { return isFinite(m.second); });
    return true;
}

// The settings of a JSON object, or none when it does not parse; `parser` is reused between calls.
std::optional<DefaultsValue::Dictionary> decodeWith(simdjson::dom::parser& parser, std::string_view json)
{
    simdjson::dom::object root;
    if (parser.parse(json.data(), json.size()).get_object().get(root) != simdjson::SUCCESS)
        return std::nullopt;
    DefaultsValue::Dictionary values;
    for (const auto [key, element] : root) {
        if (auto value = decodeValue(element, 0))
            values.insert_or_assign(std::string(key), std::move(*value));
    }
    return values;
}

// The whole top-level members of a file that does not parse, up to the first that is broken
// (cut short, not JSON, nested too deeply); each member is decoded on its own.
DefaultsValue::Dictionary salvage(std::string_view text)
{
    DefaultsValue::Dictionary kept;
    const auto open = text.find_first_not_of(" \t\r\n");
    if (open == std::string_view::npos || text[open] != '{')
        return kept;
    simdjson::dom::parser parser;
    // Adds the member text[start, end); false when it does not decode.
    const auto keep = [&](std::size_t start, std::size_t end) {
        const auto member = decodeWith(parser, "{" + std::string(text.substr(start, end - start)) + "}");
        if (member)
            kept.insert(member->begin(), member->end());
        return member.has_value();
    };
    std::size_t depth = 0;
    std::size_t start = open + 1;
    bool inString = false;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        } else if (c == '}' || (c == ',' && depth == 0)) {
            if (!keep(start, i) || c == '}')
                break;
            start = i + 1;
        }
    }
    return kept;
}

// The file a path names once every symbolic link on its last component is followed.
std::filesystem::path resolveLinks(std::filesystem::path path)
{
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error))
            break;
        const auto target = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = target.is_absolute() ? target : (path.parent_path() / target).lexically_normal();
    }
    return path;
}

// What a link leads to when it is not a regular file of this user, in words; none when it is one,
// or when nothing is there yet (a first write makes it).
std::optional<std::string> unfitTarget(const std::filesystem::path& target)
{
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0)
        return std::nullopt;
    if (S_ISREG(info.st_mode))
        return info.st_uid == ::geteuid() ? std::nullopt : std::optional<std::string>("a file of another user");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "a device";
    if (S_ISFIFO(info.st_mode))
        return "a named pipe";
    if (S_ISSOCK(info.st_mode))
        return "a socket";
    if (S_ISDIR(info.st_mode))
        return "a folder";
    return "not a regular file";
}

// Removes what writes cut short by a kill left of `file`: its marked temporary copies in its
// folder, regular files of this user, untouched for a minute (a write under way is younger).
void removeStaleCopies(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    FileDescriptor folder(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* listing = folder.isOpen() ? ::fdopendir(folder.get()) : nullptr;
    if (listing == nullptr)
        return;
    (void)folder.release(); // closedir closes it
    const auto now = std::chrono::system_clock::now();
    while (const dirent* entry = ::readdir(listing)) {
        struct stat info {};
        if (!isTemporaryFileOf(entry->d_name, name) ||
            ::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        const auto modified = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
        if (now - modified > std::chrono::minutes(1))
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
}

// Failures that mean the file, not the moment, is at fault: it is set aside.
bool isUnreadableFile(long code)
{
    return code == EACCES || code == EPERM || code == EINVAL || code == EISDIR || code == ELOOP;
}

std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Why a file could not be read, in words.
std::string readFailure(const Error& error)
{
    if (error.code == EFBIG)
        return "it is larger than " + std::to_string(maxFileBytes / (1024 * 1024)) + " MiB";
    if (error.code == EINVAL)
        return "it is not a regular file";
    return std::strerror(static_cast<int>(error.code));
}

} // namespace

// An exclusive flock on the sibling lock file, held while `fd` is open; or the errno that kept it
// (EWOULDBLOCK: another holder kept it past the wait). Another holder is waited for only so long:
// a copy of the program that was stopped while holding it must not freeze this one.
struct FileLockHold
{
    FileDescriptor fd;
    int error = 0;
};

namespace {

FileLockHold takeFileLock(const std::filesystem::path& path, const LockWaiting& waiting,
                          std::chrono::milliseconds wait)
{
    FileLockHold hold{FileDescriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))};
    if (!hold.fd.isOpen()) {
        hold.error = errno;
        return hold;
    }
    const auto deadline = waiting.now() + wait;
    auto pause = std::chrono::milliseconds(2);
    while (::flock(hold.fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const auto now = waiting.now();
        if (errno != EWOULDBLOCK || now >= deadline) {
            hold.error = errno;
            break;
        }
        waiting.pause(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
    return hold;
}

} // namespace

std::optional<DefaultsValue::Dictionary> decodeDefaults(std::string_view json)
{
    simdjson::dom::parser parser;
    return decodeWith(parser, json);
}

Result<std::string> encodeDefaults(const DefaultsValue::Dictionary& values)
{
    auto root = json::JsonValue::object();
    for (const auto& [key, value] : values)
        root.set(key, encodeValue(value));
    auto text = json::serialize(root, {.pretty = true, .sortKeys = true});
    if (text)
        text->push_back('\n');
    return text;
}

JsonFileUserDefaults::JsonFileUserDefaults(std::filesystem::path file, LockWaiting waiting)
    : m_file(std::move(file)), m_waiting(std::move(waiting))
{
}

JsonFileUserDefaults& JsonFileUserDefaults::standard()
{
    static JsonFileUserDefaults instance(Paths::fromEnvironment().defaultsFile());
    return instance;
}

std::optional<DefaultsValue> JsonFileUserDefaults::value(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    if (!m_cache) {
        // Without the lock when another holds it too long: writes replace the file atomically.
        const auto fileLock = lockFile();
        m_cache = load();
    }
    const auto it = m_cache->find(std::string(key));
    if (it == m_cache->end())
        return std::nullopt;
    return it->second;
}

FileLockHold JsonFileUserDefaults::lockFile() const
{
    auto hold = takeFileLock(m_file.string() + ".lock", m_waiting,
                             m_lockHeldElsewhere ? std::chrono::milliseconds(0) : m_waiting.limit);
    m_lockHeldElsewhere = hold.error == EWOULDBLOCK;
    return hold;
}

std::optional<std::string> JsonFileUserDefaults::problem() const
{
    std::lock_guard lock(m_mutex);
    return m_problem;
}

Result<void> JsonFileUserDefaults::set(std::string_view key, const DefaultsValue& value)
{
    if (!isFinite(value))
        return Error{"defaults", EINVAL, "Cannot store a number that is not finite under " + std::string(key)};
    return change(key, &value);
}

Result<void> JsonFileUserDefaults::remove(std::string_view key)
{
    return change(key, nullptr);
}

DefaultsValue::Dictionary JsonFileUserDefaults::load() const
{
    if (m_leftAlone)
        return m_cache.value_or(DefaultsValue::Dictionary{});
    m_target = resolveLinks(m_file);
    if (m_target != m_file) {
        if (const auto unfit = unfitTarget(m_target)) {
            m_leftAlone = true;
            m_problem = "The settings file " + m_file.string() + " is a link to " + m_target.string() + ", which is " +
                        *unfit + "; both were left as they are, and Tarnwick runs on default settings and cannot "
                                 "save changes until the link is removed.";
            return {};
        }
    }
    if (!m_swept) {
        m_swept = true;
        removeStaleCopies(m_target);
    }
    const auto text = readBoundedFile(m_target, maxFileBytes);
    if (!text) {
        const auto& error = text.error();
        if (error.code == ENOENT)
            return {};
        if (isUnreadableFile(error.code))
            return setAside(readFailure(error), {});
        m_leftAlone = true;
        m_problem = "The settings file " + m_target.string() + " could not be read (" + readFailure(error) +
                    "); it was left as it is, and Tarnwick runs on default settings and cannot save changes "
                    "until it is moved away.";
        return {};
    }
    if (auto values = decodeDefaults(*text))
        return std::move(*values);
    return setAside(text->empty() ? "it is empty" : "it is cut short, not JSON or nested too deeply", salvage(*text));
}

DefaultsValue::Dictionary JsonFileUserDefaults::setAside(const std::string& reason, DefaultsValue::Dictionary kept) const
{
    // The name in the settings folder is moved, a link included, never what a link leads to.
    std::string what = "The settings file " + m_file.string() + " could not be read (" + reason + ")";
    const auto aside = renameAside(m_file, m_file.string() + ".unreadable-" + today());
    if (!aside) {
        m_leftAlone = true;
        m_problem = what + " nor moved aside (" + aside.error().message +
                    "); Tarnwick runs on default settings and cannot save changes.";
        return kept;
    }
    what += "; it was kept as " + aside->string();
    m_target = m_file;
    if (kept.empty()) {
        what += ", and settings start from their defaults.";
    } else {
        what += kept.size() == 1 ? ", and its first entry was recovered."
                                 : ", and its first " + std::to_string(kept.size()) + " entries were recovered.";
        // The recovered entries become the new file, so the next start has them too.
        const auto encoded = encodeDefaults(kept);
        if (const auto written = encoded ? writeFileAtomically(m_file, *encoded, 0600) : Result<void>(encoded.error());
            !written)
            what += " They could not be saved (" + written.error().message + ").";
    }
    m_problem = std::move(what);
    return kept;
}

Result<void> JsonFileUserDefaults::change(std::string_view key, const DefaultsValue* value)
{
    std::lock_guard lock(m_mutex);
    if (m_leftAlone)
        return Error{"defaults", EROFS, m_problem.value_or("The settings file cannot be replaced")};
    const auto folder = m_file.parent_path();
    if (auto made = createDirectories(folder, 0700); !made)
        return made.error();
    const auto fileLock = lockFile();
    if (fileLock.error == EWOULDBLOCK)
        return Error{"posix", EWOULDBLOCK,
                     "another process holds the settings lock " + m_file.string() + ".lock" +
                         " (another copy of Tarnwick, perhaps stopped, or a program reading the settings)"};
    if (fileLock.error != 0)
        return Error{"posix", fileLock.error, "Could not lock " + m_file.string() + ": " + std::strerror(fileLock.error)};

    // Another copy of the program may have changed other keys since the cache was filled.
    auto values = load();
    if (m_leftAlone)
        return Error{"defaults", EROFS, m_problem.value_or("The settings file cannot be replaced")};
    if (value)
        values.insert_or_assign(std::string(key), *value);
    else if (values.erase(std::string(key)) == 0) {
        m_cache = std::move(values);
        return {};
    }
    const auto text = encodeDefaults(values);
    if (!text)
        return text.error();
    if (auto written = writeFileAtomically(m_target, *text, 0600); !written)
        return written.error();
    m_cache = std::move(values);
    return {};
}

} // namespace tarnwick::platform
