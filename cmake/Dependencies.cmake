# Every outside library the layers link, found once. Layers name these imported targets.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets UiTools PrintSupport Svg Bluetooth Test)
# The web view has a library of its own: only the windows that show pages pay for the web engine.
find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets)

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(EXPAT REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
# The PDF reader loads the crypto library's legacy ciphers for older encrypted files.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)

pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)
pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)
pkg_check_modules(LIBFTDI REQUIRED IMPORTED_TARGET libftdi1)
pkg_check_modules(AVAHI REQUIRED IMPORTED_TARGET avahi-client)
pkg_check_modules(PODOFO REQUIRED IMPORTED_TARGET libpodofo)
pkg_check_modules(DXFLIB REQUIRED IMPORTED_TARGET dxflib)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)

# OpenCV's core and imgproc packages ship no description; the headers and libraries are enough.
find_path(OPENCV_INCLUDE opencv2/core.hpp PATHS /usr/include/opencv4 REQUIRED)
find_library(OPENCV_CORE_LIBRARY opencv_core REQUIRED)
find_library(OPENCV_IMGPROC_LIBRARY opencv_imgproc REQUIRED)
add_library(Marlo::OpenCV INTERFACE IMPORTED)
target_include_directories(Marlo::OpenCV SYSTEM INTERFACE ${OPENCV_INCLUDE})
target_link_libraries(Marlo::OpenCV INTERFACE ${OPENCV_IMGPROC_LIBRARY} ${OPENCV_CORE_LIBRARY})

# Libraries that ship no CMake or pkg-config description.
find_library(GIF_LIBRARY gif REQUIRED)
add_library(Marlo::Gif INTERFACE IMPORTED)
target_link_libraries(Marlo::Gif INTERFACE ${GIF_LIBRARY})

find_library(POTRACE_LIBRARY potrace REQUIRED)
add_library(Marlo::Potrace INTERFACE IMPORTED)
target_link_libraries(Marlo::Potrace INTERFACE ${POTRACE_LIBRARY})

find_library(CUPS_LIBRARY cups REQUIRED)
add_library(Marlo::Cups INTERFACE IMPORTED)
target_link_libraries(Marlo::Cups INTERFACE ${CUPS_LIBRARY})

find_path(UTFCPP_INCLUDE utf8cpp/utf8.h REQUIRED)
add_library(Marlo::Utf8Cpp INTERFACE IMPORTED)
target_include_directories(Marlo::Utf8Cpp INTERFACE ${UTFCPP_INCLUDE}/utf8cpp)
