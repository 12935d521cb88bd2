/*
 * Turns a template name into a parsed JSON object by checking the name, the resolved path and the
 * content in turn, and remembers the outcome, failures included, until open() is called again.
 */
#include "platform/core/template_shelf.h"

#include "platform/core/json_text.h"

namespace gw {

namespace fs = std::filesystem;

void TemplateShelf::open(const fs::path& contentDir) {
    dir_ = contentDir;
    entries_.clear();
}

const nlohmann::json* TemplateShelf::find(const std::string& name, std::string& why) {
    auto it = entries_.find(name);
    // Map entries stay in place as others are added, so a returned pointer holds until open()
    // clears them.
    if (it == entries_.end()) it = entries_.emplace(name, read(name)).first;
    if (!it->second.why.empty()) {
        why = it->second.why;
        return nullptr;
    }
    return &it->second.node;
}

TemplateShelf::Entry TemplateShelf::read(const std::string& name) const {
    Entry e;
    const char* outside = "not a template name inside the content folder";
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find("..") != std::string::npos || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos || name.find('\0') != std::string::npos) {
        e.why = outside;
        return e;
    }
    fs::path root = fs::weakly_canonical(dir_ / "templates");
    fs::path path = fs::weakly_canonical(root / (name + ".json"));
    // Symlinks are resolved by now, so a link leading out of templates shows up as a path like
    // ../x.json, which the name check cannot see.
    auto rel = path.lexically_relative(root);
    if (rel.empty() || rel.native().rfind("..", 0) == 0) {
        e.why = outside;
        return e;
    }
    std::string err;
    if (!readJsonFile(path, e.node, err)) e.why = fs::exists(path) ? err : "no such template";
    else if (!e.node.is_object()) e.why = "a template holds one node object";
    // Drops a parsed non-object, such as a list, so a failed entry keeps just its reason.
    if (!e.why.empty()) e.node = nlohmann::json();
    return e;
}

} // namespace gw
