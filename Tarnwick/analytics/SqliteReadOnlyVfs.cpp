#include "analytics/SqliteReadOnlyVfs.h"

#include <sqlite3.h>

namespace tarnwick::analytics::SqliteReadOnlyVfs {
namespace {

constexpr const char* vfsName = "tarnwick-readonly";

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs{};

int openExistingForReading(sqlite3_vfs*, sqlite3_filename path, sqlite3_file* file, int flags, int* outFlags)
{
    if (path != nullptr) {
        flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE);
        flags |= SQLITE_OPEN_READONLY;
    }
    return g_base->xOpen(g_base, path, file, flags, outFlags);
}

int refuseDelete(sqlite3_vfs*, const char*, int)
{
    return SQLITE_IOERR_DELETE;
}

const char* registerOnce()
{
    if (sqlite3_initialize() != SQLITE_OK)
        return nullptr;
    g_base = sqlite3_vfs_find(nullptr);
    if (g_base == nullptr)
        return nullptr;
    // Everything else, the size of a file object and the base's private data included, is the
    // default layer's own, so its files keep working through the copied methods.
    g_vfs = *g_base;
    g_vfs.pNext = nullptr;
    g_vfs.zName = vfsName;
    g_vfs.xOpen = openExistingForReading;
    g_vfs.xDelete = refuseDelete;
    if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK)
        return nullptr;
    return vfsName;
}

} // namespace

const char* name()
{
    static const char* const registered = registerOnce();
    return registered;
}

} // namespace tarnwick::analytics::SqliteReadOnlyVfs
