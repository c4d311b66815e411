// CZM_SvgStyleSheet: the rules of a file's <style> elements. Text is gathered with AppendText,
// split into rules once by ParseRules, then looked up per element: class selectors (".a"), type
// selectors ("path"), id selectors ("#b") and comma-separated lists of them. Declarations of later
// rules follow earlier ones, so a caller that applies them in order gets the cascade of equal
// specificity; combinators and pseudo-classes are outside what the reader needs and are skipped.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CZM_SvgStyleSheet {
public:
    void AppendText(std::string_view text) { text_.append(text); }
    /// Starts gathering the text of a new section: text not yet parsed is dropped, the rules
    /// parsed so far stay (one style element may spread its sheet over several sections).
    void RestartText() { text_.clear(); }
    /// Splits the gathered text into rules (comments skipped) and empties it.
    void ParseRules();
    /// The declarations of every class rule matching a name of the class attribute, each followed
    /// by ";"; empty when none matches.
    std::string LookUpClasses(std::string_view classAttribute) const;
    /// Declarations for an element by type, classes and id, in sheet order.
    std::string LookUp(std::string_view type, std::string_view classAttribute, std::string_view id) const;
    bool IsEmpty() const { return rules_.empty(); }

private:
    std::string text_;
    std::vector<std::pair<std::string, std::string>> rules_;  // simple selector, declarations
};
