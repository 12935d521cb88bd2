/*
 * Reduces a scene to one 64-bit hash plus a short hash for each node, so two runs can be compared
 * without storing their states. SceneHasher::state walks the tree depth first and fills a
 * SceneState. NodeHashTable keeps the node hashes from the last checkpoint: take() records the
 * differences and moves the table on, while apply() rebuilds the same table from those records,
 * after which firstDifference() can point at a node that diverged. Checkpoints must therefore be
 * applied in the order they were taken. contentHash puts a folder's files through the same hash
 * function.
 */
#include "platform/input/replay_hash.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace gw {

namespace {

constexpr std::uint64_t kOffset = 1469598103934665603ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

struct Fnv {
    std::uint64_t h = kOffset;
    // Eight bytes a step (FNV-1a over words, with a rotation so high bits reach low ones).
    void bytes(const void* data, std::size_t n) {
        // Values are hashed by their bytes, so a float 0 and -0 count as different. How the data
        // is split over calls matters too, since each call ends its own tail byte by byte.
        auto* p = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * kPrime;
            h ^= h >> 29;
        }
        for (; i < n; ++i) h = (h ^ p[i]) * kPrime;
    }
    void text(const std::string& s) {
        // The length goes first so that neighbouring texts stay apart: "ab" then "c" hashes
        // differently from "a" then "bc".
        std::uint64_t n = s.size();
        bytes(&n, sizeof n);
        bytes(s.data(), s.size());
    }
    // Meant for types without padding, whose unused bytes could differ between equal values.
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
};

// A field's value, walked without writing it out as text.
void hashJson(Fnv& f, const Json& j) {
    // The type goes in first, so an integer 1 and a float 1.0 differ, and null, which adds nothing
    // more, still leaves a mark.
    auto type = static_cast<std::uint8_t>(j.type());
    f.value(type);
    switch (j.type()) {
    case Json::value_t::boolean: f.value(j.get<bool>()); break;
    case Json::value_t::number_integer: f.value(j.get<std::int64_t>()); break;
    case Json::value_t::number_unsigned: f.value(j.get<std::uint64_t>()); break;
    case Json::value_t::number_float: f.value(j.get<double>()); break;
    case Json::value_t::string: f.text(j.get_ref<const std::string&>()); break;
    case Json::value_t::array:
        f.value(static_cast<std::uint64_t>(j.size()));
        for (auto& e : j) hashJson(f, e);
        break;
    case Json::value_t::object:
        f.value(static_cast<std::uint64_t>(j.size()));
        for (auto& [k, v] : j.items()) {
            f.text(k);
            hashJson(f, v);
        }
        break;
    default: break;
    }
}

// Each node's own hash goes into the state; the whole scene's from every node's full hash.
void walk(const Node& node, std::uint32_t depth, const std::set<std::string>& skipped, SceneState& out, Fnv& whole) {
    // A destroyed node is left out together with its whole subtree, so it takes no index in the
    // tree order.
    if (node.destroyed()) return;
    Fnv f;
    // Depth with depth-first order fixes the shape of the tree: a root with two children gives 0,
    // 1, 1, a chain of three gives 0, 1, 2.
    f.value(depth);
    f.text(node.name());
    f.value(node.activeSelf());
    const Vec3& p = node.localPosition();
    const Quat& q = node.localRotation();
    const Vec3& s = node.localScale();
    // Ten floats packed side by side make 40 bytes, hashed as five eight-byte steps.
    float t[10] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z};
    f.bytes(t, sizeof t);
    for (auto& c : node.components()) {
        if (!c->isScript() || !c->type()) continue;
        const TypeInfo& type = *c->type();
        if (skipped.count(type.name)) continue;
        f.text(type.name);
        f.value(c->enabled());
        for (const FieldInfo& field : type.fields) {
            f.text(field.name);
            hashJson(f, field.get(*c));
        }
    }
    // Folds the 64 bits so that all four 16-bit parts are combined by XOR and each one affects the
    // short hash.
    std::uint64_t h = f.h ^ (f.h >> 32);
    out.nodes.push_back(static_cast<std::uint16_t>(h ^ (h >> 16)));
    out.order.push_back(&node);
    // The full 64 bits go into the scene's hash, so a change that happens to leave the 16-bit node
    // hash the same can still show there.
    whole.value(f.h);
    for (auto& child : node.children()) walk(*child, depth + 1, skipped, out, whole);
}

} // namespace

SceneState SceneHasher::state(Engine& engine) const {
    SceneState out;
    Fnv whole;
    for (auto& root : engine.scene().roots) walk(*root, 0, skipped_, out, whole);
    Fnv f;
    f.text(engine.sceneName());
    std::uint64_t n = out.nodes.size();
    f.value(n);
    f.value(whole.h);
    out.hash = f.h;
    return out;
}

// With a table of 5, 7 and a state of 5, 8, 9 it lists (1, 8) and (2, 9) with a node count of 3.
// Nodes lost from the end are not listed; only the smaller count tells of them.
ReplayCheckpoint NodeHashTable::take(const SceneState& state, std::uint32_t second) {
    ReplayCheckpoint c;
    c.second = second;
    c.hash = state.hash;
    c.nodeCount = static_cast<std::uint32_t>(state.nodes.size());
    for (std::size_t i = 0; i < state.nodes.size(); ++i)
        if (i >= table_.size() || table_[i] != state.nodes[i]) c.changed.emplace_back(static_cast<std::uint32_t>(i), state.nodes[i]);
    table_ = state.nodes;
    return c;
}

void NodeHashTable::apply(const ReplayCheckpoint& c) {
    // Shrinking drops nodes that are gone. Entries added as 0 are then filled from the checkpoint,
    // because take() lists every index beyond the old table.
    table_.resize(c.nodeCount, 0);
    for (auto& [index, hash] : c.changed)
        if (index < table_.size()) table_[index] = hash;
}

std::size_t NodeHashTable::firstDifference(const SceneState& state) const {
    // If the shared part agrees, the result is the shorter length: the first extra node when the
    // state is longer, and state.nodes.size() when both are equal.
    std::size_t n = std::min(state.nodes.size(), table_.size());
    for (std::size_t i = 0; i < n; ++i)
        if (state.nodes[i] != table_[i]) return i;
    return n;
}

std::string contentHash(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::vector<std::pair<std::string, fs::path>> named;
    for (auto& p : files) named.emplace_back(fs::relative(p, dir, ec).generic_string(), p);
    // Directory iteration has no fixed order, so sorting by relative path makes the result
    // independent of it. Generic paths use forward slashes on every platform.
    std::sort(named.begin(), named.end());
    Fnv f;
    for (auto& [name, path] : named) {
        f.text(name);
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        f.text(bytes);
    }
    return fmt::format("{:016x}", f.h);
}

} // namespace gw
