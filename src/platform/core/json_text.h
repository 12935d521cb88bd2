#pragma once
// Reads JSON text the way content files are read. A syntax error, a number beyond the range of
// a double, a key given twice in one object, and lists and objects nested deeper than
// kMaxJsonNesting are all errors that name their line; no exception leaves the reader.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gw {

// Lists and objects inside one another, at most (the outermost value counts one).
constexpr int kMaxJsonNesting = 64;

struct JsonTextError {
    int line = 1;           // 1-based line of the text where reading stopped
    std::string message;    // "not valid JSON", "key 'name' given twice", ...
    std::string describe() const { return "line " + std::to_string(line) + ": " + message; }
};

// Parses text into out; nullopt on success.
std::optional<JsonTextError> parseJsonText(std::string_view text, nlohmann::json& out);

// Reads and parses a whole file; on failure error is "cannot read the file" or the parse
// error's describe(). The text is gone when this returns.
bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

} // namespace gw
