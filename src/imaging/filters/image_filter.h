// CZM_ImageFilter: the base of every bitmap filter. A filter holds its display name, its own
// parameters and a changed event; it never holds an image. Callers make a filter, set it up, apply
// it to pictures they own and throw it away. Filters that write a second picture take the source,
// a destination the caller created at the region's size, and an optional region of the source.
#pragma once

#include "foundation/events/event.h"
#include "foundation/images/image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CZM_XmlAttributes;
class CZM_XmlWriter;

/// The part of a source a filter reads; right and bottom are exclusive. None means all of it.
using ZM_FilterRegion = std::optional<ZM_ImageRect>;

class CZM_ImageFilter {
public:
    CZM_ImageFilter() = default;
    virtual ~CZM_ImageFilter() = default;
    CZM_ImageFilter(const CZM_ImageFilter&) = delete;
    CZM_ImageFilter& operator=(const CZM_ImageFilter&) = delete;

    const std::string& GetName() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }

    /// Raised after a parameter setter changed a value; never from inside its own handlers.
    TZM_Event<CZM_ImageFilter*>& Changed() { return changed_; }

    /// A new filter of the same kind; which parameters it copies is each filter's own rule.
    virtual std::unique_ptr<CZM_ImageFilter> Clone() const;
    /// Filters the image in place. The base filter changes nothing.
    virtual bool Apply(CZM_Image& image);

    /// Reads the filter's parameters from the attributes of an element; absent ones stay as they
    /// are. Never raises the changed event.
    virtual bool ReadAttributes(const CZM_XmlAttributes& attributes);
    /// Continues an attribute value the caller opened: for each parameter `" name="value`, so the
    /// caller closes the last value and the tag.
    virtual bool WriteAttributes(CZM_XmlWriter& writer) const;

protected:
    /// Stores the value and raises the changed event when it differs from the stored one.
    void StoreAndRaise(int& field, int value);
    static void ReadIntAttribute(const CZM_XmlAttributes& attributes, std::string_view name, int& field);
    static void WriteIntAttribute(CZM_XmlWriter& writer, std::string_view name, int value);

private:
    std::string name_;
    TZM_Event<CZM_ImageFilter*> changed_;
};

/// Sharpens with a normalised 5 × 5 Gaussian-difference kernel (smaller on tiny pictures).
class CZM_ImageFilterSharpen : public CZM_ImageFilter {
public:
    CZM_ImageFilterSharpen();
    std::unique_ptr<CZM_ImageFilter> Clone() const override;
    /// Always true; pictures whose smaller side is even (below 5), and pictures other than 24 or
    /// 32 bits, are left as they are.
    bool Apply(CZM_Image& image) override;
};
