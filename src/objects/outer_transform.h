// Taking a container's transform off an object that joins it. An object that left a container
// holds the ancestors' transform in its own matrix (RemoveChild folds it in, so that the object
// neither moves nor jumps back when next refreshed); under a container whose full transform is
// the same, that part is shown through it again from above and must come out of its matrix.
#pragma once

struct CZM_Matrix;
class CZM_TalvoObject;

/// Takes `outer` off the object's matrix and leaves the object where it shows, whether it has
/// joined its new container yet or not. Matrix cells within 1e-9 of a whole number become whole
/// in the subtree, so that a product and its inverse leave no dust. Nothing for the identity.
void TakeOffOuterTransform(CZM_TalvoObject& object, const CZM_Matrix& outer);
/// TakeOffOuterTransform for an object that its container's top-level object, laid out again
/// after it joined, maps before anything reads its outline (an undo putting many members back
/// into a group lays the group out once, after the last of them): a plain shape that moves alone
/// takes the same matrix, its outline and boxes left where it shows until that layout maps them.
/// Any other object is taken off as TakeOffOuterTransform takes it.
void TakeOffOuterTransformBeforeLayout(CZM_TalvoObject& object, const CZM_Matrix& outer);
