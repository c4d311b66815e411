// A page for the layers panel's tests, front-most first as the list shows it:
//   Folder F (expanded): a, b        Group G (collapsed): g1        Shape s
#pragma once

#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>
#include <string>
#include <vector>

namespace marlo::test {

// Returns the concrete type, so a caller can still add children or expand a folder before handing
// the object over.
template <typename Kind> std::unique_ptr<Kind> Named(const char* name)
{
    auto object = std::make_unique<Kind>();
    object->SetName(name);
    return object;
}

// The page owns the objects; the pointers below just refer to them and go stale if an object is
// destroyed.
struct LayersPage {
    CZM_FakeWorkspace workspace;
    // Initialised from workspace, which must therefore stay declared above it.
    CZM_TalvoPage& page = *workspace.GetCurrentPage();
    CZM_TalvoObject* s = nullptr;
    CZM_TalvoObject* g = nullptr;
    CZM_TalvoObject* g1 = nullptr;
    CZM_TalvoObject* f = nullptr;
    CZM_TalvoObject* a = nullptr;
    CZM_TalvoObject* b = nullptr;

    LayersPage()
    {
        // Objects are added from the back to the front, so s comes first and F last; inside F, b
        // goes in before a, and the list shows a above b.
        s = Add(Named<CZM_TalvoObjectShape>("s"));
        auto group = Named<CZM_TalvoObjectGroup>("G");
        g1 = group->AddChild(Named<CZM_TalvoObjectShape>("g1"));
        g = Add(std::move(group));
        auto folder = Named<CZM_TalvoObjectGroupFolder>("F");
        b = folder->AddChild(Named<CZM_TalvoObjectShape>("b"));
        a = folder->AddChild(Named<CZM_TalvoObjectShape>("a"));
        folder->SetExpanded(true);
        f = Add(std::move(folder));
    }
    CZM_TalvoObject* Add(std::unique_ptr<CZM_TalvoObject> object)
    {
        // Kept before the move, which empties object.
        CZM_TalvoObject* added = object.get();
        page.AddLayer(std::move(object), CZM_LayerFlags::None, nullptr);
        return added;
    }
    CZM_TalvoSelection& Selection() { return page.GetSelection(); }
    void Select(std::initializer_list<CZM_TalvoObject*> objects)
    {
        // Clearing first makes the selection exactly the given objects.
        Selection().Clear();
        for (CZM_TalvoObject* object : objects) {
            Selection().Add(object, false, true);
        }
    }
    /// The names of a container's children in drawing order (last on top).
    static std::string ChildNames(const CZM_TalvoObject& container)
    {
        std::string names;
        for (const auto& child : container.Children()) {
            // Each name ends with a space, the last one too: the fresh page gives "s G F ", an
            // empty container "".
            names += std::string(std::string_view(child->GetName())) + " ";
        }
        return names;
    }
};

}  // namespace marlo::test
