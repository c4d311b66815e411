/*
 * Keeps a PostScript program's two stacks: operands, stored bottom first in a vector, and
 * dictionaries, searched from the top for a name's meaning. Numbers sit on the operand stack by
 * value and turn into objects when a method here hands them out as objects. Bad depths or counts,
 * missing marks and empty stacks are reported by the return value, with the stack left as it was.
 * The dictionary stack has to be initialised before lookups can find operators.
 */
#include "postscript/postscript_stack.h"

#include "postscript/operators/operator_registry.h"

#include <algorithm>

CZM_PsRef CZM_PostscriptVM_Stack::Pop()
{
    if (entries_.empty()) {
        return nullptr;
    }
    CZM_PsRef top = entries_.back().TakeObject();
    entries_.pop_back();
    return top;
}

// The pointer leads into the vector's own storage, so use it before the next push or pop.
const CZM_PsRef* CZM_PostscriptVM_Stack::Peek(std::int64_t depth) const
{
    if (depth < 0 || static_cast<std::size_t>(depth) >= entries_.size()) {
        return nullptr;
    }
    return &entries_[entries_.size() - 1 - static_cast<std::size_t>(depth)].Object();
}

std::size_t CZM_PostscriptVM_Stack::CountToMark() const
{
    // i is one past the entry under test, which keeps the unsigned counter from passing below
    // zero. With 5 entries and a mark at index 2, the loop stops at i = 3 and returns 2.
    for (std::size_t i = entries_.size(); i > 0; --i) {
        if (entries_[i - 1].IsMark()) {
            return entries_.size() - i;
        }
    }
    return entries_.size();
}

// Marks with other text are passed over, unlike in CountToMark.
std::optional<std::size_t> CZM_PostscriptVM_Stack::FindMark(std::string_view text) const
{
    for (std::size_t i = entries_.size(); i > 0; --i) {
        const CZM_PsOperand& entry = entries_[i - 1];
        if (entry.IsMark() && entry.Object()->Text() == text) {
            return i - 1;
        }
    }
    return std::nullopt;
}

void CZM_PostscriptVM_Stack::ClearToMark()
{
    const std::size_t above = CountToMark();
    const std::size_t keep = entries_.size() - above;
    // keep still counts the mark, hence the minus one: 5 entries with the mark at index 2 give
    // above = 2 and keep = 3, so erasing starts at 2. Without a mark keep is 0 and everything
    // goes.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(keep == 0 ? 0 : keep - 1), entries_.end());
}

CZM_PsRef CZM_PostscriptVM_Stack::BuildArray()
{
    const auto mark = FindMark("[");
    if (!mark) {
        return nullptr;
    }
    // Taking from just above the mark leaves the mark on top for the pop below. A mark of another
    // kind above the "[" becomes an element.
    std::vector<CZM_PsRef> elements = TakeFrom(*mark + 1);
    entries_.pop_back();  // the mark
    return MakePsShared<CZM_PostscriptVM_Object_Array>(std::move(elements));
}

bool CZM_PostscriptVM_Stack::CopyTop(std::int64_t n)
{
    if (n < 0 || static_cast<std::size_t>(n) > entries_.size()) {
        return false;
    }
    // Fixed before the loop, since each push raises the size. Entries are reached by index because
    // a push may reallocate the vector.
    const std::size_t from = entries_.size() - static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        entries_.push_back(entries_[from + i].Copy());
    }
    return true;
}

bool CZM_PostscriptVM_Stack::Roll(std::int64_t n, std::int64_t j)
{
    if (n < 0 || static_cast<std::size_t>(n) > entries_.size()) {
        return false;
    }
    // The modulo below would divide by zero.
    if (n == 0) {
        return true;
    }
    // One rotation by j modulo n: a positive j moves the top entries down.
    const std::int64_t shift = ((j % n) + n) % n;
    // The remainder takes j's sign, so n is added to bring shift into 0 to n - 1. For n = 3 and j
    // = -1 shift is 2, and a b c (top last) becomes b c a.
    const auto first = entries_.end() - n;
    std::rotate(first, entries_.end() - shift, entries_.end());
    return true;
}

std::vector<CZM_PsRef> CZM_PostscriptVM_Stack::TakeFrom(std::size_t from)
{
    // A position past the top yields an empty vector.
    from = std::min(from, entries_.size());
    std::vector<CZM_PsRef> taken;
    taken.reserve(entries_.size() - from);
    for (auto it = entries_.begin() + static_cast<std::ptrdiff_t>(from); it != entries_.end(); ++it) {
        taken.push_back(it->TakeObject());
    }
    // The loop left these entries spent, so they must not stay on the stack.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(from), entries_.end());
    return taken;
}

std::vector<CZM_PsRef> CZM_PostscriptVM_Stack::Entries() const
{
    std::vector<CZM_PsRef> objects;
    objects.reserve(entries_.size());
    for (const CZM_PsOperand& entry : entries_) {
        // Object() also converts a number held by value inside the stack, although this method is
        // const.
        objects.push_back(entry.Object());
    }
    return objects;
}

// ---- Dictionary stack

void CZM_PostscriptVM_DictStack::Init()
{
    Clear();
    systemDict_ = MakePsShared<CZM_PostscriptVM_Object_Dict>("systemdict");
    PopulateSystemDict(*systemDict_);
    globalDict_ = MakePsShared<CZM_PostscriptVM_Object_Dict>("globaldict");
    userDict_ = MakePsShared<CZM_PostscriptVM_Object_Dict>("userdict");
    CZM_PsDictChanges::Note();
    // Bottom to top, so userdict is searched first and systemdict last. The dictionaries made
    // below stay off the stack, and name lookup doesn't reach them unless they are pushed.
    stack_ = {systemDict_, globalDict_, userDict_};
    errorDict_ = MakePsShared<CZM_PostscriptVM_Object_Dict>("errordict");
    internalDict_ = MakePsShared<CZM_PostscriptVM_Object_Dict>("internaldict");
    pageDeviceDict_ = MakePsShared<CZM_PostscriptVM_Object_Dict>("pagedevicedict");
    globalFontDirectory_ = MakePsShared<CZM_PostscriptVM_Object_Dict>("GlobalFontDirectory");
}

void CZM_PostscriptVM_DictStack::Clear()
{
    // Dictionaries can hold each other (userdict in itself, for one), so their entries are
    // emptied before the references go: cycles of shared references would never be freed.
    for (const CZM_PsDictRef& dict : stack_) {
        dict->Clear();
    }
    for (CZM_PsDictRef* dict : {&systemDict_, &globalDict_, &userDict_, &errorDict_, &internalDict_,
                                &pageDeviceDict_, &globalFontDirectory_}) {
        // The fields are null until the first Init.
        if (*dict) {
            (*dict)->Clear();
        }
        dict->reset();
    }
    CZM_PsDictChanges::Note();
    stack_.clear();
}

CZM_PsDictRef CZM_PostscriptVM_DictStack::Pop()
{
    // Init's three dictionaries must stay, so a pop needs at least a fourth.
    if (stack_.size() < 4) {
        return nullptr;
    }
    CZM_PsDictChanges::Note();
    CZM_PsDictRef top = std::move(stack_.back());
    stack_.pop_back();
    return top;
}

const CZM_PsRef* CZM_PostscriptVM_DictStack::LookupDefined(std::string_view key,
                                                           CZM_PostscriptVM_Object_Dict** holder) const
{
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (const CZM_PsRef* value = (*it)->Lookup(key)) {
            // holder is written only on a hit; after a miss it keeps its old value.
            if (holder != nullptr) {
                *holder = it->get();
            }
            return value;
        }
    }
    return nullptr;
}

const CZM_PsRef* CZM_PostscriptVM_DictStack::Lookup(std::string_view key,
                                                    CZM_PostscriptVM_Object_Dict** holder) const
{
    // Real definitions come first, so a file's own "s" wins over the alias for stroke.
    if (const CZM_PsRef* value = LookupDefined(key, holder)) {
        return value;
    }
    struct Alias {
        std::string_view shortName;
        std::string_view fullName;
    };
    static constexpr Alias aliases[] = {
        {"mo", "moveto"},   {"li", "lineto"},       {"cv", "curveto"},        {"cp", "closepath"},
        {"f", "fill"},      {"ef", "eofill"},       {"s", "stroke"},          {"colr", "setcolor"},
        {"gry", "setgray"}, {"rgb", "setrgbcolor"}, {"cmyk", "setcmykcolor"},
    };
    for (const Alias& alias : aliases) {
        if (alias.shortName == key) {
            // No full name is itself a short name, so this recurses only once. It searches the
            // whole stack again, so a redefined "stroke" also serves "s".
            return Lookup(alias.fullName, holder);
        }
    }
    return nullptr;
}

// Never adds a key, and aliases are not tried: storing to "s" leaves "stroke" alone.
bool CZM_PostscriptVM_DictStack::Store(std::string_view key, const CZM_PsRef& value)
{
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if ((*it)->Replace(key, value)) {
            return true;
        }
    }
    return false;
}

CZM_PsDictRef CZM_PostscriptVM_DictStack::FindByName(std::string_view name) const
{
    // Going from the bottom, a permanent dictionary wins over a later one pushed with the same
    // name.
    for (const CZM_PsDictRef& dict : stack_) {
        if (dict->Text() == name) {
            return dict;
        }
    }
    return nullptr;
}
