# Every third-party package the project builds against. A missing one stops the configure step
# with the Debian package that provides it; ./run.sh and ./test.sh install them.

function(ombrelic_require found what package)
  if(NOT ${found})
    message(FATAL_ERROR "${what} not found: install the Debian package ${package} (./run.sh and ./test.sh do this)")
  endif()
endfunction()

find_package(Qt6 COMPONENTS Core Gui Widgets Network Test QUIET)
ombrelic_require(Qt6_FOUND "Qt 6 Widgets" qt6-base-dev)

find_package(CURL QUIET)
ombrelic_require(CURL_FOUND "libcurl" libcurl4-openssl-dev)

find_package(pugixml QUIET)
ombrelic_require(pugixml_FOUND "pugixml" libpugixml-dev)
find_package(EXPAT QUIET)
ombrelic_require(EXPAT_FOUND "expat" libexpat1-dev)

find_package(jsoncpp QUIET)
ombrelic_require(jsoncpp_FOUND "jsoncpp" libjsoncpp-dev)

find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h)
find_library(FREEIMAGE_LIBRARY freeimage)
if(FREEIMAGE_INCLUDE_DIR AND FREEIMAGE_LIBRARY)
  set(FREEIMAGE_FOUND TRUE)
endif()
ombrelic_require(FREEIMAGE_FOUND "FreeImage" libfreeimage-dev)
add_library(FreeImage::FreeImage UNKNOWN IMPORTED)
set_target_properties(FreeImage::FreeImage PROPERTIES
  IMPORTED_LOCATION "${FREEIMAGE_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${FREEIMAGE_INCLUDE_DIR}")

find_package(Threads REQUIRED)

# Every source folder builds its library from the files it holds, so adding a file needs no
# build edit. ombrelic_library(name DEPENDS ...) globs *.cpp of the calling folder; a folder
# with headers only gives an interface library. Sources include each other from the project
# root ("model/ImageList.h").
function(ombrelic_library name)
  cmake_parse_arguments(L "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$") # a program's entry point is not library code
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPENDS})
  endif()
endfunction()

find_package(PkgConfig REQUIRED)
pkg_check_modules(SECCOMP QUIET IMPORTED_TARGET libseccomp)
ombrelic_require(SECCOMP_FOUND "libseccomp" libseccomp-dev)
# Lossless turns of JPEGs, in the decoder helper only.
pkg_check_modules(TURBOJPEG QUIET IMPORTED_TARGET libturbojpeg)
ombrelic_require(TURBOJPEG_FOUND "libturbojpeg" libturbojpeg0-dev)
# Turns no lossless transform fits, encoded again with the source's own quantisation tables, in
# the decoder helper only.
pkg_check_modules(LIBJPEG QUIET IMPORTED_TARGET libjpeg)
ombrelic_require(LIBJPEG_FOUND "libjpeg" libjpeg62-turbo-dev)
