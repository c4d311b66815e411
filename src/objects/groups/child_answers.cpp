/*
 * Collects the style properties of objects as value and answer pairs. CZM_StyleAnswers::Of asks
 * one object directly, while CZM_ChildStyleFold merges the answers of many children, added one at
 * a time through Add and read back with Answers. A nested container is folded on its own by Nested
 * and then merged by Take, so it counts as a single child. Properties already mixed are not asked
 * again, and a nested walk stops once all of them are. ForEach and Pair hold the property lists
 * that the fold's other steps run on.
 */
#include "objects/groups/child_answers.h"

#include "objects/groups/object_group_base.h"
#include "objects/text/object_group_text.h"

namespace {

// Spelling out Getter<T> at each use fixes T and selects the const member function that takes a
// T&, which a bare member pointer could not do if the name is overloaded.
template <typename T> using Getter = CZM_QueryAnswer (CZM_TalvoObject::*)(T&) const;

template <typename T> CZM_StyleAnswer<T> Ask(const CZM_TalvoObject& object, Getter<T> get)
{
    CZM_StyleAnswer<T> answer;
    answer.answer = (object.*get)(answer.value);
    return answer;
}

template <typename T> CZM_StyleAnswer<T> Answer(const CZM_ChildAnswer<T>& fold)
{
    // The order matters here: the value comes first, then the answer.
    return {fold.Value(), fold.Answer()};
}

}  // namespace

// The properties listed here must match those in Answers, ForEach and Pair. One left out of this
// list keeps the default it has in a new CZM_StyleAnswers.
CZM_StyleAnswers CZM_StyleAnswers::Of(const CZM_TalvoObject& object)
{
    CZM_StyleAnswers a;
    a.fillType = Ask(object, Getter<CZM_FillType> {&CZM_TalvoObject::GetFillType});
    a.fillColor = Ask(object, Getter<std::uint32_t> {&CZM_TalvoObject::GetFillColor});
    a.fillAlpha = Ask(object, Getter<double> {&CZM_TalvoObject::GetFillAlpha});
    a.strokeType = Ask(object, Getter<CZM_StrokeType> {&CZM_TalvoObject::GetStrokeType});
    a.strokeColor = Ask(object, Getter<std::uint32_t> {&CZM_TalvoObject::GetStrokeColor});
    a.strokeAlpha = Ask(object, Getter<double> {&CZM_TalvoObject::GetStrokeAlpha});
    a.strokeWidth = Ask(object, Getter<double> {&CZM_TalvoObject::GetStrokeWidth});
    a.strokeMiter = Ask(object, Getter<double> {&CZM_TalvoObject::GetStrokeMiter});
    a.strokeCap = Ask(object, Getter<CZM_LineCap> {&CZM_TalvoObject::GetStrokeCap});
    a.strokeJoin = Ask(object, Getter<CZM_LineJoin> {&CZM_TalvoObject::GetStrokeJoin});
    a.cutDrawType = Ask(object, Getter<CZM_CutDrawType> {&CZM_TalvoObject::GetCutDrawType});
    a.style = Ask(object, Getter<CZM_ObjectStyle> {&CZM_TalvoObject::GetStyle});
    a.shadowType = Ask(object, Getter<CZM_ShadowCorner> {&CZM_TalvoObject::GetShadowType});
    a.shadowSize = Ask(object, Getter<double> {&CZM_TalvoObject::GetShadowSize});
    a.shadowMiter = Ask(object, Getter<double> {&CZM_TalvoObject::GetShadowMiter});
    a.weld = Ask(object, Getter<bool> {&CZM_TalvoObject::GetWeld});
    a.tool = Ask(object, Getter<int> {&CZM_TalvoObject::GetTool});
    return a;
}

CZM_ChildStyleFold::CZM_ChildStyleFold() = default;

bool CZM_ChildStyleFold::FoldsChildren(const CZM_TalvoObject& object)
{
    // A text group is excluded even where it derives from the group base, so Add asks the text
    // itself instead of folding its children.
    return dynamic_cast<const CZM_TalvoObjectGroup_Base*>(&object) != nullptr
        && dynamic_cast<const CZM_TalvoObjectGroupText*>(&object) == nullptr;
}

// Self is deduced as const or non-const, so Add, which changes the folds, and IsSettled, which
// only reads them, share one list. A property missing here would never be asked of a child, nor
// counted in IsSettled.
template <typename Self, typename Each> void CZM_ChildStyleFold::ForEach(Self& self, Each each)
{
    each(self.fillType_, Getter<CZM_FillType> {&CZM_TalvoObject::GetFillType});
    each(self.fillColor_, Getter<std::uint32_t> {&CZM_TalvoObject::GetFillColor});
    each(self.fillAlpha_, Getter<double> {&CZM_TalvoObject::GetFillAlpha});
    each(self.strokeType_, Getter<CZM_StrokeType> {&CZM_TalvoObject::GetStrokeType});
    each(self.strokeColor_, Getter<std::uint32_t> {&CZM_TalvoObject::GetStrokeColor});
    each(self.strokeAlpha_, Getter<double> {&CZM_TalvoObject::GetStrokeAlpha});
    each(self.strokeWidth_, Getter<double> {&CZM_TalvoObject::GetStrokeWidth});
    each(self.strokeMiter_, Getter<double> {&CZM_TalvoObject::GetStrokeMiter});
    each(self.strokeCap_, Getter<CZM_LineCap> {&CZM_TalvoObject::GetStrokeCap});
    each(self.strokeJoin_, Getter<CZM_LineJoin> {&CZM_TalvoObject::GetStrokeJoin});
    each(self.cutDrawType_, Getter<CZM_CutDrawType> {&CZM_TalvoObject::GetCutDrawType});
    each(self.style_, Getter<CZM_ObjectStyle> {&CZM_TalvoObject::GetStyle});
    each(self.shadowType_, Getter<CZM_ShadowCorner> {&CZM_TalvoObject::GetShadowType});
    each(self.shadowSize_, Getter<double> {&CZM_TalvoObject::GetShadowSize});
    each(self.shadowMiter_, Getter<double> {&CZM_TalvoObject::GetShadowMiter});
    each(self.weld_, Getter<bool> {&CZM_TalvoObject::GetWeld});
    each(self.tool_, Getter<int> {&CZM_TalvoObject::GetTool});
}

// Walks two folds side by side, matching each property with its counterpart. Nested uses it to
// pass state down to a new fold and Take to bring results back up, so a property missing here
// would be lost for children inside containers.
template <typename Other, typename Each> void CZM_ChildStyleFold::Pair(Other& other, Each each)
{
    each(fillType_, other.fillType_);
    each(fillColor_, other.fillColor_);
    each(fillAlpha_, other.fillAlpha_);
    each(strokeType_, other.strokeType_);
    each(strokeColor_, other.strokeColor_);
    each(strokeAlpha_, other.strokeAlpha_);
    each(strokeWidth_, other.strokeWidth_);
    each(strokeMiter_, other.strokeMiter_);
    each(strokeCap_, other.strokeCap_);
    each(strokeJoin_, other.strokeJoin_);
    each(cutDrawType_, other.cutDrawType_);
    each(style_, other.style_);
    each(shadowType_, other.shadowType_);
    each(shadowSize_, other.shadowSize_);
    each(shadowMiter_, other.shadowMiter_);
    each(weld_, other.weld_);
    each(tool_, other.tool_);
}

void CZM_ChildStyleFold::Add(const CZM_TalvoObject& child)
{
    // A container without children answers Empty whichever way it is asked.
    if (child.HasChildren() && FoldsChildren(child)) {
        // The nested fold starts from what this one already knows, so the grandchildren are not
        // asked about properties that are mixed out here.
        CZM_ChildStyleFold nested = Nested();
        for (const auto& grandchild : child.Children()) {
            // Tested before each grandchild, so a container whose properties are all mixed at the
            // start reads none of them.
            if (nested.IsSettled())
                break;
            nested.Add(*grandchild);
        }
        Take(nested);
        return;
    }
    // The getter writes its value into the slot from Next() while the argument is evaluated, so
    // the value is in place before Take receives the answer.
    ForEach(*this, [&](auto& fold, auto get) {
        if (!fold.IsMixed())
            fold.Take((child.*get)(fold.Next()));
    });
}

// Called on the outer fold. It is not const because Next() gives out the outer fold's own slot.
CZM_ChildStyleFold CZM_ChildStyleFold::Nested()
{
    CZM_ChildStyleFold nested;
    nested.Pair(*this, [](auto& inner, auto& outer) {
        if (outer.IsMixed())
            inner.Take(CZM_QueryAnswer::Mixed);  // nothing more to learn of it
        else
            inner.Ask(outer.Next());
    });
    return nested;
}

void CZM_ChildStyleFold::Take(const CZM_ChildStyleFold& nested)
{
    Pair(nested, [](auto& outer, const auto& inner) {
        if (outer.IsMixed())
            return;
        // The value must be stored before the answer is taken, the same order in which a getter's
        // result arrives in Add.
        outer.Next() = inner.Value();
        outer.Take(inner.Answer());
    });
}

bool CZM_ChildStyleFold::IsSettled() const
{
    // Settled means that every property is mixed: with 16 of the 17 mixed the walk goes on, since
    // the last one can still change.
    bool settled = true;
    ForEach(*this, [&](const auto& fold, auto) { settled = settled && fold.IsMixed(); });
    return settled;
}

// Copies out the present state without closing the fold, so more children can be added afterwards.
CZM_StyleAnswers CZM_ChildStyleFold::Answers() const
{
    CZM_StyleAnswers a;
    a.fillType = Answer(fillType_);
    a.fillColor = Answer(fillColor_);
    a.fillAlpha = Answer(fillAlpha_);
    a.strokeType = Answer(strokeType_);
    a.strokeColor = Answer(strokeColor_);
    a.strokeAlpha = Answer(strokeAlpha_);
    a.strokeWidth = Answer(strokeWidth_);
    a.strokeMiter = Answer(strokeMiter_);
    a.strokeCap = Answer(strokeCap_);
    a.strokeJoin = Answer(strokeJoin_);
    a.cutDrawType = Answer(cutDrawType_);
    a.style = Answer(style_);
    a.shadowType = Answer(shadowType_);
    a.shadowSize = Answer(shadowSize_);
    a.shadowMiter = Answer(shadowMiter_);
    a.weld = Answer(weld_);
    a.tool = Answer(tool_);
    return a;
}
