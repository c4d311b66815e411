// CZM_TalvoOffsetSettings: the user's choices for outlining or insetting objects.
#pragma once

struct CZM_TalvoOffsetSettings {
    int joinKind = 2;  // corners: 0 square, 1 round, 2 and above miter
    double distance = 1.0;  // storage units (1/96 inch); negative insets
    double miterLimit = 8.0;  // multiples of the distance
    double precision = 0.1;  // carried for the callers; offsets use a fixed arc tolerance
    bool fitCurves = true;  // refit each result path into curves at 0.1 units
    bool outerOnly = false;  // leave out the paths lying inside another path of the same object
    bool skipLocked = false;  // the union outline ignores locked leaves
    bool visibleOnly = false;  // the union outline ignores hidden leaves
};
