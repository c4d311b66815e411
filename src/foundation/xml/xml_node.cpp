#include "foundation/xml/xml_node.h"

#include "foundation/strings/ascii_case.h"

#include <libxml/tree.h>

#include "foundation/binary/base64.h"

namespace {

const char* AsText(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

/// Whether the null-terminated `text` is `name`, read only as far as the first byte that differs:
/// a lookup passes most names of an element, and measuring each first cost more than the test.
bool IsName(const xmlChar* text, std::string_view name)
{
    for (const char letter : name) {
        if (static_cast<char>(*text) != letter || *text == 0)
            return false;
        ++text;
    }
    return *text == 0;
}

}  // namespace

bool CZM_XmlNode::FetchText(std::string& text) const
{
    if (node_ == nullptr) {
        text = value_.str();
        return true;
    }
    // Text and CDATA directly inside the element; references were replaced while parsing.
    bool found = false;
    for (const xmlNode* child = node_->children; child != nullptr; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            && child->content != nullptr) {
            text += AsText(child->content);
            found = true;
        }
    }
    return found;
}

bool CZM_XmlNode::GetName(CZM_String& out) const
{
    if (node_ == nullptr) {
        return false;
    }
    out.SetTextOrClear(AsText(node_->name));
    return true;
}

bool CZM_XmlNode::GetText(CZM_String& out, const char* defaultText) const
{
    if (node_ != nullptr) {
        std::string text;
        if (FetchText(text)) {
            out = CZM_String(std::move(text));
        }
        return true;
    }
    if (value_.IsEmpty()) {
        out.Assign(defaultText);
        return false;
    }
    out = value_;
    return true;
}

std::string CZM_XmlNode::GetTextString() const
{
    std::string text;
    FetchText(text);
    return text;
}

// The typed reads take an attribute's value where it stands and gather an element's text first.

std::int32_t CZM_XmlNode::GetInt(std::int32_t defaultValue) const
{
    if (IsEmptyValue()) {
        return defaultValue;
    }
    return node_ == nullptr ? value_.ToInt() : CZM_String(GetTextString()).ToInt();
}

std::uint32_t CZM_XmlNode::GetUInt(std::uint32_t defaultValue) const
{
    if (IsEmptyValue()) {
        return defaultValue;
    }
    return node_ == nullptr ? value_.ToUInt() : CZM_String(GetTextString()).ToUInt();
}

double CZM_XmlNode::GetDouble(double defaultValue) const
{
    if (IsEmptyValue()) {
        return defaultValue;
    }
    return node_ == nullptr ? value_.ToDouble() : CZM_String(GetTextString()).ToDouble();
}

bool CZM_XmlNode::GetBool() const
{
    return AsciiCaseCompare(node_ == nullptr ? value_.GetText() : GetTextString().c_str(), "true") == 0;
}

std::vector<std::uint8_t> CZM_XmlNode::GetBinary() const
{
    return Base64DecodeToBuffer(GetTextString());
}

bool CZM_XmlNode::GetAttributes(CZM_XmlAttributes& out) const
{
    if (node_ == nullptr) {
        return false;
    }
    out = CZM_XmlAttributes();
    out.element_ = node_;
    return true;
}

bool CZM_XmlNode::GetChildren(CZM_XmlNodeList& out) const
{
    if (node_ == nullptr) {
        return false;
    }
    // Listing the children once makes every GetItem constant time.
    out.children_.clear();
    for (xmlNode* child = node_->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            out.children_.push_back(child);
        }
    }
    return true;
}

void CZM_XmlAttributes::ForEach(
    const std::function<void(std::string_view name, std::string_view value)>& visit) const
{
    if (element_ == nullptr) {
        return;
    }
    for (const xmlAttr* attribute = element_->properties; attribute != nullptr; attribute = attribute->next) {
        const xmlNode* text = attribute->children;
        if (text == nullptr) {
            visit(AsText(attribute->name), {});
        } else if (text->next == nullptr && text->type == XML_TEXT_NODE) {
            visit(AsText(attribute->name), AsText(text->content));
        } else {
            xmlChar* joined = xmlNodeListGetString(element_->doc, attribute->children, 1);
            const std::string value = joined != nullptr ? AsText(joined) : "";
            xmlFree(joined);
            visit(AsText(attribute->name), value);
        }
    }
}

const xmlAttr* CZM_XmlAttributes::Find(std::string_view name) const
{
    const xmlAttr* first = element_->properties;
    if (resume_ != nullptr && !namesChecked_) {
        // Only a namespace prefix lets two attributes of an element share a name: the parser
        // refuses any other repeat. Where none has one, the first of a name is the only one, and
        // a lookup that starts part-way finds the same attribute as one from the first. Checked
        // at the second lookup, so that an element asked for one attribute is walked once.
        namesChecked_ = true;
        namesUnique_ = true;
        for (const xmlAttr* attribute = first; attribute != nullptr; attribute = attribute->next)
            namesUnique_ = namesUnique_ && attribute->ns == nullptr;
    }
    const xmlAttr* start = namesUnique_ && resume_ != nullptr ? resume_ : first;
    for (const xmlAttr* attribute = start; attribute != nullptr; attribute = attribute->next) {
        if (IsName(attribute->name, name))
            return attribute;
    }
    for (const xmlAttr* attribute = first; attribute != start; attribute = attribute->next) {
        if (IsName(attribute->name, name))
            return attribute;
    }
    return nullptr;
}

bool CZM_XmlAttributes::Get(std::string_view name, CZM_XmlNode& out) const
{
    if (element_ == nullptr) {
        return false;
    }
    const xmlAttr* attribute = Find(name);
    if (attribute == nullptr) {
        return false;
    }
    resume_ = attribute->next;
    const xmlNode* text = attribute->children;
    if (text == nullptr) {
        out.value_.Clear();
    } else if (text->next == nullptr && text->type == XML_TEXT_NODE) {
        out.value_.SetTextOrClear(AsText(text->content));
    } else {
        xmlChar* joined = xmlNodeListGetString(element_->doc, attribute->children, 1);
        out.value_.SetTextOrClear(AsText(joined));
        xmlFree(joined);
    }
    return true;
}

bool CZM_XmlNodeList::GetItem(int index, CZM_XmlNode& out) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= children_.size()) {
        return false;
    }
    out.node_ = children_[static_cast<std::size_t>(index)];
    return true;
}
