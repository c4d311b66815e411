// CZM_PostscriptVM: the interpreter context. It owns every stack and table of one interpreter,
// runs one file (header check, token after token, the structuring comments) and hands every
// painted path with its colour to its painter. Failures are an error code, never a message.
//
// Limits: a run stops with LimitCheck when procedures nest too deep, when it has executed more
// objects than any drawing needs (an operator that walks many elements counts them too), when it
// has made more arrays, strings, dictionary entries and path points than the budget allows, or
// when its work limit says the time is up or the user cancelled, so no file can hang the program
// or exhaust its memory. The interpreter reads nothing but the bytes it is given and writes
// nothing.
//
// The operators of the Illustrator procedure set are defined only in Illustrator files (an "%AI"
// comment or an Illustrator creator among the header comments): elsewhere their one-letter names
// belong to the file, which may define and bind them as it likes.
#pragma once

#include "foundation/progress/work_limit.h"
#include "postscript/postscript_error.h"
#include "postscript/postscript_gstate.h"
#include "postscript/postscript_resources.h"
#include "postscript/postscript_scanner.h"
#include "postscript/postscript_stack.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CZM_Image;
class CZM_OutlineFont;
class CZM_PostscriptVM_Painter;
class CZM_TalvoGradient;

/// A tiling pattern as a fill that uses it sees it: one cell of pattern space and the matrix that
/// places pattern space on the page.
struct CZM_PsTiling {
    const void* pattern = nullptr;  // the pattern's identity: its fills share one tile per place and ink
    CZM_PostscriptVM_Matrix matrix;  // pattern space to default user space
    double left = 0.0;  // the cell: its lower-left corner and the steps between cells
    double bottom = 0.0;
    double xStep = 0.0;
    double yStep = 0.0;
    /// The colour an uncoloured pattern paints in; none for a pattern that gives its own colours.
    std::optional<CZM_PsRgb> ink;
};

/// Paints one cell of a tiling pattern through the painter given, pattern space placed on the
/// page by the matrix given; false when the pattern's procedure failed (its error is set).
using CZM_PsCellPainting = std::function<bool(CZM_PostscriptVM_Painter&, const CZM_PostscriptVM_Matrix&)>;

/// Receives what the painting operators paint: the colour, then the path. The path belongs to the
/// current graphics state and is cleared after the paint. Everything a painter is given lies in
/// default user space (points, y up), whatever device the program sees (CZM_PsDevice).
class CZM_PostscriptVM_Painter {
public:
    virtual ~CZM_PostscriptVM_Painter() = default;
    /// The colour of the paints that follow, components 0..1.
    virtual void SetRgbColor(double red, double green, double blue) = 0;
    /// The caps, joins and dashes of the strokes that follow.
    virtual void SetLineStyle(const CZM_PsLineStyle& style) = 0;
    /// Strokes the path; `lineWidth` is in points (the line width mapped through the matrix).
    virtual void PaintPathList(const CZM_PostscriptVM_Path& path, double lineWidth) = 0;
    /// Fills the path, by the nonzero rule unless SetNextFillEvenOdd came just before.
    virtual void PaintPathList2(const CZM_PostscriptVM_Path& path) = 0;
    /// The clip the paints that follow show through (null for none); the painter may keep it.
    virtual void SetClip(const std::shared_ptr<const CZM_PsClip>& /*clip*/) { }
    /// The next fill (of PaintPathList2 or PaintTiledPath) is by the even-odd rule (`eofill`).
    virtual void SetNextFillEvenOdd() { }
    /// Fills the path with a tiling pattern, whose cells `paintCell` paints; false when that
    /// failed. By default the path is filled in the colour set before it.
    [[nodiscard]] virtual bool PaintTiledPath(const CZM_PostscriptVM_Path& path, const CZM_PsTiling& tiling,
                                              const CZM_PsCellPainting& paintCell)
    {
        (void)tiling;
        (void)paintCell;
        PaintPathList2(path);
        return true;
    }
    /// Fills the path with a smooth shading: the gradient laid in default user space, or without one the
    /// colour set before. `cut` is false for an area that only shows the shading, not an outline
    /// the file drew. By default the path is filled in the colour set before it.
    virtual void PaintShadedPath(const CZM_PostscriptVM_Path& path, const CZM_TalvoGradient* gradient,
                                 bool cut)
    {
        (void)gradient;
        (void)cut;
        PaintPathList2(path);
    }
    /// Fills the path to be cut, its paint left to a picture that follows: the path comes in as
    /// an outline with no fill of its own. By default it is filled in the colour set before it.
    virtual void PaintCutOutline(const CZM_PostscriptVM_Path& path) { PaintPathList2(path); }
    /// Paints a picture (32-bit RGBA, rows in the order the data gave them) placed on the page by
    /// `placement`, which maps pixel space (a unit a pixel, the first row from y 0 to 1) onto it;
    /// `smooth` when the file asks for the picture to be interpolated. By default nothing is painted.
    virtual void PaintPicture(const CZM_Image& picture, const CZM_PostscriptVM_Matrix& placement, bool smooth)
    {
        (void)picture;
        (void)placement;
        (void)smooth;
    }
    /// True when a stencil mask (`imagemask`) is to come as the outline of the samples it paints,
    /// filled in the current colour through PaintPathList2, rather than as a picture.
    virtual bool MasksAsOutlines() const { return false; }
    /// `showpage`: the page painted so far is finished.
    virtual void ShowPage() { }
    /// True once the painter takes nothing from the pages still to come.
    virtual bool TakesNoMorePages() const { return false; }
};

class CZM_PostscriptVM {
public:
    /// Objects executed in one run: a floor, and a share per byte of the file, since a real
    /// drawing's work grows with its size and a loop's does not.
    static constexpr std::uint64_t kMinSteps = 1'000'000;
    static constexpr std::uint64_t kStepsPerByte = 4;
    /// Nested procedure calls and comment sections.
    static constexpr int kMaxDepth = 200;
    /// Cells, bytes, entries and path points made in one run.
    static constexpr std::uint64_t kMaxBudget = 16'000'000;
    /// Objects on the operand stack, dictionaries on the dictionary stack, saved graphics states.
    static constexpr std::size_t kMaxOperands = 1'000'000;
    static constexpr std::size_t kMaxDictionaries = 1'000;
    static constexpr std::size_t kMaxSavedStates = 10'000;
    /// Elements an operator may walk (copy, search, compare, save with the path) per step.
    static constexpr std::uint64_t kElementsPerStep = 16;
    /// Steps between two looks at the work limit's clock.
    static constexpr std::uint64_t kStepsPerLimitCheck = 1024;
    /// Larger files are no drawing to import.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t {512} << 20;
    /// The bytes a run keeps behind the token it reads next: what the program's readers look back
    /// over (a carried font's cleartext, before its encrypted part) is far less.
    static constexpr std::size_t kBytesKeptBehind = std::size_t {1} << 20;
    /// The run tells its caller of the bytes it has read for good once so many more are read.
    static constexpr std::size_t kBytesPassedStep = std::size_t {4} << 20;

    /// Told an offset into the bytes of a run before which it will read nothing again.
    using PassedBytes = std::function<void(std::size_t offset)>;

    CZM_PostscriptVM();
    ~CZM_PostscriptVM();
    CZM_PostscriptVM(const CZM_PostscriptVM&) = delete;
    CZM_PostscriptVM& operator=(const CZM_PostscriptVM&) = delete;

    void SetPainter(CZM_PostscriptVM_Painter* painter) { painter_ = painter; }
    /// The time allowance and Cancel of the job the run belongs to; the caller keeps it alive for
    /// the run. Without one, a run has CZM_WorkLimit's default allowance from its start.
    void SetWorkLimit(const CZM_WorkLimit* limit) { workLimit_ = limit; }
    CZM_PostscriptVM_Painter* GetPainter() const { return painter_; }
    /// The page in default user space (left, bottom, right, top, in points): what a paint that
    /// covers the whole page covers. A Letter page unless the caller gives another (the importer
    /// gives a file's stated box, or else the system's default paper).
    void SetPageBox(const std::array<double, 4>& box) { pageBox_ = box; }
    const std::array<double, 4>& PageBox() const { return pageBox_; }
    /// The page size setpagedevice asks for (points): until the first page is shown, the page
    /// becomes that size at the origin. Sizes of no area are ignored.
    void SetPageSize(double width, double height);
    /// True when the last run set the size of its first page.
    bool PageSizeSet() const { return pageSizeSet_; }
    /// The first page is done: later page sizes belong to pages that are not taken.
    void NotePageShown() { pageShown_ = true; }
    /// The painter for a paint of the current state, told the clip it paints under; null
    /// without a painter.
    CZM_PostscriptVM_Painter* PainterUnderClip();

    /// Runs the bytes: true when the run reached its end ("%%Trailer", "%%EOF") or stopped with no
    /// error code set; false without a header ("%!PS-Adobe", or a comment first; nothing run), at an error,
    /// or when the input ended before the file said it was done.
    [[nodiscard]] bool RunStream(std::span<const std::uint8_t> bytes);
    /// Between the file's tokens, every kBytesPassedStep bytes or so, the run tells `passed` how
    /// far it has read for good (kBytesKeptBehind short of its place), so that a caller who owns
    /// the bytes can let them go as the run goes on. Set before RunStream; null tells nobody.
    void SetPassedBytes(PassedBytes passed) { passed_ = std::move(passed); }
    /// True when the header was found and the run started.
    bool Started() const { return started_; }
    /// True when the last run read its input to the end, every token read, whether or not the file
    /// said it was done there; false when it stopped at an error or at the file's own end comment.
    bool ReadToEnd() const { return readToEnd_; }
    /// Objects executed by the last run, with the elements operators walked.
    std::uint64_t StepsTaken() const { return steps_; }
    /// True when the header comments marked the file as an Illustrator document.
    bool IsIllustrator() const { return illustrator_; }
    /// True when the last run was stopped by its work limit (time or Cancel).
    bool StoppedByWorkLimit() const { return stoppedByLimit_; }
    /// Pictures the last run left out, past the program's picture limit, their data passed over.
    std::size_t PicturesLeftOut() const { return picturesLeftOut_; }
    void NotePictureLeftOut() { ++picturesLeftOut_; }

    CZM_PsError GetError() const { return error_; }
    void SetError(CZM_PsError error) { error_ = error; }
    /// The error code set, and false, for one-line failure returns of operators.
    bool Fail(CZM_PsError error)
    {
        error_ = error;
        return false;
    }
    /// Set when the file is of a kind the importer declines (it embeds a PDF page interpreter).
    bool Refused() const { return refused_; }

    /// Executes one token or procedure element: executable names are looked up and their value
    /// executed, procedures are pushed, marks build arrays and dictionaries. Takes the reference.
    [[nodiscard]] bool ExecuteObject(CZM_PsRef object);
    /// Executes a value found for a name, or by `exec` and the control operators: a procedure
    /// runs, an operator acts, an executable name is looked up, an executable string runs as
    /// program text, anything else is pushed.
    [[nodiscard]] bool ExecuteValue(const CZM_PsRef& value);

    // ---- What operators use
    CZM_PostscriptVM_Stack& Operands() { return operands_; }
    CZM_PostscriptVM_DictStack& GetDictStack() { return dictStack_; }
    CZM_PostscriptVM_GStateStack& GStates() { return gstates_; }
    CZM_PostscriptVM_GState& GState() { return gstates_.Current(); }
    CZM_PostscriptVM_ResourceTable& Resources() { return resources_; }
    /// The dictionary entries that `restore` puts back.
    CZM_PsSaveJournal& SaveJournal() { return journal_; }
    CZM_PostscriptVM_HalftoneStack& Halftones() { return halftones_; }
    CZM_PostscriptVM_Scanner& Scanner() { return scanner_; }

    /// The fonts the file carries itself, by font name, their glyphs read from the programs the
    /// file holds; a later font of a name replaces the earlier one. Null for a name the file has
    /// not defined.
    void AddEmbeddedFont(const std::string& name, std::shared_ptr<CZM_OutlineFont> font);
    std::shared_ptr<CZM_OutlineFont> EmbeddedFont(const std::string& name) const;

    /// Pushes a result. The stack's size is checked at every step, so one operator may push
    /// past the limit only by what it pushes itself.
    void Push(CZM_PsRef object) { operands_.Push(std::move(object)); }
    CZM_PsRef Pop() { return operands_.Pop(); }

    /// Counts made cells, bytes, entries or points against the run's budget; false (LimitCheck
    /// set) once it is spent.
    [[nodiscard]] bool Charge(std::uint64_t units);
    /// Raises the step limit: the procedures that read a picture's data from the file (one
    /// packet of samples a call, in some writers) are allowed work in step with the bytes they read.
    void AllowSteps(std::uint64_t steps) { maxSteps_ += steps; }
    /// Counts the elements one operator walks against the step limit, so that an operator whose
    /// work grows with its operands costs what it does when a loop repeats it; false (LimitCheck
    /// set) once the steps are spent.
    [[nodiscard]] bool Spend(std::uint64_t elements);
    /// Containers made through these are counted and freed with the context even when they hold
    /// themselves. Null (LimitCheck set) past the budget. Dictionaries made in local memory (not
    /// under `true setglobal`) are put back by `restore`.
    CZM_PsShared<CZM_PostscriptVM_Object_Array> MakeArray(std::size_t count);
    CZM_PsShared<CZM_PostscriptVM_Object_Array> MakeArray(CZM_PostscriptVM_Object_Array::Storage elements,
                                                          bool executable = false);
    CZM_PsRef MakeProcedure(CZM_PostscriptVM_Object_Array::Storage elements)
    {
        return MakeArray(std::move(elements), true);
    }
    CZM_PsShared<CZM_PostscriptVM_Object_String> MakeString(std::size_t count);
    CZM_PsDictRef MakeDict(std::string name = {});
    /// Registers a container made elsewhere (an interval shares its parent's cells and needs none).
    void Track(const CZM_PsRef& container) { containers_.push_back(container); }

    /// The advance a Type 3 glyph's procedure gave (setcharwidth, setcachedevice), glyph space;
    /// `show` clears it before each glyph.
    std::optional<std::array<double, 2>> glyphWidth;
    bool exitFlag = false;  // set by `exit` while a loop unwinds
    bool stopFlag = false;  // set by `stop` while a `stopped` unwinds
    bool packing = false;
    bool globalMode = false;
    std::int32_t cacheLimit = 13003;

private:
    bool ReadHeader();
    bool HandleComment(const CZM_PsRef& comment);
    /// Runs tokens up to a structuring comment of kind `end`; with recovery an error skips to the
    /// end of the set-up instead of ending the run.
    bool RunSection(CZM_PsCommentKind end, bool recover);
    bool SkipSection(CZM_PsCommentKind end);
    /// Runs a procedure that the caller holds while it runs.
    bool ExecuteProcedure(const CZM_PostscriptVM_Object_Array& procedure);
    /// ExecuteValue for a value the caller holds while it runs.
    bool ExecuteHeld(const CZM_PsRef& value);
    /// ExecuteObject for a number token of the file, held by value on the operand stack, and for
    /// every short number the scanner reads straight after it: drawings are mostly runs of them.
    bool PushNumbers(CZM_PostscriptVM_Scanner& scanner, CZM_PsNumber number);
    /// ExecuteObject for an element of a procedure being run.
    bool ExecuteElement(const CZM_PsRef& element);
    /// The dictionary stack's value for an executable name (null for none): found again only
    /// when a dictionary or the stack changed since the name was last looked up.
    const CZM_PsRef* LookupName(CZM_PostscriptVM_Object& name);
    /// Runs the tokens of an executable string, as the run loop runs those of the file.
    bool ExecuteString(const CZM_PostscriptVM_Object_String& string);
    bool BuildDictionary();
    void EndRun();
    /// A step of work; false (LimitCheck) past the step limit. Taken for every token and element
    /// run, so kept inline.
    bool Step()
    {
        if (limited_) {
            return Fail(CZM_PsError::LimitCheck);
        }
        if (++steps_ > maxSteps_ || operands_.Count() > kMaxOperands) {
            limited_ = true;
            return Fail(CZM_PsError::LimitCheck);
        }
        return WithinWorkLimit();
    }
    /// False (LimitCheck) once the work limit is reached; looks at the clock every so many steps.
    bool WithinWorkLimit() { return steps_ < nextLimitCheck_ || CheckWorkLimit(); }
    /// WithinWorkLimit's look at the clock.
    bool CheckWorkLimit();
    /// Called between the file's own tokens, where no operator holds a view of its bytes.
    void NotePassedBytes()
    {
        if (scanner_.Position() >= nextPassed_)
            TellPassedBytes();
    }
    void TellPassedBytes();

    CZM_PostscriptVM_Painter* painter_ = nullptr;
    std::array<double, 4> pageBox_ {0.0, 0.0, 612.0, 792.0};
    bool pageSizeSet_ = false;
    bool pageShown_ = false;
    const CZM_WorkLimit* workLimit_ = nullptr;
    std::optional<CZM_WorkLimit> ownLimit_;  // the default allowance of a run given no limit
    std::uint64_t nextLimitCheck_ = 0;
    PassedBytes passed_;
    std::size_t nextPassed_ = SIZE_MAX;  // the scanner's place at which passed_ is told next
    CZM_PostscriptVM_Stack operands_;
    CZM_PostscriptVM_DictStack dictStack_;
    CZM_PostscriptVM_GStateStack gstates_;
    CZM_PostscriptVM_HalftoneStack halftones_;
    CZM_PostscriptVM_ResourceTable resources_;
    CZM_PsSaveJournal journal_;
    CZM_PostscriptVM_Scanner scanner_;
    std::map<std::string, std::shared_ptr<CZM_OutlineFont>> embeddedFonts_;
    std::vector<CZM_PsWeak<CZM_PostscriptVM_Object>> containers_;
    CZM_PsError error_ = CZM_PsError::None;
    std::uint64_t steps_ = 0;
    std::size_t picturesLeftOut_ = 0;
    std::uint64_t maxSteps_ = kMinSteps;
    std::uint64_t budget_ = 0;
    int depth_ = 0;
    int documentDepth_ = 0;  // files embedded with "%%BeginDocument:"
    bool running_ = false;
    bool started_ = false;
    bool readToEnd_ = false;
    bool refused_ = false;
    bool limited_ = false;  // a limit was reached: nothing runs any more
    bool illustrator_ = false;
    bool stoppedByLimit_ = false;
};
