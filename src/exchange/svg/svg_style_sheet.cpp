/*
 * Reads style-sheet text into rules and finds the declarations that apply to an element.
 * ParseRules takes the stored text, splits it into blocks and selectors, and keeps one rule for
 * each selector it can read, with its specificity. LookUp tests the rules against an element, from
 * the rightmost compound leftwards, and joins the declarations of those that match, weakest first.
 * Answers about siblings and ancestors are remembered between lookups by the addresses of rules
 * and elements. ParseRules therefore has to run before LookUp, and the element tree must stay
 * unchanged while lookups go on.
 */
#include "exchange/svg/svg_style_sheet.h"

#include "exchange/svg/svg_document.h"
#include "exchange/svg/svg_numbers.h"
#include "foundation/strings/ascii_case.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Bytes from 0x80 up count as name characters, so names in UTF-8 are read whole. The cast is
// needed because plain char may be signed and such bytes negative.
bool IsNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || u >= 0x80;
}

// Compares whole words between spaces: "big" is found in "big red" but not in "bigger". An empty
// name matches nothing.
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

// Comments go before the sheet is split, so that braces and commas inside them do not count. An
// unclosed comment drops everything after it.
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

std::string Lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return out;
}

std::size_t SkipSpaces(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && IsSpace(text[pos])) {
        ++pos;
    }
    return pos;
}

// Moves `pos` past the name and returns a view of it, empty with `pos` unmoved when no name
// character stands there. Callers take the empty view as a syntax error or as a part left out.
std::string_view NameAt(std::string_view text, std::size_t& pos)
{
    const std::size_t start = pos;
    while (pos < text.size() && IsNameChar(text[pos])) {
        ++pos;
    }
    return text.substr(start, pos - start);
}

/// The place of the ")" that closes a "(" whose inside starts at `pos`, past nested brackets
/// and quoted text; npos when it is never closed.
std::size_t ClosingParenthesis(std::string_view text, std::size_t pos)
{
    // Starts at 1 for the bracket already open. In "a(b)c)" from place 0 the depth goes to 2 and
    // back to 1 at the first ")", so the answer is 5.
    int depth = 1;
    char quote = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (quote != 0) {
            // Only the mark that opened the quote closes it; the other kind, and any bracket
            // inside, is plain text.
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return pos;
        }
    }
    return std::string_view::npos;
}

/// An integer with an optional sign, as a whole; nothing for anything else or one past int.
std::optional<int> Integer(std::string_view text)
{
    // from_chars reads a minus but no plus, so the plus is taken off first.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to reach the end of the text: "3x" is refused, although from_chars reads the
    // 3.
    if (text.empty() || text.starts_with('+') || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

/// The argument of :nth-child ("odd", "even", "b", "an", "an+b", with spaces anywhere between
/// its parts) as the step a and the offset b.
std::optional<std::pair<int, int>> ParseNth(std::string_view argument)
{
    // Spaces are dropped and letters lowered first, so "2N + 1" is handled as "2n+1", which gives
    // step 2 and offset 1.
    std::string text;
    for (const char c : Lowered(argument)) {
        if (!IsSpace(c)) {
            text += c;
        }
    }
    if (text == "odd") {
        return std::pair {2, 1};
    }
    // Has to come before the search for "n", as the word "even" holds one.
    if (text == "even") {
        return std::pair {2, 0};
    }
    const auto n = text.find('n');
    // Without an "n" the argument is a single place: "5" gives step 0 and offset 5.
    if (n == std::string::npos) {
        const auto offset = Integer(text);
        return offset ? std::optional(std::pair {0, *offset}) : std::nullopt;
    }
    const std::string_view stepText = std::string_view(text).substr(0, n);
    // A bare "n", with or without a sign, stands for a step of one: "-n+3" gives step -1 and
    // offset 3, the first three children.
    const std::optional<int> step = stepText.empty() || stepText == "+" ? 1
        : stepText == "-"                                               ? -1
                                                                        : Integer(stepText);
    const std::string_view offsetText = std::string_view(text).substr(n + 1);
    if (!step) {
        return std::nullopt;
    }
    if (offsetText.empty()) {
        return std::pair {*step, 0};
    }
    // The offset needs its sign: "2n3" is no argument.
    const auto offset
        = offsetText.front() == '+' || offsetText.front() == '-' ? Integer(offsetText) : std::nullopt;
    return offset ? std::optional(std::pair {*step, *offset}) : std::nullopt;
}

// Specificity as one number: ids outweigh classes, attribute tests and pseudo-classes, which
// outweigh types. A selector long enough to carry into the next digit group is far past
// anything drawing programs write.
constexpr int kIdWeight = 10'000;
constexpr int kMaxNegationDepth = 32;  // :not() inside :not()
constexpr std::size_t kMaxCompounds = 32;  // in one selector, joined by combinators
// With these weights "#a .b c" counts 10000 + 100 + 1 = 10101.
constexpr int kClassWeight = 100;

}  // namespace

// Reads one compound from `pos`, such as "rect.big#a[x]:not(.b)", and adds its weight to
// `specificity`. On success `pos` stands at the first character that does not belong to it. On
// failure the outputs may be half filled, so the caller has to drop the whole selector.
bool CZM_SvgStyleSheet::ParseCompound(std::string_view text, std::size_t& pos, Compound& compound,
                                      int& specificity, int depth)
{
    bool any = false;
    // A star adds no weight and leaves the type empty, which MatchesCompound takes as any type.
    if (pos < text.size() && text[pos] == '*') {
        ++pos;
        any = true;
    } else {
        compound.type = std::string(NameAt(text, pos));
        specificity += compound.type.empty() ? 0 : 1;
        any = !compound.type.empty();
    }
    while (pos < text.size()) {
        const char kind = text[pos];
        if (kind == '.' || kind == '#') {
            ++pos;
            const std::string_view name = NameAt(text, pos);
            if (name.empty()) {
                return false;
            }
            (kind == '.' ? compound.classes : compound.ids).emplace_back(name);
            specificity += kind == '.' ? kClassWeight : kIdWeight;
        } else if (kind == '[') {
            AttributeTest test;
            if (!ParseAttribute(text, pos, test)) {
                return false;
            }
            compound.attributes.push_back(std::move(test));
            specificity += kClassWeight;
        } else if (kind == ':') {
            if (!ParsePseudoClass(text, pos, compound, specificity, depth)) {
                return false;
            }
        } else {
            // A space or a combinator ends the compound; ParseSelector decides whether the
            // character is allowed there.
            break;
        }
        any = true;
    }
    // False when nothing was read, so an empty compound does not become part of a rule.
    return any;
}

bool CZM_SvgStyleSheet::ParseAttribute(std::string_view text, std::size_t& pos, AttributeTest& test)
{
    pos = SkipSpaces(text, pos + 1);  // past "["
    test.name = std::string(NameAt(text, pos));
    pos = SkipSpaces(text, pos);
    // A name is required, and the check for the end of the text has to come before text[pos] is
    // read below.
    if (test.name.empty() || pos == text.size()) {
        return false;
    }
    if (text[pos] == ']') {
        ++pos;
        return true;  // AttributeMatch::Present
    }
    static constexpr std::pair<char, AttributeMatch> kOperators[] = {
        {'~', AttributeMatch::Word},   {'|', AttributeMatch::DashPrefix}, {'^', AttributeMatch::Prefix},
        {'$', AttributeMatch::Suffix}, {'*', AttributeMatch::Substring},
    };
    // Plain "=" is assumed until a sign before it says otherwise. The "=" itself is required in
    // either case, so "[a~b]" is refused.
    test.match = AttributeMatch::Equals;
    for (const auto& [sign, match] : kOperators) {
        if (text[pos] == sign) {
            test.match = match;
            ++pos;
            break;
        }
    }
    if (pos == text.size() || text[pos] != '=') {
        return false;
    }
    pos = SkipSpaces(text, pos + 1);
    if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
        const auto close = text.find(text[pos], pos + 1);
        if (close == std::string_view::npos) {
            return false;
        }
        // A quoted value may be empty or hold any character but its own quote; an unquoted one has
        // to be a name of at least one character.
        test.value = std::string(text.substr(pos + 1, close - pos - 1));
        pos = close + 1;
    } else {
        test.value = std::string(NameAt(text, pos));
        if (test.value.empty()) {
            return false;
        }
    }
    pos = SkipSpaces(text, pos);
    // Case flags ("i", "s") and anything else leave the rule to other readers.
    if (pos == text.size() || text[pos] != ']') {
        return false;
    }
    ++pos;
    return true;
}

bool CZM_SvgStyleSheet::ParsePseudoClass(std::string_view text, std::size_t& pos, Compound& compound,
                                         int& specificity, int depth)
{
    ++pos;  // past ":"; a pseudo-element's second ":" leaves the name empty
    const std::string name = Lowered(NameAt(text, pos));
    if (name == "first-child" || name == "last-child") {
        // Step 0 with offset 1 is exactly the first place, counted from the end for "last-child".
        compound.positions.push_back({0, 1, name == "last-child"});
        specificity += kClassWeight;
        return true;
    }
    // Refusing drops the selector, which is better than ignoring the test: without it the rule
    // would match elements it was not written for.
    if ((name != "nth-child" && name != "not") || pos == text.size() || text[pos] != '(') {
        return false;  // a pseudo-class the reader does not match
    }
    if (name == "not" && depth >= kMaxNegationDepth) {
        return false;  // parsed, matched and freed by recursion: no style sheet nests so deep
    }
    const std::size_t close = ClosingParenthesis(text, pos + 1);
    if (close == std::string_view::npos) {
        return false;
    }
    const std::string_view argument = text.substr(pos + 1, close - pos - 1);
    // The caller goes on after the bracket; the argument is parsed from its own view and does not
    // move `pos`.
    pos = close + 1;
    if (name == "nth-child") {
        const auto nth = ParseNth(argument);
        if (!nth) {
            return false;
        }
        compound.positions.push_back({nth->first, nth->second, false});
        specificity += kClassWeight;
        return true;
    }
    // :not() weighs what it holds.
    const std::string_view inner = svg::Trim(argument);
    std::size_t innerPos = 0;
    Compound negation;
    // The compound has to fill the brackets completely, so ":not(g .a)", with a combinator inside,
    // is refused. The running specificity is passed on, which makes ":not(.a)" add 100.
    if (!ParseCompound(inner, innerPos, negation, specificity, depth + 1) || innerPos != inner.size()) {
        return false;
    }
    compound.negations.push_back(std::move(negation));
    return true;
}

// Reads compounds and the combinators between them from left to right. For "a > b" the passes read
// "a", then ">" into `pending`, then "b", which is joined by Child. A space alone between two
// compounds means Descendant. The rule is usable only when this returns true.
bool CZM_SvgStyleSheet::ParseSelector(std::string_view text, Rule& rule)
{
    std::size_t pos = 0;
    std::optional<Combinator> pending;
    while (true) {
        const std::size_t start = pos;
        pos = SkipSpaces(text, pos);
        const bool spaced = pos > start;
        if (pos < text.size() && (text[pos] == '>' || text[pos] == '+' || text[pos] == '~')) {
            if (pending) {
                return false;  // two combinators in a row
            }
            pending = text[pos] == '>' ? Combinator::Child
                : text[pos] == '+'     ? Combinator::NextSibling
                                       : Combinator::LaterSibling;
            ++pos;
            continue;
        }
        if (pos == text.size()) {
            // The end is valid after a compound, but not for empty text or after a combinator with
            // nothing on its right.
            return !rule.compounds.empty() && !pending;
        }
        if (!rule.compounds.empty()) {
            if (!spaced && !pending) {
                return false;  // a character no compound selector holds
            }
            // Pushed just before its right-hand compound, so there is one combinator fewer than
            // compounds, and entry i joins compounds i and i + 1. Matches relies on this.
            rule.combinators.push_back(pending.value_or(Combinator::Descendant));
        } else if (pending) {
            return false;  // "> a" has nothing on its left
        }
        pending.reset();
        if (rule.compounds.size() == kMaxCompounds) {
            return false;  // matched by recursion, a level for each: no real selector is so long
        }
        Compound compound;
        if (!ParseCompound(text, pos, compound, rule.specificity)) {
            return false;
        }
        rule.compounds.push_back(std::move(compound));
    }
}

// Empties the stored text and adds its rules behind those already kept, so text parsed later comes
// later in the sheet order.
void CZM_SvgStyleSheet::ParseRules()
{
    // What was learnt points into the rules, which may move as the list grows.
    earlierMatches_.clear();
    ancestorMatches_.clear();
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
        // A copy, since the text it is cut from is local to this call.
        const std::string declarations(svg::Trim(std::string_view(text).substr(open + 1, close - open - 1)));
        pos = close + 1;
        if (selectors.find('@') != std::string_view::npos) {
            continue;  // at-rules (@font-face, @media) hold nothing for outlines
        }
        std::size_t start = 0;
        // The bound includes the size, so the piece after a trailing comma is tried as well; it is
        // empty and ParseSelector refuses it.
        while (start <= selectors.size()) {
            auto comma = selectors.find(',', start);
            if (comma == std::string_view::npos) {
                comma = selectors.size();
            }
            Rule rule;
            // Each selector of a list becomes a rule of its own, as their weights can differ. One
            // that cannot be read is left out and the others stay.
            if (ParseSelector(selectors.substr(start, comma - start), rule)) {
                rule.order = rules_.size();
                rule.declarations = declarations;
                rules_.push_back(std::move(rule));
            }
            start = comma + 1;
        }
    }
}

bool CZM_SvgStyleSheet::TestMatches(const AttributeTest& test, const CZM_SvgElement& element)
{
    const std::string* found = element.Find(test.name);
    if (found == nullptr) {
        return false;
    }
    const std::string_view value = *found;
    const std::string_view wanted = test.value;
    // An empty value is no prefix, suffix, part or word of anything.
    switch (test.match) {
    case AttributeMatch::Present:
        return true;
    case AttributeMatch::Equals:
        return value == wanted;
    case AttributeMatch::Word:
        // A value with a space in it cannot be a single word. HasClass does the rest, as it
        // compares words of any spaced list.
        return !wanted.empty() && std::none_of(wanted.begin(), wanted.end(), IsSpace)
            && HasClass(value, wanted);
    case AttributeMatch::DashPrefix:
        // "en" matches "en" and "en-GB" but not "english". The size is compared before the
        // character after the prefix is read.
        return value == wanted
            || (value.starts_with(wanted) && value.size() > wanted.size() && value[wanted.size()] == '-');
    case AttributeMatch::Prefix:
        return !wanted.empty() && value.starts_with(wanted);
    case AttributeMatch::Suffix:
        return !wanted.empty() && value.ends_with(wanted);
    case AttributeMatch::Substring:
        return !wanted.empty() && value.find(wanted) != std::string_view::npos;
    }
    return false;
}

// True when the element alone passes every test of the compound; its relatives are left to
// Matches. The cheap tests come first, and the first one that fails ends the work.
bool CZM_SvgStyleSheet::MatchesCompound(const Compound& compound, const CZM_SvgElement& element)
{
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
        // Each id asked for has to equal the element's single id, so "#a#b" matches nothing.
        for (const auto& name : compound.ids) {
            if (id == nullptr || *id != name) {
                return false;
            }
        }
    }
    for (const AttributeTest& test : compound.attributes) {
        if (!TestMatches(test, element)) {
            return false;
        }
    }
    // Places count from 1; the root is the one child of nothing.
    const auto count
        = static_cast<long long>(element.parent != nullptr ? element.parent->children.size() : 1);
    const auto index = static_cast<long long>(element.index);
    for (const Position& position : compound.positions) {
        // How far the element's place lies past the offset. For "2n+1" the third child has index
        // 2, so 3 - 1 = 2, a multiple of 2, and it matches. Counted from the end, the last child
        // has place 1. The wide type keeps an extreme offset from overflowing.
        const long long past = (position.fromEnd ? count - index : index + 1) - position.offset;
        // Step 0 is handled apart, as it would divide by zero. The quotient must not be negative:
        // with "-n+3" place 2 gives -1 / -1 = 1 and matches, while place 4 gives 1 / -1 = -1 and
        // does not.
        const bool hit
            = position.step == 0 ? past == 0 : past % position.step == 0 && past / position.step >= 0;
        if (!hit) {
            return false;
        }
    }
    for (const Compound& negation : compound.negations) {
        if (MatchesCompound(negation, element)) {
            return false;
        }
    }
    return true;
}

// Whether the selector up to compound `index` matches with that compound on this element. LookUp
// starts at the last compound, and each step left moves to a parent, an ancestor or an earlier
// sibling, so most elements are ruled out by the first test.
bool CZM_SvgStyleSheet::Matches(const Rule& rule, std::size_t index, const CZM_SvgElement& element) const
{
    if (!MatchesCompound(rule.compounds[index], element)) {
        return false;
    }
    if (index == 0) {
        return true;
    }
    const CZM_SvgElement* parent = element.parent;
    switch (rule.combinators[index - 1]) {
    case Combinator::Child:
        return parent != nullptr && Matches(rule, index - 1, *parent);
    case Combinator::Descendant:
        // The parent may be null here; SelfOrAncestorMatches answers false for it.
        return SelfOrAncestorMatches(rule, index - 1, parent);
    case Combinator::NextSibling:
        // Relies on element.index being the element's own place among its parent's children; a
        // first child has no sibling before it.
        return parent != nullptr && element.index > 0
            && Matches(rule, index - 1, *parent->children[element.index - 1]);
    case Combinator::LaterSibling:
        return parent != nullptr && AnyEarlierSiblingMatches(rule, index - 1, element);
    }
    return false;
}

// The element must have a parent, which Matches checks before calling.
bool CZM_SvgStyleSheet::AnyEarlierSiblingMatches(const Rule& rule, std::size_t index,
                                                 const CZM_SvgElement& element) const
{
    // Answered once per sibling list: entry i tells whether a child before child i matches, so a
    // rule over a long list costs one pass over it, not one per pair of siblings.
    const CZM_SvgElement& parent = *element.parent;
    const auto [found, added] = earlierMatches_.try_emplace(MatchKey {&rule, index, &parent});
    // This reference is held while Matches may add more entries to the same container, so the
    // container has to keep references valid as it grows. Those calls work on a smaller index, so
    // they do not read this half-filled entry.
    std::vector<bool>& earlier = found->second;
    if (added) {
        earlier.assign(parent.children.size(), false);
        for (std::size_t i = 1; i < earlier.size(); ++i) {
            // Once one child matches, all later entries are true without further tests. If only
            // the second of four children matches, the list is false, false, true, true.
            earlier[i] = earlier[i - 1] || Matches(rule, index, *parent.children[i - 1]);
        }
    }
    return earlier[element.index];
}

bool CZM_SvgStyleSheet::SelfOrAncestorMatches(const Rule& rule, std::size_t index,
                                              const CZM_SvgElement* element) const
{
    // A lone compound is tested up the chain as it stands; the answers for a longer left side are
    // remembered, so "a a a a" over a deep tree walks each chain of ancestors once.
    if (index == 0) {
        for (; element != nullptr; element = element->parent) {
            if (Matches(rule, 0, *element)) {
                return true;
            }
        }
        return false;
    }
    // Past the root: no ancestor matched.
    if (element == nullptr) {
        return false;
    }
    const MatchKey key {&rule, index, element};
    if (const auto found = ancestorMatches_.find(key); found != ancestorMatches_.end()) {
        return found->second;
    }
    // Goes up one level at a time until something matches or the root is passed. Each level stores
    // its own answer on the way back, so another element under the same ancestors stops at the
    // first one already known.
    const bool matches
        = Matches(rule, index, *element) || SelfOrAncestorMatches(rule, index, element->parent);
    ancestorMatches_.emplace(key, matches);
    return matches;
}

// The declarations of all matching rules as one list, empty when none matches. Marks of importance
// stay in the text for whoever applies it.
std::string CZM_SvgStyleSheet::LookUp(const CZM_SvgElement& element) const
{
    std::vector<const Rule*> matched;
    for (const Rule& rule : rules_) {
        // The subtraction cannot wrap, as ParseSelector accepts no selector without a compound.
        if (Matches(rule, rule.compounds.size() - 1, element)) {
            matched.push_back(&rule);
        }
    }
    // Rules are kept in sheet order, so a stable sort by specificity keeps that order among equals.
    std::stable_sort(matched.begin(), matched.end(),
                     [](const Rule* a, const Rule* b) { return a->specificity < b->specificity; });
    // The weakest rule comes first, so applying the list in order lets the stronger ones overwrite
    // it. The semicolon is added because a block may end without one: "fill:red" and "stroke:blue"
    // become "fill:red;stroke:blue;".
    std::string out;
    for (const Rule* rule : matched) {
        out += rule->declarations;
        out += ';';
    }
    return out;
}
