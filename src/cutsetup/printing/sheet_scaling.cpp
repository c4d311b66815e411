/*
 * Reads and rewrites the job options held by a printer's print engine, to learn whether a sheet
 * would come out scaled or shared by several pages. ReadSheetScaling takes each option from the
 * window's list first and asks the queue's defaults only when the list lacks it.
 * PrintOnePageASheet changes just the window's list, so a scale set by the queue is still found by
 * a later read, with queueScales set.
 */
#include "cutsetup/printing/sheet_scaling.h"

#include "cutting/transports/print_queue.h"

#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

/// Where the print window keeps its job options for the print system: name and value in turn.
constexpr auto kJobOptions = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);

/// The job options that scale what is printed, in percent, and every option looked at.
constexpr const char* kScaleOptions[] = {"scaling", "natural-scaling"};
constexpr const char* kSizeOptions[] = {"number-up", kScaleOptions[0], kScaleOptions[1]};

bool PrintsOnQueue(const QPrinter& printer)
{
    // Without a printer name there are no queue defaults to look up.
    return printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty()
        && !printer.printerName().isEmpty();
}

QStringList JobOptions(QPrinter& printer)
{
    return printer.printEngine()->property(kJobOptions).toStringList();
}

std::optional<int> WholeNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "150" gives 150, while "150%", an empty text or a value
    // too large for int gives none.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

CZM_SheetScaling ReadSheetScaling(QPrinter& printer)
{
    CZM_SheetScaling scaling;
    if (!PrintsOnQueue(printer))
        return scaling;
    const QStringList window = JobOptions(printer);
    // The name is cut at the first slash, so "office/draft" asks for the defaults of "office".
    const auto queue = PrintQueueDefaults(printer.printerName().section(QLatin1Char('/'), 0, 0).toStdString(),
                                          kSizeOptions);
    // The window's value of an option, else the queue's; and whether it is the queue's.
    const auto value = [&](std::string_view name) -> std::pair<std::optional<int>, bool> {
        // The first match decides even if its text is no number; the queue is not asked then. A
        // last name without a value is passed over.
        for (qsizetype i = 0; i + 1 < window.size(); i += 2)
            if (window[i].toStdString() == name)
                return {WholeNumber(window[i + 1].toStdString()), false};
        if (const auto found = queue.find(name); found != queue.end())
            return {WholeNumber(found->second), true};
        return {std::nullopt, false};
    };
    if (const auto [pages, fromQueue] = value("number-up"); pages && *pages > 0)
        scaling.pagesPerSheet = *pages;
    for (const std::string_view name : kScaleOptions) {
        // A value of 100 does not end the search: "scaling" at 100 in the window and
        // "natural-scaling" at 90 in the queue give 90, with queueScales true.
        if (const auto [percent, fromQueue] = value(name); percent && *percent > 0 && *percent != 100) {
            scaling.scalePercent = *percent;
            scaling.queueScales = fromQueue;
            break;
        }
    }
    return scaling;
}

void PrintOnePageASheet(QPrinter& printer)
{
    const QStringList window = JobOptions(printer);
    QStringList options;
    for (qsizetype i = 0; i + 1 < window.size(); i += 2) {
        const std::string name = window[i].toStdString();
        if (name == "number-up-layout"
            || std::find(std::begin(kSizeOptions), std::end(kSizeOptions), name) != std::end(kSizeOptions))
            continue;
        options << window[i] << window[i + 1];
    }
    // Written out as 1, because a missing option would fall back to the queue's default.
    options << QStringLiteral("number-up") << QStringLiteral("1");
    printer.printEngine()->setProperty(kJobOptions, options);
}
