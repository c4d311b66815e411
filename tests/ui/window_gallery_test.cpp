/*
 * Runs the window gallery into a temporary folder and turns its report into test results: each
 * reported failure fails the test by name, and the pictures must equal the interface windows in
 * number and load as images over 100 pixels wide.
 */
#include "support/temp_dir.h"
#include "ui/resources/interface_file.h"
#include "ui/testing/window_gallery.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(WindowGallery, EveryWindowOpensWithAllItsControlsTextsAndIcons)
{
    marlo::test::TempDir folder;
    const CZM_GalleryReport report = RunWindowGallery(folder.path());
    for (const std::string& failure : report.failures) {
        ADD_FAILURE() << failure;
    }
    EXPECT_EQ(report.pictures.size(), InterfaceWindowNames().size());
    for (const std::string& picture : report.pictures) {
        const QImage image(QString::fromStdString(picture));
        EXPECT_FALSE(image.isNull()) << picture;
        EXPECT_GT(image.width(), 100) << picture;
    }
}

}  // namespace
