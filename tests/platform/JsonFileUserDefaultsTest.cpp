#include "fakes/HeldSettingsLock.h"
#include "fakes/TempHome.h"
#include "platform/core/Base64.h"
#include "platform/defaults/JsonFileUserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwick::platform {
namespace {

using testing::TempHome;

class JsonFileUserDefaultsTest : public ::testing::Test
{
protected:
    TempHome home;
    std::filesystem::path file = home.paths().defaultsFile();
};

TEST_F(JsonFileUserDefaultsTest, keepsEveryTypeApartAcrossInstances)
{
    const DefaultsValue::Dictionary nested{{"n", DefaultsValue(std::int64_t{1})}, {"s", DefaultsValue("x")}};
    const std::pair<const char*, DefaultsValue> values[] = {
        {"bool", DefaultsValue(true)},
        {"int", DefaultsValue(std::int64_t{1})},
        {"double", DefaultsValue(1.0)},
        {"text", DefaultsValue("true")},
        {"data", DefaultsValue(Data{std::string("\0\xff{", 3)})},
        {"array", DefaultsValue(DefaultsValue::Array{DefaultsValue("a"), DefaultsValue(0.5)})},
        {"dict", DefaultsValue(nested)},
    };
    {
        JsonFileUserDefaults writer(file);
        for (const auto& [key, value] : values)
            ASSERT_TRUE(writer.set(key, value).ok()) << key;
    }
    JsonFileUserDefaults reader(file);
    for (const auto& [key, value] : values)
        EXPECT_EQ(reader.value(key), value) << key;

    // A value of another type reads as absent, never converted.
    EXPECT_EQ(reader.boolean("text"), std::nullopt);
    EXPECT_EQ(reader.boolean("int"), std::nullopt);
    EXPECT_EQ(reader.integer("double"), std::nullopt);
    EXPECT_EQ(reader.number("int"), std::nullopt);
    EXPECT_EQ(reader.string("data"), std::nullopt);
    EXPECT_EQ(reader.data("text"), std::nullopt);
    EXPECT_EQ(reader.boolean("bool"), true);
}

TEST_F(JsonFileUserDefaultsTest, setChangesOnlyItsKeyEvenWithAStaleCache)
{
    JsonFileUserDefaults first(file);
    JsonFileUserDefaults second(file);
    EXPECT_EQ(second.value("a"), std::nullopt); // fills its cache before the other copy's changes
    ASSERT_TRUE(first.set("a", DefaultsValue(std::int64_t{1})).ok());
    ASSERT_TRUE(first.set("b", DefaultsValue(std::int64_t{2})).ok());
    ASSERT_TRUE(second.set("c", DefaultsValue(std::int64_t{3})).ok());
    ASSERT_TRUE(second.remove("a").ok());

    JsonFileUserDefaults fresh(file);
    EXPECT_EQ(fresh.value("a"), std::nullopt);
    EXPECT_EQ(fresh.integer("b"), 2);
    EXPECT_EQ(fresh.integer("c"), 3);
}

TEST_F(JsonFileUserDefaultsTest, processesWritingAtOnceLoseNothing)
{
    constexpr int processes = 4;
    constexpr int rounds = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Waits as long as it takes: what is tested is the merge, not the bound on the wait.
            JsonFileUserDefaults defaults(file, {.limit = std::chrono::minutes(1)});
            bool ok = true;
            for (int r = 0; r < rounds; ++r)
                ok &= defaults.set("p" + std::to_string(p) + "-" + std::to_string(r), DefaultsValue(r)).ok();
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    JsonFileUserDefaults defaults(file);
    for (int p = 0; p < processes; ++p)
        for (int r = 0; r < rounds; ++r)
            EXPECT_EQ(defaults.integer("p" + std::to_string(p) + "-" + std::to_string(r)), r);
}

// The files left beside `file` whose names begin with `<file>.unreadable-`, with their contents.
std::map<std::string, std::string> setAside(const std::filesystem::path& file)
{
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        const auto name = entry.path().filename().string();
        if (!name.starts_with(file.filename().string() + ".unreadable-"))
            continue;
        std::string contents = "<folder>";
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            contents.assign(std::istreambuf_iterator<char>(in), {});
        }
        found.emplace(name, std::move(contents));
    }
    return found;
}

// Each broken file is kept beside under a new name before anything is written, what can be read
// of it is kept, the store says so, and later writes start from what was kept.
// Another process that holds the lock (a stopped copy, say) is waited for only so long: the first
// read goes ahead without it, and a write fails naming the lock, leaving the file as it was.
TEST_F(JsonFileUserDefaultsTest, aLockHeldElsewhereNeitherFreezesReadsNorLosesTheFile)
{
    home.write(file.lexically_relative(home.path()), "{\"a\": {\"int\": 1}}");
    const std::string lock = file.string() + ".lock";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
        const char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(held, 'y');

    JsonFileUserDefaults defaults(file, {.limit = std::chrono::milliseconds(100)});
    EXPECT_EQ(defaults.integer("a"), 1);
    const auto written = defaults.set("a", DefaultsValue(std::int64_t{2}));
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find(lock), std::string::npos) << written.error().message;
    EXPECT_EQ(defaults.integer("a"), 1);
    EXPECT_EQ(home.read(file.lexically_relative(home.path())), "{\"a\": {\"int\": 1}}");

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ASSERT_TRUE(defaults.set("a", DefaultsValue(std::int64_t{2})).ok());
    EXPECT_EQ(JsonFileUserDefaults(file).integer("a"), 2);
}

// A wait for the held lock that ran out is not repeated until the lock is had again: the first read
// and every change while it stays held cost one wait in all, each change failing at once; once it
// is free changes go through without waiting, and a new hold is waited for once more.
TEST_F(JsonFileUserDefaultsTest, aHeldLockIsWaitedForOncePerHold)
{
    using std::chrono::milliseconds;
    home.write(file.lexically_relative(home.path()), "{\"a\": {\"int\": 1}}");
    testing::CountedLockWaits clock;
    JsonFileUserDefaults defaults(file, clock.waiting());
    {
        const testing::HeldSettingsLock held(file);
        ASSERT_TRUE(held.holds());
        EXPECT_EQ(defaults.integer("a"), 1);
        EXPECT_EQ(clock.waited, milliseconds(1500));
        for (int value = 2; value < 5; ++value) {
            const auto written = defaults.set("a", DefaultsValue(value));
            ASSERT_FALSE(written.ok());
            EXPECT_EQ(written.error().code, EWOULDBLOCK);
        }
        EXPECT_FALSE(defaults.remove("a").ok());
        EXPECT_EQ(clock.waited, milliseconds(1500));
    }
    ASSERT_TRUE(defaults.set("a", DefaultsValue(5)).ok());
    EXPECT_EQ(clock.waited, milliseconds(1500));
    {
        const testing::HeldSettingsLock held(file);
        EXPECT_FALSE(defaults.set("a", DefaultsValue(6)).ok());
        EXPECT_FALSE(defaults.set("b", DefaultsValue(6)).ok());
        EXPECT_EQ(clock.waited, milliseconds(3000));
    }
    EXPECT_EQ(JsonFileUserDefaults(file).integer("a"), 5);
    EXPECT_EQ(JsonFileUserDefaults(file).integer("b"), std::nullopt);
}

TEST_F(JsonFileUserDefaultsTest, aBrokenFileIsKeptAsideWithWhatCanBeRead)
{
    const std::string whole = "{\n  \"a\": {\"bool\": true},\n  \"b\": {\"string\": \"x, }\"},\n";
    struct Case
    {
        const char* name;
        std::string contents;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"cut short", whole + "  \"c\": {\"int\": 3", {"a", "b"}},
        {"cut inside a string", whole + "  \"c\": {\"string\": \"{[", {"a", "b"}},
        {"not JSON", "settings=yes\n", {}},
        {"empty", "", {}},
        {"not an object", "[{\"bool\": true}]", {}},
        {"deeply nested", whole + "  \"d\": " + std::string(200000, '['), {"a", "b"}},
        {"too deep a member in the middle",
         whole + "  \"d\": " + std::string(200000, '[') + std::string(200000, ']') + ",\n  \"c\": {\"int\": 3}\n}",
         {"a", "b"}},
        {"broken second member", "{\"a\": {\"bool\": true}, \"b\": {\"int\": 01}, \"c\": {\"int\": 3}}", {"a"}},
        {"members of unknown form on the way", "{\"a\": {\"date\": 1}, \"b\": {\"int\": 2}, \"c\": {\"int\": 3", {"b"}},
        {"unreadable", "", {}}, // a folder in its place, as mode 000 does not stop root
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempHome caseHome;
        const auto path = caseHome.paths().defaultsFile();
        const bool folder = std::string_view(c.name) == "unreadable";
        if (folder)
            std::filesystem::create_directories(path);
        else
            caseHome.write(path.lexically_relative(caseHome.path()), c.contents);

        JsonFileUserDefaults defaults(path);
        for (const auto& key : c.kept)
            EXPECT_TRUE(defaults.value(key).has_value()) << key;
        EXPECT_EQ(defaults.value("c"), std::nullopt);
        const auto aside = setAside(path);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside.begin()->second, folder ? "<folder>" : c.contents);
        ASSERT_TRUE(defaults.problem().has_value());
        EXPECT_NE(defaults.problem()->find(aside.begin()->first), std::string::npos) << *defaults.problem();

        ASSERT_TRUE(defaults.set("z", DefaultsValue(std::int64_t{7})).ok());
        JsonFileUserDefaults reread(path);
        EXPECT_EQ(reread.integer("z"), 7);
        for (const auto& key : c.kept)
            EXPECT_TRUE(reread.value(key).has_value()) << key;
        EXPECT_EQ(reread.problem(), std::nullopt);
        EXPECT_EQ(setAside(path).size(), 1u);
    }
}

TEST_F(JsonFileUserDefaultsTest, aFileSetAsideNeverReplacesAnEarlierOne)
{
    const auto relative = file.lexically_relative(home.path());
    home.write(relative, "first");
    (void)JsonFileUserDefaults(file).value("a");
    home.write(relative, "second");
    (void)JsonFileUserDefaults(file).value("a");
    std::vector<std::string> contents;
    for (const auto& [name, text] : setAside(file))
        contents.push_back(text);
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

// A file over the size cap is left alone: the store runs on defaults and refuses to write.
TEST_F(JsonFileUserDefaultsTest, aFileOverTheCapIsLeftAloneAndWritesFail)
{
    const auto relative = file.lexically_relative(home.path());
    const std::string big =
        "{\"a\": {\"bool\": true}, \"pad\": {\"string\": \"" + std::string(16 * 1024 * 1024, 'x') + "\"}}";
    home.write(relative, big);
    JsonFileUserDefaults defaults(file);
    EXPECT_EQ(defaults.value("a"), std::nullopt);
    ASSERT_TRUE(defaults.problem().has_value());
    EXPECT_NE(defaults.problem()->find("left as it is"), std::string::npos) << *defaults.problem();
    const auto refused = defaults.set("b", DefaultsValue(true));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, *defaults.problem());
    EXPECT_TRUE(setAside(file).empty());
    EXPECT_EQ(std::filesystem::file_size(file), big.size());
}

// A settings file kept elsewhere behind a symbolic link stays a link; writes change its target.
TEST_F(JsonFileUserDefaultsTest, writesFollowASymbolicLink)
{
    const auto target = home.write("dotfiles/tarnwick.json", "{\"a\": {\"int\": 1}}\n");
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink("../../dotfiles/tarnwick.json", file);
    JsonFileUserDefaults defaults(file);
    EXPECT_EQ(defaults.integer("a"), 1);
    ASSERT_TRUE(defaults.set("b", DefaultsValue(true)).ok());
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(JsonFileUserDefaults(target).boolean("b"), true);
    EXPECT_EQ(JsonFileUserDefaults(target).integer("a"), 1);
}

// A link is followed only to a regular file of this user. Whatever else it leads to is neither
// renamed, replaced nor written: the store runs on defaults, refuses writes and says why.
TEST_F(JsonFileUserDefaultsTest, aLinkToAnythingButTheUsersOwnFileIsLeftAlone)
{
    const bool root = ::geteuid() == 0;
    const struct
    {
        const char* name;
        bool needsRoot;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"device", true, [](const auto& p) { ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0); }},
        {"named pipe", false, [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"socket", false,
         [](const auto& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         }},
        {"folder", false, [](const auto& p) { std::filesystem::create_directory(p); }},
        {"another user's file", true,
         [](const auto& p) {
             std::ofstream(p) << "{\"a\": {\"int\": 1}}\n";
             ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root)
            continue; // making it takes root
        const TempHome caseHome;
        const auto path = caseHome.paths().defaultsFile();
        const auto elsewhere = caseHome.path() / "elsewhere";
        std::filesystem::create_directories(elsewhere);
        std::filesystem::create_directories(path.parent_path());
        const auto target = elsewhere / "target";
        c.make(target);
        std::filesystem::create_symlink(target, path);
        struct stat before {};
        ASSERT_EQ(::lstat(target.c_str(), &before), 0);

        JsonFileUserDefaults defaults(path);
        EXPECT_EQ(defaults.value("a"), std::nullopt);
        ASSERT_TRUE(defaults.problem().has_value());
        EXPECT_NE(defaults.problem()->find(target.string()), std::string::npos) << *defaults.problem();
        const auto refused = defaults.set("b", DefaultsValue(true));
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message, *defaults.problem());

        struct stat after {};
        ASSERT_EQ(::lstat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere), {}), 1) << "nothing beside the target";
        EXPECT_TRUE(setAside(path).empty());
    }
}

// A broken file reached through a link to the user's own file elsewhere: the link is set aside,
// the file it leads to stays where and as it is.
TEST_F(JsonFileUserDefaultsTest, aBrokenLinkedFileIsKeptBySettingTheLinkAside)
{
    const auto target = home.write("dotfiles/tarnwick.json", "{\"a\": {\"int\": 1}, \"b\": {\"int\": 2");
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink(target, file);
    JsonFileUserDefaults defaults(file);
    EXPECT_EQ(defaults.integer("a"), 1);
    ASSERT_TRUE(defaults.set("c", DefaultsValue(true)).ok());
    EXPECT_EQ(home.read("dotfiles/tarnwick.json"), "{\"a\": {\"int\": 1}, \"b\": {\"int\": 2");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1);
    const auto aside = setAside(file);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(file.parent_path() / aside.begin()->first));
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_EQ(JsonFileUserDefaults(file).boolean("c"), true);
}

// Marked copies that killed writes left are removed at start once they are a minute old; a write
// under way elsewhere (a younger copy) and look-alikes the program did not make are kept.
TEST_F(JsonFileUserDefaultsTest, staleCopiesOfKilledWritesAreRemovedAtStart)
{
    const auto folder = file.parent_path();
    const auto age = [](const std::filesystem::path& path, int seconds) {
        const auto when = std::chrono::system_clock::now() - std::chrono::seconds(seconds);
        const timespec times[2] = {{std::chrono::system_clock::to_time_t(when), 0},
                                   {std::chrono::system_clock::to_time_t(when), 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
        return path;
    };
    const auto copy = [&](const std::string& name, int ageSeconds) {
        return age(home.write((folder / name).lexically_relative(home.path()), "{}"), ageSeconds);
    };
    const auto stale = copy(".defaults.json.tarnwick-a1B2c3", 120);
    const auto young = copy(".defaults.json.tarnwick-x9Y8z7", 5);
    std::vector<std::filesystem::path> others = {
        copy(".defaults.json.backup", 120),            // the user's own, six letters
        copy(".defaults.json.a1B2c3", 120),            // unmarked
        copy(".defaults.json.tarnwick-a1B2c3d", 120),  // one letter too many
        copy(".defaults.json.tarnwick-a1B2.3", 120),   // not letters and digits
        copy("defaults.json.tarnwick-a1B2c3", 120),    // not hidden
        copy(".other.json.tarnwick-a1B2c3", 120),      // another file's
    };
    // A link of that name is not followed, and neither it nor its target is removed.
    const auto target = copy("elsewhere.json", 120);
    const auto link = folder / ".defaults.json.tarnwick-L1nk00";
    std::filesystem::create_symlink(target, link);
    age(link, 120);
    others.push_back(target);
    others.push_back(link);
    if (::geteuid() == 0) {
        const auto foreign = copy(".defaults.json.tarnwick-n0b0dy", 120);
        ASSERT_EQ(::lchown(foreign.c_str(), 65534, 65534), 0);
        age(foreign, 120);
        others.push_back(foreign);
    }
    home.write(file.lexically_relative(home.path()), "{\"a\": {\"int\": 1}}");

    JsonFileUserDefaults defaults(file);
    EXPECT_EQ(defaults.integer("a"), 1);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(young));
    for (const auto& other : others)
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(other))) << other;
}

TEST_F(JsonFileUserDefaultsTest, nonFiniteNumbersAreRefusedAndNothingIsWritten)
{
    JsonFileUserDefaults defaults(file);
    ASSERT_TRUE(defaults.set("x", DefaultsValue(1.5)).ok());
    const auto before = home.read(file.lexically_relative(home.path()));
    EXPECT_FALSE(defaults.set("x", DefaultsValue(std::nan(""))).ok());
    EXPECT_FALSE(defaults.set("y", DefaultsValue(DefaultsValue::Array{DefaultsValue(INFINITY)})).ok());
    EXPECT_EQ(home.read(file.lexically_relative(home.path())), before);
    EXPECT_EQ(defaults.number("x"), 1.5);
}

TEST(DefaultsFileFormat, entriesOfUnknownFormAreSkipped)
{
    const auto values = decodeDefaults(R"({"good": {"int": 3}, "twoTags": {"int": 1, "bool": true},
        "fraction": {"int": 1.5}, "badData": {"data": "@@@@"}, "unknown": {"date": 1}, "plain": 5})");
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(values->size(), 1u);
    EXPECT_EQ(values->at("good"), DefaultsValue(std::int64_t{3}));
    EXPECT_EQ(decodeDefaults("[1]"), std::nullopt);
}

TEST(Base64, publishedVectorsAndRejects)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(plain), encoded);
        EXPECT_EQ(base64Decode(encoded), plain);
    }
    for (const char* bad : {"Zg=", "Zh==", "Z===", "Zm9v!A==", "=Zg="})
        EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
}

} // namespace
} // namespace tarnwick::platform
