# Writes support/BuildInfo.h at build time (see QuorvelSync/CMakeLists.txt):
#   cmake -DSOURCE_DIR=... -DGIT=... -DVERSION=... -DBUILD_NUMBER=... -DINPUT=... -DOUTPUT=... -P BuildInfo.cmake
# The build number is BUILD_NUMBER where a packager gave one, else the number
# of commits of the git repository SOURCE_DIR is the top of (a shallow clone
# counts only the commits it has), else 0. configure_file writes OUTPUT only
# when its text changes, so that an unchanged number rebuilds nothing.
if(NOT BUILD_NUMBER STREQUAL "")
  set(QUORVEL_BUILD_NUMBER "${BUILD_NUMBER}")
else()
  set(QUORVEL_BUILD_NUMBER 0)
  # Only the sources' own repository: not one they were unpacked into.
  if(GIT AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-list --count HEAD
                    RESULT_VARIABLE status OUTPUT_VARIABLE count ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND count MATCHES "^[0-9]+$")
      set(QUORVEL_BUILD_NUMBER "${count}")
    endif()
  endif()
endif()
set(PROJECT_VERSION "${VERSION}")
configure_file("${INPUT}" "${OUTPUT}" @ONLY)
