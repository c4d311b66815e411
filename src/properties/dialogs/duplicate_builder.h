// The copies that the duplicate dialogs make of a list of objects: a grid of rows and columns, or
// copies turned step by step about a common centre. Each copy is a full clone whose name gets
// " <dup>" appended, standing outside any group where its object shows on the page; with the group
// flag all copies go into one group named "<duplicate>".
#pragma once

#include "document/page.h"

#include <memory>
#include <span>
#include <vector>

class CZM_TalvoObject;

struct CZM_TalvoDuplicateSettings {
    int rows = 1;
    int columns = 1;
    double horizontalSpacing = 0.2;  // inches between the boxes of neighbouring columns
    double verticalSpacing = 0.2;  // inches between rows
    bool group = false;
};

struct CZM_TalvoRotatedDuplicateSettings {
    int count = 1;
    double stepAngle = 10.0;  // degrees
    int angleMode = 0;  // 0 spreads the copies evenly, 1 uses the step angle
    int direction = 0;  // 0 turns by negative angles, 1 by positive
    int horizontalAnchor = 1;  // 0 left edge, 1 centre, 2 right edge of the bounds
    int verticalAnchor = 1;  // 0 top edge, 1 centre, 2 bottom edge
    double centreOffsetX = 0.0;  // inches
    double centreOffsetY = 0.0;
    bool group = false;

    /// Stores the mode; spreading evenly sets the step to 360 / count.
    void SetAngleMode(int mode);
};

using CZM_ObjectOwners = std::vector<std::unique_ptr<CZM_TalvoObject>>;

/// The union of the objects' boxes, inches; false for an empty list.
[[nodiscard]] bool GetObjectListBounds(std::span<CZM_TalvoObject* const> objects, CZM_EdgeRect& out);
/// Appends the copies (or the one group holding them) to `out`; false for an empty list.
[[nodiscard]] bool BuildDuplicateGrid(std::span<CZM_TalvoObject* const> objects, CZM_ObjectOwners& out,
                                      const CZM_TalvoDuplicateSettings& settings);
[[nodiscard]] bool BuildRotatedDuplicates(std::span<CZM_TalvoObject* const> objects, CZM_ObjectOwners& out,
                                          const CZM_TalvoRotatedDuplicateSettings& settings);
