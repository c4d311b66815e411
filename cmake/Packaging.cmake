# The Debian package: `cpack -G DEB` in the build folder makes marlo_VERSION_ARCH.deb of what
# `cmake --install` lays out, below /usr. Its dependencies are found by dpkg-shlibdeps from the
# libraries the program and the thumbnailer link.
set(MARLO_MAINTAINER "Marlo developers <developers@marlo.example.org>"
    CACHE STRING "The package's maintainer, as Debian writes it")

set(CPACK_PACKAGE_NAME marlo)
set(CPACK_PACKAGE_VENDOR "Marlo developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MARLO_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MARLO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MARLO_WEB_HOME})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# The package shares no library. CPack still writes postinst and postrm scripts that run
# ldconfig, because the web view module lies below /usr/lib (in /usr/lib/marlo, which ldconfig
# does not index); lintian warns of those calls, which do no harm.
# Arial and Helvetica resolve to Liberation Sans; the window's own text is in the desktop's
# sans-serif, which without DejaVu fontconfig finds only in a fixed-width face; the icons are read
# through Qt's SVG picture plug-in, which is loaded, not linked.
# CMYK colours in artwork are shown through the press profile that libgs-common installs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, libqt6svg6, libgs-common")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design-and-cut application for vinyl and craft cutters")
# Lines of at most 80 characters; CPack indents them and marks the empty line as Debian's
# control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Marlo lays out shapes, text and imported artwork on a mat, edits them and
cuts them on vinyl and craft cutters that speak HPGL-style command
languages, over serial and USB ports, the local network, print queues and
Bluetooth LE.

It imports SVG, PDF, EPS, PostScript, Illustrator, DXF and plot files,
traces pictures into outlines, prints and cuts with registration marks,
tiles designs larger than the mat, and offers to recover the work of a run
that ended abnormally.")

include(CPack)
