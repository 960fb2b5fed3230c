# The format check, run by ctest as `cmake -P`: every C++ file git tracks in
# the project (every one under src/, tools/, tests/, bench/ and fuzz/ when the
# tree is not a git checkout) must stand as clang-format leaves it with the
# project's .clang-format. The check names each file that drifts.
# scripts/format.sh runs this script with FIX=ON to format the files in place.
#
# Arguments (-D):
#   SOURCE_DIR    the project's top folder, which holds .clang-format
#   FILES         |-separated files to check instead (relative to SOURCE_DIR)
#   CLANG_FORMAT  the clang-format program (looked for on the PATH if not set)
#   FIX           ON: rewrite the files in place instead of checking them

cmake_minimum_required(VERSION 3.20)

if(NOT DEFINED SOURCE_DIR OR SOURCE_DIR STREQUAL "")
    message(FATAL_ERROR "check_format: SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(style "${SOURCE_DIR}/.clang-format")
if(NOT EXISTS "${style}")
    message(FATAL_ERROR "check_format: ${style} does not exist")
endif()

if(NOT DEFINED CLANG_FORMAT)
    find_program(CLANG_FORMAT NAMES clang-format clang-format-14)
endif()
if(NOT CLANG_FORMAT OR NOT EXISTS "${CLANG_FORMAT}")
    if(FIX)
        message(FATAL_ERROR "format: clang-format not found (scripts/setup.sh installs the clang-format package)")
    endif()
    message("check_format: clang-format not found, the format check is skipped "
            "(scripts/setup.sh installs the clang-format package)")
    return()
endif()

# The files: those given, else the tracked ones. The format check's own
# fixture drifts on purpose and is left out.
set(files "")
if(DEFINED FILES AND NOT FILES STREQUAL "")
    string(REPLACE "|" ";" files "${FILES}")
else()
    set(listed 1)
    find_program(GIT NAMES git)
    if(GIT)
        execute_process(COMMAND "${GIT}" ls-files -- "*.cpp" "*.h" "*.hpp" "*.cc"
                        WORKING_DIRECTORY "${SOURCE_DIR}"
                        RESULT_VARIABLE listed OUTPUT_VARIABLE tracked ERROR_QUIET)
    endif()
    if(listed EQUAL 0 AND NOT tracked STREQUAL "")
        string(REGEX REPLACE "\n$" "" tracked "${tracked}")
        string(REPLACE "\n" ";" tracked "${tracked}")
    else()
        set(tracked "")
        foreach(dir src tools tests bench fuzz)
            file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}"
                 "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.h"
                 "${SOURCE_DIR}/${dir}/*.hpp" "${SOURCE_DIR}/${dir}/*.cc")
            list(APPEND tracked ${found})
        endforeach()
    endif()
    foreach(f ${tracked})
        if(NOT f MATCHES "^tests/data/format/" AND EXISTS "${SOURCE_DIR}/${f}")
            list(APPEND files "${f}")
        endif()
    endforeach()
endif()
list(LENGTH files count)
if(count EQUAL 0)
    message(FATAL_ERROR "check_format: no C++ file found under ${SOURCE_DIR}")
endif()

execute_process(COMMAND "${CLANG_FORMAT}" --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)

if(FIX)
    execute_process(COMMAND "${CLANG_FORMAT}" -i "--style=file:${style}" ${files}
                    WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "check_format: ${CLANG_FORMAT} failed (${result})")
    endif()
    message("Formatted ${count} files with ${version}")
    return()
endif()

# clang-format goes on past a file that drifts and reports every drift as
# FILE:LINE:COLUMN: error: ... [-Wclang-format-violations].
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror "--style=file:${style}" ${files}
                WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
    message("check_format: ${count} files in the project's format (${version})")
    return()
endif()

string(REPLACE "\n" ";" lines "${err}")
set(drifted "")
foreach(line ${lines})
    if(line MATCHES "^(.+):([0-9]+):[0-9]+: (error|warning): .*clang-format-violations")
        set(f "${CMAKE_MATCH_1}")
        if(NOT f IN_LIST drifted)
            list(APPEND drifted "${f}")
            message("${f}: not in the project's format (from line ${CMAKE_MATCH_2})")
        endif()
    endif()
endforeach()
list(LENGTH drifted n)
if(n EQUAL 0)
    message(FATAL_ERROR "check_format: ${CLANG_FORMAT} failed (${result}):\n${err}")
endif()
message(FATAL_ERROR "check_format: ${n} of ${count} files drift from .clang-format (${version}); "
                    "scripts/format.sh formats them, `clang-format --dry-run FILE` shows the changes")
