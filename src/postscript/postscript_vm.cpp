/*
 * Runs a PostScript program: RunStream resets the run's state, reads the header, then takes tokens
 * from the scanner until an end comment, an error or a limit. Numbers go straight to the operand
 * stack, structuring comments to HandleComment, which may run a nested section with the same
 * scanner, and the rest to ExecuteObject. A name leads through LookupName to ExecuteHeld, which
 * runs procedures, strings and further names by recursion. A false return unwinds all these
 * levels, with the reason in error_, exitFlag or stopFlag. Once limited_ is set, each later Step
 * or Spend fails until the next RunStream.
 */
#include "postscript/postscript_vm.h"

#include "foundation/system/depth_guard.h"
#include "postscript/operators/operator_registry.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

CZM_PostscriptVM::CZM_PostscriptVM() = default;

// The clip is told again at each call, since the current graphics state, and its clip with it, may
// have changed since the last paint.
CZM_PostscriptVM_Painter* CZM_PostscriptVM::PainterUnderClip()
{
    if (painter_ != nullptr)
        painter_->SetClip(GState().clip);
    return painter_;
}

CZM_PostscriptVM::~CZM_PostscriptVM()
{
    // Containers can hold themselves; emptying every one that is still alive frees the cycles.
    operands_.Clear();
    EndRun();
    for (const auto& weak : containers_) {
        // The lock keeps the container alive while it is emptied, even if its own cells held the
        // last other reference. Containers freed by an earlier round lock to null and are passed
        // over.
        if (const CZM_PsRef container = weak.lock()) {
            if (auto* array = AsPsArray(container)) {
                array->ReleaseCells();
            } else if (auto* dict = AsPsDict(container)) {
                dict->Clear();
            }
        }
    }
}

// EndRun leaves these fonts in place, so they can still be asked for after the run.
void CZM_PostscriptVM::AddEmbeddedFont(const std::string& name, std::shared_ptr<CZM_OutlineFont> font)
{
    embeddedFonts_[name] = std::move(font);
}

std::shared_ptr<CZM_OutlineFont> CZM_PostscriptVM::EmbeddedFont(const std::string& name) const
{
    const auto it = embeddedFonts_.find(name);
    return it != embeddedFonts_.end() ? it->second : nullptr;
}

void CZM_PostscriptVM::SetPageSize(double width, double height)
{
    // Written as a negated "greater than zero", the test also turns away NaN, for which each
    // comparison is false; isfinite then turns away infinity.
    if (pageShown_ || !(width > 0.0 && height > 0.0) || !std::isfinite(width) || !std::isfinite(height))
        return;
    pageBox_ = {0.0, 0.0, width, height};
    pageSizeSet_ = true;
}

// The limits and flags are set before ReadHeader, because the scanner already works with this
// context while it reads the header. What the caller set beforehand (painter, page box, work
// limit) is not reset.
bool CZM_PostscriptVM::RunStream(std::span<const std::uint8_t> bytes)
{
    error_ = CZM_PsError::None;
    steps_ = 0;
    // A file of 1,000 bytes may take 1,000,000 + 4 * 1,000 = 1,004,000 steps; AllowSteps can raise
    // this while the run goes on.
    maxSteps_ = kMinSteps + kStepsPerByte * bytes.size();
    budget_ = 0;
    depth_ = 0;
    documentDepth_ = 0;
    limited_ = false;
    refused_ = false;
    started_ = false;
    readToEnd_ = false;
    illustrator_ = false;
    pageSizeSet_ = false;
    pageShown_ = false;
    stoppedByLimit_ = false;
    picturesLeftOut_ = 0;
    exitFlag = stopFlag = false;
    if (workLimit_ == nullptr) {
        // Emplaced anew for each run, so that the default allowance counts from this start and not
        // from an earlier run's.
        ownLimit_.emplace();
    }
    // Zero makes the first step look at the clock: 1 < 0 is false, so CheckWorkLimit runs and puts
    // the next look at step 1,025.
    nextLimitCheck_ = 0;
    scanner_.Attach(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The first call comes at 5 MiB, so the offset told, 1 MiB less, is at least 4 MiB and cannot
    // wrap below zero. Without a listener SIZE_MAX keeps the test in NotePassedBytes from passing.
    nextPassed_ = passed_ ? kBytesKeptBehind + kBytesPassedStep : SIZE_MAX;
    if (!ReadHeader()) {
        return false;
    }
    started_ = true;
    dictStack_.Init();
    if (illustrator_) {
        auto ai = MakeDict("systemai_dict");
        PopulateAiDict(*ai);
        // Pushed after Init, this dictionary lies above the ones the stack starts with, so its
        // operators are found before theirs.
        dictStack_.Push(std::move(ai));
    }
    halftones_.Init();
    resources_.Init();
    // Cleared after the set-up above, so that a later `restore` has only the program's own changes
    // to put back. The user dictionary comes with the stack and not from MakeDict, so it is joined
    // to the journal by hand.
    journal_.Clear();
    dictStack_.UserDict()->KeepJournal(&journal_);
    running_ = true;
    for (;;) {
        NotePassedBytes();
        CZM_PsRef token;
        CZM_PsNumber number;
        if (!scanner_.Next(*this, token, number)) {
            const CZM_PsError scanError = scanner_.GetError();
            readToEnd_ = scanError == CZM_PsError::None;
            // Input that ends without an end comment counts as a failure, given as StackUnderflow;
            // readToEnd_ tells it apart from a real underflow.
            error_ = scanError != CZM_PsError::None ? scanError : CZM_PsError::StackUnderflow;
            EndRun();
            return false;
        }
        // A null token means that the scanner read a number, which is in `number`.
        const bool ok = !token                         ? PushNumbers(scanner_, number)
            : token->Is(CZM_PsKind::CommentStructured) ? HandleComment(token)
                                                       : ExecuteObject(std::move(token));
        // Looked at before `ok`, because a refusal ends the run whatever the call returned.
        if (refused_) {
            EndRun();
            return false;
        }
        if (!ok) {
            // An `exit` or `stop` that unwound this far met no loop or `stopped` to take it, so it
            // becomes an error here. A false with neither a flag nor an error is an orderly end
            // and returns true.
            if (exitFlag && error_ == CZM_PsError::None) {
                error_ = CZM_PsError::Exit;
            } else if (stopFlag && error_ == CZM_PsError::None) {
                error_ = CZM_PsError::Stop;
            }
            EndRun();
            return error_ == CZM_PsError::None;
        }
        if (!running_) {
            EndRun();
            return true;
        }
    }
}

namespace {

/// An Illustrator document names itself in its header: "%AI5_FileFormat" and the like, or its
/// creator.
bool MarksIllustrator(const CZM_PostscriptVM_Object_CommentStructured& comment)
{
    if (comment.AiVersion() > 0) {
        return true;
    }
    if (!comment.Text().starts_with("%%Creator:")) {
        return false;
    }
    if (comment.Text().find("Illustrator") != std::string::npos) {
        return true;  // "%%Creator:Illustrator(TM) 1.0", written without a space
    }
    for (const std::string& argument : comment.Arguments()) {
        if (argument.starts_with("Illustrator")) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CZM_PostscriptVM::ReadHeader()
{
    if (!scanner_.FindHeader()) {
        return false;
    }
    // The header comments end at "%%EndComments" or at the first token that is no comment; the
    // other comments of the header say nothing the run needs. A file that ends inside its header
    // holds no drawing.
    for (;;) {
        CZM_PsRef token = scanner_.Next(*this);
        if (!token) {
            return false;
        }
        if (!token->Is(CZM_PsKind::CommentStructured)) {
            // Drawing begins: whatever it is, it is the file's first instruction and runs.
            scanner_.PushBack(std::move(token));
            return true;
        }
        const auto& comment = static_cast<const CZM_PostscriptVM_Object_CommentStructured&>(*token);
        // One matching comment is enough: later header comments cannot take the mark back.
        illustrator_ = illustrator_ || MarksIllustrator(comment);
        if (comment.CommentKind() == CZM_PsCommentKind::EndComments) {
            return true;
        }
    }
}

// False ends the section or run that called. The set-up sections are run with recovery, pages and
// layers without, so an error in a page's own drawing ends the run.
bool CZM_PostscriptVM::HandleComment(const CZM_PsRef& object)
{
    const auto& comment = static_cast<const CZM_PostscriptVM_Object_CommentStructured&>(*object);
    switch (comment.CommentKind()) {
    case CZM_PsCommentKind::BeginProlog:
        return RunSection(CZM_PsCommentKind::EndProlog, true);
    case CZM_PsCommentKind::BeginResource:
        return RunSection(CZM_PsCommentKind::EndResource, true);
    case CZM_PsCommentKind::BeginSetup:
        return RunSection(CZM_PsCommentKind::EndSetup, true);
    case CZM_PsCommentKind::BeginPageSetup:
        return RunSection(CZM_PsCommentKind::EndPageSetup, true);
    case CZM_PsCommentKind::BeginDefaults:
        return RunSection(CZM_PsCommentKind::EndDefaults, true);
    case CZM_PsCommentKind::Page:
        // The pages after the one the painter took are not run: a long document would spend the
        // run's limits on marks nobody takes.
        if (documentDepth_ == 0 && painter_ != nullptr && painter_->TakesNoMorePages()) {
            running_ = false;
            return true;
        }
        return RunSection(CZM_PsCommentKind::PageTrailer, false);
    case CZM_PsCommentKind::AiBeginLayer:
        return RunSection(CZM_PsCommentKind::AiEndLayer, false);
    case CZM_PsCommentKind::Trailer:
    case CZM_PsCommentKind::Eof:
        // The end of an embedded file is not the end of this one.
        if (documentDepth_ == 0) {
            running_ = false;
        }
        return true;
    case CZM_PsCommentKind::BeginDocument:
        ++documentDepth_;
        return true;
    case CZM_PsCommentKind::EndDocument:
        // A stray end is passed over. Below zero, the depth would no longer match the test for 0
        // above, and the file's own trailer would not end the run.
        if (documentDepth_ > 0) {
            --documentDepth_;
        }
        return true;
    case CZM_PsCommentKind::IncludeResource:
        if (comment.Arguments().size() >= 2 && comment.Arguments()[0] == "procset") {
            // The operators that push dictionaries are not involved here, so the stack's limit is
            // tested by hand. Setting limited_ keeps RunSection from passing over the failure as a
            // bad set-up.
            if (dictStack_.Count() >= kMaxDictionaries) {
                limited_ = true;
                return Fail(CZM_PsError::LimitCheck);
            }
            // A new, empty dictionary goes on the stack under the procset's name; nothing is
            // loaded. If the budget is spent there is none to push, and the next Step fails
            // because Charge has set limited_.
            if (CZM_PsDictRef dict = MakeDict(comment.Arguments()[1])) {
                dictStack_.Push(std::move(dict));
            }
        }
        return true;
    case CZM_PsCommentKind::AiBeginRaster:
        // The raster runs; a section it cannot read is passed over to its end.
        return RunSection(CZM_PsCommentKind::AiEndRaster, true);
    case CZM_PsCommentKind::AiBeginNonPrinting:
        return SkipSection(CZM_PsCommentKind::AiEndNonPrinting);
    case CZM_PsCommentKind::AiBeginPalette:
        return SkipSection(CZM_PsCommentKind::AiEndPalette);
    default:
        return true;
    }
}

// Returns true when the section is over and the caller may read on, false when the caller must
// unwind too.
bool CZM_PostscriptVM::RunSection(CZM_PsCommentKind end, bool recover)
{
    CZM_DepthGuard guard(depth_);
    if (depth_ > kMaxDepth) {
        limited_ = true;
        return Fail(CZM_PsError::LimitCheck);
    }
    // Remembers which document this section belongs to. For a page begun at depth 0, a page
    // comment inside an embedded document comes at depth 1 and so does not end it.
    const int documentDepth = documentDepth_;
    while (running_) {
        NotePassedBytes();
        CZM_PsRef token;
        CZM_PsNumber number;
        if (!scanner_.Next(*this, token, number)) {
            const CZM_PsError scanError = scanner_.GetError();
            readToEnd_ = scanError == CZM_PsError::None;
            error_ = scanError != CZM_PsError::None ? scanError : CZM_PsError::StackUnderflow;
            return false;
        }
        if (!token) {
            if (PushNumbers(scanner_, number)) {
                continue;
            }
        } else if (token->Is(CZM_PsKind::CommentStructured)) {
            const auto kind
                = static_cast<const CZM_PostscriptVM_Object_CommentStructured&>(*token).CommentKind();
            if (kind == end) {
                return true;
            }
            // A page without a trailer ends where the next page of its document begins, which
            // runs beside it rather than within it: a long document's pages never nest deeper.
            if (end == CZM_PsCommentKind::PageTrailer && kind == CZM_PsCommentKind::Page
                && documentDepth_ == documentDepth) {
                // Pushed back, the comment is read again by the caller, whose HandleComment asks
                // the painter afresh whether it takes more pages.
                scanner_.PushBack(std::move(token));
                return true;
            }
            if (!HandleComment(token)) {
                return false;
            }
            continue;
        } else if (ExecuteObject(std::move(token))) {
            continue;
        }
        // After a limit, each further Step would fail as well, so there is nothing to recover for.
        if (!recover || refused_ || limited_) {
            return false;
        }
        // A set-up that fails is passed over to its end (its own, or that of a set-up it lies
        // before); what follows may still draw.
        exitFlag = stopFlag = false;
        for (;;) {
            CZM_PsRef skipped = scanner_.Next(*this);
            if (!skipped) {
                return false;
            }
            if (!skipped->Is(CZM_PsKind::CommentStructured)) {
                continue;
            }
            const auto kind
                = static_cast<const CZM_PostscriptVM_Object_CommentStructured&>(*skipped).CommentKind();
            if (kind == end || kind == CZM_PsCommentKind::EndSetup
                || kind == CZM_PsCommentKind::EndPageSetup) {
                return true;
            }
            if (kind == CZM_PsCommentKind::Eof) {
                running_ = false;
                return true;
            }
        }
    }
    // Reached when something inside cleared running_, such as a trailer comment within a page. The
    // false unwinds the enclosing sections, and RunStream, finding no error set, still returns
    // true.
    return false;
}

// Reads and drops tokens without running them. The first comment of kind `end` closes the section,
// so sections of one kind are not matched in pairs.
bool CZM_PostscriptVM::SkipSection(CZM_PsCommentKind end)
{
    while (running_) {
        CZM_PsRef token = scanner_.Next(*this);
        if (!token) {
            return false;
        }
        if (token->Is(CZM_PsKind::CommentStructured)
            && static_cast<const CZM_PostscriptVM_Object_CommentStructured&>(*token).CommentKind() == end) {
            return true;
        }
    }
    return false;
}

bool CZM_PostscriptVM::Spend(std::uint64_t elements)
{
    // A program that catches the LimitCheck with `stopped` gets no further: the flag outlasts the
    // error code.
    if (limited_) {
        return Fail(CZM_PsError::LimitCheck);
    }
    // Whole steps only: 160 elements cost 10, and a walk of 15 or fewer costs nothing beyond the
    // operator's own step.
    steps_ += elements / kElementsPerStep;
    if (steps_ > maxSteps_) {
        limited_ = true;
        return Fail(CZM_PsError::LimitCheck);
    }
    return WithinWorkLimit();
}

void CZM_PostscriptVM::TellPassedBytes()
{
    // At 5 MiB the caller is told 4 MiB, and the next call waits for 9 MiB.
    const std::size_t at = scanner_.Position();
    nextPassed_ = at + kBytesPassedStep;
    passed_(at - kBytesKeptBehind);
}

bool CZM_PostscriptVM::CheckWorkLimit()
{
    nextLimitCheck_ = steps_ + kStepsPerLimitCheck;
    const CZM_WorkLimit& limit = workLimit_ != nullptr ? *workLimit_ : *ownLimit_;
    if (!limit.Reached()) {
        return true;
    }
    limited_ = true;
    // Tells the caller that time or Cancel ended the run, which the error code alone does not: the
    // step and budget limits give LimitCheck too.
    stoppedByLimit_ = true;
    return Fail(CZM_PsError::LimitCheck);
}

// Units are not given back when an object is freed, so the budget bounds what a run makes in all,
// not what it holds at one time.
bool CZM_PostscriptVM::Charge(std::uint64_t units)
{
    budget_ += units;
    if (budget_ > kMaxBudget) {
        limited_ = true;
        return Fail(CZM_PsError::LimitCheck);
    }
    return true;
}

CZM_PsShared<CZM_PostscriptVM_Object_Array> CZM_PostscriptVM::MakeArray(std::size_t count)
{
    // Charged before the memory is taken. The extra unit makes empty arrays cost something too; of
    // arrays with 1,000,000 cells, the sixteenth is refused, as 16 * 1,000,001 is past 16,000,000.
    if (!Charge(count + 1)) {
        return nullptr;
    }
    auto array = MakePsShared<CZM_PostscriptVM_Object_Array>(count);
    Track(array);
    return array;
}

CZM_PsShared<CZM_PostscriptVM_Object_Array>
CZM_PostscriptVM::MakeArray(CZM_PostscriptVM_Object_Array::Storage elements, bool executable)
{
    if (!Charge(elements.size() + 1)) {
        return nullptr;
    }
    auto array = MakePsShared<CZM_PostscriptVM_Object_Array>(std::move(elements), executable);
    Track(array);
    return array;
}

CZM_PsShared<CZM_PostscriptVM_Object_String> CZM_PostscriptVM::MakeString(std::size_t count)
{
    // One unit for eight bytes, and one for the string itself: 80 bytes cost 11. Strings hold no
    // references and cannot form cycles, so they are not tracked.
    if (!Charge(count / 8 + 1)) {
        return nullptr;
    }
    return MakePsShared<CZM_PostscriptVM_Object_String>(count);
}

CZM_PsDictRef CZM_PostscriptVM::MakeDict(std::string name)
{
    // Pays for the dictionary alone; entries are charged where they are added, as in
    // BuildDictionary.
    if (!Charge(1)) {
        return nullptr;
    }
    auto dict = MakePsShared<CZM_PostscriptVM_Object_Dict>(std::move(name));
    if (!globalMode) {
        dict->KeepJournal(&journal_);
    }
    Track(dict);
    return dict;
}

bool CZM_PostscriptVM::ExecuteObject(CZM_PsRef object)
{
    if (!object) {
        return false;
    }
    if (!Step()) {
        return false;
    }
    switch (object->GetKind()) {
    case CZM_PsKind::Name:
        if (object->IsExecutable()) {
            const CZM_PsRef* found = LookupName(*object);
            if (found == nullptr) {
                // An undefined name is left on the stack; prologs rely on names they never define.
                Push(std::move(object));
                return true;
            }
            const CZM_PsRef value = *found;  // the dictionary may change while it runs
            return ExecuteHeld(value);
        }
        if (object->Text() == "EPS2Write") {
            // Such a file carries a PDF interpreter of its own and its page in PDF operators.
            refused_ = true;
            running_ = false;
            return Fail(CZM_PsError::Refused);
        }
        Push(std::move(object));
        return true;
    case CZM_PsKind::Operator:
        return static_cast<const CZM_PostscriptVM_Object_Operator&>(*object).Run(*this);
    case CZM_PsKind::Mark:
        if (object->Text() == "]") {
            // Paid before the array is built, so that the walk over the operands is counted even
            // if building fails.
            if (!Spend(operands_.CountToMark())) {
                return false;
            }
            CZM_PsRef array = operands_.BuildArray();
            if (!array) {
                return Fail(CZM_PsError::TypeCheck);
            }
            if (!Charge(static_cast<std::uint64_t>(array->GetLength()) + 1)) {
                return false;
            }
            Track(array);
            Push(std::move(array));
            return true;
        }
        if (object->Text() == ">>") {
            return BuildDictionary();
        }
        // The mark keeps its text, by which BuildDictionary tells "<<" from "[".
        Push(MakePsShared<CZM_PostscriptVM_Object_Mark>(object->Text()));
        return true;
    case CZM_PsKind::Comment:
    case CZM_PsKind::CommentStructured:
        return true;
    // A procedure met as a token or an element is only pushed; the same array found as a name's
    // value runs in ExecuteHeld. In `/f {1 add} def 2 f` the body is pushed at its definition and
    // runs at `f`, leaving 3.
    default:
        Push(std::move(object));
        return true;
    }
}

bool CZM_PostscriptVM::PushNumbers(CZM_PostscriptVM_Scanner& scanner, CZM_PsNumber number)
{
    do {
        // Each number costs a step, as any other token does, so a long run of them still meets the
        // step, operand and time limits.
        if (!Step()) {
            return false;
        }
        operands_.PushNumber(number);
    } while (scanner.NextShortNumber(number));
    return true;
}

bool CZM_PostscriptVM::ExecuteValue(const CZM_PsRef& value)
{
    // A procedure is held while it runs, by a copy that lives until the call returns: it may be
    // redefined (or emptied) by its own elements.
    return value->IsProcedure() ? ExecuteHeld(CZM_PsRef(value)) : ExecuteHeld(value);
}

bool CZM_PostscriptVM::ExecuteHeld(const CZM_PsRef& value)
{
    switch (value->GetKind()) {
    case CZM_PsKind::Operator:
        return static_cast<const CZM_PostscriptVM_Object_Operator&>(*value).Run(*this);
    case CZM_PsKind::Array:
        if (value->IsExecutable()) {
            return ExecuteProcedure(static_cast<const CZM_PostscriptVM_Object_Array&>(*value));
        }
        break;
    case CZM_PsKind::Name:
        if (value->IsExecutable()) {
            // A name may stand for another name, or for itself: after `/a /a cvx def`, running `a`
            // would recurse without end, and this depth test stops it.
            CZM_DepthGuard guard(depth_);
            if (depth_ > kMaxDepth) {
                limited_ = true;
                return Fail(CZM_PsError::LimitCheck);
            }
            return ExecuteObject(value);
        }
        break;
    case CZM_PsKind::String:
        if (value->IsExecutable()) {
            return ExecuteString(static_cast<const CZM_PostscriptVM_Object_String&>(*value));
        }
        break;
    case CZM_PsKind::Mark:
        if (value->IsExecutable()) {
            return ExecuteObject(value);  // "[" or "]" taken out of a procedure
        }
        break;
    default:
        break;
    }
    Push(value->Duplicate());
    return true;
}

bool CZM_PostscriptVM::ExecuteString(const CZM_PostscriptVM_Object_String& string)
{
    CZM_DepthGuard guard(depth_);
    if (depth_ > kMaxDepth) {
        limited_ = true;
        return Fail(CZM_PsError::LimitCheck);
    }
    // The text is copied: the program may overwrite its own string while it runs.
    const std::string text(string.View());
    // A scanner of its own leaves the file's place untouched. Structuring comments in the text go
    // to ExecuteObject, which does nothing with them, so a string cannot begin a page or end the
    // file.
    CZM_PostscriptVM_Scanner scanner;
    scanner.Attach(text);
    for (;;) {
        CZM_PsRef token;
        CZM_PsNumber number;
        if (!scanner.Next(*this, token, number)) {
            return scanner.GetError() == CZM_PsError::None ? true : Fail(scanner.GetError());
        }
        if (!(token ? ExecuteObject(std::move(token)) : PushNumbers(scanner, number))) {
            return false;
        }
    }
}

bool CZM_PostscriptVM::ExecuteProcedure(const CZM_PostscriptVM_Object_Array& procedure)
{
    CZM_DepthGuard guard(depth_);
    if (depth_ > kMaxDepth) {
        limited_ = true;
        return Fail(CZM_PsError::LimitCheck);
    }
    if (!Step()) {
        return false;  // also an empty procedure is work: `{} loop` ends at the step limit
    }
    // Size and cell are read afresh each round, so a cell that the procedure overwrites ahead of
    // itself runs with its new content.
    for (std::size_t i = 0; i < procedure.Size(); ++i) {
        if (!ExecuteElement(procedure.At(i))) {
            return false;
        }
    }
    return true;
}

bool CZM_PostscriptVM::ExecuteElement(const CZM_PsRef& element)
{
    // An operator or an executable name, most of what procedures hold, runs from the cell itself:
    // neither is read again once it acts, so a procedure that stores into its own cells while it
    // runs changes nothing here. Everything else goes the general way, with a reference of its own.
    if (!element || !element->IsExecutable()
        || (!element->Is(CZM_PsKind::Operator) && !element->Is(CZM_PsKind::Name))) {
        return ExecuteObject(element);
    }
    // ExecuteObject is bypassed from here on, so the element's step is counted here; either way it
    // costs one.
    if (!Step()) {
        return false;
    }
    if (element->Is(CZM_PsKind::Operator)) {
        return static_cast<const CZM_PostscriptVM_Object_Operator&>(*element).Run(*this);
    }
    const CZM_PsRef* found = LookupName(*element);
    if (found == nullptr) {
        Push(element);
        return true;
    }
    // Copied for the same reason as in ExecuteObject: the running value may redefine its own name
    // and so drop the dictionary's reference.
    const CZM_PsRef value = *found;
    return ExecuteHeld(value);
}

const CZM_PsRef* CZM_PostscriptVM::LookupName(CZM_PostscriptVM_Object& name)
{
    auto& named = static_cast<CZM_PostscriptVM_Object_Name&>(name);
    // The remembered pointer leads into a dictionary and holds only while the change count stays
    // the same. Remembered at count 7, it is searched for again once a definition has moved the
    // count to 8. That a name was not found is remembered too.
    const std::uint64_t changes = CZM_PsDictChanges::Now();
    const CZM_PsRef* found = nullptr;
    if (!named.Remembered(changes, found)) {
        found = dictStack_.Lookup(named.Text());
        named.Remember(changes, found);
    }
    return found;
}

bool CZM_PostscriptVM::BuildDictionary()
{
    if (!Spend(operands_.CountToMark())) {
        return false;
    }
    const auto mark = operands_.FindMark("<<");
    if (!mark) {
        return true;  // a stray ">>" is passed over
    }
    // The items leave the stack before the parity test, so an odd count fails with the operands
    // already gone.
    std::vector<CZM_PsRef> items = operands_.TakeFrom(*mark + 1);
    (void)operands_.Pop();  // the mark
    if (items.size() % 2 != 0) {
        return Fail(CZM_PsError::RangeCheck);
    }
    CZM_PsDictRef dict = MakeDict();
    // `<< /W 10 /H 20 >>` has four items and so two entries: one unit for the dictionary from
    // MakeDict and two here.
    if (!dict || !Charge(items.size() / 2)) {
        return false;
    }
    for (std::size_t i = 0; i < items.size(); i += 2) {
        dict->Put(items[i], std::move(items[i + 1]));
    }
    Push(std::move(dict));
    return true;
}

// Drops what the program built but keeps error_, the step count and the result flags, which the
// caller reads after the run. The operand stack is not emptied here; the destructor does that.
void CZM_PostscriptVM::EndRun()
{
    running_ = false;
    journal_.Clear();
    dictStack_.Clear();
    gstates_.Clear();
    halftones_.Clear();
    resources_.Clear();
}
