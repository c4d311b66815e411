// CZM_TalvoPathListOwner: what a path list tells the drawing object that embeds it. The object
// layer implements it; the list holds a non-owning pointer and calls it after the changes that
// affect the object's bounds.
#pragma once

#include <cstdint>

class CZM_TalvoPathListOwner {
public:
    /// The list's two boxes changed: copy them into the object's bounds.
    virtual void RestoreBoundsFromPaths() = 0;
    /// The outline changed shape: a text that follows this path re-fits itself.
    virtual void NotifyPathGroup() = 0;
    /// The colour outline output is drawn in, packed 0x00BBGGRR.
    virtual std::uint32_t GetStrokeColor() const = 0;

protected:
    ~CZM_TalvoPathListOwner() = default;
};
