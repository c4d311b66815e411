// The machine drawn around the mat in a cut preview. CZM_TalvoControlCutPreview_Cutter is the
// preview's hook with empty defaults; CZM_TalvoControlCutPreview_Hpgl places five pictures of a
// machine (left and right ends, the top with its rollers, the bed below the mat, the buttons)
// around the mat; CZM_TalvoControlCutPreview_Quillon reads those pictures from the program's own
// drawings. The pictures are read once, when first laid out, and only placed again afterwards.
//
// Units: inches. The mat offset is where the mat's top-left corner lies inside the drawing.
#pragma once

#include <memory>

class CZM_DrawContext;
class CZM_TalvoDocument;
class CZM_TalvoObject;

class CZM_TalvoControlCutPreview_Cutter {
public:
    virtual ~CZM_TalvoControlCutPreview_Cutter() = default;

    /// Lays the machine around a mat of (first, second) = (height, width) inches.
    virtual bool Layout(const CZM_TalvoDocument& /*document*/, double /*first*/, double /*second*/)
    {
        return true;
    }
    virtual void DrawForeground(CZM_DrawContext& /*context*/) { }
    virtual void DrawBackground(CZM_DrawContext& /*context*/) { }
    virtual double GetMachineWidth() const { return 0.0; }
    virtual double GetMachineHeight() const { return 0.0; }

    double GetMatOffsetX() const { return matOffsetX_; }
    double GetMatOffsetY() const { return matOffsetY_; }
    double GetPageHeight() const { return pageHeight_; }

protected:
    double pageWidth_ = 0.0;
    double pageHeight_ = 0.0;
    double matOffsetX_ = 0.0;
    double matOffsetY_ = 0.0;
};

class CZM_TalvoControlCutPreview_Hpgl : public CZM_TalvoControlCutPreview_Cutter {
public:
    CZM_TalvoControlCutPreview_Hpgl();
    ~CZM_TalvoControlCutPreview_Hpgl() override;

    bool Layout(const CZM_TalvoDocument& document, double first, double second) override;
    void DrawForeground(CZM_DrawContext& context) override;
    void DrawBackground(CZM_DrawContext& context) override;
    /// Left + top + right part widths.
    double GetMachineWidth() const override;
    /// The left part's height.
    double GetMachineHeight() const override;

    /// Sizes the parts to the mat (loading them first if need be); false when a part is missing.
    virtual bool LoadParts(const CZM_TalvoDocument& document);

    /// The machine class: the mat height rounded up to a multiple of 12 inches, at least 12.
    static double MachineClassWidth(double matHeight);
    /// The top part's width for the mat height: one inch more than the machine class.
    static double TopPartWidth(double matHeight) { return MachineClassWidth(matHeight) + 1.0; }

protected:
    enum Part { Left = 0, Right, Top, Bottom, Buttons, kPartCount };
    CZM_TalvoObject* PartAt(Part part) const { return parts_[part].get(); }
    /// Sizes and places the loaded parts, unturned, for a machine class; false without parts.
    bool PlaceParts(double classWidth);
    /// Places the whole drawing for the orientation around the page.
    void PlaceAroundPage(bool horizontal);

    std::unique_ptr<CZM_TalvoObject> parts_[kPartCount];
    double leftPartRight_ = 0.0;
    double rightPartLeft_ = 0.0;
    bool turned_ = false;  // the parts lie turned by a quarter for a horizontal mat
};

class CZM_TalvoControlCutPreview_Quillon : public CZM_TalvoControlCutPreview_Hpgl {
public:
    /// The drawings' file names in the resources folder, in part order.
    static constexpr const char* kPartFiles[kPartCount]
        = {"quillon_left.svg", "quillon_right.svg", "quillon_top.svg", "quillon_bottom.svg",
           "quillon_buttons.svg"};

    bool LoadParts(const CZM_TalvoDocument& document) override;

private:
    /// Reads the five drawings; false (and no parts) when one is missing or unreadable.
    bool ReadParts();
    bool read_ = false;
};
