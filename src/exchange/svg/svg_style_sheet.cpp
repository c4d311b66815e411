#include "exchange/svg/svg_style_sheet.h"

#include "exchange/svg/svg_numbers.h"

namespace {

bool HasClass(std::string_view classAttribute, std::string_view name)
{
    std::size_t pos = 0;
    while (pos < classAttribute.size()) {
        svg::SkipSpaces(classAttribute, pos);
        const std::size_t start = pos;
        while (pos < classAttribute.size() && classAttribute[pos] != ' ' && classAttribute[pos] != '\t'
               && classAttribute[pos] != '\n' && classAttribute[pos] != '\r') {
            ++pos;
        }
        if (pos > start && classAttribute.substr(start, pos - start) == name) {
            return true;
        }
    }
    return false;
}

std::string StripComments(std::string_view text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto open = text.find("/*", pos);
        if (open == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, open - pos));
        const auto close = text.find("*/", open + 2);
        if (close == std::string_view::npos) {
            break;
        }
        pos = close + 2;
    }
    return out;
}

}  // namespace

void CZM_SvgStyleSheet::ParseRules()
{
    const std::string text = StripComments(text_);
    text_.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto open = text.find('{', pos);
        if (open == std::string::npos) {
            break;
        }
        const auto close = text.find('}', open);
        if (close == std::string::npos) {
            break;
        }
        const std::string_view selectors = std::string_view(text).substr(pos, open - pos);
        const std::string declarations(svg::Trim(std::string_view(text).substr(open + 1, close - open - 1)));
        pos = close + 1;
        if (selectors.find('@') != std::string_view::npos) {
            continue;  // at-rules (@font-face, @media) hold nothing for outlines
        }
        std::size_t start = 0;
        while (start <= selectors.size()) {
            auto comma = selectors.find(',', start);
            if (comma == std::string_view::npos) {
                comma = selectors.size();
            }
            const std::string_view one = svg::Trim(selectors.substr(start, comma - start));
            if (!one.empty() && one.find_first_of(" >+~:[") == std::string_view::npos) {
                rules_.emplace_back(std::string(one), declarations);
            }
            start = comma + 1;
        }
    }
}

std::string CZM_SvgStyleSheet::LookUpClasses(std::string_view classAttribute) const
{
    std::string out;
    for (const auto& [selector, declarations] : rules_) {
        if (selector.size() > 1 && selector[0] == '.'
            && HasClass(classAttribute, std::string_view(selector).substr(1))) {
            out += declarations;
            out += ';';
        }
    }
    return out;
}

std::string CZM_SvgStyleSheet::LookUp(std::string_view type, std::string_view classAttribute,
                                      std::string_view id) const
{
    // Type selectors weigh least, then classes, then ids: apply in that order.
    std::string out;
    for (const auto& [selector, declarations] : rules_) {
        if (selector == type || selector == "*") {
            out += declarations;
            out += ';';
        }
    }
    if (!classAttribute.empty()) {
        out += LookUpClasses(classAttribute);
    }
    for (const auto& [selector, declarations] : rules_) {
        if (!id.empty() && selector.size() > 1 && selector[0] == '#'
            && std::string_view(selector).substr(1) == id) {
            out += declarations;
            out += ';';
        }
    }
    return out;
}
