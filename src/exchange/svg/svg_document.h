// The element tree of an SVG file, read with expat. Names are local names within the SVG, XLink
// and XML namespaces (elements of any other namespace keep a "ns|" prefix and are ignored by the
// reader); files without a namespace declaration are read as SVG. Gzip-compressed input is
// inflated first. Entities stay internal: expat's amplification guard limits their expansion and
// no external entity, DTD or URL is ever loaded.
#pragma once

#include "objects/object_codes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct CZM_SvgElement {
    std::string name;  // local name, e.g. "path"
    /// In file order; an element has a handful, so a scan finds one faster than a tree would, and
    /// the first of two that share a local name wins; a plain "href" is put first, so that it wins
    /// over an "xlink:href".
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<CZM_SvgElement>> children;
    std::string text;  // character data (style sheets)
    /// The character data of a text content element (text, tspan, textPath, a within text): each
    /// piece with the number of child elements before it.
    std::vector<std::pair<std::size_t, std::string>> characters;
    CZM_SvgElement* parent = nullptr;
    std::size_t index = 0;  // place among the parent's children, from 0

    /// Null when absent.
    const std::string* Find(std::string_view attribute) const;
};

struct CZM_SvgDocument {
    std::unique_ptr<CZM_SvgElement> root;
    /// Elements by id, the first of each id winning.
    std::map<std::string, const CZM_SvgElement*, std::less<>> ids;
};

namespace svg {

/// Limits on hostile input.
inline constexpr std::size_t kMaxInflatedBytes = 128u << 20;
inline constexpr int kMaxDepth = kMaxObjectNesting;  // element levels: no deeper than a page holds objects
inline constexpr std::size_t kMaxElements = 4'000'000;

/// The text of the bytes: gzip data inflated into `storage`, other data as it stands (no copy).
/// Nullopt for damaged or oversized data.
std::optional<std::string_view> InflateIfCompressed(std::span<const std::uint8_t> bytes, std::string& storage,
                                                    std::string& error);

/// The element of this id and those it refers to through href, in that order, as long as each
/// is of a kind `accepted` takes; stops at a cycle and after 16 steps.
std::vector<const CZM_SvgElement*> HrefChain(const CZM_SvgDocument& document, std::string_view id,
                                             bool (*accepted)(const CZM_SvgElement&));

/// Parses the (already inflated) text; nullopt with a message when it is not well-formed SVG.
std::optional<CZM_SvgDocument> ParseSvgDocument(std::string_view text, std::string& error);

}  // namespace svg
