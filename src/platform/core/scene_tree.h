#pragma once
// The scene tree: the scene's roots and their subtrees, finding nodes by path, tag or
// component, making, copying and destroying nodes, and freeing destroyed nodes at the end of
// the frame. The hooks that a change in the tree makes due are run by the engine.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/node_pool.h"
#include "platform/core/scratch_list.h"

namespace gw {

class Engine;

// A named material of a scene: a colour and texture, or a sky.
struct MaterialDef {
    glm::vec4 color{1.f};
    std::string texture = "none";
    std::string sky;              // non-empty for a sky material
};

struct Scene {
    std::string name;
    std::vector<std::shared_ptr<Node>> roots;
    std::string sky;              // the current sky material's name
    std::map<std::string, MaterialDef> materials;
};

class SceneTree {
public:
    explicit SceneTree(Engine& engine);
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Scene& scene() { return scene_; }
    const Scene& scene() const { return scene_; }

    // ---- finding ------------------------------------------------------------------------
    // Paths name each node by its name, with "#k" for the k-th (from 0) sibling of that name.
    Node* find(const std::string& absolutePath) const;         // "/Root/Child#1"
    Node* resolve(Node* base, const std::string& path) const;  // relative ("..", ".") or absolute
    Node* findWithTag(const std::string& tag) const;           // first active node with the tag
    std::vector<Node*> findAllWithTag(const std::string& tag) const;
    template <class T> T* findScript() const {                 // the first one on an active node
        for (auto& r : scene_.roots)
            if (auto* t = r->getInChildren<T>(false)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& r : scene_.roots) r->collectInChildren<T>(out, includeInactive);
        return out;
    }
    void forEachNode(const std::function<void(Node&)>& f) const;  // tree order, all nodes

    // ---- making and destroying ----------------------------------------------------------
    // Hooks run as the engine header describes.
    Node* createNode(const std::string& name, Node* parent = nullptr);
    // A deep copy; references inside the subtree point at the copies. A root copy keeps the
    // original's world pose.
    Node* instantiate(Node& original, Node* parent = nullptr);
    Node* instantiate(Node& original, const Vec3& position, const Quat& rotation, Node* parent = nullptr);
    // The node leaves the tree at once; its memory is freed at the end of the frame.
    void destroy(Node* node);
    void destroy(Node& node) { destroy(&node); }

private:
    friend class Engine;
    void freeDestroyed();              // the end of the frame
    void dropDestroyed() { graveyard_.clear(); }
    std::shared_ptr<Node> makeNode(const std::string& name);
    // A copy of src's subtree, active in the tree as it will be under a parent that is (or not).
    std::shared_ptr<Node> cloneTree(const Node& src, bool parentActive, std::vector<std::pair<const Node*, Node*>>& map);

    Engine& engine_;
    NodePool* pool_;                                 // released, not deleted, with the tree
    Scene scene_;
    std::vector<std::shared_ptr<Node>> graveyard_;   // destroyed this frame
    // Memory kept for the walks of copies and destroys.
    std::vector<std::pair<const Node*, Node*>> copyScratch_;
    std::vector<Component*> componentScratch_;
    std::vector<Node*> walkScratch_;
};

} // namespace gw
