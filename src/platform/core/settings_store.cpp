#include "platform/core/settings_store.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace gw {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

const char* const kFileName = "settings.json";
const char* const kTempPrefix = "settings.json.tmp";  // every leftover temp file starts with this
const char* const kCorruptPrefix = "settings.json.corrupt-";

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

bool SettingsStore::open(const fs::path& directory) {
    folder_ = directory;
    file_ = directory / kFileName;
    usable_ = false;
    dirty_ = false;
    values_ = Snapshot{};
    if (!prepareFolder(directory)) return false;
    removeLeftoverTempFiles();
    usable_ = loadOrSetAside();
    return usable_;
}

const fs::path& SettingsStore::filePath() const { return file_; }

bool SettingsStore::prepareFolder(const fs::path& directory) {
    if (directory.empty()) {
        log_.warn("settings folder '' cannot be used (no data folder given or known)");
        return false;
    }
    std::error_code error;
    fs::create_directories(directory, error);
    if (error || !fs::is_directory(directory, error)) {
        log_.warn("settings folder " + quoted(directory.string()) + " cannot be created (" +
                  (error ? error.message() : "not a folder") + ")");
        return false;
    }
    if (::access(directory.c_str(), W_OK | X_OK) != 0) {
        log_.warn("settings folder " + quoted(directory.string()) + " cannot be used (" + errnoText() + ")");
        return false;
    }
    return true;
}

// A temp file is left only by a crash before its rename; it never holds the settings in force.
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
        log_.warn("settings folder " + quoted(folder_.string()) + " cannot be used (settings file unreadable (" +
                  reason + ") and cannot be renamed aside: " + error.message() + ")");
        return false;
    }
    syncFolder(folder_);
    log_.warn("settings file unreadable (" + reason + "); kept as " + aside.filename().string());
    return true;
}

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
        log_.warn("settings not saved to " + quoted(file_.string()) + " (" + error + ")");
        return;
    }
    dirty_ = false;
    ++writes_;
}

bool SettingsStore::hasUnflushedChanges() const { return dirty_; }

// Temp file in the same folder, fsync, rename over the settings file, fsync of the folder:
// a crash at any point leaves either the old or the new settings.json, never a partial one.
bool SettingsStore::writeAtomically(const std::string& text, std::string& error) const {
    const fs::path temp = folder_ / kTempPrefix;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error& e) {
        return fail("not valid JSON: " + withoutExceptionTag(e.what()));
    }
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
