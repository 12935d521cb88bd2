#include "platform/core/settings_store.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace gw {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

const char* const kFileName = "settings.json";
const char* const kTempPrefix = "settings.json.tmp";  // every leftover temp file starts with this
const char* const kCorruptPrefix = "settings.json.corrupt-";
const char* const kLockName = "settings.lock";

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string errnoText() { return std::generic_category().message(errno); }

// A key as JSON writes it, for messages about keys read from a file.
std::string jsonKey(const std::string& key) { return Json(key).dump(); }

// nlohmann messages start with "[json.exception.parse_error.101] "; the rest is the useful part.
std::string withoutExceptionTag(const std::string& what) {
    const auto end = what.find("] ");
    return (what.rfind("[json.exception.", 0) == 0 && end != std::string::npos) ? what.substr(end + 2) : what;
}

bool sameFloat(float a, float b) { return a == b && std::signbit(a) == std::signbit(b); }

// d rounded to the nearest float, or nullopt when that is no finite float. Doubles just above
// FLT_MAX (up to half a float step) round to FLT_MAX; they are spelled out here because a
// plain cast of a value outside the float range is undefined.
std::optional<float> nearestFloat(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    if (std::fabs(d) <= FLT_MAX) return static_cast<float>(d);
    const double roundsToInfinity = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (std::fabs(d) < roundsToInfinity) return d > 0 ? FLT_MAX : -FLT_MAX;
    return std::nullopt;
}

// The double with the shortest decimal form that reads back as f, so 0.1f is written as 0.1
// rather than 0.10000000149011612. A reader parses the double and narrows it to float, so the
// check below proves the round trip; f widened to double is the exact fallback.
double shortestDoubleFor(float f) {
    for (int digits = 1; digits <= 9; ++digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
        const double candidate = std::strtod(text, nullptr);
        const std::optional<float> readBack = nearestFloat(candidate);
        if (readBack && sameFloat(*readBack, f)) return candidate;
    }
    return static_cast<double>(f);
}

std::string toText(const SettingsStore::Snapshot& values) {
    Json document = {{"ints", Json::object()}, {"floats", Json::object()}};
    for (const auto& [key, value] : values.ints) document["ints"][key] = value;
    for (const auto& [key, value] : values.floats) document["floats"][key] = shortestDoubleFor(value);
    return document.dump(2) + "\n";
}

// Reads the "ints" object into out; returns the reason it is malformed, or "" when it is fine.
std::string readInts(const Json& section, std::map<std::string, int>& out) {
    if (!section.is_object()) return "\"ints\" is not an object";
    for (const auto& [key, value] : section.items()) {
        if (!value.is_number_integer()) return "\"ints\"." + jsonKey(key) + " is not an integer";
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                              : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) return "\"ints\"." + jsonKey(key) + " is out of range";
        out[key] = static_cast<int>(value.get<std::int64_t>());
    }
    return "";
}

// Reads the "floats" object into out; returns the reason it is malformed, or "" when it is fine.
std::string readFloats(const Json& section, std::map<std::string, float>& out) {
    if (!section.is_object()) return "\"floats\" is not an object";
    for (const auto& [key, value] : section.items()) {
        if (!value.is_number()) return "\"floats\"." + jsonKey(key) + " is not a number";
        const std::optional<float> number = nearestFloat(value.get<double>());
        if (!number) return "\"floats\"." + jsonKey(key) + " is out of range";
        out[key] = *number;
    }
    return "";
}

// Checks the document's shape and fills out; returns the reason it is malformed, or "".
std::string readDocument(const Json& document, SettingsStore::Snapshot& out) {
    if (!document.is_object()) return "top level is not an object";
    for (const auto& [member, value] : document.items()) {
        std::string problem;
        if (member == "ints") problem = readInts(value, out.ints);
        else if (member == "floats") problem = readFloats(value, out.floats);
        else problem = "unknown member " + jsonKey(member);
        if (!problem.empty()) return problem;
    }
    for (const auto& entry : out.ints)
        if (out.floats.count(entry.first)) return "key " + jsonKey(entry.first) + " is in both \"ints\" and \"floats\"";
    return "";
}

// Whole file as text; returns false with the reason in error.
bool readWholeFile(const fs::path& file, std::string& text, std::string& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open: " + errnoText();
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read: " + errnoText();
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

// Parser callback that notes the first key given twice in one object (the reader would keep
// only the last one), as its path: "ints"."level".
class DuplicateKeys {
public:
    explicit DuplicateKeys(std::string& first) : first_(first) {}
    bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
        using Event = Json::parse_event_t;
        if (event == Event::object_start) {
            open_->push_back({});
        } else if (event == Event::object_end && !open_->empty()) {
            open_->pop_back();
        } else if (event == Event::key && !open_->empty()) {
            Level& level = open_->back();
            level.current = parsed.get<std::string>();
            if (!level.seen.insert(level.current).second && first_.empty()) {
                for (const Level& l : *open_) first_ += (first_.empty() ? "" : ".") + jsonKey(l.current);
            }
        }
        return true;
    }

private:
    struct Level {
        std::set<std::string> seen;
        std::string current;
    };
    std::string& first_;
    std::shared_ptr<std::vector<Level>> open_ = std::make_shared<std::vector<Level>>();  // the callback is copied
};

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Makes a rename or a new file in the folder durable.
bool syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder() {
    const std::string home = environment("HOME");
    if (!home.empty()) return home;
    const passwd* user = ::getpwuid(::getuid());
    return (user && user->pw_dir) ? user->pw_dir : "";
}

} // namespace

SettingsStore::SettingsStore(Log& log) : log_(log) {}

SettingsStore::~SettingsStore() { releaseLock(); }

bool SettingsStore::open(const fs::path& directory) {
    releaseLock();
    folder_ = directory;
    file_ = directory / kFileName;
    usable_ = false;
    dirty_ = false;
    values_ = Snapshot{};
    switch (prepareFolder(directory)) {
    case Access::Unusable: return false;
    case Access::ReadOnly: loadOnly(); return false;
    case Access::Usable: break;
    }
    if (!takeLock()) {
        loadOnly();
        return false;
    }
    removeLeftoverTempFiles();
    usable_ = loadOrSetAside();
    if (!usable_) releaseLock();
    return usable_;
}

const fs::path& SettingsStore::filePath() const { return file_; }

SettingsStore::Access SettingsStore::prepareFolder(const fs::path& directory) {
    if (directory.empty()) {
        const std::string cause = "settings folder '' cannot be used (no data folder given or known)";
        log_.warn(cause);
        tellPlayer(cause);
        return Access::Unusable;
    }
    std::string createError;
    std::error_code error;
    if (!createFolder(directory, createError) || !fs::is_directory(directory, error)) {
        const std::string cause = "settings folder " + quoted(directory.string()) + " cannot be created (" +
                                  (!createError.empty() ? createError : error ? error.message() : "not a folder") + ")";
        log_.warn(cause);
        tellPlayer(cause);
        return Access::Unusable;
    }
    if (::access(directory.c_str(), W_OK | X_OK) != 0) {
        const std::string reason = errnoText();
        const bool searchable = ::access(directory.c_str(), X_OK) == 0;
        const std::string cause = "settings folder " + quoted(directory.string()) +
                                  (searchable ? " cannot be written (" : " cannot be used (") + reason + ")";
        log_.warn(cause);
        tellPlayer(cause);
        return searchable ? Access::ReadOnly : Access::Unusable;
    }
    return Access::Usable;
}

// Like create_directories, but each folder made is synced into its parent, so a crash right
// after the first write cannot lose the folder (and the file in it) on the way to the disk.
bool SettingsStore::createFolder(const fs::path& directory, std::string& error) const {
    std::vector<fs::path> missing;
    std::error_code status;
    for (fs::path p = directory; !p.empty(); p = p.parent_path()) {
        if (fs::exists(fs::symlink_status(p, status))) break;
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0755) != 0 && errno != EEXIST) {
            error = errnoText();
            return false;
        }
        fs::path parent = it->parent_path();
        if (parent.empty()) parent = ".";
        syncFolder(parent);
    }
    return true;
}

// The lock is a record lock on DIR/settings.lock. It belongs to the process, so it dies with
// its holder (a lock left by a game that crashed or was killed is free again and simply taken
// over), and stores of one process (a program start after the last, the runner's side stores)
// never shut each other out. Closing any descriptor of the file drops the process's lock, so
// nothing but this class opens it. The file also holds the holder's process id, for the message.
bool SettingsStore::takeLock() {
    const fs::path lockFile = folder_ / kLockName;
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;   // no lock file possible (the folder was writable a moment ago): go on unguarded
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &whole) != 0) {
        const bool taken = errno == EACCES || errno == EAGAIN;
        if (!taken) {  // a file system without locks: go on unguarded
            ::close(fd);
            return true;
        }
        char text[32] = {};
        const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
        long holder = got > 0 ? std::strtol(text, nullptr, 10) : 0;
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (holder <= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) holder = probe.l_pid;
        ::close(fd);
        const std::string cause = "settings folder " + quoted(folder_.string()) + " is in use by another game (" +
                                  (holder > 0 ? "process " + std::to_string(holder) : std::string("process unknown")) + ")";
        log_.warn(cause);
        tellPlayer(cause);
        return false;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    lockFd_ = fd;
    return true;
}

void SettingsStore::releaseLock() {
    if (lockFd_ < 0) return;
    ::close(lockFd_);   // drops the lock; the file stays (removing it would race a new holder)
    lockFd_ = -1;
}

// A temp file is left only by a crash before its rename; it never holds the settings in force.
// Only the holder of the folder's lock clears them: any other game's temp file is in use.
void SettingsStore::removeLeftoverTempFiles() const {
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().rfind(kTempPrefix, 0) == 0) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

bool SettingsStore::loadOrSetAside() {
    std::string reason;
    if (auto snapshot = readFile(file_, &reason)) {
        values_ = std::move(*snapshot);
        return true;
    }
    const fs::path aside = firstFreeCorruptName();
    std::error_code error;
    fs::rename(file_, aside, error);
    if (error) {
        const std::string cause = "settings folder " + quoted(folder_.string()) +
                                  " cannot be used (settings file unreadable (" + reason +
                                  ") and cannot be renamed aside: " + error.message() + ")";
        log_.warn(cause);
        tellPlayer(cause);
        return false;
    }
    syncFolder(folder_);
    log_.warn("settings file unreadable (" + reason + "); kept as " + aside.filename().string());
    return true;
}

// The settings of a folder this store may not write: read when they can be, else left alone.
void SettingsStore::loadOnly() {
    std::string reason;
    if (auto snapshot = readFile(file_, &reason)) values_ = std::move(*snapshot);
    else log_.warn("settings file unreadable (" + reason + "); left as it is");
}

void SettingsStore::tellPlayer(const std::string& cause) {
    if (!notice_.empty()) return;
    notice_ = "progress is not being kept: " + cause;
    std::fprintf(stderr, "groundwork: %s\n", notice_.c_str());
}

const std::string& SettingsStore::notice() const { return notice_; }

fs::path SettingsStore::firstFreeCorruptName() const {
    for (int n = 1;; ++n) {
        const fs::path candidate = folder_ / (kCorruptPrefix + std::to_string(n));
        std::error_code error;
        if (!fs::exists(fs::symlink_status(candidate, error))) return candidate;
    }
}

int SettingsStore::getInt(const std::string& key, int defaultValue) const {
    const auto found = values_.ints.find(key);
    return found == values_.ints.end() ? defaultValue : found->second;
}

float SettingsStore::getFloat(const std::string& key, float defaultValue) const {
    const auto found = values_.floats.find(key);
    return found == values_.floats.end() ? defaultValue : found->second;
}

bool SettingsStore::hasKey(const std::string& key) const {
    return values_.ints.count(key) > 0 || values_.floats.count(key) > 0;
}

// JSON holds UTF-8 text only; a key that cannot be written would make every later flush fail.
bool SettingsStore::storableKey(const std::string& key) const {
    try {
        (void)jsonKey(key);
        return true;
    } catch (const Json::type_error&) {
        log_.warn("a settings key that is not valid UTF-8 was not stored");
        return false;
    }
}

void SettingsStore::setInt(const std::string& key, int value) {
    if (!storableKey(key)) return;
    if (values_.floats.erase(key) > 0) dirty_ = true;
    const auto found = values_.ints.find(key);
    if (found != values_.ints.end() && found->second == value) return;
    values_.ints[key] = value;
    dirty_ = true;
}

void SettingsStore::setFloat(const std::string& key, float value) {
    if (!storableKey(key)) return;
    if (!std::isfinite(value)) {
        log_.warn("settings key " + quoted(key) + " not stored: " + std::to_string(value) + " is not a finite number");
        return;
    }
    if (values_.ints.erase(key) > 0) dirty_ = true;
    const auto found = values_.floats.find(key);
    if (found != values_.floats.end() && sameFloat(found->second, value)) return;
    values_.floats[key] = value;
    dirty_ = true;
}

void SettingsStore::deleteKey(const std::string& key) {
    if (values_.ints.erase(key) + values_.floats.erase(key) > 0) dirty_ = true;
}

void SettingsStore::deleteAll() {
    if (values_.ints.empty() && values_.floats.empty()) return;
    values_ = Snapshot{};
    dirty_ = true;
}

void SettingsStore::flush() {
    if (!dirty_ || !usable_) return;
    std::string error;
    if (!writeAtomically(toText(values_), error)) {
        const std::string cause = "settings not saved to " + quoted(file_.string()) + " (" + error + ")";
        log_.warn(cause);
        tellPlayer(cause);
        return;
    }
    dirty_ = false;
    ++writes_;
}

bool SettingsStore::hasUnflushedChanges() const { return dirty_; }

// Temp file in the same folder, fsync, rename over the settings file, fsync of the folder:
// a crash at any point leaves either the old or the new settings.json, never a partial one.
// The temp file's name is this store's own (process id and write number), so two writers never
// share one: a rename can only ever move a complete file into place.
bool SettingsStore::writeAtomically(const std::string& text, std::string& error) {
    const fs::path temp = folder_ / (std::string(kTempPrefix) + "." + std::to_string(::getpid()) + "." + std::to_string(++tempFiles_));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + temp.filename().string() + ": " + errnoText();
        return false;
    }
    bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    if (!written) error = "cannot write " + temp.filename().string() + ": " + errnoText();
    if (::close(fd) != 0 && written) {
        written = false;
        error = "cannot write " + temp.filename().string() + ": " + errnoText();
    }
    if (written && ::rename(temp.c_str(), file_.c_str()) != 0) {
        written = false;
        error = "cannot replace " + file_.filename().string() + ": " + errnoText();
    }
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }
    if (!syncFolder(folder_)) {
        error = "cannot sync folder: " + errnoText();
        return false;
    }
    return true;
}

std::optional<SettingsStore::Snapshot> SettingsStore::readFile(const fs::path& file, std::string* error) {
    auto fail = [error](const std::string& reason) -> std::optional<Snapshot> {
        if (error) *error = reason;
        return std::nullopt;
    };
    std::error_code statusError;
    const fs::file_status status = fs::status(file, statusError);
    if (status.type() == fs::file_type::not_found) return Snapshot{};
    if (statusError) return fail("cannot open: " + statusError.message());
    if (status.type() != fs::file_type::regular) return fail("not a regular file");

    std::string text;
    std::string readError;
    if (!readWholeFile(file, text, readError)) return fail(readError);

    // The JSON reader stops at a NUL byte, so anything after one would be dropped unseen.
    const auto nul = text.find('\0');
    if (nul != std::string::npos) return fail("NUL byte at offset " + std::to_string(nul));

    Json document;
    std::string duplicate;
    try {
        document = Json::parse(text, DuplicateKeys(duplicate));
    } catch (const Json::exception& e) {   // syntax errors and numbers no double holds alike
        return fail("not valid JSON: " + withoutExceptionTag(e.what()));
    }
    if (!duplicate.empty()) return fail("key " + duplicate + " appears twice");
    Snapshot snapshot;
    const std::string problem = readDocument(document, snapshot);
    if (!problem.empty()) return fail(problem);
    return snapshot;
}

fs::path SettingsStore::dataDirectory(const std::string& explicitDir) {
    if (!explicitDir.empty()) return explicitDir;
    const std::string own = environment("GROUNDWORK_DATA_DIR");
    if (!own.empty()) return own;
    const fs::path xdg = environment("XDG_DATA_HOME");
    if (xdg.is_absolute()) return xdg / "groundwork";
    const std::string home = homeFolder();
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share" / "groundwork";
}

} // namespace gw
