#pragma once
// The templates of one content folder (DIR/templates/NAME.json), each read and parsed once and
// kept as its root node object, or as the reason it cannot be used.
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace gw {

class TemplateShelf {
public:
    // Forgets every template read so far; later names resolve inside DIR/templates.
    void open(const std::filesystem::path& contentDir);

    // The template's root node; nullptr with why ("no such template", "line 3: not valid JSON",
    // "a template holds one node object", "not a template name inside the content folder").
    const nlohmann::json* find(const std::string& name, std::string& why);

private:
    struct Entry {
        std::string why;          // empty when the template is usable
        nlohmann::json node;
    };
    Entry read(const std::string& name) const;

    std::filesystem::path dir_;
    std::map<std::string, Entry> entries_;
};

} // namespace gw
