// CZM_Printer: the printer the program prints on, and the paper it holds. It keeps its own
// choice of printer and page setup for the session; the system's default printer is never
// changed. Printing always covers the full sheet at 100 %: the page picture is laid from the
// paper's top-left corner, and the printer's unprintable margins are only reported, so marks that
// fall into them can be warned about.
//
// Units: paper sizes and margins in inches.
#pragma once

#include <memory>
#include <string>

class QPrinter;
class QWidget;

enum class CZM_PaperOrientation : int {
    Portrait = 0,
    Landscape = 1,
    ReversePortrait = 2,
    ReverseLandscape = 3
};

class CZM_Printer {
public:
    /// The system's default printer with its default paper, or a PDF printer when there is none.
    CZM_Printer();
    virtual ~CZM_Printer();
    CZM_Printer(const CZM_Printer&) = delete;
    CZM_Printer& operator=(const CZM_Printer&) = delete;

    /// Runs the page setup window; the paper is read back whether the user accepted or not.
    /// False when the window could not be shown.
    bool PageSetup(QWidget* parent);
    /// Takes the printer the system names as its default (its name only; the choice stays ours).
    bool UpdateFromCurrentPrinter();
    /// Reads the paper size, margins and orientation from the printer's page layout. The margins
    /// are those of the page as it is printed: on a landscape page each one is the wider of the
    /// sheet's two edges that can lie there.
    void UpdateFromPageFormat();

    QPrinter& GetPrinter() { return *printer_; }
    double GetPaperWidth() const { return paperWidth_; }
    double GetPaperHeight() const { return paperHeight_; }
    double GetLeftMargin() const { return leftMargin_; }
    double GetTopMargin() const { return topMargin_; }
    double GetRightMargin() const { return rightMargin_; }
    double GetBottomMargin() const { return bottomMargin_; }

private:
    std::unique_ptr<QPrinter> printer_;
    std::string printerName_;
    double paperWidth_ = 1.0;
    double paperHeight_ = 1.0;
    double leftMargin_ = 0.0;
    double topMargin_ = 0.0;
    double rightMargin_ = 0.0;
    double bottomMargin_ = 0.0;
    CZM_PaperOrientation orientation_ = CZM_PaperOrientation::Portrait;
};
