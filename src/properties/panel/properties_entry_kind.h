// CZM_PropertiesEntryKind: the kinds of the property side bar's entries. Each icon kind stands for
// one section of the properties panel; the number is what saved workspace layouts store.
#pragma once

#include <array>

enum class CZM_PropertiesEntryKind : int {
    Head = 0,  // head of a group, never shown
    Handle = 1,  // the drag handle at the bottom of a group
    EditionInfo = 2,
    Document = 3,
    Position = 4,
    Appearance = 5,
    Style = 6,
    Text = 7,
    Layers = 8,
    Hints = 9,
};

/// The section kinds in the order the panel creates, attaches and destroys them.
inline constexpr std::array<CZM_PropertiesEntryKind, 8> kPropertiesSectionOrder {
    CZM_PropertiesEntryKind::EditionInfo, CZM_PropertiesEntryKind::Document,
    CZM_PropertiesEntryKind::Text,        CZM_PropertiesEntryKind::Appearance,
    CZM_PropertiesEntryKind::Style,       CZM_PropertiesEntryKind::Position,
    CZM_PropertiesEntryKind::Hints,       CZM_PropertiesEntryKind::Layers,
};

/// True for the kinds that have a section (2 to 9).
constexpr bool IsSectionKind(CZM_PropertiesEntryKind kind)
{
    return static_cast<int>(kind) >= 2 && static_cast<int>(kind) <= 9;
}

/// Sections of these kinds fill their band; the others keep their designed size and scroll.
constexpr bool IsPlacedDirectly(CZM_PropertiesEntryKind kind)
{
    return kind == CZM_PropertiesEntryKind::EditionInfo || kind == CZM_PropertiesEntryKind::Layers
        || kind == CZM_PropertiesEntryKind::Hints;
}
