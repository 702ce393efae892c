// A node for engine tests that writes what happens to it into a shared journal: entering and
// leaving the scene, cleanup, per-frame updates and its own draw, as "enter:a", "exit:a",
// "cleanup:a", "update:a", "draw:a". The journal is not owned and must outlive the node.
#pragma once

#include <string>
#include <vector>

#include "core/Ref.h"
#include "scene/Node.h"

namespace keel::test {

class ProbeNode : public Node {
public:
    using Journal = std::vector<std::string>;

    static Ref<ProbeNode> create(const std::string& name, Journal* journal)
    {
        Ref<ProbeNode> node = makeObject<ProbeNode>();
        node->setName(name);
        node->journal_ = journal;
        return node;
    }

    void onEnter() override
    {
        write("enter");
        Node::onEnter();
    }
    void onExit() override
    {
        write("exit");
        Node::onExit();
    }
    void cleanup() override
    {
        write("cleanup");
        Node::cleanup();
    }
    void update(float /*dt*/) override
    {
        ++updates;
        write("update");
    }
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override
    {
        write("draw");
        Node::draw(list, nodeToWorld);
    }

    int updates = 0;

private:
    void write(const char* what)
    {
        if (journal_ != nullptr) {
            journal_->push_back(std::string(what) + ":" + getName());
        }
    }

    Journal* journal_ = nullptr;  // not owned
};

// The entries of a journal that start with the prefix ("draw:"), joined by commas without it.
inline std::string journalOf(const ProbeNode::Journal& journal, const std::string& prefix)
{
    std::string out;
    for (const auto& line : journal) {
        if (line.rfind(prefix, 0) == 0) {
            if (!out.empty()) {
                out += ",";
            }
            out += line.substr(prefix.size());
        }
    }
    return out;
}

}  // namespace keel::test
