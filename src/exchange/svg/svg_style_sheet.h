// CZM_SvgStyleSheet: the rules of a file's <style> elements. Text is gathered with AppendText,
// split into rules once by ParseRules, then looked up per element. A selector is a chain of
// compound selectors (a type or "*", classes ".a", ids "#b") joined by descendant (" ") or child
// (">") combinators, in comma-separated lists; it is matched against the element and its
// ancestors. LookUp returns the matching declarations in cascade order: lower specificity first,
// sheet order among equals, so a caller that applies them in turn gets the winner last. Sibling
// combinators, attribute selectors and pseudo-classes are outside what the reader needs: rules
// that use them are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CZM_SvgElement;

class CZM_SvgStyleSheet {
public:
    void AppendText(std::string_view text) { text_.append(text); }
    /// Starts gathering the text of a new section: text not yet parsed is dropped, the rules
    /// parsed so far stay (one style element may spread its sheet over several sections).
    void RestartText() { text_.clear(); }
    /// Splits the gathered text into rules (comments skipped) and empties it.
    void ParseRules();
    /// The declarations of every rule matching the element, each followed by ";", in cascade
    /// order; empty when none matches.
    std::string LookUp(const CZM_SvgElement& element) const;
    bool IsEmpty() const { return rules_.empty(); }

private:
    struct Compound {
        std::string type;  // empty or "*" for any element
        std::vector<std::string> classes;
        std::vector<std::string> ids;
    };
    enum class Combinator { Descendant, Child };
    struct Rule {
        std::vector<Compound> compounds;  // left to right
        std::vector<Combinator> combinators;  // combinators[i] joins compounds[i] and compounds[i + 1]
        int specificity = 0;
        std::size_t order = 0;
        std::string declarations;
    };

    static bool ParseSelector(std::string_view text, Rule& rule);
    static bool Matches(const Rule& rule, std::size_t index, const CZM_SvgElement& element);

    std::string text_;
    std::vector<Rule> rules_;  // in sheet order
};
