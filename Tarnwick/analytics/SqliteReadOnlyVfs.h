#pragma once

// An SQLite file-system layer for reading another program's database without touching its
// folder: it opens only files that already exist, only for reading, and never deletes one.
// Anonymous temporary files (no name) go to the default layer unchanged.
//
// Why it is needed: a connection opened read-only ("mode=ro") to a database in write-ahead-log
// mode still creates the "-wal" file when none exists, opens or creates the "-shm" index for
// writing (and truncates a stale one), and may delete the "-wal" of an empty database. With this
// layer the "-wal" is opened only when present and read-only; the "readonly_shm=1" URI parameter
// makes the default layer open the "-shm" read-only and never create it, reading the log into
// private memory when no writer keeps the index up to date. Whatever SQLite cannot do under these
// rules fails with an error instead of writing.
namespace tarnwick::analytics::SqliteReadOnlyVfs {

// The registered layer's name for sqlite3_open_v2; null when it could not be registered. Safe
// from any thread.
const char* name();

} // namespace tarnwick::analytics::SqliteReadOnlyVfs
