#pragma once
// The settings store: ints and floats by string key, kept in DIR/settings.json.
//
// File format (JSON):  {"ints": {"level": 2}, "floats": {"Sound": 1.0}}
// A key holds one type at a time. Floats are written so that reading them back gives the
// very same float. Each write goes to a temp file of its own beside the settings file
// (settings.json.tmp.PID.N), is synced, then renamed over it, so settings.json is always
// either the old or the new file.
// Changes live in memory until flush(); destroying the store without flushing loses them
// (that is how an abrupt end behaves).
//
// One game (process) at a time writes a data folder: open() takes a lock on DIR/settings.lock,
// which holds the holder's process id. The system drops the lock when its process ends, so the
// lock of a game that died is simply taken over; stores of one process share it. A second game
// on the same folder reads the settings but keeps none of its own.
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
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens DIR/settings.json (creating DIR if needed, each new folder synced into its parent),
    // takes the folder's lock and drops leftover temp files.
    // Absent file = empty store. A file the reader cannot use (unreadable, not JSON, a number
    // no double holds, a NUL byte, a duplicate key, a shape other than the format's) is renamed
    // aside to settings.json.corrupt-N (first free N from 1), one warning is logged
    // ("settings file unreadable (REASON); kept as settings.json.corrupt-N") and the store
    // starts empty.
    // Returns false, with one warning naming the folder, when changes cannot be kept:
    //  - the folder cannot be created or used: the store is empty;
    //  - the folder cannot be written ("settings folder 'DIR' cannot be written (REASON)"):
    //    its settings file is still read (a corrupt one is then left where it is);
    //  - another live game holds the folder's lock ("settings folder 'DIR' is in use by another
    //    game (process PID)"): its settings file is read, and no temp file is touched.
    // In all three, flush() writes nothing and notice() tells the player.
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
    // For the player, once progress stops being kept (open() refused the folder or a write
    // failed): "progress is not being kept: CAUSE". Empty while all is well; it stays set once
    // told, so an interface can show it. The first time it is set it is also written to stderr
    // (the debug log carries the warning itself).
    const std::string& notice() const;
    // Successful writes of the settings file so far (watched where the file system needs an explicit sync).
    unsigned writes() const { return writes_; }
    // Whether the player has dismissed the notice; an interface shows it until then.
    bool noticeDismissed() const { return noticeDismissed_; }
    void dismissNotice() { noticeDismissed_ = true; }

    // Reads a settings file as a new program start would, without touching it. An absent file
    // gives an empty snapshot; an unreadable or corrupt one gives nullopt and the reason in *error.
    static std::optional<Snapshot> readFile(const std::filesystem::path& file, std::string* error = nullptr);

    // The data folder: explicitDir if non-empty, else $GROUNDWORK_DATA_DIR, else
    // $XDG_DATA_HOME/groundwork (absolute paths only), else ~/.local/share/groundwork.
    // Empty when none of these is known (no home folder).
    static std::filesystem::path dataDirectory(const std::string& explicitDir);

private:
    enum class Access { Usable, ReadOnly, Unusable };
    Access prepareFolder(const std::filesystem::path& directory);
    bool createFolder(const std::filesystem::path& directory, std::string& error) const;
    bool takeLock();
    void releaseLock();
    void removeLeftoverTempFiles() const;
    bool loadOrSetAside();
    void loadOnly();
    bool storableKey(const std::string& key) const;
    std::filesystem::path firstFreeCorruptName() const;
    bool writeAtomically(const std::string& text, std::string& error);
    void tellPlayer(const std::string& cause);

    Log& log_;                      // where warnings go
    std::filesystem::path folder_;  // data folder of the last open()
    std::filesystem::path file_;    // folder_/settings.json; empty before open()
    bool usable_ = false;           // open() succeeded, so flush() may write
    bool dirty_ = false;            // values changed since the last flush/open
    Snapshot values_;               // the current values
    int lockFd_ = -1;               // open settings.lock while this store holds the folder
    unsigned long tempFiles_ = 0;   // numbers this store's temp files
    unsigned writes_ = 0;           // successful flushes
    std::string notice_;            // what the player is told; empty while all is well
    bool noticeDismissed_ = false;  // the player has read and closed it
};

} // namespace gw
