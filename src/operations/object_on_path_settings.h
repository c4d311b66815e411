// CZM_TalvoObjectOnPathSettings: how object on a path lays copies along an outline. Lengths are
// inches; the object-on-path window keeps one record and shows it in the document's unit.
#pragma once

/// How many copies: the count the user gives, or as many as fit along the path.
enum class CZM_RepeatMode : int { Count = 0, FillPath = 1 };

/// Where a copy sits across the path, seen walking along it with the copy upright.
enum class CZM_PathAlignment : int { TopOnPath = 0, CentreOnPath = 1, BottomOnPath = 2 };

/// What is kept of the copies against the area the path encloses.
enum class CZM_PathCrop : int { None = 0, KeepInside = 1, KeepOutside = 2 };

struct CZM_TalvoObjectOnPathSettings {
    CZM_RepeatMode repeatMode = CZM_RepeatMode::Count;
    int repeatCount = 0;  // the copies beyond the first: count + 1 are placed
    CZM_PathAlignment alignment = CZM_PathAlignment::CentreOnPath;
    CZM_PathCrop crop = CZM_PathCrop::None;
    double start = 0.0;  // distance along the path of the first copy
    double spacing = 0.0;  // gap between copies
    double offset = 0.0;  // extra distance across the path, towards the copies' tops
    bool follow = true;  // whole copies turn with the path
    bool stretch = false;  // the copies widen so that they fill the path (count mode)
    bool wrap = false;  // every point of a copy is mapped onto the path, so copies bend with it
    bool weld = false;  // the copies are united into one outline
    bool reverse = false;  // the path is walked from its end
    bool removePath = false;  // OK deletes the path object
    bool removeShapes = true;  // OK deletes the objects that were placed
};
