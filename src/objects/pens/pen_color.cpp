/*
 * Gives drawing pens their identity, their comparison, their reading from XML and a colour
 * distance. A default-built pen draws a fresh id from one counter, while copying or assigning
 * passes the source's id on, so the copy compares equal to its source. Red sits in the lowest byte
 * of a colour, and both the reading and the distance rely on that order.
 */
#include "objects/pens/pen_color.h"

#include <cstdlib>

#include "foundation/xml/xml_node.h"

namespace {

int ByteDistance(std::uint32_t a, std::uint32_t b, int shift)
{
    // Both bytes become int before the subtraction; unsigned, 0x10 minus 0x30 would wrap instead
    // of giving 32.
    return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
}

}  // namespace

int CZM_TalvoPenColor::NextPenId()
{
    static int counter = 0;
    return ++counter;
}

CZM_TalvoPenColor::CZM_TalvoPenColor()
    : penId_(NextPenId())
{ }

CZM_TalvoPenColor::CZM_TalvoPenColor(const CZM_TalvoPenColor& other)
    : color_(other.color_)
    , name_(other.name_)
    , setName_(other.setName_)
    , penId_(other.penId_)
    , setId_(other.setId_)
{ }

CZM_TalvoPenColor& CZM_TalvoPenColor::operator=(const CZM_TalvoPenColor& other)
{
    color_ = other.color_;
    name_ = other.name_;
    setName_ = other.setName_;
    penId_ = other.penId_;
    setId_ = other.setId_;
    return *this;
}

bool CZM_TalvoPenColor::operator==(const CZM_TalvoPenColor& other) const
{
    return color_ == other.color_ && penId_ == other.penId_
        && std::string_view(name_) == std::string_view(other.name_)
        && std::string_view(setName_) == std::string_view(other.setName_);
}

void CZM_TalvoPenColor::SetColorAndName(std::uint32_t color, std::string_view name)
{
    color_ = color;
    SetName(name);
}

void CZM_TalvoPenColor::ReadXml(const CZM_XmlNode& element)
{
    CZM_XmlAttributes attributes;
    // Starting from opaque black lets each channel be or-ed into its own byte: r=255, g=128, b=0
    // gives 0xFF0080FF.
    std::uint32_t color = 0xFF000000;
    if (element.GetAttributes(attributes)) {
        int shift = 0;
        for (const char* channel : {"r", "g", "b"}) {
            CZM_XmlNode value;
            if (attributes.Get(channel, value))
                color |= (value.GetUInt(0) & 0xFF) << shift;
            shift += 8;
        }
        CZM_XmlNode name;
        if (attributes.Get("name", name))
            name_ = CZM_String(name.GetTextString());
    }
    color_ = color;
}

int CZM_TalvoPenColor::DistanceTo(std::uint32_t color) const
{
    return ByteDistance(color_, color, 0) + ByteDistance(color_, color, 8) + ByteDistance(color_, color, 16);
}
