#pragma once
// The settings store: ints and floats by string key, kept in DIR/settings.json.
//
// File format (JSON):  {"ints": {"level": 2}, "floats": {"Sound": 1.0}}
// A key holds one type at a time. Floats are written so that reading them back gives the
// very same float. Writes go to a temp file beside the settings file (settings.json.tmp*),
// are synced, then renamed over it, so settings.json is always either the old or the new file.
// Changes live in memory until flush(); destroying the store without flushing loses them
// (that is how an abrupt end behaves).
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/core/log.h"

namespace gw {

class SettingsStore {
public:
    // The stored values, as a program start reads them from disk.
    struct Snapshot {
        std::map<std::string, int> ints;      // integer settings by key
        std::map<std::string, float> floats;  // float settings by key (no key is in both maps)
    };

    explicit SettingsStore(Log& log);

    // Opens DIR/settings.json (creating DIR if needed) and drops leftover temp files.
    // Absent file = empty store. An unreadable or corrupt file is renamed aside to
    // settings.json.corrupt-N (first free N from 1), one warning is logged
    // ("settings file unreadable (REASON); kept as settings.json.corrupt-N") and the store
    // starts empty. Returns false, with one warning naming the folder, only if the folder
    // cannot be created or used; the store is then empty and flush() writes nothing.
    bool open(const std::filesystem::path& directory);
    // DIR/settings.json of the last open(); empty before.
    const std::filesystem::path& filePath() const;

    int getInt(const std::string& key, int defaultValue) const;        // absent or a float key -> default
    float getFloat(const std::string& key, float defaultValue) const;  // absent or an int key -> default
    bool hasKey(const std::string& key) const;
    // Setting a key replaces a value of the other type. A key that is not valid UTF-8 or a
    // float that is not finite cannot be stored in the file: one warning, nothing changes.
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void deleteKey(const std::string& key);
    void deleteAll();
    // Writes to disk now, atomically; no-op when nothing changed since the last flush/open.
    // A failed write logs one warning, leaves the old file in force and keeps the changes unflushed.
    void flush();
    bool hasUnflushedChanges() const;
    // Successful writes of the settings file so far (watched where the file system needs an explicit sync).
    unsigned writes() const { return writes_; }

    // Reads a settings file as a new program start would, without touching it. An absent file
    // gives an empty snapshot; an unreadable or corrupt one gives nullopt and the reason in *error.
    static std::optional<Snapshot> readFile(const std::filesystem::path& file, std::string* error = nullptr);

    // The data folder: explicitDir if non-empty, else $GROUNDWORK_DATA_DIR, else
    // $XDG_DATA_HOME/groundwork (absolute paths only), else ~/.local/share/groundwork.
    // Empty when none of these is known (no home folder).
    static std::filesystem::path dataDirectory(const std::string& explicitDir);

private:
    bool prepareFolder(const std::filesystem::path& directory);
    void removeLeftoverTempFiles() const;
    bool loadOrSetAside();
    bool storableKey(const std::string& key) const;
    std::filesystem::path firstFreeCorruptName() const;
    bool writeAtomically(const std::string& text, std::string& error) const;

    Log& log_;                      // where warnings go
    std::filesystem::path folder_;  // data folder of the last open()
    std::filesystem::path file_;    // folder_/settings.json; empty before open()
    bool usable_ = false;           // open() succeeded, so flush() may write
    bool dirty_ = false;            // values changed since the last flush/open
    Snapshot values_;               // the current values
    unsigned writes_ = 0;           // successful flushes
};

} // namespace gw
