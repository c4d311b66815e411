#include "exchange/svg/svg_style_sheet.h"

#include "exchange/svg/svg_document.h"
#include "exchange/svg/svg_numbers.h"

#include <algorithm>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || u >= 0x80;
}

bool HasClass(std::string_view classAttribute, std::string_view name)
{
    std::size_t pos = 0;
    while (pos < classAttribute.size()) {
        while (pos < classAttribute.size() && IsSpace(classAttribute[pos])) {
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < classAttribute.size() && !IsSpace(classAttribute[pos])) {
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

// Specificity as one number: ids outweigh classes, classes outweigh types. A selector long
// enough to carry into the next digit group is far past anything drawing programs write.
constexpr int kIdWeight = 10'000;
constexpr int kClassWeight = 100;

}  // namespace

bool CZM_SvgStyleSheet::ParseSelector(std::string_view text, Rule& rule)
{
    std::size_t pos = 0;
    bool pendingChild = false;
    while (true) {
        bool spaced = false;
        while (pos < text.size() && IsSpace(text[pos])) {
            ++pos;
            spaced = true;
        }
        if (pos < text.size() && text[pos] == '>') {
            pendingChild = true;
            ++pos;
            continue;
        }
        if (pos == text.size()) {
            return !rule.compounds.empty() && !pendingChild;
        }
        if (!rule.compounds.empty()) {
            if (!spaced && !pendingChild) {
                return false;  // a character no compound selector holds
            }
            rule.combinators.push_back(pendingChild ? Combinator::Child : Combinator::Descendant);
        } else if (pendingChild) {
            return false;  // "> a" has nothing on its left
        }
        pendingChild = false;
        Compound compound;
        if (text[pos] == '*') {
            ++pos;
        } else {
            const std::size_t start = pos;
            while (pos < text.size() && IsNameChar(text[pos])) {
                ++pos;
            }
            compound.type = std::string(text.substr(start, pos - start));
            rule.specificity += compound.type.empty() ? 0 : 1;
        }
        while (pos < text.size() && (text[pos] == '.' || text[pos] == '#')) {
            const char kind = text[pos++];
            const std::size_t start = pos;
            while (pos < text.size() && IsNameChar(text[pos])) {
                ++pos;
            }
            if (pos == start) {
                return false;
            }
            auto& names = kind == '.' ? compound.classes : compound.ids;
            names.emplace_back(text.substr(start, pos - start));
            rule.specificity += kind == '.' ? kClassWeight : kIdWeight;
        }
        const bool empty = compound.type.empty() && compound.classes.empty() && compound.ids.empty();
        if (empty && (pos == 0 || text[pos - 1] != '*')) {
            return false;  // sibling combinators, attributes, pseudo-classes
        }
        rule.compounds.push_back(std::move(compound));
    }
}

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
            Rule rule;
            if (ParseSelector(selectors.substr(start, comma - start), rule)) {
                rule.order = rules_.size();
                rule.declarations = declarations;
                rules_.push_back(std::move(rule));
            }
            start = comma + 1;
        }
    }
}

bool CZM_SvgStyleSheet::Matches(const Rule& rule, std::size_t index, const CZM_SvgElement& element)
{
    const Compound& compound = rule.compounds[index];
    if (!compound.type.empty() && compound.type != element.name) {
        return false;
    }
    if (!compound.classes.empty()) {
        const std::string* classes = element.Find("class");
        if (classes == nullptr) {
            return false;
        }
        for (const auto& name : compound.classes) {
            if (!HasClass(*classes, name)) {
                return false;
            }
        }
    }
    if (!compound.ids.empty()) {
        const std::string* id = element.Find("id");
        for (const auto& name : compound.ids) {
            if (id == nullptr || *id != name) {
                return false;
            }
        }
    }
    if (index == 0) {
        return true;
    }
    if (rule.combinators[index - 1] == Combinator::Child) {
        return element.parent != nullptr && Matches(rule, index - 1, *element.parent);
    }
    for (const CZM_SvgElement* ancestor = element.parent; ancestor != nullptr; ancestor = ancestor->parent) {
        if (Matches(rule, index - 1, *ancestor)) {
            return true;
        }
    }
    return false;
}

std::string CZM_SvgStyleSheet::LookUp(const CZM_SvgElement& element) const
{
    std::vector<const Rule*> matched;
    for (const Rule& rule : rules_) {
        if (Matches(rule, rule.compounds.size() - 1, element)) {
            matched.push_back(&rule);
        }
    }
    // Rules are kept in sheet order, so a stable sort by specificity keeps that order among equals.
    std::stable_sort(matched.begin(), matched.end(),
                     [](const Rule* a, const Rule* b) { return a->specificity < b->specificity; });
    std::string out;
    for (const Rule* rule : matched) {
        out += rule->declarations;
        out += ';';
    }
    return out;
}
