// CZM_DrawCostLine: whether the page draws slowly enough for a move of everything to go one way
// rather than another, judged from what its latest drawing cost: its whole drawing, for a move
// shown from its picture; the area of the move, for one whose slices it spares. The measure
// wanders from one drawing to the next with the machine's load; a page near the line would go
// one way on one key and the other on the next. So the line is crossed one way at its height and
// back only well under it.
#pragma once

class CZM_DrawCostLine {
public:
    /// A page is slow once a drawing costs `line` or more, and stays slow while each costs `kept`
    /// times the line or more (`kept` at most 1).
    constexpr CZM_DrawCostLine(double line, double kept)
        : line_(line)
        , kept_(kept)
    { }

    /// A line of 0 finds every page slow. The latest drawing is judged against the line moved as
    /// a new one would be: a page it finds slow stays so while its drawings keep the moved line's
    /// share.
    constexpr void SetLine(double line)
    {
        line_ = line;
        slow_ = IsSlow();
    }

    /// After a whole drawing of the page: what it cost.
    constexpr void Note(double cost)
    {
        last_ = cost;
        slow_ = IsSlow();
    }

    /// The latest drawing reaches the line that applies: the full one for a page found fast so
    /// far, the lower one for a page found slow.
    constexpr bool IsSlow() const { return last_ >= (slow_ ? line_ * kept_ : line_); }

    /// What the latest drawing cost.
    constexpr double Last() const { return last_; }

private:
    double line_;
    double kept_;
    double last_ = 0.0;
    bool slow_ = false;
};
