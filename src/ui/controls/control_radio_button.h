// Radio buttons, sticky (toggle) buttons and the image control.
#pragma once

#include "ui/controls/control.h"
#include "ui/resources/draw_surface.h"

#include <QIcon>

#include <memory>
#include <string_view>

class CZM_Image;
class QObject;

/// A radio button. Dialogs set the values of a group themselves: choosing one does not clear the
/// others. Its value is the base's control value.
class CZM_ControlRadioButton : public CZM_Control {
public:
    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
};

/// A button that toggles between up and down on each click, optionally with an icon.
class CZM_ControlButtonSticky : public CZM_Control {
public:
    explicit CZM_ControlButtonSticky(int ownerValue = 0)
        : ownerValue_(ownerValue)
    { }
    ~CZM_ControlButtonSticky() override;

    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    bool CreateWithTitleId(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                           StringId stringId) override;
    int GetControlKind() const override { return 17; }

    bool SetIcon(std::string_view fileName, std::uint32_t id);
    void SetDown(bool down, bool refresh);
    bool IsDown() const { return GetControlValue() != 0; }
    int GetOwnerValue() const { return ownerValue_; }

private:
    QIcon icon_;
    std::uint32_t iconId_ = 0;
    int ownerValue_;
};

/// Shows a picture fitted into the control and centred on black; reports clicks with their
/// position in the control.
class CZM_ControlImage : public CZM_Control {
public:
    static constexpr std::uint32_t kBottomUp = 0x1;  // the picture's first row is its bottom
    static constexpr std::uint32_t kFitWidth = 0x2;
    using ClickHandler = void (*)(int x, int y, std::intptr_t userValue);

    CZM_ControlImage();
    ~CZM_ControlImage() override;

    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    bool Destroy() override;
    bool OnAttach() override;

    /// False, the old picture kept, for an empty image.
    bool SetImage(const CZM_Image& image, std::uint32_t flags);
    void FillBackground(std::uint32_t color);
    void Clear();
    void SetClickHandler(ClickHandler handler, std::intptr_t userValue);

    const CZM_DrawSurface& Surface() const { return surface_; }
    /// Where a picture of w x h goes in a control of W x H.
    static ZM_RECT FitRect(int w, int h, int W, int H, std::uint32_t flags);

private:
    friend class ImageFilter;
    void Paint();
    void Clicked(int x, int y);

    std::unique_ptr<QObject> filter_;
    CZM_DrawSurface surface_;
    ZM_RECT source_;
    ZM_RECT destination_;
    std::uint32_t flags_ = 0;
    ClickHandler clickHandler_ = nullptr;
    std::intptr_t userValue_ = 0;
};
