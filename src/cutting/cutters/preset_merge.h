// The three-way merge that lets two running copies of the program share one presets file. Each
// store remembers its user presets as it last read or wrote the file; before it writes the file
// again it reads what is there now and takes, name by name, the other copy's change of every
// preset it did not change itself. So a preset one copy added, changed or removed is never undone
// by the other copy's next save; of a preset both changed, the later save's stands.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace preset_merge {

template <typename Preset> using List = std::vector<std::unique_ptr<Preset>>;

template <typename Preset> Preset* Find(const List<Preset>& list, const std::string& name)
{
    for (const auto& preset : list) {
        if (preset->name == name) {
            return preset.get();
        }
    }
    return nullptr;
}

/// Whether two presets (or their absence) are stored alike.
template <typename Preset> bool Same(const Preset* a, const Preset* b)
{
    return a == nullptr ? b == nullptr : b != nullptr && a->StoresSameAs(*b);
}

template <typename Preset> List<Preset> Copy(const List<Preset>& list)
{
    List<Preset> copies;
    copies.reserve(list.size());
    for (const auto& preset : list) {
        copies.push_back(std::make_unique<Preset>(*preset));
    }
    return copies;
}

/// Brings `ours` up to date with `theirs` (the file now) for every name whose preset is in `ours`
/// as it was in `base` (the file as this store last saw it): `add` takes a new preset, `remove`
/// drops one of ours, `assign` gives one of ours the other copy's values.
template <typename Preset, typename Add, typename Remove, typename Assign>
void Merge(const List<Preset>& ours, const List<Preset>& base, const List<Preset>& theirs, Add add,
           Remove remove, Assign assign)
{
    std::vector<std::string> names;
    for (const List<Preset>* list : {&ours, &base, &theirs}) {
        for (const auto& preset : *list) {
            names.push_back(preset->name);
        }
    }
    for (const std::string& name : names) {
        Preset* mine = Find(ours, name);
        const Preset* other = Find(theirs, name);
        if (!Same<Preset>(mine, Find(base, name)) || Same<Preset>(mine, other)) {
            continue;  // changed here, so this copy's stands; or alike already
        }
        if (other == nullptr) {
            remove(mine);
        } else if (mine == nullptr) {
            add(std::make_unique<Preset>(*other));
        } else {
            assign(*mine, *other);
        }
    }
}

}  // namespace preset_merge
