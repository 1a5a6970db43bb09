# The Debian package, made by CPack from a release build configured with the prefix /usr
# (scripts/package.sh): cpack -G DEB. Its dependencies are the runtime packages of the shared
# libraries the programs link against, found by dpkg-shlibdeps (Qt 6 Widgets, FreeImage, jsoncpp,
# curl, pugixml, libseccomp, TurboJPEG in the decoder helper, and what they need), plus what the
# program loads without linking: the Qt platform plugins, which show its window, and the UnDotum
# font of its texts.

set(CPACK_PACKAGE_NAME ombrelic)
set(CPACK_PACKAGE_VENDOR "Ombrelic")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "image utility with a Korean interface")
set(CPACK_PACKAGE_DESCRIPTION "Ombrelic searches a stock-photo service and downloads the picked image,
shows which JPEG and PNG files carry metadata and writes copies without it,
and writes altered copies of images (flip, rotation, crop, gamma, brightness,
contrast). Its user interface is in Korean.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(OMBRELIC_PACKAGE_MAINTAINER "Ombrelic developers <ombrelic@example.org>"
    CACHE STRING "Maintainer written into the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${OMBRELIC_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${OMBRELIC_PACKAGE_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugins: X11 (qt6-qpa-plugins) and Wayland (qt6-wayland), so that the program
# runs natively on either session.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, fonts-unfonts-core")
# The Korean texts of Qt's own dialogs and buttons.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, bubblewrap")
# The settings file is a conffile: an upgrade keeps the administrator's changes, and only a purge
# removes it.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/debian/conffiles
     CONTENT "${OMBRELIC_SYSTEM_CONFIG_DIR}/ombrelic/ombrelic.conf\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/conffiles)

set(CPACK_GENERATOR DEB)
include(CPack)
