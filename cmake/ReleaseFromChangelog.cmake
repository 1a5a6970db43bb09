# The release as the newest entry of dist/changelog (the Debian changelog of the package, the one
# place a release is written down) names it:
#   OMBRELIC_PACKAGE_REVISION  the Debian revision after the version ("1" of 1.0.0.5-1);
#   OMBRELIC_RELEASE_DATE      its date, YYYY-MM-DD, for the manual pages and AppStream.
# Its version must be the project's: a new version needs its changelog entry.

set(changelog ${PROJECT_SOURCE_DIR}/dist/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} changelog_lines)

list(GET changelog_lines 0 heading)
if(NOT heading MATCHES "^ombrelic \\(([^)]+)-([^-)]+)\\) ")
  message(FATAL_ERROR "${changelog}: the first line is no Debian changelog heading: ${heading}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${changelog}: the newest entry is for ${CMAKE_MATCH_1}, the project is "
                      "${PROJECT_VERSION}; add an entry for ${PROJECT_VERSION}")
endif()
set(OMBRELIC_PACKAGE_REVISION ${CMAKE_MATCH_2})

# The entry's trailer: " -- Name <address>  Mon, 14 Dec 2026 18:00:00 +0000".
set(OMBRELIC_RELEASE_DATE "")
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1")
    if(month GREATER 0)
      string(LENGTH "${day}" length)
      if(length EQUAL 1)
        set(day 0${day})
      endif()
      if(month LESS 10)
        set(month 0${month})
      endif()
      set(OMBRELIC_RELEASE_DATE ${year}-${month}-${day})
    endif()
    break()
  endif()
endforeach()
if(NOT OMBRELIC_RELEASE_DATE)
  message(FATAL_ERROR "${changelog}: the newest entry has no trailer line with its date")
endif()
