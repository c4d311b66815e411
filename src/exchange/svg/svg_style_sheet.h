// CZM_SvgStyleSheet: the rules of a file's <style> elements. Text is gathered with AppendText,
// split into rules once by ParseRules, then looked up per element. A selector is a chain of
// compound selectors joined by descendant (" "), child (">"), next-sibling ("+") and
// subsequent-sibling ("~") combinators, in comma-separated lists. A compound holds a type or "*",
// classes ".a", ids "#b", attribute tests ("[fill]", "[id=x]", "~=", "|=", "^=", "$=", "*="), the
// pseudo-classes :first-child, :last-child and :nth-child(an+b), and :not() of a compound. It is
// matched against the element, its ancestors and their earlier siblings. LookUp returns the
// matching declarations in cascade order: lower specificity first, sheet order among equals, so
// a caller that applies them in turn gets the winner last. A selector the reader cannot match
// (another pseudo-class, a pseudo-element, a namespace) drops its own rule and no other.
#pragma once

#include <compare>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct CZM_SvgElement;

class CZM_SvgStyleSheet {
public:
    void AppendText(std::string_view text) { text_.append(text); }
    /// Splits the gathered text into rules (comments skipped) and empties it.
    void ParseRules();
    /// The declarations of every rule matching the element, each followed by ";", in cascade
    /// order; empty when none matches.
    std::string LookUp(const CZM_SvgElement& element) const;
    bool IsEmpty() const { return rules_.empty(); }

private:
    enum class AttributeMatch { Present, Equals, Word, DashPrefix, Prefix, Suffix, Substring };
    struct AttributeTest {
        std::string name;
        AttributeMatch match = AttributeMatch::Present;
        std::string value;
    };
    /// :nth-child(step n + offset), counted from the first child or, with fromEnd, the last.
    struct Position {
        int step = 0;
        int offset = 1;
        bool fromEnd = false;
    };
    struct Compound {
        std::string type;  // empty or "*" for any element
        std::vector<std::string> classes;
        std::vector<std::string> ids;
        std::vector<AttributeTest> attributes;
        std::vector<Position> positions;
        std::vector<Compound> negations;  // :not(), each matching when its compound does not
    };
    enum class Combinator { Descendant, Child, NextSibling, LaterSibling };
    struct Rule {
        std::vector<Compound> compounds;  // left to right
        std::vector<Combinator> combinators;  // combinators[i] joins compounds[i] and compounds[i + 1]
        int specificity = 0;
        std::size_t order = 0;
        std::string declarations;
    };

    /// False for a selector the reader cannot match.
    static bool ParseSelector(std::string_view text, Rule& rule);
    /// Each reads from `pos` and leaves it past what it read; false for what the reader cannot match.
    /// `depth` counts the `:not()` the compound stands in.
    static bool ParseCompound(std::string_view text, std::size_t& pos, Compound& compound, int& specificity,
                              int depth = 0);
    static bool ParseAttribute(std::string_view text, std::size_t& pos, AttributeTest& test);
    static bool ParsePseudoClass(std::string_view text, std::size_t& pos, Compound& compound,
                                 int& specificity, int depth);

    static bool TestMatches(const AttributeTest& test, const CZM_SvgElement& element);
    static bool MatchesCompound(const Compound& compound, const CZM_SvgElement& element);
    /// Whether compounds[0..index] match, compounds[index] at the element.
    bool Matches(const Rule& rule, std::size_t index, const CZM_SvgElement& element) const;
    bool AnyEarlierSiblingMatches(const Rule& rule, std::size_t index, const CZM_SvgElement& element) const;
    /// Whether compounds[0..index] match at the element or one of its ancestors.
    bool SelfOrAncestorMatches(const Rule& rule, std::size_t index, const CZM_SvgElement* element) const;

    struct MatchKey {
        const Rule* rule;
        std::size_t index;
        const CZM_SvgElement* element;  // the parent of a sibling list, or where a climb starts
        // The check takes the defaulted comparison's own compare with 0 for a null pointer.
        friend auto operator<=>(const MatchKey&, const MatchKey&) = default;  // NOLINT(modernize-use-nullptr)
    };

    std::string text_;
    std::vector<Rule> rules_;  // in sheet order
    /// What the two searches learnt, per rule, compound and element: a sheet answers for the one
    /// element tree it is asked about.
    mutable std::map<MatchKey, std::vector<bool>> earlierMatches_;
    mutable std::map<MatchKey, bool> ancestorMatches_;
};
