#pragma once
// Reads JSON text the way content files are read. A syntax error, a number beyond the range of
// a double, a key given twice in one object, and lists and objects nested deeper than
// kMaxJsonNesting are all errors that name their line; no exception leaves the reader.
#include <filesystem>
#include <functional>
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

// One list of the outermost object read element by element: each element of the member named
// key is handed to take as soon as it is complete and is not kept in the tree (the member stays
// an empty list). When the text turns out not to be valid, elements may have been taken already.
struct ListStream {
    std::string key;
    std::function<void(nlohmann::json&)> take;
};

// Parses text into out; nullopt on success.
std::optional<JsonTextError> parseJsonText(std::string_view text, nlohmann::json& out, const ListStream* stream = nullptr);

// Empties a tree that parseJsonText made (nested at most kMaxJsonNesting deep), innermost lists
// and objects first, which costs less than the library's destructor.
void releaseJson(nlohmann::json& tree);

// Reads and parses a whole file; on failure error is "cannot read the file" or the parse
// error's describe(). The text is gone when this returns.
bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error, const ListStream* stream = nullptr);

} // namespace gw
