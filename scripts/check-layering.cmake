# Usage: cmake -DROOT=<source dir> -P scripts/check-layering.cmake
# The include lines follow the layers that the libraries link in: app -> subsystems -> platform ui ->
# platform core. A header can be included without linking its library, so the link graph alone does
# not catch an include against the arrows; this does. Fails listing every offending line.
set(subsystems registry salary supplies agenda documents projects)
set(core_dirs platform/db platform/core platform/xls platform/report/core)
set(violations "")

function(check_dir dir forbidden_regex why)
  file(GLOB_RECURSE files "${ROOT}/${dir}/*.cpp" "${ROOT}/${dir}/*.h")
  foreach(f IN LISTS files)
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line IN LISTS lines)
      if(line MATCHES "\"(${forbidden_regex})/")
        file(RELATIVE_PATH rel "${ROOT}" "${f}")
        list(APPEND violations "${rel}: ${line} (${why})")
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

list(JOIN subsystems "|" any_subsystem)
check_dir(platform "app|${any_subsystem}" "platform never depends on a form")
foreach(dir IN LISTS core_dirs)
  check_dir(${dir} "platform/ui|platform/report/ui" "platform core has no widgets")
endforeach()
foreach(s IN LISTS subsystems)
  set(others ${subsystems})
  list(REMOVE_ITEM others ${s})
  list(JOIN others "|" other_subsystems)
  check_dir(${s} "app|${other_subsystems}" "a subsystem includes neither app nor another subsystem")
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
message(STATUS "layering: includes follow the layers")
