// How a container answers a style question for its children, one child at a time. The group's
// getters fold their children with CZM_ChildAnswer, one question per walk; CZM_ChildStyleFold
// folds every question a saved object's attributes ask in one walk, and can be fed a few
// children at a time, so a writer can spread the walk of a large group over several calls. Both
// give the same answers by construction: they share the rule.
#pragma once

#include "objects/object.h"

#include <cmath>
#include <cstdint>

/// One question's fold. The first child answers into the asker's value; each further child
/// answers into a scratch value that is never reset, so a child that writes nothing (a
/// container without children, which answers Empty) compares as the child before it, or as
/// `start` when it is the second. Any Mixed answer, or a further child whose value is not
/// exactly the first's (a NaN too), makes the question Mixed; no child at all leaves it Empty.
template <typename T> class CZM_ChildAnswer {
public:
    CZM_ChildAnswer(T value, T start)
        : value_(value)
        , scratch_(start)
    { }

    bool IsMixed() const { return answer_ == CZM_QueryAnswer::Mixed; }
    /// The asker's value, before any child answers.
    void Ask(const T& value) { value_ = value; }
    /// Where the next child writes its answer.
    T& Next() { return asked_ ? scratch_ : value_; }
    /// The next child answered `answer`, its value in Next().
    void Take(CZM_QueryAnswer answer)
    {
        if (IsMixed())
            return;
        const bool differs = answer == CZM_QueryAnswer::Mixed || (asked_ && !(scratch_ == value_));
        answer_ = differs ? CZM_QueryAnswer::Mixed : CZM_QueryAnswer::Same;
        asked_ = true;
    }
    CZM_QueryAnswer Answer() const { return answer_; }
    /// The first child's value (the asker's own while no child answered).
    const T& Value() const { return value_; }

private:
    T value_;
    T scratch_;
    CZM_QueryAnswer answer_ = CZM_QueryAnswer::Empty;
    bool asked_ = false;
};

/// Where a container's scratch value starts for each question: the value the second child is
/// compared as when it answers nothing. Cap, join and miter have no natural one, so an empty
/// container after the first child makes them mixed.
namespace child_answer_start {
inline constexpr CZM_FillType kFillType = CZM_FillType::Color;
inline constexpr std::uint32_t kColor = 0;
inline constexpr double kAlpha = 1.0;
inline constexpr CZM_StrokeType kStrokeType = CZM_StrokeType::Color;
inline constexpr double kStrokeWidth = 1.0;
inline constexpr CZM_LineCap kStrokeCap = static_cast<CZM_LineCap>(-1);
inline constexpr CZM_LineJoin kStrokeJoin = static_cast<CZM_LineJoin>(-1);
inline const double kStrokeMiter = std::nan("");
inline constexpr CZM_CutDrawType kCutDrawType = CZM_CutDrawType::Cut;
inline constexpr CZM_ObjectStyle kStyle = CZM_ObjectStyle::Normal;
inline constexpr CZM_ShadowCorner kShadowType = CZM_ShadowCorner::Pointed;
inline constexpr double kShadowSize = 1.0;
inline constexpr double kShadowMiter = 1.0;
inline constexpr bool kWeld = false;
inline constexpr int kTool = 0;
}  // namespace child_answer_start

/// One answer of an object to a style question, asked with a value that starts at T's default.
template <typename T> struct CZM_StyleAnswer {
    T value {};
    CZM_QueryAnswer answer = CZM_QueryAnswer::Empty;
};

/// The style questions a saved object's attributes answer.
struct CZM_StyleAnswers {
    CZM_StyleAnswer<CZM_FillType> fillType;
    CZM_StyleAnswer<std::uint32_t> fillColor;
    CZM_StyleAnswer<double> fillAlpha;
    CZM_StyleAnswer<CZM_StrokeType> strokeType;
    CZM_StyleAnswer<std::uint32_t> strokeColor;
    CZM_StyleAnswer<double> strokeAlpha;
    CZM_StyleAnswer<double> strokeWidth;
    CZM_StyleAnswer<double> strokeMiter;
    CZM_StyleAnswer<CZM_LineCap> strokeCap;
    CZM_StyleAnswer<CZM_LineJoin> strokeJoin;
    CZM_StyleAnswer<CZM_CutDrawType> cutDrawType;
    CZM_StyleAnswer<CZM_ObjectStyle> style;
    CZM_StyleAnswer<CZM_ShadowCorner> shadowType;
    CZM_StyleAnswer<double> shadowSize;
    CZM_StyleAnswer<double> shadowMiter;
    CZM_StyleAnswer<bool> weld;
    CZM_StyleAnswer<int> tool;

    /// The object's own answers, through its getters.
    static CZM_StyleAnswers Of(const CZM_TalvoObject& object);
};

/// The answers of a container to every question of CZM_StyleAnswers, its children added one at
/// a time in order. A child that is itself such a container is folded in the same walk.
class CZM_ChildStyleFold {
public:
    /// For a container asked with default values, as CZM_StyleAnswers::Of asks.
    CZM_ChildStyleFold();

    /// Whether `object` answers every question by folding its children so: the plain containers
    /// do; a text answers some for itself, and other objects for themselves.
    static bool FoldsChildren(const CZM_TalvoObject& object);

    void Add(const CZM_TalvoObject& child);
    /// Every question is mixed: the children after this one cannot change an answer.
    bool IsSettled() const;
    CZM_StyleAnswers Answers() const;

private:
    /// A fold for a child container, whose first child answers where this fold's next child does.
    CZM_ChildStyleFold Nested();
    /// The nested child's answers, as its getters would have written them into Next().
    void Take(const CZM_ChildStyleFold& nested);
    /// `each(fold, getter)` for every question of `self`.
    template <typename Self, typename Each> static void ForEach(Self& self, Each each);
    /// `each(mine, theirs)` for every question.
    template <typename Other, typename Each> void Pair(Other& other, Each each);

    CZM_ChildAnswer<CZM_FillType> fillType_ {{}, child_answer_start::kFillType};
    CZM_ChildAnswer<std::uint32_t> fillColor_ {{}, child_answer_start::kColor};
    CZM_ChildAnswer<double> fillAlpha_ {{}, child_answer_start::kAlpha};
    CZM_ChildAnswer<CZM_StrokeType> strokeType_ {{}, child_answer_start::kStrokeType};
    CZM_ChildAnswer<std::uint32_t> strokeColor_ {{}, child_answer_start::kColor};
    CZM_ChildAnswer<double> strokeAlpha_ {{}, child_answer_start::kAlpha};
    CZM_ChildAnswer<double> strokeWidth_ {{}, child_answer_start::kStrokeWidth};
    CZM_ChildAnswer<double> strokeMiter_ {{}, child_answer_start::kStrokeMiter};
    CZM_ChildAnswer<CZM_LineCap> strokeCap_ {{}, child_answer_start::kStrokeCap};
    CZM_ChildAnswer<CZM_LineJoin> strokeJoin_ {{}, child_answer_start::kStrokeJoin};
    CZM_ChildAnswer<CZM_CutDrawType> cutDrawType_ {{}, child_answer_start::kCutDrawType};
    CZM_ChildAnswer<CZM_ObjectStyle> style_ {{}, child_answer_start::kStyle};
    CZM_ChildAnswer<CZM_ShadowCorner> shadowType_ {{}, child_answer_start::kShadowType};
    CZM_ChildAnswer<double> shadowSize_ {{}, child_answer_start::kShadowSize};
    CZM_ChildAnswer<double> shadowMiter_ {{}, child_answer_start::kShadowMiter};
    CZM_ChildAnswer<bool> weld_ {{}, child_answer_start::kWeld};
    CZM_ChildAnswer<int> tool_ {{}, child_answer_start::kTool};
};
