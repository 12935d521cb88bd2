#pragma once
// The scene's state as a replay checks it: every node's name, place in the tree, transform and
// active flag, and every script's enabled flag and registered fields (through the registry's
// field access), hashed per node in tree order. Scripts that stand for the player (the demo
// player) are left out: they are the one giving the inputs, not the game receiving them.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/input/replay_format.h"

namespace gw {

class Engine;
class Node;

struct SceneState {
    std::uint64_t hash = 0;                  // the whole scene
    std::vector<std::uint16_t> nodes;        // each node's own hash (16 bits: it only names a node), tree order
    std::vector<const Node*> order;          // the nodes, same order
};

class SceneHasher {
public:
    explicit SceneHasher(std::set<std::string> skippedScripts = {}) : skipped_(std::move(skippedScripts)) {}
    SceneState state(Engine& engine) const;

private:
    std::set<std::string> skipped_;
};

// The node hashes as last checked: the recorder writes what changed, the player reads it back.
class NodeHashTable {
public:
    // The checkpoint of `state` against the table (nodes that changed since), taking it in.
    ReplayCheckpoint take(const SceneState& state, std::uint32_t second);
    // Takes in a recorded checkpoint.
    void apply(const ReplayCheckpoint& c);
    // The first node of `state` whose hash differs from the table's (or that the table lacks);
    // state.nodes.size() when the table has more nodes than the state and all else agrees.
    std::size_t firstDifference(const SceneState& state) const;

private:
    std::vector<std::uint16_t> table_;
};

// A hash of a content folder: every file's path below it and its bytes, in path order (hex).
std::string contentHash(const std::filesystem::path& dir);

} // namespace gw
