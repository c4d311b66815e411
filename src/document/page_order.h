// Numbering a few objects in the order of the page's tree, without numbering the page.
#pragma once

#include "objects/object.h"

/// Gives the objects and everything in them order indices that compare as a numbering of their
/// whole tree (RenumberObjects: each object before its children, the children back first) would:
/// an object behind another has the lower index. Only these objects are numbered;
/// the indices of every other object are left as they are and compare with nothing here. An
/// object inside another of the list is numbered with it. Each object's place is found from its
/// own index in its parent and its ancestors', so a few objects cost the same on any page, and the
/// children of a parent many are found in are read once.
void NumberInPageOrder(const CZM_ObjectList& objects);

/// Numbers the object and everything in it from `next` on, each object before its children and
/// the children back first; answers the number after the last one given.
int NumberTree(CZM_TalvoObject& top, int next);
