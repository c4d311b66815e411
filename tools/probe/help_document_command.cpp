// probe help-document IN.html OUT.pdf: lays out the user guide, an HTML file with its pictures
// beside it, as a Letter-sized PDF with page numbers. The build runs it to make "Marlo Help.pdf"
// from resources/help/. It fails when the page is missing, when a picture it names cannot be read,
// or when the PDF cannot be written, so a broken guide stops the build instead of shipping.
#include "foundation/files/safe_file_writer.h"
#include "probe_command.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

/// Reads every picture the page names from the page's folder into the document, so the copy
/// that printing lays out holds them too; returns the names that cannot be read.
std::vector<std::string> LoadPictures(QTextDocument& document, const std::filesystem::path& folder)
{
    std::vector<std::string> missing;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) {
                continue;
            }
            const QString name = format.toImageFormat().name();
            const QImage picture(QString::fromStdString((folder / name.toStdString()).string()));
            if (picture.isNull()) {
                missing.push_back(name.toStdString());
            } else {
                document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
            }
        }
    }
    return missing;
}

/// Lays the document out in pages of the writer's printable area and paints them with a page number
/// at the foot of each. The layout works in CSS pixels, 96 to the inch, so picture widths in the page
/// mean what they mean in a browser; the painter scales them to the writer's resolution.
bool PrintPages(QTextDocument& document, QPdfWriter& writer)
{
    constexpr double kCssPixelsPerInch = 96.0;
    const double scale = writer.resolution() / kCssPixelsPerInch;
    const QRectF printable = writer.pageLayout().paintRectPixels(writer.resolution());
    const double footer = 0.4 * kCssPixelsPerInch;  // room for the page number
    const QSizeF page(printable.width() / scale, printable.height() / scale - footer);
    document.setPageSize(page);

    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    const int pages = document.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !writer.newPage()) {
            return false;
        }
        painter.save();
        painter.scale(scale, scale);
        const QRectF shown(0, i * page.height(), page.width(), page.height());
        painter.setClipRect(QRectF(0, 0, page.width(), page.height()));
        painter.translate(0, -shown.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.save();
        painter.scale(scale, scale);
        QFont footerFont = document.defaultFont();
        footerFont.setPixelSize(12);  // CSS pixels, like the page
        painter.setFont(footerFont);
        painter.setPen(QColor(0x55, 0x55, 0x55));
        painter.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignCenter,
                         QString::number(i + 1));
        painter.restore();
    }
    return painter.end();
}

int RunHelpDocument(std::span<const std::string> arguments)
{
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: probe help-document IN.html OUT.pdf\n");
        return 2;
    }
    const std::filesystem::path in = arguments[0];
    const std::filesystem::path out = arguments[1];
    QFile source(QString::fromStdString(in.string()));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "probe help-document: cannot read %s\n", in.c_str());
        return 1;
    }
    const QString html = QString::fromUtf8(source.readAll());

    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    static int argc = 1;
    static char name[] = "probe";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    QTextDocument document;
    document.setHtml(html);
    // Pictures are named relative to the page.
    const std::vector<std::string> missing
        = LoadPictures(document, std::filesystem::absolute(in).parent_path());
    for (const std::string& picture : missing) {
        std::fprintf(stderr, "probe help-document: %s names the picture %s, which cannot be read\n",
                     in.c_str(), picture.c_str());
    }
    if (!missing.empty()) {
        return 1;
    }

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        (void)buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator(QStringLiteral("Marlo"));
        writer.setResolution(300);
        (void)writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                               QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
        if (!PrintPages(document, writer)) {
            bytes.clear();
        }
    }
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "probe help-document: no pages were laid out\n");
        return 1;
    }
    CZM_SafeFileWriter file(out);
    if (!file.Open() || !file.Write(std::string_view(bytes.constData(), std::size_t(bytes.size())))
        || !file.Commit()) {
        std::fprintf(stderr, "probe help-document: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s\n", out.c_str());
    return 0;
}

const bool registered
    = RegisterProbeCommand({"help-document", "IN.html OUT.pdf",
                            "lays out the user guide as a PDF, with its pictures", &RunHelpDocument});

}  // namespace
