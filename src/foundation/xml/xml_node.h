// Handles on a document loaded by CZM_XmlReader: an element or one attribute value
// (CZM_XmlNode), the attributes of an element (CZM_XmlAttributes) and the element children of an
// element (CZM_XmlNodeList). Handles own nothing of the document and are valid while the reader
// that loaded it lives (for CZM_XmlStreamReader: during the call that hands them out).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/strings/string.h"

struct _xmlAttr;
struct _xmlNode;
class CZM_XmlAttributes;
class CZM_XmlNodeList;

/// An element of the document, or the text of one attribute. Typed reads give the caller's
/// default only for an empty attribute value; an element without text reads as 0, "" or false.
class CZM_XmlNode {
public:
    CZM_XmlNode() = default;

    /// The element's name; false for an attribute value (out untouched).
    bool GetName(CZM_String& out) const;
    /// Element: its own text (text and CDATA directly inside it, concatenated) into out, which
    /// stays as it was when the element holds no text; true. Attribute value: the value and
    /// true, or, when it is empty, the default (a null default leaves out as it was) and false.
    bool GetText(CZM_String& out, const char* defaultText) const;
    /// The text as GetText fetches it; "" when there is none.
    std::string GetTextString() const;
    /// An attribute value's text, as it stands in this handle (valid while the handle lives
    /// and is not given another value); "" for an element.
    std::string_view AttributeText() const
    {
        return node_ == nullptr ? std::string_view(value_) : std::string_view();
    }
    /// The text as a number in base 0 (0x hexadecimal, leading 0 octal); what follows the
    /// number is ignored.
    std::int32_t GetInt(std::int32_t defaultValue) const;
    std::uint32_t GetUInt(std::uint32_t defaultValue) const;
    /// The text as a real number, always with "." as the decimal point.
    double GetDouble(double defaultValue) const;
    /// True exactly when the text is "true" in any letter case.
    bool GetBool() const;
    /// The text decoded as Base64; characters outside the alphabet are skipped.
    std::vector<std::uint8_t> GetBinary() const;

    /// Binds out to this element's attributes; false for an attribute value.
    bool GetAttributes(CZM_XmlAttributes& out) const;
    /// Binds out to this element's element children; false for an attribute value.
    bool GetChildren(CZM_XmlNodeList& out) const;
    /// True when both handles point at one element.
    bool IsSameElement(const CZM_XmlNode& other) const { return node_ != nullptr && node_ == other.node_; }

private:
    friend class CZM_XmlReader;
    friend class CZM_XmlStreamReader;
    friend class CZM_XmlAttributes;
    friend class CZM_XmlNodeList;

    /// The element's own text, or the attribute value; false for an element without text.
    bool FetchText(std::string& text) const;
    /// True for an attribute-value handle holding the empty text: typed reads give the default.
    bool IsEmptyValue() const { return node_ == nullptr && value_.IsEmpty(); }

    _xmlNode* node_ = nullptr;  // the element; null for an attribute value
    CZM_String value_;  // the attribute value while node_ is null
};

/// The attributes of one element, looked up by name. A reader that asks for them in the order
/// they stand in the element finds each at the first try: a lookup starts after the attribute the
/// last one found and goes round to the first.
class CZM_XmlAttributes {
public:
    /// Stores the value of the named attribute (references already replaced) into out's value;
    /// the first of that name when a namespace prefix gives it twice. False, out untouched, when
    /// the element has no such attribute. out must not be an element handle: use a fresh handle
    /// for every attribute.
    bool Get(std::string_view name, CZM_XmlNode& out) const;
    /// Calls visit(name, value) for each attribute in document order, references replaced: one
    /// pass for an element whose many attributes are all wanted.
    void ForEach(const std::function<void(std::string_view name, std::string_view value)>& visit) const;

private:
    friend class CZM_XmlNode;

    /// The first attribute of the name, or null.
    const _xmlAttr* Find(std::string_view name) const;

    _xmlNode* element_ = nullptr;
    // The lookup state, kept by const lookups: where the next one starts (null: at the first),
    // and whether the element's attribute names are known to be unique, so that a lookup may
    // start anywhere.
    mutable const _xmlAttr* resume_ = nullptr;
    mutable bool namesChecked_ = false;
    mutable bool namesUnique_ = false;
};

/// The element children of an element, in document order; text, comments and processing
/// instructions are not counted.
class CZM_XmlNodeList {
public:
    /// Points out at the index-th element child (from 0); false, out untouched, past the end.
    bool GetItem(int index, CZM_XmlNode& out) const;
    int GetCount() const { return static_cast<int>(children_.size()); }

private:
    friend class CZM_XmlNode;
    std::vector<_xmlNode*> children_;
};
