/*
 * Gives filters defaults that do nothing and report success, plus the shared steps for storing,
 * reading and writing an integer parameter. Only the storing step raises the changed event, so
 * loading attributes stays silent. The sharpening filter overrides just cloning and applying, as
 * it has no parameters.
 */
#include "imaging/filters/image_filter.h"

#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_writer.h"
#include "objects/draw/image_sharpen.h"

std::unique_ptr<CZM_ImageFilter> CZM_ImageFilter::Clone() const
{
    return std::make_unique<CZM_ImageFilter>();
}

bool CZM_ImageFilter::Apply(CZM_Image& /*image*/)
{
    return true;
}

bool CZM_ImageFilter::ReadAttributes(const CZM_XmlAttributes& /*attributes*/)
{
    return true;
}

bool CZM_ImageFilter::WriteAttributes(CZM_XmlWriter& /*writer*/) const
{
    return true;
}

void CZM_ImageFilter::StoreAndRaise(int& field, int value)
{
    if (field == value) {
        return;
    }
    // Stored before the event fires, so handlers that query the filter see the new value.
    field = value;
    changed_.Fire(this);
}

void CZM_ImageFilter::ReadIntAttribute(const CZM_XmlAttributes& attributes, std::string_view name, int& field)
{
    CZM_XmlNode value;
    if (attributes.Get(name, value)) {
        field = value.GetInt(0);
    }
}

void CZM_ImageFilter::WriteIntAttribute(CZM_XmlWriter& writer, std::string_view name, int value)
{
    // The leading quote closes the value before this one, so the order of attributes does not
    // matter.
    writer.WriteText("\" ").WriteText(name).WriteText("=\"").WriteLong(value);
}

// ---- Sharpen

CZM_ImageFilterSharpen::CZM_ImageFilterSharpen()
{
    SetName("Sharpen");
}

std::unique_ptr<CZM_ImageFilter> CZM_ImageFilterSharpen::Clone() const
{
    return std::make_unique<CZM_ImageFilterSharpen>();
}

bool CZM_ImageFilterSharpen::Apply(CZM_Image& image)
{
    // The same convolution that sharpens pictures fitted into previews.
    marlo::draw::SharpenImage(image);
    return true;
}
